#include "ui/widgets/language_list.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "i18n/i18n.h"

namespace zentara::ui {

bool LanguageCombo(const char* id, int& index) {
    const auto& languages = I18n::instance().languages;
    if (languages.empty()) return false;
    const int count = static_cast<int>(languages.size());
    index = std::clamp(index, 0, count - 1);
    // Dear ImGui's default list is eight rows high: the ninth language would scroll, and
    // bringing the chosen one into view would cut the first. Every row fits instead.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float rows = (ImGui::GetFontSize() + style.ItemSpacing.y) * static_cast<float>(count) - style.ItemSpacing.y +
                       2.0f * style.WindowPadding.y;
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, rows + 1.0f));
    if (!ImGui::BeginCombo(id, languages[static_cast<std::size_t>(index)].second.c_str())) return false;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const bool selected = i == index;
        if (ImGui::Selectable(languages[static_cast<std::size_t>(i)].second.c_str(), selected) && !selected) {
            index = i;
            changed = true;
        }
    }
    ImGui::EndCombo();
    return changed;
}

}  // namespace zentara::ui
