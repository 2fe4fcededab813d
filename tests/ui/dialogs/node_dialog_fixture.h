#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "rpc/node_sim.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"
#include "rpc/rpc_worker.h"
#include "support/test_env.h"
#include "test_host.h"

namespace zentara::test {

// One zentarad simulator for the suite, reset before each test; a connected client, a running
// worker and a dialog host over them; every traced node call recorded with its source label.
class NodeDialogSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim_ = new NodeSim(); }
    static void TearDownTestSuite() {
        delete sim_;
        sim_ = nullptr;
    }

    void SetUp() override {
        sim_->reset();
        ASSERT_TRUE(client_.connect("127.0.0.1", sim_->port(), "u", "p", false));
        worker_.start();
        host_.client = &client_;
        host_.worker = &worker_;
        rpc::setRpcTraceCallback([this](const std::string& source, const std::string& method) {
            std::lock_guard lock(traceMutex_);
            traced_.emplace_back(source, method);
        });
        rpc::setRpcTraceEnabled(true);
    }

    void TearDown() override {
        worker_.stop();
        rpc::setRpcTraceEnabled(false);
        rpc::setRpcTraceCallback({});
    }

    // Runs the UI side until `done` holds (or kMustComeWithin passes).
    template <class Done>
    bool pumpUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + test::kMustComeWithin;
        while (std::chrono::steady_clock::now() < deadline) {
            worker_.drainMainThreadCallbacks();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Waits until every job posted so far has run and its callback has been drained: the worker
    // runs jobs in order, so a marker job's callback comes after all of theirs.
    void settle() {
        bool reached = false;
        worker_.post([&reached]() -> rpc::RPCWorker::MainCallback { return [&reached] { reached = true; }; });
        ASSERT_TRUE(pumpUntil([&] { return reached; }));
    }

    std::vector<std::pair<std::string, std::string>> traced() {
        std::lock_guard lock(traceMutex_);
        return traced_;
    }
    // The parameters of every call of `method` the simulator received, in order.
    std::vector<nlohmann::json> callsOf(const std::string& method) {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& entry : sim_->calls()) {
            if (entry.value("method", std::string()) == method) out.push_back(entry["params"]);
        }
        return out;
    }
    std::string call(const std::string& method, const nlohmann::json& params = nlohmann::json::array()) {
        return client_.call(method, params).get<std::string>();
    }

    static inline NodeSim* sim_ = nullptr;
    rpc::RPCClient client_;
    rpc::RPCWorker worker_;
    DialogTestHost host_;
    std::mutex traceMutex_;
    std::vector<std::pair<std::string, std::string>> traced_;
};

}  // namespace zentara::test
