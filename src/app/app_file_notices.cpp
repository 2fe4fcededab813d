// The notices about the user's files, one at a time in their dialog (src/ui/shell), and what a
// notice offers, done when its button is pressed.
#include <filesystem>

#include "app/app.h"
#include "data/transaction_history_cache.h"
#include "i18n/i18n.h"
#include "platform/folders_moved_aside.h"
#include "ui/pages/send_submit.h"
#include "ui/shell/display_scale.h"
#include "ui/shell/loading_overlay.h"
#include "ui/shell/notice_dialogs.h"
#include "ui/widgets/notifications.h"
#include "util/file_ops.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

void App::renderFileNotices() {
    const FileNotice* notice = file_notices_.current();
    if (!notice) return;
    using Offer = ui::FileNoticeView::Offer;
    const Offer offer = notice->action == FileNotice::Action::DeletePlainCopies      ? Offer::DeletePlainCopies
                        : notice->action == FileNotice::Action::RescanFromBirthday   ? Offer::RescanFromBirthday
                        : notice->action == FileNotice::Action::RestoreFromSeed      ? Offer::RestoreFromSeed
                        : notice->action == FileNotice::Action::RescanFromActivation ? Offer::RescanFromActivation
                                                                                      : Offer::None;
    const ui::FileNoticeAnswer answer =
        ui::RenderFileNotice({notice->title, notice->message, notice->paths, notice->details, offer});
    if (answer.act) {
        takeFileNoticeAction();
    } else if (answer.close) {
        file_notices_.dismissCurrent();
    }
}

// A folder moved out of the way of a log or the window layout, before the App existed or since.
// Once the program is ending a notice would not be seen: what comes then waits for the next start.
void App::tellFoldersMovedAside() {
    if (shutting_down_.load()) return;
    for (const std::string& kept : platform::takeFoldersMovedAside()) {
        DEBUG_LOG("[App] Folder moved aside, told: %s\n", kept.c_str());
        file_notices_.post(folderMovedAsideNotice(kept));
    }
}

std::string App::chainViewWalletKey() const {
    if (state_.shieldedAddresses.empty() || state_.shieldedAddresses.front().address.empty()) return {};
    return TransactionHistoryCache::walletHash("chain-view\n" + state_.shieldedAddresses.front().address);
}

bool App::startLiteRescan(wallet::LiteWalletController::RescanFrom from) {
    if (!lite_wallet_ || !lite_wallet_->startRescan(from)) return false;
    // A refusal the send page shows spoke of the chain as the wallet saw it before the rescan.
    ui::ForgetSendRefusal(ui::SharedSendForm());
    return true;
}

// What the unreadable wallet's notice said, once it is closed: no wallet is open, with its offers.
void App::renderNoWalletOpen() {
    const ui::NoWalletAnswer answer = ui::RenderNoWalletOpen(ui::displayScale().ui());
    if (answer.restore) showLiteRestoreOverUnreadable();
    if (answer.openFolder) util::openFolder(util::getLiteWalletDir(), false);
}

// The first run's restore screen, over the wallet that cannot be read.
void App::showLiteRestoreOverUnreadable() {
    lite_first_run_.finish();
    lite_first_run_.stage = ui::LiteFirstRunFlow::Restore;
    lite_first_run_done_ = false;
}

void App::takeFileNoticeAction() {
    const FileNotice* notice = file_notices_.current();
    if (!notice) return;
    switch (notice->action) {
        case FileNotice::Action::DeletePlainCopies: {
            const PlainCopyDeletion done = deletePlainCopies(notice->paths, util::getLiteWalletDir());
            for (const auto& path : done.deleted) {
                DEBUG_LOG("[App] Plain copy overwritten and removed: %s\n", path.c_str());
            }
            if (!done.nameOnly.empty()) {
                // Told in a notice of its own, which stays until it is read: that data is still on
                // this computer, under a name the user has to find.
                DEBUG_LOG("[App] Plain copies removed but not overwritten, their data has another name: %zu\n",
                          done.nameOnly.size());
                file_notices_.post({tr("plain_copies_linked_title"), tr("plain_copies_linked"), done.nameOnly, "",
                                    FileNotice::Action::None});
            }
            if (done.refused.empty()) {
                // Copies found again after this are told again.
                file_notices_.mended(FileNotice::Kind::PlainCopies);
                if (done.nameOnly.empty()) ui::Notifications::instance().success(tr("plain_copies_deleted"));
            } else {
                std::string text = tr("plain_copies_not_deleted");
                for (const auto& path : done.refused) text += "\n" + path;
                DEBUG_LOG("[App] Plain copies left in place: %zu\n", done.refused.size());
                ui::Notifications::instance().error(text);
            }
            break;
        }
        case FileNotice::Action::RescanFromBirthday:
        case FileNotice::Action::RescanFromActivation: {
            using From = wallet::LiteWalletController::RescanFrom;
            const bool activation = notice->action == FileNotice::Action::RescanFromActivation;
            if (!startLiteRescan(activation ? From::Activation : From::Birthday)) {
                // A sync is running: the offer stays for when it has ended.
                ui::Notifications::instance().warning(tr("chain_view_rescan_busy"));
                return;
            }
            if (activation) {
                DEBUG_LOG("[App] Scan from the Sapling activation height started from the notice\n");
                ui::Notifications::instance().info(tr("chain_view_full_started"));
                break;
            }
            // Kept across restarts: the same refusal after this rescan is one it could not mend.
            if (const std::string wallet = chainViewWalletKey(); settings_ && !wallet.empty()) {
                settings_->lite_wallet.chain_view_rescanned_wallet = wallet;
                if (!settings_->save()) DEBUG_LOG("[App] The settings could not be saved after the rescan began\n");
            }
            DEBUG_LOG("[App] Rescan from the birthday started from the notice\n");
            ui::Notifications::instance().info(tr("chain_view_rescan_started"));
            break;
        }
        case FileNotice::Action::RestoreFromSeed:
            showLiteRestoreOverUnreadable();
            break;
        case FileNotice::Action::None:
            break;
    }
    file_notices_.dismissCurrent();
}

}  // namespace zentara
