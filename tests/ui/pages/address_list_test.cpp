// The address list driven by the mouse in a headless frame.
#include "ui/pages/address_list.h"

#include <SDL_scancode.h>

#include <string>

#include <gtest/gtest.h>

#include "ui/pages/fake_pages_host.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/imgui_headless.h"
#include "util/config_setup.h"

namespace zentara::ui {
namespace {

// Runs the real list one frame per draw() call. A gesture is a series of mouse or key states with
// a frame after each, since ImGui detects a press or release by comparing one frame with the last.
class AddressListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString(util::builtInUiSchema(), "ui.toml"));
        // The list state is shared by the process, so a selection or press from an earlier test
        // would otherwise remain.
        SharedAddressListState() = AddressListState{};
        host.wallet.connected = true;
        host.wallet.shieldedAddresses = {test::addressRow("zs1first", 3.0, true), test::addressRow("zs1second", 2.0, true),
                                         test::addressRow("zs1third", 1.0, true)};
        // Emptied so that a test can prove that nothing was copied.
        ImGui::SetClipboardText("");
        // rowCentre() relies on the row positions stored by this first frame.
        draw();
    }
    void draw(bool list = true) {
        // The frame runs even without the list, as when another page is showing.
        imgui.inWindow(ImVec2(1000, 650), [&] {
            if (list) RenderSharedAddressList(&host, 400, 1000, 8, 1, 1, 0);
        });
    }
    // The centre of row `i` as the last frame laid it out.
    ImVec2 rowCentre(int i) const {
        const AddressListState& list = SharedAddressListState();
        return ImVec2(list.rowsX + 100, list.rowsTop + (static_cast<float>(i) + 0.5f) * list.rowHeight);
    }
    void mouse(ImVec2 at, bool down) {
        // This sets the input state only; the list reacts during the next draw().
        ImGui::GetIO().MousePos = at;
        ImGui::GetIO().MouseDown[0] = down;
    }
    test::HeadlessImGui imgui;
    test::FakePagesHost host;
};

TEST_F(AddressListTest, AClickCopiesAndSelectsTheRow) {
    mouse(rowCentre(1), false);
    draw();
    mouse(rowCentre(1), true);
    draw();
    mouse(rowCentre(1), false);
    draw();
    EXPECT_STREQ(ImGui::GetClipboardText(), "zs1second");
    EXPECT_EQ(SharedAddressListState().pointer.selected, "zs1second");
    EXPECT_EQ(SharedAddressListState().pointer.copied, "zs1second");
}

TEST_F(AddressListTest, ARefreshBetweenPressAndReleaseStillCopiesThePressedAddress) {
    mouse(rowCentre(0), false);
    draw();
    mouse(rowCentre(0), true);
    draw();
    // The release happens over the first row, which now shows zs1third, yet zs1first was pressed.
    host.wallet.shieldedAddresses[2].balance = 9.0;  // zs1third moves to the top
    mouse(rowCentre(0), false);
    draw();
    EXPECT_STREQ(ImGui::GetClipboardText(), "zs1first");
}

TEST_F(AddressListTest, APressReleasedWhileTheListWasNotDrawnIsForgotten) {
    mouse(rowCentre(2), false);
    draw();
    mouse(rowCentre(2), true);
    draw();
    mouse(rowCentre(2), false);
    // The release falls in a frame that never reaches the list. If the press were kept, the next
    // drawn frame would find the button up and copy zs1third.
    draw(false);  // the page was left
    draw(false);
    draw();
    EXPECT_STREQ(ImGui::GetClipboardText(), "");
    EXPECT_TRUE(SharedAddressListState().pointer.pressed.empty());
    EXPECT_TRUE(SharedAddressListState().pointer.selected.empty());
}

TEST_F(AddressListTest, DraggingARowOntoAnotherRowsEdgeStoresTheNewOrder) {
    const ImVec2 start = rowCentre(0);
    mouse(start, false);
    draw();
    mouse(start, true);
    draw();
    // Two pixels above the bottom of the third row, inside the edge band that means a drop between
    // rows.
    const float bottomEdge = SharedAddressListState().rowsTop + 3 * SharedAddressListState().rowHeight - 2;
    mouse(ImVec2(start.x, start.y + 3), true);  // under the threshold: still a press
    draw();
    EXPECT_FALSE(SharedAddressListState().pointer.dragging);
    mouse(ImVec2(start.x, bottomEdge), true);
    draw();
    EXPECT_TRUE(SharedAddressListState().pointer.dragging);
    // The drop target is read after one more frame with the button held in place.
    draw();
    EXPECT_EQ(SharedAddressListState().pointer.dropTarget, "zs1third");
    EXPECT_TRUE(SharedAddressListState().pointer.dropBetween);
    mouse(ImVec2(start.x, bottomEdge), false);
    draw();
    ASSERT_EQ(host.orders.size(), 1u);
    EXPECT_EQ(host.orders[0], (std::vector<std::string>{"zs1second", "zs1third", "zs1first"}));
    // A drag must not also count as a click, so the clipboard stays empty.
    EXPECT_STREQ(ImGui::GetClipboardText(), "");
}

TEST_F(AddressListTest, DroppingOntoARowsMiddleOpensTheTransfer) {
    const ImVec2 start = rowCentre(0);
    mouse(start, false);
    draw();
    mouse(start, true);
    draw();
    mouse(rowCentre(2), true);
    // The button is held for a second frame over the target before the release.
    draw();
    draw();
    mouse(rowCentre(2), false);
    draw();
    ASSERT_EQ(host.transfers.size(), 1u);
    EXPECT_EQ(host.transfers[0].fromAddress, "zs1first");
    EXPECT_EQ(host.transfers[0].toAddress, "zs1third");
    // The balance of 3.0 less the fee of 0.0001. Because the middle of a row was hit, no order is
    // stored.
    EXPECT_EQ(host.transfers[0].amountText, "2.99990000");
    EXPECT_TRUE(host.orders.empty());
}

TEST_F(AddressListTest, KeysMoveTheSelectionAndEnterCopies) {
    ImGuiIO& io = ImGui::GetIO();
    // Holds the key for one frame and releases it in the next, so a repeated press registers as
    // new.
    const auto press = [&](int key) {
        io.KeysDown[key] = true;
        draw();
        io.KeysDown[key] = false;
        draw();
    };
    press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(SharedAddressListState().pointer.selected, "zs1first");
    // J moves down just as the arrow key does, from the first row to the second.
    press(SDL_SCANCODE_J);
    press(SDL_SCANCODE_RETURN);
    EXPECT_STREQ(ImGui::GetClipboardText(), "zs1second");
    // With Ctrl held the list ignores the arrow, so the selection stays on the second row instead
    // of reaching the third.
    io.KeyCtrl = true;
    press(SDL_SCANCODE_DOWN);
    io.KeyCtrl = false;
    EXPECT_EQ(SharedAddressListState().pointer.selected, "zs1second");
}

// Clicks down the header band at x 700, where only the New Z-Address button lies (it starts
// at 656 in a window 1000 wide).
TEST_F(AddressListTest, TheNewZAddressButtonWaitsForAWalletThatCanCreateAndThenShowsProgress) {
    const auto clickDownTheHeader = [&] {
        // Steps down 3 pixels at a time with a full click at each height, and stops at the first
        // request so that the button is not clicked twice.
        for (float y = 0; y < SharedAddressListState().rowsTop && host.zRequests == 0; y += 3) {
            mouse(ImVec2(700, y), false);
            draw();
            mouse(ImVec2(700, y), true);
            draw();
            mouse(ImVec2(700, y), false);
            draw();
        }
        return host.zRequests;
    };
    host.canCreate = false;  // a node wallet without a connection
    // Finding no request leaves the counter at 0, which the second sweep needs in order to start.
    EXPECT_EQ(clickDownTheHeader(), 0);
    EXPECT_FALSE(SharedAddressListState().generatingZAddress);

    host.canCreate = true;
    EXPECT_EQ(clickDownTheHeader(), 1);
    EXPECT_TRUE(SharedAddressListState().generatingZAddress);
    // Delivers the new address through the callback the host kept, which ends the progress state
    // without another frame.
    host.pendingZ("zs1new");
    EXPECT_FALSE(SharedAddressListState().generatingZAddress);
}

}  // namespace
}  // namespace zentara::ui
