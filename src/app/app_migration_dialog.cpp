// The seed-wallet migration dialog (drawn in src/ui/shell): from an old wallet without a seed
// phrase to a new seed-backed one, step by step, and the steps it starts.
#include <ctime>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/shell/migration_dialog.h"
#include "ui/shell/secret_dialog_rules.h"
#include "util/paths.h"

namespace zentara {

void App::saveMigrationSeed() {
    if (migration_seed_.empty()) return;
    const std::string path = util::getConfigDir() + "/zentara-seed-wallet-backup.txt";
    std::string text = migration_seed_ + "\nAddress: " + migration_address_ + "\n";
    const ui::SecretFileResult result = ui::writeSecretBackupFile(path, text, std::time(nullptr));
    ui::WipeString(text);
    migration_status_ = std::string(tr(result.ok ? "seed_backup_saved" : "seed_backup_save_failed")) + path;
    if (!result.keptAside.empty()) migration_status_ += std::string("\n") + tr("seed_backup_saved") + result.keptAside;
}

// The new wallet goes with the isolated node's whole folder, its credentials included.
void App::discardSeedWallet() {
    if (!migration_temp_dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(migration_temp_dir_, ignored);
    }
    if (settings_) {
        settings_->seed_migration_pending = false;
        settings_->seed_migration_dest.clear();
        settings_->seed_migration_temp_dir.clear();
        settings_->save();
    }
    migration_temp_dir_.clear();
    migration_address_.clear();
    ui::WipeString(migration_seed_);
    show_migration_ = false;
}

void App::continueToSweep() {
    ui::WipeString(migration_seed_);
    migration_state_ = 3;
    migration_balance_known_ = false;
    migration_nofunds_confirmed_ = false;
    refreshSeedMigrationBalance();
}

void App::renderMigrationDialog() {
    if (!show_migration_) return;
    const auto closeSeed = [this] {
        ui::WipeString(migration_seed_);
        show_migration_ = false;
    };
    ui::RenderMigrationDialog({
        .open = show_migration_,
        // Nothing may interrupt the sweep or the adoption; while the creation runs, closing only hides.
        .locked = migration_state_ == 4 || migration_state_ == 6,
        .state = migration_state_,
        .connected = state_.connected,
        .walletLocked = state_.encrypted && state_.locked,
        .precheckDue = !migration_precheck_started_ && !sweep_.active(),
        .precheck = migration_precheck_,
        .status = migration_status_,
        .seed = migration_seed_,
        .address = migration_address_,
        .backedUp = migration_backed_up_,
        .noFundsConfirmed = migration_nofunds_confirmed_,
        .balanceKnown = migration_balance_known_,
        .balance = migration_balance_,
        .sweepSubmitted = settings_ && settings_->seed_migration_sweep_submitted,
        .txid = migration_txid_,
        .confirmations = migration_confs_,
        .remaining = migration_remaining_,
        .beginPrecheck = [this] { beginSeedMigrationPrecheck(); },
        .recheck = [this] { migration_precheck_started_ = false; },
        .backupInstead =
            [this, closeSeed] {
                closeSeed();
                openSeedBackupDialog();
            },
        .create = [this] { beginCreateSeedWallet(); },
        .copySeed = [this] { copyToClipboardWithAutoClear(migration_seed_); },
        .saveSeed = [this] { saveMigrationSeed(); },
        .continueToSweep = [this] { continueToSweep(); },
        .discard = [this] { discardSeedWallet(); },
        .sweepAll = [this] { beginSweepToSeedWallet(); },
        .refreshBalance = [this] { refreshSeedMigrationBalance(); },
        .locateSweep = [this] { locateSweepTxid(); },
        .pollSweep = [this] { pollSweepStatus(); },
        .adopt = [this] { beginAdoptSeedWallet(); },
        .close = closeSeed,
    });
    if (!show_migration_ && !migration_creating_) ui::WipeString(migration_seed_);
}

}  // namespace zentara
