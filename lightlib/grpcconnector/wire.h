#pragma once

// The protobuf wire format as the light-server messages use it: varints, keys,
// length-delimited fields, skipping of unknown fields, and decode errors that carry
// the path of fields that led to them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace grpcconnector::wire {

using Bytes = std::vector<std::uint8_t>;

enum class WireType : std::uint8_t {
    Varint = 0,
    SixtyFourBit = 1,
    LengthDelimited = 2,
    StartGroup = 3,
    EndGroup = 4,
    ThirtyTwoBit = 5,
};

const char* wire_type_name(WireType type);

// How deep nested messages and groups may go before decoding gives up.
inline constexpr int kRecursionLimit = 100;

struct DecodeError {
    std::string description;
    // (message, field) pairs, innermost first.
    std::vector<std::pair<const char*, const char*>> stack;

    // "failed to decode Protobuf message: Msg.field: ...: description"
    std::string to_string() const;
};

// Decoding steps return nothing on success and the error otherwise.
using DecodeFailure = std::optional<DecodeError>;

DecodeFailure fail(std::string description);

// Adds the enclosing field to an error on its way out.
DecodeFailure in_field(DecodeFailure failure, const char* message, const char* field);

bool is_utf8(std::span<const std::uint8_t> bytes);

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool empty() const { return remaining() == 0; }

    DecodeFailure varint(std::uint64_t& value);
    DecodeFailure key(std::uint32_t& tag, WireType& type);
    // The length prefix of a length-delimited field, checked against what is left.
    DecodeFailure length(std::size_t& length);
    DecodeFailure skip(WireType type, std::uint32_t tag, int depth);

    std::span<const std::uint8_t> take(std::size_t count);

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

DecodeFailure check_wire_type(WireType expected, WireType actual);

// Field readers; each checks the wire type first.
DecodeFailure read_uint64(WireType type, Reader& reader, std::uint64_t& value);
DecodeFailure read_uint32(WireType type, Reader& reader, std::uint32_t& value);
DecodeFailure read_int32(WireType type, Reader& reader, std::int32_t& value);
DecodeFailure read_int64(WireType type, Reader& reader, std::int64_t& value);
DecodeFailure read_bool(WireType type, Reader& reader, bool& value);
DecodeFailure read_bytes(WireType type, Reader& reader, Bytes& value);
DecodeFailure read_string(WireType type, Reader& reader, std::string& value);

// Reads fields until the reader is exhausted.
template <class Message>
DecodeFailure merge_fields(Reader& reader, Message& message, int depth) {
    while (!reader.empty()) {
        std::uint32_t tag = 0;
        WireType type = WireType::Varint;
        if (auto failure = reader.key(tag, type)) return failure;
        if (auto failure = message.merge_field(tag, type, reader, depth)) return failure;
    }
    return std::nullopt;
}

// An embedded message: its length, then its fields, which must end exactly there.
template <class Message>
DecodeFailure read_message(WireType type, Reader& reader, Message& message, int depth) {
    if (auto failure = check_wire_type(WireType::LengthDelimited, type)) return failure;
    if (depth <= 0) return fail("recursion limit reached");
    std::uint64_t declared = 0;
    if (auto failure = reader.varint(declared)) return failure;
    if (declared > reader.remaining()) return fail("buffer underflow");
    const std::size_t limit = reader.remaining() - static_cast<std::size_t>(declared);
    while (reader.remaining() > limit) {
        std::uint32_t tag = 0;
        WireType inner = WireType::Varint;
        if (auto failure = reader.key(tag, inner)) return failure;
        if (auto failure = message.merge_field(tag, inner, reader, depth - 1)) return failure;
    }
    if (reader.remaining() != limit) return fail("delimited length exceeded");
    return std::nullopt;
}

class Writer {
public:
    explicit Writer(Bytes& out) : out_(out) {}

    void varint(std::uint64_t value);
    void key(std::uint32_t tag, WireType type);

    // Zero values and empty texts are not written.
    void uint64_field(std::uint32_t tag, std::uint64_t value);
    void int64_field(std::uint32_t tag, std::int64_t value);
    void int32_field(std::uint32_t tag, std::int32_t value);
    void bool_field(std::uint32_t tag, bool value);
    void bytes_field(std::uint32_t tag, std::span<const std::uint8_t> value);
    void string_field(std::uint32_t tag, const std::string& value);
    // An embedded message is always written, even when it encodes to nothing.
    void message_field(std::uint32_t tag, const Bytes& encoded);

private:
    Bytes& out_;
};

}  // namespace grpcconnector::wire
