#pragma once

#include <gtest/gtest.h>

#include "node_sim.h"
#include "rpc/rpc_client.h"

namespace zentara::test {

// One simulator for the whole suite (starting a process per test would cost more than the
// tests), reset before each test, and a client that has not connected yet.
class NodeSimSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim_ = new NodeSim(); }
    static void TearDownTestSuite() {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override { sim_->reset(); }

    bool connectClient() { return client_.connect("127.0.0.1", sim_->port(), "u", "p", false); }

    static inline NodeSim* sim_ = nullptr;
    rpc::RPCClient client_;
};

}  // namespace zentara::test
