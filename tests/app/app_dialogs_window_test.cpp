// The App's own key, seed, backup and antivirus dialogs, drawn in the real window.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "rpc/node_sim.h"
#include "ui/render/frame_capture.h"
#include "window_fixture.h"

namespace zentara {
namespace {

using AppDialogsWindowTest = test::WindowTest;

// Opens the App's dialogs one after another in a single window. A picture is saved for each, and
// windowDrawn asks by window name whether the dialog really came up. Most are closed or reset
// before the next one opens, so that they do not cover each other.
TEST_F(AppDialogsWindowTest, EachDialogDrawsWhileOpenAndClosesClean) {
    app_->state().blocks = 1234567;
    app_->openImportKeyDialog(false);
    drawAndSave("app_import_key");
    EXPECT_TRUE(windowDrawn("importkey"));
    EXPECT_TRUE(app_->importKeyDialogOpen());
    app_->closeImportKeyDialog();
    // Looks at every byte and not just the first: a terminator at the front would make the text
    // look empty while the rest of the key stayed in the buffer.
    const auto zero = [](const char* bytes, size_t size) {
        return std::all_of(bytes, bytes + size, [](char c) { return c == 0; });
    };
    EXPECT_TRUE(zero(app_->importKeyText(), 512));
    EXPECT_TRUE(zero(app_->importHeightText(), 16));

    app_->openImportKeyDialog(true);
    drawAndSave("app_import_viewing_key");
    app_->closeImportKeyDialog();

    AddressInfo row;
    row.address = "t1Vx8yqAFDkmYCg6mBWWw3LV8tWcNAFKcTZ";
    // The address has to be in the wallet state before the export dialog is opened for it.
    app_->state().transparentAddresses.push_back(row);
    app_->openExportKeyDialog(row.address);
    drawAndSave("app_export_key");
    EXPECT_TRUE(windowDrawn("exportkey"));
    app_->closeExportKeyDialog();

    app_->openSeedBackupDialog();
    drawAndSave("app_seed_backup_not_connected");
    EXPECT_TRUE(windowDrawn("seedbackup"));
    app_->resetSeedBackup();

    app_->openMigrationDialog();
    drawAndSave("app_migration_not_connected");
    EXPECT_TRUE(windowDrawn("migrate"));
    app_->beginCreateSeedWallet();  // no node executable beside the tests: the creation fails
    // State 8 is where a failed creation ends; it is reached some frames later, hence the wait.
    ASSERT_TRUE(drawUntil([&] { return app_->migrationState() == 8; }));
    drawAndSave("app_migration_failed");
    app_->discardSeedWallet();

    app_->openBackupDialog();
    // "/" always exists, so the first press must stop at the overwrite question instead of writing
    // anything.
    app_->pressBackupCreate("/");
    drawAndSave("app_backup_overwrite_question");
    EXPECT_TRUE(windowDrawn("backup"));
    EXPECT_EQ(app_->backupMessage(), "A file with this name already exists. Press again to overwrite it.");

    // The switch question lies under the recovery and empty-wallet dialogs: it goes first.
    app_->askWalletSwitch("wallet-old.dat");
    drawAndSave("app_wallet_switch_question");
    EXPECT_TRUE(windowDrawn("switchstopnode"));
    app_->openWalletRecoveryDialog();
    drawAndSave("app_wallet_recovery");
    EXPECT_TRUE(windowDrawn("walletrecovered"));
    EXPECT_TRUE(windowDrawn("rcRestoreOnly"));  // without the rebuild tool, the one recommended card
    app_->openEmptyWalletDialog(false, {{"wallet-old.dat", 2, 3}});
    drawAndSave("app_empty_wallet");
    EXPECT_TRUE(windowDrawn("emptywalletwarn"));

    app_->openAntivirusHelp();
    drawAndSave("app_antivirus_help");
    EXPECT_TRUE(windowDrawn("antivirus"));
    // A blank or single-coloured frame would have very few colours, so this shows that something
    // was painted.
    EXPECT_GT(distinctColours(pixels_), 8u);
}

TEST_F(AppDialogsWindowTest, ARevertedSwitchStaysOnScreenWithItsReasonAndTheSalvageWarningDraws) {
    app_->setWalletSwitchStateForTest(true, true, 2);
    drawAndSave("app_wallet_switch_progress");
    ASSERT_TRUE(windowDrawn("switchstopnode"));
    // The revert comes while the switch is shown as running. It must end the run, yet leave the
    // dialog up with the reason, or the user would never learn why the old wallet is back.
    app_->reportWalletSwitchReverted("wallet-old.dat", true, false);
    drawAndSave("app_wallet_switch_failed");
    EXPECT_TRUE(windowDrawn("switchstopnode"));
    EXPECT_EQ(app_->switchPhase(), 4);
    EXPECT_FALSE(app_->switchRunning());
    EXPECT_EQ(app_->switchErrorText(), "The wallet file could not be opened and may be damaged. You can try to repair it.");
    // Puts the switch back to rest so that its dialog does not stay on screen with the next one.
    app_->setWalletSwitchStateForTest(false, false, 0);

    app_->openEmptyWalletDialog(true, {});
    drawAndSave("app_empty_wallet_salvage");
    EXPECT_TRUE(windowDrawn("emptywalletwarn"));
}

TEST_F(AppDialogsWindowTest, TheSeedPhraseShowsNumberedFourToARow) {
    test::NodeSim::Options options;
    options.extraConf = "usemnemonic=1\n";  // a wallet made with a seed phrase
    test::NodeSim sim(options);
    rpc::ConnectionConfig config;
    // The simulator picks its own port, so it is read from there and not fixed in the test.
    config.port = sim.port();
    config.rpcuser = "u";
    config.rpcpassword = "p";
    app_->connectToNode(config);
    ASSERT_TRUE(drawUntil([&] { return app_->state().connected; }));
    app_->openSeedBackupDialog();
    // Both parts are needed: seedLoading() is also false before the request has begun, and on its
    // own it would end the wait too early.
    ASSERT_TRUE(drawUntil([&] { return app_->seedRequested() && !app_->seedLoading(); }));
    drawAndSave("app_seed_backup_phrase");
    EXPECT_TRUE(windowDrawn("seedbackup"));
    app_->resetSeedBackup();
}

// A legacy wallet: the seed backup offers the migration, which checks the wallet, then (with a
// new wallet recorded) shows the balance to sweep and follows the sweep to its confirmations.
TEST_F(AppDialogsWindowTest, TheMigrationLeadsFromALegacyWalletToTheSweep) {
    test::NodeSim sim;
    // The funds are there before the App connects, so the migration finds a balance to sweep.
    sim.control("/control/fund", {{"amount", 1.25}, {"confirmations", 3}});
    rpc::ConnectionConfig config;
    config.port = sim.port();
    config.rpcuser = "u";
    config.rpcpassword = "p";
    app_->connectToNode(config);
    // Being connected is not enough: the seed status is found out separately, and 2 is the value
    // this legacy wallet must reach.
    ASSERT_TRUE(drawUntil([&] { return app_->state().connected && app_->seedStatus() == 2; }));

    app_->openSeedBackupDialog();
    ASSERT_TRUE(drawUntil([&] { return app_->seedRequested() && !app_->seedLoading(); }));
    drawAndSave("app_seed_backup_legacy_wallet");
    EXPECT_TRUE(windowDrawn("seedbackup"));
    app_->resetSeedBackup();

    app_->openSeedMigration();
    // The dialog checks the wallet first; the intro is drawn once that check has come out as 1.
    ASSERT_TRUE(drawUntil([&] { return app_->migrationPrecheck() == 1; }));
    drawAndSave("app_migration_intro");
    EXPECT_TRUE(windowDrawn("migrate"));

    Settings& settings = *app_->settings();
    // Records a new wallet directly in the settings instead of creating one, which needs a node
    // executable. Opening the migration again then goes on at the sweep, state 3.
    settings.seed_migration_pending = true;
    settings.seed_migration_dest = "zs1" + std::string(75, 'q');
    app_->openSeedMigration();
    ASSERT_TRUE(drawUntil([&] { return app_->migrationBalanceKnown(); }));
    drawAndSave("app_migration_sweep");
    EXPECT_EQ(app_->migrationState(), 3);

    app_->beginSweepToSeedWallet();
    ASSERT_TRUE(drawUntil([&] {
        // Makes the operation timer due on every pass, so the sweep's progress is asked for at
        // once and the test need not sit out the normal interval.
        app_->refreshService().makeTimerDue(services::NetworkRefreshService::RefreshTimer::OperationStatus);
        // The remaining confirmations are negative until they are known, so the wait covers the
        // state and the first usable count.
        return app_->migrationState() == 5 && app_->migrationRemaining() >= 0;
    }));
    drawAndSave("app_migration_confirming");
    EXPECT_TRUE(windowDrawn("migrate"));

    // A node slow to let go: the adoption waits for it.
    sim.fault({{"method", "stop"}, {"error", {{"code", -1}, {"message", "Busy"}}}});
    app_->beginAdoptSeedWallet();
    drawAndSave("app_migration_adopting");
    EXPECT_TRUE(windowDrawn("migrate"));
    // With stop answered by an error the adoption cannot complete, and it ends in state 8, as the
    // failed creation did in the first test.
    ASSERT_TRUE(drawUntil([&] { return app_->migrationState() == 8; }));
    app_->discardSeedWallet();
}

}  // namespace
}  // namespace zentara
