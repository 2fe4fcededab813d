/*
 * Draws the first-run setup as one full-window page of three cards: appearance, bootstrap and
 * wallet encryption. RenderFirstRunWizard reads the phase once per frame, and the step functions
 * move it on through the caller's context when a button is pressed, so the next card opens a frame
 * later. Choices live in the shared WizardState, are applied live and are saved to the settings.
 * Content is placed by hand: each step takes a top y and returns where it ended, and the cards are
 * painted once those heights are known. Leaving the last step goes through finish, which records
 * completion.
 */
#include "ui/pages/first_run_wizard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sodium.h>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/settings_page_state.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/schema/color_value.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/language_list.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "wallet/lite_secret_text.h"

namespace zentara::ui {

using namespace wizard;

namespace {

// The schema section that the wizard's label styles and logo size are read from.
constexpr const char* kSection = "screens.first-run";
constexpr const char* kCheckCircle = "\xEE\xA1\xAC";      // U+E86C
constexpr const char* kRadioChecked = "\xEE\xA0\xB7";     // U+E837
constexpr const char* kRadioUnchecked = "\xEE\xA0\xB6";   // U+E836
constexpr const char* kWarningIcon = "\xEE\x80\x82";      // U+E002
constexpr const char* kVerifiedUser = "\xEE\xA3\xA8";     // U+E8E8

// Swaps the top byte of a packed colour and keeps the other three: 0xFF112233 with alpha 180
// (0xB4) becomes 0xB4112233. Alpha must lie in 0 to 255; 256 would be shifted out and leave 0.
ImU32 withAlpha(PackedColor color, int alpha) { return (color & 0x00FFFFFFu) | (static_cast<ImU32>(alpha) << 24); }

// Takes the array by reference so that N is its real size; a bare pointer does not compile here.
// sodium_memzero is used because a plain memset on a buffer that is not read again may be
// optimised away.
template <std::size_t N>
void zero(char (&buffer)[N]) {
    sodium_memzero(buffer, N);
}

// The same range as the opacity slider, applied again before the value is stored.
float clampOpacity(float value) { return std::clamp(value, 0.3f, 1.0f); }

// Ends the wizard. The completion flag is saved before the phase changes, and whatever the caller
// has changed in the settings by then goes out in the same save. Either pointer may be null, and
// its part is then skipped.
void finish(const FirstRunWizardContext& context) {
    if (context.settings) {
        context.settings->wizard_completed = true;
        context.settings->save();
    }
    if (context.phase) *context.phase = Finished;
}

// One frame's fonts, colours and scale.
struct Frame {
    float s = 1.0f;
    ImDrawList* draw = nullptr;
    ImFont* title = nullptr;
    ImFont* body = nullptr;
    ImFont* caption = nullptr;
    ImFont* icon = nullptr;
    // Packed colours for this frame: dim, faint and rule are the palette's onSurface at alpha 180,
    // 140 and 40, while tint is the surface colour that drawStepCard uses for its veil.
    ImU32 onSurface = 0, dim = 0, faint = 0, rule = 0, tint = 0;

    float height(ImFont* font) const { return font ? font->FontSize : ImGui::GetFontSize(); }
    // Measures by pushing the font, so the size matches what text draws with. ImGui takes a null
    // font here as its default one.
    float width(ImFont* font, const char* text) const {
        ImGui::PushFont(font);
        const float w = ImGui::CalcTextSize(text).x;
        ImGui::PopFont();
        return w;
    }
    // Paints straight into the draw list and does not move the ImGui cursor, so callers keep track
    // of y themselves.
    void text(ImFont* font, ImVec2 at, ImU32 color, const char* text) const {
        draw->AddText(font, height(font), at, color, text);
    }
    // Wrapped at `wrap` pixels from `at`; the height drawn.
    float wrapped(ImFont* font, ImVec2 at, ImU32 color, const char* text, float wrap) const {
        // Drawing and measuring use the same size and wrap width; if they differed, the next row
        // would overlap the text or leave a gap. The font must not be null here, which labelFont
        // ensures for title, body and caption.
        draw->AddText(font, height(font), at, color, text, nullptr, wrap);
        return font->CalcTextSizeA(height(font), FLT_MAX, wrap, text).y;
    }
};

// Picks a font in three steps: the one the schema names for this label, then the Typography style
// given as fallback, then ImGui's current font. The result is therefore usable without a null
// check.
ImFont* labelFont(const char* name, int fallback) {
    const LabelStyle label = UISchema::instance().label(kSection, name);
    ImFont* font = label.font.empty() ? nullptr : UISchema::instance().fontByName(label.font);
    if (!font) font = Typography::instance().font(fallback);
    return font ? font : ImGui::GetFont();
}

// Has to run between Begin and End of the wizard's window, because the draw list it keeps belongs
// to the current window.
Frame makeFrame() {
    Frame f;
    f.s = UiScale();
    f.draw = ImGui::GetWindowDrawList();
    f.title = labelFont("title", TypeStyle::H5);
    f.body = labelFont("subtitle", TypeStyle::Body1);
    f.caption = labelFont("trust-warning", TypeStyle::Caption);
    // The icon font may be missing; the body style and then the caption font stand in for it.
    f.icon = Typography::instance().iconFont(0);
    if (!f.icon) f.icon = Typography::instance().font(TypeStyle::Body2);
    if (!f.icon) f.icon = f.caption;
    const ColorPalette& palette = GetColorPalette();
    f.onSurface = palette.onSurface | 0xFF000000u;
    f.dim = withAlpha(palette.onSurface, 180);
    f.faint = withAlpha(palette.onSurface, 140);
    f.rule = withAlpha(palette.onSurface, 40);
    // The surface colour's own alpha is used unless a backdrop is active. Then the schema decides:
    // an opacity of 0.5 gives 127, and a negative one means not set and gives 140.
    int tintAlpha = static_cast<int>((palette.surface >> 24) & 0xFF);
    if (IsBackdropActive()) {
        const float alpha = UISchema::instance().element("backdrop", "surface-inline-alpha").opacity;
        tintAlpha = alpha < 0 ? 140 : static_cast<int>(255.0f * alpha);
    }
    f.tint = withAlpha(palette.surface, tintAlpha);
    return f;
}

// Every wizard button: rounded, the Typography button font, the tactile overlay on top.
bool wizardButton(const Frame& f, const char* label, ImVec2 at, ImVec2 size, bool primary) {
    const ColorPalette& palette = GetColorPalette();
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 8.0f * f.s);
    // Counts the pushed colours so that the pop below matches; for a non-primary button it stays
    // 0, and colours pushed by the caller remain in effect.
    int colors = 0;
    if (primary) {
        ImGui::PushStyleColor(ImGuiCol_Button, palette.primary);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, palette.primaryVariant);
        ImGui::PushStyleColor(ImGuiCol_Text, palette.onPrimary);
        colors = 3;
    }
    ImFont* font = Typography::instance().font(TypeStyle::Button);
    if (font) ImGui::PushFont(font);
    const bool clicked = ImGui::Button(label, size);
    if (font) ImGui::PopFont();
    // The item queries refer to the last submitted item, so this must directly follow the button.
    // It also runs before the style pop, so the rounding it reads is still the button's own.
    DrawTactileOverlay(f.draw, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ImGui::GetStyle().FrameRounding,
                       ImGui::IsItemActive(), ImGui::IsItemHovered());
    ImGui::PopStyleColor(colors);
    ImGui::PopStyleVar();
    return clicked;
}

// Paints one card around content that is already in channel 1. The glass panel goes to channel 0,
// below the content, and the border or veil to channel 2, above it. Channel 1 is made current
// again at the end, so later drawing lands among the content.
void drawStepCard(const Frame& f, float x, float width, float top, float bottom, CardStyle style) {
    const float r = 12.0f * f.s;
    const ImVec2 min(x, top), max(x + width, bottom);
    f.draw->ChannelsSetCurrent(0);
    if (style == CardStyle::Active) {
        // Widens the clip area so the glow can spill past the card's edge, but no further than the
        // viewport. The false argument replaces the current clip rectangle instead of intersecting
        // with it.
        const float grow = 6.0f * f.s;
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImVec2 clipMin(std::max(min.x - grow, viewport->Pos.x), std::max(min.y - grow, viewport->Pos.y));
        ImVec2 clipMax(std::min(max.x + grow, viewport->Pos.x + viewport->Size.x),
                       std::min(max.y + grow, viewport->Pos.y + viewport->Size.y));
        f.draw->PushClipRect(clipMin, clipMax, false);
        // The glow is six nested outlines whose alpha falls off as a Gaussian. At scale 1 the
        // outline at distance 0 has alpha 34, the one at 2.4 px has 21 and the last, at 6 px, has
        // 1. Distance and sigma grow together with the scale, so the alphas are the same at other
        // scales.
        const float sigma = 2.4f * f.s;
        for (int i = 0; i <= 5; ++i) {
            const float d = 1.2f * static_cast<float>(i) * f.s;
            const int alpha = static_cast<int>(std::lround(34.0 * std::exp(-(d * d) / (2.0 * sigma * sigma))));
            f.draw->AddRect(ImVec2(min.x - d, min.y - d), ImVec2(max.x + d, max.y + d), IM_COL32(50, 53, 58, alpha),
                            r + d, 0, 1.3f * f.s);
        }
        f.draw->PopClipRect();
    }
    GlassPanelSpec look;
    look.rounding = r;
    look.fillAlpha = 18;
    look.borderAlpha = 30;
    look.borderWidth = 1.0f;
    DrawGlassPanel(f.draw, min, max, look);
    f.draw->ChannelsSetCurrent(2);
    // The active card gets an opaque border and its content stays clear. The others are covered by
    // a veil that dims their content, lighter for a completed step (70) than for a pending one
    // (115).
    if (style == CardStyle::Active) {
        f.draw->AddRect(min, max, GetColorPalette().primary | 0xFF000000u, r, 0, 1.5f * f.s);
    } else {
        f.draw->AddRectFilled(min, max, withAlpha(f.tint, style == CardStyle::Completed ? 70 : 115), r);
    }
    f.draw->ChannelsSetCurrent(1);
}

// The one-row header of a completed step; returns the card's bottom.
float completedHeader(const Frame& f, float x0, float top, const char* stepKey, const char* titleKey) {
    f.text(f.icon, ImVec2(x0, top), f.dim, kCheckCircle);
    // Each piece starts after the measured width of the one before it, so translated labels of
    // different lengths do not overlap.
    float x = x0 + f.width(f.icon, kCheckCircle) + 4.0f * f.s;
    f.text(f.caption, ImVec2(x, top), f.dim, tr(stepKey));
    x += f.width(f.caption, tr(stepKey)) + 12.0f * f.s;
    f.text(f.body, ImVec2(x, top), f.dim, tr(titleKey));
    // The last 24 scaled pixels are the card's bottom inset, so the result is the card's edge and
    // not the end of the text.
    return top + f.height(f.caption) + 4.0f * f.s + 24.0f * f.s;
}

// The header of an active or pending step; returns where its content starts.
float stepHeader(const Frame& f, float x0, float y, float w, const char* stepKey, const char* titleKey, bool active,
                 float titleGap, float contentGap) {
    const char* radio = active ? kRadioChecked : kRadioUnchecked;
    f.text(f.icon, ImVec2(x0, y), f.dim, radio);
    f.text(f.caption, ImVec2(x0 + f.width(f.icon, radio) + 4.0f * f.s, y), f.dim, tr(stepKey));
    y += f.height(f.caption) + titleGap;
    f.text(f.title, ImVec2(x0, y), f.onSurface, tr(titleKey));
    // The title gap also picks the space above the rule: step 1 passes 6 scaled pixels and gets
    // 10, steps 2 and 3 pass 4 and get 6.
    const float line = y + f.height(f.title) + (titleGap > 5.0f * f.s ? 10.0f : 6.0f) * f.s;
    f.draw->AddRectFilled(ImVec2(x0, line), ImVec2(x0 + w, line + 1.0f * f.s), f.rule);
    return line + contentGap;
}

// A checkbox with a title on its line and a description below; returns the next row's top.
float optionRow(const Frame& f, float x0, float y, const char* id, bool* value, const char* titleKey,
                const char* descKey, float after, bool& changed) {
    ImGui::SetCursorScreenPos(ImVec2(x0, y));
    // Assigned on every call, so one variable can serve several rows as long as it is read before
    // the next row is drawn.
    changed = ImGui::Checkbox(id, value);
    // The title is painted beside the box and is not part of the checkbox item, so only the box
    // itself reacts to clicks.
    f.text(f.body, ImVec2(x0 + 28.0f * f.s, y + 2.0f * f.s), f.onSurface, tr(titleKey));
    const float descY = y + f.height(f.body) + 6.0f * f.s;
    f.text(f.caption, ImVec2(x0 + 28.0f * f.s, descY), f.dim, tr(descKey));
    return descY + f.height(f.caption) + after;
}

// Draws the appearance controls from y downwards and returns the bottom of the Continue button. A
// change takes effect at once, and settings may be null, in which case the choices are shown but
// not stored.
float appearanceStep(const Frame& f, FirstRunWizardState& state, const FirstRunWizardContext& context, float x0,
                     float y, float w) {
    const float s = f.s;
    zentara::Settings* settings = context.settings;
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f * s);
    // Captures y by reference: each row draws at the current y and then moves it down, so the
    // order of the calls is the order on screen.
    const auto comboRow = [&](const char* labelKey, float after, const std::function<void()>& combo) {
        f.text(f.caption, ImVec2(x0, y + 4.0f * s), f.onSurface, tr(labelKey));
        ImGui::SetCursorScreenPos(ImVec2(x0 + 110.0f * s, y));
        ImGui::SetNextItemWidth(w - 110.0f * s);
        combo();
        y += f.height(f.body) + after;
    };
    comboRow("theme", 16.0f * s, [&] { SkinCombo(settings, "wiz_theme_invalid"); });
    comboRow("balance_layout", 16.0f * s, [&] { BalanceLayoutCombo("##wiz_layout", state.balanceLayout, settings); });
    comboRow("language", 20.0f * s, [&] {
        // languageIndex counts into I18n's list of languages, whose first member is the code to
        // load. Rows drawn after this one in the same frame already use the new language.
        if (LanguageCombo("##wiz_lang", state.languageIndex)) {
            I18n::instance().loadLanguage(I18n::instance().languages[static_cast<std::size_t>(state.languageIndex)].first);
        }
    });
    bool changed = false;
    y = optionRow(f, x0, y, "##wiz_lowspec", &state.lowSpec, "low_spec_mode", "wiz_lowspec_desc", 16.0f * s, changed);
    if (changed) WizardApplyLowSpec(state, settings, context.consoleScanline);

    // Low-spec mode fixes the values of the controls from here to EndDisabled, so they cannot be
    // edited while it is on. Continue comes after that and stays usable.
    ImGui::BeginDisabled(state.lowSpec);
    f.text(f.body, ImVec2(x0, y + 2.0f * s), f.onSurface, tr("wiz_acrylic"));
    float descY = y + f.height(f.body) + 4.0f * s;
    f.text(f.caption, ImVec2(x0, descY), f.dim, tr("wiz_acrylic_desc"));
    y = descY + f.height(f.caption) + 10.0f * s;
    f.text(f.caption, ImVec2(x0 + 4.0f * s, y), f.onSurface, tr("wiz_level"));
    ImGui::SetCursorScreenPos(ImVec2(x0 + 72.0f * s, y - 2.0f * s));
    if (SliderWithValue("##wiz_blur", &state.blurLevel, 0.0f, 4.0f, PercentSliderText(state.blurLevel, 4.0f, true),
                        std::max(w - 72.0f * s, 80.0f * s), PercentSliderTextWidth(), ImGuiSliderFlags_None)) {
        state.blurLevel = std::clamp(state.blurLevel, 0.0f, 4.0f);
        // Snaps small values to exactly zero so that the effect can be switched off by hand: 0.1
        // becomes 0, while 0.15 is kept.
        if (state.blurLevel > 0.0f && state.blurLevel < 0.15f) state.blurLevel = 0.0f;
        ImGuiAcrylic::SetAcrylicLevel(state.blurLevel);
    }
    // The level follows the slider live, but the settings are written only when the slider is let
    // go, which avoids a save on every frame of a drag.
    if (ImGui::IsItemDeactivatedAfterEdit() && settings) {
        settings->blur_multiplier = state.blurLevel;
        settings->acrylic_enabled = state.blurLevel > 0.001f;
        settings->acrylic_quality = state.blurLevel > 0.001f ? 1 : 0;
        settings->save();
    }
    y += f.height(f.body) + 16.0f * s;
    y = optionRow(f, x0, y, "##wiz_fx", &state.themeEffects, "wiz_theme_effects", "wiz_theme_effects_desc", 16.0f * s,
                  changed);
    // The flag now belongs to the theme effects row, since optionRow has just overwritten it.
    if (changed) {
        ThemeEffects::instance().enabled = state.themeEffects;
        if (settings) {
            settings->theme_effects_enabled = state.themeEffects;
            settings->save();
        }
    }
    f.text(f.body, ImVec2(x0, y + 2.0f * s), f.onSurface, tr("ui_opacity"));
    descY = y + f.height(f.body) + 4.0f * s;
    f.text(f.caption, ImVec2(x0, descY), f.dim, tr("wiz_ui_opacity_desc"));
    y = descY + f.height(f.caption) + 10.0f * s;
    ImGui::SetCursorScreenPos(ImVec2(x0, y - 2.0f * s));
    char opacity[16];
    std::snprintf(opacity, sizeof opacity, "%.2f", static_cast<double>(state.uiOpacity));
    // The value column is measured from a fixed sample text, so the slider does not change width
    // while the number changes.
    if (SliderWithValue("##wiz_ui_opacity", &state.uiOpacity, 0.3f, 1.0f, opacity, std::max(w, 80.0f * s),
                        ImGui::CalcTextSize("0.00").x, ImGuiSliderFlags_None)) {
        ImGuiAcrylic::SetUiOpacity(state.uiOpacity);
    }
    if (ImGui::IsItemDeactivatedAfterEdit() && settings) {
        settings->ui_opacity = clampOpacity(state.uiOpacity);
        settings->save();
    }
    y += f.height(f.body) + 16.0f * s;
    y = optionRow(f, x0, y, "##wiz_scanline", &state.scanline, "console_scanline", "wiz_scanline_desc", 24.0f * s,
                  changed);
    if (changed) {
        if (context.consoleScanline) *context.consoleScanline = state.scanline;
        if (settings) {
            settings->scanline_enabled = state.scanline;
            settings->save();
        }
    }
    ImGui::EndDisabled();
    ImGui::PopStyleVar();

    // The card's full width: the content width plus an inset of 24 on each side. With scale 1 and
    // a content width of 404 the card is 452 wide, and a button of 140 starts 156 from the card's
    // left edge.
    const float column = w + 48.0f * s;
    if (wizardButton(f, tr("wiz_continue"), ImVec2(x0 - 24.0f * s + (column - 140.0f * s) / 2.0f, y),
                     ImVec2(140.0f * s, 40.0f * s), true)) {
        // Writes the whole page once more, so the stored settings match the state even for
        // controls that were not touched. The phase moves on even without settings.
        if (settings) {
            WizardStoreAppearance(state, *settings);
            settings->save();
        }
        if (context.phase) *context.phase = Bootstrap;
    }
    return y + 40.0f * s;
}

// Draws one of two bodies: the warning about a node running outside the wizard, or the bootstrap
// text with its status and buttons. Returns the y below the last thing drawn. While the step is
// pending, the second body is shown without buttons.
float bootstrapStep(const Frame& f, FirstRunWizardState& state, const FirstRunWizardContext& context, float x0,
                    float y, float w, bool active) {
    const float s = f.s;
    const float column = w + 48.0f * s;
    const float columnX = x0 - 24.0f * s;
    // A stop under way counts as well, so the warning stays up even if the detection flag is
    // cleared before the stop is finished.
    const bool external = state.externalDaemonDetected.load() || context.stopInProgress;
    if (active && external) {
        const ImU32 warning = GetColorPalette().warning | 0xFF000000u;
        f.text(f.icon, ImVec2(x0, y), warning, kWarningIcon);
        f.text(f.body, ImVec2(x0 + f.width(f.icon, kWarningIcon) + 4.0f * s, y), warning, tr("wiz_ext_daemon_running"));
        y += f.height(f.body) + 4.0f * s;
        y += f.wrapped(f.caption, ImVec2(x0, y), f.onSurface, tr("wiz_ext_daemon_warning"), w) + 12.0f * s;
        // The status text takes the place of both buttons, so a second stop cannot be requested
        // while the first is running.
        if (context.stopInProgress) {
            f.text(f.caption, ImVec2(x0, y), f.dim, context.stopStatus.c_str());
            return y + f.height(f.caption) + 8.0f * s;
        }
        // The pair is centred as one block: 150 for Stop, a gap of 12 and 100 for Skip make 262.
        const float left = columnX + (column - 262.0f * s) / 2.0f;
        // Pushed here because the button is drawn as non-primary and then sets no colours of its
        // own.
        ImGui::PushStyleColor(ImGuiCol_Button, GetColorPalette().error);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(220, 60, 60, 255));
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
        const bool stop = wizardButton(f, tr("wiz_stop_daemon"), ImVec2(left, y), ImVec2(150.0f * s, 40.0f * s), false);
        ImGui::PopStyleColor(3);
        if (stop && context.stopExternalDaemon) context.stopExternalDaemon();
        // The text after ## is not displayed but counts towards the ImGui ID, which keeps this
        // Skip button apart from the others.
        if (wizardButton(f, (std::string(tr("wiz_skip")) + "##wiz_ext_skip").c_str(),
                         ImVec2(left + 162.0f * s, y), ImVec2(100.0f * s, 40.0f * s), false) &&
            context.phase) {
            *context.phase = Encryption;
        }
        return y + 40.0f * s;
    }
    y += f.wrapped(f.body, ImVec2(x0, y), f.onSurface, tr("wiz_bootstrap_desc"), w) + 8.0f * s;
    const LabelStyle trust = UISchema::instance().label(kSection, "trust-warning");
    // An opacity from the schema is used only when it is above zero; otherwise the alpha is 178.
    const int trustAlpha = trust.opacity > 0 ? static_cast<int>(255.0f * trust.opacity) : 178;
    const ImU32 trustColor = withAlpha(GetColorPalette().onSurface, trustAlpha);
    const float iconWidth = f.width(f.icon, kWarningIcon);
    f.text(f.icon, ImVec2(x0, y), trustColor, kWarningIcon);
    // The text is wrapped in the width that the icon and its gap leave over, so its lines stay
    // inside the card.
    y += f.wrapped(f.caption, ImVec2(x0 + iconWidth + 4.0f * s, y), trustColor, tr("bootstrap_trust_warning"),
                   w - iconWidth - 4.0f * s) +
         12.0f * s;
    // The stopping state is read from the daemon's status text, so that text has to contain this
    // exact word to be recognised.
    const bool stopping = context.daemonStatusText.find("Stopping") != std::string::npos;
    const ImU32 dot = stopping ? IM_COL32(255, 167, 38, 200)
                               : context.embeddedDaemonRunning ? IM_COL32(76, 175, 80, 200) : IM_COL32(120, 120, 120, 160);
    f.draw->AddCircleFilled(ImVec2(x0 + 3.5f * s, y + f.height(f.caption) / 2.0f), 3.5f * s, dot);
    const char* statusKey = !context.embeddedDaemonRunning ? "bootstrap_daemon_stopped"
                            : stopping                     ? "bootstrap_daemon_stopping"
                                                           : "bootstrap_daemon_running";
    f.text(f.caption, ImVec2(x0 + 13.0f * s, y), f.faint, tr(statusKey));
    y += f.height(f.caption) + 10.0f * s;
    if (!active) return y;
    // This edition downloads no bootstrap: Download and Mirror stay disabled.
    const float left = columnX + (column - 396.0f * s) / 2.0f;
    ImGui::BeginDisabled();
    wizardButton(f, tr("download"), ImVec2(left, y), ImVec2(150.0f * s, 40.0f * s), true);
    ImGui::PushStyleColor(ImGuiCol_Button, f.tint);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, GetColorPalette().primaryVariant);
    ImGui::PushStyleColor(ImGuiCol_Text, f.onSurface);
    wizardButton(f, tr("bootstrap_mirror"), ImVec2(left + 158.0f * s, y), ImVec2(150.0f * s, 40.0f * s), false);
    ImGui::PopStyleColor(3);
    ImGui::EndDisabled();
    // Refers to the mirror button, the last item submitted. A disabled item reports no hover
    // unless AllowWhenDisabled is given, so the tooltip would not appear without it.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", tr("bootstrap_mirror_tooltip"));
    if (wizardButton(f, (std::string(tr("wiz_skip")) + "##wiz_boot_skip").c_str(), ImVec2(left + 316.0f * s, y),
                     ImVec2(80.0f * s, 40.0f * s), false) &&
        context.phase) {
        *context.phase = Encryption;
    }
    return y + 40.0f * s;
}

// Has three forms: a dimmed description while the step is pending, a confirmation when the wallet
// is already encrypted, and otherwise the passphrase and PIN form. The form is checked again each
// frame, and its buttons hand over to WizardEncryptAndContinue and WizardSkipEncryption.
float encryptionStep(const Frame& f, FirstRunWizardState& state, const FirstRunWizardContext& context, float x0,
                     float y, float w, bool active) {
    const float s = f.s;
    const ColorPalette& palette = GetColorPalette();
    if (!active) return y + f.wrapped(f.body, ImVec2(x0, y), f.dim, tr("wiz_encrypt_desc"), w) + 6.0f * s;
    const float column = w + 48.0f * s;
    const float columnX = x0 - 24.0f * s;
    // Nothing is left to encrypt, so Continue ends the wizard directly and no secret is asked for.
    if (context.walletEncrypted) {
        const ImU32 secondary = palette.secondary | 0xFF000000u;
        f.text(f.icon, ImVec2(x0, y), secondary, kVerifiedUser);
        f.text(f.body, ImVec2(x0 + f.width(f.icon, kVerifiedUser) + 6.0f * s, y), secondary,
               tr("wiz_already_encrypted"));
        y += f.height(f.body) + 12.0f * s;
        y += f.wrapped(f.body, ImVec2(x0, y), f.onSurface, tr("wiz_already_encrypted_desc"), w) + 20.0f * s;
        if (wizardButton(f, (std::string(tr("wiz_continue")) + "##wiz_enc_done").c_str(),
                         ImVec2(columnX + (column - 140.0f * s) / 2.0f, y), ImVec2(140.0f * s, 40.0f * s), true)) {
            finish(context);
        }
        return y + 40.0f * s;
    }
    // Emptied after the step is left, so it outlives the frame.
    static WizardSecrets scratch;
    // The input fields edit these buffers in place across frames, so they must live longer than
    // one call. The caller's buffers are preferred, and they are the ones the encrypt and skip
    // actions read and clear.
    WizardSecrets& secrets = context.secrets ? *context.secrets : scratch;
    const ImU32 warning = palette.warning | 0xFF000000u;
    const ImU32 error = palette.error | 0xFF000000u;
    y += f.wrapped(f.body, ImVec2(x0, y), f.onSurface, tr("wiz_encrypt_desc"), w) + 6.0f * s;
    const float iconWidth = f.width(f.icon, kWarningIcon);
    f.text(f.icon, ImVec2(x0, y), warning, kWarningIcon);
    y += f.wrapped(f.body, ImVec2(x0 + iconWidth + 4.0f * s, y), warning, tr("wiz_encrypt_warning"),
                   w - iconWidth - 4.0f * s) +
         8.0f * s;

    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f * s);
    ImGui::PushItemWidth(w);
    // Draws a label with a masked field under it and moves y down by a fixed 42 scaled pixels for
    // the field. It uses the item width and rounding pushed above, so it may only be called before
    // they are popped.
    const auto input = [&](const char* labelKey, const char* id, char* buffer, std::size_t size, bool digits) {
        f.text(f.caption, ImVec2(x0, y), f.dim, tr(labelKey));
        const float top = y + f.height(f.caption) + 4.0f * s;
        ImGui::SetCursorScreenPos(ImVec2(x0, top));
        InputSecret(id, buffer, size, ImGuiInputTextFlags_Password | (digits ? ImGuiInputTextFlags_CharsDecimal : 0));
        y = top + 42.0f * s;
    };
    input("wiz_passphrase", "##wiz_pass", secrets.passphrase, sizeof(secrets.passphrase), false);
    input("wiz_confirm", "##wiz_confirm", secrets.confirm, sizeof(secrets.confirm), false);
    // The length is bounded by the buffer size, so the count cannot run past the end even if no
    // terminator is found.
    const std::size_t length = strnlen(secrets.passphrase, sizeof(secrets.passphrase));
    const Strength strength = RatePassphrase(length);
    // Compares enum values by order, so Strength has to stay sorted from weak to strong.
    const ImU32 barColor = strength >= Strength::Good ? palette.secondary | 0xFF000000u
                           : strength == Strength::Fair ? warning
                                                        : error;
    f.draw->AddRectFilled(ImVec2(x0, y), ImVec2(x0 + w, y + 4.0f * s), IM_COL32(255, 255, 255, 30), 2.0f * s);
    // With an empty passphrase only the grey track is shown.
    if (length > 0) {
        f.draw->AddRectFilled(ImVec2(x0, y), ImVec2(x0 + w * StrengthFill(length), y + 4.0f * s), barColor, 2.0f * s);
    }
    y += 8.0f * s;
    f.text(f.caption, ImVec2(x0, y), f.dim, formatText(tr("wiz_strength"), tr(StrengthKey(strength))).c_str());
    y += f.height(f.caption) + 10.0f * s;

    const std::size_t pinLength = strnlen(secrets.pin, sizeof(secrets.pin));
    const std::size_t pinConfirmLength = strnlen(secrets.pinConfirm, sizeof(secrets.pinConfirm));
    // The check gets views over the live buffers, so no copy of a secret is made at this point. It
    // runs after the passphrase fields but before the PIN fields, so a PIN edit shows in the
    // errors and in the button one frame later.
    const EncryptionCheck check = CheckEncryptionForm(
        std::string_view(secrets.passphrase, length),
        std::string_view(secrets.confirm, strnlen(secrets.confirm, sizeof(secrets.confirm))),
        std::string_view(secrets.pin, pinLength), std::string_view(secrets.pinConfirm, pinConfirmLength),
        context.encryptionInProgress);
    if (!check.passphraseError.empty()) {
        f.text(f.caption, ImVec2(x0, y), error, check.passphraseError.c_str());
        y += f.height(f.caption) + 6.0f * s;
    }
    y += 4.0f * s;
    f.draw->AddRectFilled(ImVec2(x0, y), ImVec2(x0 + w, y + 1.0f * s), f.rule);
    y += 8.0f * s;
    f.text(f.caption, ImVec2(x0, y), f.onSurface, tr("wiz_pin_optional"));
    y += f.height(f.caption) + 4.0f * s;
    input("wiz_pin_label", "##wiz_pin", secrets.pin, sizeof(secrets.pin), true);
    input("wiz_pin_confirm", "##wiz_pin_confirm", secrets.pinConfirm, sizeof(secrets.pinConfirm), true);
    ImGui::PopItemWidth();
    ImGui::PopStyleVar();
    if (!check.pinError.empty()) {
        f.text(f.caption, ImVec2(x0, y), error, check.pinError.c_str());
        y += f.height(f.caption) + 6.0f * s;
    }
    // The same line also carries the prompt that WizardSkipEncryption writes on the first press of
    // Skip.
    if (context.encryptionStatus && !context.encryptionStatus->empty()) {
        y += f.wrapped(f.caption, ImVec2(x0, y), warning, context.encryptionStatus->c_str(), w) + 6.0f * s;
    }
    if (check.spaces) {
        f.text(f.caption, ImVec2(x0, y), error, tr("wiz_pass_spaces"));
        y += f.height(f.caption) + 6.0f * s;
    }
    // Again one centred block: 180 for Encrypt, a gap of 12 and 80 for Skip make 272.
    const float left = columnX + (column - 272.0f * s) / 2.0f;
    // Without a queue callback there is nobody to do the work, so the button stays disabled
    // however good the input is.
    const bool enabled = check.canEncrypt && context.queueEncryption;
    ImGui::BeginDisabled(!enabled);
    // When the button is disabled these grey colours apply, because wizardButton is then called as
    // non-primary and adds none. The pop below depends on the same condition, so enabled must not
    // change in between.
    if (!enabled) {
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(128, 128, 128, 128));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, palette.primaryVariant);
        ImGui::PushStyleColor(ImGuiCol_Text, palette.onPrimary);
    }
    const bool encrypt =
        wizardButton(f, tr("wiz_encrypt_continue"), ImVec2(left, y), ImVec2(180.0f * s, 40.0f * s), enabled);
    if (!enabled) ImGui::PopStyleColor(3);
    ImGui::EndDisabled();
    if (encrypt && enabled) WizardEncryptAndContinue(context);
    if (wizardButton(f, (std::string(tr("wiz_skip")) + "##wiz_enc_skip").c_str(), ImVec2(left + 192.0f * s, y),
                     ImVec2(80.0f * s, 40.0f * s), false)) {
        WizardSkipEncryption(state, context);
    }
    return y + 40.0f * s;
}

}  // namespace

// Overwrites the object's raw bytes, so the members have to stay plain buffers; a member that owns
// memory, such as std::string, would be corrupted before its own destructor runs.
WizardSecrets::~WizardSecrets() { sodium_memzero(this, sizeof(*this)); }

FirstRunWizardState& WizardState() { return CurrentPageStates().get<FirstRunWizardState>(); }

// Copies the stored settings into the page state and then applies them, so that the screen and the
// controls agree from the start. It sets loaded, which keeps RenderFirstRunWizard from calling it
// again and overwriting the user's choices.
void WizardLoad(FirstRunWizardState& state, const zentara::Settings& settings, bool* consoleScanline) {
    state.blurLevel = settings.blur_multiplier;
    state.themeEffects = settings.theme_effects_enabled;
    state.uiOpacity = settings.ui_opacity;
    state.lowSpec = settings.low_spec_mode;
    state.scanline = settings.scanline_enabled;
    state.balanceLayout = settings.balance_layout;
    // An empty language setting counts as English. A code that is not in the list leaves
    // languageIndex as it was.
    const std::string code = settings.language.empty() ? "en" : settings.language;
    const auto& languages = I18n::instance().languages;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].first == code) state.languageIndex = static_cast<int>(i);
    }
    SetLowSpecMode(state.lowSpec);
    ImGuiAcrylic::SetAcrylicLevel(state.blurLevel);
    ImGuiAcrylic::SetUiOpacity(state.uiOpacity);
    ThemeEffects::instance().enabled = state.themeEffects;
    if (consoleScanline) *consoleScanline = state.scanline;
    state.loaded = true;
}

// Copies the state into the settings object but does not save it; the callers do that. One blur
// level sets three fields: 2.0 stores acrylic as enabled with quality 1, and 0 stores it as
// disabled with quality 0.
void WizardStoreAppearance(const FirstRunWizardState& state, zentara::Settings& settings) {
    settings.blur_multiplier = state.blurLevel;
    settings.acrylic_enabled = state.blurLevel > 0.001f;
    settings.acrylic_quality = state.blurLevel > 0.001f ? 1 : 0;
    settings.scanline_enabled = state.scanline;
    settings.low_spec_mode = state.lowSpec;
    settings.theme_effects_enabled = state.themeEffects;
    settings.ui_opacity = clampOpacity(state.uiOpacity);
    settings.balance_layout = state.balanceLayout;
}

// Called after the checkbox has flipped state.lowSpec, so it reads the new value. Switching on
// remembers the effect values and then overrides them; switching off brings them back. A blur of
// 2.0 and an opacity of 0.8 become 0 and 1.0, and return to 2.0 and 0.8 afterwards.
void WizardApplyLowSpec(FirstRunWizardState& state, zentara::Settings* settings, bool* consoleScanline) {
    SetLowSpecMode(state.lowSpec);
    if (state.lowSpec) {
        // The snapshot must be complete before the values below are overwritten, or switching off
        // would restore the reduced ones.
        state.savedBlurLevel = state.blurLevel;
        state.savedUiOpacity = state.uiOpacity;
        state.savedThemeEffects = state.themeEffects;
        state.savedScanline = state.scanline;
        state.snapshotValid = true;
        state.themeEffects = false;
        state.blurLevel = 0.0f;
        state.scanline = false;
        state.uiOpacity = 1.0f;
        ImGuiAcrylic::SetAcrylicLevel(0.0f);
        ImGuiAcrylic::SetUiOpacity(1.0f);
        if (settings) settings->window_opacity = 1.0f;
        ThemeEffects::instance().enabled = false;
        if (consoleScanline) *consoleScanline = false;
    } else if (state.snapshotValid) {
        // Without a snapshot, as when low-spec mode was already on in the loaded settings, this
        // branch is skipped and the current values stay.
        state.blurLevel = state.savedBlurLevel;
        state.uiOpacity = state.savedUiOpacity;
        state.themeEffects = state.savedThemeEffects;
        state.scanline = state.savedScanline;
        ImGuiAcrylic::SetAcrylicLevel(state.blurLevel);
        ImGuiAcrylic::SetUiOpacity(state.uiOpacity);
        ThemeEffects::instance().enabled = state.themeEffects;
        // The snapshot is used once; the next switch to low-spec mode takes a new one.
        state.snapshotValid = false;
        if (consoleScanline) *consoleScanline = state.scanline;
    }
    if (!settings) return;
    // WizardStoreAppearance would also write the layout held in the page state, so the stored
    // layout is put back before saving. This toggle therefore changes no layout.
    const std::string layout = settings->balance_layout;
    WizardStoreAppearance(state, *settings);
    settings->balance_layout = layout;
    settings->save();
}

// Hands the passphrase and PIN to the caller's queue and ends the wizard without waiting for the
// encryption. It does nothing when the secrets or the callback are missing.
void WizardEncryptAndContinue(const FirstRunWizardContext& context) {
    if (!context.secrets || !context.queueEncryption) return;
    WizardSecrets& secrets = *context.secrets;
    std::string passphrase(secrets.passphrase, strnlen(secrets.passphrase, sizeof(secrets.passphrase)));
    std::string pin(secrets.pin, strnlen(secrets.pin, sizeof(secrets.pin)));
    context.queueEncryption(passphrase, pin);
    // The local copies are wiped as soon as the callback returns, so the callback must have taken
    // what it needs by then.
    wallet::secureWipeString(passphrase);
    wallet::secureWipeString(pin);
    // Set before finish is called, because the save inside finish is what writes it out.
    if (context.settings) context.settings->encryption_pending = true;
    zero(secrets.passphrase);
    zero(secrets.confirm);
    zero(secrets.pin);
    zero(secrets.pinConfirm);
    finish(context);
    Notifications::instance().info(tr("wiz_encrypt_bg"), Notifications::durationFor("duration-info", 1.0f));
}

// Needs two presses. The first arms the skip and puts a confirmation prompt into the status line;
// the second clears what was typed and ends the wizard with no encryption queued.
void WizardSkipEncryption(FirstRunWizardState& state, const FirstRunWizardContext& context) {
    if (!state.skipArmed) {
        state.skipArmed = true;
        if (context.encryptionStatus) *context.encryptionStatus = tr("wiz_skip_confirm");
        return;
    }
    state.skipArmed = false;
    if (context.secrets) {
        zero(context.secrets->passphrase);
        zero(context.secrets->confirm);
        zero(context.secrets->pin);
        zero(context.secrets->pinConfirm);
    }
    finish(context);
}

void RenderFirstRunWizard(const FirstRunWizardContext& context) {
    FirstRunWizardState& state = WizardState();
    // A local copy that the whole frame uses. If a button changes the phase during this frame, the
    // cards are still laid out for the old one. Without a phase pointer the wizard shows the
    // appearance step.
    const int phase = context.phase ? *context.phase : Appearance;
    if (!state.loaded && context.settings) WizardLoad(state, *context.settings, context.consoleScanline);

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##FirstRunWizard", nullptr, flags);
    // Begin has already used the padding and background, so both are popped at once and do not
    // leak into popups opened by the controls.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    const Frame f = makeFrame();
    const float s = f.s;
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // Three layers are merged at the end: card panels in 0, text and controls in 1, borders and
    // veils in 2. This lets the panels be drawn after the content and still lie beneath it.
    f.draw->ChannelsSplit(3);
    f.draw->ChannelsSetCurrent(1);
    f.draw->AddRectFilled(pos, ImVec2(pos.x + size.x, pos.y + size.y), withAlpha(GetColorPalette().background, 120));

    // Scroll when the content overflows, else centre it.
    if (ImGui::IsWindowAppearing()) state.scrollOffset = 0.0f;
    // Uses the height measured in the previous frame. In the first frame it is zero, so the page
    // is neither scrolled nor centred until the next one.
    const float overflow = state.contentHeight - size.y;
    float centring = 0.0f;
    if (overflow > 0) {
        // The wheel is ignored while a popup is open, so scrolling through a combo's list does not
        // move the page behind it.
        if (!ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId) &&
            ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) {
            state.scrollOffset -= ImGui::GetIO().MouseWheel * 60.0f * s;
        }
        // Clamped every frame and not only on wheel input, since a larger window or shorter
        // content can reduce the overflow.
        state.scrollOffset = std::clamp(state.scrollOffset, 0.0f, overflow);
    } else {
        state.scrollOffset = 0.0f;
        // A page 800 high in a window of 1000 is moved down by 100.
        if (state.contentHeight > 0 && state.contentHeight < size.y) centring = (size.y - state.contentHeight) / 2.0f;
    }

    float y = pos.y + 20.0f * s - state.scrollOffset + centring;
    const float logoSize = UISchema::instance().element(kSection, "logo").size;
    const float logoHeight = (logoSize > 0 ? logoSize : 56.0f) * s;
    if (context.logo) {
        // Keeps the image's proportions: a 200 by 100 logo shown 56 high becomes 112 wide. A
        // height below 1 cannot be divided by, so the logo is then drawn square.
        const float logoWidth =
            context.logoHeight < 1 ? logoHeight
                                   : logoHeight * static_cast<float>(context.logoWidth) / context.logoHeight;
        const float x = pos.x + (size.x - logoWidth) / 2.0f;
        f.draw->AddImage(context.logo, ImVec2(x, y), ImVec2(x + logoWidth, y + logoHeight));
    }
    // The space is reserved even when there is no logo, so the title keeps its place.
    y += logoHeight + 8.0f * s;
    const char* title = tr("wiz_welcome_title");
    f.text(f.title, ImVec2(pos.x + (size.x - f.width(f.title, title)) / 2.0f, y), f.onSurface, title);
    y += f.height(f.title) + 6.0f * s;
    const char* subtitle = tr("wiz_welcome_sub");
    f.text(f.body, ImVec2(pos.x + (size.x - f.width(f.body, subtitle)) / 2.0f, y), f.dim, subtitle);
    const float cardsTop = y + f.height(f.body) + 16.0f * s;

    // Two equal columns with a gap of 16, together at most 920 wide. At scale 1 in a window 1600
    // wide, each column is 452 and its content 404.
    const float cardsWidth = std::min(size.x - 40.0f * s, 920.0f * s);
    const float columnWidth = (cardsWidth - 16.0f * s) / 2.0f;
    const float leftX = pos.x + (size.x - cardsWidth) / 2.0f;
    const float rightX = leftX + columnWidth + 16.0f * s;
    const float inset = 24.0f * s;
    const float contentWidth = columnWidth - 48.0f * s;

    // Step 1.
    const CardStyle style1 = StepStyle(1, phase);
    float bottom1 = 0.0f;
    if (style1 == CardStyle::Completed) {
        bottom1 = completedHeader(f, leftX + inset, cardsTop + inset, "wiz_step1", "wiz_appearance");
    } else {
        float top = stepHeader(f, leftX + inset, cardsTop + inset, contentWidth, "wiz_step1", "wiz_appearance", true,
                               6.0f * s, 14.0f * s);
        const float end = appearanceStep(f, state, context, leftX + inset, top, contentWidth);
        // Keeps the greatest height reached so far, so the card does not shrink and shift the page
        // when a row gets shorter.
        state.appearanceCardHeight = std::max(end + 24.0f * s - cardsTop, state.appearanceCardHeight);
        bottom1 = cardsTop + state.appearanceCardHeight;
    }

    // Step 2.
    const CardStyle style2 = StepStyle(2, phase);
    float bottom2 = 0.0f;
    if (style2 == CardStyle::Completed) {
        bottom2 = completedHeader(f, rightX + inset, cardsTop + inset, "wiz_step2", "wiz_bootstrap");
    } else {
        const bool active = style2 == CardStyle::Active;
        float top = stepHeader(f, rightX + inset, cardsTop + inset, contentWidth, "wiz_step2", "wiz_bootstrap", active,
                               4.0f * s, 10.0f * s);
        // Nothing starts a bootstrap download in this edition, so a download phase has none to show.
        if (active && phase != Bootstrap && context.phase) *context.phase = Encryption;
        const float end = bootstrapStep(f, state, context, rightX + inset, top, contentWidth, active);
        state.bootstrapCardHeight = std::max(end + 24.0f * s - cardsTop, state.bootstrapCardHeight);
        bottom2 = cardsTop + state.bootstrapCardHeight;
    }

    // Step 3.
    const CardStyle style3 = StepStyle(3, phase);
    // Step 3 sits under step 2 in the right column, so its position depends on the height just
    // worked out above.
    const float top3 = bottom2 + 16.0f * s;
    // Step 3 keeps its full header in every phase, unlike the other two, which collapse to one row
    // when completed.
    const float content3 = stepHeader(f, rightX + inset, top3 + inset, contentWidth, "wiz_step3",
                                      phase == PinSetup ? "wiz_pin_title" : "wiz_encryption",
                                      style3 == CardStyle::Active, 4.0f * s, 10.0f * s);
    float bottom3 =
        encryptionStep(f, state, context, rightX + inset, content3, contentWidth, style3 == CardStyle::Active) +
        24.0f * s;
    // Lines up the lower edges of the two columns. If step 1 ends at 700 and step 3 at 620, step 3
    // is stretched to 700. If step 1 ends lower down the list at 600 and step 3 at 650, step 1 is
    // stretched to 650, but only while it is active.
    bottom3 = std::max(bottom3, bottom1);
    if (style1 == CardStyle::Active) bottom1 = std::max(bottom1, bottom3);

    // Painted last because the bottoms are final only now.
    drawStepCard(f, leftX, columnWidth, cardsTop, bottom1, style1);
    drawStepCard(f, rightX, columnWidth, cardsTop, bottom2, style2);
    drawStepCard(f, rightX, columnWidth, top3, bottom3, style3);
    // Takes the scroll and centring shifts out again, so the result is the same wherever the page
    // stands; otherwise the height would feed back into the next frame's centring. A lowest edge
    // at 1180 with a scroll of 100 gives 1304 at scale 1, including the bottom margin of 24.
    state.contentHeight = std::max({bottom1, bottom2, bottom3}) - pos.y + state.scrollOffset - centring + 24.0f * s;

    if (overflow > 0 && state.contentHeight > 0) {
        const float track = size.y - 8.0f * s;
        // The thumb's share of the track equals the visible share of the content: with a window of
        // 800 and content of 1600, the track is 792 and the thumb 396, and a scroll of 400 out of
        // 800 puts it halfway. The inner min keeps the lower limit from exceeding the upper one in
        // a very small window, which std::clamp requires.
        const float thumb = std::clamp(size.y / state.contentHeight * track, std::min(32.0f * s, track), track);
        const float thumbTop = pos.y + 4.0f * s + (track - thumb) * state.scrollOffset / overflow;
        const float x = pos.x + size.x - 6.0f * s;
        f.draw->AddRectFilled(ImVec2(x, thumbTop), ImVec2(x + 3.0f * s, thumbTop + thumb),
                              withAlpha(GetColorPalette().onSurface, 55), 1.5f * s);
    }
    // The split channels have to be merged before the window ends.
    f.draw->ChannelsMerge();
    // Keeps the window's content size in step with what was drawn by position.
    ImGui::SetCursorScreenPos(pos);
    ImGui::Dummy(ImVec2(1, 1));
    ImGui::End();
}

}  // namespace zentara::ui
