/*
 * Draws a centred icon, title and hint straight into the window's draw list, and lays out a
 * centred row of buttons beneath them. The notice hands back the screen height where it ended, and
 * the row takes that height as its starting point. The offer joins the two and turns the index of
 * the pressed button into a choice.
 */
#include "ui/widgets/no_wallet_offer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"

namespace zentara::ui {

float RenderCentredNotice(const char* iconGlyph, const char* title, const char* hint) {
    const float s = UiScale();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 start = ImGui::GetCursorPos();
    const Typography& type = Typography::instance();
    ImFont* iconFont = type.fonts[FontSlot::IconXL] ? type.fonts[FontSlot::IconXL] : type.font(TypeStyle::H3);
    ImFont* titleFont = type.font(TypeStyle::Subtitle1);
    ImFont* hintFont = type.font(TypeStyle::Body2);
    // Without fonts nothing is drawn or reserved, and the caller gets the cursor's own screen
    // height to go on from.
    if (!iconFont || !titleFont || !hintFont) return ImGui::GetCursorScreenPos().y;
    const float gap = 8.0f * s;
    // At scale 1 a region 800 wide gives a 360 column and one 300 wide gives 260. The floor of 1
    // matters because Dear ImGui takes a wrap width of 0 as no wrapping.
    const float hintWidth = std::max(1.0f, std::min(360.0f * s, avail.x - 40.0f * s));
    const ImVec2 iconSize = iconFont->CalcTextSizeA(iconFont->FontSize, FLT_MAX, 0.0f, iconGlyph);
    const ImVec2 titleSize = titleFont->CalcTextSizeA(titleFont->FontSize, FLT_MAX, 0.0f, title);
    const float hintHeight =
        hint ? hintFont->CalcTextSizeA(hintFont->FontSize, FLT_MAX, hintWidth, hint).y + gap : 0.0f;
    // A block taller than the region starts at the cursor instead of above it.
    float top = std::max((avail.y - (iconSize.y + gap + titleSize.y + hintHeight)) / 2.0f, 0.0f) + start.y;
    const ColorPalette& palette = GetColorPalette();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 base = ImGui::GetWindowPos();
    const ImVec2 scroll(ImGui::GetScrollX(), ImGui::GetScrollY());
    // Turns window-local positions into the screen coordinates a draw list needs, so the notice
    // scrolls with its window.
    auto screen = [&](float x, float y) { return ImVec2(base.x + x - scroll.x, base.y + y - scroll.y); };
    draw->AddText(iconFont, iconFont->FontSize, screen((avail.x - iconSize.x) / 2.0f + start.x, top),
                  (palette.onSurface & 0x00FFFFFF) | 0x46000000u, iconGlyph);
    top += iconSize.y + gap;
    draw->AddText(titleFont, titleFont->FontSize, screen((avail.x - titleSize.x) / 2.0f + start.x, top),
                  palette.onSurfaceMedium, title);
    if (hint) {
        draw->AddText(hintFont, hintFont->FontSize, screen((avail.x - hintWidth) / 2.0f + start.x, top + titleSize.y + gap),
                      (palette.onSurface & 0x00FFFFFF) | 0x78000000u, hint, nullptr, hintWidth);
    }
    const float bottom = screen(0.0f, top + titleSize.y + hintHeight).y;
    // Draw list text does not move the layout cursor, so this claims the region for the notice.
    ImGui::Dummy(avail);
    return bottom;
}

int CentredButtonRow(float below, std::initializer_list<const char*> labels, const char* id) {
    ImFont* font = Typography::instance().font(TypeStyle::Button);
    const float s = UiScale();
    const float padding = ImGui::GetStyle().FramePadding.x;
    const float gap = 12.0f * s;
    std::vector<float> widths;
    float total = 0.0f;
    for (const char* label : labels) {
        // The row must be measured before it is placed: labels 80 and 100 wide, with padding 8 at
        // scale 1, give buttons of 120 and 140 and a row of 272.
        const float text =
            font ? font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, label).x : ImGui::CalcTextSize(label).x;
        widths.push_back(text + 2.0f * padding + 24.0f * s);
        total += widths.back() + (widths.size() > 1 ? gap : 0.0f);
    }
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetWindowPos().x + (ImGui::GetWindowWidth() - total) / 2.0f, below + 16.0f * s));
    int pressed = -1;
    int index = 0;
    for (const char* label : labels) {
        if (index > 0) ImGui::SameLine(0.0f, gap);
        // The index keeps two buttons with the same label apart within one row.
        const std::string unique = std::string(label) + "##" + id + std::to_string(index);
        if (TactileButton(unique.c_str(), ImVec2(widths[static_cast<std::size_t>(index)], 0), font)) pressed = index;
        ++index;
    }
    return pressed;
}

NoWalletChoice RenderNoWalletOffer(const char* id) {
    const float below = RenderCentredNotice(EncodeUtf8(0xE850).c_str(), tr("lite_no_wallet_title"), tr("lite_welcome_msg"));
    // The order of the labels must match the cases below.
    switch (CentredButtonRow(below, {tr("lite_welcome_create"), tr("lite_welcome_restore")}, id)) {
        case 0: return NoWalletChoice::Create;
        case 1: return NoWalletChoice::Restore;
        default: return NoWalletChoice::None;
    }
}

}  // namespace zentara::ui
