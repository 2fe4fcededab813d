#include "app/frame_pacer.h"

#include <gtest/gtest.h>

namespace zentara {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// A loop whose presents return at once: each frame costs `work` of wall time and `cpu` of the
// process's CPU; returns the frames started within `span`.
int framesWithin(FramePacer& pacer, Clock::duration span, Clock::duration work, Clock::duration cpu) {
    const Clock::time_point start = Clock::time_point{} + 1h;
    Clock::time_point now = start;
    int frames = 0;
    for (;;) {
        now += pacer.waitAt(now);
        if (now - start >= span) return frames;
        pacer.frameStarted(now);
        ++frames;
        now += work;
        pacer.frameCost(cpu);
    }
}

TEST(FramePacerTest, PresentsThatReturnAtOnceDrawNoFasterThanTheDisplay) {
    struct Case {
        int reportedHz;
        Clock::duration work;
        int maxFrames;  // in one second, the one at its start included
        int minFrames;
    };
    const Case cases[] = {
        {60, 0ms, 61, 60},
        {60, 2ms, 61, 60},
        {144, 1ms, 145, 144},
        {0, 1ms, 61, 60},    // not reported: 60 Hz
        {60, 25ms, 41, 40},  // frames slower than the period: as fast as they come
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.setRefreshRate(c.reportedHz);
        const int frames = framesWithin(pacer, 1s, c.work, c.work);
        EXPECT_LE(frames, c.maxFrames) << c.reportedHz << " Hz";
        EXPECT_GE(frames, c.minFrames) << c.reportedHz << " Hz";
    }
}

TEST(FramePacerTest, DearFramesAreSpreadToAboutOneCore) {
    FramePacer pacer;
    pacer.setRefreshRate(60);
    // 5 ms of wall time, 50 ms of CPU over all threads (a software rasteriser at work).
    const int frames = framesWithin(pacer, 2s, 5ms, 50ms);
    EXPECT_LE(frames, 43);  // three first frames at the refresh rate, then one each 50 ms
    EXPECT_GE(frames, 40);
    EXPECT_EQ(pacer.interval(), 50ms);

    // Cheap frames bring the refresh period back.
    for (int i = 0; i < 9; ++i) pacer.frameCost(1ms);
    EXPECT_EQ(pacer.interval(), pacer.period());
}

// Left alone, dear frames take less than half a core: 2.5 times the spacing of the full budget.
TEST(FramePacerTest, AQuietWindowSpreadsDearFramesBelowHalfACore) {
    FramePacer pacer;
    pacer.setRefreshRate(60);
    pacer.setCoreBudget(FramePacer::kQuietCoreBudget);
    const int frames = framesWithin(pacer, 2s, 5ms, 50ms);
    EXPECT_LE(frames, 19);  // three first frames at the refresh rate, then one each 125 ms
    EXPECT_GE(frames, 17);
    EXPECT_EQ(pacer.interval(), 125ms);
    EXPECT_LT(FramePacer::kQuietCoreBudget, 0.5);
    // Cheap frames keep the display's rate whatever the budget.
    for (int i = 0; i < 9; ++i) pacer.frameCost(1ms);
    EXPECT_EQ(pacer.interval(), pacer.period());
    pacer.setCoreBudget(FramePacer::kCoreBudget);
    for (int i = 0; i < 9; ++i) pacer.frameCost(50ms);
    EXPECT_EQ(pacer.interval(), 50ms);
}

// A resting window steps once a second while its frames are cheap; dear frames (a software
// rasteriser, more so on a loaded machine) are spaced so the steps stay within the rest budget.
TEST(FramePacerTest, ARestingWindowStepsWithinItsBudget) {
    struct Case {
        Clock::duration cost;  // of each frame
        Clock::duration step;
    };
    const Case cases[] = {
        {1ms, 1s},
        {50ms, 1s},      // exactly the budget
        {100ms, 2s},     // llvmpipe filling a large window
        {250ms, 5s},     // the same on a loaded machine
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        EXPECT_EQ(pacer.restInterval(), FramePacer::kRestStep) << "no frame drawn yet";
        for (int i = 0; i < 9; ++i) pacer.frameCost(c.cost);
        EXPECT_EQ(pacer.restInterval(), c.step) << std::chrono::duration_cast<std::chrono::milliseconds>(c.cost).count();
        const double cores = std::chrono::duration<double>(c.cost).count() /
                             std::chrono::duration<double>(pacer.restInterval()).count();
        EXPECT_LE(cores, FramePacer::kRestCoreBudget + 1e-9);
    }
    // One dear frame among cheap ones (a capture, a shader compiled) does not slow the steps.
    FramePacer pacer;
    for (int i = 0; i < 8; ++i) pacer.frameCost(2ms);
    pacer.frameCost(900ms);
    EXPECT_EQ(pacer.restInterval(), FramePacer::kRestStep);
}

TEST(FramePacerTest, OneOffCostsDoNotStretchTheInterval) {
    FramePacer pacer;
    pacer.setRefreshRate(60);
    pacer.frameCost(900ms);  // the first frame compiles its shaders
    EXPECT_EQ(pacer.interval(), pacer.period());
    for (int i = 0; i < 6; ++i) pacer.frameCost(2ms);
    pacer.frameCost(200ms);  // a background job's CPU in one frame
    pacer.frameCost(2ms);
    EXPECT_EQ(pacer.interval(), pacer.period());
}

TEST(FramePacerTest, AFrameAfterAPauseStartsAtOnce) {
    FramePacer pacer;
    const Clock::time_point t0 = Clock::time_point{} + 1h;
    EXPECT_EQ(pacer.waitAt(t0), Clock::duration::zero());
    pacer.frameStarted(t0);
    EXPECT_EQ(pacer.waitAt(t0 + 5ms), pacer.period() - 5ms);
    EXPECT_EQ(pacer.waitAt(t0 + 2s), Clock::duration::zero());
    pacer.frameStarted(t0 + 2s);
    // The schedule starts afresh: no burst of frames to catch up on the pause.
    EXPECT_EQ(pacer.waitAt(t0 + 2s), pacer.period());
}

TEST(FramePacerTest, ALateFrameKeepsItsSlotAndAnEarlyOneDoesNotRunAhead) {
    FramePacer pacer;
    pacer.setRefreshRate(50);  // 20 ms slots
    const Clock::time_point t0 = Clock::time_point{} + 1h;
    pacer.frameStarted(t0);
    pacer.frameStarted(t0 + 28ms);  // 8 ms late for its slot at 20 ms
    EXPECT_EQ(pacer.waitAt(t0 + 28ms), 12ms);  // the next slot is still at 40 ms
    // A frame drawn outside the loop's wait, before its slot: the slots start from it.
    pacer.frameStarted(t0 + 30ms);
    EXPECT_EQ(pacer.waitAt(t0 + 30ms), 20ms);
}

// A window rests when nobody can be looking: unfocused, hidden or minimised, or a minute
// without input.
TEST(FramePacerTest, AWindowRestsUnfocusedHiddenOrAfterAMinuteWithoutInput) {
    struct Case {
        bool focused;
        bool visible;
        Clock::duration sinceInput;
        bool rests;
    };
    const Case cases[] = {
        {true, true, 0ms, false},
        {true, true, 59999ms, false},
        {true, true, 60s, true},
        {true, true, 10min, true},
        {false, true, 0ms, true},
        {true, false, 0ms, true},
        {false, false, 5s, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramePacer::windowAtRest(c.focused, c.visible, c.sinceInput), c.rests)
            << c.focused << c.visible << " " << std::chrono::duration_cast<std::chrono::milliseconds>(c.sinceInput).count();
    }
}

}  // namespace
}  // namespace zentara
