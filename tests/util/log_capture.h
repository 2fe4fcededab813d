#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "util/logger.h"

namespace zentara::test {

// Collects the bare messages of the debug log while it lives.
class LogCapture {
public:
    LogCapture() {
        util::Logger::instance().setCallback([this](const std::string& message) {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        });
    }
    ~LogCapture() { util::Logger::instance().setCallback({}); }

    std::vector<std::string> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

}  // namespace zentara::test
