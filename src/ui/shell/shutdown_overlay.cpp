// The overlay over the whole window while the program shuts down.
#include "ui/shell/shutdown_overlay.h"

#include <imgui.h>

#include <algorithm>

#include "i18n/i18n.h"
#include "ui/shell/glyphs.h"
#include "ui/shell/schema_metric.h"
#include "ui/shell/status_text.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

// The value comes back unscaled: the spinner's radius and thickness are multiplied by the scale at
// the call, while its speed and the separator's fraction are used as they are.
float shutdownMetric(const char* key, float fallback) { return ui::SchemaSize("components.shutdown", key, fallback); }

ImVec4 colorOf(ui::PackedColor color) { return ImGui::ColorConvertU32ToFloat4(color); }

// A negative style, or one whose font is not loaded, keeps the current font. The width is measured
// after the push, since it depends on the font; a text wider than the window starts at 0 instead
// of left of it.
void centredText(const std::string& text, const ImVec4& color, int style = -1) {
    ImFont* font = style >= 0 ? ui::ShellFont(style) : nullptr;
    if (font) ImGui::PushFont(font);
    const float width = ImGui::CalcTextSize(text.c_str()).x;
    ImGui::SetCursorPosX(std::max(0.0f, (ImGui::GetWindowWidth() - width) * 0.5f));
    ImGui::TextColored(color, "%s", text.c_str());
    if (font) ImGui::PopFont();
}

}  // namespace

bool RenderShutdownOverlay(ShutdownOverlayState& state, const std::string& status, float s) {
    const ImGuiIO& io = ImGui::GetIO();
    bool forceQuit = false;
    // Time is summed from frame times, so the state must outlive the frames; nothing here sets
    // elapsed back.
    state.elapsed += io.DeltaTime;
    // A new status restarts only the stale count. A shutdown that reports something every 5
    // seconds never reaches 8 stale seconds, but still gets the button once 20 have passed in all.
    if (status != state.seenStatus) {
        state.seenStatus = status;
        state.staleSeconds = 0;
    } else {
        state.staleSeconds += io.DeltaTime;
    }
    const bool showForceQuit = state.staleSeconds >= 8 || state.elapsed >= 20;

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.04f, 0.04f, 0.06f, 0.92f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings;
    // While there is no button to press the overlay takes neither mouse nor navigation input; the
    // flags must go in the same frame the button appears, or it could not be clicked.
    if (!showForceQuit) flags |= ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoNav;
    ImGui::Begin("##ShutdownOverlay", nullptr, flags);

    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float line = ImGui::GetTextLineHeightWithSpacing();
    const float radius = s * shutdownMetric("spinner-radius", 20);
    const float panelHeight = shutdownMetric("panel-max-height", 160);
    const ImFont* heading = ui::ShellFont(ui::TypeStyle::H5);
    // An estimate of the block's height, used only to centre it. At s = 1, with a line of 20 and
    // no heading font, it is 30 + 12 + 40 + 140 + 160 = 382, so a viewport 800 high starts the
    // text at 209; a low one starts it two lines down.
    const float content = (heading ? heading->FontSize : 1.5f * line) + 12 * s + 2 * radius + 7 * line + panelHeight;
    ImGui::SetCursorPosY(std::max(2 * line, (viewport->Size.y - content) / 2));

    centredText(tr("shutting_down"), colorOf(palette.warning), ui::TypeStyle::H5);
    ImGui::Spacing();
    ImGui::Spacing();
    ImGui::Spacing();

    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Draw list calls take screen coordinates and do not move the cursor, so the position is read
    // here and the Dummy below reserves the spinner's height.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 centre(ImGui::GetWindowPos().x + ImGui::GetWindowWidth() * 0.5f, origin.y + radius + 2 * s);
    const float thickness = s * shutdownMetric("spinner-thickness", 3);
    draw->AddCircle(centre, radius, ui::SchemaColor("var(--spinner-track)", 0x19FFFFFF), 48, thickness);
    // An angle in radians: at the fallback speed of 2.5 one turn takes about 2.5 seconds.
    const float start = state.elapsed * shutdownMetric("spinner-speed", 2.5f);
    // The arc spans three quarters of a circle (1.5 pi) and turns because its start angle grows.
    draw->PathArcTo(centre, radius, start, start + 4.712389f, 36);
    draw->PathStroke(ui::SchemaColor("var(--spinner-active)", 0xC800DAFF), 0, thickness);
    ImGui::Dummy(ImVec2(0, 2 * radius + 8 * s));
    ImGui::Spacing();

    if (!status.empty()) centredText(status, ImVec4(0.75f, 0.75f, 0.75f, 1));
    ImGui::Spacing();
    centredText(ui::shutdownElapsedText(state.elapsed), ImVec4(0.45f, 0.45f, 0.45f, 1), ui::TypeStyle::Caption);

    if (showForceQuit) {
        ImGui::Spacing();
        ImGui::Spacing();
        // The notice needs a status that has itself stood still for 8 seconds; when only the total
        // time brought the button, the button comes alone.
        if (state.staleSeconds >= 8 && !status.empty()) {
            centredText(std::string(tr("appx_still_status_prefix")) + status + tr("appx_still_status_suffix"),
                        colorOf(palette.warning));
            ImGui::Spacing();
        }
        const char* label = tr("force_quit");
        const float width = ImGui::CalcTextSize(label).x + 32 * s;
        ImGui::SetCursorPosX((ImGui::GetWindowWidth() - width) * 0.5f);
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.6f, 0.15f, 0.15f, 0.9f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.75f, 0.2f, 0.2f, 1));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.5f, 0.1f, 0.1f, 1));
        if (ImGui::Button(label, ImVec2(width, 0))) state.forceQuitConfirmRequested = true;
        ImGui::PopStyleColor(3);
        // IsItemHovered speaks of the last item, so this has to stay ahead of the next widget.
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("force_quit_warning"));
    }

    // The press is kept as a request and the popup opened here, at the same ID level as
    // BeginPopupModal. Clearing the request makes OpenPopup run once per press.
    if (state.forceQuitConfirmRequested) {
        ImGui::OpenPopup("##ForceQuitConfirm");
        state.forceQuitConfirmRequested = false;
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // This stands outside the button's block, so an open confirmation stays up when a new status
    // hides the button again. EndPopup belongs only to a Begin that returned true.
    if (ImGui::BeginPopupModal("##ForceQuitConfirm", nullptr,
                               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(tr("force_quit_confirm_title"));
        ImGui::Spacing();
        ImGui::TextUnformatted(tr("force_quit_confirm_msg"));
        ImGui::Spacing();
        ImGui::Spacing();
        if (ImGui::Button(tr("cancel"), ImVec2(120 * s, 0))) ImGui::CloseCurrentPopup();
        ImGui::SameLine();
        const ImVec4 error = colorOf(palette.error);
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(error.x, error.y, error.z, 0xD2 / 255.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(error.x, error.y, error.z, 1));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(error.x, error.y, error.z, 0xA0 / 255.0f));
        if (ImGui::Button(tr("force_quit_yes"), ImVec2(120 * s, 0))) {
            // Nothing is ended here: the caller sees true for this one frame and must act on it.
            forceQuit = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::PopStyleColor(3);
        ImGui::EndPopup();
    }

    ImGui::Spacing();
    ImGui::Spacing();
    const float width = ImGui::GetWindowWidth();
    const float fraction = shutdownMetric("separator-pad-fraction", 0.25f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float left = ImGui::GetWindowPos().x;
    // With the fallback fraction of 0.25 a window 1000 wide gets a line from 250 to 750.
    draw->AddLine(ImVec2(left + width * fraction, at.y), ImVec2(left + width * (1 - fraction), at.y),
                  ui::SchemaColor("var(--status-divider)", 0x1EFFFFFF), 1.0f);
    ImGui::Dummy(ImVec2(0, 4 * s));
    ImGui::Spacing();

    // Unlike EndPopup, End is due whatever Begin returned. The two style variables and the one
    // colour pushed before the window are popped after it.
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    return forceQuit;
}

}  // namespace zentara::ui
