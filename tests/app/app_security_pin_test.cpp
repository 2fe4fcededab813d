// The PIN and the removal of the encryption against the node simulator. Every PIN derivation
// is Argon2id over 256 MiB, and the decryption waits for the node to stop and come back.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app_node_fixture.h"
#include "support/test_env.h"
#include "ui/widgets/notifications.h"
#include "util/paths.h"

namespace zentara::test {
namespace {

namespace fs = std::filesystem;

// The unnamed namespace keeps this function apart from the one of the same name in the node test.
bool notified(const std::string& text) {
    const auto& history = ui::Notifications::instance().history;
    return std::any_of(history.begin(), history.end(), [&](const ui::NotificationEntry& e) { return e.message == text; });
}

class AppPinTest : public AppNodeTest {
protected:
    // The node's folder is the program's own: each test starts it empty.
    AppPinTest() {
        // With the error_code overload, a removal that fails does not throw out of the
        // constructor.
        std::error_code ec;
        fs::remove_all(util::getDataDir(), ec);
    }

    NodeSim::Options simOptions() override {
        NodeSim::Options options;
        // Both the export folder and the node's data folder are the program's own, so the
        // wallet.dat and the key exports that the App handles there are the node's.
        options.extraConf = "experimentalfeatures=1\ndeveloperencryptwallet=1\nexportdir=" + util::getDataDir() + "\n";
        options.datadir = util::getDataDir();
        return options;
    }

    bool unlockDone() {
        return pumpUntil([this] { return !app_.securityRpcBusy(); });
    }
    // The 600 is the unlock time in seconds that later shows up in the walletpassphrase call.
    void submitPin(const std::string& pin) {
        app_.submitPinUnlock(pin, 600);
        ASSERT_TRUE(unlockDone());
    }
};

TEST_F(AppPinTest, PinWithTheNodeDownCountsEveryFailureButAMissingVault) {
    // No test step connects here, so the App is told by hand that the wallet is encrypted and
    // locked.
    app_.state().encrypted = true;
    app_.state().locked = true;
    ASSERT_TRUE(app_.secureVault()->store("1234", "pw"));
    app_.lockScreen().usePin = true;

    // A wrong PIN already fails at the vault, so the missing node plays no part in this error.
    submitPin("9999");
    EXPECT_EQ(app_.unlockError(), "Incorrect PIN");
    EXPECT_EQ(app_.unlockFailedAttempts(), 1);
    // The right PIN opens the vault, but there is no node to give the passphrase to. This still
    // counts as a failed attempt, the second.
    submitPin("1234");
    EXPECT_EQ(app_.unlockError(), "Unlock failed: Not connected to daemon");
    EXPECT_EQ(app_.unlockFailedAttempts(), 2);

    // Without a vault file no PIN could be right, so the count stays at 2 and the lock screen goes
    // back to asking for the passphrase.
    fs::remove(app_.secureVault()->vaultPath());
    submitPin("1234");
    EXPECT_EQ(app_.unlockError(), "PIN not set. Use passphrase to unlock.");
    EXPECT_EQ(app_.unlockFailedAttempts(), 2);
    EXPECT_FALSE(app_.lockScreen().usePin);
    EXPECT_TRUE(app_.state().locked);
}

TEST_F(AppPinTest, SetPinProvesThePassphraseLocksAndThenOpensTheWallet) {
    node_.call("encryptwallet", nlohmann::json::array({"pw"}));
    connect();
    // The wallet is opened first so that the locked state checked further down can only come from
    // setting the PIN.
    app_.unlockWallet("pw", 600);
    ASSERT_TRUE(unlockDone());
    ASSERT_FALSE(app_.state().locked);

    ui::PinDialogsState& dialogs = app_.pinDialogs();
    app_.openSetPinDialog();
    std::strcpy(dialogs.passphrase, "wrong");
    std::strcpy(dialogs.newPin, "1234");
    std::strcpy(dialogs.confirmPin, "1234");
    app_.submitPinDialog(ui::PinDialogAction::Set);
    // The field is wiped at submission, before the job has finished, so each new attempt has to
    // fill it again.
    EXPECT_EQ(dialogs.passphrase[0], '\0');
    ASSERT_TRUE(pumpUntil([&] { return !dialogs.busy; }));
    EXPECT_EQ(dialogs.status, "Incorrect passphrase");
    EXPECT_FALSE(app_.secureVault()->exists());

    // Also clears the recorded calls, so the lists compared below hold those of the second attempt
    // only.
    sim_->reset();
    std::strcpy(dialogs.passphrase, "pw");
    std::strcpy(dialogs.newPin, "1234");
    std::strcpy(dialogs.confirmPin, "1234");
    app_.submitPinDialog(ui::PinDialogAction::Set);
    ASSERT_TRUE(pumpUntil([&] { return !dialogs.busy; }));
    EXPECT_TRUE(dialogs.status.empty());
    EXPECT_FALSE(dialogs.showSet);
    EXPECT_TRUE(app_.secureVault()->exists());
    // Only the owner may read or write the vault file.
    EXPECT_EQ(fileMode(app_.secureVault()->vaultPath()) & 0777, 0600u);
    EXPECT_TRUE(app_.settings()->pin_enabled);
    EXPECT_TRUE(app_.state().locked);  // at once, not at the next refresh
    // The passphrase is proved by a real unlock of just 5 s, followed by a walletlock. That lock
    // also closes the wallet that was open before.
    EXPECT_EQ(paramsOf("walletpassphrase"), (std::vector<nlohmann::json>{nlohmann::json::array({"pw", 5})}));
    EXPECT_EQ(paramsOf("walletlock"), (std::vector<nlohmann::json>{nlohmann::json::array()}));
    EXPECT_TRUE(notified("PIN set successfully"));

    submitPin("1234");
    EXPECT_FALSE(app_.state().locked);
    EXPECT_EQ(app_.unlockFailedAttempts(), 0);
    // The test typed only the PIN here; the "pw" in this call came out of the vault.
    EXPECT_EQ(paramsOf("walletpassphrase").back(), nlohmann::json::array({"pw", 600}));

    // Removing takes the right PIN only.
    std::strcpy(dialogs.currentPin, "0000");
    app_.submitPinDialog(ui::PinDialogAction::Remove);
    ASSERT_TRUE(pumpUntil([&] { return !dialogs.busy; }));
    EXPECT_EQ(dialogs.status, "Incorrect PIN");
    EXPECT_TRUE(app_.secureVault()->exists());
    std::strcpy(dialogs.currentPin, "1234");
    app_.submitPinDialog(ui::PinDialogAction::Remove);
    ASSERT_TRUE(pumpUntil([&] { return !dialogs.busy; }));
    EXPECT_FALSE(app_.secureVault()->exists());
    EXPECT_FALSE(app_.settings()->pin_enabled);
}

// Sets up an encrypted wallet with one shielded and one transparent address, a connected App and a
// PIN vault, so that a decryption has keys to carry over and a vault to remove.
class AppDecryptTest : public AppPinTest {
protected:
    void SetUp() override {
        AppPinTest::SetUp();
        // The addresses are made before the encryption, while the wallet needs no passphrase to
        // create keys.
        zaddr_ = newShieldedAddress();
        taddr_ = newTransparentAddress();
        node_.call("encryptwallet", nlohmann::json::array({"pw"}));
        connect();
        // The stop is given 20 s: a simulator winding down on a busy machine needs seconds, and one
        // that ignores the stop is told after them, well within the test's wait.
        App::DecryptTimings timings;
        // 20 probes, 1000 ms apart, make up the 20 s.
        timings.stopProbeAttempts = 20;
        timings.stopProbeIntervalMs = 1000;
        timings.settleMs = 100;
        timings.restartGapMs = 0;
        timings.restartProbes = 20;
        app_.setDecryptTimings(timings);
        ASSERT_TRUE(app_.secureVault()->store("1234", "pw"));
        app_.settings()->pin_enabled = true;
    }

    // The workflow takes the passphrase from the dialog's buffer, which must be empty again as
    // soon as the call returns.
    void start() {
        app_.openDecryptDialog();
        std::strcpy(app_.decryptPassphrase(), "pw");
        app_.startDecryptWorkflow();
        EXPECT_EQ(app_.decryptPassphrase()[0], '\0');
    }

    // Runs frames; once the encrypted wallet is aside, the stopped node is started again, as
    // the user is asked to.
    template <typename Done>
    bool runWorkflowUntil(Done done, double seconds = kMustComeSeconds) {
        return pumpUntil(
            [&] {
                // Restarts the node only after its process has really ended. The wait of 1 ms
                // keeps a frame from blocking, and once the node runs again waitExit fails, so it
                // is not restarted twice.
                if (restartNode_ && app_.decryptState().step == security::DecryptStep::RestartDaemon &&
                    sim_->waitExit(0.001)) {
                    sim_->restart();
                }
                // A failed workflow ends the wait as well. A true result therefore does not prove
                // that done() held, and callers have to check the phase or the outcome.
                return done() || app_.decryptState().phase == security::DecryptPhase::Failed;
            },
            seconds);
    }

    // Goes by the file name prefix alone, so a key export with any ending is found.
    bool exportsLeft() const {
        for (const auto& entry : fs::directory_iterator(util::getDataDir())) {
            if (entry.path().filename().string().rfind("vantordecryptexport", 0) == 0) return true;
        }
        return false;
    }

    std::string zaddr_;
    std::string taddr_;
    // Set to false by a test in which the node is not meant to be started again.
    bool restartNode_ = true;
};

TEST_F(AppDecryptTest, KeysGoIntoAFreshWalletAndTheEncryptedOneIsKeptAside) {
    // Read before the workflow starts, to be compared byte for byte with the copy kept aside.
    const std::string encryptedWallet = readFile(fs::path(util::getDataDir()) / "wallet.dat");
    start();
    const std::string done = "Wallet decrypted successfully! All keys imported.";
    ASSERT_TRUE(runWorkflowUntil([&] { return notified(done); }));
    ASSERT_NE(app_.decryptState().phase, security::DecryptPhase::Failed) << app_.decryptState().statusText;
    EXPECT_FALSE(app_.decryptDialogShown());
    EXPECT_FALSE(app_.decryptState().importing);
    EXPECT_EQ(readFile(fs::path(util::getDataDir()) / "wallet.dat.encrypted.bak"), encryptedWallet);
    EXPECT_FALSE(exportsLeft());
    EXPECT_FALSE(app_.secureVault()->exists());
    EXPECT_FALSE(app_.settings()->pin_enabled);

    // Asks the restarted node over a connection of its own, so the result does not rest on what
    // the App believes.
    rpc::RPCClient fresh;
    ASSERT_TRUE(fresh.connect("127.0.0.1", sim_->port(), "u", "p", false));
    // The node reports unlocked_until for encrypted wallets only, so its absence shows that the
    // new wallet has no encryption.
    EXPECT_FALSE(fresh.call("getwalletinfo").contains("unlocked_until"));
    const auto zaddrs = fresh.call("z_listaddresses");
    EXPECT_NE(std::find(zaddrs.begin(), zaddrs.end(), zaddr_), zaddrs.end());
    const auto taddrs = fresh.call("getaddressesbyaccount", nlohmann::json::array({""}));
    EXPECT_NE(std::find(taddrs.begin(), taddrs.end(), taddr_), taddrs.end());
}

TEST_F(AppDecryptTest, ANodeThatIgnoresStopLeavesTheWalletFileAlone) {
    restartNode_ = false;
    // The node answers as if it were stopping but keeps running, so the probes go on finding it
    // until they are used up.
    sim_->fault({{"method", "stop"}, {"result", "Zentara server stopping"}});
    const fs::path walletFile = fs::path(util::getDataDir()) / "wallet.dat";
    const std::string before = readFile(walletFile);
    start();
    // The condition is never met, so only the Failed phase can make this true.
    ASSERT_TRUE(runWorkflowUntil([] { return false; }));
    EXPECT_EQ(app_.decryptState().statusText, "Daemon did not stop");
    EXPECT_EQ(readFile(walletFile), before);
    EXPECT_FALSE(fs::exists(fs::path(util::getDataDir()) / "wallet.dat.encrypted.bak"));
    // The keys may have been exported before the stop was tried, so a failure has to clean them up
    // too.
    EXPECT_FALSE(exportsLeft());
    EXPECT_TRUE(app_.secureVault()->exists());
}

}  // namespace
}  // namespace zentara::test

namespace zentara::test {
namespace {

TEST_F(AppPinTest, EncryptDialogMovesToItsPinStepAndSealsThePassphrase) {
    connect();
    app_.openEncryptDialog();
    ui::EncryptDialogsState& dialog = app_.encryptDialogs();
    std::strcpy(dialog.passphrase, "new wallet passphrase");
    std::strcpy(dialog.confirm, "new wallet passphrase");
    app_.submitEncryptDialog(ui::EncryptDialogAction::Encrypt);
    // Phase 1 lasts while the encryption runs, and phase 2 asks for the PIN. Both passphrase
    // fields are already wiped in phase 1.
    EXPECT_EQ(dialog.phase, 1);
    EXPECT_EQ(dialog.passphrase[0], '\0');
    EXPECT_EQ(dialog.confirm[0], '\0');
    ASSERT_TRUE(pumpUntil([this] { return !app_.encryptionBusy(); }));
    EXPECT_EQ(dialog.phase, 2);
    EXPECT_TRUE(app_.state().encrypted);
    EXPECT_TRUE(app_.state().locked);
    EXPECT_TRUE(notified("Wallet encrypted successfully"));
    EXPECT_EQ(paramsOf("encryptwallet"), (std::vector<nlohmann::json>{nlohmann::json::array({"new wallet passphrase"})}));

    std::strcpy(dialog.pin, "13579");
    std::strcpy(dialog.pinConfirm, "13579");
    app_.submitEncryptDialog(ui::EncryptDialogAction::SetPin);
    ASSERT_TRUE(pumpUntil([&] { return !dialog.pinBusy; }));
    EXPECT_FALSE(dialog.showEncrypt);
    EXPECT_TRUE(app_.settings()->pin_enabled);
    std::string passphrase;
    // Opening the vault with the new PIN shows that the passphrase was carried over to the PIN
    // step, although the dialog's fields were emptied at submission.
    ASSERT_TRUE(app_.secureVault()->retrieve("13579", passphrase));
    EXPECT_EQ(passphrase, "new wallet passphrase");
}

// With a PIN given, one deferred request both encrypts the wallet and fills the vault, and a
// single message reports the two together.
TEST_F(AppPinTest, DeferredEncryptionSealsTheWizardsPin) {
    connect();
    app_.deferredEncryption().set(std::string("wizard passphrase"), std::string("8642"));
    app_.processDeferredEncryption();
    ASSERT_TRUE(pumpUntil([this] { return !app_.encryptionBusy(); }));
    EXPECT_TRUE(notified("Wallet encrypted & PIN set"));
    EXPECT_TRUE(app_.settings()->pin_enabled);
    EXPECT_FALSE(app_.deferredEncryption().pending);
    std::string passphrase;
    // The PIN flag alone would not show what was sealed, so the vault is opened and its content
    // compared.
    ASSERT_TRUE(app_.secureVault()->retrieve("8642", passphrase));
    EXPECT_EQ(passphrase, "wizard passphrase");
}

}  // namespace
}  // namespace zentara::test
