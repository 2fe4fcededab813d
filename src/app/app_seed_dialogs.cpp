// The seed backup: the node's seed phrase asked for while its dialog (src/ui/shell) is open, to
// copy or to save beside the program's settings.
#include <ctime>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/shell/secret_dialog_rules.h"
#include "ui/shell/seed_backup_dialog.h"
#include "util/paths.h"

namespace zentara {

void App::openSeedBackupDialog() { show_seed_backup_ = true; }

void App::resetSeedBackup() {
    ui::WipeString(seed_phrase_);
    seed_message_.clear();
    seed_requested_ = false;
    seed_loading_ = false;
    seed_none_ = false;
    show_seed_backup_ = false;
    ++seed_request_tag_;
}

void App::saveSeedBackup() {
    if (seed_phrase_.empty()) return;
    const std::string path = util::getConfigDir() + "/zentara-seed-backup.txt";
    std::string text = seed_phrase_ + "\n";
    const ui::SecretFileResult result = ui::writeSecretBackupFile(path, text, std::time(nullptr));
    ui::WipeString(text);
    seed_message_ = std::string(tr(result.ok ? "seed_backup_saved" : "seed_backup_save_failed")) + path;
    // The phrase that was in the file (another wallet's, perhaps) now lives beside it.
    if (!result.keptAside.empty()) seed_message_ += std::string("\n") + tr("seed_backup_saved") + result.keptAside;
}

// A locked wallet is asked nothing; unlocking it while the dialog is open sends the request.
void App::requestSeedPhraseWhenDue() {
    if (!show_seed_backup_ || seed_requested_ || (state_.encrypted && state_.locked) || sweep_.active()) return;
    seed_message_.clear();
    seed_requested_ = true;
    seed_loading_ = true;
    seed_none_ = false;
    // An answer for an earlier opening is dropped; the operation wipes it.
    const uint64_t tag = ++seed_request_tag_;
    exportSeedPhrase([this, tag](bool ok, bool notMnemonic, const std::string& phrase, const std::string& error) {
        if (tag != seed_request_tag_ || !show_seed_backup_) return;
        seed_loading_ = false;
        if (ok) {
            seed_phrase_ = phrase;
        } else if (notMnemonic) {
            seed_none_ = true;
        } else {
            seed_message_ = error.empty() ? std::string(tr("seed_backup_load_failed")) : error;
        }
    });
}

void App::renderSeedBackupDialog() {
    if (!show_seed_backup_) return;
    const bool locked = state_.encrypted && state_.locked;
    requestSeedPhraseWhenDue();
    const ui::SeedBackupChoice choice = ui::RenderSeedBackupDialog(
        {show_seed_backup_, locked, seed_loading_, seed_none_, seed_phrase_, seed_message_});
    if (!choice.drawn) {
        if (!show_seed_backup_) resetSeedBackup();
        return;
    }
    if (choice.copy) copyToClipboardWithAutoClear(seed_phrase_);
    if (choice.save) saveSeedBackup();
    if (choice.close || choice.migrate || !show_seed_backup_) resetSeedBackup();
    if (choice.migrate) openSeedMigration();
}

}  // namespace zentara
