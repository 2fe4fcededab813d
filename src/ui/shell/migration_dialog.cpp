// The seed-wallet migration dialog: from an old wallet without a seed phrase to a new
// seed-backed one, step by step.
#include "ui/shell/migration_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/shell/dialog_widgets.h"
#include "ui/shell/secret_dialog_rules.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"
#include "util/format/amount_text.h"

namespace zentara::ui {

namespace {

ImVec4 colour(ui::PackedColor packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

void coloured(const ImVec4& tint, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, tint);
    ui::TextWrappedWhole(text);
    ImGui::PopStyleColor();
}

// `width` is in unscaled units and is multiplied by the dialog scale here, so callers pass plain
// figures such as 120; a width already in pixels would be scaled twice.
bool button(const char* label, float width, bool enabled = true) {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ui::TactileButton(label, ImVec2(width * ui::DialogScale(), 0));
    ImGui::EndDisabled();
    return pressed;
}

// A step's title, then its progress text with dots that move (in place of a closing ellipsis).
void progress(const char* title, std::string status) {
    static const std::string kEllipsis = "\xE2\x80\xA6";
    // The length is compared first because the subtraction is unsigned: a status of 2 bytes would
    // give 2 - 3, a huge offset that `compare` answers with an exception. The ellipsis is one
    // character of 3 bytes, so all three go together; `status` is a copy, and the caller's text
    // keeps its ending.
    if (status.size() >= kEllipsis.size() && status.compare(status.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0) {
        status.resize(status.size() - kEllipsis.size());
    }
    ui::TextWrappedWhole(title);
    ui::TextWrappedWhole(status + ui::AnimatedDots());
}

}  // namespace

// Draws one frame of the dialog. The switch picks the page for the current step, and each page may
// change the label, width or presence of the close button drawn once after it. `state` is read a
// single time, so a step changed by a callback shows its page from the next frame on.
void RenderMigrationDialog(const MigrationView& view) {
    // While locked, the overlay is given no open flag, so it has nothing to clear and cannot close
    // itself.
    const ui::OverlayDialogOptions options =
        ui::StandardOverlay(tr("mig_title"), view.locked ? nullptr : &view.open, 580.0f, "migrate");
    if (!ui::BeginOverlayDialog(options)) return;
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const char* closeLabel = tr("close");
    float closeWidth = 120;
    bool showClose = true;
    switch (view.state) {
    case 0:
        if (!view.connected) {
            ui::TextWrappedWhole(tr("mig_not_connected"));
        } else if (view.walletLocked) {
            ui::TextWrappedWhole(tr("mig_unlock_to_migrate"));
        } else {
            // Runs before `precheck` is read: that field is a reference, so a value the callback
            // sets is already the one drawn in this frame.
            if (view.precheckDue) view.beginPrecheck();
            switch (view.precheck) {
            case 0:
                ImGui::Text("%s%s", tr("mig_precheck_checking"), ui::AnimatedDots().c_str());
                showClose = false;
                break;
            case 2: {
                coloured(colour(palette.success), tr("mig_already_mnemonic"));
                const char* label = tr("mig_backup_instead");
                // As wide as the label with its padding and 24 more, but at least 200 scaled. At
                // scale 1 with padding 8, a label of 230 gives 230 + 16 + 24 = 270, and one of 100
                // gives 140, raised to 200. The result is in pixels already, which is why `button`
                // is not used below.
                const float width = std::max(ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2 +
                                                 24 * ui::DialogScale(),
                                             200 * ui::DialogScale());
                if (ui::TactileButton(label, ImVec2(width, 0))) {
                    view.backupInstead();
                }
                break;
            }
            case 3:
                coloured(colour(palette.error), tr("mig_daemon_too_old"));
                break;
            case 4:
                ui::TextWrappedWhole(tr("mig_check_failed"));
                if (button(tr("mig_recheck"), 120)) view.recheck();
                break;
            default:
                ui::TextWrappedWhole(tr("mig_intro"));
                if (button(tr("mig_create"), 180)) view.create();
                // Nothing follows on this page, so the item put on this line is the shared close
                // button at the end of the function, reading "cancel" here.
                ImGui::SameLine();
                closeLabel = tr("cancel");
                break;
            }
        }
        break;
    case 1:
        progress(tr("mig_working"), view.status);
        showClose = false;
        break;
    case 2: {
        ui::WarningRow(tr("mig_seed_warning"));
        std::vector<std::string> words = ui::seedWords(view.seed);
        ui::GlassCard card;
        ui::BeginGlassCard(card, {}, 8 * ui::DialogScale(), 10 * ui::DialogScale(), 8 * ui::DialogScale());
        for (size_t i = 0; i < words.size(); ++i) {
            // Four words to a row: indices 0, 4 and 8 start new lines, the others continue at a
            // fixed column so that the words line up. Index 5 gives 5 % 4 = 1, hence column 10 +
            // 130 = 140 before scaling.
            if (i % 4 != 0) ImGui::SameLine(10 * ui::DialogScale() + static_cast<float>(i % 4) * 130 * ui::DialogScale());
            ImGui::Text("%2zu. %s", i + 1, words[i].c_str());
            // ImGui has turned the word into glyphs by the time `Text` returns, so this copy is
            // wiped at once. `view.seed` is untouched, as the copy and save buttons below still
            // depend on it.
            ui::WipeString(words[i]);
        }
        ui::EndGlassCard(card);
        coloured(colour(palette.onSurfaceMedium), tr("mig_receive_addr"));
        ui::TextWrappedWhole(view.address);
        if (button(tr("mig_copy_seed"), 120)) view.copySeed();
        ImGui::SameLine();
        if (button(tr("seed_backup_save"), 130)) view.saveSeed();
        if (!view.status.empty()) coloured(colour(palette.success), view.status);
        ImGui::Checkbox(tr("mig_backed_up"), &view.backedUp);
        coloured(colour(palette.onSurfaceMedium), tr("mig_step1_done"));
        // Disabled until the backup box above is ticked: moving funds to a wallet whose phrase was
        // not kept could lose them.
        if (button(tr("mig_continue_sweep"), 170, view.backedUp)) view.continueToSweep();
        ImGui::SameLine();
        if (button(tr("mig_discard"), 160)) view.discard();
        showClose = false;
        break;
    }
    case 3:
        // An unknown balance is ruled out first, otherwise a figure not read yet could pass for an
        // empty wallet and bring up the adoption below. The fee comparison is strict because a
        // balance equal to the fee leaves nothing to send.
        if (!view.balanceKnown) {
            ImGui::Text("%s%s", tr("mig_checking_balance"), ui::AnimatedDots().c_str());
        } else if (view.balance > util::kNetworkFee) {
            ui::TextWrappedWhole(tr("mig_sweep_intro"));
            ImGui::TextUnformatted(formatText(tr("mig_balance"), view.balance).c_str());
            ImGui::Text("%s %s", tr("mig_to"), view.address.c_str());
            if (view.walletLocked) coloured(colour(palette.error), tr("mig_unlock_first"));
            if (button(tr("mig_sweep_all"), 170, !view.walletLocked)) view.sweepAll();
            ImGui::SameLine();
            if (button(tr("refresh"), 110)) view.refreshBalance();
        } else if (view.sweepSubmitted) {
            // The balance no longer exceeds the fee but a sweep is on record, so the funds may be
            // on their way. The page offers to look for that sweep instead of treating the wallet
            // as one that had no funds.
            ui::TextWrappedWhole(tr("mig_sweep_inflight"));
            ImGui::Text("%s%s", tr("mig_checking_sweep"), ui::AnimatedDots().c_str());
            if (button(tr("mig_check_sweep"), 190)) view.locateSweep();
            ImGui::SameLine();
            if (button(tr("refresh"), 110)) {
                view.refreshBalance();
                view.locateSweep();
            }
        } else {
            ui::TextWrappedWhole(tr("mig_no_funds"));
            ImGui::Text("%s %s", tr("mig_to"), view.address.c_str());
            ImGui::Checkbox(tr("mig_nofunds_confirm"), &view.noFundsConfirmed);
            // No sweep backs this adoption, so it needs the user's own confirmation that there is
            // nothing to move.
            if (button(tr("mig_adopt_now"), 190, view.noFundsConfirmed)) view.adopt();
            ImGui::SameLine();
            if (button(tr("refresh"), 110)) view.refreshBalance();
        }
        // Set after the branches, so it holds for all four of them: this step can be put off
        // whatever the balance is.
        closeLabel = tr("mig_later");
        closeWidth = 100;
        break;
    case 4:
        progress(tr("mig_sweeping"), view.status);
        showClose = false;
        break;
    case 5: {
        ui::TextWrappedWhole(tr("mig_confirming"));
        ImGui::TextUnformatted(formatText(tr("mig_confs"), view.confirmations).c_str());
        if (!view.txid.empty()) {
            ImGui::TextUnformatted(tr("mig_txid"));
            if (ui::CopyableTextBox("##migtxid", view.txid, ImGui::GetContentRegionAvail().x, 0, false)) {
                ImGui::SetClipboardText(view.txid.c_str());
            }
        }
        if (view.remaining >= 0) {
            ImGui::TextUnformatted(formatText(tr("mig_remaining"), view.remaining).c_str());
        }
        // A remainder no larger than the fee counts as empty, since it could not pay for its own
        // transfer; a negative one is still unknown and does not count. With 0 remaining and 0
        // confirmations the page waits, and with 0 remaining and 1 confirmation it offers the
        // adoption.
        const bool settled = view.remaining >= 0 && view.remaining <= util::kNetworkFee;
        if (settled && view.confirmations >= 1) {
            if (button(tr("mig_adopt"), 180)) view.adopt();
        } else if (settled || view.confirmations < 1) {
            ui::TextWrappedWhole(tr("mig_waiting_mine"));
        } else {
            coloured(colour(palette.error), tr("mig_remainder"));
            if (button(tr("mig_sweep_remaining"), 180)) view.sweepAll();
        }
        if (button(tr("refresh"), 110)) view.pollSweep();
        closeLabel = tr("mig_later");
        closeWidth = 100;
        break;
    }
    case 6:
        progress(tr("mig_adopting"), view.status);
        ui::TextWrappedWhole(tr("mig_adopting_note"));
        showClose = false;
        break;
    case 7:
        coloured(colour(palette.success), tr("mig_done"));
        ui::TextWrappedWhole(tr("mig_done_detail"));
        // The migration can be done and still have something to report: a status left over is
        // shown in the error colour under the success text.
        if (!view.status.empty()) coloured(colour(palette.error), view.status);
        closeLabel = tr("mig_done_btn");
        break;
    // Takes the failed step and any value without a page of its own; the close button keeps its
    // initial label and width.
    default:
        coloured(colour(palette.error), view.status);
        break;
    }
    // The order matters: `button` draws as well as asks, so `showClose` has to be tested first to
    // keep it off the page.
    if (showClose && button(closeLabel, closeWidth)) view.close();
    ui::EndOverlayDialog();
}

}  // namespace zentara::ui
