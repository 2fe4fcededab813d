/*
 * Checks where a toast's pill is placed, how it fades and when it is drawn. Most tests call
 * LayoutToastPill with plain numbers (elapsed seconds, work area, icon width, text width and
 * sometimes text height), so they need neither an ImGui frame nor a font. The last one draws a
 * real Notifications queue in a headless context under a hand-moved clock. The UI scale, fonts and
 * schema are process-wide, so the fixture sets them before each test.
 */
#include "ui/widgets/toast_pill.h"

#include <gtest/gtest.h>

#include "imgui_headless.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {
namespace {

constexpr const char* kSchema = R"(
[components.status-bar]
window = { height = 30.0 }

[components.notifications]
pill-margin-y = { size = 3.0 }
)";

class ToastPillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString(kSchema, "toast-pill-test"));
        Typography::instance().dpiScale = 1.0f;
        // Typography is a singleton: font pointers left from another ImGui context would dangle,
        // so none are kept.
        Typography::instance().fonts.fill(nullptr);
        userFontScale = 1.0f;
    }
    void TearDown() override { Typography::instance().dpiScale = 1.0f; }
    Toast toast{"Sent", NotificationLevel::Info, 0, 4.0f, false, 0};
};

TEST_F(ToastPillTest, SitsOverTheStatusBarAtTheUiScale) {
    Typography::instance().dpiScale = 2.0f;
    const ToastPillLayout p = LayoutToastPill(toast, 0.0, ImVec2(0, 0), ImVec2(1000, 800), 20.0f, 60.0f);
    // The bar is 30 * 2 = 60 high and the scaled margin of 3 * 2 = 6 goes off above and below,
    // which leaves 48.
    EXPECT_FLOAT_EQ(p.max.y - p.min.y, 48.0f);
    EXPECT_FLOAT_EQ(p.max.y, 800.0f - 6.0f);
    // Side padding, icon, gap, text and side padding add up to 136, so the centred pill starts at
    // 500 - 68 = 432.
    const float w = 24.0f + 20.0f + 8.0f + 60.0f + 24.0f;
    EXPECT_FLOAT_EQ(p.max.x - p.min.x, w);
    EXPECT_FLOAT_EQ(p.min.x, 500.0f - w / 2.0f);
    EXPECT_FLOAT_EQ(p.progressWidth, w);
}

// A message wider than the pill may be wraps at the pill's text width, and the pill grows
// upwards from the status bar to hold its lines; one line keeps the bar's height.
TEST_F(ToastPillTest, ALongMessageWrapsAndThePillGrowsUpwardsToHoldIt) {
    Typography::instance().dpiScale = 2.0f;
    EXPECT_FLOAT_EQ(ToastTextWrapWidth(ImVec2(1000, 800), 20.0f), 500.0f - 24.0f - 20.0f - 8.0f - 24.0f);
    // One line needs 26 + 12 = 38, less than the 48 the bar gives, so the height stays 48. Three
    // lines need 90 + 12 = 102 and push the top edge up.
    const ToastPillLayout one = LayoutToastPill(toast, 0.0, ImVec2(0, 0), ImVec2(1000, 800), 20.0f, 60.0f, 26.0f);
    EXPECT_FLOAT_EQ(one.max.y - one.min.y, 48.0f);
    const ToastPillLayout three = LayoutToastPill(toast, 0.0, ImVec2(0, 0), ImVec2(1000, 800), 20.0f, 2000.0f, 90.0f);
    EXPECT_FLOAT_EQ(three.max.y, one.max.y);
    EXPECT_FLOAT_EQ(three.max.y - three.min.y, 90.0f + 12.0f);
    EXPECT_FLOAT_EQ(three.max.x - three.min.x, 500.0f);
}

TEST_F(ToastPillTest, NeverWiderThanHalfTheWorkArea) {
    const ToastPillLayout p = LayoutToastPill(toast, 0.0, ImVec2(0, 0), ImVec2(600, 400), 14.0f, 2000.0f);
    EXPECT_FLOAT_EQ(p.max.x - p.min.x, 300.0f);
}

TEST_F(ToastPillTest, FadesThroughTheLastThirtyPercent) {
    struct Case {
        double elapsed;
        float alpha;
        float progress;
    };
    // The toast lasts 4 s, so the fade starts at 2.8 s. At 3.4 s, 0.6 s remain: 0.6 / 1.2 gives
    // alpha 0.5 and 0.6 / 4 gives progress 0.15. Past the end both stay at zero rather than going
    // negative.
    for (const Case& c : {Case{0.0, 1.0f, 1.0f}, Case{2.8, 1.0f, 0.3f}, Case{3.4, 0.5f, 0.15f}, Case{4.0, 0.0f, 0.0f},
                          Case{9.0, 0.0f, 0.0f}}) {
        const ToastPillLayout p = LayoutToastPill(toast, c.elapsed, ImVec2(0, 0), ImVec2(1000, 800), 0.0f, 100.0f);
        EXPECT_NEAR(p.alpha, c.alpha, 1e-4) << c.elapsed;
        EXPECT_NEAR(p.progressWidth / (p.max.x - p.min.x), c.progress, 1e-4) << c.elapsed;
    }
}

TEST_F(ToastPillTest, LevelsTakeTheirFallbackColoursAndIcons) {
    EXPECT_EQ(ToastAccentColor(NotificationLevel::Warning), packColor(204, 166, 50));
    EXPECT_EQ(ToastTextColor(NotificationLevel::Error), packColor(255, 153, 153));
    EXPECT_STREQ(ToastIconGlyph(NotificationLevel::Success), "\xEE\xA1\xAC");
    EXPECT_STREQ(ToastIconGlyph(static_cast<NotificationLevel>(9)), "\xEE\xA2\x8E");
}

TEST_F(ToastPillTest, RenderDrawsOnlyWhileAToastIsQueued) {
    test::HeadlessImGui imgui(ImVec2(800, 600));
    Notifications n;
    std::int64_t now = 5'000'000'000;
    n.monotonicNs = [&] { return now; };
    int vertices = -1;
    const auto draw = [&] {
        imgui.frame([&] {
            ImDrawList* fg = ImGui::GetForegroundDrawList();
            // Counts only what render() adds, whatever the foreground list already holds.
            const int before = fg->VtxBuffer.Size;
            n.render();
            vertices = fg->VtxBuffer.Size - before;
        });
    };
    draw();
    EXPECT_EQ(vertices, 0);
    n.success("Saved", 1.0f);
    draw();
    EXPECT_GT(vertices, 0);
    // Two seconds pass the toast's one second, so the next render both draws nothing and drops it
    // from the queue.
    now += 2'000'000'000;
    draw();
    EXPECT_EQ(vertices, 0);
    EXPECT_TRUE(n.activeToasts.empty());
}

}  // namespace
}  // namespace zentara::ui
