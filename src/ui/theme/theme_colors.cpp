#include "ui/theme/theme_colors.h"

namespace zentara::ui {

namespace {

ThemeColors currentColors;
bool colorsSet = false;
bool backdropActive = false;

struct MaterialRow {
    float r, g, b;
    float tintOpacity;
    float luminosityOpacity;
    float blurRadius;
    float noise;
    float fr, fg, fb, fa;
};

ThemeColors fromRows(const MaterialRow (&rows)[5]) {
    ThemeColors colors;
    for (int i = 0; i < 5; ++i) {
        const MaterialRow& row = rows[i];
        ImGuiAcrylic::AcrylicParams& m = colors.materials[i];
        m.tintColor = ImVec4(row.r, row.g, row.b, 1.0f);
        m.tintOpacity = row.tintOpacity;
        m.luminosityOpacity = row.luminosityOpacity;
        m.blurRadius = row.blurRadius;
        m.noiseOpacity = row.noise;
        m.fallbackColor = ImVec4(row.fr, row.fg, row.fb, row.fa);
    }
    return colors;
}

struct Rgb {
    float r, g, b;
};

Rgb rgbOf(PackedColor c) {
    return {static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>((c >> 16) & 0xFF) / 255.0f};
}

ImVec4 mix(Rgb b, float wb, Rgb p, float wp, float alpha = 1.0f) {
    return ImVec4(wb * b.r + wp * p.r, wb * b.g + wp * p.g, wb * b.b + wp * p.b, alpha);
}

ImVec4 offset(Rgb b, float delta, float alpha) { return ImVec4(b.r + delta, b.g + delta, b.b + delta, alpha); }

}  // namespace

const ThemeColors& GetThemeColors() {
    if (!colorsSet) {
        currentColors = MakeZentaraThemeColors();
        colorsSet = true;
    }
    return currentColors;
}

void SetThemeColors(const ThemeColors& colors) {
    currentColors = colors;
    colorsSet = true;
}

ThemeColors MakeZentaraThemeColors() {
    static constexpr MaterialRow kRows[5] = {
        {0.11f, 0.14f, 0.20f, 0.85f, 0.40f, 40, 0.02f, 0.07f, 0.08f, 0.13f, 0.85f},
        {0.09f, 0.11f, 0.16f, 0.80f, 0.50f, 30, 0.02f, 0.09f, 0.11f, 0.16f, 0.88f},
        {0.10f, 0.13f, 0.18f, 0.65f, 0.60f, 20, 0.015f, 0.10f, 0.13f, 0.18f, 0.80f},
        {0.08f, 0.09f, 0.14f, 0.88f, 0.45f, 25, 0.02f, 0.08f, 0.09f, 0.14f, 0.88f},
        {0.07f, 0.08f, 0.12f, 0.75f, 0.50f, 15, 0.01f, 0.07f, 0.08f, 0.12f, 0.95f},
    };
    return fromRows(kRows);
}

ThemeColors MakeDarkThemeColors() {
    static constexpr MaterialRow kRows[5] = {
        {0.12f, 0.12f, 0.14f, 0.80f, 0.50f, 35, 0.02f, 0.12f, 0.12f, 0.14f, 0.85f},
        {0.14f, 0.14f, 0.16f, 0.78f, 0.50f, 30, 0.02f, 0.14f, 0.14f, 0.16f, 0.88f},
        {0.15f, 0.15f, 0.17f, 0.65f, 0.55f, 20, 0.015f, 0.15f, 0.15f, 0.17f, 0.80f},
        {0.12f, 0.12f, 0.14f, 0.85f, 0.45f, 25, 0.02f, 0.12f, 0.12f, 0.14f, 0.88f},
        {0.10f, 0.10f, 0.12f, 0.75f, 0.50f, 15, 0.01f, 0.10f, 0.10f, 0.12f, 0.95f},
    };
    return fromRows(kRows);
}

ThemeColors MakeLightThemeColors() {
    static constexpr MaterialRow kRows[5] = {
        {0.96f, 0.96f, 0.98f, 0.82f, 0.70f, 30, 0.015f, 0.96f, 0.96f, 0.98f, 0.85f},
        {1.0f, 1.0f, 1.0f, 0.85f, 0.75f, 25, 0.015f, 0.98f, 0.98f, 1.0f, 0.88f},
        {0.98f, 0.98f, 1.0f, 0.70f, 0.75f, 18, 0.01f, 0.98f, 0.98f, 1.0f, 0.80f},
        {0.98f, 0.98f, 1.0f, 0.88f, 0.70f, 22, 0.015f, 0.98f, 0.98f, 1.0f, 0.88f},
        {0.95f, 0.95f, 0.97f, 0.80f, 0.70f, 12, 0.01f, 0.95f, 0.95f, 0.97f, 0.95f},
    };
    return fromRows(kRows);
}

ThemeColors DeriveThemeColors(const ColorPalette& palette) {
    ThemeColors colors;
    const Rgb b = rgbOf(palette.background);
    const Rgb p = rgbOf(palette.primary);
    auto& m = colors.materials;
    if (relativeLuminance(palette.background) < 0.5f) {
        m[0].tintColor = mix(b, 0.5f, p, 0.5f);
        m[0].tintOpacity = 0.85f;
        m[0].luminosityOpacity = 0.40f;
        m[0].blurRadius = 40;
        m[0].fallbackColor = ImVec4(0.7f * b.r, 0.7f * b.g, 0.7f * b.b, 1.0f);

        m[1].tintColor = mix(b, 0.8f, p, 0.2f);
        m[1].tintOpacity = 0.80f;
        m[1].fallbackColor = ImVec4(b.r, b.g, b.b, 0.98f);

        m[2].tintColor = mix(b, 0.9f, p, 0.1f);
        m[2].tintOpacity = 0.65f;
        m[2].luminosityOpacity = 0.60f;
        m[2].blurRadius = 20;
        m[2].noiseOpacity = 0.015f;
        m[2].fallbackColor = offset(b, 0.05f, 1.0f);

        m[3].tintColor = ImVec4(b.r, b.g, b.b, 1.0f);
        m[3].tintOpacity = 0.88f;
        m[3].luminosityOpacity = 0.45f;
        m[3].blurRadius = 25;
        m[3].fallbackColor = ImVec4(b.r, b.g, b.b, 0.98f);

        m[4].tintColor = ImVec4(b.r, b.g, b.b, 1.0f);
        m[4].blurRadius = 15;
        m[4].noiseOpacity = 0.01f;
        m[4].fallbackColor = offset(b, 0.02f, 0.95f);
    } else {
        m[0].tintColor = mix(b, 0.9f, p, 0.1f);
        m[0].tintOpacity = 0.82f;
        m[0].luminosityOpacity = 0.70f;
        m[0].noiseOpacity = 0.015f;
        m[0].fallbackColor = ImVec4(b.r, b.g, b.b, 1.0f);

        m[1].tintColor = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
        m[1].tintOpacity = 0.85f;
        m[1].luminosityOpacity = 0.75f;
        m[1].blurRadius = 25;
        m[1].noiseOpacity = 0.015f;
        m[1].fallbackColor = ImVec4(b.r, b.g, b.b, 0.98f);

        m[2].tintColor = ImVec4(b.r, b.g, b.b, 1.0f);
        m[2].tintOpacity = 0.70f;
        m[2].luminosityOpacity = 0.75f;
        m[2].blurRadius = 18;
        m[2].noiseOpacity = 0.01f;
        m[2].fallbackColor = ImVec4(b.r, b.g, b.b, 1.0f);

        m[3].tintColor = ImVec4(b.r, b.g, b.b, 1.0f);
        m[3].tintOpacity = 0.88f;
        m[3].luminosityOpacity = 0.70f;
        m[3].blurRadius = 22;
        m[3].noiseOpacity = 0.015f;
        m[3].fallbackColor = ImVec4(b.r, b.g, b.b, 0.98f);

        m[4].tintColor = offset(b, -0.02f, 1.0f);
        m[4].tintOpacity = 0.80f;
        m[4].luminosityOpacity = 0.70f;
        m[4].blurRadius = 12;
        m[4].noiseOpacity = 0.01f;
        m[4].fallbackColor = offset(b, -0.02f, 0.95f);
    }
    return colors;
}

bool IsBackdropActive() { return backdropActive; }
void SetBackdropActive(bool active) { backdropActive = active; }

}  // namespace zentara::ui
