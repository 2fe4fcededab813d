#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_waits.h"
#include "app_context.h"
#include "rpc/node_sim.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"

namespace zentara::test {

// A node simulator, an initialised App and a client of our own for setting the node up. The
// frame time is 0, so no refresh timer fires unless a test makes it due: the node is asked
// only what the test's steps ask for.
class AppNodeTest : public ImGuiContextTest {
protected:
    using Service = services::NetworkRefreshService;
    using Timer = Service::RefreshTimer;

    struct Traced {
        std::string source;
        std::string method;
    };

    void SetUp() override {
        sim_ = std::make_unique<NodeSim>(simOptions());
        ASSERT_TRUE(node_.connect("127.0.0.1", sim_->port(), "u", "p", false));
        ImGui::GetIO().DeltaTime = 0.0f;
        // The price service is out of reach here; its transfers would only hold the worker.
        Settings settings;
        settings.fetch_prices = false;
        // The node's road: with light mode off no light wallet takes the sends and addresses.
        settings.lite_wallet.rollout_override = "force_off";
        ASSERT_TRUE(settings.save());
        ASSERT_TRUE(app_.init());
        rpc::setRpcTraceCallback([this](const std::string& source, const std::string& method) {
            std::lock_guard lock(traceMutex_);
            trace_.push_back({source, method});
        });
        rpc::setRpcTraceEnabled(true);
    }

    void TearDown() override {
        rpc::setRpcTraceEnabled(false);
        rpc::setRpcTraceCallback({});
        app_.shutdownSync();
    }

    virtual NodeSim::Options simOptions() { return {}; }

    rpc::ConnectionConfig config() const {
        rpc::ConnectionConfig config;
        config.port = sim_->port();
        config.rpcuser = "u";
        config.rpcpassword = "p";
        return config;
    }

    // Runs the frame update until `done` holds; false after `seconds`.
    template <typename Done>
    bool pumpUntil(Done done, double seconds = kMustComeSeconds, bool pollOperations = false) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (pollOperations) app_.refreshService().makeTimerDue(Timer::OperationStatus);
            app_.update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return false;
    }

    // No job in flight, no send being submitted and nothing queued on either worker.
    bool idle() const {
        for (int job = 0; job < Service::kJobCount; ++job) {
            if (app_.refreshService().isInFlight(static_cast<Service::Job>(job))) return false;
        }
        if (app_.sendsSubmitting() > 0) return false;
        // A job the worker has taken is in no queue; once it is done its callback is, so the
        // workers are asked before their callbacks.
        if (!app_.rpcWorker()->isIdle()) return false;
        if (app_.fastRpcWorker() && !app_.fastRpcWorker()->isIdle()) return false;
        return !app_.workersBusy();
    }

    bool settle(double seconds = kMustComeSeconds) { return pumpUntil([this] { return idle(); }, seconds); }

    void connect() {
        app_.connectToNode(config());
        ASSERT_TRUE(pumpUntil([this] { return app_.state().connected; }));
        // The second client connects on its worker, which counts no task while it runs one: its
        // call is in the trace once it has connected.
        ASSERT_TRUE(pumpUntil([this] { return app_.fastRpcClient() && app_.fastRpcClient()->isConnected(); }));
        ASSERT_TRUE(settle());
    }

    std::vector<Traced> trace() {
        std::lock_guard lock(traceMutex_);
        return trace_;
    }
    void clearTrace() {
        std::lock_guard lock(traceMutex_);
        trace_.clear();
    }
    std::vector<std::string> methodsFrom(const std::string& source) {
        std::vector<std::string> methods;
        for (const Traced& entry : trace()) {
            if (entry.source == source) methods.push_back(entry.method);
        }
        return methods;
    }

    // The node's recorded calls of one method, their params in order.
    std::vector<nlohmann::json> paramsOf(const std::string& method) {
        std::vector<nlohmann::json> out;
        for (const auto& entry : sim_->calls()) {
            if (entry.value("method", "") == method) out.push_back(entry["params"]);
        }
        return out;
    }

    std::string newShieldedAddress() { return node_.call("z_getnewaddress").get<std::string>(); }
    std::string newTransparentAddress() { return node_.call("getnewaddress").get<std::string>(); }
    void fund(const std::string& address, double amount, int confirmations = 3) {
        sim_->control("/control/fund", {{"address", address}, {"amount", amount}, {"confirmations", confirmations}});
    }
    void setOperationStep(int milliseconds) { sim_->control("/control/set", {{"op_step_ms", milliseconds}}); }

    std::unique_ptr<NodeSim> sim_;
    rpc::RPCClient node_;
    App app_;

private:
    std::mutex traceMutex_;
    std::vector<Traced> trace_;
};

}  // namespace zentara::test
