/*
 * Gathers logger messages in a vector for tests to inspect. The callback may run on any thread
 * that logs, so adding and reading take the same mutex.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "util/logger.h"

namespace zentara::test {

// Collects the messages handed to the logger's callback while it lives.
class LogCapture {
public:
    LogCapture() {
        // The callback keeps this object's address, so the object must stay where it is; its mutex
        // already rules out copying and moving.
        util::Logger::instance().setCallback([this](const std::string& message) {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        });
    }
    // Clears the callback and restores no earlier one, so two captures must not overlap.
    ~LogCapture() { util::Logger::instance().setCallback(nullptr); }

    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    bool contains(const std::string& message) const {
        std::lock_guard lock(mutex_);
        return std::find(messages_.begin(), messages_.end(), message) != messages_.end();
    }
    std::size_t count(const std::string& fragment) const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(messages_.begin(), messages_.end(), [&](const std::string& m) {
            return m.find(fragment) != std::string::npos;
        }));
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
