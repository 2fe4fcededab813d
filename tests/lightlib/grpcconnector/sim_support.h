#pragma once

#include "support/closed_port.h"

// Helpers of the tests that run the light-server client against the simulator.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/worker_pool.h"
#include "lightlib/grpcconnector/log.h"
#include "support/test_authority.h"
#include "support/test_env.h"

namespace grpcconnector::test {

// Collects the library's log records for the life of the object.
class LogCapture {
public:
    struct Record {
        LogLevel level;
        std::string target;
        std::string message;
    };

    LogCapture();
    ~LogCapture();

    std::vector<Record> records() const;
    std::size_t count(const std::string& part) const;
    // Waits until a record containing `part` has been logged.
    bool wait_for(const std::string& part, std::chrono::milliseconds limit = zentara::test::kMustComeWithin) const;

private:
    // Shared with the sink, which a thread may still be running when the capture ends.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Record> records;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};


using zentara::test::make_test_authority;
using zentara::test::TestAuthority;

using zentara::test::ClosedPort;

}  // namespace grpcconnector::test

namespace grpcconnector::test {

// A Base58Check transparent address of the main chain for a 20-byte key hash.
std::string main_taddr(std::uint8_t fill);

}  // namespace grpcconnector::test
