// The wallet-file dialogs' rules: display names, the elapsed time, the empty-wallet dismissal
// and the lifecycle actions of this edition.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app_context.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

TEST(WalletDisplayName, DefaultExternalAndNamedWallets) {
    struct Case {
        const char* file;
        const char* shown;
    };
    const Case cases[] = {
        {"", "Default wallet"},          {"wallet.dat", "Default wallet"},
        {"wallet-main.dat", "main"},     {"wallet-ip-10.0.0.2.dat", "External wallet"},
        {"savings.dat", "savings"},      {"wallet-old", "old"},
        {"wallet.dat.bak", "wallet.dat.bak"},
    };
    for (const Case& c : cases) EXPECT_EQ(walletDisplayName(c.file), c.shown) << c.file;
}

// Fractions are cut, not rounded (5.9 gives 0:05), seconds have two digits, and a negative time
// counts as zero.
TEST(SwitchElapsed, MinutesAndSeconds) {
    EXPECT_EQ(switchElapsedText("Elapsed", 75), "Elapsed 1:15");
    EXPECT_EQ(switchElapsedText("Elapsed", 5.9), "Elapsed 0:05");
    EXPECT_EQ(switchElapsedText("Elapsed", -3), "Elapsed 0:00");
}

class WalletFileDialogsTest : public test::ImGuiContextTest {
protected:
    WalletFileDialogsTest() {
        EXPECT_TRUE(app_.init());
        // Cleared after init(), so start-up messages do not disturb the count of toasts below.
        ui::Notifications::instance().activeToasts.clear();
    }
    ~WalletFileDialogsTest() override { app_.shutdownSync(); }
    App app_;
};

TEST_F(WalletFileDialogsTest, DismissingTheEmptyWalletWarningRecordsThisFileOnly) {
    app_.settings()->active_wallet_file = "wallet-main.dat";
    app_.openEmptyWalletDialog(false, {{"wallet-old.dat", 2, 3}});
    ASSERT_TRUE(app_.emptyWalletDialogOpen());
    // The dismissal is stored under the active wallet's name, not the sibling's, and written to
    // disk at once, as the reload shows.
    app_.dismissEmptyWalletWarning();
    EXPECT_FALSE(app_.emptyWalletDialogOpen());
    EXPECT_EQ(app_.settings()->empty_wallet_warning_acked, std::set<std::string>{"wallet-main.dat"});
    Settings saved;
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.empty_wallet_warning_acked.count("wallet-main.dat"), 1u);
}

TEST_F(WalletFileDialogsTest, LifecycleActionsOnlySayTheyAreUnavailable) {
    EXPECT_FALSE(app_.hasWalletRebuildTool());
    app_.rebuildRecoveredWallet();
    app_.restoreOriginalWallet();
    // The declined switch must not leave a switch in progress behind.
    app_.switchWallet("wallet-old.dat", true, false);
    const auto& toasts = ui::Notifications::instance().activeToasts;
    ASSERT_EQ(toasts.size(), 3u);
    for (const ui::Toast& toast : toasts) {
        EXPECT_EQ(toast.message, "Full-node lifecycle actions are unavailable in lite build");
        EXPECT_EQ(toast.level, ui::NotificationLevel::Warning);
    }
    EXPECT_FALSE(app_.walletSwitchInProgress());
}

}  // namespace
}  // namespace zentara
