#include "app/frame_pacer.h"

#include <algorithm>

namespace zentara {

void FramePacer::setRefreshRate(int hz) {
    refreshHz_ = hz > 0 ? hz : kFallbackRefreshHz;
    period_ = std::chrono::nanoseconds(1000000000LL / refreshHz_);
}

void FramePacer::frameStarted(Clock::time_point start) {
    const Clock::duration spacing = interval();
    // After an idle pause, or when frames fall more than an interval behind their slots, the
    // schedule starts afresh from this frame rather than letting a burst catch up; so does a
    // frame drawn before its slot (outside the loop's wait), so the slots never run ahead.
    if (next_ == Clock::time_point{} || start < next_ || start - next_ >= spacing) {
        next_ = start + spacing;
    } else {
        next_ += spacing;
    }
}

void FramePacer::frameCost(Clock::duration cpu) { costs_[costCount_++ % kCostSamples] = cpu; }

FramePacer::Clock::duration FramePacer::interval() const {
    // Too few frames to tell a steady cost from a first-use one.
    if (costCount_ < 3) return period_;
    const std::size_t n = std::min(costCount_, kCostSamples);
    std::array<Clock::duration, kCostSamples> sorted = costs_;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    const auto budget = std::chrono::duration_cast<Clock::duration>(sorted[n / 2] / coreBudget_);
    return std::max(period_, budget);
}

FramePacer::Clock::duration FramePacer::waitAt(Clock::time_point now) const {
    return now < next_ ? next_ - now : Clock::duration::zero();
}

bool FramePacer::windowAtRest(bool focused, bool visible, Clock::duration sinceInput) {
    return !focused || !visible || sinceInput >= kRestAfter;
}

}  // namespace zentara
