// The shield dialog's entry points and its node requests: what it asks of the node service on
// the App's worker, and the toasts and state its answers leave. The window is shield_dialog.cpp.
#include <imgui.h>

#include <algorithm>
#include <utility>

#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/shield_dialog.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/notifications.h"

namespace zentara::ui {

namespace {

// ImGui's clock needs a context; without one this returns 0, so the request methods can run with
// no window.
double uiTime() { return ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0; }

}  // namespace

// Every opener goes through here. The schema's limit is cut to a whole number, so 75.9 gives 75,
// and a zero or negative entry gives 50.
void ShieldDialog::open(Mode mode) {
    const float limit = UISchema::instance().element("business", "utxo-limit").size;
    OpenShieldState(ShieldState(), mode, limit > 0 ? static_cast<int>(limit) : 50);
}

void ShieldDialog::openFromAddress(const std::string& address) {
    open(Mode::ShieldCoinbase);
    // Copied after open, so that the given address replaces whatever opening left in the field.
    CopyToBuffer(ShieldState().fromAddress, address);
}

void ShieldDialog::openMerge() {
    open(Mode::Merge);
    ShieldState().consolidate = false;
    ShieldState().source = Source::Both;
}

// A consolidation is a merge that starts from shielded inputs only; the flag picks the window's
// texts. Both are set after open so that they override what opening stored.
void ShieldDialog::openConsolidate() {
    open(Mode::Merge);
    ShieldState().consolidate = true;
    ShieldState().source = Source::Shielded;
}

void ShieldDialog::hide() {
    ShieldState().open = false;
    ResetShieldOperation(ShieldState());
}

bool ShieldDialog::isOpen() { return ShieldState().open; }
const std::string& ShieldDialog::status() { return ShieldState().status; }
const std::string& ShieldDialog::opid() { return ShieldState().opid; }
bool ShieldDialog::running() { return ShieldState().running; }
bool ShieldDialog::finished() { return ShieldState().finished; }
bool ShieldDialog::confirmStep() { return ShieldState().confirmStep; }
ShieldDialog::Source ShieldDialog::source() { return ShieldState().source; }
void ShieldDialog::setSource(Source source) { ShieldState().source = source; }
services::ShieldScope ShieldDialog::scope() { return ShieldState().counts; }
bool ShieldDialog::scopeLoaded() { return ShieldState().scopeLoaded; }
// Points into the shared buffer, so the text changes with the next selection; copy it to keep it.
const char* ShieldDialog::destination() { return ShieldState().toAddress.data(); }
void ShieldDialog::setDestination(const std::string& address) { CopyToBuffer(ShieldState().toAddress, address); }
void ShieldDialog::setFromAddress(const std::string& address) { CopyToBuffer(ShieldState().fromAddress, address); }
int ShieldDialog::utxoLimit() { return ShieldState().utxoLimit; }
double ShieldDialog::fee() { return ShieldState().fee; }
void ShieldDialog::setFee(double fee) { ShieldState().fee = std::clamp(fee, 0.0, 1.0); }
void ShieldDialog::setUtxoLimit(int limit) { ShieldState().utxoLimit = std::clamp(limit, 1, 100); }

void ShieldDialog::loadScope(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    const services::NodeRequests node = host.node();
    // Leaves before scopeLoading is set; otherwise the form would show a loading line for a
    // request that was never sent.
    if (!node.hasWorker()) return;
    s.scopeLoading = true;
    // Copied into the callback as the mark of this opening. An answer that finds a different
    // number in the state belongs to an earlier opening and is dropped. The callback fetches the
    // state again and holds no reference to this call's locals or to the host.
    const std::uint64_t opening = s.opening;
    node.countShieldScope([opening](const services::ShieldScope& scope) {
        ShieldDialogState& s = ShieldState();
        if (opening == s.opening) ApplyShieldScope(s, scope, uiTime());
    });
}

void ShieldDialog::submitOperation(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    // Marks the submission as begun before any route is chosen, so the path without a worker must
    // settle it through FailShieldSubmission.
    BeginShieldSubmission(s, uiTime());
    // The light route comes before the worker check because it goes through the host and needs no
    // node worker.
    if (host.lightMode() && s.mode == Mode::ShieldCoinbase) {
        const std::uint64_t opening = s.opening;
        host.shieldTransparent(s.toAddress.data(), [opening](const SendOutcome& outcome) {
            // The toast is shown even if the dialog has since been reopened, because the send
            // concerns the wallet and not this window. An unknown fate gets a warning, claiming
            // neither success nor failure.
            if (outcome.sent()) {
                Notifications::instance().success(tr("shield_light_sent"));
            } else if (outcome.fate == SendFate::Unknown) {
                Notifications::instance().warning(outcome.text);
            } else {
                Notifications::instance().error(std::string(tr("shield_send_failed")) + outcome.text);
            }
            ShieldDialogState& s = ShieldState();
            if (opening == s.opening) FinishLightShield(s, outcome);
        });
        return;
    }
    const services::NodeRequests node = host.node();
    if (!node.hasWorker()) {
        FailShieldSubmission(s, "RPC worker unavailable");
        return;
    }
    // Read now and captured by value, since the shared state may hold another mode by the time the
    // answer arrives. The tracker is captured for the same reason, which spares the callback a
    // reference to the host.
    const bool merge = s.mode == Mode::Merge;
    services::ShieldSubmission submission = services::BuildShieldSubmission(
        s.mode, s.source, s.fromAddress.data(), s.toAddress.data(), s.fee, s.utxoLimit);
    const std::uint64_t opening = s.opening;
    node.submitShield(std::move(submission), [merge, opening, track = host.operationTracker()](
                                                 const services::ShieldCall& call) {
        ShieldDialogState& s = ShieldState();
        const bool current = opening == s.opening;
        // A failure is announced for any opening, but only the opening that submitted has its
        // state changed. Returning here keeps the result from being read for an id when there was
        // an error.
        if (!call.error.empty()) {
            Notifications::instance().error(std::string(tr(merge ? "merge_send_failed" : "shield_send_failed")) +
                                            call.error);
            if (current) FailShieldSubmission(s, call.error);
            return;
        }
        const std::string opid = services::SubmittedOperationId(call.result);
        Notifications::instance().success(tr(merge ? "merge_started" : "shield_started"));
        // The App follows the operation whatever became of this opening.
        track(opid);
        if (current) FollowShieldOperation(s, opid);
    });
}

void ShieldDialog::pollOperation(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    const services::NodeRequests node = host.node();
    if (!node.hasWorker()) return;
    // Both fields are set before the request goes out, so the next tick passes ShieldRequestsDue a
    // state that already shows this poll and its start time.
    s.lastPollTime = uiTime();
    s.pollInFlight = true;
    const std::uint64_t opening = s.opening;
    node.shieldOperationStatus(s.opid, [opening](const services::ShieldCall& call) {
        ShieldDialogState& s = ShieldState();
        // Unlike a submission's answer, a stale poll is dropped whole, toast included. An
        // operation still in progress updates the state but announces nothing.
        if (opening != s.opening) return;
        const ShieldOutcome outcome = ApplyShieldStatus(s, call);
        if (!outcome.finished) return;
        if (outcome.succeeded) {
            Notifications::instance().success(outcome.announcement);
        } else {
            Notifications::instance().error(outcome.announcement);
        }
    });
}

void ShieldDialog::createDestination(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    s.creatingAddress = true;
    const std::uint64_t opening = s.opening;
    host.node().newShieldedAddress([opening](const services::ShieldCall& call) {
        ShieldDialogState& s = ShieldState();
        if (opening != s.opening) return;
        // Cleared before the result is examined, so that the create button comes back after a
        // failure as well.
        s.creatingAddress = false;
        const std::string address = call.error.empty() ? call.result.get<std::string>() : std::string();
        if (!call.error.empty() || address.empty()) {
            Notifications::instance().error(std::string(tr("shield_error_prefix")) + call.error);
            return;
        }
        // Only the buffer is filled; the selected row index stays as it was, and the combo preview
        // shows the new address from the buffer.
        CopyToBuffer(s.toAddress, address);
        Notifications::instance().success(tr("merge_addr_created"));
    });
}

bool ShieldDialog::mainButtonEnabled(const DialogHost& host) {
    return ShieldMainButtonEnabled(host.state(), host.lightMode());
}

void ShieldDialog::pressMain(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    // Checked again although the window draws the button disabled, because this method is public
    // and can be called without drawing.
    if (!mainButtonEnabled(host)) return;
    if (s.confirmStep) {
        submitOperation(host);
    } else {
        s.confirmStep = true;
    }
}

void ShieldDialog::tick(DialogHost& host) {
    if (!host.node().hasWorker()) return;
    // Both answers come from one look at the state, before either request alters it, so a poll
    // started here does not affect whether the scope loads in the same tick.
    const ShieldDue due = ShieldRequestsDue(ShieldState(), uiTime());
    if (due.poll) pollOperation(host);
    if (due.scope) loadScope(host);
}

}  // namespace zentara::ui
