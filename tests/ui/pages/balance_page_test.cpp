/*
 * Tests the balance tab in two layers: first the functions that read, cycle and name layouts, on
 * small TOML texts and the built-in schema, then the whole tab drawn in a headless ImGui with
 * simulated key presses. The schema, the language, the toasts and the displayed balances are
 * shared by the whole process, so the fixture reloads or clears what its tests compare, and tests
 * that switch the language load "en" again at the end. Page tests set a layout id in the fake
 * host's config, draw frames, then read back the config, the toasts or the shared balances.
 */
#include "ui/pages/balance_page.h"

#include <SDL_scancode.h>

#include <string>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/fake_pages_host.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/imgui_headless.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/widget_state.h"
#include "util/config_setup.h"

namespace zentara::ui {
namespace {

// Folds order, name and the enabled flag into one list of strings, so a single comparison covers
// all three; a disabled "A" becomes "A (off)".
std::vector<std::string> names(const std::vector<BalanceLayoutOption>& options) {
    std::vector<std::string> out;
    for (const BalanceLayoutOption& option : options) out.push_back(option.name + (option.enabled ? "" : " (off)"));
    return out;
}

// `defaultId` goes in and out: the caller's value stays unless the table names another. A text
// without `layouts` passes a null table on.
std::vector<BalanceLayoutOption> optionsOf(const char* toml, std::string& defaultId) {
    const toml::table root = toml::parse(toml);
    return ReadBalanceLayoutOptions(root["layouts"].as_table(), defaultId);
}

// One entry has no name and the other has a number for a name, so neither is usable, and the
// reader falls back to the whole built-in list.
TEST(BalanceLayoutOptionsTest, OptionsWithoutNamesGiveTheTenBuiltInLayouts) {
    std::string defaultId = "classic";
    const auto options = optionsOf("[layouts]\noptions = [{ id = \"classic\" }, { id = \"donut\", name = 5 }]\n", defaultId);
    EXPECT_EQ(names(options), (std::vector<std::string>{"Classic", "Donut", "Consolidated", "Dashboard", "Vertical-stack",
                                                        "Vertical-2x2", "Shield", "Timeline", "Two-row", "Minimal"}));
    std::string none = "minimal";
    EXPECT_EQ(ReadBalanceLayoutOptions(nullptr, none).size(), 10u);
    EXPECT_EQ(none, "minimal");  // no table: the default id stays
}

TEST(BalanceLayoutOptionsTest, SelectedWinsOverDefaultAndEnabledTakesBooleansAndIntegers) {
    std::string defaultId = "classic";
    // Integer 0 and boolean false switch a layout off, while the string "no" is neither type and
    // leaves B on. The entry that is not a table is dropped, and the second "a" is kept beside the
    // first because ids are not made unique.
    const auto options = optionsOf(R"([layouts]
default = "timeline"
selected = "two-row"
options = [
  { id = "a", name = "A", enabled = 0 },
  { id = "b", name = "B", enabled = "no" },
  { id = "c", name = "C", enabled = false },
  "not a table",
  { id = "a", name = "A again" },
]
)",
                                   defaultId);
    EXPECT_EQ(defaultId, "two-row");
    EXPECT_EQ(names(options), (std::vector<std::string>{"A (off)", "B", "C (off)", "A again"}));

    // `defaultId` still holds "two-row" here, so this shows that a lone `default` replaces an
    // earlier value when `selected` is absent.
    optionsOf("[layouts]\ndefault = \"timeline\"\n", defaultId);
    EXPECT_EQ(defaultId, "timeline");
}

TEST(BalanceLayoutOptionsTest, CyclingStepsThroughTheEnabledLayouts) {
    std::string defaultId;
    const toml::table root = toml::parse(util::builtInUiSchema());
    const auto options = ReadBalanceLayoutOptions(root["tabs"]["balance"]["layouts"].as_table(), defaultId);
    EXPECT_EQ(defaultId, "classic");
    // `false` steps forward and `true` steps back, both wrapping: "minimal" is last in the list,
    // so forward from it gives the first, "classic".
    EXPECT_EQ(CycleBalanceLayout(options, "minimal", false), "classic");
    EXPECT_EQ(CycleBalanceLayout(options, "classic", true), "minimal");
    EXPECT_EQ(CycleBalanceLayout(options, "donut", false), "consolidated");  // disabled: counts as the first place
    // Stepping back from the assumed first place wraps round to the last enabled layout.
    EXPECT_EQ(CycleBalanceLayout(options, "donut", true), "minimal");
    EXPECT_EQ(CycleBalanceLayout(options, "timeline", false), "two-row");
    // With no enabled layout there is nothing to step to, so the result is empty and not the
    // current id.
    EXPECT_FALSE(CycleBalanceLayout({{"a", "A", false}}, "a", false).has_value());
    // Indexes count from zero over the built-in order, disabled layouts included: classic 0, donut
    // 1, consolidated 2, dashboard 3, vertical-stack 4. An index outside 0 to 9 gives "classic".
    EXPECT_EQ(BalanceLayoutIdAt(4), "vertical-stack");
    EXPECT_EQ(BalanceLayoutIdAt(-1), "classic");
    EXPECT_EQ(BalanceLayoutIdAt(10), "classic");
}

// The carried layouts are shown by the language's names; a skin's own layout by its schema name.
TEST(BalanceLayoutOptionsTest, BuiltInLayoutsAreNamedInTheLanguage) {
    std::string defaultId;
    const toml::table root = toml::parse(util::builtInUiSchema());
    const auto options = ReadBalanceLayoutOptions(root["tabs"]["balance"]["layouts"].as_table(), defaultId);
    // An assertion, because an empty list would let the loops below pass without a check and make
    // `front()` undefined.
    ASSERT_EQ(options.size(), 10u);
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    for (const BalanceLayoutOption& option : options) EXPECT_EQ(BalanceLayoutName(option), option.name) << option.id;
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    for (const BalanceLayoutOption& option : options) {
        if (option.id == "minimal") continue;  // "Minimal" in German too
        EXPECT_NE(BalanceLayoutName(option), option.name) << option.id;
    }
    EXPECT_EQ(BalanceLayoutName(options.front()), "Klassisch");
    // The id is not one of the carried ones, so even with German loaded the schema's own name
    // comes back.
    EXPECT_EQ(BalanceLayoutName({"a-skins-own", "Own Layout", true}), "Own Layout");
    // The language outlives this test, and the toast tests below compare English text.
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
}

// Gives each test a connected wallet with one shielded address, a freshly loaded schema and no
// toasts. `frame` plays one full key press, so a test can call it repeatedly and have each call
// count as a new press.
class BalancePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reloaded for each test because one of them puts an altered schema into the same
        // singleton. The layouts are invalidated after the load, so that they are read from the
        // new text.
        ASSERT_TRUE(UISchema::instance().loadFromString(util::builtInUiSchema(), "ui.toml"));
        InvalidateBalanceLayouts();
        Notifications::instance().activeToasts.clear();
        host.wallet.connected = true;
        // The balances below equal the sum of the rows; a test that changes one must change the
        // other too.
        host.wallet.shieldedAddresses = {test::addressRow("zs1abc", 1.5, true)};
        host.wallet.totalBalance = host.wallet.shieldedBalance = 1.5;
    }
    // One frame of the page with `key` held down for it.
    void frame(int key = -1, bool ctrl = false, bool typing = false) {
        // Two frames are drawn: one with the key down, one with it up. ImGui reports a press when
        // a key goes down after being up, so without the second frame the next call with the same
        // key would look like a held key. A negative key leaves the keyboard alone.
        ImGuiIO& io = ImGui::GetIO();
        if (key >= 0) io.KeysDown[key] = true;
        io.KeyCtrl = ctrl;
        imgui.inWindow(ImVec2(1000, 650), [&] {
            // Set inside the callback because ImGui works out `WantTextInput` anew at the start of
            // a frame and would overwrite a value set earlier.
            ImGui::GetIO().WantTextInput = typing;
            RenderBalanceTab(&host);
        });
        if (key >= 0) io.KeysDown[key] = false;
        io.KeyCtrl = false;
        imgui.inWindow(ImVec2(1000, 650), [&] { RenderBalanceTab(&host); });
    }
    test::HeadlessImGui imgui;
    test::FakePagesHost host;
};

TEST_F(BalancePageTest, RightFromMinimalSelectsClassicWithAToast) {
    host.config->balance_layout = "minimal";
    frame(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(host.config->balance_layout, "classic");
    ASSERT_FALSE(Notifications::instance().activeToasts.empty());
    const Toast& toast = Notifications::instance().activeToasts.back();
    EXPECT_EQ(toast.message, "Layout: Classic");
    EXPECT_EQ(toast.level, NotificationLevel::Info);
    // The expected duration is read from the schema, so a changed built-in value does not break
    // the test.
    EXPECT_FLOAT_EQ(toast.durationSeconds, UISchema::instance().element("components.notifications", "duration-info").size);

    // Left from the first layout wraps to the last, the reverse of the step above.
    frame(SDL_SCANCODE_LEFT);
    EXPECT_EQ(host.config->balance_layout, "minimal");
}

TEST_F(BalancePageTest, AnInfoDurationThatIsNotPositiveGivesAOneSecondToast) {
    std::string text(util::builtInUiSchema());
    const std::size_t at = text.find("duration-info = { size = ");
    ASSERT_NE(at, std::string::npos);
    // The length runs from the key up to and including the closing brace, hence the + 1; without
    // it a second brace would be left and the TOML would not parse.
    text.replace(at, text.find('}', at) - at + 1, "duration-info = { size = 0.0 }");
    ASSERT_TRUE(UISchema::instance().loadFromString(text, "ui.toml"));
    host.config->balance_layout = "classic";
    frame(SDL_SCANCODE_RIGHT);
    // Right from "classic" passes over "donut", which the built-in schema disables.
    EXPECT_EQ(host.config->balance_layout, "consolidated");
    ASSERT_FALSE(Notifications::instance().activeToasts.empty());
    EXPECT_EQ(Notifications::instance().activeToasts.back().message, "Layout: Consolidated Card");
    EXPECT_FLOAT_EQ(Notifications::instance().activeToasts.back().durationSeconds, 1.0f);
}

TEST_F(BalancePageTest, NothingChangesWhileTypingOrWithCtrl) {
    host.config->balance_layout = "timeline";
    // The first press has Ctrl held, the second has a text field wanting input; either one alone
    // must block the change and the toast.
    frame(SDL_SCANCODE_RIGHT, true, false);
    frame(SDL_SCANCODE_RIGHT, false, true);
    EXPECT_EQ(host.config->balance_layout, "timeline");
    EXPECT_TRUE(Notifications::instance().activeToasts.empty());
}

TEST_F(BalancePageTest, EveryLayoutDrawsWithoutChangingTheWallet) {
    for (int i = 0; i < 10; ++i) {
        host.config->balance_layout = BalanceLayoutIdAt(i);
        frame();
        // `host.pages` staying empty shows that drawing a layout asked the host for no page.
        EXPECT_TRUE(host.pages.empty()) << BalanceLayoutIdAt(i);
    }
    host.config->balance_layout = "no-such-layout";
    frame();
    // An id that matches no layout still draws, and the config keeps it as it was written.
    EXPECT_EQ(host.config->balance_layout, "no-such-layout");
}

TEST_F(BalancePageTest, TheWindowKeepsDrawingUntilTheTotalHasLanded) {
    host.wallet.totalBalance = host.wallet.shieldedBalance = 125.5;
    host.wallet.shieldedAddresses = {test::addressRow("zs1abc", 125.5, true)};
    int frames = 0;
    for (;; ++frames) {
        // Cleared before each frame, so that a true value afterwards can only come from the frame
        // just drawn.
        AnimationActive = false;
        imgui.inWindow(ImVec2(1000, 650), [&] { RenderBalanceTab(&host); });
        // Exact equality on purpose: a counter that stops a hair below 125.5 would run into the
        // assertions below.
        if (SharedDisplayedBalances().total == 125.5) break;
        ASSERT_TRUE(AnimationActive) << "frame " << frames << " shows " << FormatCoins(SharedDisplayedBalances().total);
        ASSERT_LT(frames, 1000);
    }
    // Draws once more after landing to show that the figure stays where it landed.
    AnimationActive = false;
    imgui.inWindow(ImVec2(1000, 650), [&] { RenderBalanceTab(&host); });
    EXPECT_EQ(FormatCoins(SharedDisplayedBalances().total), "125.50000000");
}

}  // namespace
}  // namespace zentara::ui
