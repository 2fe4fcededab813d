/*
 * Maps the messages exchanged with the server to and from the protobuf wire format. Each message
 * has two halves: encode appends its fields in ascending tag order, and merge_field stores one
 * incoming field picked by its tag, so fields may arrive in any order. Nested messages go through
 * the helper templates at the top. Tags and wire types are the contract with the server, and both
 * halves of a message must agree on them; a changed number would make the other side skip or
 * misread the field.
 */
#include "lightlib/grpcconnector/messages.h"

#include "lightlib/grpcconnector/debug_format.h"

namespace grpcconnector {

using wire::DecodeFailure;
using wire::in_field;
using wire::Reader;
using wire::WireType;
using wire::Writer;

namespace {

// An absent message writes nothing, while a present one is written even if it has no content, so
// the receiver can tell the two apart. The message is encoded by itself first because its length
// goes before its bytes.
template <class Message>
void put_message(Writer& writer, std::uint32_t tag, const std::optional<Message>& message) {
    if (message) writer.message_field(tag, encode(*message));
}

// Each element becomes a field of its own with the same tag, in vector order. An empty vector
// writes nothing.
template <class Message>
void put_repeated(Writer& writer, std::uint32_t tag, const std::vector<Message>& messages) {
    for (const auto& message : messages) writer.message_field(tag, encode(message));
}

template <class Message>
DecodeFailure read_optional(WireType type, Reader& reader, std::optional<Message>& message, int depth) {
    // Created only if absent, so a tag that occurs twice merges into the message already there, as
    // protobuf asks: a second start carrying only a hash keeps the height read before.
    if (!message) message.emplace();
    return wire::read_message(type, reader, *message, depth);
}

template <class Message>
DecodeFailure read_repeated(WireType type, Reader& reader, std::vector<Message>& messages, int depth) {
    // Checked before the element is added, so a field of the wrong wire type leaves the vector as
    // it was.
    if (auto failure = wire::check_wire_type(WireType::LengthDelimited, type)) return failure;
    messages.emplace_back();
    return wire::read_message(type, reader, messages.back(), depth);
}

}  // namespace

// In protobuf's encoding a height of 300 goes out as the bytes 08 AC 02: the key 1 << 3 | 0 for
// tag 1 as a varint, then 300 in groups of seven bits, lowest first.
void BlockId::encode(Bytes& out) const {
    Writer w(out);
    w.uint64_field(1, height);
    w.bytes_field(2, hash);
}

// Every read is passed through in_field with the message and field name, so that a failure can
// tell where it happened. Nested messages do this at each level.
DecodeFailure BlockId::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_uint64(type, r, height), kName, "height");
        case 2: return in_field(wire::read_bytes(type, r, hash), kName, "hash");
        // Unknown tags are stepped over, so a server may add fields without breaking the decoder.
        // Their content is not kept: encoding a decoded message again writes only the fields known
        // here. This holds for each message below.
        default: return r.skip(type, tag, depth);
    }
}

void BlockRange::encode(Bytes& out) const {
    Writer w(out);
    put_message(w, 1, start);
    put_message(w, 2, end);
}

// The depth goes on into the nested reads as well as into skip, since both can meet further
// messages inside.
DecodeFailure BlockRange::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(read_optional(type, r, start, depth), kName, "start");
        case 2: return in_field(read_optional(type, r, end, depth), kName, "end");
        default: return r.skip(type, tag, depth);
    }
}

// The get_transaction calls fill only the hash; their block stays absent and is then left out by
// put_message.
void TxFilter::encode(Bytes& out) const {
    Writer w(out);
    put_message(w, 1, block);
    w.uint64_field(2, index);
    w.bytes_field(3, hash);
}

DecodeFailure TxFilter::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(read_optional(type, r, block, depth), kName, "block");
        case 2: return in_field(wire::read_uint64(type, r, index), kName, "index");
        case 3: return in_field(wire::read_bytes(type, r, hash), kName, "hash");
        default: return r.skip(type, tag, depth);
    }
}

// The reply type of three calls: the address transactions, the single transaction and the mempool
// stream. The data is carried as opaque bytes and not parsed here.
void RawTransaction::encode(Bytes& out) const {
    Writer w(out);
    w.bytes_field(1, data);
    w.uint64_field(2, height);
}

DecodeFailure RawTransaction::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_bytes(type, r, data), kName, "data");
        case 2: return in_field(wire::read_uint64(type, r, height), kName, "height");
        default: return r.skip(type, tag, depth);
    }
}

void SendResponse::encode(Bytes& out) const {
    Writer w(out);
    // The code is signed, so both halves use the int32 helpers. Protobuf extends a negative int32
    // to 64 bits, which makes it a varint of ten bytes.
    w.int32_field(1, error_code);
    w.string_field(2, error_message);
}

DecodeFailure SendResponse::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_int32(type, r, error_code), kName, "error_code");
        case 2: return in_field(wire::read_string(type, r, error_message), kName, "error_message");
        default: return r.skip(type, tag, depth);
    }
}

// A message without fields encodes to zero bytes, which is a valid protobuf message.
void ChainSpec::encode(Bytes&) const {}

DecodeFailure ChainSpec::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    return r.skip(type, tag, depth);
}

void Empty::encode(Bytes&) const {}

// Fields that arrive all the same are skipped, not refused. The mempool subscription sends this
// message as its request.
DecodeFailure Empty::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    return r.skip(type, tag, depth);
}

// The chain name and the branch id travel as text and are stored as received, so any parsing or
// comparing is left to the code that uses them.
void LightdInfo::encode(Bytes& out) const {
    Writer w(out);
    w.string_field(1, version);
    w.string_field(2, vendor);
    w.bool_field(3, taddr_support);
    w.string_field(4, chain_name);
    w.uint64_field(5, sapling_activation_height);
    w.string_field(6, consensus_branch_id);
    w.uint64_field(7, block_height);
    w.uint64_field(8, difficulty);
    w.uint64_field(9, longestchain);
    w.uint64_field(10, notarized);
}

DecodeFailure LightdInfo::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_string(type, r, version), kName, "version");
        case 2: return in_field(wire::read_string(type, r, vendor), kName, "vendor");
        case 3: return in_field(wire::read_bool(type, r, taddr_support), kName, "taddr_support");
        case 4: return in_field(wire::read_string(type, r, chain_name), kName, "chain_name");
        case 5:
            return in_field(wire::read_uint64(type, r, sapling_activation_height), kName,
                            "sapling_activation_height");
        case 6:
            return in_field(wire::read_string(type, r, consensus_branch_id), kName, "consensus_branch_id");
        case 7: return in_field(wire::read_uint64(type, r, block_height), kName, "block_height");
        case 8: return in_field(wire::read_uint64(type, r, difficulty), kName, "difficulty");
        case 9: return in_field(wire::read_uint64(type, r, longestchain), kName, "longestchain");
        case 10: return in_field(wire::read_uint64(type, r, notarized), kName, "notarized");
        default: return r.skip(type, tag, depth);
    }
}

void Coinsupply::encode(Bytes& out) const {
    Writer w(out);
    w.string_field(1, result);
    w.string_field(2, coin);
    w.uint64_field(3, height);
    w.uint64_field(4, supply);
    w.uint64_field(5, zfunds);
    w.uint64_field(6, total);
}

// The amounts are stored as the server sends them; nothing here checks total against supply and
// zfunds.
DecodeFailure Coinsupply::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_string(type, r, result), kName, "result");
        case 2: return in_field(wire::read_string(type, r, coin), kName, "coin");
        case 3: return in_field(wire::read_uint64(type, r, height), kName, "height");
        case 4: return in_field(wire::read_uint64(type, r, supply), kName, "supply");
        case 5: return in_field(wire::read_uint64(type, r, zfunds), kName, "zfunds");
        case 6: return in_field(wire::read_uint64(type, r, total), kName, "total");
        default: return r.skip(type, tag, depth);
    }
}

void TransparentAddressBlockFilter::encode(Bytes& out) const {
    Writer w(out);
    w.string_field(1, address);
    // The range nests two levels, a BlockRange that holds BlockIds. A decode failure in the height
    // of its start thus passes through in_field three times, from BlockId outwards.
    put_message(w, 2, range);
}

DecodeFailure TransparentAddressBlockFilter::merge_field(std::uint32_t tag, WireType type, Reader& r,
                                                         int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_string(type, r, address), kName, "address");
        case 2: return in_field(read_optional(type, r, range, depth), kName, "range");
        default: return r.skip(type, tag, depth);
    }
}

void CompactSaplingSpend::encode(Bytes& out) const {
    Writer w(out);
    w.bytes_field(1, nf);
}

// Bytes of any length are accepted here, as in the output message below, so code that needs a
// fixed size has to check it itself.
DecodeFailure CompactSaplingSpend::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_bytes(type, r, nf), kName, "nf");
        default: return r.skip(type, tag, depth);
    }
}

void CompactSaplingOutput::encode(Bytes& out) const {
    Writer w(out);
    w.bytes_field(1, cmu);
    w.bytes_field(2, epk);
    w.bytes_field(3, ciphertext);
}

DecodeFailure CompactSaplingOutput::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_bytes(type, r, cmu), kName, "cmu");
        case 2: return in_field(wire::read_bytes(type, r, epk), kName, "epk");
        case 3: return in_field(wire::read_bytes(type, r, ciphertext), kName, "ciphertext");
        default: return r.skip(type, tag, depth);
    }
}

void CompactTx::encode(Bytes& out) const {
    Writer w(out);
    w.uint64_field(1, index);
    w.bytes_field(2, hash);
    // The fee is a 32-bit field written by the 64-bit helper: a varint has the same bytes for both
    // widths, 300 being AC 02 either way. The version and time of a block, and the time of a tree
    // state, are written likewise.
    w.uint64_field(3, fee);
    put_repeated(w, 4, spends);
    put_repeated(w, 5, outputs);
}

DecodeFailure CompactTx::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_uint64(type, r, index), kName, "index");
        case 2: return in_field(wire::read_bytes(type, r, hash), kName, "hash");
        case 3: return in_field(wire::read_uint32(type, r, fee), kName, "fee");
        // Spends and outputs are appended in the order received, each to its own vector, even if
        // the two tags come mixed. A position in a vector is therefore the position in the
        // server's message.
        case 4: return in_field(read_repeated(type, r, spends, depth), kName, "spends");
        case 5: return in_field(read_repeated(type, r, outputs, depth), kName, "outputs");
        default: return r.skip(type, tag, depth);
    }
}

// Used when a block goes to a handler of bytes. Each level is encoded by itself and then put into
// its parent, so an output's bytes pass through the buffers of output, transaction and block.
void CompactBlock::encode(Bytes& out) const {
    Writer w(out);
    w.uint64_field(1, proto_version);
    w.uint64_field(2, height);
    w.bytes_field(3, hash);
    w.bytes_field(4, prev_hash);
    w.uint64_field(5, time);
    w.bytes_field(6, header);
    put_repeated(w, 7, vtx);
}

// A failure in any transaction, spend or output fails the whole block, and the block download then
// ends its stream with an Internal status carrying the failure's text.
DecodeFailure CompactBlock::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_uint32(type, r, proto_version), kName, "proto_version");
        case 2: return in_field(wire::read_uint64(type, r, height), kName, "height");
        case 3: return in_field(wire::read_bytes(type, r, hash), kName, "hash");
        case 4: return in_field(wire::read_bytes(type, r, prev_hash), kName, "prev_hash");
        case 5: return in_field(wire::read_uint32(type, r, time), kName, "time");
        case 6: return in_field(wire::read_bytes(type, r, header), kName, "header");
        case 7: return in_field(read_repeated(type, r, vtx, depth), kName, "vtx");
        default: return r.skip(type, tag, depth);
    }
}

void TreeState::encode(Bytes& out) const {
    Writer w(out);
    w.string_field(1, network);
    w.uint64_field(2, height);
    // The hash is text in this message, not raw bytes as in BlockId and CompactBlock, so the two
    // cannot be compared directly.
    w.string_field(3, hash);
    w.uint64_field(4, time);
    w.string_field(5, sapling_tree);
}

DecodeFailure TreeState::merge_field(std::uint32_t tag, WireType type, Reader& r, int depth) {
    switch (tag) {
        case 1: return in_field(wire::read_string(type, r, network), kName, "network");
        case 2: return in_field(wire::read_uint64(type, r, height), kName, "height");
        case 3: return in_field(wire::read_string(type, r, hash), kName, "hash");
        case 4: return in_field(wire::read_uint32(type, r, time), kName, "time");
        case 5: return in_field(wire::read_string(type, r, sapling_tree), kName, "sapling_tree");
        default: return r.skip(type, tag, depth);
    }
}

// Uses the same layout as the debug forms of the errors, with both fields shown even when the
// message is empty; a code of -25 starts the text with "SendResponse { error_code: -25,
// error_message: ".
std::string debug_string(const SendResponse& response) {
    return "SendResponse { error_code: " + std::to_string(response.error_code) +
           ", error_message: " + debug_quoted(response.error_message) + " }";
}

}  // namespace grpcconnector
