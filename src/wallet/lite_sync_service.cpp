/*
 * Asks the light library once how far its sync has come and turns the answer, or the reason there
 * is none, into a result that can be shown and recorded. A poll passes through server selection,
 * the gate, the bridge call and the parser in that order, and the first of them to fail ends it
 * with a status and a failure text. The service keeps no state from one poll to the next.
 */
#include "wallet/lite_sync_service.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zentara::wallet {

namespace {

// The comparison is made in 64 bits before the cast: 3,000,000,000 becomes 2,147,483,647, where a
// bare cast would give a negative count.
std::int32_t clampBlocks(std::uint64_t blocks) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(blocks, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Progress is taken from the reply and not worked out from the two counts, so clamping them does
// not distort it.
LiteSyncStatus liteSyncStatusFromReply(const LiteSyncStatusReply& reply) {
    LiteSyncStatus status = reply.complete
                                ? liteStatus(LiteSyncStatus::Synced, "lite syncstatus reports sync complete")
                                : liteStatus(LiteSyncStatus::Syncing, "lite syncstatus reports sync in progress");
    status.syncedBlocks = clampBlocks(reply.syncedBlocks);
    status.totalBlocks = clampBlocks(reply.totalBlocks);
    status.progress = reply.progress;
    return status;
}

// The service and its gate hold the same bridge pointer without owning it, so the bridge must
// outlive the service.
LiteSyncService::LiteSyncService(LiteBuildCapabilities capabilities, LiteConnectionConfig config,
                                 const LiteClientBridge* bridge, bool bridgeCallsEnabled)
    : config_(std::move(config)),
      bridge_(bridge),
      gate_("lite sync service", capabilities, bridge, {bridgeCallsEnabled, false, {}}) {}

LiteSyncResult LiteSyncService::runStep(const std::string& serverOverride) const {
    LiteSyncStep step;
    step.kind = LiteSyncStepKind::PollSyncStatus;
    step.reason = LiteSyncReason::Startup;
    step.bridgeCallsEnabled = gate_.bridgeCallsEnabled();
    step.commandText = "syncstatus";
    const LiteServerSelection selection =
        selectRequestedLiteServer(config_, serverOverride, "lite sync server URL is not usable");
    step.ok = selection.ok;
    step.server = selection.server;
    step.index = selection.index;
    step.custom = selection.custom;
    step.error = selection.error;

    // The step is copied before anything can fail, so even a refused poll records what it was
    // going to do.
    LiteSyncResult result;
    result.stepOk = step.ok;
    result.kind = step.kind;
    result.reason = step.reason;
    result.server = step.server;
    result.index = step.index;
    result.custom = step.custom;
    result.bridgeCallsEnabled = step.bridgeCallsEnabled;
    result.commandText = step.commandText;
    result.arguments = step.arguments;
    result.verbose = step.verbose;
    result.forceRescan = step.forceRescan;
    result.stepError = step.error;

    if (!step.ok) {
        result.status = liteStatus(LiteSyncStatus::Failed, step.error);
        result.failureText = step.error;
        return result;
    }
    // The call below uses the bridge pointer without a check of its own, so the gate has to stay
    // ahead of it.
    if (readiness() != LiteGateResult::Ready) {
        result.status = gate_.status(config_);
        result.failureText = result.status.message;
        return result;
    }
    result.bridgeCalled = true;
    const LiteBridgeResult reply = bridge_->execute(step.commandText, step.arguments);
    // An error text counts as a reply too; only a failed call without one is marked empty.
    result.responseMarker = liteTextMarker(reply.ok || !reply.error.empty());
    if (!reply.ok) {
        // The bridge's own error is left out; the marker above shows only that there was one.
        result.status = liteStatus(LiteSyncStatus::Failed, "lite syncstatus bridge call failed");
        result.failureText = result.status.message;
        return result;
    }
    result.responseReceived = true;
    const auto parsed = parseLiteSyncStatusReply(reply.output);
    if (!parsed.ok) {
        result.parseError = parsed.error;
        result.status = liteStatus(LiteSyncStatus::Failed, "lite syncstatus response could not be parsed");
        result.failureText = result.status.message;
        return result;
    }
    result.ok = true;
    result.syncStatus = parsed.value;
    result.status = liteSyncStatusFromReply(parsed.value);
    return result;
}

}  // namespace zentara::wallet
