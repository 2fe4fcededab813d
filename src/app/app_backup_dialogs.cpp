// The wallet backup (every spending key into a file the user names) and the antivirus help of
// the pool miner; both dialogs are drawn in src/ui/shell.
#include <filesystem>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/shell/backup_dialogs.h"
#include "ui/shell/secret_dialog_rules.h"
#include "util/paths.h"

namespace zentara {

void App::openBackupDialog() { show_backup_ = true; }

// The App's own modal dialogs inside the main window; each draws nothing while closed.
void App::renderKeyAndBackupDialogs() {
    renderImportKeyDialog();
    renderExportKeyDialog();
    renderBackupDialog();
    renderSeedBackupDialog();
    renderMigrationDialog();
}

void App::pressBackupCreate(const std::string& typedPath) {
    if (backup_busy_) return;  // one backup at a time
    // The whole path, also for a name typed without a folder, so the message says where it went.
    const std::string path = ui::resolveBackupPath(typedPath, util::getHomeDir());
    std::error_code ec;
    const bool exists = !path.empty() && std::filesystem::exists(path, ec);
    switch (ui::decideBackupPress(path, backup_overwrite_armed_, exists)) {
    case ui::BackupPress::Nothing:
        break;
    case ui::BackupPress::AskOverwrite:
        backup_ok_ = false;
        backup_message_ = tr("backup_overwrite_confirm");
        backup_overwrite_armed_ = true;
        break;
    case ui::BackupPress::Write:
        backup_overwrite_armed_ = false;
        backup_busy_ = true;
        backup_ok_ = false;
        backup_message_.clear();
        backupWallet(path, [this](bool ok, const std::string& message) {
            backup_busy_ = false;
            backup_ok_ = ok;
            backup_message_ = message;
        });
        break;
    }
}

void App::renderBackupDialog() {
    ui::RenderBackupDialog({show_backup_, backup_message_, backup_ok_, backup_busy_, backup_overwrite_armed_,
                            [this](const std::string& path) { pressBackupCreate(path); }});
}

void App::renderAntivirusHelp() { ui::RenderAntivirusHelp(show_antivirus_help_); }

}  // namespace zentara
