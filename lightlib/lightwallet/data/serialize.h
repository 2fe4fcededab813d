#pragma once

// The wallet file's primitives: little-endian integers, booleans, byte arrays, length-prefixed
// texts, CompactSize-counted lists and byte vectors, and one-byte-tagged optional values. Readers
// take exactly what they need from a ByteReader and never reserve storage from a count or a
// length they have not yet read the bytes of; writers append to a byte buffer and cannot fail.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sapling/tree/serialize.h"

// Binds `name` to what the expression read, or returns its error from the enclosing reader.
#define LIGHTWALLET_READ(name, ...)               \
    auto name##_read = (__VA_ARGS__);             \
    if (!name##_read) return name##_read.error(); \
    [[maybe_unused]] auto& name = name##_read.value()

namespace lightwallet {

using Bytes = std::vector<std::uint8_t>;
using sapling::ByteReader;
using sapling::ReadError;
using sapling::ReadResult;
using sapling::SpanReader;

ReadError invalid_input(std::string message);
ReadError invalid_data(std::string message);

ReadResult<std::uint8_t> read_u8(ByteReader& in);
ReadResult<bool> read_bool(ByteReader& in);
ReadResult<std::uint32_t> read_u32(ByteReader& in);
ReadResult<std::int32_t> read_i32(ByteReader& in);
ReadResult<std::uint64_t> read_u64(ByteReader& in);
// Fills `out` exactly.
std::optional<ReadError> read_exact(ByteReader& in, std::span<std::uint8_t> out);
template <std::size_t N>
ReadResult<std::array<std::uint8_t, N>> read_array(ByteReader& in) {
    std::array<std::uint8_t, N> out{};
    if (auto e = read_exact(in, out)) return *e;
    return out;
}
// `length` bytes, read in bounded chunks so that a damaged length costs only reads.
ReadResult<Bytes> read_bytes(ByteReader& in, std::uint64_t length);
// u64 length, then UTF-8 bytes.
ReadResult<std::string> read_text(ByteReader& in);
// u32 length, then UTF-8 bytes (the transparent output's address).
ReadResult<std::string> read_text_u32(ByteReader& in);
// CompactSize length, then the bytes.
ReadResult<Bytes> read_byte_vector(ByteReader& in);

template <class T>
ReadResult<std::vector<T>> read_list(ByteReader& in, const std::function<ReadResult<T>(ByteReader&)>& item) {
    auto count = sapling::readCompactSize(in);
    if (!count) return count.error();
    std::vector<T> out;
    for (std::uint64_t i = 0; i < count.value(); ++i) {
        auto v = item(in);
        if (!v) return v.error();
        out.push_back(std::move(v.value()));
    }
    return out;
}

template <class T>
ReadResult<std::optional<T>> read_optional(ByteReader& in, const std::function<ReadResult<T>(ByteReader&)>& value) {
    auto present = sapling::readOptionTag(in);
    if (!present) return present.error();
    if (!present.value()) return std::optional<T>();
    auto v = value(in);
    if (!v) return v.error();
    return std::optional<T>(std::move(v.value()));
}

void write_u8(Bytes& out, std::uint8_t v);
void write_bool(Bytes& out, bool v);
void write_u32(Bytes& out, std::uint32_t v);
void write_i32(Bytes& out, std::int32_t v);
void write_u64(Bytes& out, std::uint64_t v);
void write_raw(Bytes& out, std::span<const std::uint8_t> bytes);
void write_text(Bytes& out, std::string_view text);
void write_text_u32(Bytes& out, std::string_view text);
void write_byte_vector(Bytes& out, std::span<const std::uint8_t> bytes);

template <class T, class F>
void write_list(Bytes& out, const std::vector<T>& items, F&& item) {
    sapling::writeCompactSize(out, items.size());
    for (const auto& v : items) item(out, v);
}

template <class T, class F>
void write_optional(Bytes& out, const std::optional<T>& value, F&& write_value) {
    write_u8(out, value ? 1 : 0);
    if (value) write_value(out, *value);
}

// Lower-case hexadecimal; and back, with a description of the first fault.
std::string to_hex(std::span<const std::uint8_t> bytes);
std::optional<Bytes> from_hex(std::string_view text, std::string* error = nullptr);

}  // namespace lightwallet
