/*
 * Declares the service that polls the light library's sync position, with the plan of a poll and
 * its outcome as plain records. The plan is made first and copied into the outcome, which then
 * gathers how far the call got and what it brought back.
 */
#pragma once

#include <cstdint>
#include <string>

#include "wallet/lite_client_bridge.h"
#include "wallet/lite_connection_config.h"
#include "wallet/lite_gate.h"
#include "wallet/lite_reply_parser.h"
#include "wallet/lite_status.h"

namespace zentara::wallet {

enum class LiteSyncStepKind : std::int32_t { StartSync = 0, PollSyncStatus = 1 };
enum class LiteSyncReason : std::int32_t { Startup = 0, Restore = 1, Rescan = 2, Recovery = 3 };

// When the chosen server is not usable, ok is false and the error says why; the bridge is then not
// called.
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

// The flags fill in order: stepOk, bridgeCalled, responseReceived, ok. A reply that cannot be
// parsed, for instance, has the first three set, ok false and the reason in parseError.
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
    // Checks the stored configuration; a server override given to runStep plays no part in it.
    LiteGateResult readiness() const { return gate_.check(config_); }

private:
    LiteConnectionConfig config_;
    // Not owned; shared with the gate.
    const LiteClientBridge* bridge_;
    LiteGate gate_;
};

}  // namespace zentara::wallet
