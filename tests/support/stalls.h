#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "support/test_env.h"

namespace zentara::test {

// Runs `call` on a thread of its own and gives it `limit`: whether it returned within it. When it
// did not, `release` ends what holds it, so that a call that waits shows as a failed check with a
// message rather than as a test hanging until CTest's limit. The call has returned either way
// when this does.
bool returnsWithin(std::chrono::milliseconds limit, const std::function<void()>& call,
                   const std::function<void()>& release);

// The end of a call a test holds on purpose (a fake library's command, say): given by the test,
// or by the object itself once `limit` has passed or when it goes, so that code that wrongly waits
// for the held call comes back and fails its check with a message.
class Stall {
public:
    explicit Stall(std::chrono::milliseconds limit = kMustComeWithin);
    ~Stall();
    Stall(const Stall&) = delete;
    Stall& operator=(const Stall&) = delete;

    void release();
    bool released() const;
    // Returns once released.
    void wait() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool released_ = false;  // guarded by mutex_
    std::thread timer_;
};

}  // namespace zentara::test
