#pragma once

#include <cstdint>
#include <string>

#include "wallet/lite_client_bridge.h"
#include "wallet/lite_connection_config.h"
#include "wallet/lite_status.h"

namespace zentara::wallet {

// Why the light library may or may not be called, in the order it is asked.
enum class LiteGateResult : std::int32_t {
    Ready = 0,
    UnsupportedBuild = 1,
    BackendUnavailable = 2,
    BridgeUnavailable = 3,
    BridgeCallsDisabled = 4,
    NoUsableServer = 5,
    RolloutDisabled = 6,
};

const char* liteGateResultName(LiteGateResult result);

// The one check every light service makes before it calls the library: a light build, the
// library linked and loaded, the rollout allowing it, a usable server, and calls enabled.
class LiteGate {
public:
    struct Options {
        bool bridgeCallsEnabled = true;
        bool rolloutDisabled = false;
        std::string rolloutMessage;
    };

    // `subject` names the service in the texts the gate gives ("lite sync service").
    LiteGate(std::string subject, LiteBuildCapabilities capabilities, const LiteClientBridge* bridge,
             Options options);

    LiteGateResult check(const LiteConnectionConfig& config) const;
    // The status a refused call reports; Ready with no text when the gate is open.
    LiteSyncStatus status(const LiteConnectionConfig& config) const;
    LiteSyncStatus statusOf(LiteGateResult result, const std::string& serverError) const;

    bool bridgeCallsEnabled() const { return options_.bridgeCallsEnabled; }
    bool rolloutDisabled() const { return options_.rolloutDisabled; }

private:
    std::string subject_;
    LiteBuildCapabilities capabilities_;
    const LiteClientBridge* bridge_;
    Options options_;
};

}  // namespace zentara::wallet
