// The dialogs that tell the user about their files: one notice at a time, until the user closes
// it (Escape too); a notice that offers something does it only when its button is pressed.
#include "ui/shell/notice_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"

namespace zentara::ui {

namespace {

// A path the user can copy, wrapped at the box's edge: a long one reads to its end.
void pathField(const std::string& path, int index) {
    ImGui::PushID(index);
    ui::CopyablePathBox("##path", path);
    ImGui::PopID();
}

// At least `minimum` wide (scaled), and as wide as its label needs in any language, in the font
// it is drawn in.
float noticeButtonWidth(const char* label, float minimum) {
    return std::max(minimum * ui::DialogScale(), ui::ButtonWidthFor(label, nullptr, 0.0f) + 8.0f * ui::DialogScale());
}

// The notice's buttons in a row, each on the line of the one before when it fits there, else on
// a line of its own: in a longer language three of them need not fit the box.
class ButtonFlow {
public:
    bool button(const char* label, float minimum) {
        const float width = noticeButtonWidth(label, minimum);
        if (any_) {
            const float spacing = ImGui::GetStyle().ItemSpacing.x;
            if (lastEnd_ + spacing + width <= ImGui::GetWindowContentRegionMax().x) ImGui::SameLine(0.0f, spacing);
        }
        any_ = true;
        const bool pressed = ui::TactileButton(label, ImVec2(width, 0));
        lastEnd_ = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
        return pressed;
    }

private:
    bool any_ = false;
    float lastEnd_ = 0.0f;
};

}  // namespace

FileNoticeAnswer RenderFileNotice(const FileNoticeView& view) {
    FileNoticeAnswer answer;
    const ui::OverlayDialogOptions options = ui::StandardOverlay(view.title.c_str(), nullptr, 560.0f, "filenotice");
    if (!ui::BeginOverlayDialog(options)) return answer;
    const ui::ColorPalette& palette = ui::GetColorPalette();
    ui::TextWrappedWhole(view.message);
    ImGui::Spacing();
    for (std::size_t i = 0; i < view.paths.size(); ++i) pathField(view.paths[i], static_cast<int>(i));
    if (!view.details.empty()) {
        ImGui::Spacing();
        ui::Typography::instance().pushFont(ui::TypeStyle::Caption);
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.onSurfaceMedium));
        ui::TextWrappedWhole(std::string(tr("file_notice_details")) + ": " + view.details);
        ImGui::PopStyleColor();
        ui::Typography::instance().popFont();
    }
    ImGui::Spacing();
    ImGui::Spacing();
    answer.close = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    ButtonFlow row;
    switch (view.offer) {
        case FileNoticeView::Offer::DeletePlainCopies:
            answer.act = row.button(tr("plain_copies_delete"), 160);
            break;
        case FileNoticeView::Offer::RescanFromBirthday:
            answer.act = row.button(tr("chain_view_rescan"), 160);
            break;
        case FileNoticeView::Offer::RestoreFromSeed:
            answer.act = row.button(tr("lite_restore_title"), 160);
            break;
        case FileNoticeView::Offer::RescanFromActivation:
            answer.act = row.button(tr("chain_view_full_scan"), 160);
            break;
        case FileNoticeView::Offer::None:
            break;
    }
    if (!view.paths.empty() && row.button(tr("file_notice_open_folder"), 160)) {
        util::openFolder(std::filesystem::path(view.paths.front()).parent_path().string(), false);
    }
    const bool copies = view.offer == FileNoticeView::Offer::DeletePlainCopies;
    const char* closeLabel = copies ? tr("plain_copies_keep") : tr("close");
    if (row.button(closeLabel, 110)) answer.close = true;
    ui::EndOverlayDialog();
    return answer;
}

StoreNoticeAnswer RenderStoreNotices(const std::vector<std::string>& texts, bool asks) {
    StoreNoticeAnswer answer;
    bool open = true;
    // A question must be answered: no closing by the scrim then.
    const ui::OverlayDialogOptions options =
        ui::StandardOverlay(tr("store_notice_title"), asks ? nullptr : &open, 600.0f, "storenotices");
    if (!ui::BeginOverlayDialog(options)) return answer;
    answer.drawn = true;
    const float s = ui::DialogScale();
    for (const std::string& text : texts) {
        ui::WarningRow(text.c_str());
        ImGui::Spacing();
    }
    if (asks) {
        ui::TextWrappedWhole(tr("store_notice_server_lost"));
        ImGui::Spacing();
        // Wide enough for either label in every language, side by side in the middle.
        const char* usePublicLabel = tr("store_notice_use_public");
        const char* chooseLabel = tr("store_notice_choose_server");
        const float width = std::max(ui::ButtonWidthFor(usePublicLabel, nullptr, 0.0f),
                                     ui::ButtonWidthFor(chooseLabel, nullptr, 0.0f)) +
                            24.0f * s;
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        // One under the other where the two do not fit side by side.
        const bool sideBySide = 2 * width + spacing <= ImGui::GetContentRegionAvail().x;
        const float x = ImGui::GetCursorPosX();
        const float free = ImGui::GetContentRegionAvail().x - (sideBySide ? 2 * width + spacing : width);
        ImGui::SetCursorPosX(x + std::max(0.0f, free * 0.5f));
        const bool usePublic = ui::TactileButton(usePublicLabel, ImVec2(width, 0));
        if (sideBySide) {
            ImGui::SameLine();
        } else {
            ImGui::SetCursorPosX(x + std::max(0.0f, free * 0.5f));
        }
        const bool choose = ui::TactileButton(chooseLabel, ImVec2(width, 0));
        answer.answered = usePublic || choose;
        answer.usePublicServers = usePublic;
    } else if (ui::CenteredButton(tr("close"), 120 * s, nullptr)) {
        open = false;
    }
    ui::EndOverlayDialog();
    answer.closed = !open;
    return answer;
}

}  // namespace zentara::ui
