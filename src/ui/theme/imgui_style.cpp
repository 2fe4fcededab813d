/*
 * Turns a ColorPalette into Dear ImGui's global style and keeps the current palette, that style
 * and the theme materials in step. Built-in themes enter through applyBuiltIn with ready-made
 * palettes, while schema skins enter through ApplySchemaColors, which builds a palette from the
 * schema's variables. Both paths end in ApplyImGuiStyle, which makes the palette current first and
 * then writes colours and metrics, followed by SetThemeColors for the materials. Metrics come from
 * the schema's "style" section on either path, so a built-in theme still follows the loaded
 * document for rounding, padding and borders.
 */
#include "ui/theme/imgui_style.h"

#include <algorithm>

#include <imgui.h>

#include "ui/schema/ui_schema.h"
#include "ui/theme/theme_colors.h"

namespace zentara::ui {

namespace {

// Last secondary colour written by writeColors, kept here because the ImGui colour array has no
// slot for it. 0 means none has been stored yet.
PackedColor overlineColor = 0;

// Goes through ImGui's own converter, so a PackedColor must have the same byte order as ImU32.
ImVec4 toVec(PackedColor c) { return ImGui::ColorConvertU32ToFloat4(c); }

// Replaces the alpha byte instead of multiplying it, so any alpha the palette colour carried is
// lost. The mask on alpha keeps a value above 255 out of the colour bytes: 0x1FF becomes 0xFF.
ImVec4 withAlpha(PackedColor c, std::uint32_t alpha) { return toVec((c & 0x00FFFFFFu) | ((alpha & 0xFF) << 24)); }

// The fallback is used only when the key is absent. A stored value is returned as it is, negative
// ones included, unlike readStyleFloat.
float mapValue(const SchemaElement& element, const char* key, float fallback) {
    const auto found = element.numberProperties.find(key);
    return found == element.numberProperties.end() ? fallback : found->second;
}

// Schema variable name to palette role, in the order the roles are filled.
struct RoleBinding {
    // Looked up as written in the schema's palette variables, so the leading dashes are part of
    // the key.
    const char* variable;
    PackedColor ColorPalette::*role;
};
// The five state roles have no variable here. In a schema skin they therefore stay 0 until
// fillDerived computes them. A new role needs an entry here before a skin can set it.
constexpr RoleBinding kRoleBindings[] = {
    {"--primary", &ColorPalette::primary},
    {"--primary-variant", &ColorPalette::primaryVariant},
    {"--primary-light", &ColorPalette::primaryLight},
    {"--secondary", &ColorPalette::secondary},
    {"--secondary-variant", &ColorPalette::secondaryVariant},
    {"--secondary-light", &ColorPalette::secondaryLight},
    {"--background", &ColorPalette::background},
    {"--surface", &ColorPalette::surface},
    {"--surface-variant", &ColorPalette::surfaceVariant},
    {"--on-primary", &ColorPalette::onPrimary},
    {"--on-secondary", &ColorPalette::onSecondary},
    {"--on-background", &ColorPalette::onBackground},
    {"--on-surface", &ColorPalette::onSurface},
    {"--on-surface-medium", &ColorPalette::onSurfaceMedium},
    {"--on-surface-disabled", &ColorPalette::onSurfaceDisabled},
    {"--error", &ColorPalette::error},
    {"--on-error", &ColorPalette::onError},
    {"--success", &ColorPalette::success},
    {"--on-success", &ColorPalette::onSuccess},
    {"--warning", &ColorPalette::warning},
    {"--on-warning", &ColorPalette::onWarning},
    {"--divider", &ColorPalette::divider},
    {"--outline", &ColorPalette::outline},
    {"--scrim", &ColorPalette::scrim},
};

// Writes into the live style of the current ImGui context, so a context must exist. The dark flag
// picks only the neutral overlays, white on dark and black on light; the other colours follow the
// palette. The alphas and the tab factor carry the backdrop's transparency, and are 255, 255 and 1
// without one.
void writeColors(const ColorPalette& p, bool dark, std::uint32_t windowAlpha, std::uint32_t panelAlpha,
                 float tabFactor) {
    ImVec4* c = ImGui::GetStyle().Colors;
    // The casts truncate. With a backdrop the factor is 0.75, giving 191 here (from 191.25) and
    // 133 for the dimmed tab (from 133.875); without one they are 255 and 178.
    const std::uint32_t tabAlpha = static_cast<std::uint32_t>(255.0f * tabFactor);
    const std::uint32_t dimmedAlpha = static_cast<std::uint32_t>(255.0f * 0.7f * tabFactor);
    const PackedColor surface09 = lightenColor(p.surface, 0.09f);

    c[ImGuiCol_Text] = toVec(p.onSurface);
    c[ImGuiCol_TextDisabled] = toVec(p.onSurfaceDisabled);
    c[ImGuiCol_WindowBg] = withAlpha(p.background, windowAlpha);
    c[ImGuiCol_ChildBg] = withAlpha(lightenColor(p.surface, 0.05f), panelAlpha);
    // Popups ignore both alpha parameters and stay about 95% opaque (242 of 255), so menus remain
    // readable while windows turn translucent over a backdrop.
    c[ImGuiCol_PopupBg] = withAlpha(lightenColor(p.surface, 0.12f), 242);
    c[ImGuiCol_Border] = dark ? ImVec4(1, 1, 1, 0.15f) : ImVec4(0, 0, 0, 0.22f);
    c[ImGuiCol_BorderShadow] = dark ? ImVec4(0, 0, 0, 0.08f) : ImVec4(0, 0, 0, 0.04f);
    c[ImGuiCol_FrameBg] = dark ? ImVec4(1, 1, 1, 0.07f) : ImVec4(0, 0, 0, 0.11f);
    c[ImGuiCol_FrameBgHovered] = dark ? ImVec4(1, 1, 1, 0.10f) : ImVec4(0, 0, 0, 0.16f);
    c[ImGuiCol_FrameBgActive] = dark ? ImVec4(1, 1, 1, 0.15f) : ImVec4(0, 0, 0, 0.20f);
    // Fades with the panels, but the active title bar below is written with the palette's own
    // alpha and stays visible when panelAlpha is 0.
    c[ImGuiCol_TitleBg] = withAlpha(surface09, panelAlpha);
    c[ImGuiCol_TitleBgActive] = toVec(p.primary);
    c[ImGuiCol_TitleBgCollapsed] = withAlpha(surface09, 191);
    c[ImGuiCol_MenuBarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    // Scrollbar grabs and buttons share one white ramp on dark themes. On light ones the buttons
    // get stronger black than the grabs, so the two are set separately.
    if (dark) {
        const ImVec4 white15(1, 1, 1, 15.0f / 255.0f), white30(1, 1, 1, 30.0f / 255.0f),
            white45(1, 1, 1, 45.0f / 255.0f);
        c[ImGuiCol_ScrollbarGrab] = c[ImGuiCol_Button] = white15;
        c[ImGuiCol_ScrollbarGrabHovered] = c[ImGuiCol_ButtonHovered] = white30;
        c[ImGuiCol_ScrollbarGrabActive] = c[ImGuiCol_ButtonActive] = white45;
    } else {
        c[ImGuiCol_ScrollbarGrab] = ImVec4(0, 0, 0, 0.10f);
        c[ImGuiCol_Button] = ImVec4(0, 0, 0, 0.16f);
        c[ImGuiCol_ScrollbarGrabHovered] = ImVec4(0, 0, 0, 0.18f);
        c[ImGuiCol_ButtonHovered] = ImVec4(0, 0, 0, 0.23f);
        c[ImGuiCol_ScrollbarGrabActive] = ImVec4(0, 0, 0, 0.25f);
        c[ImGuiCol_ButtonActive] = ImVec4(0, 0, 0, 0.30f);
    }
    c[ImGuiCol_CheckMark] = c[ImGuiCol_SliderGrab] = toVec(p.primary);
    c[ImGuiCol_SliderGrabActive] = toVec(p.primaryLight);
    // The primary colour at 60% (153) when idle and 80% (204) when hovered, then with its own
    // alpha when active, so the three states differ by opacity alone.
    c[ImGuiCol_Header] = withAlpha(p.primary, 153);
    c[ImGuiCol_HeaderHovered] = withAlpha(p.primary, 204);
    c[ImGuiCol_HeaderActive] = toVec(p.primary);
    c[ImGuiCol_Separator] = toVec(p.divider);
    c[ImGuiCol_SeparatorHovered] = toVec(p.primaryLight);
    c[ImGuiCol_SeparatorActive] = toVec(p.primary);
    c[ImGuiCol_ResizeGrip] = withAlpha(p.primary, 63);
    c[ImGuiCol_ResizeGripHovered] = withAlpha(p.primary, 170);
    c[ImGuiCol_ResizeGripActive] = withAlpha(p.primary, 242);
    c[ImGuiCol_TabHovered] = withAlpha(lightenColor(p.primary, 0.15f), tabAlpha);
    c[ImGuiCol_Tab] = withAlpha(surface09, tabAlpha);
    c[ImGuiCol_TabActive] = withAlpha(p.primary, tabAlpha);
    c[ImGuiCol_TabUnfocused] = withAlpha(darkenColor(surface09, 0.2f), tabAlpha);
    c[ImGuiCol_TabUnfocusedActive] = withAlpha(p.primary, dimmedAlpha);
    c[ImGuiCol_PlotLines] = c[ImGuiCol_PlotHistogram] = toVec(p.primary);
    c[ImGuiCol_PlotLinesHovered] = c[ImGuiCol_PlotHistogramHovered] = toVec(p.secondary);
    c[ImGuiCol_TableHeaderBg] = withAlpha(lightenColor(p.surface, 0.07f), panelAlpha);
    c[ImGuiCol_TableBorderStrong] = toVec(p.outline);
    c[ImGuiCol_TableBorderLight] = toVec(p.divider);
    c[ImGuiCol_TableRowBg] = ImVec4(0, 0, 0, 0);
    // Just 7 of 255, under 3%, so alternate rows are barely tinted and text contrast is kept.
    c[ImGuiCol_TableRowBgAlt] = withAlpha(p.onSurface, 7);
    c[ImGuiCol_TextSelectedBg] = withAlpha(p.primary, 109);
    c[ImGuiCol_DragDropTarget] = withAlpha(p.secondary, 229);
    // Fully transparent, so ImGui draws no visible outline around the item focused by keyboard or
    // gamepad.
    c[ImGuiCol_NavHighlight] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_NavWindowingHighlight] = ImVec4(1, 1, 1, 0.70f);
    c[ImGuiCol_NavWindowingDimBg] = ImVec4(0.8f, 0.8f, 0.8f, 0.20f);
    c[ImGuiCol_ModalWindowDimBg] = toVec(p.scrim);
    // Stored with the other colours so that the hand-drawn tab line changes together with the
    // theme.
    overlineColor = p.secondary;
}

// Each metric has its own fallback, so a schema without a "style" section still yields a complete
// style. Values are assigned, not scaled, which lets this run again on every theme change without
// sizes accumulating.
void writeMetrics(UISchema& schema, bool dark) {
    ImGuiStyle& s = ImGui::GetStyle();
    const SchemaElement& radius = schema.element("style", "border-radius");
    s.WindowRounding = mapValue(radius, "window", 6);
    s.ChildRounding = mapValue(radius, "child", 4);
    s.FrameRounding = mapValue(radius, "frame", 4);
    s.PopupRounding = mapValue(radius, "popup", 4);
    s.ScrollbarRounding = mapValue(radius, "scrollbar", 4);
    s.GrabRounding = mapValue(radius, "grab", 4);
    s.TabRounding = mapValue(radius, "tab", 4);
    s.WindowTitleAlign = ImVec2(0.0f, 0.5f);
    s.WindowPadding = ImVec2(readStyleFloat("window-padding-x", 10), readStyleFloat("window-padding-y", 10));
    s.FramePadding = ImVec2(readStyleFloat("frame-padding-x", 8), readStyleFloat("frame-padding-y", 4));
    s.ItemSpacing = ImVec2(readStyleFloat("item-spacing-x", 8), readStyleFloat("item-spacing-y", 6));
    s.ItemInnerSpacing =
        ImVec2(readStyleFloat("item-inner-spacing-x", 6), readStyleFloat("item-inner-spacing-y", 4));
    s.IndentSpacing = readStyleFloat("indent-spacing", 20);
    s.ScrollbarSize = readStyleFloat("scrollbar-size", 6);
    s.GrabMinSize = readStyleFloat("grab-min-size", 8);
    const SchemaElement& border = schema.element("style", "border-width");
    s.WindowBorderSize = mapValue(border, "window", 1);
    s.ChildBorderSize = mapValue(border, "child", 1);
    s.PopupBorderSize = mapValue(border, "popup", 1);
    // Light themes outline frames by default and dark ones do not. A "frame" entry in the schema's
    // border widths overrides both.
    s.FrameBorderSize = mapValue(border, "frame", dark ? 0.0f : 1.0f);
    s.TabBorderSize = 0;
    s.AntiAliasedLines = true;
    s.AntiAliasedFill = true;
}

// Connects the schema first, so a later colour re-application from the document finds its applier.
// The palette given here does not pass through the schema's colour variables.
void applyBuiltIn(const ColorPalette& palette, const ThemeColors& colors) {
    ConnectThemeToSchema();
    ApplyImGuiStyle(palette);
    SetThemeColors(colors);
}

}  // namespace

// A negative size counts as not set, which keeps 0 usable as a real value: a scrollbar-size of 0
// gives 0, while -1 gives the fallback of 6.
float readStyleFloat(std::string_view key, float fallback) {
    const float size = UISchema::instance().element("style", key).size;
    return size >= 0.0f ? size : fallback;
}

// The palette is made current before anything else because IsDarkPalette and GetColorPalette below
// read the current one. Swapping the order would style the new theme with the old theme's
// darkness.
void ApplyImGuiStyle(const ColorPalette& palette) {
    SetColorPalette(palette);
    if (!ImGui::GetCurrentContext()) return;
    UISchema& schema = UISchema::instance();
    const bool dark = IsDarkPalette();
    std::uint32_t windowAlpha = 255, panelAlpha = 255;
    float tabFactor = 1.0f;
    if (IsBackdropActive()) {
        // A size of 0.5 gives 127, 1.5 is clamped and gives 255, and a negative size, meaning not
        // set, gives 102, which is 40%.
        const float alpha = schema.element("backdrop", "background-alpha").size;
        // Above 1 the product would spill out of the alpha byte into the colour channels.
        windowAlpha = alpha >= 0.0f ? static_cast<std::uint32_t>(255.0f * std::min(alpha, 1.0f)) : 102;
        // Panels become fully transparent over a backdrop, so that the window's translucent layer
        // is not darkened a second time by the areas inside it.
        panelAlpha = 0;
        tabFactor = 0.75f;
    }
    writeColors(GetColorPalette(), dark, windowAlpha, panelAlpha, tabFactor);
    writeMetrics(schema, dark);
}

void ApplyZentaraTheme() { applyBuiltIn(MakeZentaraPalette(), MakeZentaraThemeColors()); }
void ApplyDarkTheme() { applyBuiltIn(MakeDarkPalette(), MakeDarkThemeColors()); }
void ApplyLightTheme() { applyBuiltIn(MakeLightPalette(), MakeLightThemeColors()); }

// An unknown name still changes the theme, so false means that the name was not recognised, not
// that nothing happened.
bool SetThemeByName(std::string_view name) {
    if (name == "zentara") {
        ApplyZentaraTheme();
        return true;
    }
    if (name == "dark") {
        ApplyDarkTheme();
        return true;
    }
    if (name == "light") {
        ApplyLightTheme();
        return true;
    }
    ApplyZentaraTheme();
    return false;
}

// Before writeColors has stored a colour, for instance without an ImGui context, the current
// palette's secondary is taken and kept.
PackedColor TabSelectedOverlineColor() {
    if (overlineColor == 0) overlineColor = GetColorPalette().secondary;
    return overlineColor;
}

// Starts from an all-zero palette, so no role of the previous skin survives. A variable that is
// missing, or is itself 0, leaves its role for fillDerived. Derivation follows the schema's dark
// flag, whereas the ImGui overlays follow the luma of the resulting background.
void ApplySchemaColors() {
    UISchema& schema = UISchema::instance();
    ColorPalette palette;
    for (const RoleBinding& binding : kRoleBindings) {
        const auto found = schema.paletteVars().find(binding.variable);
        if (found != schema.paletteVars().end()) palette.*binding.role = found->second;
    }
    palette.fillDerived(schema.dark());
    ApplyImGuiStyle(palette);
    SetThemeColors(DeriveThemeColors(palette));
}

void ConnectThemeToSchema() { UISchema::instance().setColorApplier(ApplySchemaColors); }

}  // namespace zentara::ui
