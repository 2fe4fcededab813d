#include "ui/pages/console_colors.h"

#include <algorithm>
#include <cmath>

#include "ui/schema/ui_schema.h"

namespace zentara::ui {

namespace {

constexpr PackedColor rgba(int r, int g, int b, int a) {
    return static_cast<PackedColor>(r) | static_cast<PackedColor>(g) << 8 | static_cast<PackedColor>(b) << 16 |
           static_cast<PackedColor>(a) << 24;
}

PackedColor opaque(PackedColor color) { return color | 0xFF000000u; }

PackedColor withAlpha(PackedColor color, int alpha) {
    return (color & 0x00FFFFFFu) | static_cast<PackedColor>(alpha) << 24;
}

float linear(float c) {
    c /= 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

PackedColor schemaOr(const char* key, PackedColor fallback) {
    const std::string text = UISchema::instance().element("console", key).color;
    return text.empty() ? fallback : UISchema::instance().resolveColor(text, fallback);
}

}  // namespace

PackedColor EnsureContrastOnWhite(PackedColor color, float target) {
    float r = static_cast<float>(color & 0xFF);
    float g = static_cast<float>((color >> 8) & 0xFF);
    float b = static_cast<float>((color >> 16) & 0xFF);
    for (int i = 0; i < 40; ++i) {
        const float l = 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
        if (1.05f / (l + 0.05f) >= target) break;
        r *= 0.9f;
        g *= 0.9f;
        b *= 0.9f;
    }
    return rgba(static_cast<int>(std::lround(r)), static_cast<int>(std::lround(g)), static_cast<int>(std::lround(b)),
                static_cast<int>(color >> 24));
}

ConsoleColors ComputeConsoleColors(const ColorPalette& palette, bool lightSurface) {
    ConsoleColors c;
    c.light = lightSurface;
    if (lightSurface) {
        c.command = EnsureContrastOnWhite(palette.primary, 4.5f);
        c.result = EnsureContrastOnWhite(palette.onSurface, 7.0f);
        c.error = EnsureContrastOnWhite(palette.error, 4.5f);
        c.daemon = withAlpha(EnsureContrastOnWhite(palette.onSurfaceMedium, 4.5f), 235);
        c.info = EnsureContrastOnWhite(palette.primary, 4.5f);
        c.rpc = EnsureContrastOnWhite(palette.secondary, 4.5f);
        return c;
    }
    c.command = schemaOr("color-command", rgba(191, 209, 229, 255));
    c.result = schemaOr("color-result", rgba(200, 200, 200, 255));
    c.error = schemaOr("color-error", rgba(246, 71, 64, 255));
    c.daemon = schemaOr("color-daemon", rgba(160, 160, 160, 180));
    c.info = schemaOr("color-info", rgba(191, 209, 229, 255));
    c.rpc = schemaOr("color-rpc", rgba(120, 180, 255, 210));
    return c;
}

PackedColor ConsoleTextColor(ConsoleChannel channel, const ConsoleColors& colors, const ColorPalette& palette) {
    auto readable = [&](PackedColor color) { return colors.light ? EnsureContrastOnWhite(color, 4.5f) : color; };
    switch (channel) {
    case ConsoleChannel::Command: return colors.command;
    case ConsoleChannel::Info:
    case ConsoleChannel::AppLog: return colors.info;
    case ConsoleChannel::Success:
    case ConsoleChannel::JsonString: return readable(opaque(palette.success));
    case ConsoleChannel::Warning: return readable(palette.warning);
    case ConsoleChannel::Error: return colors.error;
    case ConsoleChannel::RpcTrace: return colors.rpc;
    case ConsoleChannel::Daemon:
    case ConsoleChannel::Miner: return colors.daemon;
    case ConsoleChannel::JsonKey: return readable(opaque(palette.secondary));
    case ConsoleChannel::JsonLiteral: return readable(opaque(palette.warning));
    case ConsoleChannel::JsonBracket: return colors.light ? rgba(90, 90, 90, 180) : rgba(200, 200, 200, 150);
    default: return colors.result;
    }
}

std::optional<PackedColor> ConsoleAccentColor(ConsoleChannel channel, const ColorPalette& palette) {
    switch (channel) {
    case ConsoleChannel::Command: return palette.primary;
    case ConsoleChannel::Info: return palette.onSurfaceDisabled;
    case ConsoleChannel::Success: return palette.success;
    case ConsoleChannel::Warning:
    case ConsoleChannel::Miner: return palette.warning;
    case ConsoleChannel::Error: return palette.error;
    case ConsoleChannel::RpcTrace: return palette.secondary;
    case ConsoleChannel::Daemon: return rgba(90, 130, 190, 210);
    case ConsoleChannel::AppLog: return rgba(120, 190, 160, 210);
    default: return std::nullopt;
    }
}

float ZoomStep(float zoom, float step, float min, float max) { return std::clamp(zoom + step, min, max); }

bool IsSurfaceLightForConsole() { return !IsDarkPalette(); }

}  // namespace zentara::ui
