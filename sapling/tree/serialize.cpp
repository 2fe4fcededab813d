/*
 * Turns bytes into integers, counts and option tags, and integers back into bytes. Reads pull from
 * a ByteReader through readLe, whose empty result becomes the unexpectedEnd error; values that
 * arrive whole but break a format rule become InvalidInput. Bytes taken before an error are not
 * put back, so a failed read cannot be retried from the same place.
 */
#include "sapling/tree/serialize.h"

#include <cstring>

namespace sapling {

namespace {

ReadError invalidInput(const char* message) { return ReadError{ReadErrorKind::InvalidInput, message}; }

template <std::size_t N>
std::optional<std::uint64_t> readLe(ByteReader& in) {
    std::uint8_t bytes[N];
    if (!in.read(bytes)) return std::nullopt;
    std::uint64_t v = 0;
    // Runs from the last byte down, since the last one read is the most significant: FD 00 gives
    // 0xFD, or 253.
    for (std::size_t i = N; i-- > 0;) v = (v << 8) | bytes[i];
    return v;
}

void writeLe(std::vector<std::uint8_t>& out, std::uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

bool SpanReader::read(std::span<std::uint8_t> out) {
    if (out.size() > remaining()) {
        // Jumping to the end makes every later non-empty read fail too, so a caller cannot pick up
        // leftover bytes after a short read.
        pos_ = data_.size();
        return false;
    }
    if (!out.empty()) std::memcpy(out.data(), data_.data() + pos_, out.size());
    pos_ += out.size();
    return true;
}

ReadError unexpectedEnd() { return ReadError{ReadErrorKind::UnexpectedEnd, "failed to fill whole buffer"}; }

ReadResult<std::uint64_t> readCompactSize(ByteReader& in) {
    const auto first = readLe<1>(in);
    if (!first) return unexpectedEnd();
    if (*first <= 252) return *first;
    if (*first == 0xfd) {
        const auto v = readLe<2>(in);
        if (!v) return unexpectedEnd();
        // Values up to 252 have a one-byte form, so FD FC 00 is refused while FD FD 00 gives 253.
        // Two bytes reach at most 65535, below kMaxCompactSize, so no limit test is needed here.
        if (*v < 253) return invalidInput("non-canonical CompactSize");
        return *v;
    }
    if (*first == 0xfe) {
        const auto v = readLe<4>(in);
        if (!v) return unexpectedEnd();
        if (*v < 0x10000) return invalidInput("non-canonical CompactSize");
        if (*v > kMaxCompactSize) return invalidInput("CompactSize too large");
        return *v;
    }
    const auto v = readLe<8>(in);
    if (!v) return unexpectedEnd();
    // Every count behind 0xFF is either above the limit or in a longer form than needed.
    if (*v >= (std::uint64_t{1} << 32)) return invalidInput("CompactSize too large");
    return invalidInput("non-canonical CompactSize");
}

// Picks the shortest form, which readCompactSize insists on: 252 is the single byte FC, 253
// becomes FD FD 00 and 65536 becomes FE 00 00 01 00.
void writeCompactSize(std::vector<std::uint8_t>& out, std::uint64_t n) {
    if (n <= 252) {
        out.push_back(static_cast<std::uint8_t>(n));
    } else if (n <= 0xffff) {
        out.push_back(0xfd);
        writeLe(out, n, 2);
    } else if (n <= 0xffffffff) {
        out.push_back(0xfe);
        writeLe(out, n, 4);
    } else {
        out.push_back(0xff);
        writeLe(out, n, 8);
    }
}

ReadResult<bool> readOptionTag(ByteReader& in) {
    const auto tag = readLe<1>(in);
    if (!tag) return unexpectedEnd();
    if (*tag == 0) return false;
    if (*tag == 1) return true;
    return invalidInput("non-canonical Option<T>");
}

}  // namespace sapling
