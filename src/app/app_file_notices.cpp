// The notices about the user's files: one dialog at a time, until the user closes it.
#include <imgui.h>

#include <filesystem>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"

namespace zentara {

namespace {

// A path the user can select and copy.
void pathField(const std::string& path, int index, float width) {
    ImGui::PushID(index);
    ImGui::SetNextItemWidth(width);
    ImGui::InputText("##path", const_cast<char*>(path.c_str()), path.size() + 1, ImGuiInputTextFlags_ReadOnly);
    ImGui::PopID();
}

}  // namespace

void App::renderFileNotices() {
    const FileNotice* notice = file_notices_.current();
    if (!notice) return;
    const ui::OverlayDialogOptions options = ui::StandardOverlay(notice->title.c_str(), nullptr, 560.0f, "filenotice");
    if (!ui::BeginOverlayDialog(options)) return;
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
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
    bool close = false;
    if (!notice->paths.empty()) {
        if (ui::TactileButton(tr("file_notice_open_folder"), ImVec2(160 * s, 0))) {
            util::openFolder(std::filesystem::path(notice->paths.front()).parent_path().string(), false);
        }
        ImGui::SameLine();
    }
    if (ui::TactileButton(tr("close"), ImVec2(110 * s, 0))) close = true;
    ui::EndOverlayDialog();
    if (close) file_notices_.dismissCurrent();
}

}  // namespace zentara
