/*
 * Runs a chosen set of read commands against the light library and gathers their parsed replies
 * into one bundle. run() first turns the request into a plan of steps, then asks the gate, then
 * executes the steps in order and merges those that succeeded. A failed step does not stop the
 * others, so a bundle can be partial: ok needs just one success, or a sync status supplied by the
 * caller, while bundle.complete needs every requested command. Each step result carries its own
 * error, and the overall status falls back to the first failure when nothing was usable.
 */
#include "wallet/lite_refresh_service.h"

#include <utility>

#include "wallet/lite_sync_service.h"

namespace zentara::wallet {

namespace {

// Copies what is known before the call. ok is left at its default, so a skipped step or a failed
// call counts as not succeeded; stepOk only says that the step was prepared properly.
LiteRefreshStepResult resultOfStep(const LiteRefreshStep& step) {
    LiteRefreshStepResult result;
    result.stepOk = step.ok;
    result.command = step.command;
    result.server = step.server;
    result.index = step.index;
    result.custom = step.custom;
    result.bridgeCallsEnabled = step.bridgeCallsEnabled;
    result.commandText = step.commandText;
    result.arguments = step.arguments;
    result.stepError = step.error;
    return result;
}

// The commands that run() may skip after a failed info; height and addresses are still tried.
bool syncsFirst(LiteRefreshCommand command) {
    return command == LiteRefreshCommand::Balance || command == LiteRefreshCommand::Notes ||
           command == LiteRefreshCommand::List;
}

}  // namespace

const char* liteRefreshCommandName(LiteRefreshCommand command) {
    switch (command) {
        case LiteRefreshCommand::Info: return "info";
        case LiteRefreshCommand::Height: return "height";
        case LiteRefreshCommand::Balance: return "balance";
        case LiteRefreshCommand::Addresses: return "addresses";
        case LiteRefreshCommand::Notes: return "notes";
        case LiteRefreshCommand::List: return "list";
    }
    return "unknown";
}

// The order matters: Info comes first so that its failure is known before the commands that may be
// skipped because of it. A request with no flag set gives an empty list, which prepare() refuses.
std::vector<LiteRefreshCommand> liteRefreshCommands(const LiteRefreshRequest& request) {
    std::vector<LiteRefreshCommand> commands;
    if (request.wantInfo) commands.push_back(LiteRefreshCommand::Info);
    if (request.wantHeight) commands.push_back(LiteRefreshCommand::Height);
    if (request.wantBalance) commands.push_back(LiteRefreshCommand::Balance);
    if (request.wantAddresses) commands.push_back(LiteRefreshCommand::Addresses);
    if (request.wantNotes) commands.push_back(LiteRefreshCommand::Notes);
    if (request.wantList) commands.push_back(LiteRefreshCommand::List);
    return commands;
}

LiteRefreshBundle mergeLiteRefreshSteps(const std::vector<LiteRefreshStepResult>& results,
                                        const LiteRefreshRequest& request) {
    LiteRefreshBundle bundle;
    if (request.hasSyncStatus) {
        bundle.hasSyncStatus = true;
        bundle.syncStatus = request.syncStatus;
    }
    for (const auto& r : results) {
        // A failed step leaves its has-flag unset, so a reader can tell missing data from an empty
        // reply.
        if (!r.ok) continue;
        ++bundle.succeededSteps;
        switch (r.command) {
            case LiteRefreshCommand::Info:
                bundle.hasInfo = true;
                bundle.info = r.info;
                break;
            case LiteRefreshCommand::Height:
                bundle.hasHeight = true;
                bundle.height = r.height;
                break;
            case LiteRefreshCommand::Balance:
                bundle.hasBalance = true;
                bundle.balance = r.balance;
                break;
            case LiteRefreshCommand::Addresses:
                bundle.hasAddresses = true;
                bundle.addresses = r.addresses;
                break;
            case LiteRefreshCommand::Notes:
                bundle.hasNotes = true;
                bundle.notes = r.notes;
                break;
            case LiteRefreshCommand::List:
                bundle.hasList = true;
                bundle.transactions = r.transactions;
                break;
        }
    }
    // Compares the number requested with the number that succeeded: info, height and balance with
    // only height answered gives 3 against 1, so not complete. A supplied sync status does not
    // count as a step.
    bundle.complete = liteRefreshCommands(request).size() == bundle.succeededSteps;
    return bundle;
}

// The gate is built with rolloutDisabled false and no rollout text, so this service never reports
// RolloutDisabled.
LiteRefreshService::LiteRefreshService(LiteBuildCapabilities capabilities, LiteConnectionConfig config,
                                       const LiteClientBridge* bridge, bool bridgeCallsEnabled)
    : config_(std::move(config)),
      bridge_(bridge),
      gate_("lite wallet gateway", capabilities, bridge, {bridgeCallsEnabled, false, {}}) {}

// Selects a server without asking the gate or the bridge. An empty serverUrl takes the
// configuration's choice, and a refused one leaves ok false with the reason in error.
LiteRefreshStep LiteRefreshService::prepareStep(LiteRefreshCommand command, const std::string& serverUrl) const {
    LiteRefreshStep step;
    step.command = command;
    step.bridgeCallsEnabled = gate_.bridgeCallsEnabled();
    step.commandText = liteRefreshCommandName(command);
    const LiteServerSelection selection =
        selectRequestedLiteServer(config_, serverUrl, "lite gateway server URL is not usable");
    if (selection.ok) {
        step.ok = true;
        step.server = selection.server;
        step.index = selection.index;
        step.custom = selection.custom;
    } else {
        step.error = selection.error;
    }
    return step;
}

// All or nothing: the first step that cannot be prepared ends the plan with ok false. The steps
// share one URL and one configuration, and selection is repeatable, so they all get the same
// server.
LiteRefreshPlan LiteRefreshService::prepare(const LiteRefreshRequest& request) const {
    LiteRefreshPlan plan;
    const auto commands = liteRefreshCommands(request);
    if (commands.empty()) {
        plan.error = "lite refresh request has no commands";
        return plan;
    }
    for (const auto command : commands) {
        LiteRefreshStep step = prepareStep(command, request.serverUrl);
        if (!step.ok) {
            plan.error = step.error;
            return plan;
        }
        plan.steps.push_back(std::move(step));
    }
    plan.ok = true;
    return plan;
}

// Uses bridge_ without a null test, so it may run only after the gate has answered Ready, as run()
// ensures. The call passes the command text and arguments; the step's server is only recorded in
// the result.
LiteRefreshStepResult LiteRefreshService::executeStep(const LiteRefreshStep& step) const {
    const LiteBridgeResult reply = bridge_->execute(step.commandText, step.arguments);
    if (reply.ok) {
        LiteRefreshStepResult parsed = parseStep(step, reply.output);
        // A failure of these is a text of the server's or the sync's, never a secret.
        if (!parsed.ok && step.command != LiteRefreshCommand::Addresses && step.command != LiteRefreshCommand::Height) {
            // A bridge call can succeed and still return text that does not parse as the expected
            // data. That text is kept here for the caller; for addresses and height only
            // parseError tells of the failure.
            parsed.serverError = reply.output;
        }
        return parsed;
    }
    LiteRefreshStepResult result = resultOfStep(step);
    result.serverError = reply.error;
    result.bridgeCalled = true;
    result.responseMarker = liteTextMarker(!reply.error.empty());
    result.status = liteStatus(LiteSyncStatus::Failed, "lite wallet gateway bridge call failed");
    result.failureText = result.status.message;
    return result;
}

// Starts from success and lets a parser take it back. A failed parse clears ok and sets
// parseError, but status stays Ready and failureText is not filled, so callers must go by ok.
LiteRefreshStepResult LiteRefreshService::parseStep(const LiteRefreshStep& step, const std::string& reply) const {
    LiteRefreshStepResult result = resultOfStep(step);
    result.ok = true;
    result.bridgeCalled = true;
    result.responseReceived = true;
    result.status = liteStatus(LiteSyncStatus::Ready, "lite gateway response parsed into intermediate refresh model");
    result.responseMarker = "<redacted>";
    // Serves every parser because each returns ok, value and error, whatever the type of value. On
    // failure the target keeps its default contents.
    const auto take = [&](auto parsed, auto& target) {
        if (parsed.ok) {
            target = std::move(parsed.value);
        } else {
            result.ok = false;
            result.parseError = parsed.error;
        }
    };
    switch (step.command) {
        case LiteRefreshCommand::Info: take(parseLiteInfoReply(reply), result.info); break;
        case LiteRefreshCommand::Height: take(parseLiteHeightReply(reply), result.height); break;
        case LiteRefreshCommand::Balance: take(parseLiteBalanceReply(reply), result.balance); break;
        case LiteRefreshCommand::Addresses: take(parseLiteAddressesReply(reply), result.addresses); break;
        case LiteRefreshCommand::Notes: take(parseLiteNotesReply(reply), result.notes); break;
        case LiteRefreshCommand::List: take(parseLiteListReply(reply), result.transactions); break;
    }
    return result;
}

// Reports a planning error ahead of a closed gate, and both end the run with executed false. The
// planned steps are copied into the result before either check, so a run refused by the gate still
// shows what it would have done.
LiteRefreshResult LiteRefreshService::run(const LiteRefreshRequest& request) const {
    LiteRefreshResult result;
    LiteRefreshPlan plan = prepare(request);
    result.planOk = plan.ok;
    result.steps = plan.steps;
    result.planError = plan.error;
    if (!plan.ok) {
        result.status = liteStatus(LiteSyncStatus::Failed, plan.error);
        result.statusText = plan.error;
        return result;
    }
    // The gate looks at the stored configuration, so a usable server must be configured even when
    // the request names its own.
    if (gate_.check(config_) != LiteGateResult::Ready) {
        result.status = gate_.status(config_);
        result.statusText = result.status.message;
        return result;
    }
    result.executed = true;
    bool infoFailed = false;
    for (const auto& step : plan.steps) {
        // Skipped steps are still recorded as failures, so stepResults has one entry per planned
        // step. With info, height and balance requested and info failing, height is still executed
        // and balance is skipped.
        if (infoFailed && request.skipSyncingCommandsWhenInfoFails && syncsFirst(step.command)) {
            LiteRefreshStepResult skipped = resultOfStep(step);
            skipped.status = liteStatus(LiteSyncStatus::Failed, "skipped: the light server did not answer info");
            skipped.failureText = skipped.status.message;
            result.stepResults.push_back(std::move(skipped));
            continue;
        }
        result.stepResults.push_back(executeStep(step));
        // Covers an info reply that did not parse as well as a failed bridge call, since both
        // leave ok false.
        if (step.command == LiteRefreshCommand::Info && !result.stepResults.back().ok) infoFailed = true;
    }
    result.bundle = mergeLiteRefreshSteps(result.stepResults, request);
    // A supplied sync status is usable data by itself: the result is ok even when all steps
    // failed, and the status then comes from that sync reply.
    if (result.bundle.succeededSteps > 0 || request.hasSyncStatus) {
        result.ok = true;
        result.status = request.hasSyncStatus
                            ? liteSyncStatusFromReply(request.syncStatus)
                            : liteStatus(LiteSyncStatus::Ready,
                                         "lite wallet refresh bundle assembled; runtime wallet state is unchanged");
        return result;
    }
    const LiteRefreshStepResult* firstFailed = nullptr;
    for (const auto& r : result.stepResults) {
        if (!r.ok) {
            firstFailed = &r;
            break;
        }
    }
    if (firstFailed) {
        result.status = firstFailed->status;
        result.statusText = firstFailed->failureText;
    }
    // A first failure that was a parse error has no failureText and a status still saying Ready.
    // Testing the text for emptiness replaces both with a general failure, so a run without data
    // never ends as Ready.
    if (result.statusText.empty()) {
        result.status = liteStatus(LiteSyncStatus::Failed, "lite refresh produced no usable data");
        result.statusText = result.status.message;
    }
    return result;
}

}  // namespace zentara::wallet
