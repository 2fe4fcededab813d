// Telling the user about damaged store files, once, in their dialog (src/ui/shell), and taking
// the answer to its question about the light server a damaged settings file lost.
#include <imgui.h>
#include <imgui_internal.h>


#include "app/app.h"
#include "data/store_notices.h"
#include "i18n/i18n.h"
#include "ui/shell/notice_dialogs.h"
#include "ui/widgets/widget_state.h"
#include "util/logger.h"

namespace zentara {

void App::renderStoreNotices() {
    store_notices_.add(data::takeStoreNotices());
    if (!store_notices_.open()) return;
    // A modal prompt of the light wallet (first run, unlock) is answered first, and a dialog
    // drawn before this one in the frame is closed first: the notices wait their turn.
    if (ImGui::GetTopMostPopupModal()) return;
    if (ui::LastOverlayFrame == ImGui::GetFrameCount()) return;
    std::vector<std::string> texts;
    for (const data::StoreNotice& notice : store_notices_.notices()) texts.push_back(StoreNoticeText(notice));
    const ui::StoreNoticeAnswer answer = ui::RenderStoreNotices(texts, store_notices_.asksForServer());
    if (answer.answered) answerLostServerChoice(answer.usePublicServers);
    if (answer.closed) store_notices_.close();
}

void App::answerLostServerChoice(bool usePublicServers) {
    store_notices_.close();
    if (!settings_) return;
    if (usePublicServers) {
        Settings::LiteWallet& lite = settings_->lite_wallet;
        lite.servers = Settings::defaultLiteServers();
        lite.server_selection_mode = 0;
        lite.sticky_server_url = lite.servers.front().url;
        DEBUG_LOG("[App] The public light servers are used again after the settings were damaged\n");
        settings_->save();
        rebuildLiteWallet(true);
        return;
    }
    settings_->save();
    setCurrentPage(ui::LiteNetwork);
}

}  // namespace zentara
