/*
 * Builds gates from chosen build capabilities, a present or absent bridge, option flags and a
 * server list, and checks which refusal each one reports. A gate is asked twice for the same
 * configuration, once for its result and once for the status shown to the user, so the two answers
 * must agree. Several cases break more than one condition at a time, and that fixes the order of
 * the checks. The second test reads a gate's wording through the lifecycle service.
 */
#include "wallet/lite_gate.h"

#include <gtest/gtest.h>

#include "wallet/controller_fixture.h"
#include "wallet/lite_lifecycle_service.h"

namespace zentara::wallet {
namespace {

TEST(LiteGateTest, AsksInOneOrderAndNamesTheFirstRefusal) {
    const auto bridge = test::makeFakeBridge();
    const LiteConnectionConfig oneServer = test::servers({"https://lite.example:443"});
    const LiteConnectionConfig noServer;
    // A row holds its configuration by reference; both configurations are locals declared before
    // the table and outlive it.
    struct Case {
        const char* name;
        LiteBuildCapabilities capabilities;
        bool withBridge;
        LiteGate::Options options;
        const LiteConnectionConfig& config;
        LiteGateResult result;
        LiteSyncStatus::State state;
        const char* text;
    };
    // The order shows where two conditions fail together: with no server and calls switched off,
    // the answer is NoUsableServer, so servers are asked about before calls. With no server and
    // the rollout paused, it is RolloutDisabled.
    const Case cases[] = {
        {"open", {}, true, {}, oneServer, LiteGateResult::Ready, LiteSyncStatus::Ready, ""},
        {"full-node build", {0, true}, true, {false, true, {}}, noServer, LiteGateResult::UnsupportedBuild,
         LiteSyncStatus::NotAvailable, "lite sync service is unsupported in full-node builds"},
        {"library not linked", {1, false}, true, {}, oneServer, LiteGateResult::BackendUnavailable,
         LiteSyncStatus::NotAvailable, "lite backend is not linked"},
        {"no bridge", {}, false, {false, true, {}}, noServer, LiteGateResult::BridgeUnavailable,
         LiteSyncStatus::NotAvailable, "lite bridge is unavailable"},
        {"rollout before servers", {}, true, {true, true, "paused for this version"}, noServer,
         LiteGateResult::RolloutDisabled, LiteSyncStatus::NotAvailable, "paused for this version"},
        {"rollout without its message", {}, true, {true, true, {}}, oneServer, LiteGateResult::RolloutDisabled,
         LiteSyncStatus::NotAvailable, "the lite wallet is disabled by the rollout policy"},
        {"servers before calls", {}, true, {false, false, {}}, noServer, LiteGateResult::NoUsableServer,
         LiteSyncStatus::Failed, nullptr},
        {"calls disabled", {}, true, {false, false, {}}, oneServer, LiteGateResult::BridgeCallsDisabled,
         LiteSyncStatus::NotAvailable, "lite sync service bridge calls are disabled"},
    };
    for (const Case& c : cases) {
        const LiteGate gate("lite sync service", c.capabilities, c.withBridge ? bridge.get() : nullptr, c.options);
        EXPECT_EQ(gate.check(c.config), c.result) << c.name;
        const LiteSyncStatus status = gate.status(c.config);
        EXPECT_EQ(status.state, c.state) << c.name;
        // A null text leaves the exact wording open and asks only that the refusal says something.
        if (c.text) {
            EXPECT_EQ(status.message, c.text) << c.name;
        } else {
            EXPECT_FALSE(status.message.empty()) << c.name;
        }
    }
}

TEST(LiteGateTest, NoServiceSaysAFeatureIsMissing) {
    // Whatever a service's gate says can reach the settings page as the wallet's status.
    const auto bridge = test::makeFakeBridge();
    const LiteConnectionConfig oneServer = test::servers({"https://lite.example:443"});
    // Calls are switched off here, so the service has a refusal to word; the default options give
    // the open case.
    const LiteWalletLifecycleService::Options closed{false, false, {}};
    for (const auto& options : {LiteWalletLifecycleService::Options{}, closed}) {
        const std::string text =
            LiteWalletLifecycleService({}, oneServer, bridge.get(), options).availabilityStatus().message;
        EXPECT_EQ(text.find("not implemented"), std::string::npos) << text;
        EXPECT_EQ(text.find("scaffold"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace zentara::wallet
