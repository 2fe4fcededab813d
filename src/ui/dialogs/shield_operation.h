#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace zentara::rpc {
class RPCClient;
}

// The node work of the shield and merge dialog, apart from its drawing: what the node is asked,
// what its answers mean, and the dialog's state those answers finish into.
namespace zentara::ui {

class DialogHost;

enum class ShieldMode : int { ShieldCoinbase = 0, Merge = 1 };
enum class ShieldSource : int { Transparent = 0, Shielded = 1, Both = 2 };

// What the scope load counted: spendable confirmed transparent outputs and shielded notes.
struct ShieldScope {
    int transparentInputs = 0;
    int shieldedInputs = 0;
    double transparentTotal = 0;
    double shieldedTotal = 0;
    std::string error;
};
// Counts on the calling thread (the RPC worker's): `listunspent` [0] rows with confirmations
// and "spendable" absent or true, `z_listunspent` [0] rows with confirmations.
ShieldScope CountShieldScope(rpc::RPCClient* client);

// The merge sources the node is asked for: ["ANY_TADDR"], ["ANY_SAPLING"] or ["*"].
nlohmann::json MergeSources(int source);

// The inputs and the total of the chosen source (both kinds for Both).
int SelectedShieldInputs(const ShieldScope& counts, ShieldSource source);
double SelectedShieldTotal(const ShieldScope& counts, ShieldSource source);
// After a scope load: a source with nothing to spend gives way to one with something, and a
// consolidation takes the shielded notes when there are any.
ShieldSource AdjustShieldSource(ShieldSource source, const ShieldScope& counts, bool consolidate);

// One node call and its answer or the text of its failure.
struct ShieldCall {
    nlohmann::json result;
    std::string error;
};
ShieldCall CallShieldNode(rpc::RPCClient* client, const char* source, const char* method, const nlohmann::json& params);

// The submission: z_mergetoaddress [sources, to, fee, limit, limit] for a merge, else
// z_shieldcoinbase [from, to, fee, limit].
struct ShieldSubmission {
    const char* method;
    const char* source;  // the call's label in the node log
    nlohmann::json params;
};
ShieldSubmission BuildShieldSubmission(ShieldMode mode, ShieldSource source, const std::string& from,
                                       const std::string& to, double fee, int utxoLimit);
// The operation id of a submission's answer; empty when it carries none.
std::string SubmittedOperationId(const nlohmann::json& result);

// What one z_getoperationstatus answer says; anything but a first object whose "status" is
// "success" or "failed" (a failed call included) means the operation is still going.
enum class ShieldOperationState { Running, Succeeded, Failed };
struct ShieldOperationStatus {
    ShieldOperationState state = ShieldOperationState::Running;
    std::string message;  // the node's error message of a failure; empty when it gave none
};
ShieldOperationStatus ReadShieldOperationStatus(const ShieldCall& call);

// The dialog's state for the life of its window.
struct ShieldDialogState {
    bool open = false;
    ShieldMode mode = ShieldMode::ShieldCoinbase;
    bool consolidate = false;
    ShieldSource source = ShieldSource::Both;
    std::array<char, 512> fromAddress{'*'};
    std::array<char, 512> toAddress{};
    int selectedAddressIndex = -1;
    double fee = 0.0001;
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
    double scopeRetryAt = 0;  // a failed load is asked again from this UI time on
    ShieldScope counts;
    double lastPollTime = 0;
    bool pollInFlight = false;
    std::uint64_t opening = 0;  // raised by every opening
};
ShieldDialogState& ShieldState();

// The text key of why the main button is disabled; null when it is enabled but for a running
// submission.
const char* ShieldDisabledReason(const DialogHost& host);

}  // namespace zentara::ui
