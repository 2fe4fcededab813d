/*
 * Wraps console lines into screen rows and maps scroll offsets, points and selections back to
 * lines and bytes; it also computes the edge fades, stripes and moving band drawn with the output.
 * Two line numberings meet here: the layout counts the lines it was given, while selections hold
 * store indexes, and the visible list turns the first into the second. Nothing is kept between
 * calls, so a layout must be rebuilt when its lines, the wrap width or the font measurements
 * change.
 */
#include "ui/pages/console_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

// Puts the ends in reading order, since a selection dragged upwards has its start after its end.
// The selection itself is left as the user made it.
std::pair<ConsoleTextPos, ConsoleTextPos> ordered(const ConsoleSelection& s) {
    ConsoleTextPos a{s.startLine, s.startCol};
    ConsoleTextPos b{s.endLine, s.endCol};
    if (b.line < a.line || (b.line == a.line && b.col < a.col)) std::swap(a, b);
    return {a, b};
}

// The cast matters: isalnum is undefined for negative values, which bytes of non-ASCII text can
// have where char is signed.
bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Offsets are running sums of the heights, and each height includes the line spacing. With rows of
// 16 and spacing 2, a line of two rows is 34 high, so the next one starts 34 lower.
ConsoleWrapLayout BuildConsoleWrapLayout(std::size_t lineCount, const std::function<std::string_view(std::size_t)>& textOf,
                                         float wrapWidth, float lineHeight, float lineSpacing,
                                         ConsoleTextMeasure& measure) {
    ConsoleWrapLayout layout;
    layout.segments.resize(lineCount);
    layout.heights.resize(lineCount);
    layout.offsets.resize(lineCount);
    for (std::size_t i = 0; i < lineCount; ++i) {
        std::vector<ConsoleWrapSegment>& rows = layout.segments[i];
        const std::string_view text = textOf(i);
        float y = 0.0f;
        if (!text.empty()) {
            const char* start = text.data();
            const char* end = start + text.size();
            const char* q = start;
            while (true) {
                // A line break found at the start of a row is stepped over without adding a row,
                // so consecutive breaks leave no blank rows.
                if (*q == '\n') {
                    ++q;
                    if (q >= end) break;
                    continue;
                }
                // Taking at least one byte keeps the loop moving when not even one character fits
                // the width.
                const char* stop = std::max(measure.wrapPosition(q, end, wrapWidth), q + 1);
                stop = std::min(stop, end);
                // The break itself is not part of the row's bytes.
                const char* rowEnd = stop[-1] == '\n' ? stop - 1 : stop;
                rows.push_back({static_cast<std::int32_t>(q - start), static_cast<std::int32_t>(rowEnd - start), y,
                                lineHeight});
                y += lineHeight;
                if (stop >= end) break;
                q = stop;
            }
        }
        // Empty text, or text made only of breaks, still gets one empty row, so each line has a
        // height and can be hit.
        if (rows.empty()) {
            rows.push_back({0, 0, 0.0f, lineHeight});
            y = lineHeight;
        }
        layout.heights[i] = y + lineSpacing;
        layout.offsets[i] = layout.totalHeight;
        layout.totalHeight += layout.heights[i];
    }
    return layout;
}

std::size_t FirstLineBelow(const ConsoleWrapLayout& layout, float scrollY) {
    std::size_t lo = 0, hi = layout.offsets.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (layout.offsets[mid] + layout.heights[mid] < scrollY) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

ConsoleTextPos ConsoleHitTest(const ConsoleWrapLayout& layout, const std::vector<std::int32_t>& visible,
                              const std::deque<ConsoleLine>& lines, float x, float y, ConsoleTextMeasure& measure) {
    const std::size_t count = std::min(visible.size(), layout.offsets.size());
    if (count == 0) return {0, 0};
    std::size_t i = 0;
    // Keeps the last line that starts at or above y. A point above everything stays on the first
    // line, and one below everything lands on the last.
    for (std::size_t k = 0; k < count && layout.offsets[k] <= y; ++k) i = k;
    const std::vector<ConsoleWrapSegment>& rows = layout.segments[i];
    std::size_t r = 0;
    for (std::size_t k = 0; k < rows.size() && rows[k].y <= y - layout.offsets[i]; ++k) r = k;
    const std::int32_t store = visible[i];
    // The visible list may name a line the store does not hold; its text must not be read then, so
    // column 0 is returned.
    if (rows.empty() || store < 0 || static_cast<std::size_t>(store) >= lines.size()) return {store, 0};
    const ConsoleWrapSegment& row = rows[r];
    if (x <= 0.0f) return {store, row.begin};
    const char* base = lines[static_cast<std::size_t>(store)].text.data();
    float before = 0.0f;
    for (std::int32_t k = row.begin; k < row.end; ++k) {
        const float after = measure.textWidth(base + row.begin, base + k + 1);
        // The caret goes to the nearer side of a character. With characters 8 wide, x = 11 is past
        // the first midpoint (4) but before the second (12), so the result is one byte after the
        // row's start.
        if (x < (before + after) / 2.0f) return {store, k};
        before = after;
    }
    return {store, row.end};
}

std::string ConsoleSelectedText(const ConsoleSelection& selection, const std::deque<ConsoleLine>& lines,
                                const std::vector<std::int32_t>& visible) {
    if (!selection.active) return {};
    const auto [from, to] = ordered(selection);
    if (from.line < 0 || static_cast<std::size_t>(from.line) >= lines.size()) return {};
    // A visible list as long as the store hides nothing, so the lookup set is built only for a
    // shorter one.
    const bool filtered = !visible.empty() && visible.size() < lines.size();
    std::set<std::int32_t> shown;
    if (filtered) shown.insert(visible.begin(), visible.end());
    const std::int32_t last = std::min<std::int32_t>(to.line, static_cast<std::int32_t>(lines.size()) - 1);
    std::string out;
    bool first = true;
    for (std::int32_t n = from.line; n <= last; ++n) {
        if (filtered && !shown.count(n)) continue;
        if (!first) out += '\n';
        first = false;
        const std::string& text = lines[static_cast<std::size_t>(n)].text;
        const auto length = static_cast<std::int32_t>(text.size());
        const std::int32_t begin = n == from.line ? std::clamp(from.col, 0, length) : 0;
        const std::int32_t end = (n == to.line && to.col < length) ? std::max(to.col, 0) : length;
        if (end > begin) out.append(text, static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
    }
    return out;
}

// Looks at the whole range without regard to filters, so a hidden secret line also counts even
// though its text is not copied.
bool ConsoleSelectionHasSecret(const ConsoleSelection& selection, const std::deque<ConsoleLine>& lines) {
    if (!selection.active) return false;
    const auto [from, to] = ordered(selection);
    for (std::int32_t n = std::max(from.line, 0); n <= to.line && static_cast<std::size_t>(n) < lines.size(); ++n)
        if (lines[static_cast<std::size_t>(n)].secret) return true;
    return false;
}

void ShiftConsoleSelection(ConsoleSelection& selection, std::int32_t dropped) {
    if (dropped <= 0 || !selection.active) return;
    selection.startLine -= dropped;
    selection.endLine -= dropped;
    if (selection.startLine < 0) {
        if (selection.endLine < 0) {
            selection.active = false;
            return;
        }
        selection.startLine = selection.startCol = 0;
    } else if (selection.endLine < 0) {
        selection.endLine = selection.endCol = 0;
    }
}

std::string ConsoleContextWord(const std::string& text, std::int32_t col) {
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = -1;
    // A position just past a word's last byte still picks that word, so the byte before the column
    // is tried as well.
    if (col >= 0 && col < length && isWordByte(text[static_cast<std::size_t>(col)])) at = col;
    else if (col - 1 >= 0 && col - 1 < length && isWordByte(text[static_cast<std::size_t>(col - 1)])) at = col - 1;
    if (at < 0) return {};
    std::int32_t begin = at, end = at + 1;
    while (begin > 0 && isWordByte(text[static_cast<std::size_t>(begin - 1)])) --begin;
    while (end < length && isWordByte(text[static_cast<std::size_t>(end)])) ++end;
    // Sixteen bytes is the shortest word returned.
    if (end - begin <= 15) return {};
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string ShortConsoleWord(const std::string& word) {
    if (word.size() < 23) return word;
    return util::joinEnds(word, 12, 6, "…");
}

ConsoleEdgeFade ComputeConsoleEdgeFade(float top, float bottom, float zone, float scrollY, float maxScrollY, bool autoScroll) {
    ConsoleEdgeFade fade;
    fade.top = top;
    fade.bottom = bottom;
    fade.zone = zone;
    // Without auto-scroll the limit is kept at least 10 beyond the current position, so the bottom
    // test below passes even at the very end.
    if (!autoScroll) maxScrollY = std::max(maxScrollY, scrollY + 10.0f);
    // One pixel of slack keeps tiny scroll differences from turning a fade on.
    fade.fadeTop = zone > 0.0f && scrollY > 1.0f;
    fade.fadeBottom = zone > 0.0f && maxScrollY > 0.0f && scrollY < maxScrollY - 1.0f;
    return fade;
}

// Dividing by the zone relies on the fade flags being set only when it is above zero. With top 100
// and zone 20, a row at y = 105 gets 0.25; where both fades apply, the smaller factor wins.
float ConsoleEdgeFadeFactor(const ConsoleEdgeFade& fade, float y) {
    float factor = 1.0f;
    if (fade.fadeTop) factor = std::min(factor, std::clamp((y - fade.top) / fade.zone, 0.0f, 1.0f));
    if (fade.fadeBottom) factor = std::min(factor, std::clamp((fade.bottom - y) / fade.zone, 0.0f, 1.0f));
    return factor;
}

std::vector<ConsoleScanStripe> BuildConsoleScanStripes(const std::vector<ConsoleScanRow>& rows, float top, float bottom,
                                                       float rowHeight, float lineAlpha) {
    std::vector<ConsoleScanStripe> stripes;
    if (rows.empty()) return stripes;
    std::uint32_t light = 10;
    std::uint32_t dark = 20;
    if (lineAlpha >= 0.0f) {
        light = static_cast<std::uint32_t>(std::clamp(lineAlpha, 0.0f, 255.0f));
        // The cap keeps the alpha within its 8 bits before the shift into the top byte.
        dark = std::min<std::uint32_t>(light + 10, 255);
    }
    const auto colorOf = [&](std::int32_t row) {
        return (row & 1) == 0 ? (light << 24) | 0x00FFFFFFu : dark << 24;
    };
    const auto add = [&](float from, float to, std::int32_t row) {
        // Clipping comes before the emptiness test, so rows wholly outside the output add no
        // stripe.
        from = std::max(from, top);
        to = std::min(to, bottom);
        if (to > from) stripes.push_back({from, to, colorOf(row)});
    };
    for (const ConsoleScanRow& row : rows) add(row.top, row.bottom, row.row);
    // The loop below advances by this height and would never end with zero.
    if (rowHeight <= 0.0f) return stripes;
    // Numbering carries on from the last drawn row, so the light and dark pattern continues
    // without a seam.
    std::int32_t row = rows.back().row + 1;
    for (float y = rows.back().bottom; y < bottom; y += rowHeight, ++row) add(y, y + rowHeight, row);
    return stripes;
}

ConsoleScanBand ComputeConsoleScanBand(double seconds, float top, float outputHeight, float rowHeight, float speed,
                                       float height, float alpha) {
    ConsoleScanBand band;
    if (height < 0.0f) height = 2.0f * rowHeight;
    band.alpha = alpha < 0.0f ? 8 : static_cast<int>(std::clamp(alpha, 0.0f, 255.0f));
    // The negated comparisons also turn away NaN, and the row height is checked before it is used
    // as a divisor.
    if (!(outputHeight > 1.0f) || !(rowHeight >= 1.0f) || !(speed > 0.0f) || band.alpha == 0) return band;
    // A height of 50 with rows of 20 rounds to three rows, 60; one that rounds to zero falls back
    // to a single row.
    float bandHeight = rowHeight * std::round(height / rowHeight);
    if (!(bandHeight > 1.0f)) bandHeight = rowHeight;
    // The cycle is the output height plus the band height, so the band enters from fully above and
    // leaves fully below. With output 300, band 40 and speed 100, 3.5 seconds give 350 mod 340 =
    // 10: the band reaches from 30 above the output's top to 10 below it. It is not clipped here.
    const double travel = std::fmod(static_cast<double>(speed) * seconds, static_cast<double>(outputHeight + bandHeight));
    band.top = top + static_cast<float>(travel) - bandHeight;
    band.bottom = band.top + bandHeight;
    band.drawn = true;
    return band;
}

}  // namespace zentara::ui
