/*
 * Draws a searchable help dialog from a fixed table of translation keys. RenderFaqWindow opens the
 * overlay, reads the search box and asks FilterFaq each frame for the sections to draw, in table
 * order. With no search text the questions are foldable rows whose open or closed state lives in
 * the shared FaqState; with search text the matches are drawn with their answers open and that
 * state is left alone. Texts are translated at the moment of matching and drawing, so the table
 * itself holds no language.
 */
#include "ui/pages/faq_window.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/render/scroll_fade.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

float density() { return DensityScale(); }

// Pushes a font for the length of a C++ scope and pops it when the scope ends. A null font pushes
// nothing, and pushed remembers that so the pop is skipped too.
struct FontScope {
    bool pushed = false;
    explicit FontScope(ImFont* font) {
        if (font) {
            ImGui::PushFont(font);
            pushed = true;
        }
    }
    ~FontScope() {
        if (pushed) ImGui::PopFont();
    }
    // A copy would pop the same font a second time and unbalance ImGui's font stack.
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;
};

void renderQuestionRow(const FaqEntry& entry) {
    FaqWindowState& state = FaqState();
    // try_emplace adds a closed entry the first time a question is drawn and otherwise finds the
    // stored one. The reference stays valid while the map grows, so the click below writes
    // straight into the state.
    bool& expanded = state.expanded.try_emplace(entry.questionKey, false).first->second;
    // Taken before the click is handled: on the frame of a click the arrow still shows the old
    // state, while the answer already follows the new one.
    const bool wasExpanded = expanded;
    Typography& type = Typography::instance();
    FontScope font(type.font(TypeStyle::Subtitle2));
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(1, 1, 1, 0.05f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(1, 1, 1, 0.08f));
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = ImGui::GetFrameHeight();
    // The label is all ID and no visible text; the question and the arrow are painted over the
    // button afterwards.
    const std::string id = std::string("##faq_") + entry.questionKey;
    if (ImGui::Button(id.c_str(), ImVec2(width, height))) expanded = !expanded;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 color = GetColorPalette().onSurface;
    const float textY = min.y + (height - ImGui::GetFontSize()) * 0.5f;
    draw->AddText(ImVec2(min.x, textY), color, tr(entry.questionKey));
    ImFont* icon = type.iconFont(0);
    if (!icon) icon = type.font(TypeStyle::Body2);
    if (!icon) icon = ImGui::GetFont();
    const char* glyph = wasExpanded ? "\xEE\x97\x8E" : "\xEE\x97\x8F";
    const ImVec2 glyphSize = icon->CalcTextSizeA(icon->FontSize, FLT_MAX, 0, glyph);
    draw->AddText(icon, icon->FontSize, ImVec2(min.x + width - glyphSize.x, textY), color, glyph);
    ImGui::PopStyleColor(3);
    if (expanded) RenderFaqAnswer(entry.answerKey);
}

}  // namespace

// Question keys also serve as map keys for the fold state and as button IDs, so each must be
// unique across the sections. Question and answer keys are paired by hand and their prefixes can
// differ, as in faq_w_sec_1_q with faq_l_sec_1_a, so one cannot be derived from the other.
std::vector<FaqSection> BuildFaqSections() {
    return {
        {"faq_w_gs_title",
         {{"faq_l_gs_1_q", "faq_l_gs_1_a"},
          {"faq_w_gs_2_q", "faq_w_gs_2_a"},
          {"faq_w_gs_3_q", "faq_w_gs_3_a"},
          {"faq_w_gs_4_q", "faq_w_gs_4_a"}}},
        {"faq_w_addr_title",
         {{"faq_w_addr_1_q", "faq_w_addr_1_a"},
          {"faq_w_addr_2_q", "faq_w_addr_2_a"},
          {"faq_w_addr_3_q", "faq_w_addr_3_a"},
          {"faq_w_addr_4_q", "faq_w_addr_4_a"}}},
        {"faq_w_send_title",
         {{"faq_w_send_1_q", "faq_w_send_1_a"},
          {"faq_w_send_2_q", "faq_w_send_2_a"},
          {"faq_w_send_3_q", "faq_w_send_3_a"},
          {"faq_w_send_4_q", "faq_w_send_4_a"}}},
        {"faq_w_bal_title",
         {{"faq_w_bal_1_q", "faq_w_bal_1_a"}, {"faq_w_bal_2_q", "faq_w_bal_2_a"}, {"faq_w_bal_3_q", "faq_w_bal_3_a"}}},
        {"faq_w_sec_title",
         {{"faq_w_sec_1_q", "faq_l_sec_1_a"}, {"faq_w_sec_2_q", "faq_w_sec_2_a"}, {"faq_w_sec_3_q", "faq_w_sec_3_a"}}},
        {"faq_w_seed_title",
         {{"faq_w_seed_1_q", "faq_w_seed_1_a"},
          {"faq_w_seed_3_q", "faq_w_seed_3_a"},
          {"faq_w_seed_4_q", "faq_w_seed_4_a"}}},
        {"faq_w_chat_title",
         {{"faq_w_chat_1_q", "faq_w_chat_1_a"},
          {"faq_w_chat_2_q", "faq_w_chat_2_a"},
          {"faq_w_chat_3_q", "faq_w_chat_3_a"},
          {"faq_w_chat_4_q", "faq_w_chat_4_a"}}},
        {"faq_w_set_title",
         {{"faq_w_set_1_q", "faq_w_set_1_a"},
          {"faq_w_set_2_q", "faq_w_set_2_a"},
          {"faq_w_set_3_q", "faq_w_set_3_a"},
          {"faq_w_set_4_q", "faq_w_set_4_a"}}},
        {"faq_l_lite_title",
         {{"faq_l_lite_1_q", "faq_l_lite_1_a"},
          {"faq_l_lite_2_q", "faq_l_lite_2_a"},
          {"faq_l_lite_3_q", "faq_l_lite_3_a"}}},
    };
}

// The matches from FilterFaq hold pointers into this vector, so it must not change while they are
// in use.
const std::vector<FaqSection>& GetFaqSections() {
    static const std::vector<FaqSection> sections = BuildFaqSections();
    return sections;
}

FaqWindowState& FaqState() { return CurrentPageStates().get<FaqWindowState>(); }

// An entry matches when its translated question or answer contains the search text, ignoring case.
// Section titles are not searched, and a matching entry does not bring in its neighbours.
std::vector<FaqMatch> FilterFaq(const std::string& search) {
    std::vector<FaqMatch> matches;
    for (const FaqSection& section : GetFaqSections()) {
        FaqMatch match{&section, {}};
        for (const FaqEntry& entry : section.entries) {
            if (search.empty() || util::containsIgnoreCase(tr(entry.questionKey), search) ||
                util::containsIgnoreCase(tr(entry.answerKey), search)) {
                match.entries.push_back(&entry);
            }
        }
        if (!match.entries.empty()) matches.push_back(std::move(match));
    }
    return matches;
}

void RenderFaqAnswer(const char* answerKey) {
    const ResponsiveLayoutValues& layout = ResponsiveLayout;
    const float indent = layout.spacingMd * density();
    ImGui::Indent(indent);
    {
        FontScope font(Typography::instance().font(TypeStyle::Body2));
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(GetColorPalette().onSurfaceMedium));
        ui::TextWrappedWhole(tr(answerKey));
        ImGui::PopStyleColor();
    }
    ImGui::Unindent(indent);
    ImGui::Dummy(ImVec2(0, layout.spacingSm * density()));
}

void RenderFaqWindow(bool* open) {
    if (!open || !*open) return;
    const ResponsiveLayoutValues& layout = ResponsiveLayout;
    const float s = UiScale();
    const WindowStyle style = UISchema::instance().window("dialogs.faq", "window");
    const float width = style.width > 0 ? style.width : 860.0f;
    const float height = style.height > 0 ? style.height : 640.0f;
    OverlayDialogOptions options;
    options.title = tr("faq_title");
    options.open = open;
    options.kind = 1;
    options.width = width;
    // Caps the dialog at 86 percent of the viewport and hands the result over unscaled, like the
    // width. With scale 2 and a viewport 1000 px high, a height of 640 wants 1280 px, is cut to
    // 860 px and is passed as 430.
    options.height = std::min(0.86f * ImGui::GetMainViewport()->Size.y, height * s) / s;
    options.scrimAlpha = 0.92f;
    options.estimateRatio = 0.85f;
    options.idSuffix = "faq";
    if (!BeginOverlayDialog(options)) return;
    // This clears the flag without returning; the rest of the frame is still drawn so that each
    // Begin and Push gets its End and Pop.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true)) *open = false;

    Typography& type = Typography::instance();
    const ColorPalette& palette = GetColorPalette();
    type.textColored(TypeStyle::Caption, palette.onSurfaceMedium, tr("faq_intro_lite"));
    ImGui::Dummy(ImVec2(0, layout.spacingSm * density()));
    const float searchWidth = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(0, layout.spacingXs * density()));
    FaqWindowState& state = FaqState();
    ImGui::SetNextItemWidth(searchWidth);
    ImGui::InputTextWithHint("##FaqSearch", tr("faq_search_hint"), state.search, sizeof(state.search));
    ImGui::Dummy(ImVec2(0, layout.spacingSm * density()));
    // Tested after the input field has run, so a character typed in this frame already filters
    // this frame's list.
    const bool searching = state.search[0] != '\0';

    const float d = density();
    // Leaves room under the list for the spacing and the Close button, but keeps the list at least
    // 80 scaled pixels high in a small window.
    const float regionHeight = std::max(80.0f * s, ImGui::GetContentRegionAvail().y -
                                                       (layout.spacingMd * d + ImGui::GetFrameHeightWithSpacing()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(layout.spacingMd * d, layout.spacingXs * d));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 16.0f * s);
    // Both style variables must be in place before the child begins and are popped after it ends.
    // NoScrollWithMouse turns off ImGui's own wheel handling, and AlwaysUseWindowPadding makes the
    // padding count for a child without a border.
    ImGui::BeginChild("##FaqScroll", ImVec2(0, regionHeight), false,
                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_AlwaysUseWindowPadding);
    ApplySmoothScroll(12.0f);
    const std::vector<FaqMatch> matches = FilterFaq(searching ? std::string(state.search) : std::string());
    bool first = true;
    for (const FaqMatch& match : matches) {
        if (!first) ImGui::Dummy(ImVec2(0, layout.spacingLg * density()));
        first = false;
        type.textColored(TypeStyle::Overline, palette.primary, tr(match.section->titleKey));
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(pos.x, pos.y + s),
                                            ImVec2(pos.x + ImGui::GetContentRegionAvail().x, pos.y + s), palette.divider,
                                            s);
        ImGui::Dummy(ImVec2(0, layout.spacingSm * density()));
        for (const FaqEntry* entry : match.entries) {
            if (searching) {
                {
                    FontScope font(type.font(TypeStyle::Subtitle2));
                    ui::TextWrappedWhole(tr(entry->questionKey));
                }
                RenderFaqAnswer(entry->answerKey);
            } else {
                renderQuestionRow(*entry);
            }
        }
    }
    // Reached only with a search text, since an empty search matches every entry.
    if (matches.empty()) {
        ImGui::Dummy(ImVec2(0, layout.spacingLg * density()));
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.onSurfaceMedium));
        ui::TextWrappedWhole(tr("faq_no_results"));
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::Spacing();
    const float buttonWidth = 120.0f * s;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - buttonWidth) * 0.5f));
    {
        FontScope font(type.font(TypeStyle::Button));
        if (ImGui::Button(tr("close"), ImVec2(buttonWidth, 0))) *open = false;
        DrawTactileOverlay(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                           ImGui::GetStyle().FrameRounding, ImGui::IsItemActive(), ImGui::IsItemHovered());
    }
    EndOverlayDialog();
}

}  // namespace zentara::ui
