/*
 * Turns schema sizes into one shared set of layout values and derives scale factors and a size
 * class from them. UpdateResponsiveLayout fills that set, and the scale functions then read it, so
 * they give stale results until it has run after a change. The variants without arguments measure
 * the current ImGui region and pass it to their "For" counterparts. UiScale and ChatBodyFontSize
 * bypass the stored set and read their sources directly.
 */
#include "ui/widgets/responsive.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/schema/ui_schema.h"
#include "ui/render/theme_effect_renderers.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

ResponsiveLayoutValues ResponsiveLayout;

namespace {

// Ties one schema element to the member it fills; the pointer to member lets a single loop write
// the whole table.
struct ValueSource {
    const char* section;
    const char* name;
    float ResponsiveLayoutValues::*field;
    float fallback;
};

// The fallbacks repeat the defaults of ResponsiveLayoutValues, so a value means the same before
// the first read and after a failed one; change both together.
constexpr ValueSource kValues[] = {
    {"spacing-tokens", "xs", &ResponsiveLayoutValues::spacingXs, 2},
    {"spacing-tokens", "sm", &ResponsiveLayoutValues::spacingSm, 4},
    {"spacing-tokens", "md", &ResponsiveLayoutValues::spacingMd, 8},
    {"spacing-tokens", "lg", &ResponsiveLayoutValues::spacingLg, 12},
    {"spacing-tokens", "xl", &ResponsiveLayoutValues::spacingXl, 16},
    {"spacing-tokens", "xxl", &ResponsiveLayoutValues::spacingXxl, 24},
    {"responsive", "ref-width", &ResponsiveLayoutValues::refWidth, 1200},
    {"responsive", "ref-height", &ResponsiveLayoutValues::refHeight, 700},
    {"responsive", "min-h-scale", &ResponsiveLayoutValues::minHScale, 0.5f},
    {"responsive", "max-h-scale", &ResponsiveLayoutValues::maxHScale, 1.5f},
    {"responsive", "min-v-scale", &ResponsiveLayoutValues::minVScale, 0.5f},
    {"responsive", "max-v-scale", &ResponsiveLayoutValues::maxVScale, 1.4f},
    {"responsive", "min-density", &ResponsiveLayoutValues::minDensity, 0.6f},
    {"responsive", "max-density", &ResponsiveLayoutValues::maxDensity, 1.2f},
    {"responsive", "compact-width", &ResponsiveLayoutValues::compactWidth, 500},
    {"responsive", "compact-height", &ResponsiveLayoutValues::compactHeight, 450},
    {"responsive", "expanded-width", &ResponsiveLayoutValues::expandedWidth, 900},
    {"responsive", "expanded-height", &ResponsiveLayoutValues::expandedHeight, 750},
    {"responsive", "glass-rounding", &ResponsiveLayoutValues::glassRounding, 8},
    {"responsive", "card-inner-padding", &ResponsiveLayoutValues::cardInnerPadding, 12},
    {"responsive", "card-gap", &ResponsiveLayoutValues::cardGap, 8},
};

// The lower bound is tested first, so a reference of 0 (ratio infinite) gives the upper one.
float clampRatio(float ratio, float low, float high) { return low > ratio ? low : std::min(high, ratio); }

// Without an ImGui context the region counts as empty, so the scales fall to their lower bounds.
ImVec2 available() { return ImGui::GetCurrentContext() ? ImGui::GetContentRegionAvail() : ImVec2(0, 0); }

}  // namespace

void UpdateResponsiveLayout() {
    static bool scaleSourceInstalled = false;
    if (!scaleSourceInstalled) {
        ThemeEffects::SetUiScaleSource(UiScale);
        scaleSourceInstalled = true;
    }
    UISchema& schema = UISchema::instance();
    const std::uint32_t generation = schema.generation();
    const float d = Typography::instance().dpiScale;
    const float u = d * userFontScale;
    ResponsiveLayoutValues& r = ResponsiveLayout;
    // The UI scale is compared as well as the display scale because the user font scale can change
    // alone.
    if (generation == r.schemaGeneration && d == r.dpiScale && u == r.uiScale) return;
    r.schemaGeneration = generation;
    r.dpiScale = d;
    r.uiScale = u;
    for (const ValueSource& v : kValues) {
        const float size = schema.element(v.section, v.name).size;
        // Zero is a valid size; a negative one or NaN takes the fallback.
        r.*v.field = size >= 0.0f && !std::isnan(size) ? size : v.fallback;
    }
}

float UiScale() { return Typography::instance().dpiScale * userFontScale; }

float DensityScaleFor(float h) {
    const ResponsiveLayoutValues& r = ResponsiveLayout;
    // Divides by the display scale only, so the user font scale does not affect density. With the
    // default values at display scale 1, a height of 350 gives 350 / 700 = 0.5, which is raised to
    // 0.6.
    return clampRatio(h / (r.refHeight * r.dpiScale), r.minDensity, r.maxDensity);
}

float HorizontalScaleFor(float w) {
    const ResponsiveLayoutValues& r = ResponsiveLayout;
    return clampRatio(w / (r.refWidth * r.dpiScale), r.minHScale, r.maxHScale);
}

float VerticalScaleFor(float h) {
    const ResponsiveLayoutValues& r = ResponsiveLayout;
    return clampRatio(h / (r.refHeight * r.dpiScale), r.minVScale, r.maxVScale);
}

ResponsiveSizeClass ClassifyResponsiveSizeFor(float w, float h) {
    const ResponsiveLayoutValues& r = ResponsiveLayout;
    const float u = r.uiScale;
    // One short side is enough for Compact, while Expanded needs both sides large. With the
    // default breakpoints at UI scale 1, 1000 x 400 is Compact and 1000 x 700 is Normal, because
    // 700 does not exceed 750.
    if (w < r.compactWidth * u || h < r.compactHeight * u) return ResponsiveSizeClass::Compact;
    if (w > r.expandedWidth * u && h > r.expandedHeight * u) return ResponsiveSizeClass::Expanded;
    return ResponsiveSizeClass::Normal;
}

float DensityScale() { return DensityScaleFor(available().y); }
float LayoutScale() { return DensityScale() * ResponsiveLayout.uiScale; }
float HorizontalScale() { return HorizontalScaleFor(available().x); }
float VerticalScale() { return VerticalScaleFor(available().y); }
ResponsiveSizeClass ClassifyResponsiveSize() {
    const ImVec2 a = available();
    return ClassifyResponsiveSizeFor(a.x, a.y);
}

float ChatBodyFontSize() {
    const float size = UISchema::instance().element("fonts", "body2").size;
    return size >= 0.0f && !std::isnan(size) ? size : 12.0f;
}

}  // namespace zentara::ui
