/*
 * Shows a chain data run and its outcome, with one view for each step. renderFrame() opens the
 * overlay and picks the view from the stored step. attach() takes ownership of a run and enters at
 * the progress view, where renderProgress() polls it in each frame, moves on to success or failure
 * once it has finished, and then drops it. Closing only clears the open flag, so the step and the
 * run outlast it, and a run is polled only while the dialog is being drawn.
 */
#include "ui/dialogs/bootstrap_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/header_dialog_draw.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"

namespace zentara::ui {

using namespace header;

namespace {

// Has no slash at its end, because mirrorArchiveUrl() puts one in.
constexpr const char* kMirrorBase = "https://bootstrap-mirror.zentara.network";

struct State {
    bool open = false;
    DialogHost* host = nullptr;
    int step = BootstrapDialog::Intro;
    // Owned from attach() until renderProgress() has seen it finish. The progress step without a
    // run counts as a failure.
    std::unique_ptr<BootstrapRun> run;
    // Keeps the cancel button disabled from the request until the run has ended.
    bool cancelRequested = false;
    std::string error;
};

State& state() { return CurrentPageStates().get<State>(); }

ImFont* buttonFont() { return StyleFont(TypeStyle::Button); }

}  // namespace

// The match on "Stopping" is case-sensitive and may sit anywhere in the text. It changes both
// label and dot while the node runs, but only the dot once it does not: a node that is down with
// "Stopping" still in its text reads as stopped with an amber dot, otherwise with a grey one.
BootstrapNodeLine BootstrapNodeStatus(bool running, const std::string& statusText) {
    const bool stopping = statusText.find("Stopping") != std::string::npos;
    if (running) {
        return stopping ? BootstrapNodeLine{"bootstrap_daemon_stopping", IM_COL32(255, 167, 38, 200)}
                        : BootstrapNodeLine{"bootstrap_daemon_running", IM_COL32(76, 175, 80, 200)};
    }
    return {"bootstrap_daemon_stopped", stopping ? IM_COL32(255, 167, 38, 200) : IM_COL32(120, 120, 120, 160)};
}

// Leaves the step alone, so a dialog closed during a run comes back to its progress.
void BootstrapDialog::open(DialogHost& host) {
    State& s = state();
    s.open = true;
    s.host = &host;
}

void BootstrapDialog::attach(DialogHost& host, std::unique_ptr<BootstrapRun> run) {
    State& s = state();
    s.open = true;
    s.host = &host;
    // An earlier run still held here is destroyed by this assignment. Its destructor cancels and
    // joins the worker, so the call can wait for that.
    s.run = std::move(run);
    s.cancelRequested = false;
    s.step = Progress;
}

void BootstrapDialog::close() { state().open = false; }
bool BootstrapDialog::isOpen() { return state().open; }
int BootstrapDialog::step() { return state().step; }
const std::string& BootstrapDialog::errorText() { return state().error; }
bool BootstrapDialog::cancelRequested() { return state().cancelRequested; }

void BootstrapDialog::reset() {
    State& s = state();
    s.open = false;
    s.step = Intro;
}

std::string BootstrapDialog::mirrorArchiveUrl() { return std::string(kMirrorBase) + "/" + "ZENTARA.zip"; }

// Asks the run to stop and does not wait. The progress view stays until isFinished() is true, and
// a run that reached state 4 all the same still counts as a success.
void BootstrapDialog::requestCancel() {
    State& s = state();
    s.cancelRequested = true;
    if (s.run) s.run->cancel();
}

void BootstrapDialog::renderFrame() {
    State& s = state();
    if (!s.host || !s.open) return;
    const float dp = DialogScale();
    OverlayDialogOptions options = StandardOverlay(tr("download_bootstrap"), &s.open, 500.0f, nullptr, 0.94f);
    if (!BeginOverlayDialog(options)) return;
    // A view may change the step while it draws; the new view then appears in the next frame.
    switch (s.step) {
    case Intro: render(dp); break;
    case Progress: renderProgress(dp); break;
    case Success: renderSuccess(dp); break;
    default: renderFailure(dp); break;
    }
    EndOverlayDialog();
}

void BootstrapDialog::render(float dp) {
    State& s = state();
    const ColorPalette& palette = GetColorPalette();
    ImGui::Spacing();
    ui::TextWrappedWhole(tr("bootstrap_desc"));
    ImGui::Spacing();
    IconLabel(tr("bootstrap_warning"), ImGui::ColorConvertU32ToFloat4(palette.warning));
    ImGui::Spacing();
    {
        FontScope icon(IconFont(0));
        ImGui::PushStyleColor(ImGuiCol_Text, palette.onSurfaceDisabled);
        ImGui::TextUnformatted("\xEE\xA3\xA8");
        ImGui::PopStyleColor();
    }
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, palette.onSurfaceMedium);
    ui::TextWrappedWhole(tr("bootstrap_trust_warning"));
    ImGui::PopStyleColor();
    ImGui::Spacing();
    ImGui::Spacing();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Two buttons of 140, one of 90 and the two gaps. At scale 1 with a spacing of 8 that is 386,
    // so 452 available shifts the row by 33; in a narrower window the shift stays at 0 and the row
    // starts at the left.
    const float rowWidth = 2 * 140 * dp + 90 * dp + 2 * spacing;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - rowWidth) * 0.5f));
    // Neither download starts anything in this edition: no node here takes the chain data.
    TactileButton(tr("download"), ImVec2(140 * dp, 0), buttonFont());
    ImGui::SameLine();
    if (TactileButton(tr("bootstrap_mirror"), ImVec2(140 * dp, 0), buttonFont())) (void)mirrorArchiveUrl();
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr("bootstrap_mirror_tooltip"));
    ImGui::SameLine();
    if (TactileButton(tr("cancel"), ImVec2(90 * dp, 0), buttonFont())) s.open = false;
}

void BootstrapDialog::renderProgress(float dp) {
    State& s = state();
    // Nothing more is drawn in this frame; the failure view follows in the next one with this
    // text.
    if (!s.run) {
        s.step = Failure;
        s.error = tr("grpc_bootstrap_not_initialized");
        return;
    }
    const ColorPalette& palette = GetColorPalette();
    const BootstrapRunProgress progress = s.run->getProgress();
    StyledText(TypeStyle::Subtitle2, palette.onSurface,
               tr(progress.state == 1   ? "bootstrap_downloading"
                  : progress.state == 2 ? "bootstrap_verifying"
                                        : "bootstrap_extracting"));
    ImGui::Spacing();
    PercentBar(progress.percent, dp);
    ImGui::Spacing();
    ImGui::TextUnformatted(progress.status.c_str());
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f%%", progress.percent);
    // Sets the percentage against the right edge: a content edge at 484 and a text 40 wide start
    // it at 444. An offset of 0 makes SameLine follow the previous item instead.
    ImGui::SameLine(std::max(0.0f, ImGui::GetWindowContentRegionMax().x - ImGui::CalcTextSize(percent).x));
    ImGui::TextUnformatted(percent);
    if (progress.state == 3) StyledText(TypeStyle::Caption, palette.onSurfaceMedium, tr("bootstrap_wallet_protected"));
    ImGui::Spacing();
    const BootstrapNodeLine node = BootstrapNodeStatus(s.host->embeddedDaemonRunning(), s.host->daemonStatusText());
    const ImVec2 line = ImGui::GetCursorScreenPos();
    ImFont* caption = StyleFont(TypeStyle::Caption);
    const float lineHeight = FontSize(caption);
    // The dot is 7 scaled units wide and does not move the cursor, so the text is placed by hand
    // at 13, which leaves a gap of 6.
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(line.x + 3.5f * dp, line.y + lineHeight * 0.5f), 3.5f * dp, node.color);
    ImGui::SetCursorScreenPos(ImVec2(line.x + 13 * dp, line.y));
    StyledText(TypeStyle::Caption, palette.onSurfaceDisabled, tr(node.key));
    ImGui::Spacing();
    ImGui::Spacing();
    ImGui::BeginDisabled(s.cancelRequested);
    if (TactileButton(tr("cancel"), ImVec2(100 * dp, 0), buttonFont())) requestCancel();
    // Needed whatever value BeginDisabled() was given, so the flag may change between the two.
    ImGui::EndDisabled();

    // Tested after drawing, so the last progress is painted once before the view changes.
    if (s.run->isFinished()) {
        // Read again because the worker may have moved on since the copy at the top; a copy taken
        // after isFinished() turned true holds the final state and error.
        const BootstrapRunProgress last = s.run->getProgress();
        if (last.state == 4) {
            s.step = Success;
            // Reached with state 4 alone; a failed or cancelled run does not mark the bootstrap as
            // completed.
            s.host->markBootstrapCompleted();
        } else {
            s.error = last.error.empty() ? tr("grpc_bootstrap_failed") : last.error;
            s.step = Failure;
        }
        // The step has to be changed by now, since the progress view without a run would report a
        // failure.
        s.run.reset();
        s.cancelRequested = false;
    }
}

void BootstrapDialog::renderSuccess(float dp) {
    State& s = state();
    const ColorPalette& palette = GetColorPalette();
    ImGui::Spacing();
    StyledText(TypeStyle::H6, palette.success, tr("bootstrap_success"));
    ImGui::Spacing();
    ui::TextWrappedWhole(tr("bootstrap_success_desc"));
    ImGui::Spacing();
    ImGui::Spacing();
    if (TactileButton(tr("close"), ImVec2(90 * dp, 0), buttonFont())) s.open = false;
}

// Shows the text that renderProgress() stored. Closing keeps step and text, so this view returns
// on open() until attach() or reset() moves the step.
void BootstrapDialog::renderFailure(float dp) {
    State& s = state();
    const ColorPalette& palette = GetColorPalette();
    ImGui::Spacing();
    StyledText(TypeStyle::H6, palette.error, tr("bootstrap_failed"));
    ImGui::Spacing();
    ui::TextWrappedWhole(s.error);
    ImGui::Spacing();
    ImGui::Spacing();
    // Retry starts nothing in this edition, as the download does not.
    TactileButton(tr("retry"), ImVec2(120 * dp, 0), buttonFont());
    ImGui::SameLine();
    if (TactileButton(tr("close"), ImVec2(90 * dp, 0), buttonFont())) s.open = false;
}

}  // namespace zentara::ui
