/*
 * Keeps the latest log lines in memory behind a mutex, together with a running count that lets a
 * reader work out which lines are new to it.
 */
#include "wallet/lite_log_buffer.h"

#include <cstdio>
#include <ctime>

namespace zentara::wallet {

LiteLogBuffer& LiteLogBuffer::instance() {
    static LiteLogBuffer buffer;
    return buffer;
}

std::string LiteLogBuffer::timePrefix() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d  ", local.tm_hour, local.tm_min, local.tm_sec);
    return prefix;
}

void LiteLogBuffer::append(const std::string& message) {
    std::string line = timePrefix() + message;
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    // One line is added per call, so dropping one is enough to hold the limit. appended_ still
    // counts the dropped lines.
    if (lines_.size() > kMaxLines) lines_.pop_front();
    ++appended_;
}

std::vector<std::string> LiteLogBuffer::snapshot() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::uint64_t LiteLogBuffer::appendedCount() const {
    std::lock_guard lock(mutex_);
    return appended_;
}

std::vector<std::string> liteLogLinesSince(const std::vector<std::string>& snapshot, std::uint64_t lastSeen,
                                           std::uint64_t nowCount) {
    // With 500 lines kept, going from 700 to 703 gives the last 3; going from 100 to 703 gives
    // 603, more than are kept, so the whole snapshot is returned. A count below lastSeen is taken
    // as a fresh start.
    const std::uint64_t fresh = nowCount >= lastSeen ? nowCount - lastSeen : nowCount;
    if (fresh < snapshot.size()) {
        return {snapshot.end() - static_cast<std::ptrdiff_t>(fresh), snapshot.end()};
    }
    return snapshot;
}

}  // namespace zentara::wallet
