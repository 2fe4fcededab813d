#include "platform/idle.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace zentara::platform {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<Clock::rep> g_lastInput{Clock::now().time_since_epoch().count()};

// One connection to the X server for the whole run, opened on first use; the screen-saver
// query needs no window of ours.
class ScreenSaverIdle {
public:
    static ScreenSaverIdle& instance() {
        static ScreenSaverIdle* idle = new ScreenSaverIdle();  // left to process exit on purpose
        return *idle;
    }

    bool query(std::uint64_t& milliseconds) {
        std::lock_guard lock(mutex_);
        if (!opened_) open();
        if (!display_ || !info_) return false;
        if (!XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_)) return false;
        milliseconds = info_->idle;
        return true;
    }

private:
    void open() {
        opened_ = true;
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) return;
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        int eventBase = 0;
        int errorBase = 0;
        if (XScreenSaverQueryExtension(display_, &eventBase, &errorBase)) info_ = XScreenSaverAllocInfo();
    }

    std::mutex mutex_;
    bool opened_ = false;
    Display* display_ = nullptr;
    XScreenSaverInfo* info_ = nullptr;
};

}  // namespace

void noteUserInput(Clock::time_point when) {
    g_lastInput.store(when.time_since_epoch().count(), std::memory_order_relaxed);
}

std::uint64_t idleMilliseconds() {
    std::uint64_t milliseconds = 0;
    if (ScreenSaverIdle::instance().query(milliseconds)) return milliseconds;
    const Clock::time_point last{Clock::duration(g_lastInput.load(std::memory_order_relaxed))};
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last).count();
    return elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
}

}  // namespace zentara::platform
