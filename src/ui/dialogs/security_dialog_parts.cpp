#include "ui/dialogs/security_dialog_parts.h"

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "security/secure_vault.h"
#include "security/unlock_rules.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

const char* PassphraseStrengthTextKey(const char* passphrase) {
    if (!passphrase || passphrase[0] == '\0') return nullptr;
    return security::strengthTextKey(security::ratePassphrase(passphrase));
}

void PassphraseStrengthMeter(const char* passphrase, float scale, float width) {
    const security::PassphraseStrength rating = security::ratePassphrase(passphrase);
    const float startX = ImGui::GetCursorPosX();
    static const ImVec4 kColors[] = {
        {0.9f, 0.2f, 0.2f, 1.0f}, {1.0f, 0.7f, 0.3f, 1.0f}, {0.3f, 0.9f, 0.5f, 1.0f}, {0.3f, 0.9f, 0.5f, 1.0f}};
    const ImVec2 min = ImGui::GetCursorScreenPos();
    if (width <= 0.0f) width = ImGui::GetContentRegionAvail().x;
    const float height = 4 * scale;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, ImVec2(min.x + width, min.y + height), IM_COL32(255, 255, 255, 30), 2);
    if (passphrase[0] != '\0') {
        draw->AddRectFilled(min, ImVec2(min.x + width * security::strengthFill(rating), min.y + height),
                            ImGui::ColorConvertFloat4ToU32(kColors[static_cast<int>(rating)]), 2);
    }
    ImGui::Dummy(ImVec2(width, height));
    ImGui::SetCursorPosX(startX);
    const char* key = PassphraseStrengthTextKey(passphrase);
    if (!key) {
        // The line keeps its place, so the dialog does not jump at the first key.
        ImGui::Dummy(ImVec2(width, ImGui::GetTextLineHeight()));
        return;
    }
    ImGui::TextUnformatted(formatText(tr("wiz_strength"), tr(key)).c_str());
}

void ShortPinWarning(const char* pin) {
    const char* warning = tr("pin_short_warning");
    if (!security::SecureVault::isShortPin(pin)) {
        // Its lines keep their place, so that the dialog stands still when the warning comes.
        const float width = ImGui::GetContentRegionAvail().x;
        ImGui::Dummy(ImVec2(width, ImGui::CalcTextSize(warning, nullptr, false, width).y));
        return;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(GetColorPalette().warning));
    ui::TextWrappedWhole(warning);
    ImGui::PopStyleColor();
}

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
        ui::TextWrappedWhole(text);
    } else {
        ImGui::TextUnformatted(text);
    }
    ImGui::PopStyleColor();
}

}  // namespace zentara::ui
