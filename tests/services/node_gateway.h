#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rpc/node_sim.h"
#include "rpc/rpc_client.h"
#include "services/network_refresh_service.h"

namespace zentara::test {

// A fresh node simulator with a connected client and a refresh gateway over it.
class NodeGatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        NodeSim::Options options;
        options.extraArgs = {"-simblocks=1000"};
        sim_ = std::make_unique<NodeSim>(options);
        ASSERT_TRUE(client_.connect("127.0.0.1", sim_->port(), "u", "p", false));
        gateway_ = std::make_unique<services::ClientRefreshGateway>(client_, "Tests / Refresh");
        sim_->reset();
    }

    nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::array()) {
        return client_.call(method, params);
    }

    // The methods the node was asked since the last reset, with their params.
    std::vector<std::pair<std::string, nlohmann::json>> calls() {
        std::vector<std::pair<std::string, nlohmann::json>> out;
        for (const auto& entry : sim_->calls()) out.emplace_back(entry.value("method", ""), entry["params"]);
        return out;
    }
    size_t countCalls(const std::string& method) {
        size_t n = 0;
        for (const auto& [name, params] : calls()) n += name == method;
        return n;
    }

    std::unique_ptr<NodeSim> sim_;
    rpc::RPCClient client_;
    std::unique_ptr<services::ClientRefreshGateway> gateway_;
};

}  // namespace zentara::test
