/*
 * Draws the parts that the wallet recovery dialogs share: an option card, a success line and the
 * text of the waiting dots. Fonts come from ShellFont and fall back to ImGui's current font, so
 * the text can still be drawn before the type scale is loaded. Colours are read from the active
 * palette in each frame. Nothing is stored between frames, and the card reports a press through
 * its return value and leaves the action to the caller.
 */
#include "ui/shell/dialog_widgets.h"

#include "i18n/i18n.h"
#include "ui/shell/glyphs.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

// Replaces the colour's own alpha instead of multiplying it. The value is on a 0 to 255 scale: 65
// gives 65 / 255, about 0.25.
ImVec4 withAlpha(ui::PackedColor color, int alpha) {
    ImVec4 value = ImGui::ColorConvertU32ToFloat4(color);
    value.w = static_cast<float>(alpha) / 255.0f;
    return value;
}

// A font of the type scale, or the current font when the type scale is not loaded.
ImFont* styleFont(int style) {
    ImFont* font = ShellFont(style);
    return font ? font : ImGui::GetFont();
}

}  // namespace

bool RecoveryOptionCard(float scale, const char* id, const char* iconGlyph, const char* title,
                        const char* description, const char* buttonLabel, bool recommended, float width, float height) {
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float layout = ui::VerticalScale();
    const float md = ui::ResponsiveLayout.spacingMd * layout;
    const float xs = ui::ResponsiveLayout.spacingXs * layout;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, recommended ? withAlpha(palette.primary, 22) : withAlpha(palette.onSurface, 8));
    ImGui::PushStyleColor(ImGuiCol_Border, recommended ? withAlpha(palette.primary, 140) : withAlpha(palette.onSurface, 28));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6 * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1.0f);
    // ImGui reads the window padding, rounding and border size when the child begins, so they are
    // pushed before BeginChild. The item spacing is pushed inside the child and must be popped
    // before EndChild.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(md, md));
    ImGui::BeginChild(id, ImVec2(width, height), true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));

    ImFont* icon = ShellFont(ui::FontSlot::IconMed);
    ImGui::PushFont(icon ? icon : styleFont(ui::TypeStyle::Body1));
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(recommended ? palette.primary : palette.onSurfaceMedium), "%s",
                       iconGlyph);
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(0, xs));
    ImGui::PushFont(styleFont(ui::TypeStyle::Subtitle2));
    ImGui::TextUnformatted(title);
    ImGui::PopFont();
    ImGui::PushFont(styleFont(ui::TypeStyle::Caption));
    if (recommended) {
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(palette.primary), "%s",
                           tr("wallet_recovery_recommended"));
    }
    ImGui::Dummy(ImVec2(0, xs));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.onSurfaceMedium));
    ui::TextWrappedWhole(description);
    ImGui::PopStyleColor();
    ImGui::PopFont();

    // The filler takes the height the button leaves over, which puts the button at the bottom
    // whatever the text length. With 200 pixels left, a frame height of 24 and a scale of 1, the
    // button is 30 high and the filler 170. Zero item spacing keeps the sum exact. The child does
    // not scroll, so the caller's height has to fit the content.
    const float buttonHeight = 6 * scale + ImGui::GetFrameHeight();
    const float remaining = ImGui::GetContentRegionAvail().y - buttonHeight;
    if (remaining > 0) ImGui::Dummy(ImVec2(0, remaining));
    const ImVec2 size(ImGui::GetContentRegionAvail().x, buttonHeight);
    if (recommended) {
        ImGui::PushStyleColor(ImGuiCol_Button, withAlpha(palette.primary, 65));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, withAlpha(palette.primary, 100));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, withAlpha(palette.primary, 125));
    }
    const bool pressed = ui::TactileButton(buttonLabel, size);
    if (recommended) ImGui::PopStyleColor(3);

    // Pops mirror the pushes: the inner spacing first, then three style variables and two colours
    // once the child has ended.
    ImGui::PopStyleVar();
    ImGui::EndChild();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    return pressed;
}

std::string AnimatedDots() {
    return std::string(util::progressDots(ImGui::GetTime()));
}

void RenderRecoveredSafetyLine() {
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const ImVec4 success = ImGui::ColorConvertU32ToFloat4(palette.success);
    ImFont* icon = ShellFont(ui::FontSlot::IconLarge);
    if (!icon) icon = ShellFont(ui::TypeStyle::H5);
    ImFont* text = ShellFont(ui::TypeStyle::Subtitle1);
    if (!icon) icon = ImGui::GetFont();
    if (!text) text = ImGui::GetFont();
    const float startY = ImGui::GetCursorPosY();
    ImGui::PushFont(icon);
    ImGui::TextColored(success, "%s", GlyphText(0xE1D5).c_str());
    ImGui::PopFont();
    ImGui::SameLine();
    // Moves the smaller text down by half the size difference so both share a middle line: a 40
    // pixel icon beside 16 pixel text gives 12 pixels.
    if (icon->FontSize > text->FontSize) ImGui::SetCursorPosY(startY + (icon->FontSize - text->FontSize) * 0.5f);
    ImGui::PushFont(text);
    ImGui::TextColored(success, "%s", tr("wallet_recovered_safety"));
    ImGui::PopFont();
}

}  // namespace zentara::ui
