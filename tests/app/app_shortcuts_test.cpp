// The program-wide keyboard shortcuts.
#include <SDL.h>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/shortcuts.h"
#include "app_context.h"
#include "imgui_frame.h"
#include "ui/schema/color_value.h"
#include "ui/theme/skin_manager.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

// The whole returned list is compared, so the order counts as well as the choice: ctrl+right
// together with F5 must give NextSkin first and Refresh second. A row names just the keys that are
// down; the rest keep their defaults.
TEST(Shortcuts, TheKeysAndWhatTheyRun) {
    using S = Shortcut;
    struct Case {
        const char* what;
        ShortcutKeys keys;
        std::vector<Shortcut> run;
    };
    // Typing holds back ctrl+left and ctrl+down, which a text field may want for itself, but not
    // ctrl+comma or F5. Shift turns ctrl+down from ToggleThemeEffects into ToggleLowSpec and
    // leaves ctrl+up with nothing to run.
    const Case cases[] = {
        {"ctrl+comma", {.ctrl = true, .comma = true}, {S::OpenSettings}},
        {"ctrl+comma while typing", {.ctrl = true, .typing = true, .comma = true}, {S::OpenSettings}},
        {"ctrl+left", {.ctrl = true, .left = true}, {S::PreviousSkin}},
        {"ctrl+left while typing", {.ctrl = true, .typing = true, .left = true}, {}},
        {"right without ctrl", {.right = true}, {}},
        {"f5 while typing", {.typing = true, .f5 = true}, {S::Refresh}},
        {"ctrl+shift+down", {.ctrl = true, .shift = true, .down = true}, {S::ToggleLowSpec}},
        {"ctrl+shift+up", {.ctrl = true, .shift = true, .up = true}, {}},
        {"ctrl+down", {.ctrl = true, .down = true}, {S::ToggleThemeEffects}},
        {"ctrl+up", {.ctrl = true, .up = true}, {S::ToggleSimpleBackground}},
        {"ctrl+down while typing", {.ctrl = true, .typing = true, .down = true}, {}},
        {"ctrl+right and f5", {.ctrl = true, .right = true, .f5 = true}, {S::NextSkin, S::Refresh}},
    };
    for (const Case& c : cases) EXPECT_EQ(shortcutsFor(c.keys), c.run) << c.what;
}

// The index wraps at both ends: from "c" (2) forward gives 0, from "a" (0) backward gives 2. An
// unknown id is treated as index 0, so forward gives 1 and backward 2. An empty list has no valid
// index and gives -1.
TEST(Shortcuts, SkinsCycleAndAMissingActiveSkinCountsAsTheFirst) {
    const std::vector<std::string> ids = {"a", "b", "c"};
    EXPECT_EQ(cycledSkinIndex(ids, "a", true), 1);
    EXPECT_EQ(cycledSkinIndex(ids, "c", true), 0);
    EXPECT_EQ(cycledSkinIndex(ids, "a", false), 2);
    EXPECT_EQ(cycledSkinIndex(ids, "gone", true), 1);
    EXPECT_EQ(cycledSkinIndex(ids, "gone", false), 2);
    EXPECT_EQ(cycledSkinIndex({}, "a", true), -1);
}

// Runs the shortcuts through a real App and Dear ImGui's key state instead of a hand-filled
// ShortcutKeys. Each test gets a new App, while the skins, effects and notifications are
// singletons that carry over from test to test.
class ShortcutFrameTest : public test::ImGuiContextTest {
protected:
    ShortcutFrameTest() {
        ui::Notifications::instance().activeToasts.clear();
        EXPECT_TRUE(app_.init());
    }
    // Runs before app_ and the base class are destroyed, so the App shuts down while the ImGui
    // context still exists.
    ~ShortcutFrameTest() override { app_.shutdownSync(); }

    // One frame with `keys` down (and nothing else), running the shortcuts.
    void press(std::initializer_list<SDL_Scancode> keys, bool ctrl, bool shift) {
        ImGuiIO& io = ImGui::GetIO();
        // Dear ImGui counts a key as newly pressed in the first frame that sees it down after
        // being up. The empty frame with every key released makes sure of that, so a second press
        // of the same key in one test is a new press and not a held key.
        for (bool& down : io.KeysDown) down = false;
        { test::HeadlessFrame release; }
        for (SDL_Scancode key : keys) io.KeysDown[key] = true;
        io.KeyCtrl = ctrl;
        io.KeyShift = shift;
        {
            test::HeadlessFrame frame;
            // The key state for this frame is worked out when the frame begins, so the shortcuts
            // have to run while the frame object is alive.
            app_.handleGlobalShortcuts();
        }
        // io outlives this call, so keys and modifiers left down would leak into later frames.
        for (SDL_Scancode key : keys) io.KeysDown[key] = false;
        io.KeyCtrl = io.KeyShift = false;
    }

    // Gives an empty string when there is no toast, so a missing message fails the comparison
    // instead of reading the back of an empty container.
    static std::string lastToast() {
        const auto& toasts = ui::Notifications::instance().activeToasts;
        return toasts.empty() ? std::string() : toasts.back().message;
    }

    App app_;
};

TEST_F(ShortcutFrameTest, CtrlRightWithTheActiveSkinMissingActivatesTheSecondSkin) {
    ui::SkinManager& skins = ui::SkinManager::instance();
    ASSERT_GE(skins.skins.size(), 2u);
    // No skin has this id, so the cycle starts from index 0 and one step forward lands on index 1.
    skins.activeSkinId = "no-such-skin";
    press({SDL_SCANCODE_RIGHT}, true, false);
    EXPECT_EQ(skins.activeSkinId, skins.skins[1].id);
    EXPECT_EQ(app_.settings()->skin_id, skins.skins[1].id);
    EXPECT_EQ(lastToast(), "Theme: " + skins.skins[1].name);
}

TEST_F(ShortcutFrameTest, CtrlShiftDownTogglesLowSpecOnly) {
    ui::ThemeEffects& effects = ui::ThemeEffects::instance();
    // Low-spec mode and the effects switch are shared by the whole process, so the test sets its
    // own starting point.
    ui::SetLowSpecMode(false);
    effects.enabled = true;
    press({SDL_SCANCODE_DOWN}, true, true);
    EXPECT_TRUE(ui::IsLowSpecMode());
    EXPECT_TRUE(app_.settings()->low_spec_mode);
    EXPECT_FLOAT_EQ(app_.settings()->window_opacity, 1.0f);
    EXPECT_FALSE(effects.enabled);
    EXPECT_TRUE(app_.settings()->theme_effects_enabled);  // the user's own choice is kept
    EXPECT_EQ(lastToast(), "Low-spec mode enabled");

    // The second press can bring the effects back because low-spec mode switched off only the live
    // flag and left the saved choice at true.
    press({SDL_SCANCODE_DOWN}, true, true);
    EXPECT_FALSE(ui::IsLowSpecMode());
    EXPECT_TRUE(effects.enabled);
    EXPECT_EQ(lastToast(), "Low-spec mode disabled");
}

TEST_F(ShortcutFrameTest, CtrlShiftUpDoesNothingAndCtrlUpFlipsTheSimpleBackground) {
    // The starting value is read rather than assumed, and the expected result and toast are worked
    // out from it.
    const bool before = app_.settings()->gradient_background;
    const size_t toasts = ui::Notifications::instance().activeToasts.size();
    press({SDL_SCANCODE_UP}, true, true);
    EXPECT_EQ(app_.settings()->gradient_background, before);
    EXPECT_EQ(ui::Notifications::instance().activeToasts.size(), toasts);
    press({SDL_SCANCODE_UP}, true, false);
    EXPECT_EQ(app_.settings()->gradient_background, !before);
    // A true gradient_background is announced as the simple background being on: starting from
    // true, the flip gives false and the toast says "disabled".
    EXPECT_EQ(lastToast(), before ? "Simple background disabled" : "Simple background enabled");
}

TEST_F(ShortcutFrameTest, CtrlCommaOpensTheSettingsPage) {
    press({SDL_SCANCODE_COMMA}, true, false);
    EXPECT_EQ(app_.currentPage(), ui::NavPage::Settings);
}

TEST_F(ShortcutFrameTest, F5RefreshesWhileTypingAndCtrlLeftDoesNot) {
    ImGuiIO& io = ImGui::GetIO();
    static char field[32] = "typed";
    // A focused text field: from the next frame on, the program is "typing".
    for (int i = 0; i < 3; ++i) {
        test::HeadlessFrame frame;
        ImGui::Begin("form");
        // The focus request is made once and takes effect in a later frame; the remaining frames
        // let the field become active and WantTextInput follow.
        if (i == 0) ImGui::SetKeyboardFocusHere();
        ImGui::InputText("##field", field, sizeof field);
        ImGui::End();
    }
    ui::SkinManager& skins = ui::SkinManager::instance();
    const std::string skin = skins.activeSkinId;
    io.KeysDown[SDL_SCANCODE_F5] = true;
    io.KeysDown[SDL_SCANCODE_LEFT] = true;
    io.KeyCtrl = true;
    {
        test::HeadlessFrame frame;
        // The field must be submitted again in this frame, since Dear ImGui drops the focus of a
        // widget that is no longer drawn.
        ImGui::Begin("form");
        ImGui::InputText("##field", field, sizeof field);
        ImGui::End();
        ASSERT_TRUE(io.WantTextInput);
        app_.handleGlobalShortcuts();
    }
    io.KeysDown[SDL_SCANCODE_F5] = io.KeysDown[SDL_SCANCODE_LEFT] = false;
    io.KeyCtrl = false;
    // F5 got through: both refreshes are waiting and the last transaction height is back to -1.
    // Ctrl+left was down in the same frame and must not have changed the skin.
    EXPECT_TRUE(app_.fullTxRefreshPending());
    EXPECT_TRUE(app_.addressRefreshPending());
    EXPECT_EQ(app_.lastTxHeight(), -1);
    EXPECT_EQ(skins.activeSkinId, skin);
}

}  // namespace
}  // namespace zentara
