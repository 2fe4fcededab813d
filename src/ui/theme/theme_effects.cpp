#include "ui/theme/theme_effects.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <imgui.h>

#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace zentara::ui {

namespace {

std::function<float()>& uiScaleSource() {
    static std::function<float()> source;
    return source;
}

float uiScale() { return uiScaleSource() ? uiScaleSource()() : 1.0f; }

// "#" and six or eight hexadecimal digits, as (r, g, b, a) 0..255; nothing for other forms.
bool readHex(const std::string& text, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b, std::uint32_t& a) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    PackedColor packed = 0;
    if (!parseHexColor(text, packed)) return false;
    r = packed & 0xFF;
    g = (packed >> 8) & 0xFF;
    b = (packed >> 16) & 0xFF;
    a = (packed >> 24) & 0xFF;
    return true;
}

ThemeEffects::Rgba hexToRgba(const std::string& text) {
    std::uint32_t r = 0, g = 0, b = 0, a = 0;
    // An all-zero eight-digit value counts as no colour here.
    if (!readHex(text, r, g, b, a) || (text.size() == 9 && (r | g | b | a) == 0)) return {};
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

PackedColor hexToPacked(const std::string& text) {
    std::uint32_t r = 0, g = 0, b = 0, a = 0;
    if (!readHex(text, r, g, b, a)) return 0xFFFFFFFF;
    return packColor(r, g, b, a);
}

class Reader {
public:
    explicit Reader(UISchema& schema) : schema_(schema), scale_(uiScale()) {}

    SchemaElement get(const char* key) { return schema_.element("effects", key); }
    bool toggle(const char* key) { return get(key).size > 0.5f; }
    float number(const char* key, float fallback) {
        const float size = get(key).size;
        return size >= 0.0f ? size : fallback;
    }
    float scaled(const char* key, float fallback) { return number(key, fallback) * scale_; }
    std::int32_t count(const char* key, std::int32_t fallback) {
        const float size = get(key).size;
        return size >= 0.0f ? static_cast<std::int32_t>(std::trunc(size)) : fallback;
    }
    PackedColor color(const char* key, PackedColor fallback) {
        const SchemaElement e = get(key);
        return e.color.empty() ? fallback : schema_.resolveColor(e.color, fallback);
    }
    void keepColor(const char* key, PackedColor& field) {
        const SchemaElement e = get(key);
        if (!e.color.empty()) field = schema_.resolveColor(e.color, field);
    }
    void keepRgba(const char* key, ThemeEffects::Rgba& field) {
        const SchemaElement e = get(key);
        if (!e.color.empty()) field = hexToRgba(e.color);
    }

private:
    UISchema& schema_;
    float scale_;
};

constexpr PackedColor kWhite = 0xFFFFFFFF;

}  // namespace

ThemeEffects& ThemeEffects::instance() {
    static ThemeEffects effects;
    return effects;
}

void ThemeEffects::SetUiScaleSource(std::function<float()> source) { uiScaleSource() = std::move(source); }

float ThemeEffects::UiScale() { return uiScale(); }

void ThemeEffects::loadFromSchema() {
    Reader in(UISchema::instance());

    hueCycle.enabled = in.toggle("hue-cycle-enabled");
    hueCycle.speed = in.number("hue-cycle-speed", 0.1f);
    hueCycle.saturation = in.number("hue-cycle-saturation", 0.6f);
    hueCycle.value = in.number("hue-cycle-value", 0.85f);
    hueCycle.range = in.number("hue-cycle-range", 1.0f);
    hueCycle.offset = in.number("hue-cycle-offset", 0.0f);

    rainbowBorder.enabled = in.toggle("rainbow-border-enabled");
    rainbowBorder.speed = in.number("rainbow-border-speed", 0.05f);
    rainbowBorder.alpha = in.number("rainbow-border-alpha", 0.25f);
    rainbowBorder.stops.clear();
    for (int i = 0; i < 8; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "rainbow-border-stop-%d", i);
        const SchemaElement stop = in.get(key);
        if (!stop.color.empty()) {
            rainbowBorder.stops.push_back(hexToPacked(stop.color));
        } else if (stop.size > 0.0f) {
            break;
        }
    }
    if (rainbowBorder.enabled && rainbowBorder.stops.empty()) {
        rainbowBorder.stops = {packColor(0xFF, 0x6B, 0x9D), packColor(0xC0, 0x84, 0xFC), packColor(0x67, 0xE8, 0xF9),
                               packColor(0xFC, 0xA5, 0xA5)};
    }

    shimmer.enabled = in.toggle("shimmer-enabled");
    shimmer.speed = in.number("shimmer-speed", 0.12f);
    shimmer.width = in.scaled("shimmer-width", 80.0f);
    shimmer.alpha = in.number("shimmer-alpha", 0.06f);
    shimmer.angle = in.number("shimmer-angle", 30.0f);
    shimmer.color = in.color("shimmer-color", kWhite);

    positionalHue.enabled = in.toggle("positional-hue-enabled");
    positionalHue.strength = in.number("positional-hue-strength", 0.3f);
    in.keepRgba("positional-hue-top", positionalHue.top);
    in.keepRgba("positional-hue-bottom", positionalHue.bottom);

    glowPulse.enabled = in.toggle("glow-pulse-enabled");
    glowPulse.speed = in.number("glow-pulse-speed", 2.0f);
    glowPulse.minAlpha = in.number("glow-pulse-min-alpha", 0.0f);
    glowPulse.maxAlpha = in.number("glow-pulse-max-alpha", 0.15f);
    glowPulse.radius = in.scaled("glow-pulse-radius", 4.0f);
    glowPulse.color = in.color("glow-pulse-color", packColor(0xFF, 0xDA, 0x00));

    edgeTrace.enabled = in.toggle("edge-trace-enabled");
    edgeTrace.speed = in.number("edge-trace-speed", 0.3f);
    edgeTrace.length = in.number("edge-trace-length", 0.2f);
    edgeTrace.thickness = in.scaled("edge-trace-thickness", 1.5f);
    edgeTrace.alpha = in.number("edge-trace-alpha", 0.6f);
    edgeTrace.color = in.color("edge-trace-color", kWhite);

    emberRise.enabled = in.toggle("ember-rise-enabled");
    emberRise.count = in.count("ember-rise-count", 8);
    emberRise.speed = in.number("ember-rise-speed", 0.4f);
    emberRise.particleSize = in.scaled("ember-rise-particle-size", 1.5f);
    emberRise.alpha = in.number("ember-rise-alpha", 0.5f);
    emberRise.color = in.color("ember-rise-color", packColor(0xFF, 0x78, 0x14));

    gradientBorder.enabled = in.toggle("gradient-border-enabled");
    gradientBorder.panels = in.toggle("gradient-border-panels");
    gradientBorder.speed = in.number("gradient-border-speed", 0.15f);
    gradientBorder.thickness = in.scaled("gradient-border-thickness", 1.5f);
    gradientBorder.alpha = in.number("gradient-border-alpha", 0.6f);
    in.keepColor("gradient-border-color-a", gradientBorder.colorA);
    in.keepColor("gradient-border-color-b", gradientBorder.colorB);

    specularGlare.enabled = in.toggle("specular-glare-enabled");
    specularGlare.speed = in.number("specular-glare-speed", 0.02f);
    specularGlare.intensity = in.number("specular-glare-intensity", 0.06f);
    specularGlare.radius = in.number("specular-glare-radius", 0.5f);
    specularGlare.count = in.count("specular-glare-count", 2);
    specularGlare.color = in.color("specular-glare-color", kWhite);

    sandstorm.enabled = in.toggle("sandstorm-enabled");
    sandstorm.count = in.count("sandstorm-count", 80);
    sandstorm.speed = in.number("sandstorm-speed", 0.35f);
    sandstorm.windAngle = in.number("sandstorm-wind-angle", 15.0f);
    sandstorm.particleSize = in.scaled("sandstorm-particle-size", 1.5f);
    sandstorm.alpha = in.number("sandstorm-alpha", 0.35f);
    sandstorm.gustSpeed = in.number("sandstorm-gust-speed", 0.07f);
    sandstorm.gustStrength = in.number("sandstorm-gust-strength", 0.4f);
    sandstorm.streakLength = in.number("sandstorm-streak-length", 3.0f);
    sandstorm.color = in.color("sandstorm-color", packColor(0xC8, 0xA0, 0x60));

    viewportWash.enabled = in.toggle("viewport-wash-enabled");
    viewportWash.alpha = in.number("viewport-wash-alpha", 0.05f);
    viewportWash.rotate = in.number("viewport-wash-rotate", 0.0f);
    viewportWash.pulse = in.number("viewport-wash-pulse", 0.0f);
    viewportWash.pulseDepth = in.number("viewport-wash-pulse-depth", 0.0f);
    in.keepColor("viewport-wash-tl", viewportWash.topLeft);
    in.keepColor("viewport-wash-tr", viewportWash.topRight);
    in.keepColor("viewport-wash-bl", viewportWash.bottomLeft);
    in.keepColor("viewport-wash-br", viewportWash.bottomRight);

    vignette.enabled = in.toggle("viewport-vignette-enabled");
    vignette.radius = in.number("viewport-vignette-radius", 0.35f);
    vignette.alpha = in.number("viewport-vignette-alpha", 0.3f);
    vignette.color = in.color("viewport-vignette-color", packColor(0, 0, 0));

    DEBUG_LOG("[ThemeEffects] Loaded — hue:%d rainbow:%d shimmer:%d pos_hue:%d glow:%d edge:%d ember:%d glare:%d "
              "sand:%d wash:%d vignette:%d\n",
              hueCycle.enabled, rainbowBorder.enabled, shimmer.enabled, positionalHue.enabled, glowPulse.enabled,
              edgeTrace.enabled, emberRise.enabled, specularGlare.enabled, sandstorm.enabled, viewportWash.enabled,
              vignette.enabled);
}

void ThemeEffects::beginFrame() {
    if (!ImGui::GetCurrentContext()) return;
    time = static_cast<float>(ImGui::GetTime());
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    viewportTop = viewport->WorkPos.y;
    viewportBottom = viewport->WorkPos.y + viewport->WorkSize.y;
}

}  // namespace zentara::ui
