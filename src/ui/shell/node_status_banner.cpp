/*
 * Draws a tinted strip across the width left in the current window: an icon, a fixed message, then
 * what fits of the error text. The sizes are worked out first, because the child window needs its
 * height before it is opened. The icon is placed in screen coordinates through the draw list, the
 * texts in window coordinates through the cursor. The font, the child window and the background
 * colour are then closed in the reverse order of their opening.
 */
#include "ui/shell/node_status_banner.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "ui/schema/ui_schema.h"
#include "ui/shell/glyphs.h"
#include "ui/shell/status_text.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

void RenderNodeStatusBanner(const std::string& openError) {
    const float layout = ui::LayoutScale();
    const float sm = ui::ResponsiveLayout.spacingSm * layout;
    const float lg = ui::ResponsiveLayout.spacingLg * layout;
    ImFont* body = ui::ShellFont(ui::TypeStyle::Body2);
    if (!body) body = ImGui::GetFont();
    ImFont* icon = ui::ShellFont(ui::FontSlot::IconSmall);
    if (!icon) icon = body;
    const float fontSize = body->FontSize;
    const float iconSize = icon->FontSize;
    const float fontScale = ui::userFontScale * ui::ResponsiveLayout.dpiScale;
    const ui::SchemaElement& element = ui::UISchema::instance().element("banners", "node-status");
    const float vertical = ui::VerticalScale() * fontScale;
    const auto minHeight = element.numberProperties.find("min-height");
    // The largest of three heights wins, so the schema can enlarge the strip but not clip its
    // content. With padding 8, icon 20 and text 14 the content needs 16 + 20 = 36, which beats a
    // scaled schema height of 30.
    const float height = std::max({2 * sm + std::max(iconSize, fontSize), element.height > 0 ? element.height * vertical : 0.0f,
                                   minHeight != element.numberProperties.end() ? minHeight->second * fontScale : 0.0f});

    const ui::ColorPalette& palette = ui::GetColorPalette();
    const ImU32 accent = palette.error;
    // Keeps the accent's red, green and blue and sets alpha to 0x33, 51 of 255: a one-fifth tint.
    const ImU32 background = (accent & ~IM_COL32_A_MASK) | (0x33u << IM_COL32_A_SHIFT);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::ColorConvertU32ToFloat4(background));
    ImGui::BeginChild("##NodeStatusBanner", ImVec2(ImGui::GetContentRegionAvail().x, height), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    const float y = std::max(0.0f, (height - fontSize) * 0.5f);
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 iconCentre(at.x + lg + iconSize * 0.5f, at.y + height * 0.5f);
    // The icon font is asked for again because `icon` may have fallen back to the body font. When
    // no glyph is drawn, a filled circle takes its place.
    if (!ui::DrawGlyph(ImGui::GetWindowDrawList(), ui::ShellFont(ui::FontSlot::IconSmall), 0xE000, iconCentre, accent)) {
        ImGui::GetWindowDrawList()->AddCircleFilled(iconCentre, fontSize * 0.4f, accent);
    }
    ImGui::SetCursorPos(ImVec2(lg + iconSize + sm, y));
    ImGui::PushFont(body);
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(accent), "%s",
                       tr("node_banner_lite_open_failed"));

    ImGui::SameLine(0, sm);
    // Measured after `SameLine`, when the cursor stands past the message and its gap; the body
    // font must still be pushed, as the detail is measured in the current font.
    const float room = ImGui::GetWindowWidth() - ImGui::GetCursorPosX();
    const std::string detail = ui::bannerDetailText(openError, room,
                                                [](const std::string& text) { return ImGui::CalcTextSize(text.c_str()).x; });
    if (!detail.empty()) {
        ImGui::SetCursorPosY(y);
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(palette.onSurfaceMedium), "%s", detail.c_str());
    }
    ImGui::PopFont();
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

}  // namespace zentara::ui
