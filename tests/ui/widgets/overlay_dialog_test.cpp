/*
 * Drives overlay dialogs through headless Dear ImGui frames and checks their placement, how they
 * close and the global flags they leave for the rest of the UI. A dialog's automatic height is
 * measured in one frame and used in later ones, so many tests draw the same overlay several times
 * before looking. That measurement is looked up by a window name ending in idSuffix, while the
 * shown, closed and last-frame values are globals the fixture resets. Fresh contexts restart the
 * frame count, which makes that reset necessary.
 */
#include "ui/widgets/overlay_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "imgui_headless.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {
namespace {

// Geometry of the content window in one frame; it stays all zero when BeginOverlayDialog returns
// false.
struct ContentWindow {
    ImVec2 pos;
    ImVec2 size;
    float scrollMaxY = 0.0f;
};

class OverlayDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString("[fonts]\n", "overlay-test"));
        Typography::instance().dpiScale = 1.0f;
        // Each test builds and destroys its own context along with its font atlas, so no font
        // pointer may carry over from one test to the next.
        Typography::instance().fonts.fill(nullptr);
        userFontScale = 1.0f;
        // Every test starts its frames at 0 again: no overlay of an earlier test may count.
        LastOverlayFrame = -1000;
        OverlayShownThisFrame = false;
        OverlayClosedThisFrame = false;
    }

    // One frame with the overlay; `content` draws inside it. Returns the content window seen.
    ContentWindow frame(test::HeadlessImGui& imgui, const OverlayDialogOptions& options,
                        const std::function<void()>& content = [] { ImGui::Text("hello"); }) {
        ContentWindow seen;
        imgui.frame([&] {
            // EndOverlayDialog is paired only with a Begin that returned true, unlike ImGui::End,
            // which must follow every ImGui::Begin.
            if (!BeginOverlayDialog(options)) return;
            content();
            // The values are read before EndOverlayDialog, while the dialog's content window is
            // still the current one.
            seen.pos = ImGui::GetWindowPos();
            seen.size = ImGui::GetWindowSize();
            seen.scrollMaxY = ImGui::GetScrollMaxY();
            EndOverlayDialog();
        });
        return seen;
    }
};

TEST_F(OverlayDialogTest, ContentIsNarrowedToTheViewport) {
    test::HeadlessImGui imgui(ImVec2(400, 600));
    OverlayDialogOptions options;
    options.width = 460.0f;
    options.height = 200.0f;
    const ContentWindow w = frame(imgui, options);
    // A margin of 16 stays free on each side: 400 - 2 * 16 = 368, starting at x 16. The height of
    // 200 fits, so it is kept and centred at (600 - 200) / 2 = 200.
    EXPECT_FLOAT_EQ(w.size.x, 368.0f);
    EXPECT_FLOAT_EQ(w.pos.x, 16.0f);
    EXPECT_FLOAT_EQ(w.size.y, 200.0f);
    EXPECT_FLOAT_EQ(w.pos.y, 200.0f);
}

TEST_F(OverlayDialogTest, FixedHeightTallerThanTheViewportIsClampedAndCentred) {
    test::HeadlessImGui imgui(ImVec2(400, 600));
    OverlayDialogOptions options;
    options.height = 900.0f;
    const ContentWindow w = frame(imgui, options);
    // The same margin limits the height: 600 - 2 * 16 = 568, and centring that gives y 16.
    EXPECT_FLOAT_EQ(w.size.y, 568.0f);
    EXPECT_FLOAT_EQ(w.pos.y, 16.0f);
}

TEST_F(OverlayDialogTest, TooTallAutomaticDialogSitsBelowTheTopAndScrolls) {
    test::HeadlessImGui imgui(ImVec2(400, 600));
    OverlayDialogOptions options;
    options.idSuffix = "tall";
    ContentWindow w;
    // Several frames are needed because the height is measured first and the clamped size applied
    // afterwards.
    for (int i = 0; i < 4; ++i) w = frame(imgui, options, [] { ImGui::Dummy(ImVec2(10, 2000)); });
    EXPECT_FLOAT_EQ(w.pos.y, 16.0f);
    EXPECT_FLOAT_EQ(w.size.y, 568.0f);
    // Scrolling shows in the frame after the one that laid the content out.
    w = frame(imgui, options, [] { ImGui::Dummy(ImVec2(10, 2000)); });
    // Content 2000 high in a window of 568 leaves more than 1400 to scroll, so 1000 is a loose
    // lower bound that does not depend on padding.
    EXPECT_GT(w.scrollMaxY, 1000.0f);
    EXPECT_TRUE(FindOverlayHeightState("##OverlayDialogContent_tall")->tooTall);
}

TEST_F(OverlayDialogTest, AutomaticHeightSettlesCentredAtTheMeasuredHeight) {
    test::HeadlessImGui imgui(ImVec2(400, 600));
    OverlayDialogOptions options;
    options.idSuffix = "auto";
    const auto content = [] { ImGui::Dummy(ImVec2(10, 100)); };
    ContentWindow first = frame(imgui, options, content);
    EXPECT_FLOAT_EQ(first.pos.y, 90.0f);  // measured at 15 % of the height first
    ContentWindow w;
    for (int i = 0; i < 3; ++i) w = frame(imgui, options, content);
    const float measured = FindOverlayHeightState("##OverlayDialogContent_auto")->measuredHeight;
    // The measured height includes 24 of padding above and below: 148 for content of 100. The
    // settled dialog is then centred at y (600 - 148) / 2 = 226.
    EXPECT_FLOAT_EQ(measured, 100.0f + 2 * 24.0f);
    EXPECT_FLOAT_EQ(w.size.y, measured);
    EXPECT_FLOAT_EQ(w.pos.y, (600.0f - measured) / 2.0f);
}

// Content that changes height every frame never gives two equal measurements, so waiting for a
// stable one would go on without end. The state must count as settled on frame 8 exactly, when the
// content has reached 170, and not before.
TEST_F(OverlayDialogTest, GrowingContentIsShownAfterItsEighthFrame) {
    test::HeadlessImGui imgui(ImVec2(400, 800));
    OverlayDialogOptions options;
    options.idSuffix = "grow";
    float grow = 100.0f;
    const auto content = [&] { ImGui::Dummy(ImVec2(10, grow)); };
    for (int i = 1; i <= 8; ++i) {
        frame(imgui, options, content);
        grow += 10.0f;
        EXPECT_EQ(FindOverlayHeightState("##OverlayDialogContent_grow")->settled, i == 8) << i;
    }
}

TEST_F(OverlayDialogTest, OverlaysWithDifferentSuffixesMeasureApart) {
    test::HeadlessImGui imgui(ImVec2(400, 600));
    OverlayDialogOptions a;
    a.idSuffix = "a";
    OverlayDialogOptions b;
    b.idSuffix = "b";
    // The overlays take turns, so each is absent from every other frame. Sharing one state would
    // mix up the heights; kept apart they come to 50 + 48 = 98 and 150 + 48 = 198.
    for (int i = 0; i < 3; ++i) {
        frame(imgui, a, [] { ImGui::Dummy(ImVec2(10, 50)); });
        frame(imgui, b, [] { ImGui::Dummy(ImVec2(10, 150)); });
    }
    EXPECT_FLOAT_EQ(FindOverlayHeightState("##OverlayDialogContent_a")->measuredHeight, 98.0f);
    EXPECT_FLOAT_EQ(FindOverlayHeightState("##OverlayDialogContent_b")->measuredHeight, 198.0f);
}

TEST_F(OverlayDialogTest, OutsideClickClosesOnlyWithAnOpenFlagAndNoPopup) {
    struct Case {
        bool withFlag;
        bool withPopup;
        bool closed;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        test::HeadlessImGui imgui(ImVec2(400, 600));
        bool open = true;
        OverlayDialogOptions options;
        options.height = 200.0f;
        // Without a flag the dialog has nothing to clear, so an outside click cannot close it.
        options.open = c.withFlag ? &open : nullptr;
        const auto content = [&] {
            if (c.withPopup) {
                // The first NewFrame of a fresh context makes the frame count 1, so the popup is
                // opened once, when the dialog first appears.
                if (ImGui::GetFrameCount() == 1) ImGui::OpenPopup("combo-list");
                if (ImGui::BeginPopup("combo-list")) {
                    ImGui::Text("entry");
                    ImGui::EndPopup();
                }
            }
        };
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(5, 5);  // outside the content (16..384 x 200..400)
        // Two frames pass before the press, because a click in the frame where the overlay appears
        // is ignored, as the next test checks.
        frame(imgui, options, content);
        frame(imgui, options, content);
        io.MouseDown[0] = true;
        frame(imgui, options, content);
        io.MouseDown[0] = false;
        frame(imgui, options, content);
        EXPECT_EQ(!open, c.closed) << c.withFlag << c.withPopup;
    }
}

// The press that opens a dialog can still be reported in the frame the dialog first draws. If that
// counted as an outside click, the dialog would close as soon as it opened.
TEST_F(OverlayDialogTest, AClickOnTheFirstFrameDoesNotClose) {
    test::HeadlessImGui imgui(ImVec2(400, 600));
    bool open = true;
    OverlayDialogOptions options;
    options.height = 200.0f;
    options.open = &open;
    ImGui::GetIO().MousePos = ImVec2(5, 5);
    ImGui::GetIO().MouseDown[0] = true;
    frame(imgui, options);
    EXPECT_TRUE(open);
}

// Escape closes what an outside click may close, the overlay on top first; never on the frame
// an overlay appears, under an open popup, or where the dialog gives Escape its own meaning.
TEST_F(OverlayDialogTest, EscapeClosesTheOverlayOnTopOnly) {
    struct Case {
        const char* name;
        bool withFlag;
        bool withPopup;
        bool escapeCloses;
        int pressOnFrame;
        bool bottomClosed;
        bool topClosed;
    };
    const Case cases[] = {
        {"closes the top", true, false, true, 3, false, true},
        {"no open flag", false, false, true, 3, false, false},
        {"popup open", true, true, true, 3, false, false},
        {"own meaning", true, false, false, 3, false, false},
        {"first frame", true, false, true, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::HeadlessImGui imgui(ImVec2(400, 600));
        ImGuiIO& io = ImGui::GetIO();
        // The number is just a free slot in KeysDown; KeyMap ties it to Escape for this context.
        constexpr int kEscape = 41;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        bool bottomOpen = true;
        bool topOpen = true;
        OverlayDialogOptions bottom;
        bottom.height = 300.0f;
        bottom.idSuffix = "bottom";
        bottom.open = &bottomOpen;
        // Copying first gives both overlays the same settings; height, suffix, flag and Escape
        // behaviour are then replaced for the top one.
        OverlayDialogOptions top = bottom;
        top.height = 100.0f;
        top.idSuffix = "top";
        top.open = c.withFlag ? &topOpen : nullptr;
        top.escapeCloses = c.escapeCloses;
        const auto popup = [&] {
            if (!c.withPopup) return;
            if (ImGui::GetFrameCount() == 1) ImGui::OpenPopup("combo-list");
            if (ImGui::BeginPopup("combo-list")) {
                ImGui::Text("entry");
                ImGui::EndPopup();
            }
        };
        for (int i = 1; i <= 4; ++i) {
            // Escape is down for a single frame. Pressed on frame 3 it closes the top overlay, and
            // by frame 4, when only the bottom one is drawn, it is up again and cannot close that
            // too.
            io.KeysDown[kEscape] = i == c.pressOnFrame;
            imgui.frame([&] {
                // The bottom overlay is finished before the top one begins, yet it must leave
                // Escape alone. That holds even when the top one has no flag or keeps Escape for
                // itself: the key is not passed down.
                if (bottomOpen && BeginOverlayDialog(bottom)) EndOverlayDialog();
                if (topOpen && BeginOverlayDialog(top)) {
                    popup();
                    EndOverlayDialog();
                }
            });
        }
        EXPECT_EQ(!bottomOpen, c.bottomClosed);
        EXPECT_EQ(!topOpen, c.topClosed);
    }
}

TEST_F(OverlayDialogTest, AcrylicScrimRecapturesOnOpeningAndResize) {
    test::HeadlessImGui imgui(ImVec2(400, 600));
    OverlayDialogOptions options;
    options.kind = 1;
    options.height = 100.0f;
    options.idSuffix = "acrylic";
    bool open = true;
    options.open = &open;
    frame(imgui, options);
    EXPECT_TRUE(OverlayShownThisFrame);
    EXPECT_FALSE(OverlayClosedThisFrame);
    EXPECT_TRUE(OverlayScrimCapturing);
    // Capturing is still on after the third frame and off after the fourth, so opening gives the
    // scrim a run of three frames.
    frame(imgui, options);
    frame(imgui, options);
    EXPECT_TRUE(OverlayScrimCapturing);
    frame(imgui, options);
    EXPECT_FALSE(OverlayScrimCapturing);
    // A new display size makes the captured picture the wrong size, so capturing starts again
    // although the dialog stayed open.
    ImGui::GetIO().DisplaySize = ImVec2(500, 600);
    frame(imgui, options);
    EXPECT_TRUE(OverlayScrimCapturing);
    EXPECT_EQ(FindOverlayScrimState("##OverlayScrim_acrylic")->recaptureFrames, 2);
    OverlayShownThisFrame = false;
}

// Dialogs keep their open flag on their own stack frame; the shell settles the overlay state
// after that frame is gone, so what it learns must be taken while the dialog is drawn.
TEST_F(OverlayDialogTest, AnOverlayClosedWhileDrawnIsKnownAfterItsFlagIsGone) {
    struct Case {
        bool closeInContent;
        bool closedAfter;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.closeInContent);
        test::HeadlessImGui imgui(ImVec2(400, 600));
        const auto drawDialog = [&] {
            // The flag lives only as long as this lambda. The checks after the frame can therefore
            // rely on the globals alone, not on options.open.
            bool open = true;
            OverlayDialogOptions options;
            options.kind = 1;
            options.height = 100.0f;
            options.idSuffix = "stackflag";
            options.open = &open;
            if (BeginOverlayDialog(options)) {
                // The flag changes after Begin has seen it as true, so EndOverlayDialog is the
                // last point at which the closing can be noticed.
                if (c.closeInContent) open = false;
                EndOverlayDialog();
            }
        };
        imgui.frame(drawDialog);
        EXPECT_TRUE(OverlayShownThisFrame);
        EXPECT_EQ(OverlayClosedThisFrame, c.closedAfter);
        // SetUp runs once per test, not once per case, so the flags are cleared here for the next
        // round.
        OverlayShownThisFrame = false;
        OverlayClosedThisFrame = false;
    }
}

TEST_F(OverlayDialogTest, HoverUnderAnOverlayIsSuppressed) {
    test::HeadlessImGui imgui(ImVec2(400, 600));
    ImGui::GetIO().MousePos = ImVec2(50, 50);
    bool hovered = true;
    imgui.frame([&] {
        ImGui::Begin("page");
        // No overlay has been drawn yet and LastOverlayFrame is far in the past, so the plain hit
        // test decides: (50, 50) lies inside the rectangle.
        hovered = IsRectHoveredOutsideOverlay(ImVec2(0, 0), ImVec2(100, 100), false);
        ImGui::End();
    });
    EXPECT_TRUE(hovered);
    OverlayDialogOptions options;
    options.height = 100.0f;
    frame(imgui, options);
    // The overlay is not drawn in this frame, only in the one before. Hover must still be
    // suppressed, since a page drawn ahead of its overlay can only know about it from the previous
    // frame.
    imgui.frame([&] {
        ImGui::Begin("page");
        hovered = IsRectHoveredOutsideOverlay(ImVec2(0, 0), ImVec2(100, 100), false);
        ImGui::End();
    });
    EXPECT_FALSE(hovered);
}

}  // namespace
}  // namespace zentara::ui
