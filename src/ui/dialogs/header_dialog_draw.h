#pragma once

#include <imgui.h>

#include "i18n/i18n.h"
#include "ui/schema/color_value.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"

// Small shorthands of the dialogs drawn after the page (wallets, picker, update, bootstrap,
// transfer, label); drawing only.
namespace zentara::ui::header {

inline ImFont* StyleFont(int style) { return Typography::instance().font(style); }
// The small, medium and large Material icon fonts (may be null).
inline ImFont* IconFont(int column) { return Typography::instance().iconFont(column); }
inline float FontSize(ImFont* font) { return font ? font->FontSize : ImGui::GetFontSize(); }
// A spacing token (xs 2, sm 4, md 8, lg 12) as a length of the current layout.
inline float Xs() { return ResponsiveLayout.spacingXs * LayoutScale(); }
inline float Sm() { return ResponsiveLayout.spacingSm * LayoutScale(); }
inline float Md() { return ResponsiveLayout.spacingMd * LayoutScale(); }
inline float Lg() { return ResponsiveLayout.spacingLg * LayoutScale(); }
inline PackedColor Alpha(PackedColor color, int alpha) { return WithAlpha(color, alpha); }

// The dialog button: the button text style with the tactile surface.
inline bool DialogButton(const char* label, const ImVec2& size = ImVec2(0, 0)) {
    return TactileButton(label, size, StyleFont(TypeStyle::Button));
}

// Pushes a font for the life of the scope (a null font pushes nothing).
class FontScope {
public:
    explicit FontScope(ImFont* font) : pushed_(font != nullptr) {
        if (pushed_) ImGui::PushFont(font);
    }
    ~FontScope() {
        if (pushed_) ImGui::PopFont();
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    bool pushed_;
};

// One line of text in a style's font and a colour.
inline void StyledText(int style, PackedColor color, const char* text) {
    FontScope font(StyleFont(style));
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}
inline void StyledTextWrapped(int style, PackedColor color, const char* text) {
    FontScope font(StyleFont(style));
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ui::TextWrappedWhole(text);
    ImGui::PopStyleColor();
}

// A bar across the available width, 8 dp tall: the track, and the fill for the percent
// (clamped to 0..100; none at 0 or below).
void PercentBar(float percent, float dp);

}  // namespace zentara::ui::header
