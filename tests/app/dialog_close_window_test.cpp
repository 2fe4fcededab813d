// A click right after a dialog, a popup or the bell's list closes, in a real window driven by the
// mouse: the press comes in the very next frame after the one that closed it, as a quick user's
// does, and still lands on the page button under it.
#include <imgui.h>
#include <imgui_internal.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app/synced_wallet.h"
#include "app/test_waits.h"
#include "app/window_driver.h"
#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "ui/dialogs/transaction_export.h"
#include "ui/pages/send_form_state.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/utf8_text.h"

namespace zentara {
namespace {

std::string tr(const char* key) { return I18n::instance().translate(key); }

class DialogCloseWindowTest : public test::SyncedWalletWindowTest {
protected:
    void TearDown() override {
        ui::ExportTransactionsDialog::hide();
        test::DrivenWindowTest::TearDown();
    }

    // Where `text` is drawn leftmost once it stands still (a sidebar entry and a page's own
    // heading may say the same).
    ImVec2 leftmost(const std::string& text) {
        EXPECT_TRUE(drawnStill(text)) << text;
        ImVec2 at(1e9f, 0);
        for (const test::DrawnBox& box : drawn(text)) {
            if (box.min.x < at.x) at = box.centre();
        }
        return at;
    }

    // The pointer moved onto `at` and the window told of it, without a frame drawn in between:
    // the next frame is the one right after the last.
    void moveWithoutAFrame(ImVec2 at) {
        SDL_WarpMouseInWindow(platform_.window, static_cast<int>(at.x), static_cast<int>(at.y));
        const auto until = std::chrono::steady_clock::now() + test::kMustCome;
        int x = -1, y = -1;
        while (std::chrono::steady_clock::now() < until) {
            SDL_PumpEvents();
            SDL_GetMouseState(&x, &y);
            if (std::abs(x - at.x) < 2 && std::abs(y - at.y) < 2) return;
            SDL_Delay(2);
        }
        ADD_FAILURE() << "the pointer did not reach the window";
    }

    // A click on the control at `close`, whose release closes what it is in; the frame of the
    // release is the last one drawn.
    void closeWith(ImVec2 close) {
        pointAt(close);
        mouseButton(close, true);
        step();
        ASSERT_TRUE(ImGui::GetIO().MouseDown[0]) << "the press did not reach the window";
        mouseButton(close, false);
        step();
    }

    // Right after the last frame: the pointer onto `at`, pressed in the next frame, released in
    // the one after; then the frames that show what it did.
    void clickAtOnce(ImVec2 at) {
        moveWithoutAFrame(at);
        mouseButton(at, true);
        step();
        mouseButton(at, false);
        step(3);
    }
};

// The transactions' export dialog, closed with its Close button: a sidebar entry clicked at once
// opens its page, and a page's own button clicked at once does what it does.
TEST_F(DialogCloseWindowTest, AClickRightAfterADialogClosesLandsOnThePage) {
    ASSERT_NO_FATAL_FAILURE(openPage(tr("receive"), ui::Receive, 5));
    const ImVec2 console = leftmost(tr("console"));
    const ImVec2 copy = leftmost(tr("copy"));

    ui::ExportTransactionsDialog::show();
    ASSERT_TRUE(stepUntil([&] {
        watch({tr("export_tx_title")});
        return !drawn(tr("export_tx_title")).empty();
    })) << "no dialog";
    const ImVec2 close = leftmost(tr("close"));
    ASSERT_NO_FATAL_FAILURE(closeWith(close));
    ASSERT_FALSE(ui::ExportTransactionsDialog::isOpen()) << "the Close button did not close the dialog";
    clickAtOnce(copy);
    EXPECT_TRUE(toastShown(tr("address_copied"))) << "the Copy button missed its click";

    ui::ExportTransactionsDialog::show();
    ASSERT_TRUE(stepUntil([&] {
        watch({tr("export_tx_title")});
        return !drawn(tr("export_tx_title")).empty();
    })) << "no dialog";
    ASSERT_NO_FATAL_FAILURE(closeWith(leftmost(tr("close"))));
    ASSERT_FALSE(ui::ExportTransactionsDialog::isOpen());
    clickAtOnce(console);
    EXPECT_EQ(app_->currentPage(), ui::Console) << "the sidebar missed its click";
}

// Send's "Clear all fields?" popup, answered with its Cancel: History in the sidebar, clicked at
// once, opens.
TEST_F(DialogCloseWindowTest, AClickRightAfterAPopupClosesLandsOnThePage) {
    ASSERT_NO_FATAL_FAILURE(openPage(tr("send"), ui::Send, 5));
    ui::CopySendField(ui::SharedSendForm().toAddress, "zs1q8d7uyq4w3mzh2jx6l3k0cq9v5tq3n6n4xr2a0v8e6c7fz8y9p2s4h5k6l7m8n9p0q1r2s3t4uv");
    const ImVec2 history = leftmost(tr("history"));

    ASSERT_TRUE(clickText(tr("cancel")));
    ASSERT_TRUE(stepUntil([&] {
        watch({tr("send_clear_fields"), tr("cancel")});
        return !drawn(tr("send_clear_fields")).empty();
    })) << "the form asked nothing";
    // The popup's Cancel lies below the question, under the page's own.
    const ImVec2 question = drawn(tr("send_clear_fields")).front().centre();
    ImVec2 keep(0, 1e9f);
    for (const test::DrawnBox& box : drawn(tr("cancel"))) {
        if (box.min.y > question.y && box.min.y < keep.y) keep = box.centre();
    }
    ASSERT_LT(keep.y, 1e9f) << "no Cancel in the popup";
    ASSERT_NO_FATAL_FAILURE(closeWith(keep));
    ASSERT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0) << "the popup stayed";
    clickAtOnce(history);
    EXPECT_EQ(app_->currentPage(), ui::History) << "the sidebar missed its click";
    EXPECT_STRNE(ui::SharedSendForm().toAddress, "") << "Cancel cleared the form";
}

// The bell's list of recent alerts, closed with a click on the bell: Receive in the sidebar,
// clicked at once, opens.
TEST_F(DialogCloseWindowTest, AClickRightAfterTheBellsListClosesLandsOnThePage) {
    ASSERT_NO_FATAL_FAILURE(openPage(tr("history"), ui::History, 5));
    ui::Notifications::instance().warning(tr("lite_welcome_create_failed"));
    ui::Notifications::instance().activeToasts.clear();
    const ImVec2 receive = leftmost(tr("receive"));
    const std::string bell = ui::EncodeUtf8(0xE7F4);
    const ImVec2 bellAt = leftmost(bell);
    click(bellAt);
    ASSERT_TRUE(stepUntil([&] {
        watch({tr("alerts_recent")});
        return !drawn(tr("alerts_recent")).empty();
    })) << "the bell opened no list";
    ASSERT_NO_FATAL_FAILURE(closeWith(bellAt));
    ASSERT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0) << "the list stayed";
    clickAtOnce(receive);
    EXPECT_EQ(app_->currentPage(), ui::Receive) << "the sidebar missed its click";
}

}  // namespace
}  // namespace zentara
