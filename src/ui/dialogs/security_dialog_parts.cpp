#include "ui/dialogs/security_dialog_parts.h"

#include "ui/widgets/buttons.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

bool SecurityButtonRow(const char* firstLabel, bool firstEnabled, const char* secondLabel, bool* secondPressed) {
    const float width = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    ImGui::BeginDisabled(!firstEnabled);
    const bool first = TactileButton(firstLabel, ImVec2(width, 40));
    ImGui::EndDisabled();
    ImGui::SameLine();
    *secondPressed = TactileButton(secondLabel, ImVec2(width, 40));
    return first;
}

void SecurityIconRow(const char* glyph, const ImVec4& colour, const char* text, bool wrap) {
    ImFont* icon = Typography::instance().iconFont(2);
    if (!icon) icon = Typography::instance().font(TypeStyle::H5);
    const float lineHeight = ImGui::GetTextLineHeight();
    ImGui::PushFont(icon);
    ImGui::TextColored(colour, "%s", glyph);
    const float iconHeight = ImGui::GetItemRectSize().y;
    ImGui::PopFont();
    ImGui::SameLine();
    if (iconHeight > lineHeight) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (iconHeight - lineHeight) * 0.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    if (wrap) {
        ImGui::TextWrapped("%s", text);
    } else {
        ImGui::TextUnformatted(text);
    }
    ImGui::PopStyleColor();
}

}  // namespace zentara::ui
