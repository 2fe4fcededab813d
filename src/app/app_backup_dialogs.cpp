// The wallet backup dialog (every spending key into a file the user names) and the antivirus
// help of the pool miner.
#include <imgui.h>

#include <array>
#include <filesystem>

#include "app/app.h"
#include "app/secret_dialog_rules.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/typography.h"
#include "util/paths.h"

namespace zentara {

namespace {

// The typed path keeps its text between openings for the whole run.
std::array<char, 512>& backupPath() {
    static std::array<char, 512> path = [] {
        std::array<char, 512> initial{};
        ui::CopyToBuffer(initial, "zentara-backup.txt");
        return initial;
    }();
    return path;
}

}  // namespace

void App::openBackupDialog() { show_backup_ = true; }

// The App's own modal dialogs inside the main window; each draws nothing while closed.
void App::renderKeyAndBackupDialogs() {
    renderImportKeyDialog();
    renderExportKeyDialog();
    renderBackupDialog();
    renderSeedBackupDialog();
    renderMigrationDialog();
}

void App::pressBackupCreate(const std::string& typedPath) {
    if (backup_busy_) return;  // one backup at a time
    // The whole path, also for a name typed without a folder, so the message says where it went.
    const std::string path = resolveBackupPath(typedPath, util::getHomeDir());
    std::error_code ec;
    const bool exists = !path.empty() && std::filesystem::exists(path, ec);
    switch (decideBackupPress(path, backup_overwrite_armed_, exists)) {
    case BackupPress::Nothing:
        break;
    case BackupPress::AskOverwrite:
        backup_ok_ = false;
        backup_message_ = tr("backup_overwrite_confirm");
        backup_overwrite_armed_ = true;
        break;
    case BackupPress::Write:
        backup_overwrite_armed_ = false;
        backup_busy_ = true;
        backup_ok_ = false;
        backup_message_.clear();
        backupWallet(path, [this](bool ok, const std::string& message) {
            backup_busy_ = false;
            backup_ok_ = ok;
            backup_message_ = message;
        });
        break;
    }
}

void App::renderBackupDialog() {
    if (!show_backup_) return;
    const ui::OverlayDialogOptions options = ui::StandardOverlay(tr("backup_title"), &show_backup_, 560.0f, "backup");
    if (!ui::BeginOverlayDialog(options)) {
        if (!show_backup_) {
            backup_message_.clear();
            backup_overwrite_armed_ = false;
        }
        return;
    }
    ui::WarningRow(tr("backup_warn"));
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("backup_destination"));
    std::array<char, 512>& buffer = backupPath();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::InputText("##backuppath", buffer.data(), buffer.size())) backup_overwrite_armed_ = false;
    if (backup_busy_) {
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ui::GetColorPalette().primary), "%s",
                           tr("backup_backing_up"));
    } else if (!backup_message_.empty()) {
        const ImVec4 colour = backup_ok_ ? ImGui::ColorConvertU32ToFloat4(ui::GetColorPalette().success)
                                         : ImVec4(0.8f, 0.3f, 0.3f, 1.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        ImGui::TextWrapped("%s", backup_message_.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();
    bool createPressed = false;
    bool closePressed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    ui::CenteredButtonPair(tr("backup_create"), !backup_busy_, tr("close"), &createPressed, &closePressed);
    if (createPressed) pressBackupCreate(buffer.data());
    ui::EndOverlayDialog();
    if (closePressed || !show_backup_) {
        backup_message_.clear();
        backup_overwrite_armed_ = false;
        show_backup_ = false;
    }
}

void App::renderAntivirusHelp() {
    if (!show_antivirus_help_) return;
    const ui::OverlayDialogOptions options = ui::StandardOverlay(tr("av_title"), &show_antivirus_help_, 560.0f, "antivirus");
    if (!ui::BeginOverlayDialog(options)) return;
    const float s = ui::DialogScale();
    ImGui::TextWrapped("%s", tr("av_intro"));
    ImGui::Spacing();
    auto step = [](const char* heading, std::initializer_list<const char*> bullets) {
        ui::Typography::instance().pushFont(ui::TypeStyle::Subtitle2);
        ImGui::TextWrapped("%s", tr(heading));
        ui::Typography::instance().popFont();
        for (const char* bullet : bullets) ImGui::BulletText("%s", tr(bullet));
        ImGui::Spacing();
    };
    step("av_step1", {"av_step1_b1", "av_step1_b2", "av_step1_b3"});
    step("av_step2", {"av_step2_b1", "av_step2_b2"});
    step("av_step3", {});
    ImGui::Spacing();
    // No Windows Security here: the help's steps are the whole answer.
    if (ui::CenteredButton(tr("close"), 100 * s, nullptr)) show_antivirus_help_ = false;
    ui::EndOverlayDialog();
}

}  // namespace zentara
