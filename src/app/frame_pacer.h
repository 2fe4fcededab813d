#pragma once

#include <array>
#include <chrono>
#include <optional>

namespace zentara {

// Holds continuous drawing to the display's refresh rate and to a CPU budget. Vertical sync
// paces frames where it works, but the swap interval may not be settable, and software
// rasterisers, Xvfb and some drivers return from a present at once: the loop would then draw
// as fast as it can. So the rate is measured rather than trusted: frames get slots one
// interval apart and none starts before its slot (a frame a little late may be followed
// sooner, in its own slot). Under working vertical sync the presents themselves keep frames a
// period apart and the pacer never waits.
//
// The interval is the refresh period, or longer when frames are dear: a frame that costs the
// process more CPU than the period (a software rasteriser filling a large window) stretches
// it so that continuous drawing uses about one core at most. The cost is the median of the
// last few frames, so a one-off (a shader compiled on first use, a capture) moves nothing.
// UI thread only.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The rate assumed when the display does not report one.
    static constexpr int kFallbackRefreshHz = 60;
    // Cores that continuous drawing may keep busy on average; less once the user has left the
    // window alone for kQuietAfter and only effects move. The quiet budget stays clear of half a
    // core: the loop's own work between frames comes on top of it.
    static constexpr double kCoreBudget = 1.0;
    static constexpr double kQuietCoreBudget = 0.4;
    static constexpr Clock::duration kQuietAfter = std::chrono::seconds(3);

    // The display mode's refresh rate in Hz; 0 or less when unknown.
    void setRefreshRate(int hz);
    int refreshRate() const { return refreshHz_; }
    Clock::duration period() const { return period_; }

    // A frame starts at `start`: fixes the earliest start of the next one.
    void frameStarted(Clock::time_point start);
    // The CPU time the whole process spent drawing the frame (all threads, so a rasteriser's
    // own threads count too).
    void frameCost(Clock::duration cpu);
    void setCoreBudget(double cores) { coreBudget_ = cores; }
    // The spacing of frames now: the period, or the budget's longer one.
    Clock::duration interval() const;
    // How long to wait at `now` before the next frame may start; zero when it may start now.
    Clock::duration waitAt(Clock::time_point now) const;

    // Nobody looks at a window that has lost the focus, is hidden or minimised, or has had no
    // input for kRestAfter: its theme effects then step once per restInterval() instead of
    // drawing continuously (a software rasteriser would otherwise keep a core busy forever).
    static constexpr Clock::duration kRestAfter = std::chrono::seconds(60);
    static constexpr Clock::duration kRestStep = std::chrono::seconds(1);
    static constexpr double kRestCoreBudget = 0.05;
    static bool windowAtRest(bool focused, bool visible, Clock::duration sinceInput);
    // The spacing of a resting window's steps: kRestStep, or longer when a frame costs more
    // than kRestCoreBudget of it, so a software rasteriser on a loaded machine (where every
    // frame costs more) still keeps a resting window near idle.
    Clock::duration restInterval() const;

private:
    // The median cost of the last frames; nothing while there are too few to tell a steady cost
    // from a first-use one.
    std::optional<Clock::duration> typicalCost() const;

    int refreshHz_ = kFallbackRefreshHz;
    double coreBudget_ = kCoreBudget;
    Clock::duration period_ = std::chrono::nanoseconds(1000000000 / kFallbackRefreshHz);
    Clock::time_point next_{};
    static constexpr std::size_t kCostSamples = 9;
    std::array<Clock::duration, kCostSamples> costs_{};
    std::size_t costCount_ = 0;  // samples taken, the newest at (costCount_ - 1) % kCostSamples
};

}  // namespace zentara
