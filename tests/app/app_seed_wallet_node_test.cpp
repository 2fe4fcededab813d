// The migration's two long steps: creating the new seed wallet in an isolated node (the node
// simulator's executable), and adopting it in place of the running node's wallet.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <regex>

#include <gtest/gtest.h>

#include "app_node_fixture.h"
#include "daemon/embedded_resources.h"
#include "daemon/sim_support.h"
#include "util/paths.h"

namespace zentara::test {
namespace {

namespace fs = std::filesystem;

// The three-character prefix and 75 more make 78 characters, the length of a Sapling address. The
// tests here only store it in the settings; nothing is sent to it.
const std::string kDestination = "zs1" + std::string(75, 'q');

// Splits on whitespace, so repeated spaces add no words and an empty text gives 0. The empty
// braces become the end-of-stream iterator.
size_t wordCount(const std::string& text) {
    std::istringstream words(text);
    return static_cast<size_t>(std::distance(std::istream_iterator<std::string>(words), {}));
}

// The isolated node takes the first free port from 21770: such tests take turns across test
// processes.
class SeedWalletCreationTest : public AppNodeTest {
protected:
    void SetUp() override {
        // Taken before the base fixture starts anything. Close-on-exec matters: a started node
        // that inherited the descriptor would go on holding the lock after this process closed its
        // own copy.
        lock_ = ::open("/tmp/zentara-isolated-node-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Blocks until the other test process lets go. If the file could not be opened, the test
        // goes on without taking turns.
        if (lock_ >= 0) ::flock(lock_, LOCK_EX);
        AppNodeTest::SetUp();
    }
    void TearDown() override {
        // The base fixture is torn down while the lock is still held, so the next process cannot
        // begin in the middle of it.
        AppNodeTest::TearDown();
        // The environment belongs to the whole process: an argument left here would reach the
        // nodes of later tests.
        unsetenv("ZENTARAD_SIM_EXTRA_ARGS");
        // Closing the last descriptor of the open file also releases its flock, so no separate
        // unlock is needed.
        if (lock_ >= 0) ::close(lock_);
    }

    int lock_ = -1;
};

TEST_F(SeedWalletCreationTest, ANewWalletIsMadeShownAndRecordedThenDiscarded) {
    SimWorkingFolder folder;
    app_.openSeedMigration();
    app_.beginCreateSeedWallet();
    EXPECT_EQ(app_.migrationState(), 1);
    EXPECT_TRUE(app_.seedCreationRunning());
    app_.beginCreateSeedWallet();  // already running: nothing more
    bool progressSeen = false;
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The value is latched on each poll, because the status text may have been replaced by
            // the time the state leaves 1.
            progressSeen = progressSeen || app_.migrationStatus() == "Creating your new seed wallet\xE2\x80\xA6";
            return app_.migrationState() != 1;
        }));
    // Stops the test here on failure, since the checks below need a finished wallet; the status
    // text then tells the reason.
    ASSERT_EQ(app_.migrationState(), 2) << app_.migrationStatus();
    EXPECT_TRUE(progressSeen);
    EXPECT_FALSE(app_.seedCreationRunning());
    EXPECT_EQ(wordCount(app_.migrationSeed()), 24u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(app_.migrationAddress().rfind("zs1", 0), 0u);
    // A copy, because the folder is looked up again after the discard, when the settings' own
    // field is empty.
    const std::string tempDir = app_.migrationTempDir();
    EXPECT_EQ(tempDir, util::getAppDataDir() + "seed-migrate");
    EXPECT_TRUE(fs::exists(tempDir + "/ZENTARA/wallet.dat"));

    // A reference, so the checks after the discard read the live settings and not the values
    // recorded at creation.
    const Settings& settings = *app_.settings();
    // These fields are what a later session needs to take the migration up again; SeedAdoptionTest
    // fills in the same ones by hand.
    EXPECT_TRUE(settings.seed_migration_pending);
    EXPECT_EQ(settings.seed_migration_dest, app_.migrationAddress());
    EXPECT_EQ(settings.seed_migration_temp_dir, tempDir);
    EXPECT_FALSE(settings.seed_migration_sweep_submitted);
    // The phrase lives only in memory.
    EXPECT_EQ(readFile(util::getConfigDir() + "/settings.json").find("abandon"), std::string::npos);

    app_.discardSeedWallet();
    EXPECT_FALSE(app_.migrationDialogOpen());
    EXPECT_EQ(app_.migrationSeed(), "");
    EXPECT_FALSE(fs::exists(tempDir));
    EXPECT_FALSE(settings.seed_migration_pending);
    EXPECT_EQ(settings.seed_migration_dest, "");
    EXPECT_EQ(settings.seed_migration_temp_dir, "");
}

TEST_F(SeedWalletCreationTest, ANodeTooOldForSeedWalletsEndsTheMigration) {
    SimWorkingFolder folder;
    // Set before the creation begins, so that the isolated node already has it when it starts.
    setenv("ZENTARAD_SIM_EXTRA_ARGS", "-simnomnemonic", 1);
    app_.openSeedMigration();
    app_.beginCreateSeedWallet();
    ASSERT_TRUE(pumpUntil([&] { return app_.migrationState() != 1; }));
    EXPECT_EQ(app_.migrationState(), 8);
    EXPECT_EQ(app_.migrationStatus().rfind("This Zentara daemon is too old to create a seed wallet", 0), 0u)
        << app_.migrationStatus();
    // The failure leaves neither a record nor a folder behind, so there is nothing to resume.
    EXPECT_FALSE(app_.settings()->seed_migration_pending);
    EXPECT_FALSE(fs::exists(util::getAppDataDir() + "seed-migrate"));
}

// The node behind the connection is stopped and gone before any wallet file moves.
class SeedAdoptionTest : public AppNodeTest {
protected:
    void SetUp() override {
        AppNodeTest::SetUp();
        connect();
        ASSERT_TRUE(pumpUntil([&] { return app_.seedStatus() == 2; }));
        ASSERT_TRUE(settle());

        tempDir_ = makeTempDir("seed-migrate");
        walletPath_ = fs::path(util::getDataDir()) / "wallet.dat";
        // Plain marker texts stand in for wallets: the tests tell by content which file ended up
        // where.
        writeFile(walletPath_, "legacy wallet");
        vaultPath_ = app_.secureVault()->vaultPath();
        writeFile(vaultPath_, std::string(64, 'v'));
        Settings& settings = *app_.settings();
        settings.active_wallet_file = "";  // the default wallet
        // With a pending migration whose sweep is submitted, openSeedMigration() goes straight to
        // state 5, from which adopt() starts. No wallet has to be created or swept first.
        settings.seed_migration_pending = true;
        settings.seed_migration_dest = kDestination;
        settings.seed_migration_temp_dir = tempDir_.string();
        settings.seed_migration_sweep_txid = std::string(64, 'a');
        settings.seed_migration_sweep_submitted = true;
        app_.openSeedMigration();
        ASSERT_EQ(app_.migrationState(), 5);
    }

    // Runs the adoption to its end, whatever that is; the caller then checks for state 7 or 8.
    void adopt() {
        app_.beginAdoptSeedWallet();
        EXPECT_EQ(app_.migrationState(), 6);
        // These hold as soon as the call returns, before any pumping: the connection is dropped
        // first, and the rest of the work goes on in state 6.
        EXPECT_TRUE(app_.walletSwitchInProgress());
        EXPECT_FALSE(app_.state().connected);
        EXPECT_FALSE(app_.rpcClient()->isConnected());
        ASSERT_TRUE(pumpUntil([&] { return app_.migrationState() != 6; }));
        EXPECT_FALSE(app_.walletSwitchInProgress());
    }

    // Only names that begin with "wallet" count, as the folder holds other files too. They are
    // sorted because directory iteration has no fixed order.
    std::vector<std::string> dataFolderFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(util::getDataDir())) {
            const std::string name = entry.path().filename();
            if (name.rfind("wallet", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path tempDir_;
    fs::path walletPath_;
    std::string vaultPath_;
};

TEST_F(SeedAdoptionTest, TheNewWalletTakesThePlaceOfTheOldOneWhichIsKeptAside) {
    writeFile(tempDir_ / "ZENTARA" / "wallet.dat", "new seed wallet");
    adopt();
    ASSERT_EQ(app_.migrationState(), 7) << app_.migrationStatus();
    // This edition starts no node: the user starts it again.
    EXPECT_EQ(app_.migrationStatus(),
              "Your wallet was swapped, but the daemon did not restart \xE2\x80\x94 start it from Settings.");
    EXPECT_TRUE(sim_->waitExit(1));
    // The whole list is compared, so a second stop request would fail the test.
    EXPECT_EQ(methodsFrom("Daemon lifecycle / Stop command"), std::vector<std::string>{"stop"});

    EXPECT_EQ(readFile(walletPath_), "new seed wallet");
    const std::vector<std::string> files = dataFolderFiles();
    ASSERT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
    // "wallet.dat" is a prefix of the backup's name and sorts before it, so the backup is at index
    // 1. Its digits differ between runs, and only their shape is matched.
    EXPECT_TRUE(std::regex_match(files[1], std::regex(R"(wallet\.dat\.legacy-migrated-\d{8}-\d{6}\.bak)"))) << files[1];
    EXPECT_EQ(readFile(fs::path(util::getDataDir()) / files[1]), "legacy wallet");

    const Settings& settings = *app_.settings();
    EXPECT_FALSE(settings.seed_migration_pending);
    EXPECT_EQ(settings.seed_migration_dest, "");
    EXPECT_EQ(settings.seed_migration_temp_dir, "");
    EXPECT_EQ(settings.seed_migration_sweep_txid, "");
    EXPECT_EQ(settings.seed_migration_sweep_opid, "");
    EXPECT_FALSE(settings.seed_migration_sweep_submitted);
    EXPECT_FALSE(fs::exists(tempDir_));
    // The PIN unlocked the old wallet's passphrase.
    EXPECT_FALSE(fs::exists(vaultPath_));
}

TEST_F(SeedAdoptionTest, AFailedInstallPutsTheOldWalletBackAndKeepsThePin) {
    fs::create_directories(tempDir_ / "ZENTARA" / "wallet.dat");  // not a file: the copy fails
    adopt();
    EXPECT_EQ(app_.migrationState(), 8);
    EXPECT_EQ(app_.migrationStatus(), "Could not install the new wallet; your original wallet was restored.");
    EXPECT_TRUE(sim_->waitExit(1));
    EXPECT_EQ(readFile(walletPath_), "legacy wallet");
    // The old file is back under its own name, with no backup and no half-made copy beside it.
    EXPECT_EQ(dataFolderFiles(), std::vector<std::string>{"wallet.dat"});
    EXPECT_TRUE(fs::exists(vaultPath_));
    // The record of the new wallet stays, so its folder can still be found after the failure.
    EXPECT_TRUE(app_.settings()->seed_migration_pending);
    EXPECT_EQ(app_.settings()->seed_migration_temp_dir, tempDir_.string());
}

TEST_F(SeedAdoptionTest, ANodeThatWillNotStopKeepsItsWallet) {
    writeFile(tempDir_ / "ZENTARA" / "wallet.dat", "new seed wallet");
    // The node answers the stop request with an error and keeps running, so the wait in adopt()
    // ends without an exit and no wallet file may move.
    sim_->fault({{"method", "stop"}, {"error", {{"code", -1}, {"message", "Busy"}}}});
    adopt();
    EXPECT_EQ(app_.migrationState(), 8);
    EXPECT_EQ(app_.migrationStatus(), "The daemon did not stop in time; your wallet was not changed.");
    EXPECT_FALSE(sim_->waitExit(1));
    EXPECT_EQ(readFile(walletPath_), "legacy wallet");
    EXPECT_EQ(dataFolderFiles(), std::vector<std::string>{"wallet.dat"});
    EXPECT_TRUE(fs::exists(vaultPath_));
}

using WalletRebuildToolTest = AppNodeTest;

TEST_F(WalletRebuildToolTest, IsFoundBesideTheNodeExecutables) {
    EXPECT_FALSE(app_.hasWalletRebuildTool());
    const fs::path tool = fs::path(daemon::getDaemonDirectory()) / "zentara-wallet-rebuild";
    writeFile(tool.string() + ".exe", "not this one");
    // The same app object is asked three times with no refresh between, so each answer has to come
    // from the folder as it is now.
    EXPECT_FALSE(app_.hasWalletRebuildTool());
    writeFile(tool, "#!/bin/sh\n");
    EXPECT_TRUE(app_.hasWalletRebuildTool());
}

}  // namespace
}  // namespace zentara::test
