/*
 * Draws what fills the window when there is no wallet content to show: a notice with two buttons,
 * or a spinner with headings and progress. Both lay out one centred column from the top down, with
 * a running `y` in screen coordinates that each helper moves past what it drew, so the order of
 * calls is the order on screen. Sizes come from the schema with fallbacks and are multiplied by
 * the scale `s`. Nothing is kept here between frames: the caller owns the animation time, and
 * button presses go back in the answer.
 */
#include "ui/shell/loading_overlay.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/shell/glyphs.h"
#include "ui/shell/schema_metric.h"
#include "ui/shell/status_text.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_state.h"

namespace zentara::ui {

namespace {

float loadingMetric(const char* key, float fallback) { return ui::SchemaSize("screens.loading", key, fallback); }

// One centred line of the column in a style of the type scale; returns its height.
float centredLine(float& y, float centreX, const std::string& text, const ImVec4& color, float wrap,
                  int style = ui::TypeStyle::Caption) {
    ImFont* font = ui::ShellFont(style);
    if (font) ImGui::PushFont(font);
    // Measured after the font is pushed and with the same wrap width as the drawing, otherwise the
    // centring and the height added to `y` would not fit the text.
    const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, false, wrap);
    // A 200 wide text around centreX 640 starts at 540. Each line of a wrapped text starts at this
    // same left edge; only the block is centred.
    ImGui::SetCursorScreenPos(ImVec2(centreX - std::min(size.x, wrap) * 0.5f, y));
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    if (font) ImGui::PopFont();
    y += size.y;
    return size.y;
}

}  // namespace

NoWalletAnswer RenderNoWalletOpen(float s) {
    NoWalletAnswer answer;
    const float gap = loadingMetric("vertical-gap", 8) * s;
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const float centreX = origin.x + size.x / 2;
    // In a window 600 wide at s = 1 the text wraps at 480, in one 1000 wide at 560.
    const float wrap = std::min(560 * s, 0.8f * size.x);
    float y = origin.y + std::max(2 * ImGui::GetTextLineHeightWithSpacing(), size.y * 0.3f);
    centredLine(y, centreX, tr("lite_no_wallet_title"), ImVec4(220 / 255.f, 220 / 255.f, 220 / 255.f, 1), wrap,
                ui::TypeStyle::Subtitle1);
    y += 2 * gap;
    centredLine(y, centreX, tr("lite_no_wallet_msg"), ImVec4(180 / 255.f, 180 / 255.f, 180 / 255.f, 1), wrap,
                ui::TypeStyle::Body2);
    y += 3 * gap;
    ImGui::SetCursorScreenPos(ImVec2(origin.x, y));
    ImGui::SetCursorPosX(0);
    ui::CenteredButtonPair(tr("lite_restore_title"), true, tr("file_notice_open_folder"), &answer.restore,
                           &answer.openFolder);
    return answer;
}

void RenderLoadingOverlay(const WalletState& wallet, const std::string& heading, float& animationTime, float s) {
    const float radius = loadingMetric("spinner-radius", 18) * s;
    const float thickness = loadingMetric("spinner-thickness", 2.5f) * s;
    const float speed = loadingMetric("spinner-speed", 2.5f);
    const float gap = loadingMetric("vertical-gap", 8) * s;
    const float barHeight = loadingMetric("progress-bar", 6) * s;
    const float barRounding = loadingMetric("progress-bar", 3) * s;
    const float barWidth = loadingMetric("progress-width", 260) * s;

    animationTime += ImGui::GetIO().DeltaTime;
    // The spinner turns: the loop keeps drawing (at the display's rate) while it shows.
    ui::AnimationActive = true;
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const float centreX = origin.x + size.x / 2;
    const float line = ImGui::GetTextLineHeightWithSpacing();
    const float total = 2 * radius + 3 * gap + 3 * line + barHeight;
    float y = origin.y + std::max(2 * line, (size.y - total) / 2);

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 centre(centreX, y + radius + 2 * s);
    draw->AddCircle(centre, radius, ui::SchemaColor("var(--spinner-track)", IM_COL32(255, 255, 255, 25)), 48,
                    thickness);
    // An angle in radians: at speed 2.5 a full turn takes about 2.5 seconds. The arc drawn from it
    // spans 1.5 pi, three quarters of the circle.
    const float start = animationTime * speed;
    draw->PathArcTo(centre, radius, start, start + 3.14159265f * 1.5f, 36);
    draw->PathStroke(ui::SchemaColor("var(--spinner-active)", IM_COL32(255, 218, 0, 200)), 0, thickness);
    y += 2 * radius + gap + 4 * s;

    const float wrap = std::min(640 * s, 0.8f * size.x);
    centredLine(y, centreX, heading, ImVec4(220 / 255.f, 220 / 255.f, 220 / 255.f, 1), wrap, ui::TypeStyle::Subtitle1);
    y += gap;
    if ((wallet.warmingUp || wallet.connecting) && !wallet.statusText.empty()) {
        centredLine(y, centreX, wallet.statusText, ImVec4(160 / 255.f, 160 / 255.f, 160 / 255.f, 200 / 255.f), wrap);
        y += gap;
    }

    // Captures `y` by reference and moves it below the bar, so a line drawn next lands under it.
    // `progress` must already lie within 0 to 1, or the fill would leave the track.
    auto bar = [&](float progress) {
        const ImVec2 min(centreX - barWidth / 2, y);
        draw->AddRectFilled(min, ImVec2(min.x + barWidth, y + barHeight),
                            ui::SchemaColor("var(--progress-track)", IM_COL32(255, 255, 255, 30)), barRounding);
        // A fill of a pixel or less is left out: on a 260 wide bar, 0.3 % would be 0.78 pixels.
        if (progress * barWidth > 1) {
            draw->AddRectFilled(min, ImVec2(min.x + progress * barWidth, y + barHeight),
                                ui::SchemaColor("var(--primary)", IM_COL32(255, 218, 0, 200)), barRounding);
        }
        y += barHeight + gap;
    };
    const ImVec4 grey(150 / 255.f, 150 / 255.f, 150 / 255.f, 1);
    if (wallet.rescanPhaseKnown) {
        const float p = std::clamp(wallet.rescanPhaseProgress, 0.0f, 1.0f);
        bar(p);
        std::string text;
        // The percentage is shown only above 1 %; up to there the text names the work without a
        // number. A progress of 0.42 is passed on as 42, and the remaining blocks are added only
        // when their count is above zero.
        if (wallet.rescanPhase == 2 && p > 0.01f) {
            text = wallet.rescanBlock > 0
                       ? formatText(tr("appx_rebuilding_witness_cache_blocks_left"), p * 100.0f, wallet.rescanBlock)
                       : formatText(tr("appx_rebuilding_witness_cache_pct"), p * 100.0f);
        } else if (p > 0.01f) {
            text = formatText(tr("appx_setting_initial_sapling_witnesses"), p * 100.0f);
        } else {
            text = tr("appx_rebuilding_sapling_note_witnesses");
        }
        centredLine(y, centreX, text, grey, wrap);
        y += gap;
    }
    const std::string syncLine = overlaySyncText(wallet.verificationProgress, wallet.blocks, wallet.headers);
    // Independent of the rescan part above, so both bars can show, one under the other. Without a
    // connection the last known block is shown instead, if there is one.
    if (wallet.connected && wallet.syncing && !syncLine.empty()) {
        bar(static_cast<float>(std::clamp(wallet.verificationProgress, 0.0, 1.0)));
        centredLine(y, centreX, syncLine, grey, wrap);
    } else if (!wallet.connected && wallet.blocks >= 1) {
        centredLine(y, centreX, formatText(tr("appx_last_block_n"), wallet.blocks),
                    ImVec4(130 / 255.f, 130 / 255.f, 130 / 255.f, 1), wrap);
    }
}

}  // namespace zentara::ui
