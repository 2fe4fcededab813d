// Chain, mining and node-control methods.
#include <algorithm>
#include <cstdio>

#include "node_state.h"

namespace zentarad {

namespace {

constexpr int kVersion = 1030000;

// Sizes, difficulty and work are made up from the block's height and transaction count, so they
// are repeatable: a block at height 63 with two txids reports size 2000, difficulty 2.0 and
// chainwork 258049.
json blockJson(const NodeState& node, const Block& block, int verbosity) {
    json out = {
        {"hash", block.hash},
        {"confirmations", node.confirmations(block.height)},
        {"size", 1500 + 250 * static_cast<int>(block.txids.size())},
        {"height", block.height},
        {"version", 4},
        {"merkleroot", block.merkleRoot},
        {"time", block.time},
        {"nonce", std::to_string(block.nonce)},
        {"bits", "1f07ffff"},
        {"difficulty", 1.0 + 0.015625 * (block.height + 1)},
        {"chainwork", std::to_string(block.height * 4096 + 1)},
    };
    // Lists ids only, whatever the verbosity above 0: a caller asking for 2 gets no decoded
    // transactions.
    out["tx"] = block.txids;
    // Verbosity 0 replaces the whole object with a string. The two links below test is_object()
    // for this reason, as setting a key on a JSON string throws.
    if (verbosity == 0) out = json("04000000" + block.merkleRoot + block.hash);
    if (block.height > 0 && out.is_object()) out["previousblockhash"] = node.blocks[block.height - 1].hash;
    // The tip has no successor and height 0 no predecessor, so each of these blocks lacks one link
    // instead of indexing past the chain's ends.
    if (block.height < node.tip() && out.is_object()) out["nextblockhash"] = node.blocks[block.height + 1].hash;
    return out;
}

// Scans the chain from its start and returns a pointer into the state's own blocks, or null when
// no hash matches. Use it only under the state's lock and before blocks are added.
const Block* findBlock(const NodeState& node, const std::string& hash) {
    for (const auto& block : node.blocks) {
        if (block.hash == hash) return &block;
    }
    return nullptr;
}

// Needs a chain with at least its first block, since the key pool's age is read from
// blocks.front().
json getinfo(NodeState& node, const json&) {
    int connections = static_cast<int>(node.peers.size());
    json out = {
        {"version", kVersion},
        {"protocolversion", 170100},
        {"walletversion", 60000},
        {"balance", amountValue(node.transparentBalance(1))},
        {"blocks", node.tip()},
        {"longestchain", node.longestChain()},
        {"notarized", node.notarized()},
        {"timeoffset", 0},
        {"connections", connections},
        {"proxy", node.config.conf.count("proxy") ? node.config.conf.at("proxy") : ""},
        {"difficulty", node.difficulty()},
        {"testnet", false},
        {"keypoololdest", node.blocks.front().time},
        {"keypoolsize", 100},
        {"paytxfee", 0.0},
        {"relayfee", 0.000001},
        {"errors", ""},
    };
    // The field exists only for an encrypted wallet; a deadline that has passed is reported as 0,
    // meaning locked.
    if (node.encrypted) out["unlocked_until"] = node.unlockedUntil > node.now() ? node.unlockedUntil : 0;
    return out;
}

json getblockchaininfo(NodeState& node, const json&) {
    // Both pools are summed as whole integer units over unspent entries, and amountValue converts
    // only the finished sums, so no rounding builds up.
    std::int64_t transparent = 0;
    std::int64_t sapling = 0;
    for (const auto& utxo : node.utxos) {
        if (!utxo.spent) transparent += utxo.amount;
    }
    for (const auto& note : node.notes) {
        if (!note.spent) sapling += note.amount;
    }
    // Progress is tip over longest chain, with the divisor held at 1 or more so an empty chain
    // cannot divide by zero: tip 50 of 200 gives 0.25. Headers take the larger of the two, so they
    // never fall behind blocks.
    return {
        {"chain", "main"},
        {"blocks", node.tip()},
        {"headers", std::max(node.tip(), node.longestChain())},
        {"bestblockhash", node.blocks.back().hash},
        {"difficulty", node.difficulty()},
        {"verificationprogress", static_cast<double>(node.tip()) / std::max(1, node.longestChain())},
        {"longestchain", node.longestChain()},
        {"notarized", node.notarized()},
        {"chainwork", std::to_string(node.tip() * 4096 + 1)},
        {"pruned", node.prunedBelow > 0},
        {"size_on_disk", 1000000 + 2000 * node.tip()},
        {"commitments", static_cast<int>(node.notes.size())},
        {"valuePools",
         json::array({{{"id", "transparent"}, {"monitored", true}, {"chainValue", amountValue(transparent)},
                       {"chainValueZat", transparent}},
                      {{"id", "sapling"}, {"monitored", true}, {"chainValue", amountValue(sapling)},
                       {"chainValueZat", sapling}}})},
        {"initial_block_download_complete", true},
    };
}

json getblockhash(NodeState& node, const json& params) {
    const long long height = paramInt(params, 0, "height");
    // Checked while still signed: a negative height cast to size_t would become a huge index.
    if (height < 0 || height > node.tip()) throw RpcFailure(code::kInvalidParameter, "Block height out of range");
    return node.blocks[static_cast<std::size_t>(height)].hash;
}

json getblock(NodeState& node, const json& params) {
    const json* first = param(params, 0);
    if (!first) throw RpcFailure(code::kInvalidParameter, "Missing parameter hash|height");
    const int verbosity = static_cast<int>(paramInt(params, 1, "verbosity", 1));
    const Block* block = nullptr;
    if (first->is_string()) {
        const std::string text = first->get<std::string>();
        block = findBlock(node, text);
        // A string that matches no hash may still be a height. Digits only rules out a sign, so no
        // check for negatives is needed, and at most 11 digits keeps stoll from overflowing.
        // "0012" reads as height 12.
        if (!block && !text.empty() && text.size() < 12 && text.find_first_not_of("0123456789") == std::string::npos) {
            const long long height = std::stoll(text);
            if (height > node.tip()) throw RpcFailure(code::kInvalidParameter, "Block height out of range");
            block = &node.blocks[static_cast<std::size_t>(height)];
        }
    } else if (first->is_number_integer()) {
        const long long height = first->get<long long>();
        if (height < 0 || height > node.tip()) throw RpcFailure(code::kInvalidParameter, "Block height out of range");
        block = &node.blocks[static_cast<std::size_t>(height)];
    }
    // Also reached when the first parameter is neither a string nor an integer, since both
    // branches then leave the pointer null.
    if (!block) throw RpcFailure(code::kInvalidAddress, "Block not found");
    // prunedBelow is the lowest height still served: with 100, block 99 is refused and block 100
    // answered. getblockhash makes no such check and still gives the hash.
    if (block->height < node.prunedBelow) throw RpcFailure(code::kMisc, "Block not available (pruned data)");
    return blockJson(node, *block, verbosity);
}

json getmininginfo(NodeState& node, const json&) {
    // The local rate is 12.5 per thread while generating, and a count of -1 is taken as one
    // thread: -1 gives 12.5, 4 gives 50.
    return {
        {"blocks", node.tip()},
        {"currentblocksize", 0},
        {"currentblocktx", 0},
        {"difficulty", node.difficulty()},
        {"errors", ""},
        {"genproclimit", node.genThreads},
        {"localsolps", node.generate ? 12.5 * std::max(1, node.genThreads) : 0.0},
        {"networksolps", 48000},
        {"networkhashps", 48000},
        {"pooledtx", static_cast<int>(node.mempool.size())},
        {"testnet", false},
        {"chain", "main"},
        {"generate", node.generate},
    };
}

json getnetworkhashps(NodeState&, const json&) { return 48000; }

json getlocalsolps(NodeState& node, const json&) {
    return node.generate ? 12.5 * std::max(1, node.genThreads) : 0.0;
}

json setgenerate(NodeState& node, const json& params) {
    const json* flag = param(params, 0);
    // Only a JSON boolean passes; 1 or "true" is refused before any state changes.
    if (!flag || !flag->is_boolean()) throw RpcFailure(code::kTypeError, "Expected type bool for generate");
    node.generate = flag->get<bool>();
    node.genThreads = static_cast<int>(paramInt(params, 1, "genproclimit", -1));
    // Zero threads wins over the flag, so (true, 0) stops mining, while a missing count becomes -1
    // and leaves the flag as given.
    if (node.genThreads == 0) node.generate = false;
    node.lastMined = Clock::now();
    node.log.line(std::string("Miner ") + (node.generate ? "started" : "stopped"));
    return nullptr;
}

json generate(NodeState& node, const json& params) {
    const long long count = paramInt(params, 0, "numblocks");
    // The bound comes before the cast to int below and limits how long one call can hold the
    // state's lock.
    if (count < 0 || count > 10000) throw RpcFailure(code::kInvalidParameter, "Invalid number of blocks");
    // Must be read before mining moves the tip. From tip 10, three blocks return the hashes of
    // heights 11 to 13; a count of 0 returns an empty array.
    const int first = node.tip() + 1;
    node.mineBlocks(static_cast<int>(count), true);
    json hashes = json::array();
    for (int h = first; h <= node.tip(); ++h) hashes.push_back(node.blocks[static_cast<std::size_t>(h)].hash);
    return hashes;
}

json getrawtransaction(NodeState& node, const json& params) {
    const std::string txid = paramString(params, 0, "txid");
    const json* verboseParam = param(params, 1);
    // A nonzero integer or true asks for the object; anything else, including the string "1", gets
    // the bare hex.
    const bool verbose = verboseParam && ((verboseParam->is_number_integer() && verboseParam->get<long long>() != 0) ||
                                          (verboseParam->is_boolean() && verboseParam->get<bool>()));
    auto it = node.transactions.find(txid);
    if (it == node.transactions.end()) {
        throw RpcFailure(code::kInvalidAddress, "No information available about transaction");
    }
    const WalletTx& tx = it->second;
    if (!verbose) return tx.hex;
    json vout = json::array();
    for (const auto& detail : tx.details) {
        // Sends and shielded addresses are left out of the transparent outputs. "n" keeps the
        // recorded output index, so the numbers may have gaps.
        if (detail.category == "send" || looksShielded(detail.address)) continue;
        vout.push_back({{"value", amountValue(detail.amount)},
                        {"valueZat", detail.amount},
                        {"n", detail.vout},
                        {"scriptPubKey", {{"type", "pubkeyhash"}, {"addresses", json::array({detail.address})}}}});
    }
    json vin = json::array();
    // Only a coinbase gets an input entry; for other transactions the list stays empty.
    if (tx.coinbase) vin.push_back({{"coinbase", "03" + tx.txid.substr(0, 8)}, {"sequence", 4294967295u}});
    json out = {{"hex", tx.hex},     {"txid", tx.txid},     {"size", tx.hex.size() / 2}, {"version", 4}, {"locktime", 0},
                {"vin", vin},        {"vout", vout},        {"vShieldedSpend", json::array()},
                {"vShieldedOutput", json::array()},         {"confirmations", node.confirmations(tx.height)}};
    // Adds one entry per recorded output, all with the txid as "cmu": the count carries
    // information, the values do not tell outputs apart.
    for (std::size_t i = 0; i < tx.outputs.size(); ++i) out["vShieldedOutput"].push_back({{"cmu", tx.txid}});
    // A negative height means the transaction is in no block, so the block fields are omitted and
    // the chain is not indexed.
    if (tx.height >= 0) {
        out["blockhash"] = node.blocks[static_cast<std::size_t>(tx.height)].hash;
        out["time"] = node.blocks[static_cast<std::size_t>(tx.height)].time;
        out["blocktime"] = out["time"];
    }
    return out;
}

json getmempoolinfo(NodeState& node, const json&) {
    std::size_t bytes = 0;
    for (const auto& txid : node.mempool) {
        const auto it = node.transactions.find(txid);
        // Hex holds two digits per byte, so 600 characters count as 300 bytes. An id without a
        // stored transaction counts as 250.
        bytes += it == node.transactions.end() ? 250 : it->second.hex.size() / 2;
    }
    return {{"size", node.mempool.size()}, {"bytes", bytes}, {"usage", bytes * 3}};
}

json stop(NodeState& node, const json&) {
    // Only raises the flag, under the lock the caller already holds. The ticker in main polls it,
    // then waits 50 ms before closing the listener, so this answer can still leave.
    node.stopRequested = true;
    return "Zentara server stopping";
}

}  // namespace

// Entries are assigned, so a name registered again later replaces the earlier handler.
void registerChainMethods(MethodTable& table) {
    table["getinfo"] = getinfo;
    table["getblockchaininfo"] = getblockchaininfo;
    table["getblockhash"] = getblockhash;
    table["getblock"] = getblock;
    table["getblockcount"] = [](NodeState& node, const json&) -> json { return node.tip(); };
    table["getbestblockhash"] = [](NodeState& node, const json&) -> json { return node.blocks.back().hash; };
    table["getmininginfo"] = getmininginfo;
    table["getnetworkhashps"] = getnetworkhashps;
    table["getlocalsolps"] = getlocalsolps;
    table["setgenerate"] = setgenerate;
    table["generate"] = generate;
    table["getrawtransaction"] = getrawtransaction;
    table["getmempoolinfo"] = getmempoolinfo;
    table["stop"] = stop;
}

}  // namespace zentarad
