/*
 * Draws the program's buttons, segments and slider on Dear ImGui. Some controls let ImGui draw the
 * button and lay a bevel over it; the others submit an invisible button for input and paint
 * everything on the window's draw list. Position is read before the item is submitted, and hover,
 * press and rectangle straight after it, because ImGui keeps these for the last item only. Width
 * helpers measure labels in the same way as the drawing does, so a layout can ask for a size
 * beforehand.
 */
#include "ui/widgets/buttons.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {
namespace {

// Colour channels stay as they are and the alpha is truncated: 25 at a factor of 0.6 gives 15.
PackedColor scaleAlpha(PackedColor color, float factor) {
    return WithAlpha(color, static_cast<int>(static_cast<float>(AlphaOf(color)) * factor));
}

// The label up to any "##".
const char* labelEnd(const char* label) {
    // For "Send##tx" the end lies after four characters. The result points into `label` and is
    // passed as the text end, so the hidden part is neither measured nor drawn.
    const char* hidden = std::strstr(label, "##");
    return hidden ? hidden : label + std::strlen(label);
}

// Compares font pointers, so a font counts as an icon font only if it is the very object
// Typography holds in one of its four columns.
bool isIconFont(ImFont* font) {
    const Typography& t = Typography::instance();
    for (int column = 0; column < 4; ++column)
        if (font == t.iconFont(column)) return true;
    return false;
}

// Replaces the colour's alpha by `alpha` times the style's. Draw list calls don't apply the style
// alpha themselves, so without this a control would stay at full strength inside BeginDisabled.
// Alpha 150 at a style alpha of 0.5 gives 75.
PackedColor styled(PackedColor color, int alpha) {
    const float styleAlpha = ImGui::GetStyle().Alpha;
    return WithAlpha(color, std::min(255, static_cast<int>(static_cast<float>(alpha) * styleAlpha)));
}

}  // namespace

// Draws over the finished item, label included, so its colours must stay faint. A light background
// gets a rim only; otherwise a fill, a rim and two gradient bands are drawn, and a press leaves
// out the fill and swaps light and shade.
void DrawTactileOverlay(ImDrawList* dl, const ImVec2& min, const ImVec2& max, float rounding, bool active, bool hovered) {
    if (!dl) return;
    const UISchema& schema = UISchema::instance();
    const float rimFactor = active ? 0.6f : 1.0f;
    if (IsInlineBackgroundLight()) {
        const PackedColor rim = schema.resolveColor("var(--rim-light)", packColor(0, 0, 0, 50));
        dl->AddRect(min, max, scaleAlpha(rim, rimFactor), rounding, 0, 1.0f);
        return;
    }
    if (!active) {
        const PackedColor fill = hovered ? schema.resolveColor("var(--hover-overlay)", packColor(255, 255, 255, 12))
                                         : schema.resolveColor("var(--glass-fill)", packColor(255, 255, 255, 6));
        dl->AddRectFilled(min, max, fill, rounding);
    }
    const PackedColor rim = schema.resolveColor("var(--rim-light)", packColor(255, 255, 255, 25));
    dl->AddRect(min, max, scaleAlpha(rim, rimFactor), rounding, 0, 1.0f);

    // The bands take 38% of the height up to 6 px: 4.56 px on a 12 px control, 6 px on a 30 px
    // one.
    const float band = std::min(0.38f * (max.y - min.y), 6.0f);
    const bool clipped = rounding > 0.0f;
    if (clipped) {
        // Gradient rectangles have square corners, which would stick out past rounded ones. A
        // quarter circle lies about 0.29 of its radius inside its box at the diagonal, so clipping
        // by that much hides them; a rounding of 7 gives about 2 px.
        const float inset = 0.29f * rounding;
        dl->PushClipRect(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset), true);
    }
    const PackedColor top = schema.resolveColor("var(--tactile-top)", packColor(255, 255, 255, 18));
    // Same colour with no alpha, so the gradient fades out without shifting toward another hue.
    const PackedColor clear = WithAlpha(top, 0);
    if (!active) {
        dl->AddRectFilledMultiColor(min, ImVec2(max.x, min.y + band), top, top, clear, clear);
        const PackedColor shade = packColor(0, 0, 0, 22);
        dl->AddRectFilledMultiColor(ImVec2(min.x, max.y - band), max, packColor(0, 0, 0, 0), packColor(0, 0, 0, 0),
                                    shade, shade);
    } else {
        // Pressed: the shade moves to the top and a weaker light to the bottom, so the surface
        // looks sunk. An alpha of 18 becomes 9 there.
        const PackedColor shade = packColor(0, 0, 0, 20);
        dl->AddRectFilledMultiColor(min, ImVec2(max.x, min.y + band), shade, shade, packColor(0, 0, 0, 0),
                                    packColor(0, 0, 0, 0));
        const PackedColor light = WithAlpha(top, static_cast<int>(0.55f * static_cast<float>(AlphaOf(top))));
        dl->AddRectFilledMultiColor(ImVec2(min.x, max.y - band), max, clear, clear, light, light);
    }
    if (clipped) dl->PopClipRect();
}

// The font picks one of three paths, and all of them leave the button as the last item for the
// overlay. InvisibleButton needs a size that isn't zero, so an icon font without a full size falls
// through to a normal button.
bool TactileButton(const char* label, const ImVec2& size, ImFont* font) {
    bool pressed;
    if (!font) {
        Typography::instance().pushFont(TypeStyle::Button);
        pressed = ImGui::Button(label, size);
        ImGui::PopFont();
    } else if (isIconFont(font) && size.x > 0.0f && size.y > 0.0f) {
        const ImVec2 min = ImGui::GetCursorScreenPos();
        pressed = ImGui::InvisibleButton(label, size);
        const char* end = labelEnd(label);
        // Centred by the measured glyph, so the style's frame padding has no say in where the icon
        // sits.
        const ImVec2 glyph = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, label, end);
        ImGui::GetWindowDrawList()->AddText(font, font->FontSize,
                                            ImVec2(min.x + (size.x - glyph.x) / 2.0f, min.y + (size.y - glyph.y) / 2.0f),
                                            ImGui::GetColorU32(ImGuiCol_Text), label, end);
    } else {
        ImGui::PushFont(font);
        pressed = ImGui::Button(label, size);
        ImGui::PopFont();
    }
    // Must follow the button directly: another item in between would give the overlay the wrong
    // rectangle and state.
    DrawTactileOverlay(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                       ImGui::GetStyle().FrameRounding, ImGui::IsItemActive(), ImGui::IsItemHovered());
    return pressed;
}

bool TactileSmallButton(const char* label, ImFont* font) {
    ImGui::PushFont(font ? font : Typography::instance().font(TypeStyle::Button));
    const bool pressed = ImGui::SmallButton(label);
    ImGui::PopFont();
    // SmallButton drops the vertical frame padding, so the overlay takes its size from the item
    // rather than from the frame height.
    DrawTactileOverlay(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                       ImGui::GetStyle().FrameRounding, ImGui::IsItemActive(), ImGui::IsItemHovered());
    return pressed;
}

void TactileButtonPair(const char* firstLabel, bool firstEnabled, const char* secondLabel, bool* firstPressed,
                       bool* secondPressed, float width) {
    // Both as wide as the longer label needs, in whatever language, as far as the row allows.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // What each button may take at most if both are to fit in the row with the gap between them.
    const float room = (ImGui::GetContentRegionAvail().x - spacing) / 2.0f;
    const float base = width > 0.0f ? width : 130.0f * UiScale();
    const float needed =
        std::max(ButtonWidthFor(firstLabel, nullptr, base), ButtonWidthFor(secondLabel, nullptr, base)) + 2.0f;
    // With 400 available, a gap of 8 and a base of 130, a need of 152 gives w = 152 and an offset
    // of 44. A need of 220 is cut to the room of 196 and starts at the left edge. The base wins
    // even over the room, and then the negative offset is ignored.
    const float w = std::max(base, std::min(needed, room));
    const float offset = (ImGui::GetContentRegionAvail().x - 2.0f * w - spacing) / 2.0f;
    if (offset > 0.0f) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + offset);
    ImGui::BeginDisabled(!firstEnabled);
    // The button comes first in the condition, so it is drawn even when the caller passes no flag.
    if (TactileButton(firstLabel, ImVec2(w, 0)) && firstPressed) *firstPressed = true;
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (TactileButton(secondLabel, ImVec2(w, 0)) && secondPressed) *secondPressed = true;
}

float ButtonWidthFor(const char* label, ImFont* font, float width) {
    if (!font) font = Typography::instance().font(TypeStyle::Button);
    // Without a font nothing can be measured, so the requested width stands.
    if (!font) return width;
    const float text = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, label, labelEnd(label)).x;
    // A text of 120 with a padding of 8 needs 136, so a requested 130 grows to 136 and a requested
    // 200 stays.
    return std::max(width, text + 2.0f * ImGui::GetStyle().FramePadding.x);
}

float PillButtonWidth(const char* label, const char* iconGlyph, float minWidth) {
    const float s = UiScale();
    const Typography& t = Typography::instance();
    ImFont* font = t.font(TypeStyle::Button);
    ImFont* iconFont = t.iconFont(0);
    const float labelWidth = font ? font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, label, labelEnd(label)).x : 0.0f;
    const float iconWidth =
        iconGlyph && iconFont ? iconFont->CalcTextSizeA(iconFont->FontSize, FLT_MAX, 0.0f, iconGlyph).x : 0.0f;
    // At scale 1 a label of 60 and an icon of 14 need 60 + 18 + 14 + 6 = 98. The gap of 6 counts
    // only when there is an icon to separate.
    return std::max(minWidth, labelWidth + 18.0f * s + (iconWidth > 0.0f ? iconWidth + 6.0f * s : 0.0f));
}

// Takes its width from PillButtonWidth, so a caller that measured with the same arguments gets
// exactly that space. The frame is drawn by hand, and each variant only chooses fills, border and
// label colour.
bool PillButton(const char* id, const char* label, const char* iconGlyph, PillButtonVariant variant, float minWidth) {
    const float s = UiScale();
    const Typography& t = Typography::instance();
    ImFont* font = t.font(TypeStyle::Button);
    ImFont* iconFont = t.iconFont(0);
    const float h = ImGui::GetFrameHeight();
    const float w = PillButtonWidth(label, iconGlyph, minWidth);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::InvisibleButton(id, ImVec2(w, h));
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const ImVec2 max(min.x + w, min.y + h);
    const float radius = 7.0f * s;
    const ColorPalette& palette = GetColorPalette();
    ImDrawList* dl = ImGui::GetWindowDrawList();

    PackedColor labelColor = palette.onSurface;
    // Both helpers pass through `styled`, so the alphas in the cases below are those at full style
    // alpha.
    const auto fill = [&](PackedColor c, int alpha) { dl->AddRectFilled(min, max, styled(c, alpha), radius); };
    const auto border = [&](PackedColor c, int alpha) { dl->AddRect(min, max, styled(c, alpha), radius, 0, 1.0f); };
    switch (variant) {
        case PillButtonVariant::Primary:
            fill(palette.primary, hovered ? 52 : 38);
            border(palette.primary, hovered ? 150 : 110);
            labelColor = palette.primary;
            break;
        case PillButtonVariant::Tonal:
            fill(palette.onSurface, hovered ? 30 : 20);
            border(palette.onSurface, 48);
            // Only this variant has the bevel, laid over its own fill before the label is drawn,
            // so the text stays on top.
            DrawTactileOverlay(dl, min, max, radius, active, hovered);
            break;
        case PillButtonVariant::Text:
            if (hovered) fill(palette.onSurface, 18);
            labelColor = palette.onSurfaceMedium;
            break;
        case PillButtonVariant::Danger:
            fill(palette.error, hovered ? 32 : 12);
            border(palette.error, 90);
            labelColor = palette.error;
            break;
    }
    // The label keeps its palette alpha and fades with the style like the frame does.
    labelColor = styled(labelColor, AlphaOf(labelColor));

    const char* end = labelEnd(label);
    const float labelWidth = font ? font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, label, end).x : 0.0f;
    const float iconWidth =
        iconGlyph && iconFont ? iconFont->CalcTextSizeA(iconFont->FontSize, FLT_MAX, 0.0f, iconGlyph).x : 0.0f;
    const float gap = iconWidth > 0.0f ? 6.0f * s : 0.0f;
    // Icon, gap and label are centred as one block. In a width of 98 a block of 80 starts 9 px in;
    // extra width from `minWidth` is split evenly between the sides.
    float x = min.x + (w - (iconWidth + gap + labelWidth)) / 2.0f;
    if (iconWidth > 0.0f) {
        dl->AddText(iconFont, iconFont->FontSize, ImVec2(x, min.y + (h - iconFont->FontSize) / 2.0f), labelColor,
                    iconGlyph);
        x += iconWidth + gap;
    }
    if (font) dl->AddText(font, font->FontSize, ImVec2(x, min.y + (h - font->FontSize) / 2.0f), labelColor, label, end);
    return pressed;
}

// `size` must not be zero in either direction, as InvisibleButton requires. A colour of 0 in the
// style means unset, so the fills are skipped and the text falls back.
bool IconButton(const char* id, const char* glyph, ImFont* font, const ImVec2& size, const IconButtonStyle& style) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    // InvisibleButton itself reports the release, so its result is dropped and the press is asked
    // for here.
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    const ImVec2 max(min.x + size.x, min.y + size.y);
    const float radius = style.rounding < 0.0f ? size.y / 2.0f : style.rounding;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (style.fillColor != 0) dl->AddRectFilled(min, max, style.fillColor, radius);
    if (hovered) {
        // Painted over the normal fill, not in place of it, so a translucent hover colour tints
        // what is below.
        if (style.hoverFillColor != 0) dl->AddRectFilled(min, max, style.hoverFillColor, radius);
        if (style.handCursor) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (style.tooltip && *style.tooltip) ThemedTooltip("%s", style.tooltip);
    }
    if (font && glyph) {
        PackedColor color = style.textColor != 0 ? style.textColor : GetColorPalette().onSurfaceMedium;
        if (hovered && style.hoverTextColor != 0) color = style.hoverTextColor;
        const ImVec2 g = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, glyph);
        dl->AddText(font, font->FontSize, ImVec2(min.x + (size.x - g.x) / 2.0f, min.y + (size.y - g.y) / 2.0f), color,
                    glyph);
    }
    return clicked;
}

// Draws the track, then each segment's pill and label, and places a button over it. It keeps no
// selection: the caller stores the returned index and passes it back as `selected`. A press on the
// segment already selected is returned too.
int SegmentedControl(ImDrawList* dl, const ImVec2& pos, float width, float height, const char* const* labels, int count,
                     int selected, ImFont* font, const char* id, float padding) {
    // Also keeps the division by `count` below from meeting zero.
    if (!dl || count <= 0) return -1;
    const ColorPalette& palette = GetColorPalette();
    dl->AddRectFilled(pos, ImVec2(pos.x + width, pos.y + height), WithAlpha(palette.onSurface, 20), height / 2.0f);
    const float sw = width / static_cast<float>(count);
    const float g = 4.0f * padding;
    // Read before the fallback font is set, because the current font may be drawn at a size other
    // than its own FontSize.
    const float fontSize = font ? font->FontSize : ImGui::GetFontSize();
    if (!font) font = ImGui::GetFont();
    int result = -1;
    ImGui::PushID(id);
    for (int i = 0; i < count; ++i) {
        const ImVec2 min(pos.x + static_cast<float>(i) * sw, pos.y);
        const ImVec2 max(min.x + sw, pos.y + height);
        // The segment's button is submitted only after its label is drawn, so hover is tested on
        // the rectangle here.
        const bool hovered = ImGui::IsMouseHoveringRect(min, max, true);
        PackedColor labelColor = hovered ? palette.onSurface : palette.onSurfaceMedium;
        if (i == selected) {
            const float inset = 2.0f * padding;
            // The inset applies on both sides, so the pill is lower by 4 * padding, which is `g`.
            // At height 32 and padding 1 it is 28 high with a radius of 14, a full half circle.
            dl->AddRectFilled(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                              WithAlpha(palette.primary, 210), (height - g) / 2.0f);
            labelColor = packColor(255, 255, 255);
        }
        const char* label = labels[i] ? labels[i] : "";
        const char* end = labelEnd(label);
        const float labelWidth = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, label, end).x;
        // A label that fits is centred; a longer one starts at the left margin and is clipped at
        // the right. With 100 px per segment and g = 4, a label of 80 starts at 10 and one of 96
        // at 4.
        const float x = labelWidth <= sw - 2.0f * g ? min.x + (sw - labelWidth) / 2.0f : min.x + g;
        dl->PushClipRect(min, max, true);
        dl->AddText(font, fontSize, ImVec2(x, min.y + (height - fontSize) / 2.0f), labelColor, label, end);
        dl->PopClipRect();
        ImGui::SetCursorScreenPos(min);
        // The segments share one button name, so the index keeps their ids apart.
        ImGui::PushID(i);
        if (ImGui::InvisibleButton("##segment", ImVec2(sw, height))) result = i;
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::PopID();
    }
    ImGui::PopID();
    return result;
}

bool SliderWithValue(const char* id, float* value, float min, float max, std::string_view valueText, float width,
                     float valueWidth, ImGuiSliderFlags flags) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float gap = style.ItemInnerSpacing.x;
    // A width of 200 with 50 for the value and a gap of 4 leaves 146 for the slider. The lower
    // bound keeps the slider usable in a narrow row, and the whole may then exceed `width`.
    ImGui::SetNextItemWidth(std::max(width - valueWidth - gap, 2 * ImGui::GetFrameHeight()));
    // The empty format hides the slider's built-in number. `id` should begin with "##", as a
    // visible label would widen the item rectangle that places the value.
    const bool changed = ImGui::SliderFloat(id, value, min, max, "", flags);
    const ImVec2 frameMin = ImGui::GetItemRectMin();
    const ImVec2 frameMax = ImGui::GetItemRectMax();
    const char* begin = valueText.data();
    const char* end = begin + valueText.size();
    const ImVec2 size = ImGui::CalcTextSize(begin, end);
    // A text wider than `valueWidth` starts right after the gap and runs on to the right. The text
    // takes no room in the layout, so a SameLine after this call continues from the slider's edge.
    const ImVec2 at(frameMax.x + gap + std::max(0.0f, valueWidth - size.x), frameMin.y + (frameMax.y - frameMin.y - size.y) * 0.5f);
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), begin, end);
    return changed;
}

}  // namespace zentara::ui
