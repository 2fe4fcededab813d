#pragma once

#include <chrono>

#include "lightlib/grpcconnector/connection.h"

namespace zentara::test {

// Cuts the light server calls' send deadline short for one test, and puts the library's own
// limits back when it goes out of scope (or at `restore`), whatever ends the test.
class ShortSendDeadline {
public:
    explicit ShortSendDeadline(std::chrono::seconds deadline) {
        grpcconnector::CallLimits limits;
        limits.send_deadline = deadline;
        grpcconnector::set_call_limits(limits);
    }
    ~ShortSendDeadline() { restore(); }
    ShortSendDeadline(const ShortSendDeadline&) = delete;
    ShortSendDeadline& operator=(const ShortSendDeadline&) = delete;

    void restore() { grpcconnector::set_call_limits(grpcconnector::CallLimits{}); }
};

}  // namespace zentara::test
