/*
 * Draws the current notification as a pill over the status bar. Notifications::render selects the
 * toast, measures icon and message, wraps a message that is too wide, and passes the sizes to
 * LayoutToastPill, which computes geometry, fade and colours without drawing anything. Pixel sizes
 * come from the schema section components.notifications and are multiplied by UiScale, while
 * measured text sizes are used as they are. ToastTextWrapWidth and LayoutToastPill must reserve
 * the same paddings, icon width and gap, or wrapped lines would not fit the pill.
 */
#include "ui/widgets/toast_pill.h"

#include <algorithm>
#include <string>

#include "ui/schema/ui_schema.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {
namespace {

// A negative size from the schema counts as not set and gives the fallback; a size of 0 is a real
// value and is kept.
float notificationSize(const char* key, float fallback) {
    const float size = UISchema::instance().element("components.notifications", key).size;
    return size < 0.0f ? fallback : size;
}

// Scales the alpha the colour already has, so a translucent theme colour stays translucent; the
// result is cut to a whole number: 255 at 0.5 gives 127.
PackedColor fade(PackedColor color, float alpha) {
    return WithAlpha(color, static_cast<int>(static_cast<float>(AlphaOf(color)) * alpha));
}

}  // namespace

PackedColor ToastAccentColor(NotificationLevel level) {
    const UISchema& schema = UISchema::instance();
    switch (level) {
        case NotificationLevel::Success: return schema.resolveColor("var(--toast-success-accent)", packColor(50, 180, 80));
        case NotificationLevel::Warning: return schema.resolveColor("var(--toast-warning-accent)", packColor(204, 166, 50));
        case NotificationLevel::Error: return schema.resolveColor("var(--toast-error-accent)", packColor(204, 64, 64));
        default: return schema.resolveColor("var(--toast-info-accent)", packColor(100, 160, 220));
    }
}

PackedColor ToastTextColor(NotificationLevel level) {
    const UISchema& schema = UISchema::instance();
    switch (level) {
        case NotificationLevel::Success: return schema.resolveColor("var(--toast-success-text)", packColor(180, 255, 180));
        case NotificationLevel::Warning: return schema.resolveColor("var(--toast-warning-text)", packColor(255, 230, 130));
        case NotificationLevel::Error: return schema.resolveColor("var(--toast-error-text)", packColor(255, 153, 153));
        default: return schema.resolveColor("var(--toast-info-text)", packColor(215, 235, 255));
    }
}

const char* ToastIconGlyph(NotificationLevel level) {
    switch (level) {
        case NotificationLevel::Success: return "\xEE\xA1\xAC";  // U+E86C check in circle
        case NotificationLevel::Warning: return "\xEE\x80\x82";  // U+E002 warning
        case NotificationLevel::Error: return "\xEE\x80\x80";    // U+E000 error
        default: return "\xEE\xA2\x8E";                          // U+E88E info
    }
}

float ToastTextWrapWidth(ImVec2 workSize, float iconWidth) {
    const float s = UiScale();
    const float padX = notificationSize("padding-x", 12.0f) * s;
    // The pill may take half the work area, less both paddings, the icon and the gap. At scale 1
    // with a work width of 1280 and a 14 px icon: 640 - 24 - 14 - 4 = 598. The floor of 1 keeps
    // the width positive in a tiny window.
    return std::max(1.0f, workSize.x / 2.0f - 2.0f * padX - iconWidth - 4.0f * s);
}

ToastPillLayout LayoutToastPill(const Toast& toast, double elapsedSeconds, ImVec2 workPos, ImVec2 workSize,
                                float iconWidth, float textWidth, float textHeight) {
    const float s = UiScale();
    ToastPillLayout p;
    float barH = UISchema::instance().window("components.status-bar", "window").height * s;
    if (barH <= 0.0f) barH = 30.0f * s;
    const float marginY = notificationSize("pill-margin-y", 3.0f) * s;
    p.padX = notificationSize("padding-x", 12.0f) * s;
    p.rounding = notificationSize("pill-rounding", 12.0f) * s;
    p.progressHeight = notificationSize("progress-bar-height", 2.0f) * s;
    const float barPillH = barH - 2.0f * marginY;
    // With a 30 px bar and 3 px margins one line gets a 24 px pill; text 33 px high needs 33 + 6 =
    // 39.
    const float pillH = std::max(barPillH, textHeight + 2.0f * marginY);

    float f = static_cast<float>(elapsedSeconds / static_cast<double>(toast.durationSeconds));
    // Written as a negated comparison so that NaN, which 0 / 0 gives for a toast of no duration,
    // also counts as expired.
    if (!(f < 1.0f)) {
        f = 1.0f;
        p.alpha = 0.0f;
    } else {
        // Opaque up to 70 % of the lifetime, then linear down to 0: at f = 0.85 the alpha is 0.15
        // / 0.3 = 0.5.
        p.alpha = f <= 0.7f ? 1.0f : (1.0f - f) / 0.3f;
    }
    p.accent = fade(ToastAccentColor(toast.level), p.alpha);
    p.text = fade(ToastTextColor(toast.level), p.alpha);
    p.iconGlyph = ToastIconGlyph(toast.level);
    p.glassFillAlpha = static_cast<int>(notificationSize("glass-fill-alpha", 18.0f) * p.alpha);
    p.glassBorderAlpha = static_cast<int>(notificationSize("glass-border-alpha", 35.0f) * p.alpha);

    p.gap = 4.0f * s;
    // The text width is the unwrapped one, so a message that wraps reaches the cap of half the
    // work area, which is the width the wrap was computed for.
    const float w = std::min(p.padX + iconWidth + p.gap + textWidth + p.padX, workSize.x / 2.0f);
    const float left = workPos.x + workSize.x / 2.0f - w / 2.0f;
    // The bottom edge stays marginY above the end of the work area whatever the height. With a
    // work area ending at 800 a 24 px pill spans 773 to 797, and a 39 px pill 758 to 797.
    const float top = workPos.y + workSize.y - barH + marginY + barPillH - pillH;
    p.min = ImVec2(left, top);
    p.max = ImVec2(left + w, top + pillH);
    p.progressWidth = w * (1.0f - f);
    return p;
}

void Notifications::render() {
    if (activeToasts.empty()) return;
    const std::int64_t now = monotonicNs();
    const Toast* toast = selectToast(now);
    if (!toast) return;
    // A toast not yet marked as shown is timed from its creation, so its elapsed time is defined
    // in either state.
    const std::int64_t start = toast->shown ? toast->shownAt : toast->createdAt;
    const double elapsed = static_cast<double>(now - start) / 1e9;

    const Typography& typography = Typography::instance();
    ImFont* textFont = typography.font(TypeStyle::Caption);
    // Without the small icon font the glyph is measured and drawn with the Body2 slot; if that is
    // empty too, the icon is left out.
    ImFont* iconFont = typography.fonts[FontSlot::IconSmall] ? typography.fonts[FontSlot::IconSmall]
                                                             : typography.fonts[TypeStyle::Body2];
    const char* glyph = ToastIconGlyph(toast->level);
    const std::string& message = toast->message;
    const float iconWidth = iconFont ? iconFont->CalcTextSizeA(iconFont->FontSize, FLT_MAX, 0.0f, glyph).x : 0.0f;
    const float textWidth =
        textFont ? textFont->CalcTextSizeA(textFont->FontSize, FLT_MAX, 0.0f, message.data(), message.data() + message.size()).x
                 : 100.0f;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // A message too long for one line wraps, and the pill grows to hold every line (those of a
    // message of several lines too).
    const float wrapWidth = ToastTextWrapWidth(vp->WorkSize, iconWidth);
    // CalcTextSizeA gives the widest line, so a message of several short lines is not wrapped
    // here, yet all its lines count in textHeight below.
    const bool wraps = textFont && textWidth > wrapWidth;
    // Wrapped by the program's own rule, which never breaks an amount after its point.
    const std::string shown = wraps ? WrappedText(message, textFont, textFont->FontSize, wrapWidth) : message;
    const float textHeight =
        textFont ? textFont->CalcTextSizeA(textFont->FontSize, FLT_MAX, 0.0f, shown.data(), shown.data() + shown.size()).y
                 : 0.0f;
    const ToastPillLayout p = LayoutToastPill(*toast, elapsed, vp->WorkPos, vp->WorkSize, iconWidth, textWidth, textHeight);

    ImDrawList* dl = ImGui::GetForegroundDrawList();
    GlassPanelSpec panelLook;
    panelLook.rounding = p.rounding;
    panelLook.fillAlpha = p.glassFillAlpha;
    panelLook.borderAlpha = p.glassBorderAlpha;
    panelLook.borderWidth = 1.0f;
    DrawGlassPanel(dl, p.min, p.max, panelLook);
    dl->AddRect(p.min, p.max, p.accent, p.rounding, 0, 1.0f);
    if (p.progressWidth > 0.0f) {
        // The whole rounded pill is filled and clipped to a strip at the bottom, so the progress
        // bar follows the pill's rounded corners instead of sticking out of them.
        dl->PushClipRect(ImVec2(p.min.x, p.max.y - p.progressHeight), ImVec2(p.min.x + p.progressWidth, p.max.y), true);
        dl->AddRectFilled(p.min, p.max, p.accent, p.rounding);
        dl->PopClipRect();
    }
    float x = p.min.x + p.padX;
    const float pillH = p.max.y - p.min.y;
    if (iconFont) {
        dl->AddText(iconFont, iconFont->FontSize, ImVec2(x, p.min.y + (pillH - iconFont->FontSize) / 2.0f), p.accent,
                    glyph);
        // The text starts after the icon and gap only when an icon was drawn; otherwise it begins
        // at the padding.
        if (textFont) x += iconWidth + p.gap;
    }
    if (textFont) {
        // Keeps the text out of the right padding if it is still wider than the room left.
        dl->PushClipRect(ImVec2(x, p.min.y), ImVec2(p.max.x - p.padX, p.max.y), true);
        dl->AddText(textFont, textFont->FontSize, ImVec2(x, p.min.y + (pillH - textHeight) / 2.0f), p.text, shown.data(),
                    shown.data() + shown.size());
        dl->PopClipRect();
    }
}

}  // namespace zentara::ui
