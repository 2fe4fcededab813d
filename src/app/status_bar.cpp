#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/display_scale.h"
#include "app/glyphs.h"
#include "app/schema_metric.h"
#include "i18n/i18n.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/typography.h"

namespace zentara {

namespace {

constexpr const char* kStatusBar = "components.status-bar";
constexpr const char* kVersion = "1.1.1";

const char* tr(const char* key) { return I18n::instance().translate(key); }

const ImVec4 kWarmupText(1.0f, 0.8f, 0.0f, 1.0f);
const ImVec4 kWitnessText(0.6f, 0.8f, 1.0f, 1.0f);
const ImVec4 kMiningText(0.3f, 0.8f, 0.3f, 1.0f);
const ImVec4 kNodeMissingText(1.0f, 0.5f, 0.5f, 1.0f);

// A glyph of the small icon font; a drawn circle while the icon fonts are not loaded.
void glyph(unsigned codepoint, const ImVec4& color) {
    const float size = ImGui::GetFontSize();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 centre(at.x + size * 0.5f, at.y + size * 0.5f);
    const ImU32 packed = ImGui::ColorConvertFloat4ToU32(color);
    if (!ui::DrawGlyph(ImGui::GetWindowDrawList(), ui::ShellFont(ui::FontSlot::IconSmall), codepoint, centre, packed)) {
        ImGui::GetWindowDrawList()->AddCircleFilled(centre, size * 0.3f, packed);
    }
    ImGui::Dummy(ImVec2(size, size));
}

void dot(const ImVec4& color) { glyph(0xEF4A, color); }

}  // namespace

void App::renderStatusBar() {
    const float s = displayScale().ui();
    ui::UISchema& schema = ui::UISchema::instance();
    const ui::WindowStyle style = schema.window(kStatusBar, "window");
    const float height = style.height > 0 ? style.height * s : 24 * s;
    const float padX = style.paddingX * s;
    const float padY = style.paddingY * s;
    const float iconGap = ui::SchemaSize(kStatusBar, "icon-text-gap", 4) * s;
    const float sectionGap = ui::SchemaSize(kStatusBar, "section-gap", 12) * s;
    const float separatorGap = ui::SchemaSize(kStatusBar, "separator-gap", 12) * s;
    const ui::LabelStyle textStyle = schema.label(kStatusBar, "text-style");
    const float textOpacity = textStyle.opacity >= 0 ? textStyle.opacity : 0.6f;
    const float dotOpacity = [&] {
        const float value = schema.element(kStatusBar, "connection-dot").opacity;
        return value >= 0 ? value : 1.0f;
    }();

    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(padX, padY));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0, 0, 0, 0));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (ui::IsBackdropActive()) flags |= ImGuiWindowFlags_NoBackground;
    ImGui::BeginChild("##StatusBar", ImVec2(0, height), false, flags);
    ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    text.w *= textOpacity;
    ImGui::PushStyleColor(ImGuiCol_Text, text);
    const float offset = (height - padY - ImGui::GetFontSize()) / 2 + padY;
    if (offset > 0) ImGui::SetCursorPosY(offset);
    const ImVec2 top = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddLine(top, ImVec2(top.x + ImGui::GetWindowWidth(), top.y),
                                        ui::SchemaColor("var(--status-divider)", IM_COL32(255, 255, 255, 20)));

    const ImVec4 disabled = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    auto separator = [&] {
        ImGui::SameLine(0, sectionGap);
        ImGui::TextColored(disabled, "|");
        ImGui::SameLine(0, separatorGap);
    };

    if (state_.warmingUp || state_.connecting) {
        dot(ImVec4(1.0f, 0.7f, 0.0f, dotOpacity));
        ImGui::SameLine(0, iconGap);
        ImGui::TextColored(kWarmupText, "%s", state_.warmupText.empty() ? tr("sb_warming_up") : state_.warmupText.c_str());
    } else if (state_.connected) {
        dot(ImVec4(0.2f, 0.8f, 0.2f, dotOpacity));
        ImGui::SameLine(0, iconGap);
        ImGui::TextUnformatted(tr("connected"));
    } else {
        dot(ImVec4(0.8f, 0.2f, 0.2f, dotOpacity));
        ImGui::SameLine(0, iconGap);
        ImGui::TextUnformatted(tr("lite_no_wallet_short"));
    }

    separator();
    ImGui::TextUnformatted(formatText(tr("sb_block"), state_.blocks).c_str());

    const double now = ImGui::GetTime();
    if (state_.rescanPhaseKnown) {
        const char* label = state_.rescanPhase == 2 ? tr("sb_witness_cache") : tr("sb_building_witnesses");
        separator();
        if (state_.rescanPhaseProgress > 0.01f) {
            ImGui::TextColored(kWitnessText, "%s %.0f%%", label, state_.rescanPhaseProgress * 100.0f);
        } else {
            ImGui::TextColored(kWitnessText, "%s%s", label, animatedEllipsis(now));
        }
    } else if (state_.rescanning) {
        separator();
        if (state_.rescanProgress > 0.01f) {
            ImGui::TextColored(kWitnessText, "%s",
                               formatText(tr("sb_rescanning_pct"), state_.rescanProgress * 100.0f).c_str());
        } else {
            ImGui::TextColored(kWitnessText, "%s%s", tr("sb_rescanning"), animatedEllipsis(now));
        }
    } else if (state_.syncing) {
        const int target = state_.longestChain > 0 ? state_.longestChain : state_.headers;
        const int left = std::max(target - state_.blocks, 0);
        const double rate = sync_rate_.observe(state_.blocks, now);
        separator();
        ImGui::TextColored(kWarmupText, "%s", syncingText(state_.verificationProgress, left, rate).c_str());
    }

    if (state_.connected && state_.networkHashrate > 0) {
        separator();
        ImGui::TextUnformatted(networkHashrateText(state_.networkHashrate).c_str());
    }
    if (state_.generate || state_.poolMining) {
        separator();
        glyph(0xEA3C, kMiningText);
        ImGui::SameLine(0, iconGap);
        const double rate = state_.poolMining ? state_.minerHashrate10s : state_.localHashrate;
        ImGui::TextColored(kMiningText, "%s", formatText(tr("sb_mining_hs"), rate).c_str());
    }
    if (hasBackgroundWork()) {
        separator();
        const float pulse = 0.6f + 0.4f * std::sin(3.0f * static_cast<float>(now));
        glyph(0xE163, ImVec4(0.6f, 0.8f, 1.0f, pulse));
        ImGui::SameLine(0, iconGap);
        ImGui::TextColored(kWitnessText, "%s%s", transactionProgressText().c_str(), animatedEllipsis(now));
    }

    // Right side: the status text (or the node notice) and the version.
    const std::string version = formatText("v%s", kVersion);
    const float windowWidth = ImGui::GetWindowWidth();
    const float versionX = windowWidth - ImGui::CalcTextSize(version.c_str()).x - padX;
    ImGui::SameLine();
    const float cursorX = ImGui::GetCursorPosX();
    if (!status_text_.empty() && status_text_ != "Connected") {
        std::string shown = status_text_;
        const float room = std::max(24 * s, versionX - cursorX - 2 * sectionGap);
        if (ImGui::CalcTextSize(shown.c_str()).x > room) {
            while (!shown.empty() && ImGui::CalcTextSize((shown + "...").c_str()).x > room) popLastCharacter(shown);
            shown += "...";
        }
        const float width = ImGui::CalcTextSize(shown.c_str()).x;
        ImGui::SetCursorPosX(std::max(cursorX + sectionGap, versionX - width - sectionGap));
        ImGui::TextColored(disabled, "%s", shown.c_str());
        ImGui::SameLine();
    } else if (daemonStatusText().find("Error") != std::string::npos) {
        const char* notice = tr("sb_daemon_not_found");
        ImGui::SetCursorPosX(versionX - ImGui::CalcTextSize(notice).x - sectionGap);
        ImGui::TextColored(kNodeMissingText, "%s", notice);
        ImGui::SameLine();
    }
    ImGui::SetCursorPosX(versionX);
    ImGui::TextUnformatted(version.c_str());

    ImGui::PopStyleColor();
    ImGui::EndChild();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
}

}  // namespace zentara
