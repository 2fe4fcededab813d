#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/pages/settings_page_state.h"

namespace zentara::wallet {
class LiteWalletController;
}

// The rules of the settings page's light-wallet card, apart from its drawing. Each takes the
// card's state and the App's controller (null when the App has none). UI thread only.
namespace zentara::ui {

// Words of the seed field after normalisation; the copies made to count them are wiped.
int LiteSeedWordCount(const LiteWalletSectionState& state);

// "Validate": checks the form, hands the request of the chosen operation to the controller and
// wipes every secret typed for it, whatever happens. With a wallet open already nothing can be
// started: the status says so and the detail line tells what the open wallet is. Returns the
// text of a warning toast, or an empty text when none is due.
std::string RunLiteLifecycle(LiteWalletSectionState& state, wallet::LiteWalletController* controller);

// Each frame while a request runs: once the controller has ended it, its outcome becomes the
// status ("Wallet ready", then what the wallet is, or the reason). Returns the text of a warning
// toast or an empty text.
std::string CheckLiteLifecycleOutcome(LiteWalletSectionState& state, wallet::LiteWalletController* controller);

// What the card reports of the open light wallet.
struct LiteWalletFacts {
    std::string walletFile;
    bool filePresent = false;
    bool encryptionKnown = false;
    bool encrypted = false;
    bool locked = false;
    std::string server;  // empty: none reached yet
    bool serverAnswering = true;
    std::string chain;
    int scanned = 0;  // the block the wallet has scanned to
    int tip = 0;      // the chain tip the server reports; 0: not known yet
    bool syncing = false;
};
// That report in words a user reads, translated, a line each: the wallet file (there or not,
// encrypted, locked), the server and whether it answers, the chain and its tip, the scan.
std::string DescribeLiteWallet(const LiteWalletFacts& facts);

// Picking an operation empties the status and detail lines.
void ChooseLiteOperation(LiteWalletSectionState& state, int operation);

// The keys and security blocks. Each call that reaches the library starts it on the
// controller's threads and marks the card busy; CheckLiteCardJobs shows the outcome in the
// message line of its block. Typed secrets are wiped when the call starts.
void ShowLiteSeed(LiteWalletSectionState& state, wallet::LiteWalletController& controller);
// Show seed pressed: a plain wallet shows it at once; an encrypted one opens the prompt, in PIN
// mode when a PIN is set, and asks again at every press.
void RequestLiteSeed(LiteWalletSectionState& state, wallet::LiteWalletController& controller, bool encrypted,
                     bool pinSet);
// The prompt's Show: hands what was typed (wiped here) to the controller; a PIN goes through
// `pinToPassphrase` first. A refused secret keeps the prompt open with its reason.
void SubmitLiteSeedPrompt(LiteWalletSectionState& state, wallet::LiteWalletController& controller,
                          const std::function<bool(std::string&)>& pinToPassphrase);
void SwitchLiteSeedPromptMode(LiteWalletSectionState& state);
void CloseLiteSeedPrompt(LiteWalletSectionState& state);
void ShowLiteKeys(LiteWalletSectionState& state, wallet::LiteWalletController& controller);
// Show private keys pressed: the keys, or, while they are on screen, hiding and wiping them.
void ToggleLiteKeys(LiteWalletSectionState& state, wallet::LiteWalletController& controller);
// The private keys are on screen (not the seed).
bool LiteKeysShown(const LiteWalletSectionState& state);
void HideLiteSecret(LiteWalletSectionState& state);
void ImportLiteKey(LiteWalletSectionState& state, wallet::LiteWalletController& controller);
void SaveLiteSeedToFile(LiteWalletSectionState& state);
void UnlockLiteWallet(LiteWalletSectionState& state, wallet::LiteWalletController& controller);
void EncryptLiteWallet(LiteWalletSectionState& state, wallet::LiteWalletController& controller);
// The encrypt row: a passphrase of at least 8 bytes typed twice alike. The hint says what is
// missing (translated), empty when nothing is.
bool CanEncryptLiteWallet(const LiteWalletSectionState& state);
std::string LiteEncryptHint(const LiteWalletSectionState& state);
void DecryptLiteWallet(LiteWalletSectionState& state, wallet::LiteWalletController& controller);
// Each frame: takes what the started calls came to. Without a controller nothing is running.
// A passphrase call that changed the wallet's keys tells `keysChanged` what they are now
// (encrypted, locked), so the wallet state shows it before the next refresh reads it.
void CheckLiteCardJobs(LiteWalletSectionState& state, wallet::LiteWalletController* controller,
                       const std::function<void(bool encrypted, bool locked)>& keysChanged = {});
void ReportLiteLock(LiteWalletSectionState& state, bool locked);
// The security block's status line, from the wallet state alone (what the light wallet answers
// to `encryptionstatus`): nothing for a wallet without encryption.
const char* LiteLockStatusKey(bool encrypted, bool locked);
// While an unlock runs (its key derivation takes seconds): "Unlocking" with dots that grow with
// `seconds`; empty otherwise.
std::string LiteUnlockingText(const LiteWalletSectionState& state, double seconds);
// In a frame where the keys block is not drawn: nothing revealed stays in memory.
void LeaveLiteSection(LiteWalletSectionState& state);

// The seed backup "<seed>\nBirthday: <height>\n" written to lite-seed-backup.txt in `folder`
// (0600, platform::replaceOwnFile). The program's own file there with other content is first
// copied into a new file lite-seed-backup-<time>.txt; one that cannot be read makes the save fail.
// Anything else at the name is never read and loses it to the new backup.
struct SeedBackupResult {
    bool ok = false;
    std::string path;
    std::string keptAs;  // the earlier backup's new name, empty when none was kept
};
SeedBackupResult WriteSeedBackup(const std::string& folder, const std::string& seed, std::uint64_t birthday);

// The plain-text seed backups in these folders (lite-seed-backup.txt and the kept
// lite-seed-backup-<time>.txt), regular files only, sorted.
std::vector<std::string> FindPlainSeedFiles(const std::vector<std::string>& folders);
// Where the card writes seed backups and the wallet lives.
std::vector<std::string> PlainSeedFolders();
// After a successful encryption: the plain copies still lying about, offered for deletion.
void NotePlainSeedFiles(LiteWalletSectionState& state, const std::vector<std::string>& folders);
// Overwrites each listed file with zeros and deletes it; the message says what became of them.
void DeletePlainSeedFiles(LiteWalletSectionState& state);
void KeepPlainSeedFiles(LiteWalletSectionState& state);

}  // namespace zentara::ui
