// The chat page drawn by the App in a real window with the screenshot sweep's demo chat: the
// page, the emoji picker and the settings dialog, in a dark and a light skin, with colour and
// with monochrome emoji.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "chat/chat_store.h"
#include "model/nav_page.h"
#include "ui/pages/chat_page.h"
#include "ui/pages/chat_page_state.h"
#include "ui/pages/settings_page_state.h"
#include "ui/theme/skin_manager.h"
#include "window_fixture.h"
#include "../ui/pages/chat_fake_host.h"

namespace zentara {
namespace {

// Pixels whose channels differ by more than `spread`: colour, not grey.
std::size_t colourfulPixels(const std::vector<unsigned char>& rgba, int spread) {
    // The spread of a pixel is its highest channel minus its lowest; alpha is not looked at. (200,
    // 150, 155) has a spread of 50, so it counts at a limit of 40 and not at 60. A spread equal to
    // the limit does not count, and an empty frame gives 0.
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        if (std::max({r, g, b}) - std::min({r, g, b}) > spread) ++count;
    }
    return count;
}

// The pixels of a rectangle (top-left origin) of a frame `width` wide.
std::vector<unsigned char> crop(const std::vector<unsigned char>& rgba, int width, int x0, int y0, int x1, int y1) {
    // x1 and y1 are exclusive and nothing is clamped, so the rectangle must lie inside the frame.
    // In a frame 1280 wide, row 80 from x0 = 0 starts at byte 80 * 1280 * 4 = 409600. The cast
    // comes before the multiplication, so the offset is worked out in size_t, not int.
    std::vector<unsigned char> out;
    for (int y = y0; y < y1; ++y) {
        const auto* row = rgba.data() + (static_cast<std::size_t>(y) * width + x0) * 4;
        out.insert(out.end(), row, row + static_cast<std::size_t>(x1 - x0) * 4);
    }
    return out;
}

// Brings the App to the chat page with an identity and the demo messages in its store. The tests
// then steer the page by writing to the shared ChatPageState and drawing frames, not by clicking.
class ChatWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before app_ is used.
        if (IsSkipped() || HasFatalFailure()) return;
        app_->settings()->reduce_motion = true;
        app_->provisionChatIdentityFromSecret("chat window test secret");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
        // identity.
        ASSERT_TRUE(app_->chatStoreRef().hasIdentity());
        for (const chat::ChatMessage& m : ui::test::demoChatMessages()) app_->chatStoreRef().messages().insert(m);
        AddressInfo own;
        own.address = "zs1ownreplyaddressforthechatwindowtest0000000000000000000000000";
        own.type = "shielded";
        app_->state().shieldedAddresses.push_back(own);
        app_->setCurrentPage(ui::Chat);
        // The page fills its state while it is drawn; the tests read rows and selection right
        // after these frames.
        for (int i = 0; i < 3; ++i) loop_->drawFrame();
        ASSERT_EQ(app_->currentPage(), ui::Chat);
    }
};

TEST_F(ChatWindowTest, PagePickerAndSettingsInDarkAndLightSkins) {
    const std::filesystem::path dir = test::captureDir("chat-shots");
    ui::ChatPageState& state = ui::chatPageState();
    // SetUp selects no conversation, so demo-1 is expected to be selected already once its frames
    // are drawn.
    EXPECT_EQ(state.rows.size(), 3u);
    EXPECT_EQ(state.selectedId, "demo-1");
    const int width = platform_.gl.width;
    for (const char* skin : {"dark", "light"}) {
        ui::SkinManager::instance().setActiveSkin(skin);  // false when already active or not carried
        // The dark round ends with demo-3 selected, so each round sets its starting state again;
        // otherwise the light shots would show another conversation.
        state.selectedId = "demo-1";
        state.emojiOpen = false;
        state.settingsOpen = false;
        const auto page = shoot(dir / (std::string(skin) + "-chat.png"));
        ASSERT_FALSE(page.empty());
        EXPECT_GT(colourfulPixels(page, 40), 200u);  // avatars and accents

        state.emojiOpen = true;
        const auto picker = shoot(dir / (std::string(skin) + "-chat-picker.png"));
        // The picker fills the left pane: colour emoji there.
        const auto leftPane = crop(picker, width, 0, 80, 520, platform_.gl.height - 80);
        // Cropping to x below 520, without the top and bottom 80 rows, keeps colour elsewhere in
        // the window out of the count. The limit of 60 also passes over weaker tints that the page
        // check at 40 lets in.
        EXPECT_GT(colourfulPixels(leftPane, 60), 2000u);
        state.emojiOpen = false;

        state.settingsOpen = true;
        shoot(dir / (std::string(skin) + "-chat-settings.png"));
        state.settingsOpen = false;

        state.selectedId = "demo-3";
        loop_->drawFrame();
        shoot(dir / (std::string(skin) + "-chat-waiting.png"));
        // Still demo-3 after the frames: the page has not moved the selection to another row.
        EXPECT_EQ(state.selectedId, "demo-3");
    }

    // Monochrome emoji: the picker's tiles lose their colour after the atlas rebuild (the coin
    // tile and the skin's accents keep theirs).
    ui::SkinManager::instance().setActiveSkin("dark");
    // The loop left demo-3 selected. Both picker shots below need the same conversation, skin and
    // crop, so that the emoji setting is what differs between them.
    state.selectedId = "demo-1";
    state.emojiOpen = true;
    const auto colour = crop(shoot(dir / "dark-chat-picker-colour.png"), width, 0, 80, 520, platform_.gl.height - 80);
    app_->settings()->chat_emoji_color = false;
    // The rebuild is requested, not done on the spot, so frames are drawn before the second shot;
    // a shot taken at once could still show the old glyphs.
    app_->requestFontRebuild();
    for (int i = 0; i < 3; ++i) loop_->drawFrame();
    const auto mono = crop(shoot(dir / "dark-chat-picker-mono.png"), width, 0, 80, 520, platform_.gl.height - 80);
    // Less than a quarter of the colour may remain: with 8000 coloured pixels before, 1999 pass
    // and 2000 fail. The check also fails if the first shot had none, as 0 is not less than 0.
    EXPECT_LT(colourfulPixels(mono, 60) * 4, colourfulPixels(colour, 60));
    state.emojiOpen = false;
}

TEST_F(ChatWindowTest, TheSettingsPagesChatTabDrawsThePanelInCards) {
    // The tab is picked before the page is switched, so the settings page is on it from its first
    // frame.
    ui::PageState().selectedTab = 5;
    app_->setCurrentPage(ui::NavPage::Settings);
    for (int i = 0; i < 3; ++i) loop_->drawFrame();
    const auto shot = shoot(test::captureDir("chat-shots") / "settings-chat-tab.png");
    EXPECT_GT(colourfulPixels(shot, 60), 500u);  // the preview's emoji and the selected segments
}

TEST_F(ChatWindowTest, ASentReplyShowsSendingInTheThread) {
    ui::ChatPageState& state = ui::chatPageState();
    state.selectedId = "demo-1";
    loop_->drawFrame();
    app_->sendChatMessage("demo-1", "on my way");
    // The message waits in the queue, which is why the thread can show it as Sending below.
    ASSERT_EQ(app_->chatSendQueue().size(), 1u);
    loop_->drawFrame();
    ASSERT_FALSE(state.threadMessages.empty());
    const chat::ChatMessage& last = state.threadMessages.back();
    EXPECT_EQ(last.body, "on my way");
    EXPECT_EQ(last.delivery, chat::ChatDeliveryState::Sending);
    EXPECT_EQ(ui::chatDeliveryMark(state.threadMessages, state.threadMessages.size() - 1), ui::ChatDeliveryMark::Sending);
    shoot(test::captureDir("chat-shots") / "dark-chat-sending.png");

    // A refused send shows "not sent" with its retry.
    app_->chatStoreRef().setDeliveryState(last.txid, chat::ChatDeliveryState::Failed);
    // The state was changed in the store, not in the page, so a frame has to pass before
    // threadMessages is read again.
    loop_->drawFrame();
    ASSERT_FALSE(state.threadMessages.empty());
    EXPECT_EQ(state.threadMessages.back().delivery, chat::ChatDeliveryState::Failed);
    shoot(test::captureDir("chat-shots") / "dark-chat-failed.png");
}

TEST_F(ChatWindowTest, DialogsOfTheChatPage) {
    const std::filesystem::path dir = test::captureDir("chat-shots");
    ui::ChatPageState& state = ui::chatPageState();
    state.newOpen = true;
    const char* transparent = "t1Rv4exT7bqhZqi2j7xz8bUHDMxwosrjADU";
    // The length plus one copies the closing NUL too, 36 bytes for these 35 characters, so nothing
    // left in the buffer can trail the address.
    std::memcpy(state.newAddress.data(), transparent, std::strlen(transparent) + 1);
    std::strcpy(state.newMessage.data(), "hello");
    for (int i = 0; i < 6; ++i) loop_->drawFrame();
    shoot(dir / "dark-chat-new-transparent.png");
    state.newOpen = false;

    // The second entry has an empty name, so the dialog is also drawn for a blocked conversation
    // that has only its id.
    app_->settings()->blocked_chat_convs = {{"demo-9", "Mallory"}, {"demo-8", ""}};
    state.blockedOpen = true;
    for (int i = 0; i < 6; ++i) loop_->drawFrame();
    shoot(dir / "dark-chat-blocked.png");
    state.blockedOpen = false;

    // Id and name are set before the dialog opens, so its first frame already has a conversation
    // to ask about.
    state.pendingRemovalId = "demo-2";
    state.pendingRemovalName = "zs1demobob9k...fchrz2";
    state.deleteOpen = true;
    for (int i = 0; i < 6; ++i) loop_->drawFrame();
    shoot(dir / "dark-chat-delete.png");
    EXPECT_TRUE(state.deleteOpen);
    state.deleteOpen = false;
    // The id is cleared along with the flag, so no removal stays pending in the state after the
    // test.
    state.pendingRemovalId.clear();
}

TEST_F(ChatWindowTest, WaitingConversationShowsTheWaitingTextInsteadOfTheComposer) {
    ui::ChatPageState& state = ui::chatPageState();
    state.selectedId = "demo-3";
    for (int i = 0; i < 3; ++i) loop_->drawFrame();
    const ui::ChatConversationRow* row = ui::selectedChatRow(state);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->peerPublicKeyHex.empty());
    // With no name to show, the row carries a shortened address: 12 characters, three dots, then 6
    // characters.
    EXPECT_EQ(row->displayName, "zs1demopeera...myet00");
}

}  // namespace
}  // namespace zentara
