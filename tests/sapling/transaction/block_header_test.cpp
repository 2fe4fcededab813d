/*
 * Serialises a sample block header, checks the byte layout and the hash, and reads it back.
 * Damaged copies of the same bytes must be refused with the right kind of error: running out of
 * input is told apart from content that is present but wrong.
 */
#include "sapling/transaction/block_header.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"
#include "sapling/transparent/encoding.h"

namespace sapling {
namespace {

// The root, the second root and the nonce are filled with 0 to 31, 100 to 131 and 200 to 231. The
// ranges do not overlap, so fields written or read in the wrong order cannot compare equal.
BlockHeader sampleHeader() {
    BlockHeader h;
    h.version = 4;
    h.prevHash = test::fromHexN<32>("08ce3d9731b000c08338455c8a4a6bd05da16e26b11daa1b917184ece80f0400");
    for (std::size_t i = 0; i < 32; ++i) {
        h.merkleRoot[i] = static_cast<std::uint8_t>(i);
        h.finalSaplingRoot[i] = static_cast<std::uint8_t>(100 + i);
        h.nonce[i] = static_cast<std::uint8_t>(200 + i);
    }
    h.time = 1477641360;
    h.bits = 0x1f07ffff;
    h.solution.assign(1344, 0x5a);
    return h;
}

TEST(BlockHeader, LayoutAndHash) {
    const BlockHeader h = sampleHeader();
    const auto bytes = h.toBytes();
    // 4 + 3 * 32 + 4 + 4 + 32, then fd 40 05 and the solution.
    ASSERT_EQ(bytes.size(), 140u + 3 + 1344);
    EXPECT_EQ(test::toHex(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)), "04000000");
    // The solution length as a compact size: fd announces two little-endian bytes, and 0x0540 is
    // 1344.
    EXPECT_EQ(test::toHex(std::vector<std::uint8_t>(bytes.begin() + 140, bytes.begin() + 143)), "fd4005");
    // The hash covers the whole serialisation, the solution and its length included.
    EXPECT_EQ(h.hash(), transparent::doubleSha256(bytes));

    auto parsed = BlockHeader::fromBytes(bytes);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value(), h);
    EXPECT_EQ(parsed->prevHash, h.prevHash);
    EXPECT_EQ(parsed->hash(), h.hash());
}

TEST(BlockHeader, RefusesDamagedInput) {
    auto bytes = sampleHeader().toBytes();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> input;
        ReadErrorKind kind;
    };
    // The length still says 1344, but only 1343 bytes of solution follow.
    const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 1);
    auto trailing = bytes;
    trailing.push_back(0);
    auto longSolution = bytes;
    // Offset 140 holds the fd marker, so 141 is the low byte of the length, and 0x0541 is 1345.
    // Only 1344 bytes follow, yet InvalidData is expected and not UnexpectedEnd, so the length has
    // to be judged before the solution is read.
    longSolution[141] = 0x41;  // 1345 bytes
    const Case cases[] = {
        {"empty", {}, ReadErrorKind::UnexpectedEnd},
        {"truncated solution", truncated, ReadErrorKind::UnexpectedEnd},
        {"trailing byte", trailing, ReadErrorKind::InvalidData},
        {"solution too long", longSolution, ReadErrorKind::InvalidData},
    };
    for (const Case& c : cases) {
        auto parsed = BlockHeader::fromBytes(c.input);
        ASSERT_FALSE(parsed.ok()) << c.name;
        EXPECT_EQ(parsed.error().kind, c.kind) << c.name;
    }
}

}  // namespace
}  // namespace sapling
