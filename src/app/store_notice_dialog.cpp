#include "app/store_notice_dialog.h"

#include <algorithm>
#include <utility>

#include "i18n/i18n.h"
#include "i18n/text_format.h"

namespace zentara {

void StoreNoticeDialog::add(std::vector<data::StoreNotice> notices) {
    for (data::StoreNotice& notice : notices) {
        const auto same = std::find_if(notices_.begin(), notices_.end(), [&](const data::StoreNotice& shown) {
            return shown.kind == notice.kind && shown.event == notice.event && shown.path == notice.path &&
                   shown.keptCopy == notice.keptCopy;
        });
        if (same == notices_.end()) {
            notices_.push_back(std::move(notice));
        } else {
            same->serverChoiceLost = same->serverChoiceLost || notice.serverChoiceLost;
        }
    }
}

bool StoreNoticeDialog::asksForServer() const {
    return std::any_of(notices_.begin(), notices_.end(), [](const data::StoreNotice& notice) {
        return notice.kind == data::StoreKind::Settings && notice.serverChoiceLost;
    });
}

std::string StoreNoticeText(const data::StoreNotice& notice) {
    const auto say = [](const char* key, const std::string& path) { return formatText(tr(key), path); };
    using data::StoreEvent;
    using data::StoreKind;
    if (notice.event == StoreEvent::NotMovable) return say("store_notice_not_moved", notice.path);
    if (notice.event == StoreEvent::NotOwnFile) return say("store_notice_not_own_file", notice.path);
    if (notice.event == StoreEvent::FolderKeptAside) return say("store_notice_folder_kept", notice.keptCopy);
    const bool partly = notice.event == StoreEvent::PartlyRead;
    switch (notice.kind) {
    case StoreKind::Settings:
        if (!partly) return say("store_notice_settings_damaged", notice.keptCopy);
        break;
    case StoreKind::AddressBook:
        return say(partly ? "store_notice_contacts_partly" : "store_notice_contacts_damaged", notice.keptCopy);
    case StoreKind::WalletIndex:
        return say(partly ? "store_notice_wallets_partly" : "store_notice_wallets_damaged", notice.keptCopy);
    case StoreKind::ProgramFile:
        break;
    }
    return say("store_notice_file_kept", notice.keptCopy);
}

}  // namespace zentara
