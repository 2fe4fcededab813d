/*
 * Lays out, draws and operates the column of page buttons, anew each frame. A first pass over the
 * row table gives each offered page a place relative to the panel's top, so that the height is
 * known and the block can be centred before anything is drawn. The content then goes to the upper
 * draw channel, and the glass panel is added to the lower one afterwards, because it needs the
 * button rectangles as cut-outs. Clicks and keys answer through the caller's page, collapse flag
 * and exit request.
 */
#include "ui/shell/sidebar.h"

#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "ui/render/theme_effect_renderers.h"
#include "ui/shell/display_scale.h"
#include "ui/shell/glyphs.h"
#include "ui/shell/schema_metric.h"
#include "ui/shell/sidebar_rules.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

struct NavRow {
    // The text shown when labelKey has no translation.
    const char* label;
    int32_t page;
    const char* sectionKey;  // set on the first row of a section
    const char* labelKey;
    unsigned icon;
};

// The table's order is the order on screen. Console and Network stand twice, with different pages,
// and isPageOffered decides which rows appear; both Console rows name the section, so either one
// can open it.
constexpr NavRow kNavRows[] = {
    {"Overview", ui::Overview, nullptr, "overview", 0xE88A},
    {"Send", ui::Send, nullptr, "send", 0xE0B2},
    {"Receive", ui::Receive, nullptr, "receive", 0xE0B5},
    {"History", ui::History, nullptr, "history", 0xE889},
    {"Contacts", ui::Contacts, nullptr, "contacts", 0xE0BA},
    {"Chat", ui::Chat, nullptr, "chat", 0xE0B7},
    {"Mining", ui::Mining, "tools", "mining", 0xEA3C},
    {"Market", ui::Market, nullptr, "market", 0xE8E5},
    {"Console", ui::FullNodeConsole, "advanced", "console", 0xEB8E},
    {"Console", ui::Console, "advanced", "console", 0xEB8E},
    {"Network", ui::Peers, nullptr, "network", 0xE9F4},
    {"Network", ui::LiteNetwork, nullptr, "network", 0xE9F4},
    {"Explorer", ui::Explorer, nullptr, "explorer", 0xE87A},
    {"Settings", ui::Settings, nullptr, "settings", 0xE8B8},
};

// What the height estimate reckons with, not a limit: the placing loop takes every offered row.
constexpr int kVisibleButtons = 11;
constexpr int kSections = 2;

// A null, or the key handed back unchanged, counts as no translation: if tr("send") gives "send",
// the button reads "Send". The comparison is by content, as the returned pointer says nothing.
const char* translated(const char* key, const char* fallback) {
    const char* text = tr(key);
    return (text && std::string(text) != key) ? text : fallback;
}

// Measures with the current font and leaves the ImGui cursor alone. A text larger than the box
// sticks out evenly on both sides.
void centredText(ImDrawList* draw, const ImVec2& min, const ImVec2& max, ImU32 color, const char* text) {
    const ImVec2 size = ImGui::CalcTextSize(text);
    draw->AddText(ImVec2((min.x + max.x - size.x) * 0.5f, (min.y + max.y - size.y) * 0.5f), color, text);
}

// The raised (or pressed) edge of a button: two outline layers whose vertices fade along the
// diagonal from the top-left to the bottom-right corner.
void drawBevel(ImDrawList* draw, const ImVec2& min, const ImVec2& max, float radius, float activeness, float weight,
               float extra1, float extra2, float scale) {
    const float bw = max.x - min.x;
    const float bh = max.y - min.y;
    // Both sizes are divisors in the fade below, and a box this small has no edge to show.
    if (bw < 1 || bh < 1) return;
    struct Layer {
        // The outset is how far the outline lies outside the button; the ramp values are the
        // stretch of the diagonal over which it goes from clear to full strength.
        float outset, lineWidth, rampStart, rampEnd;
    };
    const Layer layers[] = {{0.5f * scale, 0.75f, 0.30f, 0.55f}, {0.0f, 0.75f, 0.38f, 0.58f}};
    const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    // Hovered buttons come with 0.5 and so already look pressed, like the active one; only idle
    // ones look raised.
    const bool pressed = activeness >= 0.5f;
    for (const Layer& layer : layers) {
        int a1 = 0;
        int a2 = 0;
        // These are the peak alphas, a1 for the white outline and a2 for the black one. On the
        // inner layer an idle button (weight 1, extras 0) gets 40 and 45, the active one (weight
        // 0, extras 60 and 15) gets 15 and 60. The outer layer's outset grows with the scale, so
        // above a scale of 2 it falls to the faintest pair.
        if (layer.outset <= 0) {
            a1 = static_cast<int>(40 * weight + extra2);
            a2 = static_cast<int>(extra1 + 45 * weight);
        } else if (layer.outset <= 1) {
            a1 = static_cast<int>(18 * weight);
            a2 = static_cast<int>(30 * weight);
        } else {
            a1 = static_cast<int>(12 * weight);
            a2 = static_cast<int>(20 * weight);
        }
        const ImVec2 lo(min.x - layer.outset, min.y - layer.outset);
        const ImVec2 hi(max.x + layer.outset, max.y + layer.outset);
        // The first outline is strongest at the top left, the second at the bottom right.
        for (int outline = 0; outline < 2; ++outline) {
            // AddRect appends its vertices, so those from this index on are the outline just drawn
            // and the only ones to recolour. It needs an opaque colour here, since ImGui skips a
            // shape with zero alpha.
            const int first = draw->VtxBuffer.Size;
            draw->AddRect(lo, hi, IM_COL32_WHITE, radius + layer.outset, 0, layer.lineWidth);
            // Raised means white at the top left and black at the bottom right; pressed swaps the
            // two. The amplitude on the next line follows the colour: white takes a1, black a2.
            const bool white = (outline == 0) != pressed;
            const int amplitude = (outline == 0) == pressed ? a2 : a1;
            for (int i = first; i < draw->VtxBuffer.Size; ++i) {
                ImDrawVert& vertex = draw->VtxBuffer[i];
                // The position along the diagonal: about 1.2 at the top-left corner, clamped to 1,
                // 0.5 at the other two corners, and clamped to 0 at the bottom right.
                float g = 0.5f - 0.3536f * ((vertex.pos.x - centre.x) * 2 / bw + (vertex.pos.y - centre.y) * 2 / bh);
                g = std::clamp(g, 0.0f, 1.0f);
                if (outline == 1) g = 1 - g;
                // With a ramp from 0.30 to 0.55, g = 0.5 gives 0.8, so an amplitude of 18 becomes
                // an alpha of 14.
                const float ramp = std::clamp((g - layer.rampStart) / (layer.rampEnd - layer.rampStart), 0.0f, 1.0f);
                const int alpha = std::clamp(static_cast<int>(ramp * static_cast<float>(amplitude)), 0, 255);
                vertex.col = white ? IM_COL32(255, 255, 255, alpha) : IM_COL32(0, 0, 0, alpha);
            }
        }
    }
}

}  // namespace

// Call once a frame inside an open ImGui window. The width is the current one and may lie between
// collapsed and full. An exit request is only ever set here, so clearing it is up to the caller.
void RenderSidebar(int32_t& page, float width, float height, SidebarBadges& badges, bool& collapsed, bool locked) {
    const float s = displayScale().ui();
    // Every length read through this is already multiplied by the UI scale and must not be scaled
    // again.
    auto metric = [s](const char* key, float fallback) { return SchemaSize("components.sidebar", key, fallback) * s; };
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const ImGuiIO& io = ImGui::GetIO();

    // Whether labels show follows from the width, not from the collapsed flag, so they can differ
    // while the width is changing. The expansion's t serves below as the opacity of the texts.
    const SidebarExpansion expansion = sidebarExpansion(width, metric("width", 160), metric("collapsed-width", 64));
    const bool labels = expansion.labels;
    const float strip = metric("strip-height", 20);
    const float bottomPadding = metric("bottom-padding", 6);
    const float labelHeight = 2 * s + ImGui::GetFontSize() + metric("section-label-pad-bottom", 4);
    // The parts that keep their size however low the window is: both strips, the bottom padding
    // and the section labels, whose height hangs on the font.
    const float fixed = 2 * strip + bottomPadding + (labels ? kSections * labelHeight : 0);
    // Collapsed, a divider takes 0.4 of the gap above it and 0.4 below, hence 0.8.
    const float sectionGapBase = metric("section-gap", 8) * (labels ? 1.0f : 0.8f);
    // The parts that may shrink. With labels at s = 1 the fallbacks give 20 + 11 * (46 + 6) + 2 *
    // 8 = 608. The lengths below are these same metrics times f, so a new one has to be added in
    // both places.
    const float scalable = metric("nav-gap", 20) +
                           kVisibleButtons * (metric("item-height", 46) + metric("button-spacing", 6)) +
                           kSections * sectionGapBase;
    const float f = sidebarShrinkFactor(height, fixed, scalable, metric("min-height", 360));
    const float itemHeight = metric("item-height", 46) * f;
    const float spacing = metric("button-spacing", 6) * f;
    const float sectionGap = metric("section-gap", 8) * f;
    const float navGap = metric("nav-gap", 20) * f;

    struct Placed {
        const NavRow* row;
        // Counted from the panel's top, which is known only after all rows are placed.
        float top;
    };
    // Sized by the whole table, so it holds the rows even if every page is offered.
    Placed placed[std::size(kNavRows)];
    int placedCount = 0;
    // Of the label and divider arrays only the one that fits the labels flag is filled; the
    // drawing loop must test the same flag, or it would read unset values. The bound of 4 is kept
    // by the sectionCount test below.
    float sectionLabelTop[4];
    const char* sectionLabelKey[4];
    float dividerTop[4];
    int sectionCount = 0;
    float y = strip + navGap;
    const char* openSection = nullptr;
    for (const NavRow& row : kNavRows) {
        if (!ui::isPageOffered(row.page)) continue;
        // A section opens at its first offered row that carries a key. If Mining is not offered,
        // Market has no key of its own and simply follows the rows above without a heading.
        if (row.sectionKey && row.sectionKey != openSection && sectionCount < 4) {
            openSection = row.sectionKey;
            if (labels) {
                y += sectionGap;
                sectionLabelTop[sectionCount] = y;
                sectionLabelKey[sectionCount] = row.sectionKey;
                y += labelHeight;
            } else {
                y += 0.4f * sectionGap;
                dividerTop[sectionCount] = y;
                y += 0.4f * sectionGap;
            }
            ++sectionCount;
        }
        placed[placedCount++] = {&row, y};
        y += itemHeight + spacing;
    }
    // This includes the spacing after the last button; the exit strip starts here.
    const float contentEnd = y + bottomPadding;
    const float total = contentEnd + strip;

    // The child paints no background and never scrolls, as the panel is drawn by hand and the rows
    // are shrunk to fit.
    ImGui::BeginChild("##Sidebar", ImVec2(width, height), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                          ImGuiWindowFlags_NoBackground);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float marginY = metric("glass-margin-y", 6);
    // Centred, but not closer to the top than the margin, unless that pushes the end out of view.
    // For a height of 704 and a total of 700 the half of 2 is raised to 6, and the next line
    // lowers it to 4.
    float topOffset = std::max((height - total) / 2, marginY);
    if (topOffset + total > height) topOffset = std::max(height - total, 0.0f);
    const float panelLeft = origin.x + metric("glass-margin-left", 6);
    const float panelRight = origin.x + width - metric("glass-margin-right", 2);
    const float panelTop = origin.y + topOffset;
    const float panelBottom = std::min(origin.y + height - marginY, panelTop + total);
    const float rounding = SchemaSize("responsive", "glass-rounding", 8) * s;
    const ImU32 hoverFill = SchemaColor("var(--sidebar-hover)", IM_COL32(255, 255, 255, 25));
    const ImU32 divider = SchemaColor("var(--sidebar-divider)", IM_COL32(255, 255, 255, 15));
    const ImU32 idleIcon = SchemaColor("var(--sidebar-icon)", IM_COL32(255, 255, 255, 60));

    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Channel 1 takes the content and channel 0 the panel behind it. The split has to be merged
    // before the child ends.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);

    // Collapse strip.
    ImGui::SetCursorScreenPos(ImVec2(panelLeft, panelTop));
    // ImGui asserts on an invisible button of zero width, so a very narrow panel still gets 1.
    if (ImGui::InvisibleButton("##SidebarCollapse", ImVec2(std::max(1.0f, panelRight - panelLeft), strip))) {
        collapsed = !collapsed;
    }
    const bool stripHovered = ImGui::IsItemHovered();
    if (stripHovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        draw->AddRectFilled(ImVec2(panelLeft, panelTop), ImVec2(panelRight, panelTop + strip), hoverFill, rounding,
                            ImDrawFlags_RoundCornersTop);
    }
    draw->AddLine(ImVec2(panelLeft + rounding / 2, panelTop + strip), ImVec2(panelRight - rounding / 2, panelTop + strip),
                  divider);
    const ImU32 chevronColor = stripHovered ? palette.onSurface : idleIcon;
    // When DrawGlyph reports that it drew nothing, a plain arrow stands in for the icon.
    if (!DrawGlyph(draw, ShellFont(ui::FontSlot::IconSmall), collapsed ? 0xE5CC : 0xE5CB,
                   ImVec2((panelLeft + panelRight) * 0.5f, panelTop + strip * 0.5f), chevronColor)) {
        centredText(draw, ImVec2(panelLeft, panelTop), ImVec2(panelRight, panelTop + strip), chevronColor,
                    collapsed ? ">" : "<");
    }

    // Section headings or dividers.
    for (int i = 0; i < sectionCount; ++i) {
        if (labels) {
            const float padLeft = metric("section-label-pad-left", 16);
            const char* text = translated(sectionLabelKey[i], i == 0 ? "TOOLS" : "ADVANCED");
            ImFont* overline = ShellFont(ui::TypeStyle::Overline);
            // The size is read from the font itself, so a null has to be replaced before the next
            // line.
            if (!overline) overline = ImGui::GetFont();
            float size = overline->FontSize * ImGui::GetIO().FontGlobalScale;
            const float room = panelRight - origin.x - padLeft;
            const float width = overline->CalcTextSizeA(size, FLT_MAX, 0, text).x;
            // A heading too wide for the panel is drawn smaller rather than cut: 150 wide with
            // room for 120 is drawn at 0.8 of its size. Without positive room the size stays, as
            // the factor would be zero or negative.
            if (width > room && room > 0) size *= room / width;
            draw->AddText(overline, size, ImVec2(origin.x + padLeft, panelTop + sectionLabelTop[i]),
                          ScaledAlpha(palette.onSurfaceMedium, expansion.t), text);
        } else {
            const float pad = metric("button-pad-collapsed", 8);
            draw->AddLine(ImVec2(origin.x + pad, panelTop + dividerTop[i]),
                          ImVec2(origin.x + width - pad, panelTop + dividerTop[i]), palette.divider);
        }
    }

    // Page buttons.
    const float inset = collapsed ? metric("button-pad-collapsed", 8) : metric("button-pad-expanded", 14);
    // Each rectangle is kept as left, top, right, bottom in x, y, z, w for the panel pass further
    // down.
    std::vector<ImVec4> cutouts;
    for (int i = 0; i < placedCount; ++i) {
        const NavRow& row = *placed[i].row;
        const ImVec2 min(panelLeft + inset, panelTop + placed[i].top);
        const ImVec2 max(panelRight - inset, min.y + itemHeight);
        const float radius = 0.22f * itemHeight;
        const bool active = row.page == page;
        // The buttons are not ImGui items: hover and click are judged from the rectangle alone, so
        // item queries such as IsItemHovered do not apply to them.
        const bool hovered = ui::IsRectHoveredOutsideOverlay(min, max, true);
        cutouts.emplace_back(min.x, min.y, max.x, max.y);
        // A page barred by the lock still lights up under the mouse, but its click is ignored and
        // its text takes the disabled colour.
        const bool allowed = !locked || ui::isPageAllowedWhileLocked(row.page);
        // These four values feed drawBevel. Hovered lies halfway, which gives its inner layer
        // peaks of 27 for white and 52 for black.
        const float activeness = active ? 1.0f : hovered ? 0.5f : 0.0f;
        const float weight = active ? 0.0f : hovered ? 0.5f : 1.0f;
        const float extra1 = active ? 60.0f : hovered ? 30.0f : 0.0f;
        const float extra2 = active ? 15.0f : hovered ? 7.5f : 0.0f;
        if (active) {
            const ui::ThemeEffects& fx = ui::ThemeEffects::instance();
            // The effects go in before the tint, so the tint, the bevel and the text lie over
            // them.
            if (fx.enabled) {
                ui::effects::drawGlowPulse(fx, draw, min, max, radius);
                ui::effects::drawEdgeTrace(fx, draw, min, max, radius);
                ui::effects::drawEmberRise(fx, draw, min, max);
                ui::effects::drawShimmer(fx, draw, min, max, radius);
            }
            draw->AddRectFilled(min, max, ScaledAlpha(palette.primary, 0.18f), radius);
        } else if (hovered) {
            draw->AddRectFilled(min, max, hoverFill, radius);
        }
        drawBevel(draw, min, max, radius, activeness, weight, extra1, extra2, s);
        if (hovered) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            // Acts on the press, not the release. The page changes in the middle of the loop, so
            // this row is still drawn as hovered and shows as active from the next frame on.
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false) && allowed) page = row.page;
        }
        const ImU32 color = active ? palette.primary : (!allowed ? palette.onSurfaceDisabled : palette.onSurfaceMedium);
        const char* text = translated(row.labelKey, row.label);
        ImFont* iconFont = ShellFont(ui::FontSlot::IconMed);
        // Without an icon font both widths are 0, which leaves the label centred on its own.
        const float iconHalf = iconFont ? metric("icon-half-size", 7) : 0;
        const float iconGap = iconFont ? metric("icon-label-gap", 8) : 0;
        const float centreY = (min.y + max.y) * 0.5f;
        if (labels) {
            ImFont* labelFont = ShellFont(active ? ui::TypeStyle::Subtitle2 : ui::TypeStyle::Body2);
            if (!labelFont) labelFont = ImGui::GetFont();
            // AddText with an explicit size does not apply the global font scale, so it is
            // multiplied in here, and the width is measured at the same size.
            const float fontSize = labelFont->FontSize * ImGui::GetIO().FontGlobalScale;
            const float labelWidth = labelFont->CalcTextSizeA(fontSize, FLT_MAX, 0, text).x;
            // Icon, gap and label are centred as one group. In a button from 0 to 140 with a label
            // of 50, a gap of 8 and a half icon of 7, the group is 72 wide and starts at 34, with
            // the text at 56.
            const float groupStart = (min.x + max.x) * 0.5f - (labelWidth + iconGap + 2 * iconHalf) * 0.5f;
            DrawGlyph(draw, iconFont, row.icon, ImVec2(groupStart + iconHalf, centreY), color);
            // Only the label fades with the expansion; the icon keeps its full colour.
            draw->AddText(labelFont, fontSize,
                          ImVec2(groupStart + 2 * iconHalf + iconGap, min.y + (itemHeight - fontSize) * 0.5f),
                          ScaledAlpha(color, expansion.t), text);
        } else {
            if (!DrawGlyph(draw, iconFont, row.icon, ImVec2((min.x + max.x) * 0.5f, centreY), color)) {
                const char initial[2] = {text[0], '\0'};
                centredText(draw, min, max, color, initial);
            }
            if (hovered) ImGui::SetTooltip("%s", text);
        }

        // History and Chat carry a count, hidden at zero or below, and Mining a plain dot while it
        // is active.
        const bool numbered = row.page == ui::History || row.page == ui::Chat;
        const int32_t count = row.page == ui::History ? badges.pendingTransactions
                              : row.page == ui::Chat  ? badges.chatUnread
                                                  : 0;
        const bool dot = row.page == ui::Mining && badges.miningActive;
        if ((numbered && count > 0) || dot) {
            const float badgeRadius = dot ? metric("badge-radius-dot", 4) : metric("badge-radius-number", 8);
            // The badge lies inside the top-right corner: with a right edge of 140, a radius of 8
            // and an inset of 6 its centre is at 126.
            const ImVec2 centre(max.x - badgeRadius - metric("badge-inset-x", 6),
                                min.y + badgeRadius + metric("badge-inset-y", 5));
            const ImU32 fill = dot ? palette.success : (row.page == ui::History ? palette.warning : palette.primary);
            draw->AddCircleFilled(centre, badgeRadius, fill);
            // On the collapsed bar the coloured circle appears without its number.
            if (numbered && labels) {
                const std::string number = badgeText(count);
                const ImVec2 size = ImGui::CalcTextSize(number.c_str());
                draw->AddText(ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f),
                              row.page == ui::History ? palette.onWarning : palette.onPrimary, number.c_str());
            }
        }
    }

    // Glass panel behind the content.
    draw->ChannelsSetCurrent(0);
    // Channels share one vertex buffer, so even on channel 0 the panel's vertices are appended
    // behind those of the buttons, and this index marks where they begin.
    const int firstVertex = draw->VtxBuffer.Size;
    ui::GlassPanelSpec glass;
    glass.rounding = rounding;
    glass.fillAlpha = 14;
    glass.borderAlpha = 25;
    glass.borderWidth = 1.0f;
    ui::DrawGlassPanel(draw, ImVec2(panelLeft, panelTop), ImVec2(panelRight, panelBottom), glass);
    // No panel fill behind the buttons: they show the backdrop through their cut-outs.
    for (int i = firstVertex; i < draw->VtxBuffer.Size; ++i) {
        ImDrawVert& vertex = draw->VtxBuffer[i];
        for (const ImVec4& cut : cutouts) {
            // The margin of half a pixel leaves vertices lying on a button's edge as they are.
            if (vertex.pos.x > cut.x + 0.5f && vertex.pos.x < cut.z - 0.5f && vertex.pos.y > cut.y + 0.5f &&
                vertex.pos.y < cut.w - 0.5f) {
                // Clearing the alpha of a vertex makes the fill vanish around it. This works by
                // vertices: a triangle with none inside a button keeps its colour.
                vertex.col &= ~IM_COL32_A_MASK;
                break;
            }
        }
    }
    // The exit strip belongs to the content again, in front of the panel.
    draw->ChannelsSetCurrent(1);

    // Exit strip.
    const float exitTop = std::min(panelTop + contentEnd, panelBottom - strip);
    // The strip follows the content but never starts lower than one strip height above the panel's
    // bottom, so it stays reachable when the rows are too tall.
    ImGui::SetCursorScreenPos(ImVec2(panelLeft, exitTop));
    if (ImGui::InvisibleButton("##ExitBtn", ImVec2(std::max(1.0f, panelRight - panelLeft), strip))) {
        // Only a request: the sidebar itself ends nothing.
        badges.exitRequested = true;
    }
    const bool exitHovered = ImGui::IsItemHovered();
    if (exitHovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        draw->AddRectFilled(ImVec2(panelLeft, exitTop), ImVec2(panelRight, exitTop + strip), hoverFill, rounding,
                            ImDrawFlags_RoundCornersBottom);
    }
    draw->AddLine(ImVec2(panelLeft + rounding / 2, exitTop), ImVec2(panelRight - rounding / 2, exitTop), divider);
    const char* exitText = translated("exit", "Exit");
    const ImU32 exitColor = exitHovered ? palette.error : idleIcon;
    ImFont* exitIcon = ShellFont(ui::FontSlot::IconSmall);
    const float stripCentreY = exitTop + strip * 0.5f;
    if (labels) {
        const float gap = metric("exit-icon-gap", 4);
        const float iconWidth = exitIcon ? exitIcon->FontSize : 0;
        const float textWidth = ImGui::CalcTextSize(exitText).x;
        // The icon font's size stands for the glyph's width. Without that font the gap drops out
        // too, here and in the text position below, so the text is centred alone.
        const float start = (panelLeft + panelRight) * 0.5f - (iconWidth + (exitIcon ? gap : 0) + textWidth) * 0.5f;
        DrawGlyph(draw, exitIcon, 0xE879, ImVec2(start + iconWidth * 0.5f, stripCentreY), exitColor);
        draw->AddText(ImVec2(start + iconWidth + (exitIcon ? gap : 0), stripCentreY - ImGui::GetFontSize() * 0.5f),
                      ScaledAlpha(exitColor, expansion.t), exitText);
    } else if (!DrawGlyph(draw, exitIcon, 0xE879, ImVec2((panelLeft + panelRight) * 0.5f, stripCentreY), exitColor)) {
        centredText(draw, ImVec2(panelLeft, exitTop), ImVec2(panelRight, exitTop + strip), exitColor, "x");
    }
    // With labels showing, the word is already on the strip.
    if (!labels && exitHovered) ImGui::SetTooltip("%s", exitText);

    // Keyboard navigation.
    if (!io.WantTextInput && !io.KeyCtrl) {
        // Starts from the page as a click in this same frame may have left it. Keys are skipped
        // while a text field has the input, so typing j or k does not change the page.
        int32_t next = page;
        // SDL scancodes name key positions, so K and J are the places those keys have on a US
        // keyboard, whatever the layout.
        if (ImGui::IsKeyPressed(SDL_SCANCODE_UP, true) || ImGui::IsKeyPressed(SDL_SCANCODE_K, true)) {
            next = ui::previousOfferedPage(next);
        }
        if (ImGui::IsKeyPressed(SDL_SCANCODE_DOWN, true) || ImGui::IsKeyPressed(SDL_SCANCODE_J, true)) {
            next = ui::nextOfferedPage(next);
        }
        if (ImGui::IsKeyPressed(SDL_SCANCODE_LEFTBRACKET, true)) collapsed = !collapsed;
        page = next;
    }

    // Joins the channels in order, panel first and content over it, while the child's draw list is
    // still the current one.
    draw->ChannelsMerge();
    ImGui::EndChild();
}

}  // namespace zentara::ui
