/*
 * Compares the commitment and Merkle path circuits with their native counterparts. Each test
 * computes the expected result outside the circuit, synthesizes the same input and requires both
 * equal values and satisfied constraints.
 */
#include "sapling/r1cs/commitment.h"

#include <gtest/gtest.h>

#include "sapling/hash/group_hash.h"
#include "sapling/hash/pedersen.h"

namespace sapling::r1cs {
namespace {

TEST(CommitmentTest, WindowedCommitmentMatchesNoteCommit) {
    ConstraintSystem cs(true);
    Fs rcm = Fs::fromU64(0x5555).square();
    JubjubPoint gd = generators().spendAuth.base() * Fs::fromU64(3);
    JubjubPoint pkd = generators().spendAuth.base() * Fs::fromU64(4);
    std::uint64_t value = 1234567;
    BitSequence message;
    // The order must match what noteCommit hashes: value, then gd, then pkd, giving 64 + 256 + 256
    // = 576 bits.
    message.pushIntLe(value, 64);
    message.pushBytesLe(gd.toBytes(), 256);
    message.pushBytesLe(pkd.toBytes(), 256);
    std::vector<Boolean> bits;
    for (std::size_t i = 0; i < message.size(); ++i) bits.emplace_back(AllocatedBit::alloc(cs, message[i]));
    EdwardsPoint cm = windowedCommitment(cs, bits, rcm);
    AffinePoint expected = noteCommit(rcm, gd.toBytes(), pkd.toBytes(), value).toAffine();
    EXPECT_EQ(*cm.u().value(), expected.u);
    EXPECT_TRUE(cs.isSatisfied());
}

TEST(CommitmentTest, MerklePathReachesTheNativeRoot) {
    const std::size_t depth = 4;
    Fr leaf = Fr::fromU64(42);
    std::vector<PathElement> path;
    Hash256 cur = leaf.toBytes();
    for (std::size_t i = 0; i < depth; ++i) {
        // Odd levels put the current node on the right, so the position bits from the leaf up are
        // 0, 1, 0, 1.
        PathElement e{Fr::fromU64(1000 + i), (i % 2) == 1};
        Hash256 sib = e.sibling.toBytes();
        // The left child goes first and the level number is hashed in, so swapped children or a
        // wrong level would change the root.
        cur = e.currentIsRight ? merkleCrh(static_cast<unsigned>(i), sib, cur) : merkleCrh(static_cast<unsigned>(i), cur, sib);
        path.push_back(e);
    }
    ConstraintSystem cs(true);
    AllocatedNum leafNum = AllocatedNum::alloc(cs, leaf);
    auto result = merklePath(cs, leafNum, depth, path);
    EXPECT_EQ(result.root.value()->toBytes(), cur);
    ASSERT_EQ(result.positionBits.size(), depth);
    EXPECT_TRUE(*result.positionBits[1].value());
    EXPECT_TRUE(cs.isSatisfied());
}

}  // namespace
}  // namespace sapling::r1cs
