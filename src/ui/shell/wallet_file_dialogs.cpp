// The wallet-file dialogs: a recovered wallet file, an empty wallet with funded siblings, and
// the question and progress of a wallet switch.
#include "ui/shell/wallet_file_dialogs.h"

#include <imgui.h>

#include <algorithm>

#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/shell/dialog_widgets.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

ImVec4 colour(ui::PackedColor packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

// Both pushes are popped before returning, so the ImGui colour stack and the font stack leave here
// as they came.
void styled(int style, const ImVec4& tint, const char* text) {
    ui::Typography::instance().pushFont(style);
    ImGui::PushStyleColor(ImGuiCol_Text, tint);
    ui::TextWrappedWhole(text);
    ImGui::PopStyleColor();
    ui::Typography::instance().popFont();
}

// A link-like text button; true when clicked.
bool link(const char* label) {
    // The text is the last item when this returns, so a caller may ask IsItemHovered() straight
    // afterwards to attach a tooltip. A click counts on the press of the mouse button, not on its
    // release.
    ImGui::PushStyleColor(ImGuiCol_Text, colour(ui::GetColorPalette().primary));
    ImGui::TextUnformatted(label);
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return ImGui::IsItemClicked();
}

}  // namespace

// Called for every frame; the question wins over the progress whenever both are set. The view is
// const, yet most of its members are references, so the writes below change the caller's own
// state.
void RenderWalletSwitchDialog(const WalletSwitchView& view) {
    bool open = true;
    const bool question = view.question;
    // Read once, so that every branch of this frame works with the same phase even if another
    // thread moves it on meanwhile.
    const int phase = view.phase.load();
    // Only the question hands the overlay a flag to clear. Progress and failure pass nullptr and
    // end through their own buttons.
    const ui::OverlayDialogOptions options =
        ui::StandardOverlay(view.title.c_str(), question ? &open : nullptr, 520.0f, "switchstopnode");
    if (!ui::BeginOverlayDialog(options)) {
        // The overlay was closed instead of drawn: that counts as a cancel, so the target is
        // forgotten with the question. EndOverlayDialog() is left out because it belongs to a
        // successful begin.
        if (!open) {
            view.question = false;
            view.pendingTarget.clear();
        }
        return;
    }
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
    if (question) {
        ui::WarningRow(tr("switch_stopnode_warn"));
        ImGui::Spacing();
        ui::TextWrappedWhole(tr("switch_stopnode_body"));
        ImGui::Spacing();
        if (ui::TactileButton(tr("switch_stopnode_confirm"), ImVec2(200 * s, 0))) {
            // The target is taken out before the shared fields are reset; passing `pendingTarget`
            // itself would hand over an empty string. The clear() is needed because a moved-from
            // string has no specified content. Resetting before the call also keeps anything the
            // callback sets from being wiped here.
            const std::string target = std::move(view.pendingTarget);
            view.pendingTarget.clear();
            view.question = false;
            view.switchWallet(target, true, false);
        }
        ImGui::SameLine();
        if (ui::TactileButton(tr("cancel"), ImVec2(110 * s, 0))) {
            view.question = false;
            view.pendingTarget.clear();
        }
    } else if (phase == 4) {
        ui::WarningRow(view.error.c_str());
        // The short circuit keeps the repair button undrawn unless the failure was a corrupt file.
        // The repair is the same switch run again on that file, with the node stopped and
        // `salvage` set.
        if (view.corrupt && ui::TactileButton(tr("view.corruptrepair"), ImVec2(240 * s, 0))) {
            view.switchWallet(view.corruptPath, true, true);
        }
        if (ui::TactileButton(tr("close"), ImVec2(110 * s, 0))) {
            // Leaving the failure resets the phase along with the text, since phase 4 would
            // otherwise bring the failure branch back the next time the dialog is drawn.
            view.shown = false;
            view.phase = 0;
            view.error.clear();
        }
    } else {
        ui::Typography::instance().pushFont(ui::TypeStyle::Caption);
        ImGui::Text("%s %s", tr("switch_progress_from_label"), view.fromName.c_str());
        ui::Typography::instance().popFont();
        ImGui::Spacing();
        std::string status;
        std::string hint;
        // Phases other than 1, 2 and 4 end in the last two branches: phase 3 with a warm-up text
        // shows that text with the status line as its hint, and without one it shows the
        // reconnecting text and no hint.
        if (phase == 1) {
            status = tr("switch_progress_stopping");
            hint = tr("switch_progress_hint");
        } else if (phase == 2) {
            status = tr("switch_progress_starting");
        } else if (!view.wallet.warmupText.empty()) {
            status = view.wallet.warmupText;
            hint = view.wallet.statusText;
        } else {
            status = tr("switch_progress_reconnecting");
        }
        styled(ui::TypeStyle::Subtitle1, colour(palette.onSurface), (status + ui::AnimatedDots()).c_str());
        if (!hint.empty()) styled(ui::TypeStyle::Body2, colour(palette.onSurfaceMedium), hint.c_str());
        // The clock starts at the first drawn frame, not at the start of the switch: first drawn
        // at 40.0 s, a frame at 43.5 s reports 3.5 s. Nothing here returns it to 0, so the owner
        // must do that before another switch is timed.
        if (view.startedAt <= 0) view.startedAt = ImGui::GetTime();
        ImGui::TextUnformatted(view.elapsedText(ImGui::GetTime() - view.startedAt).c_str());
        ImGui::Spacing();
        // The switch goes on unseen.
        if (ui::TactileButton(tr("switch_progress_background"), ImVec2(220 * s, 0))) view.shown = false;
    }
    ui::EndOverlayDialog();
    // The overlay can also clear the flag in a frame that was drawn. The result is the same as
    // Cancel, and repeating the two resets after a button did them is harmless.
    if (!open) {
        view.question = false;
        view.pendingTarget.clear();
    }
}

// Draws the page that `state` selects. The only value written to it here is 0; the moves to work,
// success or failure have to come from the owner, started by the rebuild and restore callbacks.
void RenderWalletRecoveryDialog(const WalletRecoveryView& view) {
    if (!view.open) return;
    const bool working = view.state == 1;
    // While the work runs the overlay gets no flag to clear, so the dialog stays until the owner
    // changes the state.
    const ui::OverlayDialogOptions options = ui::StandardOverlay(
        tr("wallet_recovered_title"), working ? nullptr : &view.open, 620.0f, "walletrecovered");
    if (!ui::BeginOverlayDialog(options)) {
        // A closed dialog goes back to the choice, so the next opening does not begin on an old
        // result.
        if (!view.open) view.state = 0;
        return;
    }
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
    auto close = [&view] {
        view.open = false;
        view.state = 0;
    };
    switch (view.state) {
    case 0: {
        RenderRecoveredSafetyLine();
        ImGui::Spacing();
        ui::TextWrappedWhole(tr("wallet_recovered_warn"));
        ImGui::Spacing();
        const float width = ImGui::GetContentRegionAvail().x;
        const float height = 150 * s;
        if (view.hasRebuildTool) {
            // Two cards and the spacing fill the row exactly: 608 wide with a spacing of 8 gives
            // 300 each.
            const float half = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
            if (ui::RecoveryOptionCard(s, "##rcRepair", "\xEE\xA1\xA9", tr("wallet_recovery_rebuild_card"),
                                   tr("wallet_recovery_rebuild_card_desc"), tr("wallet_recovery_repair_go"), true,
                                   half, height)) {
                view.rebuild();
            }
            ImGui::SameLine();
            if (ui::RecoveryOptionCard(s, "##rcRestore", "\xEE\xA2\xB3", tr("wallet_recovery_restore_card"),
                                   tr("wallet_recovery_restore_card_desc"), tr("wallet_recovery_restore_go"), false,
                                   half, height)) {
                view.restore();
            }
        } else {
            // A single card is capped and centred: with 600 available at scale 1 it is 320 wide
            // and moves 140 to the right.
            const float card = std::min(width, 320 * s);
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - card) / 2);
            if (ui::RecoveryOptionCard(s, "##rcRestoreOnly", "\xEE\xA2\xB3", tr("wallet_recovery_restore_card"),
                                   tr("wallet_recovery_restore_card_desc"), tr("wallet_recovery_restore_go"), true,
                                   card, height)) {
                view.restore();
            }
        }
        ImGui::Spacing();
        if (link(tr("wallet_recovered_open_folder"))) view.openDataFolder();
        ImGui::SameLine();
        ImGui::TextUnformatted("\xC2\xB7");
        ImGui::SameLine();
        if (link(tr("wallet_recovery_decide_later"))) close();
        // This still refers to the link drawn above, because close() submits no item of its own.
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            // Wraps the tip at 22 font sizes, for example 352 pixels with a 16 pixel font;
            // unwrapped it would run on as one line.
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
    // This page offers no button at all: it is left only when the owner sets another state.
    case 1:
        ui::TextWrappedWhole(tr(view.wasRebuild ? "wallet_rebuild_started" : "wallet_restore_started"));
        ImGui::Spacing();
        ImGui::Text("%s%s", tr("wallet_recovery_working_label"), ui::AnimatedDots().c_str());
        break;
    case 2: {
        RenderRecoveredSafetyLine();
        ui::TextWrappedWhole(tr(view.wasRebuild ? "wallet_recovery_success_body" : "wallet_recovery_success_restore"));
        if (view.result == 1 && !view.message.empty()) {
            styled(ui::TypeStyle::Body2, colour(palette.warning), view.message.c_str());
        }
        const char* done = tr("wallet_recovery_done");
        // The button grows with the translated label but keeps a minimum. At scale 1 with a
        // padding of 8, a label 60 wide gives 60 + 16 + 28 = 104, while one 30 wide gives 74 and
        // is raised to 96.
        const float width = std::max(ImGui::CalcTextSize(done).x + ImGui::GetStyle().FramePadding.x * 2 + 28 * s, 96 * s);
        if (ui::TactileButton(done, ImVec2(width, 0))) {
            // Runs before close() resets the state, and only for a clean result; after a success
            // with a warning the button merely closes the dialog.
            if (view.result == 0) view.done();
            close();
        }
        break;
    }
    // Every state other than 0, 1 and 2 lands here, so an unexpected value shows as a failure and
    // not as an empty dialog.
    default: {
        styled(ui::TypeStyle::Subtitle1, colour(palette.error), tr("wallet_recovery_failure_title"));
        ui::TextWrappedWhole(tr("wallet_recovery_failure_body"));
        if (!view.message.empty()) {
            styled(ui::TypeStyle::Body2, colour(palette.error), view.message.c_str());
        }
        ImGui::Spacing();
        // Offers the method that was not just tried. After a failed restore without a rebuild tool
        // there is no other one, which leaves the folder and the close button.
        if (view.wasRebuild) {
            if (ui::TactileButton(tr("wallet_recovery_try_other"))) view.restore();
            styled(ui::TypeStyle::Caption, colour(palette.onSurfaceMedium), tr("wallet_recovered_restore_sub"));
        } else if (view.hasRebuildTool) {
            if (ui::TactileButton(tr("wallet_recovery_try_other"))) view.rebuild();
            styled(ui::TypeStyle::Caption, colour(palette.onSurfaceMedium), tr("wallet_recovered_rebuild_sub"));
        }
        if (ui::TactileButton(tr("wallet_recovered_open_folder"))) view.openDataFolder();
        styled(ui::TypeStyle::Caption, colour(palette.onSurfaceMedium), tr("wallet_recovered_open_folder_sub"));
        if (ui::TactileButton(tr("close"))) close();
        break;
    }
    }
    ui::EndOverlayDialog();
    // Covers a close made through the overlay during a drawn frame, which does not pass through
    // the lambda above.
    if (!view.open) view.state = 0;
}

// `salvage` selects the wording and the main action together, so the two must be changed in step.
void RenderEmptyWalletDialog(const EmptyWalletView& view) {
    if (!view.open) return;
    const bool salvage = view.salvage;
    const ui::OverlayDialogOptions options =
        ui::StandardOverlay(tr(salvage ? "empty_wallet_salvage_title" : "empty_wallet_warning_title"),
                            &view.open, 560.0f, "emptywalletwarn");
    if (!ui::BeginOverlayDialog(options)) return;
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float s = ui::DialogScale();
    styled(ui::TypeStyle::H5, colour(palette.onSurface),
           tr(salvage ? "empty_wallet_salvage_headline" : "empty_wallet_warning_headline"));
    ImGui::Spacing();
    ui::TextWrappedWhole(tr(salvage ? "empty_wallet_salvage_body" : "empty_wallet_warning_body"));
    if (!view.siblings.empty()) {
        ImGui::Spacing();
        for (const EmptyWalletView::Sibling& file : view.siblings) {
            // File names go through "%s", so a percent sign in one is printed and not read as a
            // format.
            ImGui::BulletText("%s", file.fileName.c_str());
            ImGui::SameLine();
            ui::Typography::instance().pushFont(ui::TypeStyle::Caption);
            ImGui::TextColored(colour(palette.onSurfaceMedium), "  %d %s", file.keys,
                               tr("empty_wallet_keys_suffix"));
            ui::Typography::instance().popFont();
        }
    }
    ImGui::Spacing();
    const char* action = tr(salvage ? "empty_wallet_restore" : "empty_wallet_open_manager");
    const float width = std::max(ImGui::CalcTextSize(action).x + ImGui::GetStyle().FramePadding.x * 2, 120 * s);
    if (ui::TactileButton(action, ImVec2(width, 0))) {
        // Cleared before the callback runs, so a callback that sets the flag again is not
        // overruled.
        view.open = false;
        if (salvage) {
            view.restore();
        } else {
            view.openWalletsDialog();
        }
    }
    ImGui::Spacing();
    if (link(tr("wallet_recovered_open_folder"))) view.openDataFolder();
    ImGui::SameLine();
    ImGui::TextUnformatted("\xC2\xB7");
    ImGui::SameLine();
    // Unlike the main button this does not clear `open`; that is left to the callback. Closing
    // through the overlay clears the flag without calling dismiss().
    if (link(tr("empty_wallet_warning_dismiss"))) view.dismiss();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("empty_wallet_warning_dismiss_tip"));
    ui::EndOverlayDialog();
}

}  // namespace zentara::ui
