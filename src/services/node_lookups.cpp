/*
 * Two node queries are turned into plain structs: whether an address is valid and the wallet's
 * own, and what the block at a given height contains. Exceptions from the call or from reading its
 * JSON are caught in the lookup and kept as text, so callers inspect the struct instead of
 * catching. A block lookup also carries a fault code, which BlockLookupMessage later turns into
 * the text to show.
 */
#include "services/node_lookups.h"

#include <exception>
#include <stdexcept>

#include "i18n/i18n.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"
#include "util/ascii.h"

namespace zentara::services {

using json = nlohmann::json;

AddressVerdict ValidateAddressOnNode(rpc::RPCClient* client, const std::string& input) {
    AddressVerdict verdict;
    const std::string address = util::trimWhitespace(input);
    // Picks the method below and keeps its value when the call fails. Blank input counts as not
    // shielded and is still sent to validateaddress.
    verdict.shielded = !address.empty() && address[0] == 'z';
    rpc::RpcSourceScope source("Receive tab / Validate address");
    try {
        if (!client) throw std::runtime_error("Not connected");
        const json answer = client->call(verdict.shielded ? "z_validateaddress" : "validateaddress", json::array({address}));
        verdict.valid = answer.value("isvalid", false);
        verdict.mine = answer.value("ismine", false);
    } catch (const std::exception& e) {
        verdict.error = e.what();
        // `valid` may already be set: an answer with "isvalid" true and a string for "ismine"
        // throws on the second read, and both must end up false.
        verdict.valid = false;
        verdict.mine = false;
    }
    return verdict;
}

BlockFacts ReadBlockFacts(const json& block) {
    if (!block.is_object()) throw std::runtime_error("block is not a JSON object");
    BlockFacts facts;
    // value() falls back to the default only when the member is absent. The first block of a chain
    // has no predecessor and the newest no successor, so those hashes stay empty.
    facts.hash = block.value("hash", std::string());
    facts.time = block.value("time", std::int64_t{0});
    facts.confirmations = block.value("confirmations", 0);
    facts.size = block.value("size", 0);
    facts.bits = block.value("bits", std::string());
    facts.difficulty = block.value("difficulty", 0.0);
    facts.previousHash = block.value("previousblockhash", std::string());
    facts.nextHash = block.value("nextblockhash", std::string());
    facts.merkleRoot = block.value("merkleroot", std::string());
    if (const auto tx = block.find("tx"); tx != block.end() && tx->is_array()) {
        facts.transactions = static_cast<int>(tx->size());
    }
    return facts;
}

BlockLookup LookUpBlock(rpc::RPCClient* client, int height) {
    BlockLookup lookup;
    rpc::RpcSourceScope source("Explorer / Block info");
    try {
        if (!client) throw std::runtime_error("Not connected");
        const json hash = client->call("getblockhash", json::array({height}));
        if (!hash.is_string()) {
            lookup.fault = BlockLookupFault::UnexpectedHashAnswer;
            return lookup;
        }
        const json block = client->call("getblock", json::array({hash}));
        // Null has a fault of its own; any other non-object makes ReadBlockFacts throw and ends as
        // Refused.
        if (block.is_null()) {
            lookup.fault = BlockLookupFault::InvalidAnswer;
            return lookup;
        }
        lookup.facts = ReadBlockFacts(block);
    } catch (const std::exception& e) {
        lookup.fault = BlockLookupFault::Refused;
        lookup.nodeText = e.what();
    }
    return lookup;
}

std::string BlockLookupMessage(const BlockLookup& lookup) {
    switch (lookup.fault) {
        case BlockLookupFault::None:
            break;
        case BlockLookupFault::UnexpectedHashAnswer:
            return std::string(tr("grpa_error_prefix")) + tr("grpa_unexpected_getblockhash_result");
        case BlockLookupFault::InvalidAnswer:
            return tr("grpa_invalid_response_from_daemon");
        case BlockLookupFault::Refused:
            return std::string(tr("grpa_error_prefix")) + lookup.nodeText;
    }
    return {};
}

}  // namespace zentara::services
