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

std::optional<FramePacer::Clock::duration> FramePacer::typicalCost() const {
    if (costCount_ < 3) return std::nullopt;
    const std::size_t n = std::min(costCount_, kCostSamples);
    std::array<Clock::duration, kCostSamples> sorted = costs_;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    return sorted[n / 2];
}

FramePacer::Clock::duration FramePacer::interval() const {
    const auto cost = typicalCost();
    if (!cost) return period_;
    return std::max(period_, std::chrono::duration_cast<Clock::duration>(*cost / coreBudget_));
}

FramePacer::Clock::duration FramePacer::restInterval() const {
    const auto cost = typicalCost();
    if (!cost) return kRestStep;
    return std::max(kRestStep, std::chrono::duration_cast<Clock::duration>(*cost / kRestCoreBudget));
}

FramePacer::Clock::duration FramePacer::waitAt(Clock::time_point now) const {
    return now < next_ ? next_ - now : Clock::duration::zero();
}

bool FramePacer::windowAtRest(bool focused, bool visible, Clock::duration sinceInput) {
    return !focused || !visible || sinceInput >= kRestAfter;
}

}  // namespace zentara
