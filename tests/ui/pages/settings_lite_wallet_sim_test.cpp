// The light-wallet card's actions over the real controller and light library, against the
// light-server simulator on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "i18n/i18n.h"
#include "support/test_env.h"
#include "tools/sim/lightd/server.h"
#include "ui/pages/secret_buffers.h"
#include "ui/pages/settings_lite_wallet.h"
#include "util/paths.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {
namespace {

using zentara::sim::lightd::LightServer;

using test::allZero;
using test::put;

// Runs the form's outcome check as the page does each frame, with the App's poll before it.
bool frameLoopUntilEnded(LiteWalletSectionState& state, wallet::LiteWalletController& controller,
                         std::string& toast) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        toast = CheckLiteLifecycleOutcome(state, &controller);
        if (!state.working) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The card's library calls run on the controller's threads: the button's busy mark is up
// when the call returns, and the frames that follow take the outcome.
void settle(LiteWalletSectionState& state, wallet::LiteWalletController& controller) {
    EXPECT_TRUE(state.exportingSeed || state.exportingKeys || state.importingKey || state.changingPassphrase)
        << "nothing is running";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        CheckLiteCardJobs(state, &controller);
        if (!state.exportingSeed && !state.exportingKeys && !state.importingKey && !state.changingPassphrase) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the card's call did not end";
}

TEST(LiteWalletCardWithLibrary, CreateKeysBackupAndSecurity) {
    auto server = std::make_unique<LightServer>();
    wallet::LiteConnectionConfig config;
    config.servers = {{server->uri(), "Local simulator", true}};
    config.preferredUrl = server->uri();
    auto bridge = std::make_shared<wallet::LiteClientBridge>(wallet::builtinLiteEntries());
    std::weak_ptr<wallet::LiteClientBridge> watch = bridge;
    auto controller = std::make_unique<wallet::LiteWalletController>(bridge, config, wallet::LiteBuildCapabilities{},
                                                                     true, false, "");
    bridge.reset();

    LiteWalletSectionState state;
    state.formOpen = true;
    put(state.passphrase, "");
    ASSERT_EQ(RunLiteLifecycle(state, controller.get()), "");
    EXPECT_TRUE(state.working);
    EXPECT_EQ(state.status, "Working…");
    std::string toast;
    ASSERT_TRUE(frameLoopUntilEnded(state, *controller, toast));
    EXPECT_EQ(state.status, "Wallet ready") << state.detail;
    EXPECT_EQ(toast, "");
    // Not the library's reply ("<redacted>"): the card tells what the wallet now is.
    EXPECT_TRUE(state.detail.empty()) << state.detail;
    EXPECT_TRUE(state.reportWallet);
    ASSERT_TRUE(controller->walletOpen());

    // With a wallet open nothing can be started: the card says so, and what the open wallet
    // is, without a warning; what was typed is wiped all the same.
    put(state.passphrase, "typed again");
    EXPECT_EQ(RunLiteLifecycle(state, controller.get()), "");
    EXPECT_EQ(state.status, "A wallet is already open, so nothing was created, opened or restored.");
    EXPECT_TRUE(state.reportWallet);
    EXPECT_FALSE(state.working);
    EXPECT_TRUE(allZero(state.passphrase));
    ChooseLiteOperation(state, 1);
    EXPECT_FALSE(state.reportWallet);

    // Show seed, save it, then Show keys: the seed is gone with its birthday and save button.
    ShowLiteSeed(state, *controller);
    settle(state, *controller);
    ASSERT_TRUE(state.revealedIsSeed) << state.backupMessage.text();
    const std::string seed = state.revealedSecret;
    EXPECT_EQ(std::count(seed.begin(), seed.end(), ' '), 23);
    EXPECT_EQ(std::string(tr(state.revealedWarning.c_str())).rfind("Seed phrase", 0), 0u);
    SaveLiteSeedToFile(state);
    const std::filesystem::path file = util::getConfigDir() + "/lite-seed-backup.txt";
    EXPECT_EQ(state.backupMessage.text(), "Saved (plaintext, owner-only) to " + file.string());
    EXPECT_EQ(test::readFile(file), seed + "\nBirthday: " + std::to_string(state.revealedBirthday) + "\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ToggleLiteKeys(state, *controller);
    settle(state, *controller);
    EXPECT_FALSE(state.revealedIsSeed);
    EXPECT_EQ(state.revealedSecret.find(seed), std::string::npos);
    EXPECT_NE(state.revealedSecret.find("secret-extended-key"), std::string::npos) << state.backupMessage.text();
    EXPECT_STREQ(tr(state.revealedWarning.c_str()), "Private keys — anyone with these can spend your funds");
    EXPECT_TRUE(LiteKeysShown(state));
    // The second press hides and wipes them, starting nothing.
    ToggleLiteKeys(state, *controller);
    EXPECT_TRUE(state.revealedSecret.empty());
    EXPECT_FALSE(state.exportingKeys);
    EXPECT_FALSE(LiteKeysShown(state));

    // Import: blanks only keep the field; a key is imported stripped and the field emptied.
    put(state.importKey, " \t\n");
    ImportLiteKey(state, *controller);
    EXPECT_EQ(state.backupMessage.text(), "Enter a private key to import.");
    EXPECT_EQ(std::string(state.importKey), " \t\n");
    put(state.importKey, "  not-a-key\r\n");
    ImportLiteKey(state, *controller);
    settle(state, *controller);
    EXPECT_TRUE(allZero(state.importKey));
    EXPECT_FALSE(state.backupMessage.empty());
    EXPECT_EQ(state.backupMessage.text().find("not-a-key"), std::string::npos) << "the key is never echoed";

    // Encrypt, then a wrong unlock: the reason, and an empty field.
    put(state.unlockPassphrase, "a long passphrase");
    put(state.encryptConfirm, "a long passphrase");
    EncryptLiteWallet(state, *controller);
    settle(state, *controller);
    EXPECT_EQ(state.securityMessage.text(), "Wallet encrypted");
    EXPECT_TRUE(allZero(state.unlockPassphrase));
    EXPECT_TRUE(allZero(state.encryptConfirm));
    // The seed saved in clear above is named, and offered for secure deletion.
    ASSERT_EQ(state.plainSeedFiles, std::vector<std::string>{file.string()});
    DeletePlainSeedFiles(state);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(state.plainSeedFiles.empty());
    EXPECT_EQ(state.securityMessage.text(), "The plain-text seed copy was overwritten and deleted.");
    controller->lockWallet();
    put(state.unlockPassphrase, "wrong passphrase");
    UnlockLiteWallet(state, *controller);
    settle(state, *controller);
    EXPECT_EQ(state.unlockError.text(), "Unlock failed — wrong passphrase?");
    EXPECT_TRUE(allZero(state.unlockPassphrase));
    put(state.unlockPassphrase, "a long passphrase");
    UnlockLiteWallet(state, *controller);
    settle(state, *controller);
    // The status line, not a message that would go stale with the next save, says unlocked.
    EXPECT_EQ(state.securityMessage.text(), "");
    EXPECT_TRUE(state.unlockError.empty()) << "the refusal is gone with the unlock";
    EXPECT_FALSE(controller->queryEncryptionStatus().locked);
    EXPECT_STREQ(LiteLockStatusKey(true, false), "lite_spending_unlocked");
    put(state.decryptPassphrase, "a long passphrase");
    DecryptLiteWallet(state, *controller);
    settle(state, *controller);
    EXPECT_EQ(state.securityMessage.text(), "Encryption removed");
    EXPECT_TRUE(allZero(state.decryptPassphrase));

    controller.reset();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!watch.expired() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(watch.expired());
}

struct CardWithWallet {
    std::unique_ptr<LightServer> server = std::make_unique<LightServer>();
    std::unique_ptr<wallet::LiteWalletController> controller;
    LiteWalletSectionState state;

    CardWithWallet() {
        // A data folder of its own: no wallet or backup of another test is there.
        ::setenv("XDG_DATA_HOME", test::makeTempDir("card-data").c_str(), 1);
        wallet::LiteConnectionConfig config;
        config.servers = {{server->uri(), "Local simulator", true}};
        config.preferredUrl = server->uri();
        controller = std::make_unique<wallet::LiteWalletController>(
            std::make_shared<wallet::LiteClientBridge>(wallet::builtinLiteEntries()), config,
            wallet::LiteBuildCapabilities{}, true, false, "");
        put(state.passphrase, "");
        RunLiteLifecycle(state, controller.get());
        std::string toast;
        frameLoopUntilEnded(state, *controller, toast);
    }
};

// A typo in a passphrase nobody can read back locks the owner out: the encrypt row takes it
// twice, at least 8 bytes, and says what is missing.
TEST(LiteWalletCardWithLibrary, EncryptingTakesThePassphraseTwice) {
    CardWithWallet card;
    ASSERT_TRUE(card.controller->walletOpen()) << card.state.status;
    LiteWalletSectionState& state = card.state;
    struct Case {
        const char* passphrase;
        const char* confirm;
        bool ready;
        std::string hint;
    };
    const Case cases[] = {
        {"", "", false, ""},
        {"short", "short", false, "Passphrase must be at least 8 characters (5/8)"},
        {"long enough", "", false, ""},
        {"long enough", "long enougH", false, "Passphrases do not match"},
        {"long enough", "long enough ", false, "Passphrases do not match"},
        {"long enough", "long enough", true, ""},
    };
    for (const Case& c : cases) {
        put(state.unlockPassphrase, c.passphrase);
        put(state.encryptConfirm, c.confirm);
        EXPECT_EQ(CanEncryptLiteWallet(state), c.ready) << c.passphrase << " / " << c.confirm;
        EXPECT_EQ(LiteEncryptHint(state), c.hint) << c.passphrase << " / " << c.confirm;
    }

    // Pressed while the two differ, nothing is encrypted and both fields are emptied.
    put(state.unlockPassphrase, "long enough");
    put(state.encryptConfirm, "long enougj");
    EncryptLiteWallet(state, *card.controller);
    EXPECT_FALSE(state.changingPassphrase);
    EXPECT_EQ(state.securityMessage.text(), "Passphrases do not match");
    EXPECT_TRUE(allZero(state.unlockPassphrase));
    EXPECT_TRUE(allZero(state.encryptConfirm));
    EXPECT_FALSE(card.controller->queryEncryptionStatus().encrypted);

    put(state.unlockPassphrase, "long enough");
    put(state.encryptConfirm, "long enough");
    EncryptLiteWallet(state, *card.controller);
    settle(state, *card.controller);
    EXPECT_EQ(state.securityMessage.text(), "Wallet encrypted");
    EXPECT_TRUE(card.controller->queryEncryptionStatus().encrypted);
    EXPECT_TRUE(state.plainSeedFiles.empty()) << "no seed was saved in clear";
}

// On an encrypted wallet Show seed asks for the passphrase (or the PIN) each time, whether
// the wallet is locked or not, and shows nothing for a wrong one.
TEST(LiteWalletCardWithLibrary, ShowSeedOnAnEncryptedWalletAsksEveryTime) {
    CardWithWallet card;
    ASSERT_TRUE(card.controller->walletOpen()) << card.state.status;
    LiteWalletSectionState& state = card.state;
    RequestLiteSeed(state, *card.controller, false, false);
    settle(state, *card.controller);
    const std::string phrase = state.revealedSecret;
    ASSERT_EQ(std::count(phrase.begin(), phrase.end(), ' '), 23) << state.backupMessage.text();
    EXPECT_FALSE(state.seedPromptOpen) << "a plain wallet asks nothing";

    put(state.unlockPassphrase, "long enough");
    put(state.encryptConfirm, "long enough");
    EncryptLiteWallet(state, *card.controller);
    settle(state, *card.controller);
    ASSERT_EQ(state.securityMessage.text(), "Wallet encrypted");

    const std::function<bool(std::string&)> pinVault = [](std::string& secret) {
        const bool opens = secret == "135790";
        secret = opens ? "long enough" : "";
        return opens;
    };
    // Locked: a wrong passphrase, then the right one.
    RequestLiteSeed(state, *card.controller, true, false);
    EXPECT_TRUE(state.seedPromptOpen);
    EXPECT_FALSE(state.seedPromptUsePin);
    EXPECT_TRUE(state.revealedSecret.empty());
    put(state.seedPromptSecret, "not it at all");
    SubmitLiteSeedPrompt(state, *card.controller, pinVault);
    EXPECT_TRUE(allZero(state.seedPromptSecret));
    settle(state, *card.controller);
    EXPECT_TRUE(state.seedPromptOpen);
    EXPECT_EQ(state.seedPromptError, "Incorrect passphrase");
    EXPECT_TRUE(state.revealedSecret.empty());
    put(state.seedPromptSecret, "long enough");
    SubmitLiteSeedPrompt(state, *card.controller, pinVault);
    settle(state, *card.controller);
    EXPECT_FALSE(state.seedPromptOpen);
    EXPECT_EQ(state.revealedSecret, phrase);
    EXPECT_TRUE(state.revealedIsSeed);
    EXPECT_TRUE(card.controller->queryEncryptionStatus().locked) << "showing the seed unlocks nothing";

    // Unlocked, with a PIN set: asked again, by PIN; the passphrase remains a choice.
    std::string passphrase = "long enough";
    ASSERT_TRUE(card.controller->unlockWallet(passphrase));
    RequestLiteSeed(state, *card.controller, true, true);
    EXPECT_TRUE(state.revealedSecret.empty()) << "the phrase on screen goes until the secret is given again";
    EXPECT_TRUE(state.seedPromptUsePin);
    put(state.seedPromptSecret, "000000");
    SubmitLiteSeedPrompt(state, *card.controller, pinVault);
    settle(state, *card.controller);
    EXPECT_EQ(state.seedPromptError, "Incorrect PIN");
    EXPECT_TRUE(state.revealedSecret.empty());
    put(state.seedPromptSecret, "135790");
    SubmitLiteSeedPrompt(state, *card.controller, pinVault);
    settle(state, *card.controller);
    EXPECT_EQ(state.revealedSecret, phrase);

    RequestLiteSeed(state, *card.controller, true, true);
    SwitchLiteSeedPromptMode(state);
    EXPECT_FALSE(state.seedPromptUsePin);
    CloseLiteSeedPrompt(state);
    EXPECT_FALSE(state.seedPromptOpen);
    EXPECT_TRUE(state.revealedSecret.empty());
}

}  // namespace
}  // namespace zentara::ui
