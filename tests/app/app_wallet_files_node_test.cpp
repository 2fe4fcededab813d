// The funded-sibling scan: an App connected to the node simulator with an empty wallet reads
// the other wallet files of the data folder (Berkeley DB files made at test time) and raises the
// empty-wallet warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_node_fixture.h"
#include "support/test_env.h"
#include "ui/dialogs/wallet_dat_fixture.h"
#include "util/paths.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using test::WalletRecord;

class SiblingScanTest : public test::AppNodeTest {
protected:
    void SetUp() override {
        dataDir_ = util::getDataDir();
        fs::remove_all(dataDir_);  // the tests of one process share a home
        fs::create_directories(dataDir_);
        // The base set-up comes last, so the App starts on a data folder that has already been
        // emptied.
        AppNodeTest::SetUp();
    }

    // A node wallet file holding `transparent` and `shielded` keys.
    void writeWallet(const std::string& name, int transparent, int shielded) {
        // The version record means that even a wallet with no keys is a real database file with
        // content, different from a damaged one.
        std::vector<WalletRecord> records{{"version", "", test::le32(4050000)}};
        // The running number keeps the records distinct, so the scan can count them: "key" records
        // as transparent and "sapzkey" records as shielded.
        for (int i = 0; i < transparent; ++i) records.push_back({"key", "t" + std::to_string(i), "secret"});
        for (int i = 0; i < shielded; ++i) records.push_back({"sapzkey", "z" + std::to_string(i), "secret"});
        test::writeWalletDat((dataDir_ / name).string(), records, "main", false);
    }

    // Connects and runs frames until the scan that the first address list started has answered.
    void connectAndAwaitScan() {
        connect();
        // The started flag is also false when no scan has begun, so idle() is needed as well. A
        // failed assertion here leaves only this helper, not the calling test.
        ASSERT_TRUE(pumpUntil([this] { return !app_.siblingScanStarted() && idle(); }));
    }

    static std::vector<std::string> names(const std::vector<App::SiblingWallet>& siblings) {
        std::vector<std::string> out;
        for (const App::SiblingWallet& sibling : siblings) out.push_back(sibling.fileName);
        return out;
    }

    fs::path dataDir_;
};

// Just one file qualifies. The others drop out because they hold no keys, have an excluded name,
// are no database (8192 equal bytes) or are a directory, and none of them may stop the scan.
TEST_F(SiblingScanTest, AnEmptyWalletListsTheSiblingsThatHoldKeys) {
    writeWallet("wallet.dat", 0, 0);
    writeWallet("wallet2.dat", 2, 3);
    writeWallet("wallet-ip-x.dat", 4, 4);  // an in-place link: never looked at
    writeWallet("wallet.dat.legacy-migrated-20261218-101010.bak", 5, 1);  // neither listed nor a repair
    writeWallet("wallet-nokeys.dat", 0, 0);
    test::writeFile(dataDir_ / "wallet-damaged.dat", std::string(8192, '\x5a'));
    fs::create_directory(dataDir_ / "wallet3.dat");
    connectAndAwaitScan();

    ASSERT_TRUE(app_.emptyWalletDialogOpen());
    EXPECT_FALSE(app_.emptyWalletSalvage());
    ASSERT_EQ(names(app_.fundedSiblings()), std::vector<std::string>{"wallet2.dat"});
    EXPECT_EQ(app_.fundedSiblings()[0].transparentKeys, 2);
    EXPECT_EQ(app_.fundedSiblings()[0].shieldedKeys, 3);
}

// The backup's keys switch the dialog to salvage, and the sibling list stays empty although
// wallet2.dat holds five keys.
TEST_F(SiblingScanTest, ARepairBackupWithKeysOffersTheSalvageInstead) {
    writeWallet("wallet2.dat", 2, 3);
    writeWallet("wallet.1734517810.bak", 1, 1);
    connectAndAwaitScan();

    ASSERT_TRUE(app_.emptyWalletDialogOpen());
    EXPECT_TRUE(app_.emptyWalletSalvage());
    EXPECT_TRUE(app_.fundedSiblings().empty());
}

// A repair backup counts only if it holds keys; without them it offers no salvage.
TEST_F(SiblingScanTest, NoFundedSiblingNoWarning) {
    writeWallet("wallet-nokeys.dat", 0, 0);
    writeWallet("wallet.1734517810.bak", 0, 0);
    connectAndAwaitScan();
    EXPECT_FALSE(app_.emptyWalletDialogOpen());
}

TEST_F(SiblingScanTest, TheOpenWalletIsNeverItsOwnSibling) {
    // Set before connecting, because the scan leaves out whichever file is active. The six keys in
    // it would otherwise be enough for a warning.
    app_.settings()->active_wallet_file = "wallet-main.dat";
    writeWallet("wallet-main.dat", 3, 3);
    connectAndAwaitScan();
    EXPECT_FALSE(app_.emptyWalletDialogOpen());
}

TEST_F(SiblingScanTest, AWalletWithAnAddressStartsNoScan) {
    writeWallet("wallet2.dat", 2, 3);
    // Created before the connection, so the first address list is already not empty.
    newShieldedAddress();
    connect();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(app_.siblingScanStarted());
    // Waits for outstanding work, so a late answer could not open the dialog after the check.
    ASSERT_TRUE(pumpUntil([this] { return idle(); }));
    EXPECT_FALSE(app_.emptyWalletDialogOpen());
}

TEST_F(SiblingScanTest, AWarningDismissedForThisWalletIsNotRaisedAgain) {
    writeWallet("wallet2.dat", 2, 3);
    // An entry under the active file's name stops the scan from being started at all, not just the
    // dialog.
    app_.settings()->empty_wallet_warning_acked.insert(app_.settings()->active_wallet_file);
    connect();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(app_.siblingScanStarted());
    EXPECT_FALSE(app_.emptyWalletDialogOpen());
}

TEST_F(SiblingScanTest, AnAddressGainedWhileTheScanRanMeansNoWarning) {
    writeWallet("wallet2.dat", 2, 3);
    // The acknowledgement keeps connect() from starting a scan of its own, so the one below is the
    // only scan.
    app_.settings()->empty_wallet_warning_acked.insert(app_.settings()->active_wallet_file);
    connect();
    newShieldedAddress();
    app_.requestAddressRefresh();
    ASSERT_TRUE(settle());
    ASSERT_EQ(app_.state().shieldedAddresses.size(), 1u);
    // Started by hand with an address already in the state; when the answer arrives, the wallet is
    // no longer empty and wallet2.dat raises no warning.
    app_.scanFundedSiblingsAsync();
    ASSERT_TRUE(app_.siblingScanStarted());
    ASSERT_TRUE(pumpUntil([this] { return !app_.siblingScanStarted(); }));
    EXPECT_FALSE(app_.emptyWalletDialogOpen());
}

using WalletSwitchConnectTest = test::AppNodeTest;

// A new connection resets the dialog and the phase to 0 whether or not the switch was awaited.
// Phase 4 is the exception: a failed switch keeps its dialog and phase so that the user can still
// read the reason.
TEST_F(WalletSwitchConnectTest, TheNextConnectionEndsAWaitingSwitchButNotAFailedOne) {
    struct Case {
        const char* name;
        bool dialogShown;
        int32_t phase;
        bool awaiting;
        bool dialogAfter;
        int32_t phaseAfter;
    };
    const Case cases[] = {
        {"awaited, dialog in the background", false, 3, true, false, 0},
        {"awaited, dialog shown", true, 3, true, false, 0},
        {"dialog shown, not awaited", true, 2, false, false, 0},
        {"failed, its reason stays", true, 4, false, true, 4},
        {"no switch", false, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        app_.setWalletSwitchStateForTest(false, c.dialogShown, c.phase, c.awaiting);
        connect();
        EXPECT_FALSE(app_.switchAwaitingReconnect()) << c.name;
        EXPECT_EQ(app_.walletSwitchInProgress(), c.dialogAfter) << c.name;
        EXPECT_EQ(app_.switchPhase(), c.phaseAfter) << c.name;
        // Dropped so that the next row's connect() is a new connection.
        app_.tearDownConnection("test");
    }
}

TEST_F(WalletSwitchConnectTest, TheNextConnectionEndsTheRestoredWalletsRescanNotice) {
    // A successful restore reported while the recovery dialog is in state 1 raises the notice in
    // the next update(); only then is there something for the connection to end.
    app_.setWalletRecoveryStateForTest(true, 1);
    app_.reportWalletRestoreResult(0, "");
    app_.update();
    ASSERT_TRUE(app_.recoveryRescanNotice());
    connect();
    EXPECT_FALSE(app_.recoveryRescanNotice());
}

}  // namespace
}  // namespace zentara
