#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace zentara::rpc {
class RPCClient;
}

// What the address validation and the block information dialogs ask the node, and what its
// answers say. Each runs on the calling thread (the RPC worker's).
namespace zentara::services {

struct AddressVerdict {
    bool valid = false;
    bool mine = false;
    bool shielded = false;
    std::string error;
};
// Trims blanks, tabs and line ends; asks z_validateaddress for a "z" address, validateaddress
// otherwise.
AddressVerdict ValidateAddressOnNode(rpc::RPCClient* client, const std::string& input);

struct BlockFacts {
    std::string hash;
    std::int64_t time = 0;
    int confirmations = 0;
    int size = 0;
    std::string bits;
    double difficulty = 0;
    std::string previousHash;
    std::string nextHash;
    std::string merkleRoot;
    int transactions = 0;
};
// What went wrong with a block lookup. The worker names it; the UI thread says it in the
// user's language (the language table is the UI thread's alone).
enum class BlockLookupFault { None, UnexpectedHashAnswer, InvalidAnswer, Refused };
struct BlockLookup {
    BlockFacts facts;
    BlockLookupFault fault = BlockLookupFault::None;
    std::string nodeText;  // with Refused: the node's words, or why the block could not be read
};
// getblockhash then getblock; a non-object block or a member of the wrong type is an error too.
BlockLookup LookUpBlock(rpc::RPCClient* client, int height);
// The whole message shown, "Error: ..." included; empty on success. UI thread only.
std::string BlockLookupMessage(const BlockLookup& lookup);
// The block's members with their defaults; throws on a member of the wrong type.
BlockFacts ReadBlockFacts(const nlohmann::json& block);

}  // namespace zentara::services
