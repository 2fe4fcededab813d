#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/send_outcome.h"

#include "model/wallet_state.h"
#include "services/shield_calls.h"
#include "util/format/amount_text.h"

// The shield and merge dialog apart from its drawing and its requests: its state for the life of
// its window, the rules of its sources, and what each node answer does to that state. The
// times are seconds of the caller's clock.
namespace zentara::ui {

// The inputs and the total of the chosen source (both kinds for Both).
int SelectedShieldInputs(const services::ShieldScope& counts, services::ShieldSource source);
double SelectedShieldTotal(const services::ShieldScope& counts, services::ShieldSource source);
// After a scope load: a source with nothing to spend gives way to one with something, and a
// consolidation takes the shielded notes when there are any.
services::ShieldSource AdjustShieldSource(services::ShieldSource source, const services::ShieldScope& counts,
                                          bool consolidate);

// The dialog's state for the life of its window.
struct ShieldDialogState {
    bool open = false;
    services::ShieldMode mode = services::ShieldMode::ShieldCoinbase;
    bool consolidate = false;
    services::ShieldSource source = services::ShieldSource::Both;
    std::array<char, 512> fromAddress{'*'};
    std::array<char, 512> toAddress{};
    int selectedAddressIndex = -1;
    double fee = util::kNetworkFee;
    int utxoLimit = 50;
    std::string status;
    std::string opid;
    bool running = false;
    bool finished = false;
    bool confirmStep = false;
    bool creatingAddress = false;
    bool showAdvanced = false;
    bool scopeLoaded = false;
    bool scopeLoading = false;
    double scopeRetryAt = 0;  // a failed load is asked again from this time on
    services::ShieldScope counts;
    double lastPollTime = 0;
    bool pollInFlight = false;
    std::uint64_t opening = 0;  // raised by every opening
};
ShieldDialogState& ShieldState();

// A new opening in `mode` with the schema's input limit: the last operation, the addresses, the
// fee and the scope are all forgotten.
void OpenShieldState(ShieldDialogState& s, services::ShieldMode mode, int utxoLimit);
// The operation's status and flags cleared (closing, or a new opening).
void ResetShieldOperation(ShieldDialogState& s);

// The text key of why the main button is disabled; null when it is enabled but for a running
// submission. The light wallet (`light`) shields every transparent coin at once, and only more
// than the fee it pays.
const char* ShieldDisabledReason(const WalletState& wallet, bool light = false);
// A submission in flight keeps the button from sending a second operation.
bool ShieldMainButtonEnabled(const WalletState& wallet, bool light = false);

// What the per-frame check asks for at `now`: a poll of the operation, a scope load, or both.
struct ShieldDue {
    bool poll = false;
    bool scope = false;
};
ShieldDue ShieldRequestsDue(const ShieldDialogState& s, double now);

// The answers, for the opening that asked (the caller drops the others).
void ApplyShieldScope(ShieldDialogState& s, const services::ShieldScope& scope, double now);
void BeginShieldSubmission(ShieldDialogState& s, double now);
// A submission that failed or could not be sent; `error` is the node's text or the reason.
void FailShieldSubmission(ShieldDialogState& s, const std::string& error);
void FollowShieldOperation(ShieldDialogState& s, const std::string& operationId);
// The light wallet's shield has no operation to follow: it ends when the transaction is sent,
// with its id (`ok`) or the reason it was not.
void FinishLightShield(ShieldDialogState& s, const SendOutcome& outcome);
// A status answer: the text of a finished operation to announce (success or error), empty while
// it is still going.
struct ShieldOutcome {
    bool finished = false;
    bool succeeded = false;
    std::string announcement;
};
ShieldOutcome ApplyShieldStatus(ShieldDialogState& s, const services::ShieldCall& call);

}  // namespace zentara::ui
