// The chat settings panel in headless frames: what each control writes and when the settings
// file is written.
#include <SDL_scancode.h>

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "ui/pages/chat_page.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/imgui_headless.h"
#include "util/config_setup.h"

namespace zentara::ui {
namespace {

// Width of the panel. The mouse positions in the tests are measured back from it, because the
// controls are aligned to the right edge.
constexpr float kWidth = 700.0f;

// Draws the panel over a real Settings object and simulates the mouse and keyboard. A save is
// detected by the file's return after forgetFile() removed it, and font rebuilds are counted
// through the callback.
class ChatSettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString(util::builtInUiSchema(), "ui.toml"));
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
        ASSERT_TRUE(settings_.save());
        file_ = Settings::getDefaultPath();
        draw();
    }

    void draw() {
        imgui_.inWindow(ImVec2(kWidth + 20, 700), [&] {
            // ImGui derives an id from the current window's ID stack, so it must be worked out
            // inside the window and before the panel is drawn.
            if (idOf_) lastId_ = idOf_();
            RenderChatSettingsPanel(&settings_, kWidth, false, [this] { ++rebuilds_; });
        });
    }

    // Where the item of `id` (as the window's ID stack gives it) lies: the mouse runs down the
    // column at `x` until the item is hovered.
    ImVec2 find(const std::function<ImGuiID()>& id, float x) {
        idOf_ = id;
        // Steps of 3 pixels are finer than a control is high. Each position gets two frames
        // because ImGui picks the hovered window from the layout of the frame before.
        for (float y = 0; y < 700; y += 3) {
            ImGui::GetIO().MousePos = ImVec2(x, y);
            draw();
            draw();
            if (GImGui->HoveredId == lastId_) {
                idOf_ = nullptr;
                return ImVec2(x, y);
            }
        }
        idOf_ = nullptr;
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with
        // (0, 0).
        ADD_FAILURE() << "item not found";
        return ImVec2(0, 0);
    }

    // Hovering, pressing and releasing each need a frame of their own, as ImGui compares the
    // button's state between frames.
    void click(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        draw();
        io.MouseDown[0] = true;
        draw();
        io.MouseDown[0] = false;
        draw();
    }

    bool fileWritten() { return std::filesystem::exists(file_); }
    void forgetFile() { std::filesystem::remove(file_); }

    ::zentara::test::HeadlessImGui imgui_{ImVec2(kWidth + 20, 700)};
    Settings settings_;
    std::string file_;
    int rebuilds_ = 0;
    std::function<ImGuiID()> idOf_;
    ImGuiID lastId_ = 0;
};

// Repeats the pushes the panel makes for a segment: label, then index, then "##s". The id is a
// hash over this stack, so another order would give an id that is never hovered.
ImGuiID segmentId(const char* label, int index) {
    ImGui::PushID(label);
    ImGui::PushID(index);
    const ImGuiID id = ImGui::GetID("##s");
    ImGui::PopID();
    ImGui::PopID();
    return id;
}

TEST_F(ChatSettingsPanelTest, ReChoosingTheEmojiStyleSavesNothingChoosingTheOtherRebuildsTheFonts) {
    // The control column ends at the panel's right edge and is 250 wide.
    const ImVec2 colour = find([] { return segmentId("Emoji style", 1); }, kWidth - 62);
    forgetFile();
    click(colour);
    EXPECT_FALSE(fileWritten());
    EXPECT_EQ(rebuilds_, 0);
    EXPECT_TRUE(settings_.chat_emoji_color);

    // The 250 wide column holds two segments of 125. The first click was 62 from the right edge,
    // about the middle of the right one; 125 further left is the middle of the other.
    click(ImVec2(colour.x - 125, colour.y));
    EXPECT_TRUE(fileWritten());
    EXPECT_EQ(rebuilds_, 1);
    EXPECT_FALSE(settings_.chat_emoji_color);
}

TEST_F(ChatSettingsPanelTest, ADragAppliesAtOnceAndWritesTheFileOnRelease) {
    const ImVec2 at = find([] { return ImGui::GetID("##chat_font"); }, kWidth - 125);
    ImGuiIO& io = ImGui::GetIO();
    forgetFile();
    io.MousePos = at;
    io.MouseDown[0] = true;
    draw();
    // Moves 100 pixels right from the column's middle, which stays inside the 125 that remain. The
    // setting follows during the drag, while the file waits for the button.
    for (int step = 1; step <= 10; ++step) {
        io.MousePos = ImVec2(at.x + step * 10.0f, at.y);
        draw();
    }
    EXPECT_GT(settings_.chat_font_scale, 1.0f);
    EXPECT_FALSE(fileWritten());
    io.MouseDown[0] = false;
    draw();
    EXPECT_TRUE(fileWritten());
}

TEST_F(ChatSettingsPanelTest, TypingTwentyIntoThePollRateStoresFifteen) {
    const ImVec2 at = find([] { return ImGui::GetID("##chat_poll"); }, kWidth - 125);
    ImGuiIO& io = ImGui::GetIO();
    // Ctrl+click turns an ImGui slider into a text field. Ctrl must be up again before typing,
    // because ImGui ignores characters while it is held.
    io.KeyCtrl = true;
    click(at);
    io.KeyCtrl = false;
    // The text entry selects what it holds; typing replaces it.
    io.AddInputCharactersUTF8("20");
    draw();
    io.KeysDown[SDL_SCANCODE_RETURN] = true;
    draw();
    io.KeysDown[SDL_SCANCODE_RETURN] = false;
    draw();
    // Typed values can exceed a slider's range, so 20 must be cut to the maximum of 15 before it
    // is stored.
    EXPECT_FLOAT_EQ(settings_.chat_poll_rate_sec, 15.0f);
}

// The slider prints the number; the unit is the language's, and a '%' of the language's text
// is only ever text.
TEST(ChatPollRate, TheSliderShowsSecondsInTheLanguagesUnit) {
    EXPECT_EQ(ChatPollRateFormat(), "%.1f s");
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(ChatPollRateFormat(), "%.1f \xD1\x81");
    // "%s" marks the place of the number and becomes "%.1f". Any other '%' is doubled so that the
    // slider's printf formatting prints it as a plain character.
    I18n::instance().mergeTranslations(nlohmann::ordered_json{{"chat_poll_rate_value", "%s s, 100%"}});
    EXPECT_EQ(ChatPollRateFormat(), "%.1f s, 100%%");
    // The language is global to the process; English is restored, with the merged text gone, for
    // the tests that follow.
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
}

TEST_F(ChatSettingsPanelTest, TheCompactPreviewIsTwentyTwoUnitsShorter) {
    float heights[2] = {};
    for (int density = 0; density < 2; ++density) {
        settings_.chat_density = density;
        imgui_.inWindow(ImVec2(kWidth + 20, 700), [&] {
            const float top = ImGui::GetCursorPosY();
            RenderChatPreviewBubbles(&settings_, 600.0f);
            // The cursor also moves past the spacing after the last item, which is not part of the
            // preview's height.
            heights[density] = ImGui::GetCursorPosY() - top - ImGui::GetStyle().ItemSpacing.y;
        });
    }
    EXPECT_FLOAT_EQ(heights[0] - heights[1], 22.0f);
}

}  // namespace
}  // namespace zentara::ui
