// Refresh timers: frame-time accumulators, four with page-dependent intervals, four fixed.
#include <algorithm>
#include <cmath>

#include "services/network_refresh_service.h"

namespace zentara::services {

namespace {

// Timers 4 to 7: price, mining, recent transactions, operation status.
constexpr float kFixedIntervals[4] = {60.0f, 1.0f, 15.0f, 2.0f};

bool validTimer(int timer) { return timer >= 0 && timer < NetworkRefreshService::kTimerCount; }

}  // namespace

// Values are in the order core, transactions, addresses, peers, which setIntervals maps to timers
// 0 to 3.
NetworkRefreshService::RefreshIntervals NetworkRefreshService::intervalsForPage(int page) {
    switch (page) {
        case 0: return {2, 10, 15, 20};
        case 1: return {3, 10, 5, 20};
        case 2: return {5, 15, 5, 20};
        case 3: return {5, 3, 15, 20};
        case 8: return {10, 30, 30, 30};
        case 10: return {5, 15, 15, 5};
        default: return {5, 15, 15, 20};
    }
}

// Accumulated time is kept, so switching to a shorter interval can make a timer due at once: 4
// seconds elapsed is not due at 5 but is at 3.
void NetworkRefreshService::setIntervals(const RefreshIntervals& intervals) {
    interval_ = {intervals.core, intervals.transactions, intervals.addresses, intervals.peers};
}

void NetworkRefreshService::tickTimers(float frameSeconds) {
    // The negated comparison also catches NaN, which would otherwise stick in each accumulator for
    // good.
    if (!(frameSeconds > 0.0f) || !std::isfinite(frameSeconds)) return;
    for (auto& elapsed : elapsed_) elapsed += frameSeconds;
}

bool NetworkRefreshService::isTimerDue(int timer) const {
    if (!validTimer(timer)) return false;
    // An interval of zero or less switches a page-dependent timer off, even after makeTimerDue.
    if (timer < 4) return interval_[timer] > 0.0f && elapsed_[timer] >= interval_[timer];
    return elapsed_[timer] >= kFixedIntervals[timer - 4];
}

// Elapsed time goes back to zero and the overshoot is dropped, so a long stall causes one refresh,
// not a burst: with an interval of 5 and 12 seconds elapsed, it fires once.
bool NetworkRefreshService::consumeTimer(int timer) {
    if (!isTimerDue(timer)) return false;
    elapsed_[timer] = 0.0f;
    return true;
}

void NetworkRefreshService::resetTimer(int timer) {
    if (validTimer(timer)) elapsed_[timer] = 0.0f;
}

void NetworkRefreshService::makeTimerDue(int timer) {
    if (!validTimer(timer)) return;
    // Sets the accumulator exactly to the interval, which passes the >= test in isTimerDue without
    // waiting for another frame.
    elapsed_[timer] = timer < 4 ? std::max(interval_[timer], 0.0f) : kFixedIntervals[timer - 4];
}

void NetworkRefreshService::makeIntervalTimersDue() {
    for (int timer = 0; timer < 4; ++timer) makeTimerDue(timer);
}

void NetworkRefreshService::makeCoreTimersDue() {
    for (int timer = 0; timer < 3; ++timer) makeTimerDue(timer);
}

void NetworkRefreshService::resetRecentTxTimer() {
    elapsed_[RefreshTimer::RecentTransactions] = 0.0f;
}

// An index out of range reads timer 0, as in setTimerElapsed and timerElapsedRef, so the array
// access stays in bounds.
float NetworkRefreshService::timerElapsed(int timer) const {
    return elapsed_[validTimer(timer) ? timer : 0];
}

float NetworkRefreshService::timerInterval(int timer) const {
    if (!validTimer(timer)) return 0.0f;
    return timer < 4 ? interval_[timer] : kFixedIntervals[timer - 4];
}

void NetworkRefreshService::setTimerElapsed(int timer, float seconds) {
    elapsed_[validTimer(timer) ? timer : 0] = seconds < 0.0f ? 0.0f : seconds;
}

float& NetworkRefreshService::timerElapsedRef(int timer) {
    return elapsed_[validTimer(timer) ? timer : 0];
}

}  // namespace zentara::services
