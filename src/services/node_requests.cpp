/*
 * Requests to the node are packed into jobs for the RPC worker, and the answers come back through
 * callbacks run on the UI thread. The public requests differ mainly in the function their job
 * calls and in the result type; `post` does the queuing for them and keeps the result alive
 * between the two threads. CallNodeRaw makes the console's call for both its queued and its
 * immediate form. The client is a borrowed pointer that must stay alive until the queued jobs have
 * run.
 */
#include "services/node_requests.h"

#include <exception>
#include <memory>
#include <utility>

#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"
#include "rpc/rpc_worker.h"

namespace zentara::services {

using json = nlohmann::json;

RawNodeReply CallNodeRaw(rpc::RPCClient& client, const std::string& method, const json& params) {
    rpc::RpcSourceScope scope("Console tab / User command");
    try {
        return {client.callRaw(method, params), false};
    } catch (const std::exception& e) {
        // The failure's message takes the place of the reply text, so `isError` alone tells the
        // two apart.
        return {e.what(), true};
    }
}

bool NodeRequests::connected() const { return client_ && client_->isConnected(); }

// `job` runs on the worker with the client (null when there is none); its result lives until
// `done` has run on the UI thread, or until the worker drops the callback unrun.
template <class Result, class Job>
bool NodeRequests::post(Job job, std::function<void(const Result&)> done) const {
    if (!worker_) return false;
    // The job takes a copy of the client pointer and not `this`, so the NodeRequests that posted
    // it may be gone when it runs. `post` catches nothing itself; a job reports failure inside its
    // result, as ValidateAddressOnNode does.
    worker_->post([client = client_, job = std::move(job), done = std::move(done)]() -> rpc::RPCWorker::MainCallback {
        // Copies of the callback share this one result, so copying the callback does not duplicate
        // a fetched key. It is destroyed, and a key in it wiped, with the last copy.
        auto result = std::make_shared<Result>(job(client));
        return [result, done] { done(*result); };
    });
    // True means the job was queued, not that the node answered.
    return true;
}

bool NodeRequests::validateAddress(std::string input, std::function<void(const AddressVerdict&)> done) const {
    // The job runs after this call may have returned, so it owns its input; the other requests
    // that take strings or lists do the same.
    return post<AddressVerdict>(
        [input = std::move(input)](rpc::RPCClient* client) { return ValidateAddressOnNode(client, input); },
        std::move(done));
}

bool NodeRequests::lookUpBlock(int height, std::function<void(const BlockLookup&)> done) const {
    return post<BlockLookup>([height](rpc::RPCClient* client) { return LookUpBlock(client, height); }, std::move(done));
}

bool NodeRequests::fetchKey(std::string address, NodeKey kind, std::function<void(const NodeKeyResult&)> done) const {
    return post<NodeKeyResult>(
        [address = std::move(address), kind](rpc::RPCClient* client) { return FetchNodeKey(client, address, kind); },
        std::move(done));
}

bool NodeRequests::exportKeyFile(std::vector<std::string> shielded, std::vector<std::string> transparent,
                                 std::string path, std::function<void(const KeyFileResult&)> done) const {
    return post<KeyFileResult>(
        [shielded = std::move(shielded), transparent = std::move(transparent), path = std::move(path)](
            rpc::RPCClient* client) { return ExportAllKeysToFile(client, shielded, transparent, path, std::time(nullptr)); },
        std::move(done));
}

bool NodeRequests::countShieldScope(std::function<void(const ShieldScope&)> done) const {
    return post<ShieldScope>([](rpc::RPCClient* client) { return CountShieldScope(client); }, std::move(done));
}

bool NodeRequests::submitShield(ShieldSubmission submission, std::function<void(const ShieldCall&)> done) const {
    // Source text, method and parameters come from the submission, while the two requests below
    // fix their own.
    return post<ShieldCall>(
        [submission = std::move(submission)](rpc::RPCClient* client) {
            return CallShieldNode(client, submission.source, submission.method, submission.params);
        },
        std::move(done));
}

bool NodeRequests::shieldOperationStatus(std::string operationId, std::function<void(const ShieldCall&)> done) const {
    return post<ShieldCall>(
        [id = std::move(operationId)](rpc::RPCClient* client) {
            return CallShieldNode(client, "Shield dialog / Op status", "z_getoperationstatus", json::array({id}));
        },
        std::move(done));
}

bool NodeRequests::newShieldedAddress(std::function<void(const ShieldCall&)> done) const {
    return post<ShieldCall>(
        [](rpc::RPCClient* client) {
            ShieldCall call = CallShieldNode(client, "Shield dialog / New z-address", "z_getnewaddress", json::array());
            // An error already set is kept, so a refused call shows its own message; only a call
            // that seemed to succeed, say with a number as its result, gets this one.
            if (call.error.empty() && !call.result.is_string()) call.error = "RPC result is not a string";
            return call;
        },
        std::move(done));
}

bool NodeRequests::recentBlock(int height,
                               std::function<void(const std::optional<ExplorerBlockCache::Block>&)> done) const {
    // The job dereferences the client, so a missing one is turned down before posting. `post`
    // captures the same pointer, so the check still holds when the job runs. The explorer requests
    // below and callRaw start the same way.
    if (!client_) return false;
    return post<std::optional<ExplorerBlockCache::Block>>(
        [height](rpc::RPCClient* client) { return FetchRecentBlock(*client, height); }, std::move(done));
}

bool NodeRequests::mempoolSummary(std::function<void(const ExplorerMempoolSummary&)> done) const {
    if (!client_) return false;
    return post<ExplorerMempoolSummary>([](rpc::RPCClient* client) { return FetchMempoolSummary(*client); },
                                        std::move(done));
}

bool NodeRequests::blockHashAt(int height, std::function<void(const std::string&)> done) const {
    if (!client_) return false;
    return post<std::string>([height](rpc::RPCClient* client) { return FetchBlockHashAt(*client, height); },
                             std::move(done));
}

bool NodeRequests::lookUpHash(std::string hash, std::function<void(const ExplorerHashLookup&)> done) const {
    if (!client_) return false;
    return post<ExplorerHashLookup>(
        [hash = std::move(hash)](rpc::RPCClient* client) { return LookUpExplorerHash(*client, hash); }, std::move(done));
}

bool NodeRequests::blockDetail(int height, std::function<void(const ExplorerBlockDetailReply&)> done) const {
    if (!client_) return false;
    return post<ExplorerBlockDetailReply>(
        [height](rpc::RPCClient* client) { return FetchExplorerBlockDetail(*client, height); }, std::move(done));
}

bool NodeRequests::transaction(std::string txid, std::function<void(const json&)> done) const {
    if (!client_) return false;
    return post<json>([txid = std::move(txid)](rpc::RPCClient* client) { return FetchExplorerTransaction(*client, txid); },
                      std::move(done));
}

bool NodeRequests::callRaw(std::string method, json params, std::function<void(const RawNodeReply&)> done) const {
    if (!client_) return false;
    return post<RawNodeReply>(
        [method = std::move(method), params = std::move(params)](rpc::RPCClient* client) {
            return CallNodeRaw(*client, method, params);
        },
        std::move(done));
}

RawNodeReply NodeRequests::callRawNow(const std::string& method, const json& params) const {
    // There is no false to return in this form, so a missing client becomes an error reply, shaped
    // like any other failed call.
    if (!client_) return {"Not connected", true};
    // Holds up the calling thread until the call returns or fails.
    return CallNodeRaw(*client_, method, params);
}

}  // namespace zentara::services
