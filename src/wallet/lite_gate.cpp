/*
 * Decides whether the light library may be called and words the reason when it may not. check()
 * goes through the conditions in a fixed order and returns the first that fails; status() runs
 * check() and hands the result to statusOf(), which turns it into a LiteSyncStatus. The gate keeps
 * no result between calls, so each answer reflects the configuration passed in and the bridge's
 * state at that moment.
 */
#include "wallet/lite_gate.h"

#include <utility>

namespace zentara::wallet {

const char* liteGateResultName(LiteGateResult result) {
    switch (result) {
        case LiteGateResult::Ready: return "Ready";
        case LiteGateResult::UnsupportedBuild: return "UnsupportedBuild";
        case LiteGateResult::BackendUnavailable: return "BackendUnavailable";
        case LiteGateResult::BridgeUnavailable: return "BridgeUnavailable";
        case LiteGateResult::BridgeCallsDisabled: return "BridgeCallsDisabled";
        case LiteGateResult::NoUsableServer: return "NoUsableServer";
        case LiteGateResult::RolloutDisabled: return "RolloutDisabled";
    }
    return "Unknown";
}

LiteGate::LiteGate(std::string subject, LiteBuildCapabilities capabilities, const LiteClientBridge* bridge,
                   Options options)
    : subject_(std::move(subject)), capabilities_(capabilities), bridge_(bridge), options_(std::move(options)) {}

// The order decides which reason is reported when several apply: with no usable server and bridge
// calls disabled, the answer is NoUsableServer. The null test on bridge_ must stay ahead of
// isAvailable().
LiteGateResult LiteGate::check(const LiteConnectionConfig& config) const {
    if (capabilities_.buildKind != 1) return LiteGateResult::UnsupportedBuild;
    if (!capabilities_.liteBackendLinked) return LiteGateResult::BackendUnavailable;
    if (!bridge_ || !bridge_->isAvailable()) return LiteGateResult::BridgeUnavailable;
    if (options_.rolloutDisabled) return LiteGateResult::RolloutDisabled;
    if (!selectLiteServer(config).ok) return LiteGateResult::NoUsableServer;
    if (!options_.bridgeCallsEnabled) return LiteGateResult::BridgeCallsDisabled;
    return LiteGateResult::Ready;
}

LiteSyncStatus LiteGate::status(const LiteConnectionConfig& config) const {
    const LiteGateResult result = check(config);
    // check() returns only the reason, so the selection is run again to get its error text.
    // Selection depends on the configuration alone, so the second run fails in the same way.
    return statusOf(result, result == LiteGateResult::NoUsableServer ? selectLiteServer(config).error : std::string());
}

// Only NoUsableServer becomes Failed; the other refusals become NotAvailable. serverError is read
// for NoUsableServer alone, and an empty one is replaced by a general text.
LiteSyncStatus LiteGate::statusOf(LiteGateResult result, const std::string& serverError) const {
    switch (result) {
        case LiteGateResult::Ready:
            return liteStatus(LiteSyncStatus::Ready, {});
        case LiteGateResult::UnsupportedBuild:
            return liteStatus(LiteSyncStatus::NotAvailable, subject_ + " is unsupported in full-node builds");
        case LiteGateResult::BackendUnavailable:
            return liteStatus(LiteSyncStatus::NotAvailable, "lite backend is not linked");
        case LiteGateResult::BridgeUnavailable:
            // BridgeUnavailable covers both a null bridge and one that is not available, so the
            // pointer is tested again before it is asked for its text.
            return liteStatus(LiteSyncStatus::NotAvailable,
                              bridge_ ? bridge_->errorText() : "lite bridge is unavailable");
        case LiteGateResult::BridgeCallsDisabled:
            return liteStatus(LiteSyncStatus::NotAvailable, subject_ + " bridge calls are disabled");
        case LiteGateResult::NoUsableServer:
            return liteStatus(LiteSyncStatus::Failed,
                              serverError.empty() ? "no usable lite servers are configured" : serverError);
        case LiteGateResult::RolloutDisabled:
            return liteStatus(LiteSyncStatus::NotAvailable, options_.rolloutMessage.empty()
                                                                ? "the lite wallet is disabled by the rollout policy"
                                                                : options_.rolloutMessage);
    }
    // Reached only by a value outside the enumerators, such as an integer 7 cast to
    // LiteGateResult.
    return liteStatus(LiteSyncStatus::NotAvailable, "unknown lite wallet state");
}

}  // namespace zentara::wallet
