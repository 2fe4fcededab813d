/*
 * Runs the light wallet's actions for the settings card and keeps their results in one
 * LiteWalletSectionState. An action copies what was typed out of its buffer, starts an
 * asynchronous call on the controller and sets a running flag. The card then polls in each frame:
 * CheckLiteLifecycleOutcome for create, open and restore, CheckLiteCardJobs for exports, import
 * and passphrase changes. Those two clear the flags and turn results into messages or a revealed
 * secret. The rest writes seed backups to disk and, once a wallet is encrypted, finds and disposes
 * of the plain-text ones.
 */
#include "ui/pages/settings_lite_wallet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sodium.h>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "platform/files.h"
#include "security/key_export_disposal.h"
#include "util/ascii.h"
#include "util/file_ops.h"
#include "util/format/text_format.h"
#include "util/paths.h"
#include "util/seed_phrase.h"
#include "wallet/lite_error_text.h"
#include "wallet/lite_secret_text.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {

namespace {

// sodium_memzero is not optimized away as a plain memset before the end of a buffer's life may be.
// The array reference makes it cover all N bytes, not just the text up to the terminator.
template <std::size_t N>
void zero(char (&buffer)[N]) {
    sodium_memzero(buffer, N);
}

// A copy of a secret buffer that wipes itself.
struct SecretCopy {
    std::string text;
    template <std::size_t N>
    explicit SecretCopy(const char (&buffer)[N]) : text(buffer, strnlen(buffer, N)) {}
    SecretCopy(const SecretCopy&) = delete;
    SecretCopy& operator=(const SecretCopy&) = delete;
    ~SecretCopy() { wallet::secureWipeString(text); }
};

// An empty string counts as blank too, since the loop then finds nothing to object to.
bool blank(const char* text) {
    for (const char* c = text; *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return false;
    }
    return true;
}

// The name an earlier backup is kept under: the time of the save, and a counter from the
// second on.
std::string keptName(const std::string& folder, int n) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%d_%H%M%S", &local);
    const std::string base = folder + "/lite-seed-backup-" + stamp;
    return n < 2 ? base + ".txt" : base + "-" + std::to_string(n) + ".txt";
}

}  // namespace

// Counts after normalizing, as RunLiteLifecycle does, so the number shown while typing is the
// number that is judged later. The normalized text is the seed again and is wiped before
// returning.
int LiteSeedWordCount(const LiteWalletSectionState& state) {
    SecretCopy typed(state.seed);
    std::string normalized = util::normalizeSeedPhrase(typed.text);
    const int words = util::countWords(normalized);
    wallet::secureWipeString(normalized);
    return words;
}

// Drops the outcome of the previous operation, which would otherwise stand under the new one. The
// typed fields are left as they are.
void ChooseLiteOperation(LiteWalletSectionState& state, int operation) {
    state.operation = std::clamp(operation, 0, 2);
    state.status.clear();
    state.detail.clear();
    state.reportWallet = false;
}

// Builds four lines: file, server, chain and scan progress. It reads nothing but the facts handed
// in, so the same facts give the same text in a given language.
std::string DescribeLiteWallet(const LiteWalletFacts& facts) {
    const char* file = "lite_check_missing";
    if (facts.filePresent) {
        // The tests run from the least to the most that is known, and the first that fits wins. A
        // file that is present, known to be encrypted and not locked ends at the last key; while
        // encryption is unknown, the encrypted and locked flags are not looked at.
        file = !facts.encryptionKnown ? "lite_check_present"
               : !facts.encrypted     ? "lite_check_present_plain"
               : facts.locked         ? "lite_check_present_locked"
                                      : "lite_check_present_unlocked";
    }
    std::string text = formatText(tr("lite_check_file"), facts.walletFile, tr(file));
    text += "\n";
    text += facts.server.empty() ? std::string(tr("lite_check_no_server"))
                                 : formatText(tr("lite_check_server"), facts.server,
                                              tr(facts.serverAnswering ? "lite_check_answering" : "lite_check_not_answering"));
    text += "\n";
    const std::string chain = facts.chain.empty() ? std::string("main") : facts.chain;
    // A tip of 0 stands for a height that is not known, so the line then names the chain alone.
    text += facts.tip > 0 ? formatText(tr("lite_check_chain_tip"), chain, facts.tip)
                          : formatText(tr("lite_check_chain"), chain);
    text += "\n";
    // Reaching the tip is not enough while a sync still runs. With a tip of 1000, a scan at 990
    // reads as 990 of 1000; at 1000 it still reads as scanning until syncing is false. Without a
    // tip only the scanned height is given.
    if (facts.tip > 0 && facts.scanned >= facts.tip && !facts.syncing) {
        text += formatText(tr("lite_check_synced"), facts.scanned);
    } else if (facts.tip > 0) {
        text += formatText(tr("lite_check_scanning"), facts.scanned, facts.tip);
    } else {
        text += formatText(tr("lite_check_scanned"), facts.scanned);
    }
    return text;
}


// Returns a text only for what the card should raise as a notification: no controller, or a call
// that would not start. Input that needs completing and a wallet already open are told in the
// status line and return an empty string.
std::string RunLiteLifecycle(LiteWalletSectionState& state, wallet::LiteWalletController* controller) {
    wallet::LiteWalletCreateRequest create;
    wallet::LiteWalletOpenRequest open;
    wallet::LiteWalletRestoreRequest restore;
    const int operation = std::clamp(state.operation, 0, 2);
    if (operation == 0) {
        create.passphrase.assign(state.passphrase, strnlen(state.passphrase, sizeof(state.passphrase)));
    } else if (operation == 1) {
        open.walletPath = state.walletPath;
        open.passphrase.assign(state.passphrase, strnlen(state.passphrase, sizeof(state.passphrase)));
    } else {
        SecretCopy typed(state.seed);
        restore.seedPhrase = util::normalizeSeedPhrase(typed.text);
        // Negative numbers are raised to 0 before the cast; -1 would otherwise turn into
        // 18446744073709551615.
        restore.birthdayHeight = static_cast<std::uint64_t>(std::max(state.birthday, 0));
        restore.addressCount = static_cast<std::uint64_t>(std::max(state.account, 0));
        restore.overwrite = state.overwrite;
        restore.walletPath = state.walletPath;
        restore.passphrase.assign(state.passphrase, strnlen(state.passphrase, sizeof(state.passphrase)));
    }
    // Whatever follows, nothing typed for this request outlives it.
    struct Wipe {
        LiteWalletSectionState& state;
        wallet::LiteWalletCreateRequest& create;
        wallet::LiteWalletOpenRequest& open;
        wallet::LiteWalletRestoreRequest& restore;
        ~Wipe() {
            zero(state.passphrase);
            zero(state.seed);
            wallet::secureWipeString(create.passphrase);
            wallet::secureWipeString(open.passphrase);
            wallet::secureWipeString(restore.seedPhrase);
            wallet::secureWipeString(restore.passphrase);
        }
    } wipe{state, create, open, restore};

    state.reportWallet = false;
    // Comes before the input checks: with a wallet open the user gets the report on it and not a
    // complaint about an empty field.
    if (controller && controller->walletOpen()) {
        state.status = tr("lite_already_open");
        state.detail.clear();
        state.reportWallet = true;
        return {};
    }
    if (operation != 0 && blank(state.walletPath)) {
        state.status = tr("lite_enter_wallet_path");
        state.detail.clear();
        return {};
    }
    if (operation == 2) {
        // Counted on the normalized phrase; the message carries the number found, so the user sees
        // how far off the input is.
        const int words = util::countWords(restore.seedPhrase);
        if (!util::isValidSeedWordCount(words)) {
            state.status = formatText(tr("lite_enter_all_seed_words"), words);
            state.detail.clear();
            return {};
        }
    }
    if (!controller) {
        state.detail.clear();
        state.status = tr("lite_backend_unavailable");
        return state.status;
    }
    bool started = false;
    if (operation == 0) {
        started = controller->beginCreateWalletAsync(std::move(create));
    } else if (operation == 1) {
        started = controller->beginOpenWalletAsync(std::move(open));
    } else {
        started = controller->beginRestoreWalletAsync(std::move(restore));
    }
    // Only a call that really started sets working. CheckLiteLifecycleOutcome would otherwise take
    // the last result of an earlier request for the answer to this one.
    if (started) {
        state.working = true;
        state.status = tr("lite_working");
        state.detail.clear();
        return {};
    }
    const std::string& reason = controller->status().message;
    state.status = reason.empty() ? std::string(tr("lite_could_not_start")) : wallet::liteErrorText(reason);
    return state.status;
}

// Meant to be called in each frame. It returns a text only in the frame where a failure is first
// seen, because working is cleared before the result is read.
std::string CheckLiteLifecycleOutcome(LiteWalletSectionState& state, wallet::LiteWalletController* controller) {
    if (!state.working) return {};
    if (!controller) {
        state.working = false;
        return {};
    }
    // Nothing is read while the request runs: lastLifecycleResult would still hold the previous
    // one.
    if (controller->requestBusy()) return {};
    // The job fills its slot before it clears the busy flag; taking the slot here (as the App's
    // update does) makes the last result the one of the request that just ended.
    controller->pollLifecycleResult();
    state.working = false;
    const wallet::LiteWalletLifecycleResult& result = controller->lastLifecycleResult();
    // The library's reply is never shown; what the wallet now is, is.
    state.detail.clear();
    state.reportWallet = result.ok;
    if (result.ok) {
        state.status = tr("lite_wallet_ready");
        return {};
    }
    // The result's own error is preferred; the general status message stands in when that is
    // empty.
    state.status = wallet::liteErrorText(!result.error.empty() ? result.error : result.status.message);
    return state.status;
}

// Stores the translation key and not the translated words, so text gives the message in the
// language in use when it is drawn. The pointer is kept as it is, so the key must outlive the
// message; the callers here pass string literals.
CardMessage CardMessage::of(const char* key, std::string rest) {
    CardMessage message;
    message.parts_.push_back(Part{key, std::move(rest)});
    return message;
}

// For texts that come from the wallet library. The null key marks the part as such, and text then
// runs it through liteErrorText. An empty text adds no part.
CardMessage CardMessage::said(std::string text) {
    CardMessage message;
    if (!text.empty()) message.parts_.push_back(Part{nullptr, std::move(text)});
    return message;
}

// Returns the message itself so that calls can be chained. A saved backup that displaced an older
// one uses it for two lines: where the new file is, and under which name the old one was kept.
CardMessage& CardMessage::thenLine(const char* key, std::string rest) {
    parts_.push_back(Part{key, std::move(rest)});
    return *this;
}

std::string CardMessage::text() const {
    std::string out;
    for (const Part& part : parts_) {
        if (!out.empty()) out += "\n";
        if (part.key) {
            out += tr(part.key);
            out += part.rest;
        } else {
            out += wallet::liteErrorText(part.rest);
        }
    }
    return out;
}

// The text is wiped before it is cleared, since clearing a string need not erase its bytes. The
// birthday may stay behind, because it is read only while revealedIsSeed is set.
void HideLiteSecret(LiteWalletSectionState& state) {
    wallet::secureWipeString(state.revealedSecret);
    state.revealedSecret.clear();
    state.revealedWarning.clear();
    state.revealedIsSeed = false;
}

// The way without a prompt, taken for a wallet that is not encrypted. The seed itself arrives
// later, in CheckLiteCardJobs; the flag is set only once the export has started.
void ShowLiteSeed(LiteWalletSectionState& state, wallet::LiteWalletController& controller) {
    if (state.exportingSeed) return;
    if (!controller.walletOpen()) {
        state.backupMessage = CardMessage::of("lite_no_wallet_short");
        return;
    }
    if (!controller.beginSeedExportAsync()) {
        state.backupMessage = CardMessage::of("lite_could_not_start");
        return;
    }
    state.exportingSeed = true;
}

// Decides between showing the seed at once and asking for the PIN or passphrase first. The prompt
// starts in PIN mode when a PIN is set, and opening it again empties the field and the old error.
void RequestLiteSeed(LiteWalletSectionState& state, wallet::LiteWalletController& controller, bool encrypted,
                     bool pinSet) {
    if (state.exportingSeed) return;
    if (!encrypted) {
        CloseLiteSeedPrompt(state);
        ShowLiteSeed(state, controller);
        return;
    }
    // What is on screen goes first: the phrase shows only after the secret is proven again.
    HideLiteSecret(state);
    zero(state.seedPromptSecret);
    state.seedPromptOpen = true;
    state.seedPromptUsePin = pinSet;
    state.seedPromptFocus = true;
    state.seedPromptError.clear();
}

void SubmitLiteSeedPrompt(LiteWalletSectionState& state, wallet::LiteWalletController& controller,
                          const std::function<bool(std::string&)>& pinToPassphrase) {
    if (!state.seedPromptOpen || state.exportingSeed) return;
    std::string secret(state.seedPromptSecret, strnlen(state.seedPromptSecret, sizeof(state.seedPromptSecret)));
    // Emptied before anything can fail, so each further try has to be typed again.
    zero(state.seedPromptSecret);
    if (secret.empty()) return;
    // A PIN cannot be used without something to turn it into the passphrase. The prompt stays open
    // and changes to passphrase mode, so the next try can succeed.
    if (state.seedPromptUsePin && !pinToPassphrase) {
        wallet::secureWipeString(secret);
        state.seedPromptError = tr("pin_not_set");
        state.seedPromptUsePin = false;
        return;
    }
    // Asked before the start so that a refusal can be explained: no wallet open, or a call that
    // could not begin.
    const bool open = controller.walletOpen();
    // The exchange of the PIN for the passphrase goes along with the export as a function. In
    // passphrase mode an empty function is passed and the secret stands for itself.
    const bool started = controller.beginSeedExportAsync(
        secret, state.seedPromptUsePin ? pinToPassphrase : std::function<bool(std::string&)>());
    wallet::secureWipeString(secret);
    if (!started) {
        state.seedPromptError = open ? tr("lite_could_not_start") : tr("lite_no_wallet_short");
        return;
    }
    state.seedPromptError.clear();
    // The prompt stays open while the export runs. CheckLiteCardJobs closes it on success, or puts
    // the error in it so that the user can try again.
    state.exportingSeed = true;
}

// The field is wiped on a change of mode, because half a PIN is of no use as the start of a
// passphrase, and the error spoke of the other kind of secret.
void SwitchLiteSeedPromptMode(LiteWalletSectionState& state) {
    state.seedPromptUsePin = !state.seedPromptUsePin;
    state.seedPromptFocus = true;
    zero(state.seedPromptSecret);
    state.seedPromptError.clear();
}

void CloseLiteSeedPrompt(LiteWalletSectionState& state) {
    state.seedPromptOpen = false;
    zero(state.seedPromptSecret);
    state.seedPromptError.clear();
}

void ShowLiteKeys(LiteWalletSectionState& state, wallet::LiteWalletController& controller) {
    if (state.exportingKeys) return;
    if (!controller.walletOpen()) {
        state.backupMessage = CardMessage::of("lite_no_wallet_short");
        return;
    }
    // The empty address asks for the export that is not tied to one address. CheckLiteCardJobs
    // relies on it: an answer that names an address is not taken for this one.
    if (!controller.beginKeyExportAsync("")) {
        state.backupMessage = CardMessage::of("lite_could_not_start");
        return;
    }
    state.exportingKeys = true;
}

// Seed and keys share revealedSecret, so text in it without the seed mark means keys.
bool LiteKeysShown(const LiteWalletSectionState& state) { return !state.revealedSecret.empty() && !state.revealedIsSeed; }

void ToggleLiteKeys(LiteWalletSectionState& state, wallet::LiteWalletController& controller) {
    if (LiteKeysShown(state)) {
        HideLiteSecret(state);
        return;
    }
    ShowLiteKeys(state, controller);
}

// The typed key passes through two strings, the copy and its trimmed form. The copy wipes itself;
// the trimmed one is wiped by hand right after the call.
void ImportLiteKey(LiteWalletSectionState& state, wallet::LiteWalletController& controller) {
    if (state.importingKey) return;
    SecretCopy typed(state.importKey);
    std::string key = util::trimWhitespace(typed.text);
    if (key.empty()) {
        state.backupMessage = CardMessage::of("grpa_enter_private_key_to_import");
        return;
    }
    const bool open = controller.walletOpen();
    const bool started = controller.beginImportKeyAsync(key);
    wallet::secureWipeString(key);
    zero(state.importKey);
    if (!started) {
        state.backupMessage = CardMessage::of(open ? "lite_could_not_start" : "lite_no_wallet_short");
        return;
    }
    state.importingKey = true;
}

// Writes the seed and its birthday under one fixed name. What stood there is first moved aside
// under a kept name if it differs. ok is true only when the new file was written; path is filled
// in either case, so the caller can name the file in an error.
SeedBackupResult WriteSeedBackup(const std::string& folder, const std::string& seed, std::uint64_t birthday) {
    SeedBackupResult result;
    result.path = folder + "/lite-seed-backup.txt";
    std::string content = seed + "\nBirthday: " + std::to_string(birthday) + "\n";
    // Only the program's own file at the name is read: what a link or a second name leads to is
    // nobody's to copy into the profile, and it loses the name to the new backup below.
    std::error_code ec;
    // A profile folder not made yet (a wallet opened from elsewhere) is made private.
    if (!platform::makeDirectories(folder, ec)) return result;
    std::optional<std::string> earlier = platform::readOwnFile(result.path, ec);
    // An earlier backup of another wallet may be the only copy of its seed: one of the program's
    // own that cannot be read stays, and so does this one unwritten.
    bool keep = earlier || ec == std::errc::no_such_file_or_directory || ec == std::errc::operation_not_permitted;
    // The same seed and birthday saved twice give equal content, so no second copy is made.
    if (earlier && *earlier != content) {
        // Into a new file of its own, under a name nothing took yet.
        std::string kept = keptName(folder, 1);
        // Goes on only while the failure is that the name exists. The first try has no counter,
        // the following ones end in -2, -3 and so on up to -99. Any other error ends the loop with
        // keep false, and the earlier backup then stays where it is.
        for (int n = 2; !(keep = platform::writeNewFile(kept, *earlier, ec)) && ec == std::errc::file_exists && n < 100;
             ++n) {
            kept = keptName(folder, n);
        }
        if (keep) result.keptAs = kept;
    }
    if (earlier) wallet::secureWipeString(*earlier);
    // The short circuit is what protects the earlier file: without keep, replaceOwnFile is not
    // called at all.
    result.ok = keep && platform::replaceOwnFile(result.path, content, ec);
    wallet::secureWipeString(content);
    return result;
}

void SaveLiteSeedToFile(LiteWalletSectionState& state) {
    // Keys can sit in the same slot, and they must not end up in a file that is named and read as
    // a seed backup.
    if (!state.revealedIsSeed || state.revealedSecret.empty()) return;
    const SeedBackupResult saved = WriteSeedBackup(util::getConfigDir(), state.revealedSecret, state.revealedBirthday);
    if (!saved.ok) {
        state.backupMessage = CardMessage::of("lite_could_not_write", saved.path);
        return;
    }
    state.backupMessage = CardMessage::of("lite_saved_to", saved.path);
    if (!saved.keptAs.empty()) state.backupMessage.thenLine("lite_backup_kept_as", saved.keptAs);
}

namespace {

using PassphraseAction = wallet::LiteWalletController::PassphraseAction;

// Common start of unlock, encrypt and remove encryption. The typed field is emptied even if the
// call then fails to start. One flag covers all three, so a second action is turned away until
// CheckLiteCardJobs has taken the result of the first.
template <std::size_t N>
void beginPassphraseAction(LiteWalletSectionState& state, wallet::LiteWalletController& controller,
                           PassphraseAction action, char (&typed)[N]) {
    if (state.changingPassphrase) return;
    std::string passphrase(typed, strnlen(typed, N));
    zero(typed);
    const bool open = controller.walletOpen();
    const bool started = controller.beginPassphraseActionAsync(action, passphrase);
    wallet::secureWipeString(passphrase);
    if (started) {
        state.changingPassphrase = true;
        // Tells LiteUnlockingText which of the three is running, so the progress line appears for
        // unlocking only.
        state.unlocking = action == PassphraseAction::Unlock;
        if (state.unlocking) state.unlockError.clear();
    } else if (action == PassphraseAction::Unlock) {
        state.unlockError = CardMessage::of("lite_unlock_failed");
    } else {
        state.securityMessage = CardMessage::of(open ? "lite_could_not_start" : "lite_no_wallet_short");
    }
}

// Unlocking reports next to its own field through unlockError; the other two use the general
// security message. Each result replaces the message of the action before it.
void showPassphraseOutcome(LiteWalletSectionState& state, PassphraseAction action,
                           const wallet::LiteOperationResult& result) {
    switch (action) {
    case PassphraseAction::Unlock:
        // The status line says whether the wallet is unlocked; a message would only go stale.
        state.securityMessage.clear();
        state.unlockError = result.ok ? CardMessage() : CardMessage::of("lite_unlock_failed");
        break;
    case PassphraseAction::Encrypt:
        state.securityMessage = result.ok ? CardMessage::of("lite_wallet_encrypted") : CardMessage::said(result.error);
        break;
    case PassphraseAction::RemoveEncryption:
        state.securityMessage = result.ok ? CardMessage::of("lite_encryption_removed") : CardMessage::said(result.error);
        break;
    }
}

// The job publishes its result before it stops being busy: idle with nothing to take means
// another caller took it, or the controller that ran it is gone.
template <typename Take>
bool finished(bool& running, bool busy, Take take) {
    if (!running) return false;
    if (take()) {
        running = false;
        return true;
    }
    if (!busy) running = false;
    return false;
}

}  // namespace

void UnlockLiteWallet(LiteWalletSectionState& state, wallet::LiteWalletController& controller) {
    beginPassphraseAction(state, controller, PassphraseAction::Unlock, state.unlockPassphrase);
}

// The check has to run before the confirmation is wiped, since it compares the two fields. While
// another passphrase call runs, the function leaves both fields untouched.
void EncryptLiteWallet(LiteWalletSectionState& state, wallet::LiteWalletController& controller) {
    if (state.changingPassphrase) return;
    const bool ready = CanEncryptLiteWallet(state);
    zero(state.encryptConfirm);
    // A typo in a passphrase nobody can read back would lock the owner out for good.
    if (!ready) {
        zero(state.unlockPassphrase);
        state.securityMessage = CardMessage::of("wiz_pass_mismatch");
        return;
    }
    beginPassphraseAction(state, controller, PassphraseAction::Encrypt, state.unlockPassphrase);
}

// The lengths are compared first, so sodium_memcmp reads only bytes that both fields hold. Length
// counts bytes: "abcdefgh" typed twice passes, while "abcdefg" fails at 7. It is also false while
// a passphrase call runs.
bool CanEncryptLiteWallet(const LiteWalletSectionState& state) {
    const std::size_t length = strnlen(state.unlockPassphrase, sizeof(state.unlockPassphrase));
    return length >= 8 && length == strnlen(state.encryptConfirm, sizeof(state.encryptConfirm)) &&
           sodium_memcmp(state.unlockPassphrase, state.encryptConfirm, length) == 0 && !state.changingPassphrase;
}

// Speaks up only when there is something to correct: 7 bytes give the too-short text with the
// number 7. With 8 bytes and an empty confirmation it stays silent, and a confirmation of 5 bytes
// is already a mismatch.
std::string LiteEncryptHint(const LiteWalletSectionState& state) {
    const std::size_t length = strnlen(state.unlockPassphrase, sizeof(state.unlockPassphrase));
    if (length == 0) return {};
    if (length < 8) return formatText(tr("wiz_pass_too_short"), length);
    const std::size_t confirm = strnlen(state.encryptConfirm, sizeof(state.encryptConfirm));
    if (confirm == 0) return {};
    if (confirm != length || sodium_memcmp(state.unlockPassphrase, state.encryptConfirm, length) != 0) {
        return tr("wiz_pass_mismatch");
    }
    return {};
}

void DecryptLiteWallet(LiteWalletSectionState& state, wallet::LiteWalletController& controller) {
    beginPassphraseAction(state, controller, PassphraseAction::RemoveEncryption, state.decryptPassphrase);
}

// Collects the finished jobs of the card, each at most once. keysChanged is called only after a
// passphrase action that succeeded, with the state that the wallet has from then on.
void CheckLiteCardJobs(LiteWalletSectionState& state, wallet::LiteWalletController* controller,
                       const std::function<void(bool encrypted, bool locked)>& keysChanged) {
    if (!controller) {
        // Without a controller no result can arrive, so the flags are dropped; otherwise the
        // buttons would stay greyed out.
        state.exportingSeed = state.exportingKeys = state.importingKey = state.changingPassphrase = false;
        return;
    }
    wallet::LiteWalletController& c = *controller;
    wallet::LiteSeedExport seed;
    if (finished(state.exportingSeed, c.seedExportBusy(), [&] { return c.pollSeedExport(seed); })) {
        // The old secret leaves the screen whether the new export worked or not.
        HideLiteSecret(state);
        // A wrong secret is told in the prompt, which stays open with the focus back in its field.
        // If the prompt has been closed meanwhile, the export's error text goes to the backup
        // message instead.
        if (seed.wrongSecret && state.seedPromptOpen) {
            state.seedPromptError = tr(state.seedPromptUsePin ? "incorrect_pin" : "incorrect_passphrase");
            state.seedPromptFocus = true;
        } else if (seed.ok && c.walletOpen()) {
            CloseLiteSeedPrompt(state);
            state.revealedSecret = seed.seed;
            state.revealedWarning = "lite_seed_warning";
            state.revealedIsSeed = true;
            state.revealedBirthday = seed.birthday;
            state.backupMessage.clear();
        } else {
            state.backupMessage = seed.ok ? CardMessage::of("lite_no_wallet_short") : CardMessage::said(seed.error);
        }
        // The result's own copy is wiped in all three cases, also when it was not shown.
        wallet::secureWipeString(seed.seed);
    }
    std::string answered;
    wallet::LiteCommandResult keys;
    if (finished(state.exportingKeys, c.keyExportBusy(), [&] { return c.pollKeyExport(answered, keys); })) {
        // An answer for one address belongs to the key export dialog, which asks again.
        if (!answered.empty()) {
            state.backupMessage = CardMessage::of("lite_could_not_start");
        } else {
            HideLiteSecret(state);
            if (keys.ok && c.walletOpen()) {
                state.revealedSecret = keys.output;
                state.revealedWarning = "lite_private_keys_warning";
                state.backupMessage.clear();
            } else {
                state.backupMessage = keys.ok ? CardMessage::of("lite_no_wallet_short") : CardMessage::said(keys.error);
            }
        }
        wallet::secureWipeString(keys.output);
    }
    wallet::LiteImportResult imported;
    if (finished(state.importingKey, c.importKeyBusy(), [&] { return c.pollImportKey(imported); })) {
        state.backupMessage = imported.ok ? CardMessage::of("lite_key_imported") : CardMessage::said(imported.error);
    }
    // The starting value is only a placeholder: action is read only after the poll has delivered a
    // result.
    PassphraseAction action = PassphraseAction::Unlock;
    wallet::LiteOperationResult changed;
    if (finished(state.changingPassphrase, c.passphraseActionBusy(),
                 [&] { return c.pollPassphraseAction(action, changed); })) {
        showPassphraseOutcome(state, action, changed);
        // Only encrypting triggers the search. Until then the wallet is unencrypted itself, so a
        // plain seed file gives away nothing that the protection was meant to cover.
        if (action == PassphraseAction::Encrypt && changed.ok) NotePlainSeedFiles(state, PlainSeedFolders());
        // The library seals the keys at once when it encrypts them.
        if (changed.ok && keysChanged) {
            const bool encrypted = action != PassphraseAction::RemoveEncryption;
            // Gives encrypted and locked in turn: true, true after encrypting; true, false after
            // unlocking; false, false after removing encryption.
            keysChanged(encrypted, action == PassphraseAction::Encrypt);
        }
    }
}

// Success needs no words, as the status line then reads locked; it only removes an earlier
// message.
void ReportLiteLock(LiteWalletSectionState& state, bool locked) {
    state.securityMessage = locked ? CardMessage() : CardMessage::of("lite_lock_failed");
}

// Null for an unencrypted wallet, which has nothing to lock; the card then draws no status line.
const char* LiteLockStatusKey(bool encrypted, bool locked) {
    if (!encrypted) return nullptr;
    return locked ? "lite_spending_locked" : "lite_spending_unlocked";
}

std::string LiteUnlockingText(const LiteWalletSectionState& state, double seconds) {
    if (!state.changingPassphrase || !state.unlocking) return {};
    return formatText(tr("sec_unlocking_fmt"), util::progressDots(seconds));
}

void LeaveLiteSection(LiteWalletSectionState& state) {
    CloseLiteSeedPrompt(state);
    if (state.revealedSecret.empty()) return;
    HideLiteSecret(state);
    zero(state.unlockPassphrase);
    zero(state.encryptConfirm);
    zero(state.decryptPassphrase);
}

// Lists the current backup and the kept ones, sorted and without repeats. A folder that is missing
// or cannot be read adds nothing and does not stop the search in the others.
std::vector<std::string> FindPlainSeedFiles(const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const bool current = name == "lite-seed-backup.txt";
            // The prefix has 17 characters and the ending 4, so more than 21 demands at least one
            // character between them: "lite-seed-backup-x.txt" with 22 fits,
            // "lite-seed-backup-.txt" with 21 does not.
            const bool kept = name.rfind("lite-seed-backup-", 0) == 0 && name.size() > 21 &&
                              name.compare(name.size() - 4, 4, ".txt") == 0;
            std::error_code kind;
            // symlink_status looks at the entry itself, so a link bearing one of these names is
            // not listed, and neither is a folder.
            if ((current || kept) && it->symlink_status(kind).type() == fs::file_type::regular) {
                found.push_back(it->path().string());
            }
        }
    }
    std::sort(found.begin(), found.end());
    // unique removes only neighbours that are equal, so it depends on the sort above. Repeats
    // arise when both folders are the same path.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// SaveLiteSeedToFile writes into the first of these; the light wallet's folder is searched as
// well.
std::vector<std::string> PlainSeedFolders() { return {util::getConfigDir(), util::getLiteWalletDir()}; }

void NotePlainSeedFiles(LiteWalletSectionState& state, const std::vector<std::string>& folders) {
    state.plainSeedFiles = FindPlainSeedFiles(folders);
}

// Sorts the outcomes into three: Kept means the file is still there, NameOnly that the name is
// gone but the data is not, and the rest count as deleted. The list is emptied in each case, so
// the notice disappears and the message names the files that need attention.
void DeletePlainSeedFiles(LiteWalletSectionState& state) {
    std::vector<std::string> left;
    std::vector<std::string> nameOnly;
    for (const std::string& path : state.plainSeedFiles) {
        const security::Disposal done = security::disposeFile(path);
        if (done == security::Disposal::Kept) {
            left.push_back(path);
            continue;
        }
        if (done == security::Disposal::NameOnly) nameOnly.push_back(path);
        if (state.backupMessage.text().find(path) != std::string::npos) {
            state.backupMessage.clear();  // "Saved ... to" a file that is gone
        }
    }
    state.plainSeedFiles.clear();
    const auto lines = [](const std::vector<std::string>& paths) {
        std::string text;
        for (const std::string& path : paths) text += "\n" + path;
        return text;
    };
    if (left.empty() && nameOnly.empty()) {
        state.securityMessage = CardMessage::of("lite_plain_seed_deleted");
        return;
    }
    // A copy whose data another name still holds lost only its name: the seed is still on this
    // computer, and the user is told so rather than that it was overwritten.
    state.securityMessage = nameOnly.empty() ? CardMessage::of("lite_plain_seed_delete_failed", lines(left))
                                             : CardMessage::of("plain_copies_linked", lines(nameOnly));
    // With both kinds of leftover the linked copies come first and the undeleted files follow on
    // lines of their own. With two deleted and one kept, only the kept path is listed.
    if (!left.empty() && !nameOnly.empty()) state.securityMessage.thenLine("lite_plain_seed_delete_failed", lines(left));
}

// Forgets the list, which takes the notice off the card; the files themselves are not touched. The
// next successful encryption searches for them again.
void KeepPlainSeedFiles(LiteWalletSectionState& state) { state.plainSeedFiles.clear(); }

}  // namespace zentara::ui
