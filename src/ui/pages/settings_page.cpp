/*
 * Draws the settings page anew each frame: the tab bar, the bar for unsaved changes, a scrolling
 * child with the chosen tab, then the confirmation dialogs. The sizes sit in one shared Metrics
 * value, which has to be refreshed before anything is laid out with it. The chosen tab is an index
 * in the page state, set by the tab bar and read by the switch that picks the content. A pair of
 * fade calls brackets that content and dims it near an edge beyond which more can be scrolled to.
 * The card, tile button and combo helpers lay out and draw their controls on the spot; the combos
 * save a choice at once when given settings.
 */
#include "ui/pages/settings_page.h"

#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "i18n/i18n.h"
#include "ui/pages/balance_page.h"
#include "ui/pages/chat_page.h"
#include "ui/pages/settings_page_parts.h"
#include "ui/render/scroll_fade.h"
#include "ui/schema/color_value.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/skin_manager.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {

namespace settings_page {

namespace {

// The one copy behind metrics(). updateMetrics() rewrites it in place, so a reference taken
// earlier sees the new values too.
Metrics current;

// Replaces the colour's alpha instead of scaling it. `alpha` has to be 0 to 255: 0x22 gives
// 34/255, about 13% opacity.
ImU32 withAlpha(PackedColor color, int alpha) { return (color & ~IM_COL32_A_MASK) | (ImU32(alpha) << IM_COL32_A_SHIFT); }

}  // namespace

const Metrics& metrics() { return current; }

// Has to run while the page's own window is current, because the content width is measured from
// that window's cursor and region.
void updateMetrics() {
    Metrics& m = current;
    const ResponsiveLayoutValues& layout = ResponsiveLayout;
    m.s = UiScale();
    m.v = LayoutScale();
    // These four spacings are kept unscaled, so each use multiplies them itself, as `m.md * m.v`
    // does in beginCard(). The card sizes further down already contain the scale and must not be
    // multiplied again.
    m.xs = layout.spacingXs;
    m.sm = layout.spacingSm;
    m.md = layout.spacingMd;
    m.lg = layout.spacingLg;
    // Measured before the scrolling child begins, so the width of a scrollbar is taken off in
    // advance; otherwise cards would reach under it once it shows.
    m.contentWidth = ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ScrollbarSize - m.sm * m.v;
    m.cardPadding = layout.cardInnerPadding * m.s;
    // ImGui adds its item spacing after a card's last item, so that much is taken off the bottom
    // padding. Padding 16 with spacing 8 leaves 8; spacing larger than the padding leaves 0.
    m.cardBottomPadding = std::max(0.0f, m.cardPadding - ImGui::GetStyle().ItemSpacing.y);
    m.cardGap = layout.cardGap * m.s;
    m.rounding = layout.glassRounding * m.s;
}

// A negative size counts as not set and gives the fallback. Zero is a real value: an
// "edge-fade-zone" of 0 turns the fade off.
float pageValue(const char* key, float fallback) {
    const float size = UISchema::instance().element("components.settings-page", key).size;
    return size < 0 ? fallback : size;
}

// Each call needs a matching endCard() with the same `card`. A null `headingKey` leaves out both
// the heading and the gap under it.
void beginCard(GlassSection& card, const char* headingKey) {
    const Metrics& m = current;
    GlassPanelSpec look;
    look.rounding = m.rounding;
    look.fillAlpha = 26;
    look.borderAlpha = 50;
    look.borderWidth = 1.0f;
    BeginGlassSection(card, look, m.cardPadding, m.cardPadding, m.cardBottomPadding);
    card.width = m.contentWidth;
    if (headingKey) {
        Typography::instance().textColored(TypeStyle::Overline, GetColorPalette().onSurfaceMedium,
                                           tr(headingKey));
        ImGui::Dummy(ImVec2(0, m.md * m.v));
    }
}

void endCard(GlassSection& card) { EndGlassSection(card); }

// Refers to the item submitted last, so call it directly after that item. The text goes through
// "%s", so a percent sign in a translation is not read as a format.
void tooltipKey(const char* key) {
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr(key));
}

}  // namespace settings_page

using namespace settings_page;

namespace {

struct TabDef {
    const char* id;
    const char* key;
};
// The position in this array is the value of `selectedTab`, and RenderSettingsPage() switches on
// the same numbers. Reordering or inserting a tab means changing its cases too, along with the
// test for tab 3 after the switch.
constexpr std::array<TabDef, 7> kTabs{{{"##stabA", "grpa_tab_appearance"},
                                       {"##stabW", "grpa_tab_wallet"},
                                       {"##stabB", "grpa_tab_backup_data"},
                                       {"##stabN", "grpa_tab_node_security"},
                                       {"##stabE", "grpa_tab_explorer"},
                                       {"##stabC", "grpa_tab_chat"},
                                       {"##stabT", "grpa_tab_about"}}};

bool demoMode = false;

// Measures the labels in the font they are drawn with, gets one rectangle per tab relative to the
// cursor, then lays an invisible button and its painting on each. The rectangles may run over
// several rows.
void renderTabBar(SettingsPageState& state) {
    const Metrics& m = metrics();
    ImFont* font = Typography::instance().font(TypeStyle::Body2);
    if (font) ImGui::PushFont(font);
    const float height = ImGui::GetFontSize() + 14.0f * m.s;
    std::vector<float> widths;
    for (const TabDef& tab : kTabs) widths.push_back(ImGui::CalcTextSize(tr(tab.key)).x);
    const std::vector<TabRect> rects = LayoutTabs(widths, m.contentWidth, height, 6.0f * m.s, 13.0f * m.s);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ColorPalette& palette = GetColorPalette();
    float lastY = 0.0f;
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const ImVec2 min(origin.x + rects[i].x, origin.y + rects[i].y);
        const ImVec2 max(min.x + rects[i].width, min.y + height);
        lastY = rects[i].y;
        ImGui::SetCursorScreenPos(min);
        // The click is taken before `selected` is worked out, so the clicked tab is highlighted in
        // this same frame. A previously selected tab earlier in the loop has already been painted
        // as selected and loses that in the next frame.
        if (ImGui::InvisibleButton(kTabs[i].id, ImVec2(rects[i].width, height))) state.selectedTab = static_cast<int>(i);
        const bool selected = state.selectedTab == static_cast<int>(i);
        const bool hovered = ImGui::IsItemHovered();
        PackedColor label = palette.onSurfaceMedium;
        if (selected) {
            draw->AddRectFilled(min, max, withAlpha(palette.primary, 0x22), 8.0f * m.s);
            label = palette.onSurface;
        } else if (hovered) {
            draw->AddRectFilled(min, max, IM_COL32(255, 255, 255, 0x0C), 8.0f * m.s);
            label = palette.onSurface;
        }
        const char* text = tr(kTabs[i].key);
        const ImVec2 size = ImGui::CalcTextSize(text);
        draw->AddText(ImVec2(min.x + (rects[i].width - size.x) * 0.5f, min.y + (height - size.y) * 0.5f),
                      ImGui::GetColorU32(static_cast<ImU32>(label)), text);
    }
    // Turns the last tab's y into a row count, rounding away float error. With scale 1 and height
    // 30 a row step is 36, so a last y of 36 gives 1 + 1 = 2 rows.
    state.tabRows = static_cast<int>(std::lround(lastY / (height + 6.0f * m.s))) + 1;
    const float lineY = origin.y + lastY + height + 5.0f * m.s;
    draw->AddLine(ImVec2(origin.x, lineY), ImVec2(origin.x + m.contentWidth, lineY), palette.divider, 1.0f);
    // The buttons were placed by hand, so the cursor is set explicitly below the last row and its
    // dividing line; what follows starts there.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + lastY + height + 12.0f * m.s));
    if (font) ImGui::PopFont();
}

// What beginFade() measured before the content was drawn, kept for finishFade() to use after it.
struct FadeFrame {
    float zone = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float zoneTop = 0.0f;
    float zoneBottom = 0.0f;
    int foregroundStart = 0;
    bool shaderAdded = false;
};

// Call inside the scrolling child and before its content: it reads that window's position and
// scroll, and the callback only affects drawing added later.
FadeFrame beginFade(SettingsPageState& state) {
    const Metrics& m = metrics();
    FadeFrame fade;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    fade.zone = pageValue("edge-fade-zone", 28) * m.s;
    fade.top = window->Pos.y + pageValue("edge-fade-offset-top", 0) * m.s;
    fade.bottom = window->Pos.y + window->Size.y - pageValue("edge-fade-offset-bottom", 0) * m.s;
    const float scroll = ImGui::GetScrollY();
    const float maxScroll = ImGui::GetScrollMaxY();
    // An edge fades only while content is hidden beyond it. At the very top or bottom, within one
    // pixel, the zone is 0 and the outermost rows stay fully visible.
    fade.zoneTop = scroll > 1.0f ? fade.zone : 0.0f;
    fade.zoneBottom = maxScroll > 0.0f && scroll < maxScroll - 1.0f ? fade.zone : 0.0f;
    // Vertices already in the foreground list were put there by other drawing. Remembering the
    // count lets finishFade() leave them alone.
    fade.foregroundStart = ImGui::GetForegroundDrawList()->VtxBuffer.Size;
    // The low-spec test comes first, so no shader program is asked for in that mode. Without the
    // shader the window's content is not faded, but finishFade() still fades the foreground
    // vertices.
    if (fade.zone > 0.0f && !IsLowSpecMode() && EnsureScrollFadeProgram(state.fade)) {
        state.fade.fadeTopY = fade.top;
        state.fade.fadeBottomY = fade.bottom;
        state.fade.fadeZoneTop = fade.zoneTop;
        state.fade.fadeZoneBottom = fade.zoneBottom;
        // The callback runs when the draw list is rendered, after this function has returned. Its
        // data therefore lives in the page state and not in the local FadeFrame, and must keep
        // these values until then.
        ImGui::GetWindowDrawList()->AddCallback(&ScrollFadeCallback, &state.fade);
        fade.shaderAdded = true;
    }
    return fade;
}

void finishFade(const FadeFrame& fade) {
    if (fade.zone <= 0.0f) return;
    // Puts the renderer's normal state back, so whatever is drawn after the content is not faded
    // as well.
    if (fade.shaderAdded) ImGui::GetWindowDrawList()->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    ImDrawList* foreground = ImGui::GetForegroundDrawList();
    for (int i = fade.foregroundStart; i < foreground->VtxBuffer.Size; ++i) {
        ImDrawVert& vertex = foreground->VtxBuffer[i];
        float factor = 1.0f;
        // The factor falls linearly to 0 at the edge. With the top at 100 and a zone of 28, a
        // vertex at y 114 gets 14/28 = 0.5; one above the edge comes out negative and is clamped
        // to 0.
        if (fade.zoneTop > 0.0f && vertex.pos.y < fade.top + fade.zoneTop) {
            factor = std::min(factor, (vertex.pos.y - fade.top) / fade.zoneTop);
        }
        if (fade.zoneBottom > 0.0f && vertex.pos.y > fade.bottom - fade.zoneBottom) {
            factor = std::min(factor, (fade.bottom - vertex.pos.y) / fade.zoneBottom);
        }
        factor = std::clamp(factor, 0.0f, 1.0f);
        if (factor >= 1.0f) continue;
        // Scales the alpha the vertex already has, so translucent drawing keeps its proportion:
        // 200 at factor 0.5 becomes 100.
        const auto alpha = static_cast<ImU32>(static_cast<float>((vertex.col >> IM_COL32_A_SHIFT) & 0xFF) * factor);
        vertex.col = (vertex.col & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
    }
}

}  // namespace

// ImGui shows only the part before "##" but hashes the whole string. Equal labels with different
// ids stay apart, and the widget's ID changes when the language does.
std::string TranslatedLabelId(const char* key, const char* id) {
    return std::string(tr(key)) + "##" + id;
}

namespace {

// A tile's label as it is laid out: after the icon, in as many lines as the tile's width needs.
struct TileLabel {
    ImFont* icon = nullptr;
    float iconSize = 0.0f;
    ImVec2 glyph;
    ImFont* font = nullptr;
    float size = 0.0f;
    std::string lines;
    ImVec2 text;
    float textX = 0.0f;  // from the tile's left edge
};

// Used both for measuring a tile's height and for drawing it, so the two agree on the line breaks.
// At scale 1, a tile 200 wide with a 16 wide glyph starts its text at 12 + 16 + 6 = 34 and wraps
// at 200 - 34 - 10 = 156.
TileLabel layOutTileLabel(float width, const char* label, const char* iconGlyph) {
    const float s = UiScale();
    TileLabel out;
    out.textX = 12.0f * s;
    if (iconGlyph && *iconGlyph) {
        out.icon = Typography::instance().iconFont(0);
        if (!out.icon) out.icon = Typography::instance().font(TypeStyle::Body2);
        out.iconSize = out.icon ? out.icon->FontSize : ImGui::GetFontSize();
        out.glyph = out.icon ? out.icon->CalcTextSizeA(out.iconSize, FLT_MAX, 0, iconGlyph) : ImVec2();
        out.textX += out.glyph.x + 6.0f * s;
    }
    out.font = Typography::instance().font(TypeStyle::Button);
    out.size = out.font ? out.font->FontSize : ImGui::GetFontSize();
    // A label longer than the tile takes a second line rather than losing its end to the edge.
    out.lines = WrappedText(label, out.font, out.size, std::max(1.0f, width - out.textX - 10.0f * s));
    out.text = out.font ? out.font->CalcTextSizeA(out.size, FLT_MAX, 0, out.lines.c_str()) : ImVec2();
    return out;
}

}  // namespace

// Pass the same width, label and icon as to SettingsActionButton(), or the wrapping may differ. A
// text 40 high at scale 1 needs 52, six pixels above and below; `minHeight` wins when it is
// larger.
float SettingsActionButtonHeight(float width, const char* label, const char* iconGlyph, float minHeight) {
    return std::max(minHeight, layOutTileLabel(width, label, iconGlyph).text.y + 12.0f * UiScale());
}

// Does not grow with its label: the caller supplies the height, and text that does not fit is
// clipped at the tile's edge.
bool SettingsActionButton(ImDrawList* drawList, float x, float y, float width, float height, const char* id,
                          const char* label, const char* iconGlyph) {
    const float s = UiScale();
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, height));
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const PackedColor onSurface = GetColorPalette().onSurface;
    const ImVec2 min(x, y);
    const ImVec2 max(x + width, y + height);
    drawList->AddRectFilled(min, max, withAlpha(onSurface, hovered ? 30 : 20), 7.0f * s);
    drawList->AddRect(min, max, withAlpha(onSurface, 48), 7.0f * s, 0, 1.0f);
    // Intersected with the clip rectangle already in force, so a tile scrolled partly out of view
    // does not paint outside its window.
    drawList->PushClipRect(min, max, true);
    const ImU32 color = ImGui::GetColorU32(static_cast<ImU32>(onSurface));
    const TileLabel laid = layOutTileLabel(width, label, iconGlyph);
    if (laid.icon) {
        drawList->AddText(laid.icon, laid.iconSize, ImVec2(x + 12.0f * s, y + (height - laid.glyph.y) * 0.5f), color,
                          iconGlyph);
    }
    drawList->AddText(laid.font, laid.size, ImVec2(x + laid.textX, y + (height - laid.text.y) * 0.5f), color,
                      laid.lines.c_str());
    drawList->PopClipRect();
    return clicked;
}

// Returns true while the list is open, not when a skin was picked. A null `settings` still
// switches the skin but saves nothing.
bool SkinCombo(zentara::Settings* settings, const char* invalidSuffixKey) {
    SkinManager& skins = SkinManager::instance();
    const SkinManager::SkinEntry* active = skins.findSkin(skins.activeSkinId);
    if (!ImGui::BeginCombo("##Theme", active ? active->name.c_str() : "Zentara")) return false;
    const char* invalidSuffix = tr(invalidSuffixKey);
    std::string chosen;
    ImGui::TextDisabled("%s", tr("settings_builtin"));
    ImGui::Separator();
    bool anyCustom = false;
    // The first pass draws the built-in skins and only notes whether there are others, so the
    // custom heading appears only when something stands under it.
    for (const auto& skin : skins.skins) {
        if (!skin.builtIn) {
            anyCustom = true;
            continue;
        }
        const bool selected = skin.id == skins.activeSkinId;
        if (ImGui::Selectable((skin.name + "##" + skin.id).c_str(), selected)) chosen = skin.id;
        if (selected) ImGui::SetItemDefaultFocus();
    }
    if (anyCustom) {
        ImGui::Spacing();
        ImGui::TextDisabled("%s", tr("settings_custom"));
        ImGui::Separator();
        for (const auto& skin : skins.skins) {
            if (skin.builtIn) continue;
            if (skin.valid) {
                std::string label = skin.name;
                if (!skin.author.empty()) label += "  (" + skin.author + ")";
                if (ImGui::Selectable((label + "##" + skin.id).c_str(), skin.id == skins.activeSkinId)) chosen = skin.id;
            } else {
                // A skin that failed validation is listed in red and cannot be picked. ImGui
                // reports no hover on disabled items by default, so the tooltip with the reason
                // needs the extra flag.
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.3f, 0.3f, 1.0f));
                ImGui::Selectable((skin.name + invalidSuffix + "##" + skin.id).c_str(), false,
                                  ImGuiSelectableFlags_Disabled);
                ImGui::PopStyleColor();
                if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", skin.error.c_str());
            }
        }
    }
    ImGui::EndCombo();
    // The switch waits until the list is drawn and the combo closed, so the skin does not change
    // halfway through. The id is saved only if the manager accepted the skin.
    if (!chosen.empty() && skins.setActiveSkin(chosen) && settings) {
        settings->skin_id = chosen;
        settings->save();
    }
    return true;
}

// Like SkinCombo(), returns true while the list is open. `layoutId` changes even without settings;
// only the saving depends on them.
bool BalanceLayoutCombo(const char* id, std::string& layoutId, zentara::Settings* settings) {
    const std::vector<BalanceLayoutOption>& layouts = GetBalanceLayouts();
    std::string preview = layoutId;
    // Disabled layouts are searched too, so a current layout that is no longer offered still shows
    // its name. An unknown id is shown as it is.
    for (const BalanceLayoutOption& layout : layouts) {
        if (layout.id == layoutId) preview = BalanceLayoutName(layout);
    }
    if (!ImGui::BeginCombo(id, preview.c_str())) return false;
    for (const BalanceLayoutOption& layout : layouts) {
        if (!layout.enabled) continue;
        const bool selected = layout.id == layoutId;
        if (ImGui::Selectable((BalanceLayoutName(layout) + "##" + layout.id).c_str(), selected)) {
            layoutId = layout.id;
            if (settings) {
                settings->balance_layout = layout.id;
                settings->save();
            }
        }
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
    return true;
}

void ResetSettingsDemoState(bool demo) { demoMode = demo; }

// The order matters: state first, then metrics, then the bars, then the child that fills the
// remaining space.
void RenderSettingsPage(const SettingsPageContext& context) {
    SettingsPageState& state = PageState();
    // Without settings nothing is loaded, and the test is made again in the next frame.
    if (!state.loaded && context.settings) LoadSettingsPageState(state, context);
    SyncLowSpec(state, IsLowSpecMode(), context.settings);
    state.themeEffects = ThemeEffects::instance().enabled;

    updateMetrics();
    renderTabBar(state);
    renderUnsavedBar(state, context);

    // ImGui's own wheel scrolling is off for this child, and ApplySmoothScroll() is called inside
    // it before the fade reads the scroll position. EndChild() is due whatever BeginChild()
    // returns.
    ImGui::BeginChild("##SettingsPageScroll", ImVec2(0, 0), false,
                      ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    ApplySmoothScroll();
    const FadeFrame fade = beginFade(state);
    const float topMargin = pageValue("top-margin", 2);
    if (topMargin > 0) ImGui::Dummy(ImVec2(0, topMargin));
    switch (state.selectedTab) {
        case 0:
            renderAppearanceTab(state, context);
            break;
        case 1:
            renderWalletTab(state, context);
            break;
        case 2:
            renderBackupTab(context);
            break;
        case 3:
            renderSecurityRows(state, context);
            break;
        case 4:
            // A missing controller counts as light mode not allowed.
            renderExplorerTab(state, context.liteWallet && context.liteWallet->lightModeAllowed(), context.settings);
            break;
        case 5: {
            // The lambda copies this pointer instead of capturing `context`, so it does not depend
            // on that reference. The pointer may be null, hence the test inside.
            bool* rebuild = context.fontRebuildRequested;
            RenderChatSettingsPanel(context.settings, metrics().contentWidth, true, [rebuild] {
                if (rebuild) *rebuild = true;
            });
            break;
        }
        case 6:
            renderAboutTab(state, context);
            break;
        default:
            break;
    }
    // Added inside the child, so the gap counts toward its scroll height.
    if (state.selectedTab == 3) ImGui::Dummy(ImVec2(0, metrics().cardGap));
    finishFade(fade);
    ImGui::EndChild();
    // Called after EndChild(), so the dialogs belong to the page's window and neither scroll nor
    // fade with the tab.
    renderConfirmationDialogs(state, context);
}

}  // namespace zentara::ui
