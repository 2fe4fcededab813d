#include "lightlib/grpcconnector/wire.h"

namespace grpcconnector::wire {

const char* wire_type_name(WireType type) {
    switch (type) {
        case WireType::Varint: return "Varint";
        case WireType::SixtyFourBit: return "SixtyFourBit";
        case WireType::LengthDelimited: return "LengthDelimited";
        case WireType::StartGroup: return "StartGroup";
        case WireType::EndGroup: return "EndGroup";
        case WireType::ThirtyTwoBit: return "ThirtyTwoBit";
    }
    return "?";
}

std::string DecodeError::to_string() const {
    std::string text = "failed to decode Protobuf message: ";
    for (const auto& [message, field] : stack) {
        text += message;
        text += '.';
        text += field;
        text += ": ";
    }
    text += description;
    return text;
}

DecodeFailure fail(std::string description) {
    return DecodeError{std::move(description), {}};
}

DecodeFailure in_field(DecodeFailure failure, const char* message, const char* field) {
    if (failure) failure->stack.emplace_back(message, field);
    return failure;
}

bool is_utf8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t lowest = 0;
        std::uint32_t cp = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, lowest = 0x80, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, lowest = 0x800, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, lowest = 0x10000, cp = lead & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const std::uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

DecodeFailure Reader::varint(std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 10; ++i) {
        if (empty()) return fail("invalid varint");
        const std::uint8_t byte = bytes_[pos_++];
        // The tenth byte may carry only the top bit of a 64-bit value.
        if (i == 9 && byte > 1) return fail("invalid varint");
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) return std::nullopt;
    }
    return fail("invalid varint");
}

DecodeFailure Reader::key(std::uint32_t& tag, WireType& type) {
    std::uint64_t raw = 0;
    if (auto failure = varint(raw)) return failure;
    if (raw > 0xFFFFFFFFull) return fail("invalid key value: " + std::to_string(raw));
    const std::uint64_t wire = raw & 0x07;
    if (wire > 5) return fail("invalid wire type value: " + std::to_string(wire));
    type = static_cast<WireType>(wire);
    tag = static_cast<std::uint32_t>(raw) >> 3;
    if (tag == 0) return fail("invalid tag value: 0");
    return std::nullopt;
}

DecodeFailure Reader::length(std::size_t& length) {
    std::uint64_t declared = 0;
    if (auto failure = varint(declared)) return failure;
    if (declared > remaining()) return fail("buffer underflow");
    length = static_cast<std::size_t>(declared);
    return std::nullopt;
}

std::span<const std::uint8_t> Reader::take(std::size_t count) {
    auto part = bytes_.subspan(pos_, count);
    pos_ += count;
    return part;
}

DecodeFailure Reader::skip(WireType type, std::uint32_t tag, int depth) {
    if (depth <= 0) return fail("recursion limit reached");
    std::uint64_t length = 0;
    switch (type) {
        case WireType::Varint: {
            std::uint64_t ignored = 0;
            if (auto failure = varint(ignored)) return failure;
            break;
        }
        case WireType::ThirtyTwoBit: length = 4; break;
        case WireType::SixtyFourBit: length = 8; break;
        case WireType::LengthDelimited:
            if (auto failure = varint(length)) return failure;
            break;
        case WireType::StartGroup:
            for (;;) {
                std::uint32_t inner_tag = 0;
                WireType inner = WireType::Varint;
                if (auto failure = key(inner_tag, inner)) return failure;
                if (inner == WireType::EndGroup) {
                    if (inner_tag != tag) return fail("unexpected end group tag");
                    break;
                }
                if (auto failure = skip(inner, inner_tag, depth - 1)) return failure;
            }
            break;
        case WireType::EndGroup: return fail("unexpected end group tag");
    }
    if (length > remaining()) return fail("buffer underflow");
    pos_ += static_cast<std::size_t>(length);
    return std::nullopt;
}

DecodeFailure check_wire_type(WireType expected, WireType actual) {
    if (expected == actual) return std::nullopt;
    return fail(std::string("invalid wire type: ") + wire_type_name(actual) + " (expected " +
                wire_type_name(expected) + ")");
}

DecodeFailure read_uint64(WireType type, Reader& reader, std::uint64_t& value) {
    if (auto failure = check_wire_type(WireType::Varint, type)) return failure;
    return reader.varint(value);
}

DecodeFailure read_uint32(WireType type, Reader& reader, std::uint32_t& value) {
    std::uint64_t wide = 0;
    if (auto failure = read_uint64(type, reader, wide)) return failure;
    value = static_cast<std::uint32_t>(wide);
    return std::nullopt;
}

DecodeFailure read_int32(WireType type, Reader& reader, std::int32_t& value) {
    std::uint64_t wide = 0;
    if (auto failure = read_uint64(type, reader, wide)) return failure;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
    return std::nullopt;
}

DecodeFailure read_int64(WireType type, Reader& reader, std::int64_t& value) {
    std::uint64_t wide = 0;
    if (auto failure = read_uint64(type, reader, wide)) return failure;
    value = static_cast<std::int64_t>(wide);
    return std::nullopt;
}

DecodeFailure read_bool(WireType type, Reader& reader, bool& value) {
    std::uint64_t wide = 0;
    if (auto failure = read_uint64(type, reader, wide)) return failure;
    value = wide != 0;
    return std::nullopt;
}

DecodeFailure read_bytes(WireType type, Reader& reader, Bytes& value) {
    if (auto failure = check_wire_type(WireType::LengthDelimited, type)) return failure;
    std::size_t length = 0;
    if (auto failure = reader.length(length)) return failure;
    auto part = reader.take(length);
    value.assign(part.begin(), part.end());
    return std::nullopt;
}

DecodeFailure read_string(WireType type, Reader& reader, std::string& value) {
    if (auto failure = check_wire_type(WireType::LengthDelimited, type)) return failure;
    std::size_t length = 0;
    if (auto failure = reader.length(length)) return failure;
    auto part = reader.take(length);
    if (!is_utf8(part)) {
        value.clear();
        return fail("invalid string value: data is not UTF-8 encoded");
    }
    value.assign(part.begin(), part.end());
    return std::nullopt;
}

void Writer::varint(std::uint64_t value) {
    while (value >= 0x80) {
        out_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(value));
}

void Writer::key(std::uint32_t tag, WireType type) {
    varint((static_cast<std::uint64_t>(tag) << 3) | static_cast<std::uint64_t>(type));
}

void Writer::uint64_field(std::uint32_t tag, std::uint64_t value) {
    if (value == 0) return;
    key(tag, WireType::Varint);
    varint(value);
}

void Writer::int64_field(std::uint32_t tag, std::int64_t value) {
    uint64_field(tag, static_cast<std::uint64_t>(value));
}

void Writer::int32_field(std::uint32_t tag, std::int32_t value) {
    // Negative int32 values travel sign-extended to ten bytes.
    uint64_field(tag, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

void Writer::bool_field(std::uint32_t tag, bool value) {
    uint64_field(tag, value ? 1 : 0);
}

void Writer::bytes_field(std::uint32_t tag, std::span<const std::uint8_t> value) {
    if (value.empty()) return;
    key(tag, WireType::LengthDelimited);
    varint(value.size());
    out_.insert(out_.end(), value.begin(), value.end());
}

void Writer::string_field(std::uint32_t tag, const std::string& value) {
    bytes_field(tag, std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
}

void Writer::message_field(std::uint32_t tag, const Bytes& encoded) {
    key(tag, WireType::LengthDelimited);
    varint(encoded.size());
    out_.insert(out_.end(), encoded.begin(), encoded.end());
}

}  // namespace grpcconnector::wire
