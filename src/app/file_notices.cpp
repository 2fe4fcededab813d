#include "app/file_notices.h"

#include "i18n/i18n.h"

namespace zentara {

namespace {

std::string identity(const FileNotice& notice) {
    std::string text = notice.message;
    for (const auto& path : notice.paths) text += '\n' + path;
    return text;
}

}  // namespace

void FileNotices::post(FileNotice notice) {
    if (!told_.insert(identity(notice)).second) return;
    queue_.push_back(std::move(notice));
}

void FileNotices::dismissCurrent() {
    if (!queue_.empty()) queue_.pop_front();
}

FileNotice liteWalletFileNotice(const wallet::LiteWalletFileEvents& events) {
    FileNotice notice;
    notice.details = events.problem;
    if (events.rebuilding) {
        notice.title = tr("lite_wallet_rebuilt_title");
        notice.message = tr("lite_wallet_rebuilt_msg");
        notice.paths = events.kept;
    } else if (!events.restoredFrom.empty() && events.problem.empty()) {
        notice.title = tr("lite_backup_restored_title");
        notice.message = tr("lite_backup_restored_missing");
        notice.paths = {events.restoredFrom};
    } else if (!events.restoredFrom.empty()) {
        notice.title = tr("lite_backup_restored_title");
        notice.message = tr("lite_backup_restored_damaged");
        notice.paths = events.kept;
    } else {
        notice.title = tr("lite_wallet_kept_title");
        notice.message = tr("lite_wallet_kept_msg");
        notice.paths = events.kept;
    }
    return notice;
}

}  // namespace zentara
