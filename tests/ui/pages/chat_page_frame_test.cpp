// The chat page in headless frames: the composer's keys, and what the page shows for the demo
// conversations.
#include <SDL_scancode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <imgui_internal.h>

#include "chat_fake_host.h"
#include "ui/pages/chat_page.h"
#include "ui/pages/chat_page_state.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/imgui_headless.h"
#include "util/config_setup.h"

namespace zentara::ui {
namespace {

// Each test begins with demo-1 on screen. Input is only a change to ImGuiIO or to the shared page
// state; it takes effect when draw() runs the next frame.
class ChatPageFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString(util::builtInUiSchema(), "ui.toml"));
        ImGuiIO& io = ImGui::GetIO();
        // KeyMap tells ImGui which KeysDown index means Enter. press() sets the SDL scancode's
        // index, so without this mapping the key would go unnoticed.
        io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
        io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
        // chatPageState() is shared by every test in the process, so an earlier test's draft and
        // selection are cleared first.
        wipeChatComposerBuffers();
        chatPageState().selection = {};
        test::loadDemoChat(host_);
        draw();
        chatPageState().selectedId = "demo-1";
        draw();
    }

    void draw() {
        imgui_.inWindow(ImVec2(1200, 700), [&] { RenderChatTab(host_); });
    }

    // Gives the composer the keyboard with `text` in it.
    void compose(const std::string& text) {
        // The field keeps its own copy while it has the keyboard: let go of it first.
        imgui_.frame([] { ImGui::ClearActiveID(); });
        ChatPageState& state = chatPageState();
        // Zeroing the whole buffer supplies the terminator for the copy below, which has no bound
        // of its own: `text` must be shorter than the buffer.
        std::memset(state.composer.data(), 0, state.composer.size());
        std::memcpy(state.composer.data(), text.data(), text.size());
        state.focusComposer = true;
        draw();
        draw();
    }

    // The key is down for one frame and up for the next, because ImGui counts a press at the
    // change from up to down. Shift outlasts the key so that both frames see the same combination.
    void press(bool shift) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyShift = shift;
        io.KeysDown[SDL_SCANCODE_RETURN] = true;
        draw();
        io.KeysDown[SDL_SCANCODE_RETURN] = false;
        draw();
        io.KeyShift = false;
        draw();
    }

    std::string composer() const { return chatPageState().composer.data(); }

    ::zentara::test::HeadlessImGui imgui_{ImVec2(1200, 700)};
    test::FakeChatHost host_;
};

TEST_F(ChatPageFrameTest, EnterSendsAndWipesShiftEnterOnlyAddsALine) {
    compose("hello there");
    press(false);
    ASSERT_EQ(host_.sent.size(), 1u);
    EXPECT_EQ(host_.sent[0].kind, "message");
    EXPECT_EQ(host_.sent[0].conversationId, "demo-1");
    EXPECT_EQ(host_.sent[0].text, "hello there");
    EXPECT_EQ(composer(), "");

    // The limit is 236 bytes: 235 letters leave room for one line break, while 236 leave none and
    // the break is dropped without a send.
    const std::string nearlyFull(235, 'a');
    compose(nearlyFull);
    press(true);
    EXPECT_EQ(host_.sent.size(), 1u);
    EXPECT_EQ(composer(), nearlyFull + "\n");

    const std::string full(236, 'a');
    compose(full);
    press(true);
    EXPECT_EQ(host_.sent.size(), 1u);
    EXPECT_EQ(composer(), full);
}

TEST_F(ChatPageFrameTest, WithoutEnterSendsEnterAddsALine) {
    host_.settingsObject.chat_enter_sends = false;
    compose("first line");
    press(false);
    EXPECT_TRUE(host_.sent.empty());
    EXPECT_EQ(composer(), "first line\n");
}

// The draft belongs to demo-1, so the frame that finds demo-3 selected must empty the buffer and
// change its owner.
TEST_F(ChatPageFrameTest, SwitchingToTheWaitingConversationHidesTheComposer) {
    compose("draft");
    chatPageState().selectedId = "demo-3";
    draw();
    EXPECT_EQ(composer(), "");
    EXPECT_EQ(chatPageState().composerOwner, "demo-3");
    // A send request from the new-chat dialog needs a shielded address.
    EXPECT_TRUE(host_.sent.empty());
}

// The frames drawn by SetUp() are enough to produce the stamp; the last one counts, as several
// frames may report.
TEST_F(ChatPageFrameTest, TheShownConversationIsMarkedReadAtItsNewestMessage) {
    ASSERT_FALSE(host_.readStamps.empty());
    EXPECT_EQ(host_.readStamps.back().first, "demo-1");
    EXPECT_EQ(host_.readStamps.back().second, 1751286000);
}

}  // namespace
}  // namespace zentara::ui
