#include "ui/widgets/amount_input.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "i18n/i18n.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/typography.h"
#include "util/ascii.h"

namespace zentara::ui {

namespace {

// Dollars are read with 8 places like coins; a billion is beyond any price times any balance.
constexpr int64_t kMaxUsdUnits = int64_t{1000000000} * util::kMottisPerCoin;

void copyText(AmountField& field, const std::string& text) {
    std::snprintf(field.text, sizeof field.text, "%s", text.c_str());
}

}  // namespace

std::string FormatAmountValue(double value, AmountUnit unit) {
    char text[64];
    std::snprintf(text, sizeof text, unit == AmountUnit::Usd ? "$%.2f" : "%.8f", value);
    return text;
}

void SyncAmountField(AmountField& field, double value, AmountUnit unit) {
    if (value == field.shown) return;
    copyText(field, FormatAmountValue(value, unit));
    field.shown = value;
    field.typed = false;
    field.error = util::DecimalTextError::None;
}

bool ReadAmountField(AmountField& field, double& value, AmountUnit unit) {
    std::string_view text = field.text;
    text = util::trimmedLeft(text, util::kLineBlanks);
    if (unit == AmountUnit::Usd && !text.empty() && text.front() == '$') text.remove_prefix(1);
    const util::DecimalText parsed =
        unit == AmountUnit::Usd ? util::parseDecimalText(text, 8, kMaxUsdUnits) : util::parseAmountText(text);
    field.error = parsed.error;
    const double next = parsed.ok() ? util::mottisToCoins(parsed.units) : 0.0;
    const bool changed = next != value;
    value = next;
    field.shown = next;
    return changed;
}

std::string AmountFieldMessage(const AmountField& field) {
    const char* key = util::decimalTextErrorKey(field.error);
    return key ? tr(key) : std::string();
}

std::string AmountTextMessage(std::string_view text) {
    const char* key = util::decimalTextErrorKey(util::parseAmountText(text).error);
    return key ? tr(key) : std::string();
}

bool AmountStepButtons(const char* id, double& value, double step, double fastStep, double minimum, double maximum) {
    const float side = ImGui::GetFrameHeight();
    const double delta = ImGui::GetIO().KeyCtrl ? fastStep : step;
    double next = value;
    ImGui::PushID(id);
    ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
    if (ImGui::Button("-", ImVec2(side, side))) next = value - delta;
    ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
    if (ImGui::Button("+", ImVec2(side, side))) next = value + delta;
    ImGui::PopID();
    if (next == value) return false;
    value = util::mottisToCoins(util::coinsToMottis(std::clamp(next, minimum, maximum)));
    return true;
}

bool AmountInput(const char* id, AmountField& field, double& value, AmountUnit unit, float width) {
    // While the user types, the field is theirs; a value set from elsewhere shows once they leave it.
    if (ImGui::GetActiveID() != ImGui::GetID(id)) SyncAmountField(field, value, unit);
    if (width > 0) ImGui::SetNextItemWidth(width);
    if (!ImGui::InputText(id, field.text, sizeof field.text, ImGuiInputTextFlags_AutoSelectAll)) return false;
    field.typed = true;
    return ReadAmountField(field, value, unit);
}

void AmountInputMessage(const AmountField& field) {
    const std::string message = AmountFieldMessage(field);
    if (message.empty()) return;
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(GetColorPalette().error));
    Typography::instance().textWrapped(TypeStyle::Caption, message);
    ImGui::PopStyleColor();
}

}  // namespace zentara::ui
