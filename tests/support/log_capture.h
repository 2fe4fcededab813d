/*
 * Hands the program's logger a callback that appends each message to a vector under a mutex, so a
 * test can read while other threads log.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "util/logger.h"

namespace zentara::test {

// Collects the debug log's messages for as long as it lives.
class LogCapture {
public:
    LogCapture() {
        util::Logger::instance().setCallback([this](const std::string& message) {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        });
    }
    ~LogCapture() { util::Logger::instance().setCallback({}); }
    // The callback holds `this`: a copy would receive no messages, yet its destructor would clear
    // the original's callback.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy, which the caller can walk without the lock while messages still arrive.
    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    // True when some message begins with `prefix`.
    bool has(const std::string& prefix) const {
        std::lock_guard lock(mutex_);
        return std::any_of(messages_.begin(), messages_.end(),
                           [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
    }
    void clear() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

}  // namespace zentara::test
