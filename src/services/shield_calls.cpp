/*
 * Wraps the node calls behind the shield and merge dialog and turns their JSON answers into plain
 * records. BuildShieldSubmission prepares a method, label and parameters that fit CallShieldNode;
 * SubmittedOperationId then takes the operation id from the answer, and ReadShieldOperationStatus
 * judges a later status answer. CountShieldScope stands apart and makes its own two calls. The
 * functions that call the node catch standard exceptions and hand the text back in an error field,
 * so callers must look at that field before using the result. No state is kept between calls.
 */
#include "services/shield_calls.h"

#include <exception>
#include <stdexcept>

#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"

namespace zentara::services {

using json = nlohmann::json;

// An exception ends the count but keeps what was added so far, so with a non-empty error the
// totals may be partial: if the second call fails, the transparent figures are still filled in.
ShieldScope CountShieldScope(rpc::RPCClient* client) {
    ShieldScope scope;
    rpc::RpcSourceScope label("Shield dialog / Scope count");
    try {
        if (!client) throw std::runtime_error("Not connected");
        const json transparent = client->call("listunspent", json::array({0}));
        if (transparent.is_array()) {
            for (const json& row : transparent) {
                const int confirmations = row.value("confirmations", 0);
                bool spendable = true;
                // A "spendable" that is present but not a boolean makes get throw, which ends the
                // whole count with an error.
                if (const auto it = row.find("spendable"); it != row.end()) spendable = it->get<bool>();
                // The call asks with a minimum of 0 confirmations, so unconfirmed outputs are in
                // the answer and have to be dropped here.
                if (confirmations <= 0 || !spendable) continue;
                ++scope.transparentInputs;
                scope.transparentTotal += row.value("amount", 0.0);
            }
        }
        const json shielded = client->call("z_listunspent", json::array({0}));
        if (shielded.is_array()) {
            for (const json& row : shielded) {
                if (row.value("confirmations", 0) <= 0) continue;
                ++scope.shieldedInputs;
                scope.shieldedTotal += row.value("amount", 0.0);
            }
        }
    } catch (const std::exception& e) {
        scope.error = e.what();
    }
    return scope;
}

// Takes a plain int, and a number outside the enum falls through to the "*" of Both.
json MergeSources(int source) {
    switch (static_cast<ShieldSource>(source)) {
        case ShieldSource::Transparent:
            return json::array({"ANY_TADDR"});
        case ShieldSource::Shielded:
            return json::array({"ANY_SAPLING"});
        case ShieldSource::Both:
            break;
    }
    return json::array({"*"});
}

// A missing client is reported through the same error field as a failed call. The label stays in
// scope until the call has returned.
ShieldCall CallShieldNode(rpc::RPCClient* client, const char* source, const char* method, const json& params) {
    ShieldCall out;
    rpc::RpcSourceScope label(source);
    try {
        if (!client) throw std::runtime_error("Not connected");
        out.result = client->call(method, params);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

// `from` is used only for shielding coinbase and `source` only for a merge; the other mode ignores
// it.
ShieldSubmission BuildShieldSubmission(ShieldMode mode, ShieldSource source, const std::string& from,
                                       const std::string& to, double fee, int utxoLimit) {
    if (mode == ShieldMode::Merge) {
        return {"z_mergetoaddress", "Shield dialog / Consolidate",
                json::array({MergeSources(static_cast<int>(source)), to, fee, utxoLimit, utxoLimit})};
    }
    return {"z_shieldcoinbase", "Shield dialog / Shield coinbase", json::array({from, to, fee, utxoLimit})};
}

std::string SubmittedOperationId(const json& result) {
    if (!result.is_object()) return {};
    const auto opid = result.find("opid");
    return opid != result.end() && opid->is_string() ? opid->get<std::string>() : std::string();
}

// Each early return leaves the state at Running, so a failed or malformed poll does not end the
// operation for the caller. Only the first entry of the answer is read.
ShieldOperationStatus ReadShieldOperationStatus(const ShieldCall& call) {
    ShieldOperationStatus out;
    if (!call.error.empty() || !call.result.is_array() || call.result.empty()) return out;
    const json& op = call.result.front();
    if (!op.is_object()) return out;
    const auto status = op.find("status");
    if (status == op.end() || !status->is_string()) return out;
    if (*status == "success") {
        out.state = ShieldOperationState::Succeeded;
    } else if (*status == "failed") {
        out.state = ShieldOperationState::Failed;
        if (const auto error = op.find("error"); error != op.end() && error->is_object()) {
            if (const auto text = error->find("message"); text != error->end() && text->is_string()) {
                out.message = text->get<std::string>();
            }
        }
    }
    return out;
}

}  // namespace zentara::services
