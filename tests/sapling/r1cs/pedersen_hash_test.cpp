/*
 * Hashes the same bits in the circuit and natively, at lengths chosen around the segment limits,
 * and expects the same curve point.
 */
#include "sapling/r1cs/pedersen_hash.h"

#include <gtest/gtest.h>

#include "sapling/hash/pedersen.h"

namespace sapling::r1cs {
namespace {

TEST(PedersenHashTest, MatchesTheNativeHashAcrossSegmentBoundaries) {
    // Six personalization bits come first and a segment holds 63 windows of 3 bits, 189 in all. So
    // 183 fills one segment exactly, 184 starts a second, and 576 (582 in total) reaches a fourth.
    for (std::size_t length : {1u, 183u, 184u, 510u, 576u}) {
        ConstraintSystem cs(true);
        BitSequence native;
        // Pushes 1, 0, 1, 0, 1, 0, which is 0b010101 read from its lowest bit, to match the
        // personalization given to the circuit.
        for (int i = 0; i < 6; ++i) native.push((i % 2) == 0);
        std::vector<Boolean> bits;
        for (std::size_t i = 0; i < length; ++i) {
            bool b = ((i * 7 + length) % 3) == 0;
            native.push(b);
            bits.emplace_back(AllocatedBit::alloc(cs, b));
        }
        EdwardsPoint h = pedersenHash(cs, merkleTreePersonalization(0b010101), bits);
        AffinePoint expected = pedersenHashToPoint(native).toAffine();
        EXPECT_EQ(*h.u().value(), expected.u) << length;
        EXPECT_EQ(*h.v().value(), expected.v) << length;
        EXPECT_TRUE(cs.isSatisfied()) << length;
    }
}

}  // namespace
}  // namespace sapling::r1cs
