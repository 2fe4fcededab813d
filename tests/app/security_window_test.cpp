// Wallet security in light mode, drawn: a locked light wallet behind the lock screen, opened by
// its passphrase and by the PIN, locked again when the user is away (pool miner running or
// not), and the security dialogs drawn over the window.
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

#include "app/lite_widget_rects.h"
#include "daemon/sim_support.h"
#include "tools/sim/lightd/server.h"
#include "window_driver.h"

namespace zentara {
namespace {

class SecurityWindowTest : public test::DrivenWindowTest {
protected:
    bool lightWallet() const override { return true; }

    void SetUp() override {
        // The miner simulator lies beside the program, as the carried miner does.
        folder_ = std::make_unique<test::SimWorkingFolder>();
        test::DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setLiteWidgetRectsEnabled(true);
        auto& lite = app_->settings()->lite_wallet;
        lite.servers = {{server_.uri(), "Local simulator", true}};
        lite.sticky_server_url = server_.uri();
        app_->rebuildLiteWallet(true);
        ASSERT_TRUE(app_->liteWallet()->createWalletAsync()) << app_->liteWallet()->lastOpenError();
        ASSERT_TRUE(drawUntil([this] { return app_->state().connected && !app_->state().syncing; }, 60))
            << app_->liteWallet()->lastOpenError();
        // Idle time runs ahead of the real clock by `away_`; input the window sees still counts.
        app_->setSecurityClock([this] { return std::chrono::steady_clock::now() + away_; });
    }

    // The light wallet's own prompt comes up once when it first finds the wallet locked; the
    // user closes it and keeps the wallet on screen, locked for spending.
    void closeUnlockPrompt() {
        if (!stepUntil([this] { return app_->liteUnlockRequested(); }, 10)) return;
        ASSERT_TRUE(stepUntil([] { return findLiteWidget("lite.unlock.cancel").has_value(); }, 10));
        step(3);
        click(findLiteWidget("lite.unlock.cancel")->centre());
        ASSERT_TRUE(stepUntil([this] { return !app_->liteUnlockRequested(); }, 10));
    }

    static bool windowDrawn(const char* namePart) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find(namePart) != std::string::npos && window->WasActive) return true;
        }
        return false;
    }

    bool lockedOnScreen() {
        return drawUntil([this] { return windowDrawn("##LockOverlay") && app_->state().locked; }, 30);
    }

    std::unique_ptr<test::SimWorkingFolder> folder_;
    sim::lightd::LightServer server_;
    std::chrono::steady_clock::duration away_{};
};

TEST_F(SecurityWindowTest, LockedLightWalletOpensByPassphraseAndPinAndLocksWhenIdle) {
    std::string passphrase = "light passphrase";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(drawUntil([this] { return app_->state().encrypted && app_->state().locked; }, 30));
    closeUnlockPrompt();
    // Cancel keeps the wallet viewable: the lock screen is for an explicit Lock and the idle timer.
    drawUntil([] { return windowDrawn("##LockOverlay"); }, 3);
    EXPECT_FALSE(windowDrawn("##LockOverlay"));
    EXPECT_TRUE(app_->state().locked);
    ASSERT_TRUE(app_->lockLiteWallet());
    ASSERT_TRUE(lockedOnScreen());
    shoot("security", "lock_screen");

    app_->unlockWallet("not it", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->securityRpcBusy(); }, 30));
    EXPECT_EQ(app_->unlockError(), "Incorrect passphrase");
    EXPECT_EQ(app_->unlockFailedAttempts(), 1);

    // The field has the keys: typed and Enter, as a user does.
    step(2);
    type("light passphrase");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked; }, 30));
    EXPECT_EQ(app_->unlockFailedAttempts(), 0);
    EXPECT_EQ(app_->lockScreen().passphrase[0], '\0');
    drawUntil([] { return !windowDrawn("##LockOverlay"); }, 5);
    EXPECT_FALSE(windowDrawn("##LockOverlay"));

    // Set PIN proves the passphrase to the light wallet and ends locked.
    ui::PinDialogsState& dialogs = app_->pinDialogs();
    app_->openSetPinDialog();
    std::strcpy(dialogs.passphrase, "light passphrase");
    std::strcpy(dialogs.newPin, "2468");
    std::strcpy(dialogs.confirmPin, "2468");
    ASSERT_TRUE(drawUntil([] { return windowDrawn("pinsetup"); }, 10));
    app_->submitPinDialog(ui::PinDialogAction::Set);
    ASSERT_TRUE(drawUntil([&] { return !dialogs.busy; }, 60));
    ASSERT_TRUE(dialogs.status.empty()) << dialogs.status;
    EXPECT_TRUE(app_->secureVault()->exists());
    EXPECT_TRUE(app_->settings()->pin_enabled);
    ASSERT_TRUE(lockedOnScreen());

    app_->submitPinUnlock("1111", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->securityRpcBusy(); }, 60));
    EXPECT_EQ(app_->unlockError(), "Incorrect PIN");
    app_->submitPinUnlock("2468", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked; }, 60));
    EXPECT_EQ(app_->unlockFailedAttempts(), 0);

    // Away from the keyboard: locked after the auto-lock time, with or without a pool miner.
    app_->settings()->auto_lock_timeout = 60;
    away_ += std::chrono::seconds(61);
    ASSERT_TRUE(lockedOnScreen());

    daemon::XmrigManager& miner = app_->ensureXmrigManager();
    const daemon::XmrigManager::PoolConfig config{"my-own-pool.example.org:4444", "zs1payout", "x", "rx/pellin", 1,
                                                  false, false};
    app_->postMiningControl([&miner, config] { miner.start(config); });
    ASSERT_TRUE(drawUntil([&] { return miner.isRunning(); }, 15));
    app_->unlockWallet("light passphrase", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked; }, 30));
    away_ += std::chrono::seconds(61);
    ASSERT_TRUE(lockedOnScreen()) << "a running pool miner keeps neither the wallet open nor the lock screen away";
}

// The dialogs over a window in node mode, where no light-wallet prompt can come up.
class SecurityDialogsWindowTest : public test::DrivenWindowTest {
protected:
    static bool windowDrawn(const char* namePart) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find(namePart) != std::string::npos && window->WasActive) return true;
        }
        return false;
    }
};

TEST_F(SecurityDialogsWindowTest, SecurityDialogsDraw) {
    app_->state().encrypted = true;
    app_->openEncryptDialog();
    std::strcpy(app_->encryptDialogs().passphrase, "Passphrase1");
    ASSERT_TRUE(drawUntil([] { return windowDrawn("encrypt"); }, 10));
    app_->encryptDialogs().phase = 2;
    drawUntil([] { return false; }, 0.2);
    app_->encryptDialogs().showEncrypt = false;
    drawUntil([] { return false; }, 0.1);
    EXPECT_EQ(app_->encryptDialogs().passphrase[0], 'P') << "the form keeps its fields until used or cancelled";

    app_->openChangePassphraseDialog();
    std::strcpy(app_->encryptDialogs().changeCurrent, "old");
    ASSERT_TRUE(drawUntil([] { return windowDrawn("changepass"); }, 10));
    app_->encryptDialogs().showChange = false;
    drawUntil([] { return false; }, 0.1);
    EXPECT_EQ(app_->encryptDialogs().changeCurrent[0], '\0');

    app_->openDecryptDialog();
    std::strcpy(app_->decryptPassphrase(), "secret");
    ASSERT_TRUE(drawUntil([] { return windowDrawn("decrypt"); }, 10));
    app_->closeDecryptDialog();
    app_->openChangePinDialog();
    ASSERT_TRUE(drawUntil([] { return windowDrawn("pinchange"); }, 10));
    app_->pinDialogs().showChange = false;
    app_->openRemovePinDialog();
    ASSERT_TRUE(drawUntil([] { return windowDrawn("pinremove"); }, 10));
    shoot("security", "pin_remove");
}

}  // namespace
}  // namespace zentara
