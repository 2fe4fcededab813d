/*
 * Keeps the rules of the shield and merge dialog as free functions over one ShieldDialogState,
 * held among the current page's states. OpenShieldState starts an opening, ShieldRequestsDue says
 * when a scope load or a poll is due, and the Apply, Begin, Follow, Fail and Finish functions
 * write progress and answers back into the state. A node operation is begun, followed by its id
 * and then polled until ApplyShieldStatus marks it finished; the light wallet ends in
 * FinishLightShield instead. Nothing here sends a request, so the caller has to raise the
 * in-flight flags and renew the last poll time.
 */
#include "ui/dialogs/shield_operation.h"

#include "i18n/i18n.h"
#include "model/wallet_state.h"
#include "ui/dialogs/text_buffer.h"
#include "ui/widgets/page_states.h"
#include "util/format/amount_text.h"

namespace zentara::ui {

namespace {

using services::ShieldMode;
using services::ShieldSource;

constexpr double kPollSeconds = 2.0;
constexpr double kScopeRetrySeconds = 2.0;

// One kind's figure, or both added for Both.
template <class T>
T bySource(ShieldSource source, T transparent, T shielded) {
    switch (source) {
        case ShieldSource::Transparent:
            return transparent;
        case ShieldSource::Shielded:
            return shielded;
        case ShieldSource::Both:
            break;
    }
    return transparent + shielded;
}

}  // namespace

ShieldDialogState& ShieldState() { return CurrentPageStates().get<ShieldDialogState>(); }

int SelectedShieldInputs(const services::ShieldScope& counts, ShieldSource source) {
    return bySource(source, counts.transparentInputs, counts.shieldedInputs);
}

double SelectedShieldTotal(const services::ShieldScope& counts, ShieldSource source) {
    return bySource(source, counts.transparentTotal, counts.shieldedTotal);
}

// Both with 3 transparent inputs and no notes becomes Transparent; when neither kind has inputs
// the answer is Both. The consolidation test stands first, so it overrides even a chosen
// Transparent while z > 0.
ShieldSource AdjustShieldSource(ShieldSource source, const services::ShieldScope& counts, bool consolidate) {
    const int t = counts.transparentInputs;
    const int z = counts.shieldedInputs;
    if (consolidate && z > 0) return ShieldSource::Shielded;
    if (source == ShieldSource::Transparent && t <= 0) return z > 0 ? ShieldSource::Shielded : ShieldSource::Both;
    if (source == ShieldSource::Shielded && z <= 0) return t > 0 ? ShieldSource::Transparent : ShieldSource::Both;
    if (source == ShieldSource::Both && t > 0 && z <= 0) return ShieldSource::Transparent;
    if (source == ShieldSource::Both && t <= 0 && z > 0) return ShieldSource::Shielded;
    return source;
}

void ResetShieldOperation(ShieldDialogState& s) {
    s.status.clear();
    s.opid.clear();
    s.running = false;
    s.finished = false;
    s.confirmStep = false;
    s.creatingAddress = false;
    s.pollInFlight = false;
}

void OpenShieldState(ShieldDialogState& s, ShieldMode mode, int utxoLimit) {
    // The flags below are reset alike each time, so this number is what tells an answer meant for
    // an earlier opening from one meant for this.
    ++s.opening;
    s.open = true;
    s.mode = mode;
    s.source = ShieldSource::Both;
    s.consolidate = false;
    ResetShieldOperation(s);
    CopyToBuffer(s.fromAddress, mode == ShieldMode::ShieldCoinbase ? "*" : "");
    s.toAddress.fill(0);
    s.selectedAddressIndex = -1;
    s.fee = util::kNetworkFee;
    s.utxoLimit = utxoLimit;
    s.showAdvanced = false;
    s.scopeLoaded = false;
    s.scopeLoading = false;
    s.scopeRetryAt = 0;
    s.counts = services::ShieldScope{};
    s.lastPollTime = 0;
}

const char* ShieldDisabledReason(const WalletState& wallet, bool light) {
    const ShieldDialogState& s = ShieldState();
    if (!wallet.connected) return "send_tooltip_not_connected";
    if (wallet.syncing) return "send_tooltip_syncing";
    if (s.toAddress[0] == '\0') return "shield_select_z";
    // Zero inputs mean nothing to merge only once the scope has loaded; before that the zero just
    // says that nothing was counted yet.
    if (s.mode == ShieldMode::Merge && s.scopeLoaded && SelectedShieldInputs(s.counts, s.source) == 0) {
        return "merge_no_spendable";
    }
    // A balance equal to the fee is refused too, since nothing would be left to move.
    if (light && wallet.transparentBalance <= util::kNetworkFee) return "shield_light_nothing";
    return nullptr;
}

bool ShieldMainButtonEnabled(const WalletState& wallet, bool light) {
    if (ShieldState().running) return false;
    return ShieldDisabledReason(wallet, light) == nullptr;
}

ShieldDue ShieldRequestsDue(const ShieldDialogState& s, double now) {
    ShieldDue due;
    // With a submission begun at 10.0 and its id arriving at 10.5, the first poll is due at 12.0,
    // because BeginShieldSubmission set lastPollTime.
    due.poll = !s.opid.empty() && !s.finished && !s.pollInFlight && now - s.lastPollTime >= kPollSeconds;
    due.scope = s.mode == ShieldMode::Merge && !s.scopeLoaded && !s.scopeLoading && s.opid.empty() && now >= s.scopeRetryAt;
    return due;
}

void ApplyShieldScope(ShieldDialogState& s, const services::ShieldScope& scope, double now) {
    s.scopeLoading = false;
    s.scopeLoaded = scope.error.empty();
    // A failing node is asked again after a pause, not on the very next frame.
    if (!s.scopeLoaded) s.scopeRetryAt = now + kScopeRetrySeconds;
    s.counts = scope;
    // While a submission runs the source stays as it was submitted, although the counts are
    // already replaced.
    if (!s.running) s.source = AdjustShieldSource(s.source, s.counts, s.consolidate);
}

void BeginShieldSubmission(ShieldDialogState& s, double now) {
    s.running = true;
    s.finished = false;
    s.status = tr("shield_submitting");
    s.lastPollTime = now;
}

void FailShieldSubmission(ShieldDialogState& s, const std::string& error) {
    s.running = false;
    s.finished = true;
    s.status = std::string(tr("shield_error_prefix")) + error;
}

void FollowShieldOperation(ShieldDialogState& s, const std::string& operationId) {
    s.opid = operationId;
    s.status = tr("merge_progress");
}

void FinishLightShield(ShieldDialogState& s, const SendOutcome& outcome) {
    if (outcome.fate == SendFate::Failed) {
        FailShieldSubmission(s, outcome.text);
        return;
    }
    s.running = false;
    // Setting this together with opid keeps ShieldRequestsDue from polling the transaction id as
    // if it were a node operation.
    s.finished = true;
    s.opid = outcome.txid;
    s.status = outcome.sent() ? std::string(tr("shield_light_sent")) : outcome.text;
}

ShieldOutcome ApplyShieldStatus(ShieldDialogState& s, const services::ShieldCall& call) {
    ShieldOutcome outcome;
    // Cleared whatever the answer says: an operation still going would otherwise never be polled
    // again.
    s.pollInFlight = false;
    const services::ShieldOperationStatus status = services::ReadShieldOperationStatus(call);
    if (status.state == services::ShieldOperationState::Succeeded) {
        s.running = false;
        s.finished = true;
        s.status = tr("shield_completed");
        outcome = {true, true, tr("shield_merge_done")};
    } else if (status.state == services::ShieldOperationState::Failed) {
        const std::string message = status.message.empty() ? tr("shield_unknown_error") : status.message;
        s.running = false;
        s.finished = true;
        s.status = std::string(tr("shield_op_failed")) + message;
        outcome = {true, false, s.status};
    }
    return outcome;
}

}  // namespace zentara::ui
