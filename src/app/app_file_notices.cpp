// The notices about the user's files, one at a time in their dialog (src/ui/shell), and what a
// notice offers, done when its button is pressed.
#include <filesystem>

#include "app/app.h"
#include "i18n/i18n.h"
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
    const Offer offer = notice->action == FileNotice::Action::DeletePlainCopies    ? Offer::DeletePlainCopies
                        : notice->action == FileNotice::Action::RescanFromBirthday ? Offer::RescanFromBirthday
                        : notice->action == FileNotice::Action::RestoreFromSeed    ? Offer::RestoreFromSeed
                                                                                    : Offer::None;
    const ui::FileNoticeAnswer answer =
        ui::RenderFileNotice({notice->title, notice->message, notice->paths, notice->details, offer});
    if (answer.act) {
        takeFileNoticeAction();
    } else if (answer.close) {
        file_notices_.dismissCurrent();
    }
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
            if (!lite_wallet_ || !lite_wallet_->startRescan()) {
                // A sync is running: the offer stays for when it has ended.
                ui::Notifications::instance().warning(tr("chain_view_rescan_busy"));
                return;
            }
            DEBUG_LOG("[App] Rescan from the birthday started from the notice\n");
            ui::Notifications::instance().info(tr("chain_view_rescan_started"));
            break;
        case FileNotice::Action::RestoreFromSeed:
            // The first run's restore screen, over the wallet that cannot be read.
            lite_first_run_.finish();
            lite_first_run_.stage = ui::LiteFirstRunFlow::Restore;
            lite_first_run_done_ = false;
            break;
        case FileNotice::Action::None:
            break;
    }
    file_notices_.dismissCurrent();
}

}  // namespace zentara
