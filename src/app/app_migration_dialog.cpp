// The seed-wallet migration dialog: from an old wallet without a seed phrase to a new
// seed-backed one, step by step, and the steps it starts.
#include <imgui.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "app/app.h"
#include "ui/shell/dialog_widgets.h"
#include "ui/shell/secret_dialog_rules.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"
#include "util/paths.h"

namespace zentara {

namespace {

ImVec4 colour(ui::PackedColor packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

void coloured(const ImVec4& tint, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, tint);
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

bool button(const char* label, float width, bool enabled = true) {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ui::TactileButton(label, ImVec2(width * ui::DialogScale(), 0));
    ImGui::EndDisabled();
    return pressed;
}

// A step's title, then its progress text with dots that move (in place of a closing ellipsis).
void progress(const char* title, std::string status) {
    static const std::string kEllipsis = "\xE2\x80\xA6";
    if (status.size() >= kEllipsis.size() && status.compare(status.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0) {
        status.resize(status.size() - kEllipsis.size());
    }
    ImGui::TextWrapped("%s", title);
    ImGui::TextWrapped("%s%s", status.c_str(), ui::AnimatedDots().c_str());
}

}  // namespace

void App::saveMigrationSeed() {
    if (migration_seed_.empty()) return;
    const std::string path = util::getConfigDir() + "/zentara-seed-wallet-backup.txt";
    std::string text = migration_seed_ + "\nAddress: " + migration_address_ + "\n";
    const ui::SecretFileResult result = ui::writeSecretBackupFile(path, text, std::time(nullptr));
    ui::WipeString(text);
    migration_status_ = std::string(tr(result.ok ? "seed_backup_saved" : "seed_backup_save_failed")) + path;
    if (!result.keptAside.empty()) migration_status_ += std::string("\n") + tr("seed_backup_saved") + result.keptAside;
}

// The new wallet goes with the isolated node's whole folder, its credentials included.
void App::discardSeedWallet() {
    if (!migration_temp_dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(migration_temp_dir_, ignored);
    }
    if (settings_) {
        settings_->seed_migration_pending = false;
        settings_->seed_migration_dest.clear();
        settings_->seed_migration_temp_dir.clear();
        settings_->save();
    }
    migration_temp_dir_.clear();
    migration_address_.clear();
    ui::WipeString(migration_seed_);
    show_migration_ = false;
}

void App::continueToSweep() {
    ui::WipeString(migration_seed_);
    migration_state_ = 3;
    migration_balance_known_ = false;
    migration_nofunds_confirmed_ = false;
    refreshSeedMigrationBalance();
}

void App::renderMigrationDialog() {
    if (!show_migration_) return;
    // Nothing may interrupt the sweep or the adoption; while the creation runs, closing only hides.
    const bool locked = migration_state_ == 4 || migration_state_ == 6;
    const ui::OverlayDialogOptions options =
        ui::StandardOverlay(tr("mig_title"), locked ? nullptr : &show_migration_, 580.0f, "migrate");
    if (!ui::BeginOverlayDialog(options)) {
        if (!show_migration_ && !migration_creating_) ui::WipeString(migration_seed_);
        return;
    }
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const char* closeLabel = tr("close");
    float closeWidth = 120;
    bool showClose = true;
    switch (migration_state_) {
    case 0:
        if (!state_.connected) {
            ImGui::TextWrapped("%s", tr("mig_not_connected"));
        } else if (state_.encrypted && state_.locked) {
            ImGui::TextWrapped("%s", tr("mig_unlock_to_migrate"));
        } else {
            if (!migration_precheck_started_ && !sweep_.active()) beginSeedMigrationPrecheck();
            switch (migration_precheck_) {
            case 0:
                ImGui::Text("%s%s", tr("mig_precheck_checking"), ui::AnimatedDots().c_str());
                showClose = false;
                break;
            case 2: {
                coloured(colour(palette.success), tr("mig_already_mnemonic"));
                const char* label = tr("mig_backup_instead");
                const float width = std::max(ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2 +
                                                 24 * ui::DialogScale(),
                                             200 * ui::DialogScale());
                if (ui::TactileButton(label, ImVec2(width, 0))) {
                    ui::WipeString(migration_seed_);
                    show_migration_ = false;
                    openSeedBackupDialog();
                }
                break;
            }
            case 3:
                coloured(colour(palette.error), tr("mig_daemon_too_old"));
                break;
            case 4:
                ImGui::TextWrapped("%s", tr("mig_check_failed"));
                if (button(tr("mig_recheck"), 120)) migration_precheck_started_ = false;
                break;
            default:
                ImGui::TextWrapped("%s", tr("mig_intro"));
                if (button(tr("mig_create"), 180)) beginCreateSeedWallet();
                ImGui::SameLine();
                closeLabel = tr("cancel");
                break;
            }
        }
        break;
    case 1:
        progress(tr("mig_working"), migration_status_);
        showClose = false;
        break;
    case 2: {
        ui::WarningRow(tr("mig_seed_warning"));
        std::vector<std::string> words = ui::seedWords(migration_seed_);
        ui::GlassCard card;
        ui::BeginGlassCard(card, {}, 8 * ui::DialogScale(), 10 * ui::DialogScale(), 8 * ui::DialogScale());
        for (size_t i = 0; i < words.size(); ++i) {
            if (i % 4 != 0) ImGui::SameLine(10 * ui::DialogScale() + static_cast<float>(i % 4) * 130 * ui::DialogScale());
            ImGui::Text("%2zu. %s", i + 1, words[i].c_str());
            ui::WipeString(words[i]);
        }
        ui::EndGlassCard(card);
        coloured(colour(palette.onSurfaceMedium), tr("mig_receive_addr"));
        ImGui::TextWrapped("%s", migration_address_.c_str());
        if (button(tr("mig_copy_seed"), 120)) copyToClipboardWithAutoClear(migration_seed_);
        ImGui::SameLine();
        if (button(tr("seed_backup_save"), 130)) saveMigrationSeed();
        if (!migration_status_.empty()) coloured(colour(palette.success), migration_status_);
        ImGui::Checkbox(tr("mig_backed_up"), &migration_backed_up_);
        coloured(colour(palette.onSurfaceMedium), tr("mig_step1_done"));
        if (button(tr("mig_continue_sweep"), 170, migration_backed_up_)) continueToSweep();
        ImGui::SameLine();
        if (button(tr("mig_discard"), 160)) discardSeedWallet();
        showClose = false;
        break;
    }
    case 3:
        if (!migration_balance_known_) {
            ImGui::Text("%s%s", tr("mig_checking_balance"), ui::AnimatedDots().c_str());
        } else if (migration_balance_ > 0.0001) {
            ImGui::TextWrapped("%s", tr("mig_sweep_intro"));
            ImGui::TextUnformatted(formatText(tr("mig_balance"), migration_balance_).c_str());
            ImGui::Text("%s %s", tr("mig_to"), migration_address_.c_str());
            const bool walletLocked = state_.encrypted && state_.locked;
            if (walletLocked) coloured(colour(palette.error), tr("mig_unlock_first"));
            if (button(tr("mig_sweep_all"), 170, !walletLocked)) beginSweepToSeedWallet();
            ImGui::SameLine();
            if (button(tr("refresh"), 110)) refreshSeedMigrationBalance();
        } else if (settings_ && settings_->seed_migration_sweep_submitted) {
            ImGui::TextWrapped("%s", tr("mig_sweep_inflight"));
            ImGui::Text("%s%s", tr("mig_checking_sweep"), ui::AnimatedDots().c_str());
            if (button(tr("mig_check_sweep"), 190)) locateSweepTxid();
            ImGui::SameLine();
            if (button(tr("refresh"), 110)) {
                refreshSeedMigrationBalance();
                locateSweepTxid();
            }
        } else {
            ImGui::TextWrapped("%s", tr("mig_no_funds"));
            ImGui::Text("%s %s", tr("mig_to"), migration_address_.c_str());
            ImGui::Checkbox(tr("mig_nofunds_confirm"), &migration_nofunds_confirmed_);
            if (button(tr("mig_adopt_now"), 190, migration_nofunds_confirmed_)) beginAdoptSeedWallet();
            ImGui::SameLine();
            if (button(tr("refresh"), 110)) refreshSeedMigrationBalance();
        }
        closeLabel = tr("mig_later");
        closeWidth = 100;
        break;
    case 4:
        progress(tr("mig_sweeping"), migration_status_);
        showClose = false;
        break;
    case 5: {
        ImGui::TextWrapped("%s", tr("mig_confirming"));
        ImGui::TextUnformatted(formatText(tr("mig_confs"), migration_confs_).c_str());
        if (!migration_txid_.empty()) {
            ImGui::TextUnformatted(tr("mig_txid"));
            if (ui::CopyableTextBox("##migtxid", migration_txid_, ImGui::GetContentRegionAvail().x, 0, false)) {
                ImGui::SetClipboardText(migration_txid_.c_str());
            }
        }
        if (migration_remaining_ >= 0) {
            ImGui::TextUnformatted(formatText(tr("mig_remaining"), migration_remaining_).c_str());
        }
        const bool settled = migration_remaining_ >= 0 && migration_remaining_ <= 0.0001;
        if (settled && migration_confs_ >= 1) {
            if (button(tr("mig_adopt"), 180)) beginAdoptSeedWallet();
        } else if (settled || migration_confs_ < 1) {
            ImGui::TextWrapped("%s", tr("mig_waiting_mine"));
        } else {
            coloured(colour(palette.error), tr("mig_remainder"));
            if (button(tr("mig_sweep_remaining"), 180)) beginSweepToSeedWallet();
        }
        if (button(tr("refresh"), 110)) pollSweepStatus();
        closeLabel = tr("mig_later");
        closeWidth = 100;
        break;
    }
    case 6:
        progress(tr("mig_adopting"), migration_status_);
        ImGui::TextWrapped("%s", tr("mig_adopting_note"));
        showClose = false;
        break;
    case 7:
        coloured(colour(palette.success), tr("mig_done"));
        ImGui::TextWrapped("%s", tr("mig_done_detail"));
        if (!migration_status_.empty()) coloured(colour(palette.error), migration_status_);
        closeLabel = tr("mig_done_btn");
        break;
    default:
        coloured(colour(palette.error), migration_status_);
        break;
    }
    if (showClose && button(closeLabel, closeWidth)) {
        ui::WipeString(migration_seed_);
        show_migration_ = false;
    }
    ui::EndOverlayDialog();
    if (!show_migration_ && !migration_creating_) ui::WipeString(migration_seed_);
}

}  // namespace zentara
