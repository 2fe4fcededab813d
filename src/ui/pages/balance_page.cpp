/*
 * Draws the balance tab by looking up a layout id in a fixed table and calling that entry's render
 * function. The id starts as the schema's default, gives way to a non-empty saved setting, and may
 * move one step when an arrow key is pressed. The options and default are read from the UI schema
 * on first need, kept in the current page states, and read again after an invalidation. An id the
 * table does not hold draws the classic layout.
 */
#include "ui/pages/balance_page.h"

#include <SDL_scancode.h>

#include <cctype>
#include <cstdio>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/balance_draw.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {

namespace {

// Order matters here: BalanceLayoutIdAt exposes it by index, and without usable schema options it
// also becomes the order the arrow keys step through.
constexpr BalanceLayout kRegistry[] = {
    {"classic", RenderClassicLayout},          {"donut", RenderDonutLayout},
    {"consolidated", RenderConsolidatedLayout}, {"dashboard", RenderDashboardLayout},
    {"vertical-stack", RenderVerticalStackLayout}, {"vertical-2x2", RenderVertical2x2Layout},
    {"shield", RenderShieldLayout},            {"timeline", RenderTimelineLayout},
    {"two-row", RenderTwoRowLayout},           {"minimal", RenderMinimalLayout},
};

struct LayoutOptions {
    std::vector<BalanceLayoutOption> options;
    bool loaded = false;
    std::string defaultId = "classic";
};

// Looked up on every call, so the record always belongs to the page states current at that moment.
LayoutOptions& layoutOptions() { return CurrentPageStates().get<LayoutOptions>(); }

void ensureLoaded() {
    if (!layoutOptions().loaded) LoadBalanceLayouts();
}

void announceLayout(const std::vector<BalanceLayoutOption>& options, const std::string& id) {
    // Starts as the bare id, so an id that matches no option still gets a readable message.
    std::string name = id;
    for (const BalanceLayoutOption& option : options) {
        if (option.id == id) {
            name = BalanceLayoutName(option);
            break;
        }
    }
    std::string text = formatText(tr("balance_layout_switched"), name);
    if (text.size() > 127) text.resize(127);
    const float duration = balance::Size("components.notifications", "duration-info");
    Notifications::instance().push(std::move(text), NotificationLevel::Info, duration > 0 ? duration : 1.0f);
}

}  // namespace

// Dashes become underscores to form the language key: "vertical-2x2" is looked up as
// balance_layout_name_vertical_2x2. The final test compares pointers, not text: getting the key's
// own buffer back counts as no translation, and the schema's name is used. The key must therefore
// not change between the lookup and that test.
std::string BalanceLayoutName(const BalanceLayoutOption& option) {
    std::string key = "balance_layout_name_" + option.id;
    for (char& c : key) {
        if (c == '-') c = '_';
    }
    const char* name = tr(key.c_str());
    return name == key.c_str() ? option.name : std::string(name);
}

std::vector<BalanceLayoutOption> ReadBalanceLayoutOptions(const toml::table* layouts, std::string& defaultId) {
    std::vector<BalanceLayoutOption> options;
    if (layouts) {
        // A "selected" string wins over "default"; the latter is read only when the former gives
        // no value.
        if (auto selected = (*layouts)["selected"].value<std::string>()) {
            defaultId = *selected;
        } else if (auto fallback = (*layouts)["default"].value<std::string>()) {
            defaultId = *fallback;
        }
        if (const toml::array* array = (*layouts)["options"].as_array()) {
            for (const toml::node& element : *array) {
                const toml::table* table = element.as_table();
                if (!table) continue;
                auto id = (*table)["id"].value<std::string>();
                auto name = (*table)["name"].value<std::string>();
                // An entry needs both id and name as strings; one bad entry is skipped without
                // dropping the others.
                if (!id || !name || !(*table)["id"].is_string() || !(*table)["name"].is_string()) continue;
                bool enabled = true;
                const toml::node_view<const toml::node> flag = (*table)["enabled"];
                // The flag may be a boolean or an integer, where 0 disables. An absent flag or one
                // of another type leaves the option enabled.
                if (flag.is_boolean()) {
                    enabled = flag.value_or(true);
                } else if (flag.is_integer()) {
                    enabled = flag.value_or<int64_t>(1) != 0;
                }
                options.push_back({*id, *name, enabled});
            }
        }
    }
    // Reached with no table, no array or no valid entry. Disabled entries still count as options,
    // so a list of only disabled ones is kept and cycling then finds nothing. Names are made from
    // ids, "two-row" giving "Two-row".
    if (options.empty()) {
        for (const BalanceLayout& entry : kRegistry) {
            std::string name = entry.id;
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            options.push_back({entry.id, name, true});
        }
    }
    return options;
}

std::optional<std::string> CycleBalanceLayout(const std::vector<BalanceLayoutOption>& options,
                                              const std::string& current, bool left) {
    std::vector<const std::string*> enabled;
    for (const BalanceLayoutOption& option : options) {
        if (option.enabled) enabled.push_back(&option.id);
    }
    if (enabled.empty()) return std::nullopt;
    const int count = static_cast<int>(enabled.size());
    int place = 0;
    for (int i = 0; i < count; ++i) {
        if (*enabled[static_cast<std::size_t>(i)] == current) {
            place = i;
            break;
        }
    }
    // Adding count before the modulo keeps a left step from going negative: with three enabled,
    // left from place 0 gives (0 + 3 - 1) % 3 = 2, and right from 2 gives 0.
    const int next = left ? (place + count - 1) % count : (place + 1) % count;
    return *enabled[static_cast<std::size_t>(next)];
}

void LoadBalanceLayouts() {
    LayoutOptions& state = layoutOptions();
    // The stored default is passed in and out, so a reload whose table names none keeps the
    // earlier one.
    state.options = ReadBalanceLayoutOptions(UISchema::instance().findNode("tabs.balance", "layouts"), state.defaultId);
    state.loaded = true;
}

// The reference points into the page state; a later load replaces the vector, so elements taken
// from it must not be held across one.
const std::vector<BalanceLayoutOption>& GetBalanceLayouts() {
    ensureLoaded();
    return layoutOptions().options;
}

const std::string& GetDefaultBalanceLayout() {
    ensureLoaded();
    return layoutOptions().defaultId;
}

// Only clears the flag. The old options stay readable until the next call that goes through
// ensureLoaded.
void InvalidateBalanceLayouts() { layoutOptions().loaded = false; }

std::string BalanceLayoutIdAt(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kRegistry))) return "classic";
    return kRegistry[index].id;
}

void RenderBalanceTab(WalletPagesHost* app) {
    ensureLoaded();
    std::string current = layoutOptions().defaultId;
    ::zentara::Settings* settings = app->settings();
    if (settings && !settings->balance_layout.empty()) current = settings->balance_layout;

    const ImGuiIO& io = ImGui::GetIO();
    // Keys are ignored while a text field wants input or Ctrl is held, and without settings there
    // is nowhere to store the choice. Holding an arrow repeats the step; if both are pressed, left
    // wins.
    if (settings && !io.WantTextInput && !io.KeyCtrl) {
        const bool left = ImGui::IsKeyPressed(SDL_SCANCODE_LEFT, true);
        const bool right = ImGui::IsKeyPressed(SDL_SCANCODE_RIGHT, true);
        if (left || right) {
            if (auto next = CycleBalanceLayout(layoutOptions().options, current, left)) {
                current = *next;
                settings->balance_layout = current;
                announceLayout(layoutOptions().options, current);
            }
        }
    }
    for (const BalanceLayout& entry : kRegistry) {
        if (current == entry.id) {
            entry.render(app);
            return;
        }
    }
    RenderClassicLayout(app);
}

}  // namespace zentara::ui
