#include "ui/widgets/glass_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/render/acrylic_backend.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/render/theme_effect_renderers.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/widget_colors.h"
#include "ui/widgets/widget_state.h"

namespace zentara::ui {
namespace {

// Theme tokens of the panel, recomputed when the schema's generation moves.
struct GlassTokens {
    bool valid = false;
    std::uint32_t generation = 0;
    bool lightSkin = false;
    PackedColor fill = 0;
    PackedColor noiseTint = 0;
    PackedColor border = 0;
};

const GlassTokens& tokens() {
    static GlassTokens t;
    UISchema& schema = UISchema::instance();
    if (t.valid && t.generation == schema.generation()) return t;
    t.valid = true;
    t.generation = schema.generation();
    t.lightSkin = schema.themeName() == "Light" || schema.themeName() == "Marble";
    t.fill = schema.resolveColor("var(--glass-fill)", packColor(255, 255, 255, 18));
    t.noiseTint = schema.resolveColor("var(--glass-noise-tint)", packColor(255, 255, 255, 10));
    t.border = schema.resolveColor("var(--glass-border)", packColor(255, 255, 255, 30));
    return t;
}

void drawSoftShadow(ImDrawList* dl, const ImVec2& min, const ImVec2& max, float rounding) {
    const float e = UiScale();
    const float spread = 6.0f * e;
    const float sigma = 2.4f * e;
    const ImVec4 current(dl->GetClipRectMin().x, dl->GetClipRectMin().y, dl->GetClipRectMax().x,
                         dl->GetClipRectMax().y);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImVec2 clipMin(std::max({current.x - spread, min.x - spread, vp->Pos.x}),
                   std::max({current.y - spread, min.y - spread, vp->Pos.y}));
    ImVec2 clipMax(std::min({current.z + spread, max.x + spread, vp->Pos.x + vp->Size.x}),
                   std::min({current.w + spread, max.y + spread, vp->Pos.y + vp->Size.y}));
    clipMax.x = std::max(clipMax.x, clipMin.x);
    clipMax.y = std::max(clipMax.y, clipMin.y);
    dl->PushClipRect(clipMin, clipMax, false);
    for (int i = 0; i <= 5; ++i) {
        const float h = static_cast<float>(i) * spread / 5.0f;
        const int alpha = static_cast<int>(34.0f * std::exp(-h * h / (2.0f * sigma * sigma)) + 0.5f);
        if (alpha <= 0) continue;
        dl->AddRect(ImVec2(min.x - h, min.y - h), ImVec2(max.x + h, max.y + h), packColor(0x32, 0x35, 0x3A, alpha),
                    h + rounding, 0, 1.3f * e);
    }
    dl->PopClipRect();
}

int scaledAlpha(int alpha, int wanted, int reference) {
    if (wanted == reference) return alpha;
    return std::min(255, static_cast<int>(static_cast<float>(alpha) * static_cast<float>(wanted) /
                                          static_cast<float>(reference)));
}

}  // namespace

void DrawGlassPanel(ImDrawList* dl, const ImVec2& min, const ImVec2& max, const GlassPanelSpec& panelLook) {
    if (!dl) return;
    const GlassTokens& t = tokens();
    if (t.lightSkin) drawSoftShadow(dl, min, max, panelLook.rounding);

    const ColorPalette& palette = GetColorPalette();
    if (!IsBackdropActive() || IsLowSpecMode() || ForcePlainGlassPanels) {
        dl->AddRectFilled(min, max, palette.surfaceAtElevation(1), panelLook.rounding);
        return;
    }

    const float opacity = ImGuiAcrylic::GetUiOpacity();
    const bool opaque = opacity >= 0.99f;
    if (ImGuiAcrylic::IsEnabled() && ImGuiAcrylic::IsAvailable()) {
        if (!opaque) ImGuiAcrylic::DrawAcrylicRect(dl, min, max, GetThemeColors().panel(), panelLook.rounding);
    } else if (!opaque) {
        dl->AddRectFilled(min, max, WithAlpha(t.fill, scaledAlpha(AlphaOf(t.fill), panelLook.fillAlpha, 18)),
                          panelLook.rounding);
    }
    dl->AddRectFilled(min, max, WithAlpha(palette.surfaceAtElevation(1), static_cast<int>(opacity * 255.0f)),
                      panelLook.rounding);

    const float noise = ImGuiAcrylic::GetNoiseOpacity();
    if (noise > 0.0f) {
        const float inset = 0.3f * panelLook.rounding;
        const int alpha = std::min(255, static_cast<int>(noise * static_cast<float>(AlphaOf(t.noiseTint))));
        DrawNoiseOverlay(dl, ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                         WithAlpha(t.noiseTint, alpha));
    }

    int borderAlpha = scaledAlpha(AlphaOf(t.border), panelLook.borderAlpha, 30);
    if (!opaque) borderAlpha = static_cast<int>(static_cast<float>(borderAlpha) * opacity);
    dl->AddRect(min, max, WithAlpha(t.border, borderAlpha), panelLook.rounding, 0, panelLook.borderWidth);

    const ThemeEffects& fx = ThemeEffects::instance();
    const bool decorations = !fx.userDisabled && (fx.rainbowBorder.enabled || fx.shimmer.enabled ||
                                                  fx.specularGlare.enabled);
    if (fx.enabled && (decorations || fx.edgeTrace.enabled || fx.emberRise.enabled || fx.gradientBorder.enabled)) {
        // The effects lie over everything, on the foreground list, but only where the panel
        // itself shows: a card scrolled out of its region shows no border below the region.
        const ImVec2 clipMin = dl->GetClipRectMin();
        const ImVec2 clipMax = dl->GetClipRectMax();
        if (max.x <= clipMin.x || max.y <= clipMin.y || min.x >= clipMax.x || min.y >= clipMax.y) return;
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        fg->PushClipRect(clipMin, clipMax, false);
        if (!fx.userDisabled) {
            if (fx.rainbowBorder.enabled) effects::drawRainbowBorder(fx, fg, min, max, panelLook.rounding, panelLook.borderWidth);
            if (fx.shimmer.enabled) effects::drawShimmer(fx, fg, min, max, panelLook.rounding);
            if (fx.specularGlare.enabled) effects::drawSpecularGlare(fx, fg, min, max, panelLook.rounding);
        }
        effects::drawPanelEdgeTrace(fx, fg, min, max, panelLook.rounding);
        fg->PopClipRect();
    }
}

void BeginGlassCard(GlassCard& card, const GlassPanelSpec& panelLook, float topPadding, float indent, float bottomPadding) {
    card.drawList = ImGui::GetWindowDrawList();
    card.start = ImGui::GetCursorScreenPos();
    card.width = ImGui::GetContentRegionAvail().x;
    card.indent = indent;
    card.bottomPadding = bottomPadding;
    card.panelLook = panelLook;
    card.splitter.Split(card.drawList, 2);
    card.splitter.SetCurrentChannel(card.drawList, 1);
    ImGui::Dummy(ImVec2(0, topPadding));
    ImGui::Indent(indent);
}

void EndGlassCard(GlassCard& card) {
    ImGui::Unindent(card.indent);
    ImGui::Dummy(ImVec2(0, card.bottomPadding));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    card.splitter.SetCurrentChannel(card.drawList, 0);
    DrawGlassPanel(card.drawList, card.start, ImVec2(card.start.x + card.width, p.y), card.panelLook);
    card.splitter.Merge(card.drawList);
    card.splitter.ClearFreeMemory();
}

void BeginGlassSection(GlassSection& section, const GlassPanelSpec& panelLook, float topPadding, float indent,
                       float bottomPadding) {
    section.drawList = ImGui::GetWindowDrawList();
    section.start = ImGui::GetCursorScreenPos();
    section.width = ImGui::GetContentRegionAvail().x;
    section.indent = indent;
    section.bottomPadding = bottomPadding;
    section.panelLook = panelLook;
    section.drawList->ChannelsSplit(2);
    section.drawList->ChannelsSetCurrent(1);
    ImGui::Dummy(ImVec2(0, topPadding));
    ImGui::Indent(indent);
}

void EndGlassSection(GlassSection& section) {
    ImGui::Dummy(ImVec2(0, section.bottomPadding));
    ImGui::Unindent(section.indent);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    section.drawList->ChannelsSetCurrent(0);
    DrawGlassPanel(section.drawList, section.start, ImVec2(section.start.x + section.width, p.y), section.panelLook);
    section.drawList->ChannelsMerge();
    ImGui::SetCursorScreenPos(ImVec2(section.start.x, p.y));
    ImGui::Dummy(ImVec2(section.width, 0));
}

}  // namespace zentara::ui
