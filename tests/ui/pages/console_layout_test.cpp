#include "ui/pages/console_layout.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

// Every byte is 10 px wide; rows break at the width or just after a line break.
class FixedWidthMeasure : public ConsoleTextMeasure {
public:
    float textWidth(const char* begin, const char* end) override { return 10.0f * static_cast<float>(end - begin); }
    const char* wrapPosition(const char* begin, const char* end, float width) override {
        const char* stop = begin + std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(width / 10.0f));
        if (stop > end) stop = end;
        for (const char* p = begin; p < stop; ++p)
            if (*p == '\n') return p + 1;
        return stop;
    }
};

std::deque<ConsoleLine> storeOf(const std::vector<std::string>& texts) {
    std::deque<ConsoleLine> lines;
    for (const auto& text : texts) lines.push_back(ConsoleLine{text});
    return lines;
}

ConsoleWrapLayout layoutOf(const std::deque<ConsoleLine>& lines, float width, FixedWidthMeasure& measure) {
    return BuildConsoleWrapLayout(
        lines.size(), [&](std::size_t i) { return std::string_view(lines[i].text); }, width, 16.0f, 2.0f, measure);
}

TEST(ConsoleWrapLayout, EmptyLongAndBrokenLines) {
    FixedWidthMeasure measure;
    auto lines = storeOf({"", std::string(500, 'a'), "ab\ncd", "\n\n"});
    ConsoleWrapLayout layout = layoutOf(lines, 100.0f, measure);
    ASSERT_EQ(layout.segments.size(), 4u);
    EXPECT_EQ(layout.segments[0].size(), 1u);
    EXPECT_FLOAT_EQ(layout.heights[0], 18.0f);
    ASSERT_EQ(layout.segments[1].size(), 50u);
    for (const auto& row : layout.segments[1]) EXPECT_EQ(row.end - row.begin, 10);
    EXPECT_FLOAT_EQ(layout.heights[1], 50 * 16.0f + 2.0f);
    ASSERT_EQ(layout.segments[2].size(), 2u);
    EXPECT_EQ(layout.segments[2][0].begin, 0);
    EXPECT_EQ(layout.segments[2][0].end, 2);
    EXPECT_EQ(layout.segments[2][1].begin, 3);
    EXPECT_FLOAT_EQ(layout.segments[2][1].y, 16.0f);
    EXPECT_EQ(layout.segments[3].size(), 1u);
    EXPECT_FLOAT_EQ(layout.offsets[2], layout.heights[0] + layout.heights[1]);
    EXPECT_FLOAT_EQ(layout.totalHeight, layout.offsets[3] + layout.heights[3]);
    EXPECT_EQ(FirstLineBelow(layout, 0.0f), 0u);
    EXPECT_EQ(FirstLineBelow(layout, 19.0f), 1u);
    EXPECT_EQ(FirstLineBelow(layout, layout.totalHeight + 1), 4u);

    // A width that fits no byte still advances one byte per row.
    EXPECT_EQ(layoutOf(storeOf({"abc"}), 1.0f, measure).segments[0].size(), 3u);
}

TEST(ConsoleSelection, HitTestPicksTheNearerBoundary) {
    FixedWidthMeasure measure;
    auto lines = storeOf({"hello", "world"});
    std::vector<std::int32_t> visible = {0, 1};
    ConsoleWrapLayout layout = layoutOf(lines, 100.0f, measure);
    EXPECT_EQ(ConsoleHitTest(layout, visible, lines, 14.0f, 5.0f, measure), (ConsoleTextPos{0, 1}));
    EXPECT_EQ(ConsoleHitTest(layout, visible, lines, 15.0f, 5.0f, measure), (ConsoleTextPos{0, 2}));
    EXPECT_EQ(ConsoleHitTest(layout, visible, lines, -3.0f, 20.0f, measure), (ConsoleTextPos{1, 0}));
    EXPECT_EQ(ConsoleHitTest(layout, visible, lines, 500.0f, 20.0f, measure), (ConsoleTextPos{1, 5}));
    EXPECT_EQ(ConsoleHitTest({}, {}, lines, 5.0f, 5.0f, measure), (ConsoleTextPos{0, 0}));
}

TEST(ConsoleSelection, TextAcrossLinesAndFilters) {
    auto lines = storeOf({"first line", "middle", "last line"});
    ConsoleSelection selection{2, 4, 0, 6, true, false};  // dragged upwards
    EXPECT_EQ(ConsoleSelectedText(selection, lines, {0, 1, 2}), "line\nmiddle\nlast");
    EXPECT_EQ(ConsoleSelectedText(selection, lines, {0, 2}), "line\nlast");
    selection.active = false;
    EXPECT_EQ(ConsoleSelectedText(selection, lines, {0, 1, 2}), "");
    ConsoleSelection beyond{1, 50, 1, 80, true, false};
    EXPECT_EQ(ConsoleSelectedText(beyond, lines, {0, 1, 2}), "");
}

TEST(ConsoleSelection, FollowsDroppedLines) {
    ConsoleSelection selection{3, 2, 8, 4, true, false};
    ShiftConsoleSelection(selection, 5);
    EXPECT_EQ(selection.startLine, 0);
    EXPECT_EQ(selection.startCol, 0);
    EXPECT_EQ(selection.endLine, 3);
    EXPECT_TRUE(selection.active);
    ShiftConsoleSelection(selection, 4);
    EXPECT_FALSE(selection.active);
}

TEST(ConsoleSelection, ContextWordAndItsShortForm) {
    const std::string txid(64, 'f');
    const std::string line = "txid: " + txid + " done";
    EXPECT_EQ(ConsoleContextWord(line, 20), txid);
    EXPECT_EQ(ConsoleContextWord(line, 70), txid);  // just after the word
    EXPECT_EQ(ConsoleContextWord(line, 1), "");
    EXPECT_EQ(ConsoleContextWord(line, 500), "");
    EXPECT_EQ(ShortConsoleWord(txid), "ffffffffffff…ffffff");
    EXPECT_EQ(ShortConsoleWord("0123456789abcdefghij"), "0123456789abcdefghij");
}

TEST(ConsoleEdgeFade, TopAndBottomZonesFollowTheScroll) {
    // Output from 100 to 400, 30 px zones.
    struct Case {
        float scroll, maxScroll;
        bool autoScroll;
        float y, factor;
    };
    const Case cases[] = {
        {0, 500, true, 100, 1.0f},     // at the top nothing fades there
        {0, 500, true, 400, 0.0f},     // more below: the bottom edge is clear
        {0, 500, true, 385, 0.5f},
        {200, 500, true, 115, 0.5f},   // scrolled: the top fades too
        {200, 500, true, 250, 1.0f},   // between the zones
        {499.5f, 500, true, 400, 1.0f},  // at the end with auto-scroll: no bottom fade
        {499.5f, 500, false, 400, 0.0f}, // scrolled up by hand the bottom always fades
        {0, 0, false, 385, 0.5f},      // nothing to scroll, auto-scroll off: still faded
        {0, 0, true, 385, 1.0f},
        {200, 500, true, 104, 0.133333f},  // both zones apply: the smaller factor
    };
    for (const Case& c : cases) {
        const ConsoleEdgeFade fade = ComputeConsoleEdgeFade(100, 400, 30, c.scroll, c.maxScroll, c.autoScroll);
        EXPECT_NEAR(ConsoleEdgeFadeFactor(fade, c.y), c.factor, 1e-4) << c.scroll << " " << c.y;
    }
    // A zone bigger than half the output: both ramps overlap and the smaller wins.
    const ConsoleEdgeFade tight = ComputeConsoleEdgeFade(0, 40, 30, 50, 500, true);
    EXPECT_NEAR(ConsoleEdgeFadeFactor(tight, 20), 20.0f / 30.0f, 1e-5);
    EXPECT_NEAR(ConsoleEdgeFadeFactor(tight, 5), 5.0f / 30.0f, 1e-5);
}

TEST(ConsoleScanlines, StripesAlternateByRowAndCarryOnBelow) {
    const std::uint32_t white2 = 0x02FFFFFFu;
    const std::uint32_t black12 = 0x0C000000u;
    // Rows 7 and 8 (rows above the screen counted), the first cut by the output's top.
    const std::vector<ConsoleScanRow> rows = {{90, 106, 7}, {106, 122, 8}};
    const auto stripes = BuildConsoleScanStripes(rows, 100, 150, 16, 2);
    ASSERT_EQ(stripes.size(), 4u);
    EXPECT_FLOAT_EQ(stripes[0].top, 100);
    EXPECT_EQ(stripes[0].color, black12);  // odd row
    EXPECT_EQ(stripes[1].color, white2);
    EXPECT_FLOAT_EQ(stripes[2].top, 122);
    EXPECT_EQ(stripes[2].color, black12);  // row 9 below the text
    EXPECT_FLOAT_EQ(stripes[3].top, 138);
    EXPECT_FLOAT_EQ(stripes[3].bottom, 150);  // clipped at the bottom
    EXPECT_EQ(stripes[3].color, white2);

    // No theme value: 10 and 20; a value past 255 is clamped, black stops at 255.
    const auto fallback = BuildConsoleScanStripes({{0, 16, 0}, {16, 32, 1}}, 0, 32, 16, -1);
    ASSERT_EQ(fallback.size(), 2u);
    EXPECT_EQ(fallback[0].color, 0x0AFFFFFFu);
    EXPECT_EQ(fallback[1].color, 0x14000000u);
    const auto loud = BuildConsoleScanStripes({{0, 16, 0}, {16, 32, 1}}, 0, 32, 16, 400);
    EXPECT_EQ(loud[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(loud[1].color, 0xFF000000u);
    // Nothing drawn, nothing striped.
    EXPECT_TRUE(BuildConsoleScanStripes({}, 0, 300, 16, 2).empty());
}

TEST(ConsoleScanlines, BandSweepsDownAndWraps) {
    // 300 px output at y 100, 16 px rows, 40 px/s, 36 px asked: two rows, 32 px.
    ConsoleScanBand band = ComputeConsoleScanBand(0.0, 100, 300, 16, 40, 36, 8);
    ASSERT_TRUE(band.drawn);
    EXPECT_FLOAT_EQ(band.bottom - band.top, 32);
    EXPECT_FLOAT_EQ(band.top, 68);  // starts just above the output
    EXPECT_EQ(band.alpha, 8);
    band = ComputeConsoleScanBand(5.0, 100, 300, 16, 40, 36, 8);
    EXPECT_FLOAT_EQ(band.top, 268);
    band = ComputeConsoleScanBand(9.0, 100, 300, 16, 40, 36, 8);  // 360 px wraps at 332
    EXPECT_FLOAT_EQ(band.top, 96);
    // Without theme values: two rows high, alpha 8; a height under half a row is one row.
    band = ComputeConsoleScanBand(0.0, 0, 300, 16, 40, -1, -1);
    EXPECT_FLOAT_EQ(band.bottom - band.top, 32);
    EXPECT_EQ(band.alpha, 8);
    band = ComputeConsoleScanBand(0.0, 0, 300, 16, 40, 2, 8);
    EXPECT_FLOAT_EQ(band.bottom - band.top, 16);
    // Not drawn: no speed, no alpha, a flat output or rows under a pixel.
    EXPECT_FALSE(ComputeConsoleScanBand(1.0, 0, 300, 16, 0, 36, 8).drawn);
    EXPECT_FALSE(ComputeConsoleScanBand(1.0, 0, 300, 16, 40, 36, 0).drawn);
    EXPECT_FALSE(ComputeConsoleScanBand(1.0, 0, 1, 16, 40, 36, 8).drawn);
    EXPECT_FALSE(ComputeConsoleScanBand(1.0, 0, 300, 0.5f, 40, 36, 8).drawn);
}

}  // namespace
}  // namespace zentara::ui
