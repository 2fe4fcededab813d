// The wallet-file dialogs: a recovered wallet file, an empty wallet with funded siblings, and
// the question and progress of a wallet switch. The repair, restore and switch themselves are
// full-node lifecycle actions, which this edition does not run.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "ui/shell/dialog_widgets.h"
#include "ui/shell/glyphs.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"
#include "util/paths.h"

namespace zentara {

namespace {

ImVec4 colour(ui::PackedColor packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

void styled(int style, const ImVec4& tint, const char* text) {
    ui::Typography::instance().pushFont(style);
    ImGui::PushStyleColor(ImGuiCol_Text, tint);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
    ui::Typography::instance().popFont();
}

// A link-like text button; true when clicked.
bool link(const char* label) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour(ui::GetColorPalette().primary));
    ImGui::TextUnformatted(label);
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return ImGui::IsItemClicked();
}

void openDataFolder() { util::openFolder(util::getDataDir(), true); }

}  // namespace

std::string walletDisplayName(const std::string& file) {
    if (file.empty() || file == "wallet.dat") return tr("switch_progress_default_wallet");
    std::string name = file;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0) name.resize(name.size() - 4);
    if (name.rfind("wallet-ip-", 0) == 0) return tr("switch_progress_external_wallet");
    if (name.rfind("wallet-", 0) == 0) name.erase(0, 7);
    return name;
}

std::string switchElapsedText(const char* label, double seconds) {
    const int whole = std::max(0, static_cast<int>(seconds));
    char text[128];
    std::snprintf(text, sizeof text, "%s %d:%02d", label, whole / 60, whole % 60);
    return text;
}

void App::openEmptyWalletDialog(bool salvage, std::vector<SiblingWallet> files) {
    empty_wallet_salvage_ = salvage;
    funded_wallet_files_ = std::move(files);
    show_empty_wallet_ = true;
}

void App::askWalletSwitch(const std::string& target) {
    switch_pending_target_ = target;
    switch_confirm_requested_ = true;
}

// Only this wallet file is spared the warning from now on.
void App::dismissEmptyWalletWarning() {
    if (settings_) {
        settings_->empty_wallet_warning_acked.insert(settings_->active_wallet_file);
        settings_->save();
    }
    show_empty_wallet_ = false;
}

// Above the main window, before the toasts.
void App::renderWalletFileDialogs() {
    renderWalletSwitchDialog();
    // A fresh profile's recovery and empty-wallet questions would cover every demo capture.
    if (sweep_.demoMode()) return;
    renderWalletRecoveryDialog();
    renderEmptyWalletDialog();
    renderFileNotices();
}

void App::renderWalletSwitchDialog() {
    const bool question = switch_confirm_requested_;
    if (!question && !wallet_switch_in_progress_) return;
    // A seed-wallet adoption shows its progress in the migration dialog.
    if (!question && show_migration_ && migration_state_ == 6) return;
    const int phase = switch_phase_.load();
    std::string title;
    if (question) {
        title = tr("switch_stopnode_title");
    } else if (phase == 4) {
        title = tr("switch_progress_failed_title");
    } else {
        title = std::string(tr("switch_progress_title")) + " \xE2\x80\x94 " +
                walletDisplayName(settings_ ? settings_->active_wallet_file : std::string());
    }
    bool open = true;
    const ui::OverlayDialogOptions options =
        ui::StandardOverlay(title.c_str(), question ? &open : nullptr, 520.0f, "switchstopnode");
    if (!ui::BeginOverlayDialog(options)) {
        if (!open) {
            switch_confirm_requested_ = false;
            switch_pending_target_.clear();
        }
        return;
    }
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
    if (question) {
        ui::WarningRow(tr("switch_stopnode_warn"));
        ImGui::Spacing();
        ImGui::TextWrapped("%s", tr("switch_stopnode_body"));
        ImGui::Spacing();
        if (ui::TactileButton(tr("switch_stopnode_confirm"), ImVec2(200 * s, 0))) {
            const std::string target = std::move(switch_pending_target_);
            switch_pending_target_.clear();
            switch_confirm_requested_ = false;
            switchWallet(target, true, false);
        }
        ImGui::SameLine();
        if (ui::TactileButton(tr("cancel"), ImVec2(110 * s, 0))) {
            switch_confirm_requested_ = false;
            switch_pending_target_.clear();
        }
    } else if (phase == 4) {
        ui::WarningRow(switch_error_.c_str());
        if (switch_corrupt_ && ui::TactileButton(tr("switch_corrupt_repair"), ImVec2(240 * s, 0))) {
            switchWallet(switch_corrupt_path_, true, true);
        }
        if (ui::TactileButton(tr("close"), ImVec2(110 * s, 0))) {
            wallet_switch_in_progress_ = false;
            switch_phase_ = 0;
            switch_error_.clear();
        }
    } else {
        ui::Typography::instance().pushFont(ui::TypeStyle::Caption);
        ImGui::Text("%s %s", tr("switch_progress_from_label"), walletDisplayName(switch_from_).c_str());
        ui::Typography::instance().popFont();
        ImGui::Spacing();
        std::string status;
        std::string hint;
        if (phase == 1) {
            status = tr("switch_progress_stopping");
            hint = tr("switch_progress_hint");
        } else if (phase == 2) {
            status = tr("switch_progress_starting");
        } else if (!state_.warmupText.empty()) {
            status = state_.warmupText;
            hint = state_.statusText;
        } else {
            status = tr("switch_progress_reconnecting");
        }
        styled(ui::TypeStyle::Subtitle1, colour(palette.onSurface), (status + ui::AnimatedDots()).c_str());
        if (!hint.empty()) styled(ui::TypeStyle::Body2, colour(palette.onSurfaceMedium), hint.c_str());
        if (switch_started_at_ <= 0) switch_started_at_ = ImGui::GetTime();
        ImGui::TextUnformatted(switchElapsedText(tr("switch_progress_elapsed"), ImGui::GetTime() - switch_started_at_).c_str());
        ImGui::Spacing();
        // The switch goes on unseen.
        if (ui::TactileButton(tr("switch_progress_background"), ImVec2(220 * s, 0))) wallet_switch_in_progress_ = false;
    }
    ui::EndOverlayDialog();
    if (!open) {
        switch_confirm_requested_ = false;
        switch_pending_target_.clear();
    }
}

void App::renderWalletRecoveryDialog() {
    if (!show_wallet_recovery_) return;
    const bool working = wallet_recovery_state_ == 1;
    const ui::OverlayDialogOptions options = ui::StandardOverlay(
        tr("wallet_recovered_title"), working ? nullptr : &show_wallet_recovery_, 620.0f, "walletrecovered");
    if (!ui::BeginOverlayDialog(options)) {
        if (!show_wallet_recovery_) wallet_recovery_state_ = 0;
        return;
    }
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
    auto close = [this] {
        show_wallet_recovery_ = false;
        wallet_recovery_state_ = 0;
    };
    switch (wallet_recovery_state_) {
    case 0: {
        renderRecoveredSafetyLine();
        ImGui::Spacing();
        ImGui::TextWrapped("%s", tr("wallet_recovered_warn"));
        ImGui::Spacing();
        const float width = ImGui::GetContentRegionAvail().x;
        const float height = 150 * s;
        if (hasWalletRebuildTool()) {
            const float half = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
            if (ui::RecoveryOptionCard(s, "##rcRepair", "\xEE\xA1\xA9", tr("wallet_recovery_rebuild_card"),
                                   tr("wallet_recovery_rebuild_card_desc"), tr("wallet_recovery_repair_go"), true,
                                   half, height)) {
                rebuildRecoveredWallet();
            }
            ImGui::SameLine();
            if (ui::RecoveryOptionCard(s, "##rcRestore", "\xEE\xA2\xB3", tr("wallet_recovery_restore_card"),
                                   tr("wallet_recovery_restore_card_desc"), tr("wallet_recovery_restore_go"), false,
                                   half, height)) {
                restoreOriginalWallet();
            }
        } else {
            const float card = std::min(width, 320 * s);
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - card) / 2);
            if (ui::RecoveryOptionCard(s, "##rcRestoreOnly", "\xEE\xA2\xB3", tr("wallet_recovery_restore_card"),
                                   tr("wallet_recovery_restore_card_desc"), tr("wallet_recovery_restore_go"), true,
                                   card, height)) {
                restoreOriginalWallet();
            }
        }
        ImGui::Spacing();
        if (link(tr("wallet_recovered_open_folder"))) openDataFolder();
        ImGui::SameLine();
        ImGui::TextUnformatted("\xC2\xB7");
        ImGui::SameLine();
        if (link(tr("wallet_recovery_decide_later"))) close();
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 22);
            ImGui::TextUnformatted(tr("wallet_recovery_decide_later_tip"));
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        if (ImGui::TreeNode(tr("wallet_recovery_files_label"))) {
            styled(ui::TypeStyle::Caption, colour(palette.onSurfaceMedium), tr("wallet_recovery_files_detail"));
            ImGui::TreePop();
        }
        break;
    }
    case 1:
        ImGui::TextWrapped("%s", tr(wallet_recovery_was_rebuild_ ? "wallet_rebuild_started" : "wallet_restore_started"));
        ImGui::Spacing();
        ImGui::Text("%s%s", tr("wallet_recovery_working_label"), ui::AnimatedDots().c_str());
        break;
    case 2: {
        renderRecoveredSafetyLine();
        ImGui::TextWrapped("%s", tr(wallet_recovery_was_rebuild_ ? "wallet_recovery_success_body"
                                                                 : "wallet_recovery_success_restore"));
        if (wallet_recovery_result_ == 1 && !wallet_recovery_message_.empty()) {
            styled(ui::TypeStyle::Body2, colour(palette.warning), wallet_recovery_message_.c_str());
        }
        const char* done = tr("wallet_recovery_done");
        const float width = std::max(ImGui::CalcTextSize(done).x + ImGui::GetStyle().FramePadding.x * 2 + 28 * s, 96 * s);
        if (ui::TactileButton(done, ImVec2(width, 0))) {
            if (wallet_recovery_result_ == 0) wallet_recovered_ = false;
            close();
        }
        break;
    }
    default: {
        styled(ui::TypeStyle::Subtitle1, colour(palette.error), tr("wallet_recovery_failure_title"));
        ImGui::TextWrapped("%s", tr("wallet_recovery_failure_body"));
        if (!wallet_recovery_message_.empty()) {
            styled(ui::TypeStyle::Body2, colour(palette.error), wallet_recovery_message_.c_str());
        }
        ImGui::Spacing();
        if (wallet_recovery_was_rebuild_) {
            if (ui::TactileButton(tr("wallet_recovery_try_other"))) restoreOriginalWallet();
            styled(ui::TypeStyle::Caption, colour(palette.onSurfaceMedium), tr("wallet_recovered_restore_sub"));
        } else if (hasWalletRebuildTool()) {
            if (ui::TactileButton(tr("wallet_recovery_try_other"))) rebuildRecoveredWallet();
            styled(ui::TypeStyle::Caption, colour(palette.onSurfaceMedium), tr("wallet_recovered_rebuild_sub"));
        }
        if (ui::TactileButton(tr("wallet_recovered_open_folder"))) openDataFolder();
        styled(ui::TypeStyle::Caption, colour(palette.onSurfaceMedium), tr("wallet_recovered_open_folder_sub"));
        if (ui::TactileButton(tr("close"))) close();
        break;
    }
    }
    ui::EndOverlayDialog();
    if (!show_wallet_recovery_) wallet_recovery_state_ = 0;
}

void App::renderEmptyWalletDialog() {
    if (!show_empty_wallet_) return;
    const bool salvage = empty_wallet_salvage_;
    const ui::OverlayDialogOptions options =
        ui::StandardOverlay(tr(salvage ? "empty_wallet_salvage_title" : "empty_wallet_warning_title"),
                            &show_empty_wallet_, 560.0f, "emptywalletwarn");
    if (!ui::BeginOverlayDialog(options)) return;
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
    styled(ui::TypeStyle::H5, colour(palette.onSurface),
           tr(salvage ? "empty_wallet_salvage_headline" : "empty_wallet_warning_headline"));
    ImGui::Spacing();
    ImGui::TextWrapped("%s", tr(salvage ? "empty_wallet_salvage_body" : "empty_wallet_warning_body"));
    if (!funded_wallet_files_.empty()) {
        ImGui::Spacing();
        for (const SiblingWallet& file : funded_wallet_files_) {
            ImGui::BulletText("%s", file.fileName.c_str());
            ImGui::SameLine();
            ui::Typography::instance().pushFont(ui::TypeStyle::Caption);
            ImGui::TextColored(colour(palette.onSurfaceMedium), "  %d %s", file.shieldedKeys + file.transparentKeys,
                               tr("empty_wallet_keys_suffix"));
            ui::Typography::instance().popFont();
        }
    }
    ImGui::Spacing();
    const char* action = tr(salvage ? "empty_wallet_restore" : "empty_wallet_open_manager");
    const float width = std::max(ImGui::CalcTextSize(action).x + ImGui::GetStyle().FramePadding.x * 2, 120 * s);
    if (ui::TactileButton(action, ImVec2(width, 0))) {
        show_empty_wallet_ = false;
        if (salvage) {
            restoreOriginalWallet();
        } else {
            openWalletsDialog();
        }
    }
    ImGui::Spacing();
    if (link(tr("wallet_recovered_open_folder"))) openDataFolder();
    ImGui::SameLine();
    ImGui::TextUnformatted("\xC2\xB7");
    ImGui::SameLine();
    if (link(tr("empty_wallet_warning_dismiss"))) dismissEmptyWalletWarning();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("empty_wallet_warning_dismiss_tip"));
    ui::EndOverlayDialog();
}

void App::renderRecoveredSafetyLine() { ui::RenderRecoveredSafetyLine(); }

}  // namespace zentara
