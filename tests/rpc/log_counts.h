/*
 * Searches a copy of the captured messages, so the capture's lock is released before the
 * comparison starts.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "support/log_capture.h"

namespace zentara::test {

// The whole message must match, line end included: "done" does not find "done\n".
inline bool containsMessage(const LogCapture& log, const std::string& message) {
    const auto messages = log.messages();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// Counts messages, not occurrences within one.
inline std::size_t countContaining(const LogCapture& log, const std::string& fragment) {
    const auto messages = log.messages();
    return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
        return m.find(fragment) != std::string::npos;
    }));
}

}  // namespace zentara::test
