/*
 * Provides the byte-level readers and writers on which the wallet's file records are built.
 * Integers are little-endian, and variable-length data has its length in front, as a 64-bit
 * number, a 32-bit number or a CompactSize, so a reader must be paired with the writer of the same
 * form. Readers report a short or malformed stream through their result, while writers append to
 * the buffer they are given. The hexadecimal helpers at the end work on text and are independent
 * of the streams.
 */
#include "lightlib/lightwallet/data/serialize.h"

#include <sodium.h>

#include <algorithm>

#include "sapling/note/memo.h"

namespace lightwallet {
namespace {

// A damaged length must not allocate before its bytes are there: read at most this much at a time.
constexpr std::uint64_t kChunk = 64 * 1024;

template <class T>
ReadResult<T> read_le(ByteReader& in) {
    std::array<std::uint8_t, sizeof(T)> b{};
    if (!in.read(b)) return sapling::unexpectedEnd();
    std::uint64_t v = 0;
    // The first byte is the lowest: 01 02 00 00 gives 1 + 2 * 256 = 513. Each byte is widened
    // before the shift, since a shift by 32 or more would not be defined on an int of 32 bits.
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    return static_cast<T>(v);
}

template <class T>
void write_le(Bytes& out, T value) {
    const auto v = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Takes the result of read_bytes as it is, so a failed read passes through with its own error and
// only complete bytes are tested as text.
ReadResult<std::string> utf8_text(ReadResult<Bytes> bytes) {
    if (!bytes) return bytes.error();
    std::string text(bytes.value().begin(), bytes.value().end());
    if (!sapling::isValidUtf8(text)) return invalid_data("stream did not contain valid UTF-8");
    return text;
}

}  // namespace

ReadError invalid_input(std::string message) {
    return ReadError{sapling::ReadErrorKind::InvalidInput, std::move(message)};
}
ReadError invalid_data(std::string message) {
    return ReadError{sapling::ReadErrorKind::InvalidData, std::move(message)};
}

ReadResult<std::uint8_t> read_u8(ByteReader& in) { return read_le<std::uint8_t>(in); }

ReadResult<bool> read_bool(ByteReader& in) {
    auto b = read_u8(in);
    if (!b) return b.error();
    // Any byte but 0 reads as true, though write_bool puts out just 0 or 1.
    return b.value() != 0;
}

ReadResult<std::uint32_t> read_u32(ByteReader& in) { return read_le<std::uint32_t>(in); }

ReadResult<std::int32_t> read_i32(ByteReader& in) {
    auto v = read_le<std::uint32_t>(in);
    if (!v) return v.error();
    // Undoes the cast in write_i32: -1 is stored as four bytes of FF and comes back as -1.
    return static_cast<std::int32_t>(v.value());
}

ReadResult<std::uint64_t> read_u64(ByteReader& in) { return read_le<std::uint64_t>(in); }

std::optional<ReadError> read_exact(ByteReader& in, std::span<std::uint8_t> out) {
    if (!in.read(out)) return sapling::unexpectedEnd();
    return std::nullopt;
}

// Grows the buffer as the data arrives: a length of 150000 is read as 65536, 65536 and 18928
// bytes. A length far beyond the stream's end fails at the first piece that is not there. A length
// of 0 gives an empty result without touching the stream.
ReadResult<Bytes> read_bytes(ByteReader& in, std::uint64_t length) {
    Bytes out;
    while (out.size() < length) {
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, length - out.size()));
        const std::size_t at = out.size();
        out.resize(at + take);
        if (!in.read(std::span(out).subspan(at, take))) return sapling::unexpectedEnd();
    }
    return out;
}

ReadResult<std::string> read_text(ByteReader& in) {
    auto length = read_u64(in);
    if (!length) return length.error();
    return utf8_text(read_bytes(in, length.value()));
}

ReadResult<std::string> read_text_u32(ByteReader& in) {
    auto length = read_u32(in);
    if (!length) return length.error();
    return utf8_text(read_bytes(in, length.value()));
}

ReadResult<Bytes> read_byte_vector(ByteReader& in) {
    auto count = sapling::readCompactSize(in);
    if (!count) return count.error();
    return read_bytes(in, count.value());
}

void write_u8(Bytes& out, std::uint8_t v) { out.push_back(v); }
void write_bool(Bytes& out, bool v) { out.push_back(v ? 1 : 0); }
void write_u32(Bytes& out, std::uint32_t v) { write_le(out, v); }
void write_i32(Bytes& out, std::int32_t v) { write_le(out, static_cast<std::uint32_t>(v)); }
void write_u64(Bytes& out, std::uint64_t v) { write_le(out, v); }
void write_raw(Bytes& out, std::span<const std::uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void write_text(Bytes& out, std::string_view text) {
    write_u64(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

void write_text_u32(Bytes& out, std::string_view text) {
    write_u32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void write_byte_vector(Bytes& out, std::span<const std::uint8_t> bytes) {
    sapling::writeCompactSize(out, bytes.size());
    write_raw(out, bytes);
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    // sodium_bin2hex writes a terminating NUL after the digits.
    std::string out(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes.data(), bytes.size());
    out.pop_back();
    return out;
}

// Checks the whole text before converting any of it. A wrong character is reported ahead of an odd
// length, so "abz" names the z at position 2. Empty text gives empty bytes, and `error` may be
// null.
std::optional<Bytes> from_hex(std::string_view text, std::string* error) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (value(text[i]) < 0) {
            if (error) *error = "Invalid character '" + std::string(1, text[i]) + "' at position " + std::to_string(i);
            return std::nullopt;
        }
    }
    if (text.size() % 2 != 0) {
        if (error) *error = "Odd number of digits";
        return std::nullopt;
    }
    Bytes out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The first pass has ruled out -1 from `value`, so each pair fits a byte: "1f" gives 1 *
        // 16 + 15 = 31.
        out[i] = static_cast<std::uint8_t>(value(text[2 * i]) * 16 + value(text[2 * i + 1]));
    }
    return out;
}

}  // namespace lightwallet
