/*
 * Loads a TOML schema into state_ and answers lookups for elements, widget styles, colours and
 * fonts. A base document is parsed, the old index is cleared, and applyDocument fills it again; an
 * overlay is applied without that clearing, after values of the wrong kind have been swapped for
 * the base's. Widget styles are put together on each call, while generic elements are converted
 * once and cached. That cache mirrors the index, so loading, merging and restoring all clear it,
 * and each of them also raises generation.
 */
#include "ui/schema/ui_schema.h"

#include <filesystem>
#include <utility>
#include <vector>

#include <imgui.h>

#include "platform/files.h"
#include "util/logger.h"

namespace zentara::ui {

namespace {

// Has to build the same dotted keys as the indexing methods: "fonts" and "h1" give "fonts.h1".
// Since the parts are only joined, a section of "tabs.main" with the name "title" reaches a nested
// element.
std::string elementPath(std::string_view section, std::string_view name) {
    std::string path;
    path.reserve(section.size() + name.size() + 1);
    path.append(section).append(".").append(name);
    return path;
}

const char* darkWord(bool dark) { return dark ? "dark" : "light"; }

// Lays an element's own settings over the global record. The table is read into a blank record
// first, so that the overlay function can tell set fields from unset ones. With a global combo
// width of 200, an element that sets only its truncation keeps 200; reading straight into the
// result would let an explicit width of 0 overwrite it.
template <typename Style, typename Reader, typename Overlay>
Style styleOf(const Style& global, const toml::table* node, Reader read, Overlay overlay) {
    Style result = global;
    if (!node) return result;
    Style blank;
    read(*node, blank);
    overlay(result, blank);
    return result;
}

const char* kindName(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table: return "a table";
        case toml::node_type::array: return "an array";
        case toml::node_type::string: return "a text";
        case toml::node_type::integer:
        case toml::node_type::floating_point: return "a number";
        case toml::node_type::boolean: return "a boolean";
        default: return "a date or time";
    }
}

// Integers and floats are one kind; so are booleans and integers, which the dark flag takes both.
bool sameKind(const toml::node& a, const toml::node& b) {
    const auto kind = [](const toml::node& n) {
        if (n.is_floating_point()) return toml::node_type::integer;
        if (n.is_boolean()) return toml::node_type::integer;
        return n.type();
    };
    return kind(a) == kind(b);
}

// Puts the reference's value in place of every overlay value of another kind, so a skin's slip
// costs only that value and not the element or palette it stands in.
void refuseWrongKinds(toml::table& overlay, const toml::table& reference, const std::string& file,
                      const std::string& prefix) {
    // Replacements wait until the walk is over, because assigning to a key destroys the value that
    // the loop still refers to. The stored pointers lead into the reference, which is not modified
    // here, so they stay valid.
    std::vector<std::pair<std::string, const toml::node*>> refused;
    for (auto&& [key, value] : overlay) {
        const toml::node* base = reference.get(key.str());
        // A key the base does not have gives nothing to compare with and passes unchanged.
        if (!base) continue;
        const std::string path = prefix.empty() ? std::string(key.str()) : prefix + "." + std::string(key.str());
        // Going down into matching tables confines a refusal to the single value inside, and the
        // growing path tells the log where it stands.
        if (value.is_table() && base->is_table()) {
            refuseWrongKinds(*value.as_table(), *base->as_table(), file, path);
            continue;
        }
        if (sameKind(value, *base)) continue;
        DEBUG_LOG("[UISchema] %s: %s is %s where the base has %s; the base value stays\n", file.c_str(), path.c_str(),
                  kindName(value), kindName(*base));
        refused.emplace_back(key.str(), base);
    }
    for (const auto& [key, base] : refused) {
        // visit hands over the node as its concrete type, so the copy put into the overlay keeps
        // the base's kind.
        base->visit([&overlay, &key = key](const auto& original) { overlay.insert_or_assign(key, original); });
    }
}

}  // namespace

// An unreadable file is reported with the same exception as a syntax error, so callers handle both
// in one catch.
toml::table parseTomlFile(const std::string& path) {
    std::error_code ec;
    const auto text = platform::readFile(path, ec);
    if (!text) {
        const std::string reason = "cannot be read: " + ec.message();
        throw toml::parse_error(reason.c_str(), toml::source_position{}, std::make_shared<const std::string>(path));
    }
    return toml::parse(*text, path);
}

UISchema& UISchema::instance() {
    static UISchema schema;
    return schema;
}

// Gives raw ticks of the file clock, used only to see whether a file has changed. A missing or
// unreadable file gives no value instead of throwing.
std::optional<std::int64_t> UISchema::fileTime(const std::string& path) {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return static_cast<std::int64_t>(time.time_since_epoch().count());
}

// Sections that are absent or not tables are skipped. Elements are indexed only for the sections
// named in the two lists, so a new section has to be added to one of them before lookups can find
// it.
void UISchema::applyDocument(const toml::table& root) {
    if (const auto* theme = root.get_as<toml::table>("theme")) readTheme(*theme);
    if (const auto* bp = root.get_as<toml::table>("breakpoints")) readBreakpoints(*bp, state_.breakpoints);
    if (const auto* globals = root.get_as<toml::table>("globals")) readGlobals(*globals);
    for (const char* name : {"tabs", "dialogs", "components", "screens", "banners"}) {
        if (const auto* section = root.get_as<toml::table>(name)) indexNestedSection(*section, name);
    }
    // These sections hold their elements directly, one level higher than those above; moving a
    // name between the lists changes the paths its elements are found under.
    static const char* const kFlatSections[] = {
        "business", "animations", "console", "backdrop", "shutdown", "notifications", "status-bar", "qr-code",
        "content-area", "style", "responsive", "spacing", "spacing-tokens", "button", "dialog", "input", "fonts",
        "inline-dialogs", "sidebar", "panels", "typography", "effects", "security"};
    for (const char* name : kFlatSections) {
        if (const auto* section = root.get_as<toml::table>(name)) indexFlatSection(*section, name);
    }
}

bool UISchema::load(const std::string& path) {
    toml::table root;
    try {
        // Parsing into a local means that a failure returns before state_ is touched, and the
        // schema loaded earlier stays in force.
        root = parseTomlFile(path);
    } catch (const toml::parse_error& e) {
        DEBUG_LOG("[UISchema] TOML parse error in %s: %s\n", path.c_str(), std::string(e.description()).c_str());
        return false;
    }
    state_.elementIndex.clear();
    elementCache_.clear();
    state_.backgroundImage.clear();
    state_.logo.clear();
    applyDocument(root);
    // Has to follow applyDocument, which still reads root. The kept document is what mergeOverlay
    // checks value kinds against.
    state_.reference = std::move(root);
    state_.currentPath = path;
    // Set only while empty, so loading another path later does not change the file that reloadBase
    // goes back to.
    if (state_.basePath.empty()) state_.basePath = path;
    state_.overlayPath.clear();
    state_.loaded = true;
    ++state_.generation;
    state_.reloadPending = false;
    if (const auto time = fileTime(path)) {
        state_.currentFileTime = *time;
        if (path == state_.basePath) state_.baseFileTime = *time;
    }
    DEBUG_LOG("[UISchema] Loaded: %s (theme: %s, %s, %zu elements, gen=%u)\n", path.c_str(),
              state_.themeName.c_str(), darkWord(state_.dark), state_.elementIndex.size(), state_.generation);
    return true;
}

bool UISchema::loadFromString(std::string_view text, const std::string& sourceName) {
    std::string_view body = text;
    // Drops a UTF-8 byte order mark before parsing. The text kept below still has it, and a reload
    // comes through this step again.
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    toml::table root;
    try {
        root = toml::parse(body, sourceName);
    } catch (const toml::parse_error& e) {
        DEBUG_LOG("[UISchema] TOML parse error (%s): %s\n", sourceName.c_str(), std::string(e.description()).c_str());
        return false;
    }
    // Kept only after a successful parse, so a broken text does not displace the last one that
    // worked.
    state_.embeddedText = std::string(text);
    state_.elementIndex.clear();
    elementCache_.clear();
    state_.backgroundImage.clear();
    state_.logo.clear();
    applyDocument(root);
    state_.reference = std::move(root);
    state_.overlayPath.clear();
    state_.currentPath = sourceName;
    ++state_.generation;
    state_.loaded = true;
    state_.reloadPending = false;
    DEBUG_LOG("[UISchema] Loaded from %s (theme: %s, %s, %zu elements)\n", sourceName.c_str(),
              state_.themeName.c_str(), darkWord(state_.dark), state_.elementIndex.size());
    return true;
}

// Applies a second document over the loaded one, keeping the elements it does not mention. Calling
// it again stacks the new overlay on the previous one; for a fresh start the base has to be loaded
// first, as checkHotReload does. On a parse error it returns false and changes nothing.
bool UISchema::mergeOverlay(const std::string& path) {
    if (!state_.loaded) {
        DEBUG_LOG("[UISchema] mergeOverlay called before base load — falling back to full load\n");
        return load(path);
    }
    toml::table root;
    try {
        root = parseTomlFile(path);
    } catch (const toml::parse_error& e) {
        DEBUG_LOG("[UISchema] TOML parse error in overlay %s: %s\n", path.c_str(), std::string(e.description()).c_str());
        return false;
    }
    // Has to come before applyDocument, which would otherwise store the wrong values. The
    // reference is not updated by a merge, so a second overlay is also checked against the base.
    refuseWrongKinds(root, state_.reference, path, "");
    applyDocument(root);
    state_.overlayPath = path;
    // Makes polling watch the overlay; the base file stays reachable through basePath.
    state_.currentPath = path;
    ++state_.generation;
    elementCache_.clear();
    if (const auto time = fileTime(path)) state_.currentFileTime = *time;
    DEBUG_LOG("[UISchema] Merged overlay: %s (theme: %s, %s)\n", path.c_str(), state_.themeName.c_str(),
              darkWord(state_.dark));
    return true;
}

// Prefers the base file to the embedded text. A successful load also clears overlayPath, so an
// overlay has to be merged again afterwards.
bool UISchema::reloadBase() {
    if (!state_.basePath.empty()) return load(state_.basePath);
    if (!state_.embeddedText.empty()) {
        const std::string text = state_.embeddedText;
        return loadFromString(text, "embedded-reload");
    }
    DEBUG_LOG("[UISchema] reloadBase: no base path or embedded data available\n");
    return false;
}

void UISchema::restore(State state) {
    // Taken before the move, which brings in the saved number. With 7 now and 3 saved the result
    // is 8, so a holder of an older generation still sees a change.
    const std::uint32_t next = state_.generation + 1;
    state_ = std::move(state);
    state_.generation = next;
    elementCache_.clear();
}

// The pointer leads into the index, so it must not be kept across a load, a merge or a restore.
const toml::table* UISchema::findNode(std::string_view section, std::string_view name) const {
    const auto found = state_.elementIndex.find(elementPath(section, name));
    return found == state_.elementIndex.end() ? nullptr : &found->second;
}

// Converts an element at its first lookup and serves it from the cache after that. The reference
// ends when the cache is cleared, so callers should copy what they need beyond the next load,
// merge, restore or hot reload.
const SchemaElement& UISchema::element(std::string_view section, std::string_view name) {
    static const SchemaElement kEmpty;
    std::string path = elementPath(section, name);
    if (const auto cached = elementCache_.find(path); cached != elementCache_.end()) return cached->second;
    const auto indexed = state_.elementIndex.find(path);
    // An unknown path gets one shared blank record, with its numbers at -1, and adds nothing to
    // the cache.
    if (indexed == state_.elementIndex.end()) return kEmpty;
    // Moves path away, so the index lookup has to be done by now.
    SchemaElement& entry = elementCache_[std::move(path)];
    readSchemaElement(indexed->second, entry);
    return entry;
}

PackedColor UISchema::resolveColor(std::string_view text, PackedColor fallback) const {
    return resolveColorValue(state_.paletteVars, text, fallback);
}

// The position is the number passed to the font provider, so the order of the names is a contract
// with it: "h1" is 0, "caption" is 11 and "button-lg" is 14. New names belong at the end, or the
// later ones shift.
std::optional<int> UISchema::fontStyleIndex(std::string_view name) {
    static constexpr std::string_view kNames[] = {"h1", "h2", "h3", "h4", "h5",
                                                  "h6", "subtitle1", "subtitle2", "body1", "body2",
                                                  "button", "caption", "overline", "button-sm", "button-lg"};
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i) {
        if (kNames[i] == name) return i;
    }
    return std::nullopt;
}

// Callers have to expect null: for an empty name, without a provider, or for an unknown name, of
// which only the last is logged.
ImFont* UISchema::fontByName(std::string_view name) const {
    if (name.empty() || !fontProvider_) return nullptr;
    const auto index = fontStyleIndex(name);
    if (!index) {
        DEBUG_LOG("[UISchema] Warning: unknown font name '%s'\n", std::string(name).c_str());
        return nullptr;
    }
    return fontProvider_(*index);
}

// Returns a copy built for this call, and the plain global record when the element is not indexed.
// The style getters that follow work alike.
LabelStyle UISchema::label(std::string_view section, std::string_view name) const {
    return styleOf(state_.globalLabel, findNode(section, name), readLabelStyle, overlayLabelStyle);
}
CheckboxStyle UISchema::checkbox(std::string_view section, std::string_view name) const {
    return styleOf(state_.globalCheckbox, findNode(section, name), readCheckboxStyle, overlayCheckboxStyle);
}
ComboStyle UISchema::combo(std::string_view section, std::string_view name) const {
    return styleOf(state_.globalCombo, findNode(section, name), readComboStyle, overlayComboStyle);
}
SliderStyle UISchema::slider(std::string_view section, std::string_view name) const {
    return styleOf(state_.globalSlider, findNode(section, name), readSliderStyle, overlaySliderStyle);
}
SeparatorStyle UISchema::separator(std::string_view section, std::string_view name) const {
    return styleOf(state_.globalSeparator, findNode(section, name), readSeparatorStyle, overlaySeparatorStyle);
}
InputStyle UISchema::input(std::string_view section, std::string_view name) const {
    return styleOf(state_.globalInput, findNode(section, name), readInputStyle, overlayInputStyle);
}
WindowStyle UISchema::window(std::string_view section, std::string_view name) const {
    return styleOf(state_.globalWindow, findNode(section, name), readWindowStyle, overlayWindowStyle);
}
TableStyle UISchema::table(std::string_view section, std::string_view name) const {
    return styleOf(state_.globalTable, findNode(section, name), readTableStyle, overlayTableStyle);
}

// Builds up in three layers, each winning over the one before: the global record, the element's
// table, then its variant for the current window size. The variant is read from the element's own
// table, so an element that is not indexed stops at the global record.
ButtonStyle UISchema::button(std::string_view section, std::string_view name) const {
    const toml::table* node = findNode(section, name);
    ButtonStyle result = styleOf(state_.globalButton, node, readButtonStyle, overlayButtonStyle);
    if (!node) return result;
    const LayoutClass layout = layoutClass();
    if (layout == LayoutClass::Normal) return result;
    const auto* variantTable = node->get_as<toml::table>(layout == LayoutClass::Compact ? "@compact" : "@expanded");
    if (!variantTable) return result;
    ButtonVariant variant;
    readButtonVariant(*variantTable, variant);
    overlayButtonVariant(result, variant);
    return result;
}

LayoutClass UISchema::layoutClass() const {
    // Without an ImGui context there is no viewport to measure, so the normal layout is taken and
    // buttons get no variant.
    if (!ImGui::GetCurrentContext()) return LayoutClass::Normal;
    const ImVec2 size = ImGui::GetMainViewport()->Size;
    return classifyLayout(state_.breakpoints, size.x, size.y);
}

// Reads and resets the flag in one call, so a change is reported to a single caller, once.
bool UISchema::takeFontsChanged() {
    const bool changed = state_.fontsChanged;
    state_.fontsChanged = false;
    return changed;
}

}  // namespace zentara::ui
