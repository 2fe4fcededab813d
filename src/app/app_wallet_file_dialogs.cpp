// The wallet-file dialogs (drawn in src/ui/shell): a recovered wallet file, an empty wallet with
// funded siblings, and the question and progress of a wallet switch. The repair, restore and
// switch themselves are full-node lifecycle actions, which this edition does not run.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/shell/dialog_widgets.h"
#include "ui/shell/wallet_file_dialogs.h"
#include "util/file_ops.h"
#include "util/paths.h"

namespace zentara {

namespace {

void openDataFolder() { util::openFolder(util::getDataDir(), true); }

}  // namespace

// Turns a file name into the name shown: empty or "wallet.dat" gives the default wallet's text,
// "wallet-savings.dat" gives "savings", any name starting with "wallet-ip-" gives the external
// wallet's text, and "old.dat" gives "old".
std::string walletDisplayName(const std::string& file) {
    if (file.empty() || file == "wallet.dat") return tr("switch_progress_default_wallet");
    std::string name = file;
    // The size test keeps the start position from wrapping below zero for short names, and leaves
    // a bare ".dat" as it is instead of making it empty.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0) name.resize(name.size() - 4);
    // Searching backwards from position 0 can only match at the start. This test comes before the
    // next one, since "wallet-ip-" also begins with "wallet-".
    if (name.rfind("wallet-ip-", 0) == 0) return tr("switch_progress_external_wallet");
    if (name.rfind("wallet-", 0) == 0) name.erase(0, 7);
    return name;
}

// Minutes are not split into hours: 125.9 seconds read 2:05 and 3725 read 62:05. A negative time
// counts as 0:00, and a label too long for the buffer is cut off, not written past its end.
std::string switchElapsedText(const char* label, double seconds) {
    const int whole = std::max(0, static_cast<int>(seconds));
    char text[128];
    std::snprintf(text, sizeof text, "%s %d:%02d", label, whole / 60, whole % 60);
    return text;
}

void App::openEmptyWalletDialog(bool salvage, std::vector<SiblingWallet> files) {
    empty_wallet_salvage_ = salvage;
    funded_wallet_files_ = std::move(files);
    show_empty_wallet_ = true;
}

// Only notes the question; nothing is switched until the dialog hands the answer to switchWallet.
void App::askWalletSwitch(const std::string& target) {
    switch_pending_target_ = target;
    switch_confirm_requested_ = true;
}

// Only this wallet file is spared the warning from now on.
void App::dismissEmptyWalletWarning() {
    if (settings_) {
        // scanSiblingsWhenWalletEmpty looks in this set before it starts a scan. Without settings
        // the dialog just closes and nothing is remembered.
        settings_->empty_wallet_warning_acked.insert(settings_->active_wallet_file);
        settings_->save();
    }
    show_empty_wallet_ = false;
}

// Above the main window, before the toasts.
void App::renderWalletFileDialogs() {
    // Stands before the demo check, so a wallet switch is drawn in demo mode too.
    renderWalletSwitchDialog();
    // A fresh profile's recovery and empty-wallet questions would cover every demo capture.
    if (sweep_.demoMode()) return;
    renderWalletRecoveryDialog();
    renderEmptyWalletDialog();
    renderFileNotices();
}

void App::renderWalletSwitchDialog() {
    // An open question goes before the progress of a switch: it alone is enough to draw the
    // dialog, and it decides the title.
    const bool question = switch_confirm_requested_;
    if (!question && !wallet_switch_in_progress_) return;
    // A seed-wallet adoption shows its progress in the migration dialog.
    if (!question && show_migration_ && migration_state_ == 6) return;
    const int phase = switch_phase_.load();
    std::string title;
    if (question) {
        // Phase 4 is the failure that pollWalletSwitch sets. In the other phases the title ends
        // with the active wallet, so "wallet-savings.dat" adds a dash and "savings".
        title = tr("switch_stopnode_title");
    } else if (phase == 4) {
        title = tr("switch_progress_failed_title");
    } else {
        title = std::string(tr("switch_progress_title")) + " \xE2\x80\x94 " +
                walletDisplayName(settings_ ? settings_->active_wallet_file : std::string());
    }
    const ui::WalletSwitchView view{title,
                                    switch_confirm_requested_,
                                    switch_pending_target_,
                                    wallet_switch_in_progress_,
                                    switch_phase_,
                                    switch_error_,
                                    switch_corrupt_,
                                    switch_corrupt_path_,
                                    walletDisplayName(switch_from_),
                                    state_,
                                    switch_started_at_,
                                    [](double seconds) { return switchElapsedText(tr("switch_progress_elapsed"), seconds); },
                                    [this](const std::string& target, bool stopNode, bool salvage) {
                                        // In this edition the call ends in a notice that the
                                        // action is unavailable.
                                        switchWallet(target, stopNode, salvage);
                                    }};
    ui::RenderWalletSwitchDialog(view);
}

void App::renderWalletRecoveryDialog() {
    if (!show_wallet_recovery_) return;
    // The last callback clears wallet_recovered_; as long as that is set, applySiblingScan drops
    // what it is given.
    ui::RenderWalletRecoveryDialog({show_wallet_recovery_, wallet_recovery_state_, wallet_recovery_was_rebuild_,
                                    wallet_recovery_result_, wallet_recovery_message_, hasWalletRebuildTool(),
                                    [this] { rebuildRecoveredWallet(); }, [this] { restoreOriginalWallet(); },
                                    openDataFolder, [this] { wallet_recovered_ = false; }});
}

void App::renderEmptyWalletDialog() {
    if (!show_empty_wallet_) return;
    std::vector<ui::EmptyWalletView::Sibling> siblings;
    for (const SiblingWallet& file : funded_wallet_files_) {
        // The dialog gets one key count for each file, so 3 shielded and 2 transparent keys are
        // listed as 5. After a salvage finding by applySiblingScan the list is empty.
        siblings.push_back({file.fileName, file.shieldedKeys + file.transparentKeys});
    }
    ui::RenderEmptyWalletDialog({show_empty_wallet_, empty_wallet_salvage_, std::move(siblings),
                                 [this] { restoreOriginalWallet(); }, [this] { openWalletsDialog(); }, openDataFolder,
                                 [this] { dismissEmptyWalletWarning(); }});
}

void App::renderRecoveredSafetyLine() { ui::RenderRecoveredSafetyLine(); }

}  // namespace zentara
