#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace zentara::ui {

enum class NotificationLevel : int { Info = 0, Success = 1, Warning = 2, Error = 3 };

// An entry of the active queue.
struct Toast {
    std::string message;
    NotificationLevel level = NotificationLevel::Info;
    std::int64_t createdAt = 0;  // monotonic nanoseconds at the push
    float durationSeconds = 0.0f;
    // Warnings and errors run their lifetime from the moment they are first shown, so one
    // pushed behind a newer toast is still seen for its full duration.
    bool shown = false;
    std::int64_t shownAt = 0;
};

// An entry of the history.
struct NotificationEntry {
    std::string message;
    NotificationLevel level = NotificationLevel::Info;
    std::int64_t timestamp = 0;  // wall-clock seconds since 1970
    std::function<void()> action;
    std::string actionLabel;
};

// The program's queue of short-lived messages and their bounded history. Pages, dialogs and
// result handlers post from the UI thread; the newest live toast is drawn as a pill over the
// status bar, except that a warning or error still waiting to be shown takes the pill first.
// UI thread only.
class Notifications {
public:
    static Notifications& instance();

    void push(std::string message, NotificationLevel level, float durationSeconds,
              std::function<void()> action = {}, std::string actionLabel = {});
    // A negative duration takes the level's default from the schema.
    void info(const std::string& message, float durationSeconds = -1.0f);
    void success(const std::string& message, float durationSeconds = -1.0f);
    void warning(const std::string& message, float durationSeconds = -1.0f);
    void error(const std::string& message, float durationSeconds = -1.0f);

    // components.notifications.<key> when above 0, else the fallback.
    static float durationFor(const std::string& key, float fallback);

    // Takes off the screen every toast that says exactly `message`, once what it said no longer
    // holds; the history keeps it.
    void withdraw(const std::string& message);

    bool hasActiveToasts() const;
    bool isExpired(const Toast& toast, std::int64_t nowNs) const;

    // Removes expired toasts from the oldest end and picks the toast the pill shows this frame
    // (starting a warning's or error's lifetime when it is first picked); null when none.
    Toast* selectToast(std::int64_t nowNs);
    // Draws the pill over the status bar on the main viewport's foreground draw list.
    void render();

    std::deque<Toast> activeToasts;
    std::size_t maxActive = 5;
    std::function<void(const std::string& text, bool isError)> logSink;
    std::deque<NotificationEntry> history;
    std::uint64_t pushCount = 0;

    // Monotonic and wall clocks; tests put their own here.
    std::function<std::int64_t()> monotonicNs;
    std::function<std::int64_t()> wallSeconds;

    static constexpr std::size_t kMaxHistory = 100;
    // Past this many queued toasts even unshown warnings and errors go, oldest first, so a flood
    // cannot grow the queue without end.
    static constexpr std::size_t kMaxQueued = 32;

    Notifications();

private:
    void trimQueue();
};

}  // namespace zentara::ui
