// Wallet security on the App against the node simulator: unlocking and the lockout, the
// encryption-state refresh, locking and the idle auto-lock, encryption and the passphrase
// change. The PIN and the decryption are in app_security_pin_test.cpp.
#include <algorithm>
#include <filesystem>

#include "app_node_fixture.h"
#include "security/unlock_rules.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/widgets/notifications.h"
#include "util/paths.h"

namespace zentara::test {
namespace {

// Compares the whole message, and looks in the history rather than among the active toasts.
bool notified(const std::string& text) {
    const auto& history = ui::Notifications::instance().history;
    return std::any_of(history.begin(), history.end(), [&](const ui::NotificationEntry& e) { return e.message == text; });
}

// For messages that must come once: a repeat makes the count 2, which notified() could not tell
// from 1.
int countNotified(const std::string& text) {
    const auto& history = ui::Notifications::instance().history;
    return static_cast<int>(
        std::count_if(history.begin(), history.end(), [&](const ui::NotificationEntry& e) { return e.message == text; }));
}

class AppSecurityTest : public AppNodeTest {
protected:
    // With these two settings the node accepts encryptwallet. AppSecurityNoEncryptionTest goes
    // without them to get the refusal.
    NodeSim::Options simOptions() override {
        NodeSim::Options options;
        options.extraConf = "experimentalfeatures=1\ndeveloperencryptwallet=1\n";
        return options;
    }

    // Encrypts through the test's own client before the App connects, so the App meets a wallet
    // that is already encrypted and locked. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    void encryptAndConnect() {
        node_.call("encryptwallet", nlohmann::json::array({"pw"}));
        connect();
        ASSERT_TRUE(app_.state().encrypted);
        ASSERT_TRUE(app_.state().locked);
    }

    // Returns once the security job is over, whether it succeeded or failed, so callers still have
    // to check the outcome.
    bool waitUnlockDone() {
        return pumpUntil([this] { return !app_.securityRpcBusy(); });
    }

    // An unlocked wallet with a 60 s auto-lock, idle time counted on `now_`.
    void unlockOnTheTestClock() {
        encryptAndConnect();
        app_.settings()->auto_lock_timeout = 60;
        // The clock is replaced before the unlock, so the idle count never mixes real time with
        // test time.
        app_.setSecurityClock([this] { return now_; });
        app_.unlockWallet("pw", 600);
        ASSERT_TRUE(waitUnlockDone());
    }

    // Moves only when a test adds to it. The App reads it through the lambda above, so a jump is
    // seen at the next frame and a minute of idling costs no waiting.
    std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::now();

    // Security jobs are not refresh jobs: settle() does not see them.
    void pumpFor(double seconds) { pumpUntil([] { return false; }, seconds); }
};

TEST_F(AppSecurityTest, PassphraseUnlockAsksForTwiceTheAutoLockTime) {
    encryptAndConnect();
    app_.settings()->auto_lock_timeout = 120;
    app_.unlockWallet("pw", security::unlockDurationSeconds(app_.settings()));
    ASSERT_TRUE(waitUnlockDone());
    EXPECT_FALSE(app_.state().locked);
    EXPECT_EQ(app_.unlockFailedAttempts(), 0);
    const auto calls = paramsOf("walletpassphrase");
    ASSERT_EQ(calls.size(), 1u);
    // With a timeout of 120 s the node is asked for 600 s, not for the doubled 240.
    EXPECT_EQ(calls[0], nlohmann::json::array({"pw", 600}));
    const auto traced = methodsFrom("Security settings");
    EXPECT_NE(std::find(traced.begin(), traced.end(), "walletpassphrase"), traced.end());
}

TEST_F(AppSecurityTest, WrongPassphrasesLockOutLongerAndLonger) {
    encryptAndConnect();
    // The entry at index n - 1 belongs to the nth failure. The first four cost nothing, the fifth
    // gives 2, and each later one doubles that: the thirteenth is eight doublings on, 2 * 256 =
    // 512.
    const float expected[] = {0, 0, 0, 0, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    for (int attempt = 1; attempt <= 13; ++attempt) {
        // The loop does not wait for a lockout to run down before it submits the next attempt.
        app_.unlockWallet("wrong", 600);
        ASSERT_TRUE(waitUnlockDone());
        EXPECT_EQ(app_.unlockError(), "Incorrect passphrase") << attempt;
        EXPECT_EQ(app_.unlockFailedAttempts(), attempt);
        EXPECT_FLOAT_EQ(app_.unlockLockoutRemaining(), expected[attempt - 1]) << attempt;
    }
    EXPECT_TRUE(app_.state().locked);
    app_.unlockWallet("pw", 600);
    ASSERT_TRUE(waitUnlockDone());
    EXPECT_EQ(app_.unlockFailedAttempts(), 0);
    EXPECT_FALSE(app_.state().locked);
}

TEST_F(AppSecurityTest, WithoutANodeAPassphraseSubmissionChangesNothing) {
    app_.state().encrypted = true;
    app_.state().locked = true;
    // With no connection the submission is dropped before a job starts, so it neither counts as a
    // failure nor leaves an error. The PIN path differs: there a right PIN without a node does
    // count.
    app_.unlockWallet("pw", 600);
    EXPECT_FALSE(app_.securityRpcBusy());
    EXPECT_EQ(app_.unlockFailedAttempts(), 0);
    EXPECT_TRUE(app_.unlockError().empty());
}

TEST_F(AppSecurityTest, RefreshOfAnUnencryptedWalletRemovesAStaleVault) {
    connect();
    ASSERT_NE(app_.secureVault(), nullptr);
    // Seventy filler bytes are enough for exists() to report a vault; nothing in this test opens
    // it.
    writeFile(app_.secureVault()->vaultPath(), std::string(70, 'v'));
    app_.settings()->pin_enabled = true;
    app_.settings()->encryption_pending = true;
    LogCapture log;

    // A reply that is no object says nothing: the vault stays.
    sim_->fault({{"method", "getwalletinfo"}, {"result", nullptr}, {"times", 1}});
    app_.refreshWalletEncryptionState();
    // The expected result is that nothing changes, so there is no condition to wait for: the test
    // runs frames for half a second and then looks.
    pumpFor(0.5);
    EXPECT_TRUE(app_.secureVault()->exists());
    EXPECT_TRUE(app_.settings()->pin_enabled);

    // The scripted reply was good for one call, so this refresh gets the node's real answer.
    app_.refreshWalletEncryptionState();
    ASSERT_TRUE(pumpUntil([this] { return !app_.secureVault()->exists(); }));
    EXPECT_TRUE(log.has("[App] Wallet unencrypted but PIN vault exists \xE2\x80\x94 removing stale vault"));
    EXPECT_FALSE(app_.secureVault()->exists());
    EXPECT_FALSE(app_.settings()->pin_enabled);
    // Removing the vault must not clear this flag as well, because the encryption it stands for is
    // still not done.
    EXPECT_TRUE(app_.settings()->encryption_pending);
    const std::string warning = "Wallet encryption did not complete \xE2\x80\x94 your wallet is NOT encrypted. Open "
                                "Settings to finish encrypting it.";
    app_.refreshWalletEncryptionState();
    pumpFor(0.5);
    // Two refreshes have now found the encryption unfinished, but the warning was shown for the
    // first only.
    EXPECT_EQ(countNotified(warning), 1);
}

// The flag marks an encryption whose end the App has not seen. A node that reports an encrypted
// wallet settles it, without a new encryption.
TEST_F(AppSecurityTest, RefreshOfAnEncryptedWalletClearsThePendingEncryption) {
    encryptAndConnect();
    app_.settings()->encryption_pending = true;
    app_.refreshWalletEncryptionState();
    ASSERT_TRUE(pumpUntil([this] { return !app_.settings()->encryption_pending; }));
    EXPECT_TRUE(app_.state().locked);
}

TEST_F(AppSecurityTest, IdleAutoLockSendsOneLockAndRetriesAFailureAfterThirtySeconds) {
    unlockOnTheTestClock();
    ASSERT_FALSE(app_.state().locked);

    // No "times" is given, so walletlock keeps failing until the reset further down.
    sim_->fault({{"method", "walletlock"}, {"error", {{"code", -13}, {"message", "refused"}}}});
    LogCapture log;
    const std::string toast = "Couldn't lock the wallet \xE2\x80\x94 it is still unlocked. Check the daemon connection.";
    auto lockCalls = [this] { return paramsOf("walletlock").size(); };
    // The call count alone is not enough: the node has seen the call before the App has handled
    // the reply, and the toast comes only after that.
    auto attemptDone = [&](std::size_t calls) {
        return pumpUntil([&] { return lockCalls() == calls && !app_.securityRpcBusy(); });
    };
    now_ += std::chrono::seconds(61);
    ASSERT_TRUE(attemptDone(1));
    // The test clock stands still here, so further frames must not send a second lock.
    pumpFor(0.3);
    EXPECT_EQ(lockCalls(), 1u);
    EXPECT_EQ(countNotified(toast), 1);
    const auto lines = log.messages();
    // rfind with position 0 matches at the start only, which leaves open what the line says after
    // "idle".
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& m) { return m.rfind("[App] Auto-locked wallet after 60 seconds idle", 0) == 0; }),
              1);

    // 29 s after the failed attempt is still within the 30 s pause; the 2 s added next make it 31
    // and let the second attempt go out.
    now_ += std::chrono::seconds(29);
    pumpFor(0.3);
    EXPECT_EQ(lockCalls(), 1u);
    now_ += std::chrono::seconds(2);
    ASSERT_TRUE(attemptDone(2));
    EXPECT_EQ(countNotified(toast), 1);  // only logged again

    sim_->reset();
    // Another 31 s after the second failure, now with the fault gone, the third attempt reaches a
    // node that locks.
    now_ += std::chrono::seconds(31);
    ASSERT_TRUE(pumpUntil([this] { return app_.state().locked; }));
    EXPECT_TRUE(log.has("[App] Wallet locked"));
}

TEST_F(AppSecurityTest, SoloMiningKeepsTheWalletUnlockedAPoolMinerDoesNot) {
    unlockOnTheTestClock();
    // Set in the App's state directly. The flag alone must hold the lock back, although the 120 s
    // that follow are twice the timeout.
    app_.state().generate = true;
    now_ += std::chrono::seconds(120);
    for (int i = 0; i < 5; ++i) app_.update();
    EXPECT_TRUE(paramsOf("walletlock").empty());
    app_.state().generate = false;
    // By now 179 s have passed since the unlock but only 59 s since mining ended. The next 2 s
    // bring that to 61, past the timeout.
    now_ += std::chrono::seconds(59);
    for (int i = 0; i < 5; ++i) app_.update();
    EXPECT_TRUE(paramsOf("walletlock").empty());  // the idle count started over when mining ended
    now_ += std::chrono::seconds(2);
    ASSERT_TRUE(pumpUntil([this] { return app_.state().locked; }));
}

TEST_F(AppSecurityTest, DeferredEncryptionSendsExactlyOneRequest) {
    connect();
    app_.deferredEncryption().set(std::string("passphrase"), std::string());
    // Calls it on each of 30 frames, so that later calls meet a request that is still running or
    // has just finished. The count below must still be 1.
    for (int i = 0; i < 30; ++i) {
        app_.processDeferredEncryption();
        app_.update();
    }
    ASSERT_TRUE(pumpUntil([this] { return !app_.encryptionBusy(); }));
    EXPECT_EQ(paramsOf("encryptwallet").size(), 1u);
    EXPECT_FALSE(app_.deferredEncryption().pending);
    EXPECT_TRUE(notified("Wallet encrypted successfully"));
    EXPECT_TRUE(notified("Please restart your daemon for encryption to take effect."));
}

// Keeps the base fixture's node options, under which encryptwallet is refused.
class AppSecurityNoEncryptionTest : public AppNodeTest {};

TEST_F(AppSecurityNoEncryptionTest, RefusedEncryptionShowsTheNodesText) {
    connect();
    app_.deferredEncryption().set(std::string("passphrase"), std::string("1234"));
    app_.processDeferredEncryption();
    ASSERT_TRUE(pumpUntil([this] { return !app_.encryptionBusy(); }));
    EXPECT_EQ(app_.encryptionStatus(), "Encryption failed: Error: wallet encryption is disabled.");
    // The request is dropped on failure too; were it still pending, a later call could send it
    // again.
    EXPECT_FALSE(app_.deferredEncryption().pending);
    EXPECT_EQ(paramsOf("encryptwallet").size(), 1u);
}

TEST_F(AppSecurityNoEncryptionTest, EncryptWithoutANodeStaysOnTheForm) {
    app_.openEncryptDialog();
    // Phase 1 is where the dialog stands while the encryption runs. It is set by hand here so that
    // the return to the form, phase 0, can be seen.
    app_.encryptDialogs().phase = 1;
    app_.encryptWalletWithPassphrase("passphrase");
    EXPECT_EQ(app_.encryptDialogs().phase, 0);
    EXPECT_FALSE(app_.encryptionBusy());
    EXPECT_EQ(app_.encryptionStatus(), "Not connected to daemon");
}

TEST_F(AppSecurityTest, PassphraseChangeDropsTheVaultOfTheOldPassphrase) {
    encryptAndConnect();
    writeFile(app_.secureVault()->vaultPath(), std::string(70, 'v'));
    app_.settings()->pin_enabled = true;
    // The node refuses this change, so the passphrase in the vault is still the right one and the
    // vault has to stay.
    app_.changePassphrase("wrong", "new passphrase");
    ASSERT_TRUE(pumpUntil([this] { return !app_.encryptionBusy(); }));
    EXPECT_EQ(app_.encryptionStatus().rfind("Failed: ", 0), 0u);
    EXPECT_TRUE(app_.secureVault()->exists());

    // Once this succeeds, a vault made earlier would hold a passphrase the wallet no longer takes.
    // It is therefore deleted and the PIN switched off until the user sets a new one.
    app_.changePassphrase("pw", "new passphrase");
    ASSERT_TRUE(pumpUntil([this] { return !app_.encryptionBusy(); }));
    EXPECT_TRUE(app_.encryptionStatus().empty());
    EXPECT_FALSE(app_.secureVault()->exists());
    EXPECT_FALSE(app_.settings()->pin_enabled);
    EXPECT_TRUE(notified("Passphrase changed \xE2\x80\x94 set your PIN again in Settings."));
}

// Constructing an App is all it takes to run the sweep; no node or connection is involved. Files
// are picked by their name's prefix, so both a numeric and a non-numeric ending must go.
TEST(AppSecuritySweepTest, StartUpDestroysLeftoverKeyExports) {
    namespace fs = std::filesystem;
    const fs::path dir = util::getDataDir();
    writeFile(dir / "vantordecryptexport17", "keys");
    writeFile(dir / "vantordecryptexportold", "keys");
    writeFile(dir / "kept-target", "not a key");
    // The link has a matching name but points to a file that must survive: the sweep has to remove
    // the link without following it.
    fs::create_symlink(dir / "kept-target", dir / "vantordecryptexport9");
    LogCapture log;
    { App app; }
    EXPECT_FALSE(fs::exists(dir / "vantordecryptexport17"));
    EXPECT_FALSE(fs::exists(dir / "vantordecryptexportold"));
    // symlink_status looks at the link itself. A plain exists() would follow it and answer for the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "vantordecryptexport9")));
    EXPECT_EQ(readFile(dir / "kept-target"), "not a key");
    EXPECT_TRUE(log.has("[decrypt] swept stale plaintext key export: vantordecryptexport17"));
}

}  // namespace
}  // namespace zentara::test
