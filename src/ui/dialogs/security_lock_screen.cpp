#include "ui/dialogs/security_lock_screen.h"

#include <sodium.h>

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

constexpr const char* kSection = "screens.lock-screen";

float number(const char* name, const char* property, float fallback) {
    const SchemaElement& element = UISchema::instance().element(kSection, name);
    const auto it = element.numberProperties.find(property);
    return it != element.numberProperties.end() && it->second > 0 ? it->second : fallback;
}

ImFont* labelFont(const char* name, int fallbackStyle) {
    UISchema& schema = UISchema::instance();
    if (ImFont* font = schema.fontByName(schema.label(kSection, name).font)) return font;
    return Typography::instance().font(fallbackStyle);
}

ImVec4 color(PackedColor packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

// One centred line in the card at `y` (window-relative); returns the text's height.
float centredText(ImFont* font, const char* text, float cardLeft, float cardWidth, float y, ImU32 colour) {
    const ImVec2 size = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text);
    const ImVec2 origin = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddText(font, font->FontSize,
                                        ImVec2(origin.x + cardLeft + (cardWidth - size.x) * 0.5f, origin.y + y), colour,
                                        text);
    return size.y;
}

// Pushes window styles and pops them on every way out.
struct StyleScope {
    int vars = 0;
    int colors = 0;
    ~StyleScope() {
        ImGui::PopStyleVar(vars);
        ImGui::PopStyleColor(colors);
    }
    void var(ImGuiStyleVar idx, float value) {
        ImGui::PushStyleVar(idx, value);
        ++vars;
    }
    void var(ImGuiStyleVar idx, ImVec2 value) {
        ImGui::PushStyleVar(idx, value);
        ++vars;
    }
    void color(ImGuiCol idx, const ImVec4& value) {
        ImGui::PushStyleColor(idx, value);
        ++colors;
    }
};

}  // namespace

LockScreenSubmit RenderLockScreen(LockScreenState& state, const LockScreenView& view) {
    const float s = view.uiScale;
    const ColorPalette& palette = GetColorPalette();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    LockScreenSubmit submitted = LockScreenSubmit::None;

    StyleScope window;
    window.var(ImGuiStyleVar_WindowRounding, 0.0f);
    window.var(ImGuiStyleVar_WindowBorderSize, 0.0f);
    window.var(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    window.color(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    const bool onTop = OverlayLiesOnTop("##LockScreen");
    if (onTop) ImGui::SetNextWindowFocus();
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
    if (!ImGui::Begin("##LockOverlay", nullptr, flags)) {
        ImGui::End();
        return submitted;
    }
    ImGui::SetCursorScreenPos(viewport->Pos);
    ImGui::InvisibleButton("##LockInputBlocker", viewport->Size,
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    ImGui::SetItemAllowOverlap();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    DrawOverlayBackdrop("##LockScreen", nullptr, draw, viewport->Pos, viewport->Size);

    const float cardW = number("card", "width", 400) * s;
    const SchemaElement& cardElement = UISchema::instance().element(kSection, "card");
    const float cardH = (cardElement.height > 0 ? cardElement.height : 320) * s;
    const float cardX = (viewport->Size.x - cardW) * 0.5f;
    const float cardY = (viewport->Size.y - cardH) * 0.5f;
    GlassPanelSpec panel;
    panel.rounding = 16.0f;
    panel.fillAlpha = 35;
    panel.borderAlpha = 50;
    panel.borderWidth = 1.0f;
    DrawGlassPanel(draw, ImVec2(viewport->Pos.x + cardX, viewport->Pos.y + cardY),
                   ImVec2(viewport->Pos.x + cardX + cardW, viewport->Pos.y + cardY + cardH), panel);

    const SchemaElement& logoElement = UISchema::instance().element(kSection, "logo");
    const float logoSize = (logoElement.size < 0 ? 64.0f : logoElement.size) * s;
    float y = cardY + 24 * s;
    if (view.logo && logoSize > 0) {
        const float w = view.logoHeight >= 1 ? logoSize * static_cast<float>(view.logoWidth) / view.logoHeight : logoSize;
        const ImVec2 min(viewport->Pos.x + cardX + (cardW - w) * 0.5f, viewport->Pos.y + y);
        draw->AddImage(view.logo, min, ImVec2(min.x + w, min.y + logoSize));
    }
    y += logoSize + 16 * s;

    ImFont* titleFont = labelFont("title", TypeStyle::H5);
    ImFont* smallFont = labelFont("error-text", TypeStyle::Caption);
    y += centredText(titleFont, tr("sec_wallet_locked_title"), cardX, cardW, y, palette.onSurface) + 20 * s;

    float& lockout = *view.lockoutRemaining;
    if (lockout > 0) {
        lockout = std::max(0.0f, lockout - ImGui::GetIO().DeltaTime);
        const std::string line = formatText(tr("sec_too_many_attempts_wait"), static_cast<double>(lockout));
        centredText(smallFont, line.c_str(), cardX, cardW, y, palette.warning);
        y += 12 * s + smallFont->FontSize;
    }

    if (!view.hasVault) {
        state.usePin = false;
    } else {
        ImFont* icon = Typography::instance().iconFont(0);
        if (!icon) icon = Typography::instance().font(TypeStyle::Body2);
        const char* glyph = state.usePin ? "\xEE\x82\xBC" : "\xEF\x81\x82";
        const char* label = state.usePin ? " PIN" : tr("sec_mode_passphrase");
        const ImVec2 iconSize = icon->CalcTextSizeA(icon->FontSize, FLT_MAX, 0, glyph);
        const ImVec2 textSize = smallFont->CalcTextSizeA(smallFont->FontSize, FLT_MAX, 0, label);
        const float startX = viewport->Pos.x + cardX + (cardW - iconSize.x - textSize.x) * 0.5f;
        const ImU32 dim = IM_COL32(255, 255, 255, 120);
        draw->AddText(icon, icon->FontSize, ImVec2(startX, viewport->Pos.y + y), dim, glyph);
        draw->AddText(smallFont, smallFont->FontSize,
                      ImVec2(startX + iconSize.x, viewport->Pos.y + y + (iconSize.y - textSize.y) * 0.5f), dim, label);
        y += std::max(iconSize.y, textSize.y) + 8 * s;
        const char* link = tr(state.usePin ? "sec_use_passphrase_instead" : "sec_use_pin_instead");
        const ImVec2 linkSize = smallFont->CalcTextSizeA(smallFont->FontSize, FLT_MAX, 0, link);
        ImGui::SetCursorPos(ImVec2(cardX + (cardW - linkSize.x) * 0.5f, y));
        if (ImGui::InvisibleButton("##switch_mode", ImVec2(std::max(1.0f, linkSize.x), std::max(1.0f, linkSize.y)))) {
            state.usePin = !state.usePin;
            sodium_memzero(state.pin, sizeof state.pin);
            sodium_memzero(state.passphrase, sizeof state.passphrase);
            view.error->clear();
            state.inputFocused = false;
        }
        centredText(smallFont, link, cardX, cardW, y, palette.primary);
        y += 12 * s + smallFont->FontSize;
    }

    const bool enabled = lockout <= 0 && !view.busy;
    const float inputW = number("input", "width", 320) * s;
    ImGui::SetCursorPos(ImVec2(cardX + (cardW - inputW) * 0.5f, y));
    ImGui::SetNextItemWidth(inputW);
    bool entered = false;
    {
        StyleScope field;
        field.var(ImGuiStyleVar_FrameRounding, 6 * s);
        if (!state.inputFocused && onTop) {
            ImGui::SetKeyboardFocusHere();
            state.inputFocused = true;
        }
        // The empty field says what it takes: without a PIN vault nothing else on the card does.
        if (view.hasVault && state.usePin) {
            entered = InputSecretWithHint("##lock_pin", tr("sec_lock_pin_hint"), state.pin, sizeof state.pin,
                                          ImGuiInputTextFlags_Password | ImGuiInputTextFlags_CharsDecimal |
                                              ImGuiInputTextFlags_EnterReturnsTrue);
        } else {
            entered = InputSecretWithHint("##lock_pass", tr("sec_lock_passphrase_hint"), state.passphrase,
                                          sizeof state.passphrase,
                                          ImGuiInputTextFlags_Password | ImGuiInputTextFlags_EnterReturnsTrue);
        }
        if (ImGui::IsItemActive() || ImGui::IsItemFocused()) {
            draw->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), palette.primary, 6 * s, 0, 2 * s);
        }
    }

    float line = y + 52 * s;
    const float errorStep = smallFont->FontSize + 8 * s;
    if (!view.error->empty() && *view.errorTimer > 0) {
        *view.errorTimer -= ImGui::GetIO().DeltaTime;
        centredText(smallFont, view.error->c_str(), cardX, cardW, line, palette.error);
        line += errorStep;
    }
    if (view.busy) {
        const int dots = static_cast<int>(ImGui::GetTime() * 3.0) % 4;
        const std::string text = formatText(tr("sec_unlocking_fmt"), std::string(static_cast<std::size_t>(dots), '.'));
        centredText(smallFont, text.c_str(), cardX, cardW, line, palette.primary);
    }

    const SchemaElement& buttonElement = UISchema::instance().element(kSection, "unlock-button");
    const float buttonW = number("unlock-button", "width", 320) * s;
    const float buttonH = (buttonElement.height > 0 ? buttonElement.height : 44) * s;
    ImGui::SetCursorPos(ImVec2(cardX + (cardW - buttonW) * 0.5f, line + errorStep));
    bool clicked = false;
    {
        StyleScope button;
        button.color(ImGuiCol_Button, color(palette.primary));
        button.color(ImGuiCol_ButtonHovered, color(palette.primaryVariant));
        button.color(ImGuiCol_Text, color(palette.onPrimary));
        button.var(ImGuiStyleVar_FrameRounding, 8 * s);
        ImGui::BeginDisabled(!enabled);
        clicked = TactileButton(tr("sec_unlock_button"), ImVec2(buttonW, buttonH));
        ImGui::EndDisabled();
    }

    if ((entered || clicked) && enabled) {
        if (view.hasVault && state.usePin) {
            if (state.pin[0] != '\0') submitted = LockScreenSubmit::Pin;
        } else if (state.passphrase[0] != '\0') {
            submitted = LockScreenSubmit::Passphrase;
        }
    }
    ImGui::End();
    return submitted;
}

}  // namespace zentara::ui
