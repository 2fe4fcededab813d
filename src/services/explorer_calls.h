#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/explorer_block_cache.h"

namespace zentara::rpc {
class RPCClient;
}

// What the block explorer asks the node and what an answer must look like to be taken. The
// Fetch... calls run on any thread (the RPC worker's) and touch nothing but the client.
namespace zentara::services {

// A recent-blocks answer: an object with the height asked and the hash `getblockhash` gave;
// none otherwise.
std::optional<ExplorerBlockCache::Block> ParseRecentBlock(const nlohmann::json& block, int height,
                                                          const std::string& hash);

struct ExplorerBlockDetail {
    int height = 0;
    std::string hash;
    int64_t time = 0;
    int confirmations = 0;
    int size = 0;
    double difficulty = 0;
    std::string bits;
    std::string merkleRoot;
    std::string previousHash;
    std::string nextHash;
    std::vector<std::string> txids;
};
// The detail dialog's block; none when the answer is not a block object of `height`.
std::optional<ExplorerBlockDetail> ParseBlockDetail(const nlohmann::json& block, int height);

// One output of a transaction detail: its index, value and addresses (empty for a shielded one).
struct ExplorerTxOutput {
    int n = 0;
    double value = 0;
    std::vector<std::string> addresses;
};
std::vector<ExplorerTxOutput> ParseTxOutputs(const nlohmann::json& tx);

// One row of the recent-blocks list: getblockhash, then getblock of that hash.
std::optional<ExplorerBlockCache::Block> FetchRecentBlock(rpc::RPCClient& client, int height);

struct ExplorerMempoolSummary {
    int size = 0;
    int64_t bytes = 0;
};
// getmempoolinfo's "size" and "bytes" where they are integers; zeros otherwise.
ExplorerMempoolSummary FetchMempoolSummary(rpc::RPCClient& client);

// The node's hash at `height`; empty when it gave none.
std::string FetchBlockHashAt(rpc::RPCClient& client, int height);

// A searched hash: a block, else a transaction with the block it is in (its detail) when mined.
struct ExplorerHashLookup {
    nlohmann::json block;
    nlohmann::json tx;
    bool blockFound = false;
    bool txFound = false;
    std::optional<ExplorerBlockDetail> owner;
};
ExplorerHashLookup LookUpExplorerHash(rpc::RPCClient& client, const std::string& hash);

struct ExplorerBlockDetailReply {
    std::optional<ExplorerBlockDetail> detail;
    std::string error;           // the node's text when it refused
    bool invalidAnswer = false;  // the node answered something that is no block of the height;
                                 // the page says so in the user's language
};
ExplorerBlockDetailReply FetchExplorerBlockDetail(rpc::RPCClient& client, int height);

// getrawtransaction verbose; null when the node refused.
nlohmann::json FetchExplorerTransaction(rpc::RPCClient& client, const std::string& txid);

}  // namespace zentara::services
