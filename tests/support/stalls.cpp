/*
 * Bounds waits in tests: a call is timed on its own thread, and a held call is freed by request,
 * timer or destruction.
 */
#include "support/stalls.h"

#include <future>

namespace zentara::test {

bool returnsWithin(std::chrono::milliseconds limit, const std::function<void()>& call,
                   const std::function<void()>& release) {
    auto returned = std::async(std::launch::async, call);
    const bool quick = returned.wait_for(limit) == std::future_status::ready;
    // `release` must really end the call, because get() waits without limit; it also rethrows what
    // the call threw.
    if (!quick) release();
    returned.get();
    return quick;
}

Stall::Stall(std::chrono::milliseconds limit)
    : timer_([this, limit] {
          std::unique_lock lock(mutex_);
          changed_.wait_for(lock, limit, [this] { return released_; });
          released_ = true;
          changed_.notify_all();
      }) {}

Stall::~Stall() {
    // Wakes the timer thread early, so join does not sit out the limit.
    release();
    timer_.join();
}

void Stall::release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

bool Stall::released() const {
    std::lock_guard lock(mutex_);
    return released_;
}

void Stall::wait() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return released_; });
}

}  // namespace zentara::test
