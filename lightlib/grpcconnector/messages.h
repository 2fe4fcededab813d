#pragma once

// The messages of the light-server service cash.z.wallet.sdk.rpc.CompactTxStreamer.
// Each encodes its fields in ascending number order, omitting zero values, and decodes
// a complete buffer into a fresh message or a DecodeError naming the field path.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "lightlib/grpcconnector/wire.h"

namespace grpcconnector {

using wire::Bytes;

#define GRPCCONNECTOR_MESSAGE_OPS(Name)                                                              \
    static constexpr const char* kName = #Name;                                                      \
    void encode(Bytes& out) const;                                                                   \
    wire::DecodeFailure merge_field(std::uint32_t tag, wire::WireType type, wire::Reader& reader,   \
                                    int depth);                                                      \
    bool operator==(const Name&) const = default;

struct BlockId {
    std::uint64_t height = 0;
    Bytes hash;
    GRPCCONNECTOR_MESSAGE_OPS(BlockId)
};

struct BlockRange {
    std::optional<BlockId> start;
    std::optional<BlockId> end;
    GRPCCONNECTOR_MESSAGE_OPS(BlockRange)
};

struct TxFilter {
    std::optional<BlockId> block;
    std::uint64_t index = 0;
    Bytes hash;
    GRPCCONNECTOR_MESSAGE_OPS(TxFilter)
};

struct RawTransaction {
    Bytes data;
    std::uint64_t height = 0;
    GRPCCONNECTOR_MESSAGE_OPS(RawTransaction)
};

struct SendResponse {
    std::int32_t error_code = 0;
    std::string error_message;
    GRPCCONNECTOR_MESSAGE_OPS(SendResponse)
};

struct ChainSpec {
    GRPCCONNECTOR_MESSAGE_OPS(ChainSpec)
};

struct Empty {
    GRPCCONNECTOR_MESSAGE_OPS(Empty)
};

struct LightdInfo {
    std::string version;
    std::string vendor;
    bool taddr_support = false;
    std::string chain_name;
    std::uint64_t sapling_activation_height = 0;
    std::string consensus_branch_id;
    std::uint64_t block_height = 0;
    std::uint64_t difficulty = 0;
    std::uint64_t longestchain = 0;
    std::uint64_t notarized = 0;
    GRPCCONNECTOR_MESSAGE_OPS(LightdInfo)
};

struct Coinsupply {
    std::string result;
    std::string coin;
    std::uint64_t height = 0;
    std::uint64_t supply = 0;
    std::uint64_t zfunds = 0;
    std::uint64_t total = 0;
    GRPCCONNECTOR_MESSAGE_OPS(Coinsupply)
};

struct TransparentAddressBlockFilter {
    std::string address;
    std::optional<BlockRange> range;
    GRPCCONNECTOR_MESSAGE_OPS(TransparentAddressBlockFilter)
};

struct CompactSaplingSpend {
    Bytes nf;
    GRPCCONNECTOR_MESSAGE_OPS(CompactSaplingSpend)
};

struct CompactSaplingOutput {
    Bytes cmu;
    Bytes epk;
    Bytes ciphertext;
    GRPCCONNECTOR_MESSAGE_OPS(CompactSaplingOutput)
};

struct CompactTx {
    std::uint64_t index = 0;
    Bytes hash;
    std::uint32_t fee = 0;
    std::vector<CompactSaplingSpend> spends;
    std::vector<CompactSaplingOutput> outputs;
    GRPCCONNECTOR_MESSAGE_OPS(CompactTx)
};

struct CompactBlock {
    std::uint32_t proto_version = 0;
    std::uint64_t height = 0;
    Bytes hash;
    Bytes prev_hash;
    std::uint32_t time = 0;
    Bytes header;
    std::vector<CompactTx> vtx;
    GRPCCONNECTOR_MESSAGE_OPS(CompactBlock)
};

// The note commitment tree after a block, as the server's node reports it: `hash` is the block
// hash in display order (hexadecimal), `sapling_tree` the serialised tree (hexadecimal).
struct TreeState {
    std::string network;
    std::uint64_t height = 0;
    std::string hash;
    std::uint32_t time = 0;
    std::string sapling_tree;
    GRPCCONNECTOR_MESSAGE_OPS(TreeState)
};

#undef GRPCCONNECTOR_MESSAGE_OPS

template <class Message>
Bytes encode(const Message& message) {
    Bytes out;
    message.encode(out);
    return out;
}

template <class Message>
std::variant<Message, wire::DecodeError> decode(std::span<const std::uint8_t> bytes) {
    Message message;
    wire::Reader reader(bytes);
    if (auto failure = wire::merge_fields(reader, message, wire::kRecursionLimit)) return *failure;
    return message;
}

// SendResponse { error_code: -26, error_message: "bad" }
std::string debug_string(const SendResponse& response);

}  // namespace grpcconnector
