/*
 * Declares the data of one refresh run and the service that performs it. A request of flags
 * becomes a plan of steps, the steps yield step results, and the results that could be used are
 * merged into a bundle. LiteRefreshResult returns all of these together, so a caller can read the
 * merged values and still look into a single step, as the worker does for server failures. The
 * prepare, execute and parse stages are public next to run, and every method is const.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wallet/lite_client_bridge.h"
#include "wallet/lite_connection_config.h"
#include "wallet/lite_gate.h"
#include "wallet/lite_reply_parser.h"
#include "wallet/lite_status.h"

namespace zentara::wallet {

// Info is zero and also the default in the step structs, so a default-made step looks like an info
// step; test its ok flag before relying on the command.
enum class LiteRefreshCommand : std::int32_t { Info = 0, Height = 1, Balance = 2, Addresses = 3, Notes = 4, List = 5 };

const char* liteRefreshCommandName(LiteRefreshCommand command);

struct LiteRefreshRequest {
    std::string serverUrl;
    bool wantInfo = false;
    bool wantHeight = false;
    bool wantBalance = false;
    bool wantAddresses = false;
    bool wantNotes = false;
    bool wantList = false;
    // Guards syncStatus: the worker sets both after a successful sync step, and otherwise the
    // status stays at its defaults.
    bool hasSyncStatus = false;
    LiteSyncStatusReply syncStatus;
    // `balance`, `notes` and `list` sync first, which against a server that is down takes
    // minutes of retries: skip them when `info` has just failed.
    bool skipSyncingCommandsWhenInfoFails = false;
};

struct LiteRefreshStep {
    bool ok = false;
    LiteRefreshCommand command = LiteRefreshCommand::Info;
    LiteServerEntry server;
    std::uint64_t index = 0;
    bool custom = false;
    bool bridgeCallsEnabled = false;
    std::string commandText;
    std::string arguments;
    std::string error;
};

struct LiteRefreshPlan {
    bool ok = false;
    std::vector<LiteRefreshStep> steps;
    std::string error;
};

struct LiteRefreshStepResult {
    bool ok = false;
    bool bridgeCalled = false;
    bool responseReceived = false;
    bool stepOk = false;
    // Tells which payload below is meaningful; the others keep their defaults. The worker checks
    // for Info before it reads info.
    LiteRefreshCommand command = LiteRefreshCommand::Info;
    LiteServerEntry server;
    std::uint64_t index = 0;
    bool custom = false;
    bool bridgeCallsEnabled = false;
    std::string commandText;
    std::string arguments;
    std::string stepError;
    LiteReplyError parseError = LiteReplyError::None;
    LiteSyncStatus status;
    std::string responseMarker = "<empty>";
    std::string failureText;
    // The library's own text for a step that needed the server and got no answer it could
    // use (what the server or the sync said); empty otherwise.
    std::string serverError;
    LiteInfoReply info;
    std::int64_t height = 0;
    LiteBalanceReply balance;
    LiteAddressesReply addresses;
    LiteNotesReply notes;
    std::vector<LiteTransaction> transactions;
};

// Each has-flag belongs to the value of the same name. Test the flag first: a height of 0 may just
// be the default. The worker takes hasInfo as the sign that the server was reachable.
struct LiteRefreshBundle {
    bool hasInfo = false;
    bool hasHeight = false;
    bool hasBalance = false;
    bool hasAddresses = false;
    bool hasNotes = false;
    bool hasList = false;
    bool hasSyncStatus = false;
    bool complete = false;
    // When this is zero and the request carried no sync status, the worker produces no snapshot
    // for the cycle.
    std::uint64_t succeededSteps = 0;
    LiteInfoReply info;
    std::int64_t height = 0;
    LiteBalanceReply balance;
    LiteAddressesReply addresses;
    LiteNotesReply notes;
    std::vector<LiteTransaction> transactions;
    LiteSyncStatusReply syncStatus;
};

struct LiteRefreshResult {
    bool ok = false;
    bool executed = false;
    bool planOk = false;
    std::vector<LiteRefreshStep> steps;
    std::string planError;
    std::vector<LiteRefreshStepResult> stepResults;
    LiteRefreshBundle bundle;
    LiteSyncStatus status;
    std::string statusText;
};

std::vector<LiteRefreshCommand> liteRefreshCommands(const LiteRefreshRequest& request);
LiteRefreshBundle mergeLiteRefreshSteps(const std::vector<LiteRefreshStepResult>& results,
                                        const LiteRefreshRequest& request);

// One refresh run: the read-only commands one after another, each reply parsed, the
// understood ones merged. Keeps no reply text.
class LiteRefreshService {
public:
    LiteRefreshService(LiteBuildCapabilities capabilities, LiteConnectionConfig config, const LiteClientBridge* bridge,
                       bool bridgeCallsEnabled);

    LiteRefreshResult run(const LiteRefreshRequest& request) const;

    LiteRefreshStep prepareStep(LiteRefreshCommand command, const std::string& serverUrl) const;
    LiteRefreshPlan prepare(const LiteRefreshRequest& request) const;
    LiteRefreshStepResult executeStep(const LiteRefreshStep& step) const;
    LiteRefreshStepResult parseStep(const LiteRefreshStep& step, const std::string& reply) const;

private:
    LiteConnectionConfig config_;
    // A raw pointer with no destructor here to release it, so the bridge's owner must keep it
    // alive while the service is in use.
    const LiteClientBridge* bridge_;
    LiteGate gate_;
};

}  // namespace zentara::wallet
