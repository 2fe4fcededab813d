#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/pages/console_lines.h"

namespace zentara::ui {

// Measures text for wrapping and hit testing; the window uses the console font.
class ConsoleTextMeasure {
public:
    virtual ~ConsoleTextMeasure() = default;
    virtual float textWidth(const char* begin, const char* end) = 0;
    // Where a row starting at `begin` must break to fit `width` (word wrap).
    virtual const char* wrapPosition(const char* begin, const char* end, float width) = 0;
};

// One screen row of a line: bytes [begin, end) of its text, `y` below the line's top.
struct ConsoleWrapSegment {
    std::int32_t begin = 0;
    std::int32_t end = 0;
    float y = 0.0f;
    float height = 0.0f;
};

struct ConsoleWrapLayout {
    std::vector<std::vector<ConsoleWrapSegment>> segments;
    std::vector<float> heights;
    std::vector<float> offsets;
    float totalHeight = 0.0f;
};

ConsoleWrapLayout BuildConsoleWrapLayout(std::size_t lineCount, const std::function<std::string_view(std::size_t)>& textOf,
                                         float wrapWidth, float lineHeight, float lineSpacing,
                                         ConsoleTextMeasure& measure);

// Index of the first laid-out line whose bottom is not above `scrollY` (the line count when none).
std::size_t FirstLineBelow(const ConsoleWrapLayout& layout, float scrollY);

// A text selection as (store index, byte column) ends, in the order the user made them.
struct ConsoleSelection {
    std::int32_t startLine = -1;
    std::int32_t startCol = 0;
    std::int32_t endLine = -1;
    std::int32_t endCol = 0;
    bool active = false;
    bool dragging = false;
};

struct ConsoleTextPos {
    std::int32_t line = 0;
    std::int32_t col = 0;
    bool operator==(const ConsoleTextPos&) const = default;
};

// The text position under a point given relative to the top-left of the first laid-out line.
ConsoleTextPos ConsoleHitTest(const ConsoleWrapLayout& layout, const std::vector<std::int32_t>& visible,
                              const std::deque<ConsoleLine>& lines, float x, float y, ConsoleTextMeasure& measure);

// The selected bytes, skipping the lines the filters hide, joined by single line breaks.
std::string ConsoleSelectedText(const ConsoleSelection& selection, const std::deque<ConsoleLine>& lines,
                                const std::vector<std::int32_t>& visible);

// True when a line in the selected range is marked secret (the copy then clears itself).
bool ConsoleSelectionHasSecret(const ConsoleSelection& selection, const std::deque<ConsoleLine>& lines);

// Follows the store when `dropped` lines left its front.
void ShiftConsoleSelection(ConsoleSelection& selection, std::int32_t dropped);

// The alphanumeric word at `col` when it is longer than 15 bytes; else empty.
std::string ConsoleContextWord(const std::string& text, std::int32_t col);

// The word itself below 23 bytes, else its first 12 bytes, "…" and its last 6.
std::string ShortConsoleWord(const std::string& word);

// The output's edges: text fades out over `zone` pixels at the top while scrolled down and at
// the bottom while more lies below; with auto-scroll off the bottom always fades.
struct ConsoleEdgeFade {
    float top = 0.0f;     // the output's screen top and bottom
    float bottom = 0.0f;
    float zone = 0.0f;
    bool fadeTop = false;
    bool fadeBottom = false;
};
ConsoleEdgeFade ComputeConsoleEdgeFade(float top, float bottom, float zone, float scrollY, float maxScrollY, bool autoScroll);
// The alpha factor at screen row `y` (1 outside the zones).
float ConsoleEdgeFadeFactor(const ConsoleEdgeFade& fade, float y);

// A screen row the output drew, numbered from the first line of the view (rows scrolled out
// above included), so that stripes keep their parity while scrolling.
struct ConsoleScanRow {
    float top = 0.0f;
    float bottom = 0.0f;
    std::int32_t row = 0;
};
struct ConsoleScanStripe {
    float top = 0.0f;
    float bottom = 0.0f;
    std::uint32_t color = 0;  // packed RGBA, red in the low byte
};
// Even rows white, odd rows black, clipped to [top, bottom); stripes of `rowHeight` carry on
// below the last row. `lineAlpha` negative: the theme has none (10 and 20).
std::vector<ConsoleScanStripe> BuildConsoleScanStripes(const std::vector<ConsoleScanRow>& rows, float top, float bottom,
                                                       float rowHeight, float lineAlpha);

// The band that sweeps down the output: a whole number of rows high, wrapping around below.
struct ConsoleScanBand {
    bool drawn = false;
    float top = 0.0f;
    float bottom = 0.0f;
    int alpha = 0;
};
// `height` and `alpha` negative: the theme has none (two rows, 8).
ConsoleScanBand ComputeConsoleScanBand(double seconds, float top, float outputHeight, float rowHeight, float speed,
                                       float height, float alpha);

}  // namespace zentara::ui
