// The notices about the user's files: one dialog at a time, until the user closes it (Escape
// too); a notice that offers something does it only when its button is pressed.
#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace {

// A path the user can select and copy.
void pathField(const std::string& path, int index, float width) {
    ImGui::PushID(index);
    ImGui::SetNextItemWidth(width);
    ImGui::InputText("##path", const_cast<char*>(path.c_str()), path.size() + 1, ImGuiInputTextFlags_ReadOnly);
    ImGui::PopID();
}

// At least `minimum` wide (scaled), and as wide as its label needs in any language.
bool noticeButton(const char* label, float minimum) {
    const float padding = 2.0f * ImGui::GetStyle().FramePadding.x + 8.0f * ui::DialogScale();
    const float width = std::max(minimum * ui::DialogScale(), ImGui::CalcTextSize(label).x + padding);
    return ui::TactileButton(label, ImVec2(width, 0));
}

}  // namespace

void App::renderFileNotices() {
    const FileNotice* notice = file_notices_.current();
    if (!notice) return;
    const ui::OverlayDialogOptions options = ui::StandardOverlay(notice->title.c_str(), nullptr, 560.0f, "filenotice");
    if (!ui::BeginOverlayDialog(options)) return;
    const ui::ColorPalette& palette = ui::GetColorPalette();
    ImGui::TextWrapped("%s", notice->message.c_str());
    ImGui::Spacing();
    const float width = ImGui::GetContentRegionAvail().x;
    for (std::size_t i = 0; i < notice->paths.size(); ++i) pathField(notice->paths[i], static_cast<int>(i), width);
    if (!notice->details.empty()) {
        ImGui::Spacing();
        ui::Typography::instance().pushFont(ui::TypeStyle::Caption);
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.onSurfaceMedium));
        ImGui::TextWrapped("%s: %s", tr("file_notice_details"), notice->details.c_str());
        ImGui::PopStyleColor();
        ui::Typography::instance().popFont();
    }
    ImGui::Spacing();
    ImGui::Spacing();
    bool close = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    bool act = false;
    switch (notice->action) {
        case FileNotice::Action::DeletePlainCopies:
            act = noticeButton(tr("plain_copies_delete"), 160);
            ImGui::SameLine();
            break;
        case FileNotice::Action::RescanFromBirthday:
            act = noticeButton(tr("chain_view_rescan"), 160);
            ImGui::SameLine();
            break;
        case FileNotice::Action::None:
            break;
    }
    if (!notice->paths.empty()) {
        if (noticeButton(tr("file_notice_open_folder"), 160)) {
            util::openFolder(std::filesystem::path(notice->paths.front()).parent_path().string(), false);
        }
        ImGui::SameLine();
    }
    const bool copies = notice->action == FileNotice::Action::DeletePlainCopies;
    const char* closeLabel = copies ? tr("plain_copies_keep") : tr("close");
    if (noticeButton(closeLabel, 110)) close = true;
    ui::EndOverlayDialog();
    if (act) {
        takeFileNoticeAction();
    } else if (close) {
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
            if (done.refused.empty()) {
                ui::Notifications::instance().success(tr("plain_copies_deleted"));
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
        case FileNotice::Action::None:
            break;
    }
    file_notices_.dismissCurrent();
}

}  // namespace zentara
