// Telling the user about damaged store files, once, and asking for the light server a damaged
// settings file lost.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "app/app.h"
#include "data/store_notices.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/widgets/buttons.h"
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
    const bool asks = store_notices_.asksForServer();
    bool open = true;
    // A question must be answered: no closing by the scrim then.
    const ui::OverlayDialogOptions options =
        ui::StandardOverlay(tr("store_notice_title"), asks ? nullptr : &open, 600.0f, "storenotices");
    if (!ui::BeginOverlayDialog(options)) return;
    const float s = ui::DialogScale();
    for (const data::StoreNotice& notice : store_notices_.notices()) {
        ui::WarningRow(StoreNoticeText(notice).c_str());
        ImGui::Spacing();
    }
    if (asks) {
        ImGui::TextWrapped("%s", tr("store_notice_server_lost"));
        ImGui::Spacing();
        // Wide enough for either label in every language, side by side in the middle.
        const char* usePublicLabel = tr("store_notice_use_public");
        const char* chooseLabel = tr("store_notice_choose_server");
        const float width =
            std::max(ImGui::CalcTextSize(usePublicLabel).x, ImGui::CalcTextSize(chooseLabel).x) + 48.0f * s;
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                             std::max(0.0f, (ImGui::GetContentRegionAvail().x - 2 * width - spacing) * 0.5f));
        const bool usePublic = ui::TactileButton(usePublicLabel, ImVec2(width, 0));
        ImGui::SameLine();
        const bool choose = ui::TactileButton(chooseLabel, ImVec2(width, 0));
        if (usePublic || choose) answerLostServerChoice(usePublic);
    } else if (ui::CenteredButton(tr("close"), 120 * s, nullptr)) {
        open = false;
    }
    ui::EndOverlayDialog();
    if (!open) store_notices_.close();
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
