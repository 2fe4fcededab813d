/*
 * Writes and parses block headers in one field order, which toBytes and read must share because
 * the hash is taken over toBytes's output. read takes one header off a stream and leaves what
 * follows it; fromBytes builds on it for a buffer that holds exactly one.
 */
#include "sapling/transaction/block_header.h"

#include "sapling/transaction/transaction.h"
#include "sapling/transparent/encoding.h"

namespace sapling {
namespace {

// Equihash (200, 9) solutions are 1344 bytes; nothing longer is a header.
constexpr std::uint64_t kMaxSolutionSize = 1344;

// Little-endian: the bytes 04 00 00 00 give 4.
std::optional<std::uint32_t> readU32(ByteReader& in) {
    std::array<std::uint8_t, 4> b{};
    if (!in.read(b)) return std::nullopt;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

}  // namespace

std::vector<std::uint8_t> BlockHeader::toBytes() const {
    std::vector<std::uint8_t> out;
    writeU32(out, static_cast<std::uint32_t>(version));
    out.insert(out.end(), prevHash.begin(), prevHash.end());
    out.insert(out.end(), merkleRoot.begin(), merkleRoot.end());
    out.insert(out.end(), finalSaplingRoot.begin(), finalSaplingRoot.end());
    writeU32(out, time);
    writeU32(out, bits);
    out.insert(out.end(), nonce.begin(), nonce.end());
    writeCompactSize(out, solution.size());
    out.insert(out.end(), solution.begin(), solution.end());
    return out;
}

ReadResult<BlockHeader> BlockHeader::read(ByteReader& in) {
    BlockHeader h;
    const auto version = readU32(in);
    if (!version || !in.read(h.prevHash) || !in.read(h.merkleRoot) || !in.read(h.finalSaplingRoot)) {
        return unexpectedEnd();
    }
    h.version = static_cast<std::int32_t>(*version);
    const auto time = readU32(in);
    // The second read is skipped when the first fails, so testing bits alone covers both fields.
    const auto bits = time ? readU32(in) : std::nullopt;
    if (!bits || !in.read(h.nonce)) return unexpectedEnd();
    h.time = *time;
    h.bits = *bits;
    auto size = readCompactSize(in);
    if (!size) return size.error();
    // The length comes from the input, so it is bounded before the resize allocates anything.
    // Shorter solutions, even an empty one, are accepted here.
    if (size.value() > kMaxSolutionSize) return ReadError{ReadErrorKind::InvalidData, "Equihash solution too long"};
    h.solution.resize(size.value());
    if (!in.read(h.solution)) return unexpectedEnd();
    return h;
}

ReadResult<BlockHeader> BlockHeader::fromBytes(std::span<const std::uint8_t> bytes) {
    SpanReader in(bytes);
    auto h = read(in);
    // Leftover bytes matter only after a successful parse; otherwise the original error is
    // returned.
    if (h && in.remaining() != 0) return ReadError{ReadErrorKind::InvalidData, "bytes after the block header"};
    return h;
}

Hash256 BlockHeader::hash() const { return transparent::doubleSha256(toBytes()); }

}  // namespace sapling
