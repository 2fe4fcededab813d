/*
 * Draws the send tab and its confirmation popup headlessly against a fake host, one frame at a
 * time, and checks the state they leave behind. Tests write to the form that SharedSendForm
 * returns, run frames through the fixture's frame(), then read the form or the host's counter. A
 * change made between frames shows its effect only once the next frame is drawn.
 */
#include "ui/pages/send_page.h"

#include <SDL_scancode.h>

#include <gtest/gtest.h>

#include "ui/pages/fake_pages_host.h"
#include "ui/pages/send_form_state.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/imgui_headless.h"
#include "ui/widgets/page_states.h"
#include "util/config_setup.h"

namespace zentara::ui {
namespace {

class SendPageTest : public ::testing::Test {
protected:
    // Must stay declared before the binding: members are destroyed in reverse order, so the
    // binding goes first and never outlives the states it refers to.
    PageStates states_;
    ScopedPageStates bindStates_{states_};
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString(util::builtInUiSchema(), "ui.toml"));
        host.wallet.connected = true;
        host.wallet.addresses = {test::addressRow("zs1rich", 5, true), test::addressRow("t1small", 1, false)};
    }
    // The key is down for this one frame and up again after it. A following frame() without a key
    // lets ImGui see the release, so the next press counts as a new one.
    void frame(int key = -1) {
        ImGuiIO& io = ImGui::GetIO();
        if (key >= 0) io.KeysDown[key] = true;
        imgui.inWindow(ImVec2(1000, 650), [&] {
            RenderSendTab(&host);
            RenderSendConfirmPopup(&host);
        });
        if (key >= 0) io.KeysDown[key] = false;
    }
    test::HeadlessImGui imgui;
    test::FakePagesHost host;
};

TEST_F(SendPageTest, TheFirstFramePicksTheLargestSourceUnlessOneWasChosen) {
    frame();
    EXPECT_STREQ(SharedSendForm().fromAddress, "zs1rich");
    SharedSendForm() = SendFormState{};
    SetSendFromAddress("t1small");
    frame();
    EXPECT_STREQ(SharedSendForm().fromAddress, "t1small");
}

TEST_F(SendPageTest, EscapeClosesTheConfirmationUnlessASendIsInFlight) {
    SharedSendForm().confirmRequested = true;
    SharedSendForm().sendInFlight = true;
    for (int i = 0; i < 6; ++i) {  // the dialog measures its height before it shows
        frame(SDL_SCANCODE_ESCAPE);
        frame();
    }
    EXPECT_TRUE(SharedSendForm().confirmRequested);
    SharedSendForm().sendInFlight = false;
    for (int i = 0; i < 6 && SharedSendForm().confirmRequested; ++i) {
        frame(SDL_SCANCODE_ESCAPE);
        frame();
    }
    EXPECT_FALSE(SharedSendForm().confirmRequested);
}

TEST_F(SendPageTest, TheLightWalletsDialogTotalsTheFeeItPays) {
    host.light = true;
    // A light wallet is offered a single tier at 0.0001, so a form left at tier 2 is moved to tier
    // 1 by the first frame of the dialog.
    SharedSendForm().fee = 0.0002;
    SharedSendForm().feeTier = 2;
    SharedSendForm().confirmRequested = true;
    frame();
    EXPECT_DOUBLE_EQ(SharedSendForm().fee, 0.0001);
    EXPECT_EQ(SharedSendForm().feeTier, 1);
}

TEST_F(SendPageTest, TheConfirmationAsksForItsWarningOnceEachTimeItOpens) {
    host.light = true;
    host.confirmWarning = "The network will refuse this send";
    SharedSendForm().confirmRequested = true;
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(host.confirmWarningRequests, 1);
    EXPECT_EQ(SharedSendForm().confirmWarning, "The network will refuse this send");

    SharedSendForm().confirmRequested = false;
    // The popup has to be drawn once while closed: that frame drops the old warning and makes the
    // next opening ask again, taking the count from 1 to 2.
    frame();
    EXPECT_TRUE(SharedSendForm().confirmWarning.empty());
    host.confirmWarning.clear();
    SharedSendForm().confirmRequested = true;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(host.confirmWarningRequests, 2);
    EXPECT_TRUE(SharedSendForm().confirmWarning.empty()) << "a server that needs no warning gets none";
}

}  // namespace
}  // namespace zentara::ui
