/*
 * Queues short-lived toasts and keeps a bounded history of what was posted. Every post goes
 * through push, which writes both lists, logs warnings and errors, and then trims the queue. Toast
 * lifetimes are worked out on demand from the monotonic clock, so no timer runs. An info or
 * success toast ages from its push, a warning or error from the moment selectToast first picks it.
 */
#include "ui/widgets/notifications.h"

#include <algorithm>
#include <chrono>

#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace zentara::ui {

namespace {

bool mustBeSeen(NotificationLevel level) {
    return level == NotificationLevel::Warning || level == NotificationLevel::Error;
}

// Zero counts as a requested duration, not as a missing one; such a toast has expired as soon as
// its lifetime starts.
float levelDuration(const char* key, float fallback, float requested) {
    return requested < 0.0f ? Notifications::durationFor(key, fallback) : requested;
}

}  // namespace

// Lifetimes use the steady clock, so setting the system time neither shortens nor prolongs a
// toast; history entries use wall time.
Notifications::Notifications()
    : monotonicNs([] {
          return std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }),
      wallSeconds([] {
          return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
      }) {}

Notifications& Notifications::instance() {
    static Notifications notifications;
    return notifications;
}

void Notifications::push(std::string message, NotificationLevel level, float durationSeconds,
                         std::function<void()> action, std::string actionLabel) {
    // The message is copied into both lists, not moved, because the logging below still reads it.
    // The action goes to the history entry alone.
    activeToasts.push_back(Toast{message, level, monotonicNs(), durationSeconds, false, 0});
    history.push_back(NotificationEntry{message, level, wallSeconds(), std::move(action), std::move(actionLabel)});
    ++pushCount;
    while (history.size() > kMaxHistory) history.pop_front();

    if (level == NotificationLevel::Error) {
        DEBUG_LOG("[ERROR] Notification: %s\n", message.c_str());
    } else if (level == NotificationLevel::Warning) {
        DEBUG_LOG("[WARN] Notification: %s\n", message.c_str());
    }
    if (logSink && level == NotificationLevel::Error) logSink("[ERROR] " + message, true);
    if (logSink && level == NotificationLevel::Warning) logSink("[WARN] " + message, false);
    trimQueue();
}

// Past maxActive the oldest toast goes that may go: an info or success toast, or a warning or
// error already shown to its end. A warning or error not yet seen is kept.
void Notifications::trimQueue() {
    const std::int64_t now = monotonicNs();
    while (activeToasts.size() > maxActive) {
        auto droppable = std::find_if(activeToasts.begin(), activeToasts.end(), [&](const Toast& t) {
            return !mustBeSeen(t.level) || isExpired(t, now);
        });
        // Only warnings and errors with time left remain here. Six unseen errors all stay although
        // maxActive is 5; a 33rd pushes out the first. An info toast pushed behind five unseen
        // errors is itself the one dropped, and lives on in the history.
        if (droppable == activeToasts.end()) {
            if (activeToasts.size() <= kMaxQueued) break;
            droppable = activeToasts.begin();
        }
        activeToasts.erase(droppable);
    }
}

void Notifications::info(const std::string& message, float durationSeconds) {
    push(message, NotificationLevel::Info, levelDuration("duration-info", 1.0f, durationSeconds));
}

void Notifications::success(const std::string& message, float durationSeconds) {
    push(message, NotificationLevel::Success, levelDuration("duration-success", 2.5f, durationSeconds));
}

void Notifications::warning(const std::string& message, float durationSeconds) {
    push(message, NotificationLevel::Warning, levelDuration("duration-warning", 3.5f, durationSeconds));
}

void Notifications::error(const std::string& message, float durationSeconds) {
    push(message, NotificationLevel::Error, levelDuration("duration-error", 4.0f, durationSeconds));
}

float Notifications::durationFor(const std::string& key, float fallback) {
    const float size = UISchema::instance().element("components.notifications", key).size;
    return size > 0.0f ? size : fallback;
}

// An unseen warning or error has no start time yet and so cannot expire, however long it waits.
bool Notifications::isExpired(const Toast& toast, std::int64_t nowNs) const {
    std::int64_t start = toast.createdAt;
    if (mustBeSeen(toast.level)) {
        if (!toast.shown) return false;
        start = toast.shownAt;
    }
    return static_cast<double>(toast.durationSeconds) <= static_cast<double>(nowNs - start) / 1e9;
}

void Notifications::withdraw(const std::string& message) {
    // An empty message withdraws nothing, so toasts without text stay.
    if (message.empty()) return;
    std::erase_if(activeToasts, [&](const Toast& toast) { return toast.message == message; });
}

bool Notifications::hasActiveToasts() const {
    const std::int64_t now = monotonicNs();
    return std::any_of(activeToasts.begin(), activeToasts.end(),
                       [&](const Toast& t) { return !isExpired(t, now); });
}

Toast* Notifications::selectToast(std::int64_t nowNs) {
    while (!activeToasts.empty() && isExpired(activeToasts.front(), nowNs)) activeToasts.pop_front();
    if (activeToasts.empty()) return nullptr;
    // A warning or error being shown stays up to its end; the next unseen one follows.
    for (Toast& t : activeToasts)
        if (mustBeSeen(t.level) && t.shown && !isExpired(t, nowNs)) return &t;
    // The queue is in push order, so the oldest unseen warning or error goes first. Marking it
    // shown here starts its lifetime, which is why picking a toast is not a mere query.
    for (Toast& t : activeToasts) {
        if (mustBeSeen(t.level) && !t.shown) {
            t.shown = true;
            t.shownAt = nowNs;
            return &t;
        }
    }
    // With no warning or error left to put first, the newest toast wins.
    return &activeToasts.back();
}

}  // namespace zentara::ui
