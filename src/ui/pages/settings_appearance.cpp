/*
 * Draws the appearance tab as two cards: one for theme, layout, language and clock, one for font
 * scale, switches and the folded advanced effects. A change usually takes two steps, first to the
 * live part that shows it and then to the settings. Some controls write their own field in the
 * settings and save, while others change SettingsPageState and hand the whole of it to
 * SaveSettingsPageState. Sliders save on release, not during the drag. Low-spec mode disables part
 * of the second card and pushes a whole set of values at once.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/settings_page_parts.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/schema/color_value.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/skin_manager.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/language_list.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui::settings_page {

namespace {

void saveSettings(zentara::Settings* settings) {
    if (settings) settings->save();
}

// Holds a font for the length of a scope. It pops only what it pushed, so a missing font leaves
// ImGui's font stack as it was; a copy would pop a second time, hence the deleted copies.
struct FontPush {
    bool pushed = false;
    explicit FontPush(int style) {
        if (ImFont* font = Typography::instance().font(style)) {
            ImGui::PushFont(font);
            pushed = true;
        }
    }
    ~FontPush() {
        if (pushed) ImGui::PopFont();
    }
    FontPush(const FontPush&) = delete;
    FontPush& operator=(const FontPush&) = delete;
};

void themeCombo(const SettingsPageContext& context) {
    if (!SkinCombo(context.settings, "grpa_invalid_suffix")) tooltipKey("tt_theme_hotkey");
}

void balanceLayoutCombo(SettingsPageState& state, const SettingsPageContext& context) {
    BalanceLayoutCombo("##BalanceLayout", state.balanceLayoutId, context.settings);
    tooltipKey("tt_layout_hotkey");
}

void languageCombo(SettingsPageState& state, const SettingsPageContext& context) {
    const auto& languages = I18n::instance().languages;
    if (LanguageCombo("##Language", state.languageIndex)) {
        // Copied, not referenced, so the code stays valid whatever loading does to the list, and
        // the same value can go into the settings afterwards.
        const std::string code = languages[static_cast<std::size_t>(state.languageIndex)].first;
        I18n::instance().loadLanguage(code);
        if (context.settings) {
            context.settings->language = code;
            saveSettings(context.settings);
        }
    }
    tooltipKey("tt_language");
}

void clockCombo(const SettingsPageContext& context) {
    // Without settings the combo shows the 24-hour entry in each frame, and a choice is not kept.
    int format = context.settings ? context.settings->time_format : 0;
    const char* items[] = {tr("chat_ts_24h"), tr("chat_ts_12h")};
    if (ImGui::Combo("##ClockFormat", &format, items, 2) && context.settings) {
        context.settings->time_format = format < 2 ? format : 0;
        saveSettings(context.settings);
    }
    tooltipKey("tt_clock_format");
}

void themeLanguageCard(SettingsPageState& state, const SettingsPageContext& context) {
    const Metrics& m = metrics();
    GlassSection card;
    beginCard(card, "theme_language");
    const float inner = m.contentWidth - 2.0f * m.cardPadding;
    // At scale 1 and a gap of 20, an inner width of 500 gives two columns of 240, while 400 stays
    // below the limit of 460 and gives one column of 400.
    const int columns = inner >= 460.0f * m.s ? 2 : 1;
    const float columnWidth = std::max(160.0f, columns == 2 ? (inner - m.lg * m.v) / 2.0f : inner);
    {
        // The scope ends before the refresh button, which brings its own font.
        FontPush font(TypeStyle::Body2);
        const char* labels[] = {"theme", "balance_layout", "language", "clock_format"};
        float labelWidth = 0.0f;
        // The widest label sets the offset for all four cells, so the combos line up in whichever
        // language is shown.
        for (const char* key : labels) labelWidth = std::max(labelWidth, ImGui::CalcTextSize(tr(key)).x);
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        float rowY = origin.y;
        float rowBottom = rowY;
        for (int cell = 0; cell < 4; ++cell) {
            // With two columns, cell 2 falls in column 0 and starts the second row; with one
            // column each cell is its own row.
            const int column = cell % columns;
            const float x = origin.x + static_cast<float>(column) * (columnWidth + m.lg * m.v);
            ImGui::SetCursorScreenPos(ImVec2(x, rowY));
            // Lowers the label by the frame padding, so its text stands level with the text in the
            // combo beside it.
            ImGui::AlignTextToFramePadding();
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(GetColorPalette().onSurfaceMedium));
            ImGui::TextUnformatted(tr(labels[cell]));
            ImGui::PopStyleColor();
            ImGui::SetCursorScreenPos(ImVec2(x + labelWidth + m.md * m.v, rowY));
            ImGui::SetNextItemWidth(columnWidth - (labelWidth + m.md * m.v));
            switch (cell) {
                case 0: themeCombo(context); break;
                case 1: balanceLayoutCombo(state, context); break;
                case 2: languageCombo(state, context); break;
                default: clockCombo(context); break;
            }
            // Reads the combo just drawn, so it has to come before another item. The taller cell
            // of a row decides where the next row starts.
            rowBottom = std::max(rowBottom, ImGui::GetItemRectMax().y);
            if (column == columns - 1 || cell == 3) {
                rowY = rowBottom + 11.0f * m.s;
                // No gap after the last row; the space below the grid is added once, after the
                // scope.
                if (cell == 3) rowY = rowBottom;
            }
        }
        ImGui::SetCursorScreenPos(ImVec2(origin.x, rowY));
        // Makes the moved cursor count towards the card's content, as an item does and a cursor
        // move alone does not.
        ImGui::Dummy(ImVec2(0, 0));
    }
    ImGui::Dummy(ImVec2(0, m.sm * m.v));
    if (TactileButton(tr("refresh"), ImVec2(pageValue("refresh-btn-width", 80) * m.s, 0),
                      UISchema::instance().fontByName("button"))) {
        SkinManager::instance().refresh();
        Notifications::instance().info(tr("settings_theme_refreshed"));
    }
    if (ImGui::IsItemHovered()) {
        std::string text = tr("tt_scan_themes");
        const std::size_t at = text.find("%s");
        // The folder is put in by hand, so a translation without the marker is shown as it is. The
        // finished text then goes through "%s", so a percent sign in the path does no harm.
        if (at != std::string::npos) text.replace(at, 2, SkinManager::instance().userThemesDir());
        ThemedTooltip("%s", text.c_str());
    }
    endCard(card);
}

// Called after the checkbox has flipped `state.lowSpec`, so the flag already holds the new mode.
void applyLowSpecChange(SettingsPageState& state, const SettingsPageContext& context) {
    SetLowSpecMode(state.lowSpec);
    if (state.lowSpec) {
        EnterLowSpec(state);
    } else {
        // Without a valid backup there are no earlier values to bring back: the page keeps what it
        // shows, and the changed state is saved.
        if (!state.lowSpecBackup.valid) {
            SaveSettingsPageState(state, context.settings);
            return;
        }
        LeaveLowSpec(state, context.settings);
    }
    // The renderers and the console hold values of their own, so the values that entering or
    // leaving put into the state are pushed to them before the save.
    ImGuiAcrylic::SetAcrylicLevel(state.blur);
    ImGuiAcrylic::SetUiOpacity(state.uiOpacity);
    ThemeEffects::instance().enabled = state.themeEffects;
    if (context.consoleScanline) *context.consoleScanline = state.consoleScanline;
    SaveSettingsPageState(state, context.settings);
}

// Lays switches in rows that wrap. Call `place` right before drawing the checkbox with the same
// label, because it decides whether that next item stays on the line.
struct SwitchFlow {
    float width = 0.0f;
    float used = 0.0f;
    float gap = 0.0f;
    void place(const char* label) {
        // The text without its "##" part, the square box, which is as wide as a frame is high, and
        // the space between them.
        const float w = ImGui::CalcTextSize(label, nullptr, true).x + ImGui::GetFrameHeight() +
                        ImGui::GetStyle().ItemInnerSpacing.x;
        // With width 400, gap 20 and switches of 150, 180 and 90, `used` goes to 150 and then 350;
        // the third would reach 460, so it starts a new line and `used` becomes 90.
        if (used > 0.0f && width >= used + gap + w) {
            ImGui::SameLine(0.0f, gap);
            used += gap + w;
        } else {
            used = w;
        }
    }
};

// A slider that applies while dragging and saves once, on release; its value stands beside it.
void effectSlider(const char* id, float* value, float min, float max, const std::string& text, float width) {
    SliderWithValue(id, value, min, max, text, width, PercentSliderTextWidth());
}

void advancedEffects(SettingsPageState& state, const SettingsPageContext& context, float inner) {
    const Metrics& m = metrics();
    zentara::Settings* settings = context.settings;
    const float gap = m.lg * m.v;
    // The console's live flag wins over the saved one, and without both the box is unticked. A
    // click writes to whichever of them exist.
    bool accents = context.consoleAccents ? *context.consoleAccents : (settings && settings->console_line_accents);
    if (ImGui::Checkbox(TranslatedLabelId("console_accents", "con_accents").c_str(), &accents)) {
        if (context.consoleAccents) *context.consoleAccents = accents;
        if (settings) {
            settings->console_line_accents = accents;
            saveSettings(settings);
        }
    }
    tooltipKey("console_toggle_accents");
    ImGui::SameLine(0, gap);
    bool textColors = context.consoleTextColors ? *context.consoleTextColors : (settings && settings->console_text_color);
    if (ImGui::Checkbox(TranslatedLabelId("console_text_colors", "con_textcol").c_str(), &textColors)) {
        if (context.consoleTextColors) *context.consoleTextColors = textColors;
        if (settings) {
            settings->console_text_color = textColors;
            saveSettings(settings);
        }
    }
    tooltipKey("console_toggle_text_color");
    ImGui::SameLine(0, gap);
    // This switch has no live flag in the context, so the settings hold its only value here and
    // without them a click is dropped.
    bool autoFocus = settings && settings->console_auto_focus;
    if (ImGui::Checkbox(TranslatedLabelId("console_auto_focus", "con_autofocus").c_str(), &autoFocus) && settings) {
        settings->console_auto_focus = autoFocus;
        saveSettings(settings);
    }
    tooltipKey("console_toggle_auto_focus");

    ImGui::BeginDisabled(state.lowSpec);
    // At scale 1, an inner width of 600 and a gap of 24 give columns of 288; an inner width of
    // 1000 would give 488 and is capped at 360.
    const float column = std::min(360.0f * m.s, std::max(pageValue("effects-input-min-width", 100), (inner - gap) / 2.0f));
    const float x0 = ImGui::GetCursorPosX();
    bool released = false;
    // The two labels of a row first, then its two sliders: a label drawn on a slider's line
    // would sit as low as the slider's text.
    const auto labels = [&](const char* left, const char* right) {
        ImGui::SetCursorPosX(x0);
        ImGui::TextUnformatted(tr(left));
        // SameLine takes its offset in the same window coordinates as GetCursorPosX, so labels and
        // sliders share the start of the right column.
        ImGui::SameLine(x0 + column + gap);
        ImGui::TextUnformatted(tr(right));
    };
    const auto slider = [&](bool right, const char* id, float* value, float min, float max, const std::string& format,
                            const char* tip) {
        if (right) {
            ImGui::SameLine(x0 + column + gap);
        } else {
            ImGui::SetCursorPosX(x0);
        }
        effectSlider(id, value, min, max, format, column);
        // Refers to the last item, so it must come right after the slider. Adding up over the four
        // sliders lets one save below serve them all.
        released |= ImGui::IsItemDeactivatedAfterEdit();
        tooltipKey(tip);
        return ImGui::IsItemEdited();
    };
    labels("acrylic", "noise");
    if (slider(false, "##AcrylicBlur", &state.blur, 0.0f, 1.25f, PercentSliderText(state.blur, 1.25f, true),
               "tt_blur")) {
        // Snapped first, so the flag and the renderer both get the snapped value. A blur of 0.001
        // or less counts as acrylic off.
        state.blur = SnapBlur(state.blur);
        state.acrylicOn = state.blur > 0.001f;
        ImGuiAcrylic::SetAcrylicLevel(state.blur);
    }
    if (slider(true, "##NoiseOpacity", &state.noiseOpacity, 0.0f, 1.0f,
               PercentSliderText(state.noiseOpacity, 1.0f, true), "tt_noise")) {
        ImGuiAcrylic::SetNoiseOpacity(state.noiseOpacity);
    }
    labels("ui_opacity", "window_opacity");
    if (slider(false, "##UIOpacity", &state.uiOpacity, 0.3f, 1.0f, PercentSliderText(state.uiOpacity, 1.0f, false),
               "tt_ui_opacity")) {
        ImGuiAcrylic::SetUiOpacity(state.uiOpacity);
    }
    // The result is not used: the slider writes the window opacity into the page state, which the
    // save below takes along on release.
    slider(true, "##WindowOpacity", &state.windowOpacity, 0.3f, 1.0f,
           PercentSliderText(state.windowOpacity, 1.0f, false), "tt_window_opacity");
    // A drag writes settings.json once, when the slider is let go.
    if (released) SaveSettingsPageState(state, settings);
    ImGui::EndDisabled();
}

void scaleEffectsCard(SettingsPageState& state, const SettingsPageContext& context) {
    const Metrics& m = metrics();
    zentara::Settings* settings = context.settings;
    GlassSection card;
    beginCard(card, "scale_effects");
    const float inner = m.contentWidth - 2.0f * m.cardPadding;
    {
        FontPush font(TypeStyle::Body2);
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(GetColorPalette().onSurfaceMedium));
        ImGui::TextUnformatted(tr("font_scale"));
        ImGui::PopStyleColor();
        // Taken from the shared scale in each frame, so a change made elsewhere shows here too.
        state.fontScale = userFontScale;
        char text[16];
        std::snprintf(text, sizeof(text), "%.2fx", static_cast<double>(state.fontScale));
        // Room for the value is measured on a fixed text, so the slider keeps its length while the
        // digits change.
        SliderWithValue("##FontScale", &state.fontScale, 1.0f, 1.5f, text,
                        std::min(360.0f * m.s, std::max(pageValue("effects-input-min-width", 100), inner)),
                        ImGui::CalcTextSize("1.50x").x);
        // Asked before the tooltip and other calls, while the slider is still the last item.
        const bool released = ImGui::IsItemDeactivatedAfterEdit();
        tooltipKey("tt_font_scale");
        state.fontScale = StepFontScale(state.fontScale);
        // During a drag only the number follows; ApplyFontScale waits for the release, so the page
        // is not rescaled under the pointer.
        if (state.fontScale != userFontScale) userFontScale = state.fontScale;
        if (released) {
            ApplyFontScale(userFontScale, context);
            SaveSettingsPageState(state, settings);
        }
    }
    ImGui::Dummy(ImVec2(0, m.md * m.v));
    {
        FontPush font(TypeStyle::Body2);
        SwitchFlow flow{inner, 0.0f, m.lg * m.v};
        std::string label = TranslatedLabelId("low_spec_mode", "low_spec");
        flow.place(label.c_str());
        if (ImGui::Checkbox(label.c_str(), &state.lowSpec)) applyLowSpecChange(state, context);
        tooltipKey("tt_low_spec");

        label = TranslatedLabelId("simple_background", "simple_bg");
        flow.place(label.c_str());
        if (ImGui::Checkbox(label.c_str(), &state.simpleBackground)) {
            SkinManager::instance().setGradientBackground(state.simpleBackground);
            SaveSettingsPageState(state, settings);
        }
        tooltipKey("tt_simple_bg");

        label = TranslatedLabelId("reduce_motion", "reduce_motion");
        flow.place(label.c_str());
        if (ImGui::Checkbox(label.c_str(), &state.reduceMotion)) SaveSettingsPageState(state, settings);
        tooltipKey("tt_reduce_motion");

        // A click on the low-spec switch above already counts here, so the three switches that
        // follow are greyed in the same frame.
        ImGui::BeginDisabled(state.lowSpec);
        label = TranslatedLabelId("console_scanline", "scanline");
        flow.place(label.c_str());
        if (ImGui::Checkbox(label.c_str(), &state.consoleScanline)) {
            if (context.consoleScanline) *context.consoleScanline = state.consoleScanline;
            if (settings) {
                settings->scanline_enabled = state.consoleScanline;
                saveSettings(settings);
            }
        }
        tooltipKey("tt_scanline");

        label = TranslatedLabelId("theme_effects", "effects");
        flow.place(label.c_str());
        if (ImGui::Checkbox(label.c_str(), &state.themeEffects)) {
            ThemeEffects::instance().enabled = state.themeEffects;
            SaveSettingsPageState(state, settings);
        }
        tooltipKey("tt_theme_effects");

        label = TranslatedLabelId("animate_avatars", "animate_avatars");
        flow.place(label.c_str());
        // Without settings the box shows as ticked and a click changes nothing.
        bool animate = settings ? settings->animate_avatars : true;
        if (ImGui::Checkbox(label.c_str(), &animate) && settings) {
            settings->animate_avatars = animate;
            saveSettings(settings);
        }
        tooltipKey("tt_animate_avatars");
        ImGui::EndDisabled();
    }
    ImGui::Dummy(ImVec2(0, m.md * m.v));
    {
        FontPush font(TypeStyle::Body2);
        // The button is a clear surface across the whole row that only tints under the pointer;
        // its text and arrow are drawn over it by hand.
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(1, 1, 1, 0.05f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(1, 1, 1, 0.08f));
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const float height = ImGui::GetFrameHeight();
        // Toggled before the glyph is chosen, so the arrow and the panel below agree in the frame
        // of the click.
        if (ImGui::Button("##EffectsToggle", ImVec2(inner, height))) state.advancedEffectsOpen = !state.advancedEffectsOpen;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const ImU32 color = GetColorPalette().onSurfaceMedium;
        draw->AddText(ImVec2(min.x, min.y + (height - ImGui::GetFontSize()) * 0.5f), color, tr("advanced_effects"));
        ImFont* icon = Typography::instance().iconFont(0);
        // Falls back to the current font if there is no icon font, so the measurement below never
        // works on a null pointer.
        if (!icon) icon = ImGui::GetFont();
        const char* glyph = state.advancedEffectsOpen ? "\xEE\x97\x8E" : "\xEE\x97\x8F";
        const ImVec2 size = icon->CalcTextSizeA(icon->FontSize, FLT_MAX, 0, glyph);
        draw->AddText(icon, icon->FontSize, ImVec2(min.x + inner - size.x, min.y + (height - size.y) * 0.5f), color,
                      glyph);
        // Takes off the three colours pushed above before the panel is drawn, so its controls do
        // not inherit them.
        ImGui::PopStyleColor(3);
        // Still inside the font's scope, so the panel is drawn in the body font as well.
        if (state.advancedEffectsOpen) advancedEffects(state, context, inner);
    }
    endCard(card);
}

}  // namespace

void renderAppearanceTab(SettingsPageState& state, const SettingsPageContext& context) {
    themeLanguageCard(state, context);
    // The gap belongs to neither card, so either can be moved or left out without changing its own
    // layout.
    ImGui::Dummy(ImVec2(0, metrics().cardGap));
    scaleEffectsCard(state, context);
}

}  // namespace zentara::ui::settings_page
