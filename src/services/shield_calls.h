#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace zentara::rpc {
class RPCClient;
}

// What the shield and merge dialog asks the node and what the answers mean: the spendable
// inputs, the submission of z_shieldcoinbase or z_mergetoaddress, and the operation's status.
namespace zentara::services {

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

}  // namespace zentara::services
