#pragma once

#include <cstdint>
#include <string>

#include "wallet/lite_client_bridge.h"
#include "wallet/lite_connection_config.h"
#include "wallet/lite_reply_parser.h"
#include "wallet/lite_status.h"

namespace zentara::wallet {

enum class LiteSyncAvailability : std::int32_t {
    Ready = 0,
    UnsupportedBuild = 1,
    BackendUnavailable = 2,
    BridgeUnavailable = 3,
    BridgeCallsDisabled = 4,
    NoUsableServer = 5,
};

enum class LiteSyncStepKind : std::int32_t { StartSync = 0, PollSyncStatus = 1 };
enum class LiteSyncReason : std::int32_t { Startup = 0, Restore = 1, Rescan = 2, Recovery = 3 };

struct LiteSyncStep {
    bool ok = false;
    LiteSyncStepKind kind = LiteSyncStepKind::PollSyncStatus;
    LiteSyncReason reason = LiteSyncReason::Startup;
    LiteServerEntry server;
    std::uint64_t index = 0;
    bool custom = false;
    bool bridgeCallsEnabled = false;
    std::string commandText;
    std::string arguments;
    bool verbose = false;
    bool forceRescan = false;
    std::string error;
};

struct LiteSyncResult {
    bool ok = false;
    bool bridgeCalled = false;
    bool responseReceived = false;
    bool stepOk = false;
    LiteSyncStepKind kind = LiteSyncStepKind::PollSyncStatus;
    LiteSyncReason reason = LiteSyncReason::Startup;
    LiteServerEntry server;
    std::uint64_t index = 0;
    bool custom = false;
    bool bridgeCallsEnabled = false;
    std::string commandText;
    std::string arguments;
    bool verbose = false;
    bool forceRescan = false;
    std::string stepError;
    LiteSyncStatusReply syncStatus;
    LiteReplyError parseError = LiteReplyError::None;
    LiteSyncStatus status;
    std::string responseMarker = "<empty>";
    std::string failureText;
};

// The words and heights of a parsed sync-status reply (counts kept within 32 bits).
LiteSyncStatus liteSyncStatusFromReply(const LiteSyncStatusReply& reply);

// Polls the library's sync position; it never starts a sync itself.
class LiteSyncService {
public:
    LiteSyncService(LiteBuildCapabilities capabilities, LiteConnectionConfig config, const LiteClientBridge* bridge,
                    bool bridgeCallsEnabled);

    LiteSyncResult runStep(const std::string& serverOverride) const;
    LiteSyncAvailability readiness() const;

private:
    LiteSyncStatus readinessStatus(LiteSyncAvailability readiness) const;

    LiteBuildCapabilities capabilities_;
    LiteConnectionConfig config_;
    const LiteClientBridge* bridge_;
    bool bridgeCallsEnabled_;
};

}  // namespace zentara::wallet
