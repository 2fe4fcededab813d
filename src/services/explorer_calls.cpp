/*
 * Asks the node about blocks, transactions and the mempool and turns its JSON answers into
 * explorer rows and details. A height is first resolved to a hash and the hash to a block, which
 * the Parse... functions accept only if it states the height asked for. Those functions do no
 * calls themselves, so they can be used on an answer from elsewhere. A std::exception from a call
 * stays inside its Fetch... or lookup function and becomes an empty result, a null or an error
 * text.
 */
#include "services/explorer_calls.h"

#include <exception>
#include <limits>
#include <type_traits>

#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"

namespace zentara::services {

using json = nlohmann::json;

namespace {

// A present key must carry the type the page reads; a missing one takes the default.
template <typename T>
bool readOptional(const json& object, const char* key, T& out) {
    const auto it = object.find(key);
    // An explicit null counts as missing: `out` keeps what the caller put there and the read
    // succeeds.
    if (it == object.end() || it->is_null()) return true;
    // The branches are chosen at compile time because the range check further down would not
    // compile for a string.
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        // Integers pass here too, so a difficulty written as 1 is as good as 1.0.
        if (!it->is_number()) return false;
    } else {
        // A fraction is refused even when whole: 12.0 is a floating-point value in the JSON
        // library.
        if (!it->is_number_integer()) return false;
        // Read wide and compared before narrowing: a "size" of 3000000000 is over an int's
        // 2147483647, so it is refused instead of wrapping to a negative number.
        const auto wide = it->get<int64_t>();
        if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()) return false;
    }
    out = it->get<T>();
    return true;
}

// The identity check shared by both block parsers. The outputs are written only after height and
// hash have both passed, so a refusal leaves them as they were.
bool readCommon(const json& block, int height, int& outHeight, std::string& outHash) {
    if (!block.is_object()) return false;
    const auto h = block.find("height");
    // Compared in 64 bits: 4294967297 would be cut to 1 in an int and pass for block 1.
    if (h == block.end() || !h->is_number_integer() || h->get<int64_t>() != height) return false;
    const auto hash = block.find("hash");
    if (hash == block.end() || !hash->is_string() || hash->get_ref<const std::string&>().empty()) return false;
    outHeight = height;
    outHash = hash->get<std::string>();
    return true;
}

}  // namespace

// The hash comparison ties the row to the block that was requested, beyond the height that
// readCommon checks.
std::optional<ExplorerBlockCache::Block> ParseRecentBlock(const json& block, int height, const std::string& hash) {
    ExplorerBlockCache::Block row;
    if (!readCommon(block, height, row.height, row.hash) || row.hash != hash) return std::nullopt;
    // One field of the wrong type drops the whole row, while a missing one merely keeps its
    // initial value.
    if (!readOptional(block, "time", row.time) || !readOptional(block, "size", row.size) ||
        !readOptional(block, "difficulty", row.difficulty)) {
        return std::nullopt;
    }
    // Unlike the fields above, a "tx" that is no array doesn't refuse the block; the count then
    // stays at its initial value.
    if (const auto tx = block.find("tx"); tx != block.end() && tx->is_array()) row.tx_count = static_cast<int>(tx->size());
    return row;
}

std::optional<ExplorerBlockDetail> ParseBlockDetail(const json& block, int height) {
    ExplorerBlockDetail detail;
    if (!readCommon(block, height, detail.height, detail.hash)) return std::nullopt;
    // Absent links are normal and must not refuse the block: the first block has no previous hash
    // and the newest no next one. Those strings then stay empty.
    if (!readOptional(block, "time", detail.time) || !readOptional(block, "confirmations", detail.confirmations) ||
        !readOptional(block, "size", detail.size) || !readOptional(block, "difficulty", detail.difficulty) ||
        !readOptional(block, "bits", detail.bits) || !readOptional(block, "merkleroot", detail.merkleRoot) ||
        !readOptional(block, "previousblockhash", detail.previousHash) ||
        !readOptional(block, "nextblockhash", detail.nextHash)) {
        return std::nullopt;
    }
    if (const auto tx = block.find("tx"); tx != block.end() && tx->is_array()) {
        // Ids come as plain strings or inside transaction objects, depending on how verbose the
        // answer is. Other elements are skipped, so `txids` can be shorter than the array.
        for (const json& id : *tx) {
            if (id.is_string()) detail.txids.push_back(id.get<std::string>());
            else if (id.is_object() && id.contains("txid") && id["txid"].is_string()) detail.txids.push_back(id["txid"].get<std::string>());
        }
    }
    return detail;
}

// Lenient where the block parsers are strict: a bad member costs only itself, and a null or
// otherwise unusable transaction gives an empty list.
std::vector<ExplorerTxOutput> ParseTxOutputs(const json& tx) {
    std::vector<ExplorerTxOutput> outputs;
    if (!tx.is_object()) return outputs;
    const auto vout = tx.find("vout");
    if (vout == tx.end() || !vout->is_array()) return outputs;
    for (const json& out : *vout) {
        // Skipped elements shift the later rows, so take an output's index from `n` and not from
        // its position in the result.
        if (!out.is_object()) continue;
        ExplorerTxOutput row;
        if (const auto n = out.find("n"); n != out.end() && n->is_number_integer()) row.n = n->get<int>();
        if (const auto value = out.find("value"); value != out.end() && value->is_number()) row.value = value->get<double>();
        const auto script = out.find("scriptPubKey");
        if (script != out.end() && script->is_object()) {
            const auto addresses = script->find("addresses");
            if (addresses != script->end() && addresses->is_array()) {
                for (const json& a : *addresses) {
                    if (a.is_string()) row.addresses.push_back(a.get<std::string>());
                }
            }
        }
        // Kept even without addresses: {"n": 1, "value": 0.5} becomes a row with index 1, value
        // 0.5 and an empty address list.
        outputs.push_back(std::move(row));
    }
    return outputs;
}

std::optional<ExplorerBlockCache::Block> FetchRecentBlock(rpc::RPCClient& client, int height) {
    try {
        rpc::RpcSourceScope source("Explorer tab / Recent blocks");
        const json hash = client.call("getblockhash", json::array({height}));
        // The hash is passed on as the JSON string it came in, and again as text for the
        // comparison with the block's own hash. Any other type falls through to the empty result.
        if (hash.is_string()) return ParseRecentBlock(client.call("getblock", json::array({hash})), height, hash.get<std::string>());
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

ExplorerMempoolSummary FetchMempoolSummary(rpc::RPCClient& client) {
    ExplorerMempoolSummary summary;
    try {
        rpc::RpcSourceScope source("Explorer tab / Mempool summary");
        const json info = client.call("getmempoolinfo", json::array());
        if (info.is_object()) {
            // Each member is tested with contains() first, because operator[] on a const object
            // must not be given a missing key. The two are independent: a bad "size" still lets
            // "bytes" through.
            if (info.contains("size") && info["size"].is_number_integer()) summary.size = info["size"].get<int>();
            if (info.contains("bytes") && info["bytes"].is_number_integer()) summary.bytes = info["bytes"].get<int64_t>();
        }
    } catch (const std::exception&) {
    }
    return summary;
}

std::string FetchBlockHashAt(rpc::RPCClient& client, int height) {
    try {
        rpc::RpcSourceScope source("Explorer tab / Cache validation");
        const json hash = client.call("getblockhash", json::array({height}));
        if (hash.is_string()) return hash.get<std::string>();
    } catch (const std::exception&) {
    }
    return {};
}

// Tries the hash as a block and then as a transaction, since the text alone doesn't tell which it
// is. The flags say which of the two answers may be used; with both false nothing was found.
ExplorerHashLookup LookUpExplorerHash(rpc::RPCClient& client, const std::string& hash) {
    ExplorerHashLookup lookup;
    try {
        rpc::RpcSourceScope source("Explorer tab / Search");
        lookup.block = client.call("getblock", json::array({hash}));
        // Only an exception leads on to the transaction call. An answer that is no object ends the
        // search with both flags false.
        lookup.blockFound = lookup.block.is_object();
    } catch (const std::exception&) {
        try {
            // The first scope was already destroyed when its try block was left, so this call
            // needs its own.
            rpc::RpcSourceScope source("Explorer tab / Search");
            // The 1 asks for the decoded object; without it the node answers with a hex string,
            // which would not count as found.
            lookup.tx = client.call("getrawtransaction", json::array({hash, 1}));
            lookup.txFound = lookup.tx.is_object();
        } catch (const std::exception&) {
        }
    }
    // A transaction in a block opens that block's detail: its height comes from its hash.
    const json& tx = lookup.tx;
    // A transaction still in the mempool has no "blockhash", so `owner` stays empty for it.
    if (lookup.txFound && tx.contains("blockhash") && tx["blockhash"].is_string()) {
        try {
            rpc::RpcSourceScope source("Explorer tab / Search");
            const json answer = client.call("getblock", json::array({tx["blockhash"]}));
            if (answer.is_object() && answer.contains("height") && answer["height"].is_number_integer()) {
                // The height comes from the answer itself, so that check is bound to pass here;
                // the hash and the field types are still tested. If this step fails, the
                // transaction remains found, without an owner.
                lookup.owner = ParseBlockDetail(answer, answer["height"].get<int>());
            }
        } catch (const std::exception&) {
        }
    }
    return lookup;
}

ExplorerBlockDetailReply FetchExplorerBlockDetail(rpc::RPCClient& client, int height) {
    ExplorerBlockDetailReply reply;
    // Declared outside the try so that parsing happens after it: `error` then holds only what the
    // calls threw.
    json block;
    try {
        rpc::RpcSourceScope source("Explorer tab / Block detail");
        const json hash = client.call("getblockhash", json::array({height}));
        if (!hash.is_string()) {
            reply.invalidAnswer = true;
            return reply;
        }
        block = client.call("getblock", json::array({hash}));
    } catch (const std::exception& e) {
        // A refusal leaves `detail` empty and `invalidAnswer` false, which lets the page tell it
        // from an unusable answer.
        reply.error = e.what();
        return reply;
    }
    reply.detail = ParseBlockDetail(block, height);
    reply.invalidAnswer = !reply.detail;
    return reply;
}

json FetchExplorerTransaction(rpc::RPCClient& client, const std::string& txid) {
    try {
        rpc::RpcSourceScope source("Explorer tab / Transaction detail");
        return client.call("getrawtransaction", json::array({txid, 1}));
    } catch (const std::exception&) {
        // Becomes a JSON null, for which ParseTxOutputs returns no outputs.
        return nullptr;
    }
}

}  // namespace zentara::services
