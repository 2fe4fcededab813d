#pragma once

#include <cstdint>

namespace zentara::ui {

// The process-wide layout values every page sizes itself with: spacing tokens, the reference
// window size with the clamps of the scale factors, the size-class breakpoints and the card
// metrics, all unscaled, read from the schema once per frame when something changed.
struct ResponsiveLayoutValues {
    std::uint32_t schemaGeneration = 0;
    float dpiScale = 1.0f;
    float uiScale = 1.0f;
    float spacingXs = 2;
    float spacingSm = 4;
    float spacingMd = 8;
    float spacingLg = 12;
    float spacingXl = 16;
    float spacingXxl = 24;
    float refWidth = 1200;
    float refHeight = 700;
    float minHScale = 0.5f;
    float maxHScale = 1.5f;
    float minVScale = 0.5f;
    float maxVScale = 1.4f;
    float minDensity = 0.6f;
    float maxDensity = 1.2f;
    float compactWidth = 500;
    float compactHeight = 450;
    float expandedWidth = 900;
    float expandedHeight = 750;
    float glassRounding = 8;
    float cardInnerPadding = 12;
    float cardGap = 8;
};

// Written only by UpdateResponsiveLayout; UI thread only.
extern ResponsiveLayoutValues ResponsiveLayout;

enum class ResponsiveSizeClass { Compact = 0, Normal = 1, Expanded = 2 };

// Re-reads every value when the schema generation, the display scale or the UI scale moved.
void UpdateResponsiveLayout();

// Display scale times the user font scale.
float UiScale();
// The scale functions measure the content region still available in the current ImGui
// window at the moment of the call.
float DensityScale();
float LayoutScale();
float HorizontalScale();
float VerticalScale();
ResponsiveSizeClass ClassifyResponsiveSize();
// The same rules over a given available size.
float DensityScaleFor(float availableHeight);
float HorizontalScaleFor(float availableWidth);
float VerticalScaleFor(float availableHeight);
ResponsiveSizeClass ClassifyResponsiveSizeFor(float availableWidth, float availableHeight);
// The chat's message text size: schema fonts.body2, 12 when missing or negative.
float ChatBodyFontSize();

}  // namespace zentara::ui
