// The wallet backup dialog (every spending key into a file the user names) and the antivirus
// help of the pool miner.
#include "ui/shell/backup_dialogs.h"

#include <imgui.h>

#include <array>

#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

// The typed path keeps its text between openings for the whole run.
std::array<char, 512>& backupPath() {
    // The lambda runs once, on the first call, and later frames get the same array back. It starts
    // all zero, so the text copied in is followed by terminators that InputText can edit up
    // against.
    static std::array<char, 512> path = [] {
        std::array<char, 512> initial{};
        ui::CopyToBuffer(initial, "zentara-backup.txt");
        return initial;
    }();
    return path;
}

}  // namespace

// Draws one frame. The view itself is const, but open, message and overwriteArmed are references,
// so clearing them here changes the caller's own values.
void RenderBackupDialog(const BackupDialogView& view) {
    if (!view.open) return;
    const ui::OverlayDialogOptions options = ui::StandardOverlay(tr("backup_title"), &view.open, 560.0f, "backup");
    // The overlay gets the address of open and can clear it. When it refuses to begin, the
    // leftovers are cleared if open has gone false; otherwise the message stays for a later frame.
    // EndOverlayDialog is not called on this path.
    if (!ui::BeginOverlayDialog(options)) {
        if (!view.open) {
            view.message.clear();
            view.overwriteArmed = false;
        }
        return;
    }
    ui::WarningRow(tr("backup_warn"));
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("backup_destination"));
    std::array<char, 512>& buffer = backupPath();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    // InputText returns true in a frame that changed the text. An overwrite armed for the earlier
    // path must not carry over to a different file name.
    if (ImGui::InputText("##backuppath", buffer.data(), buffer.size())) view.overwriteArmed = false;
    // A running backup hides the message of the one before it, so an old result is not taken for
    // the current one.
    if (view.busy) {
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ui::GetColorPalette().primary), "%s",
                           tr("backup_backing_up"));
    } else if (!view.message.empty()) {
        const ImVec4 colour = view.ok ? ImGui::ColorConvertU32ToFloat4(ui::GetColorPalette().success)
                                      : ImVec4(0.8f, 0.3f, 0.3f, 1.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        ui::TextWrappedWhole(view.message);
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();
    bool createPressed = false;
    // The false argument turns key repeat off, so a held Escape counts as a single press.
    bool closePressed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    ui::CenteredButtonPair(tr("backup_create"), !view.busy, tr("close"), &createPressed, &closePressed);
    if (createPressed && view.create) view.create(buffer.data());
    ui::EndOverlayDialog();
    // The close comes after EndOverlayDialog, so the frame's begin and end stay paired. A cleared
    // open flag takes the same path as the button and Escape.
    if (closePressed || !view.open) {
        view.message.clear();
        view.overwriteArmed = false;
        view.open = false;
    }
}

void RenderAntivirusHelp(bool& open) {
    if (!open) return;
    const ui::OverlayDialogOptions options = ui::StandardOverlay(tr("av_title"), &open, 560.0f, "antivirus");
    if (!ui::BeginOverlayDialog(options)) return;
    const float s = ui::DialogScale();
    ui::TextWrappedWhole(tr("av_intro"));
    ImGui::Spacing();
    // Takes translation keys, not finished text, and translates them at drawing time. The subtitle
    // font covers the heading alone and is popped before the bullets; an empty list, as for the
    // third step, leaves just the heading.
    auto step = [](const char* heading, std::initializer_list<const char*> bullets) {
        ui::Typography::instance().pushFont(ui::TypeStyle::Subtitle2);
        ui::TextWrappedWhole(tr(heading));
        ui::Typography::instance().popFont();
        // A step longer than the dialog wraps under its own first line, never past the edge.
        for (const char* bullet : bullets) {
            ImGui::Bullet();
            ImGui::SameLine();
            ui::TextWrappedWhole(tr(bullet));
        }
        ImGui::Spacing();
    };
    step("av_step1", {"av_step1_b1", "av_step1_b2", "av_step1_b3"});
    step("av_step2", {"av_step2_b1", "av_step2_b2"});
    step("av_step3", {});
    ImGui::Spacing();
    // No Windows Security here: the help's steps are the whole answer.
    if (ui::CenteredButton(tr("close"), 100 * s, nullptr)) open = false;
    ui::EndOverlayDialog();
}

}  // namespace zentara::ui
