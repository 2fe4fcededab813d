#pragma once

// The byte primitives under the legacy encodings of the note-commitment tree and witnesses:
// little-endian fields, CompactSize counts and one-byte-tagged optional values.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sapling {

enum class ReadErrorKind { UnexpectedEnd, InvalidInput, InvalidData };

struct ReadError {
    ReadErrorKind kind;
    std::string message;
};

// A value read from bytes, or why it could not be.
template <typename T>
class ReadResult {
public:
    ReadResult(T value) : v_(std::move(value)) {}  // NOLINT: implicit by design
    ReadResult(ReadError error) : v_(std::move(error)) {}  // NOLINT
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T* operator->() const { return &value(); }
    const ReadError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, ReadError> v_;
};

// A source of bytes that delivers exactly what is asked or fails.
class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Fills `out` completely; false when the input ends first.
    virtual bool read(std::span<std::uint8_t> out) = 0;
};

// Reads from a byte slice; running out fails at once.
class SpanReader : public ByteReader {
public:
    explicit SpanReader(std::span<const std::uint8_t> data) : data_(data) {}
    bool read(std::span<std::uint8_t> out) override;
    std::size_t remaining() const { return data_.size() - pos_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// The end-of-input error of every reader.
ReadError unexpectedEnd();

// CompactSize: the shortest form only, and at most 0x2100000 ("non-canonical CompactSize",
// "CompactSize too large").
constexpr std::uint64_t kMaxCompactSize = 0x2100000;
ReadResult<std::uint64_t> readCompactSize(ByteReader& in);
void writeCompactSize(std::vector<std::uint8_t>& out, std::uint64_t n);

// The optional tag byte: 0 absent, 1 present, anything else "non-canonical Option<T>".
ReadResult<bool> readOptionTag(ByteReader& in);

}  // namespace sapling
