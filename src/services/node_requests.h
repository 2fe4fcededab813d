#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/explorer_block_cache.h"
#include "services/explorer_calls.h"
#include "services/node_keys.h"
#include "services/node_lookups.h"
#include "services/shield_calls.h"

namespace zentara::rpc {
class RPCClient;
class RPCWorker;
}  // namespace zentara::rpc

namespace zentara::services {

// A console line's call: the node's reply as text, or the failure's message.
struct RawNodeReply {
    std::string text;
    bool isError = false;
};
// callRaw on the calling thread, traced as "Console tab / User command".
RawNodeReply CallNodeRaw(rpc::RPCClient& client, const std::string& method, const nlohmann::json& params);

// The node as the dialogs, the explorer and the console ask it. A request runs on the RPC
// worker thread and hands its answer to `done` on the UI thread, when the App drains the
// worker's callbacks; it answers false, and never calls `done`, when it was not posted. The
// dialogs' requests need only the worker (without a client their answer is "Not connected"); the
// explorer's and the console's need the client too. A copy names the same client and worker,
// either of which may be absent. UI thread only.
class NodeRequests {
public:
    NodeRequests() = default;
    NodeRequests(rpc::RPCClient* client, rpc::RPCWorker* worker) : client_(client), worker_(worker) {}

    bool hasClient() const { return client_ != nullptr; }
    bool hasWorker() const { return worker_ != nullptr; }
    // The client is there and connected.
    bool connected() const;

    // ---- dialogs ----
    bool validateAddress(std::string input, std::function<void(const AddressVerdict&)> done) const;
    bool lookUpBlock(int height, std::function<void(const BlockLookup&)> done) const;
    // The key is wiped once `done` has returned; `done` copies what it keeps.
    bool fetchKey(std::string address, NodeKey kind, std::function<void(const NodeKeyResult&)> done) const;
    // The file is dated when the worker starts on it.
    bool exportKeyFile(std::vector<std::string> shielded, std::vector<std::string> transparent, std::string path,
                       std::function<void(const KeyFileResult&)> done) const;
    bool countShieldScope(std::function<void(const ShieldScope&)> done) const;
    bool submitShield(ShieldSubmission submission, std::function<void(const ShieldCall&)> done) const;
    bool shieldOperationStatus(std::string operationId, std::function<void(const ShieldCall&)> done) const;
    // A new shielded address; an answer that is no text is an error.
    bool newShieldedAddress(std::function<void(const ShieldCall&)> done) const;

    // ---- explorer ----
    bool recentBlock(int height, std::function<void(const std::optional<ExplorerBlockCache::Block>&)> done) const;
    bool mempoolSummary(std::function<void(const ExplorerMempoolSummary&)> done) const;
    bool blockHashAt(int height, std::function<void(const std::string&)> done) const;
    bool lookUpHash(std::string hash, std::function<void(const ExplorerHashLookup&)> done) const;
    bool blockDetail(int height, std::function<void(const ExplorerBlockDetailReply&)> done) const;
    bool transaction(std::string txid, std::function<void(const nlohmann::json&)> done) const;

    // ---- console ----
    bool callRaw(std::string method, nlohmann::json params, std::function<void(const RawNodeReply&)> done) const;
    // The same call at once on this thread, for a console without a worker; needs the client.
    RawNodeReply callRawNow(const std::string& method, const nlohmann::json& params) const;

private:
    template <class Result, class Job>
    bool post(Job job, std::function<void(const Result&)> done) const;

    rpc::RPCClient* client_ = nullptr;
    rpc::RPCWorker* worker_ = nullptr;
};

}  // namespace zentara::services
