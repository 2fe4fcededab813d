/*
 * Checks that a Groth16 proof survives a round trip through its 192-byte encoding, and that
 * decoding refuses the identity and a point outside the subgroup.
 */
#include "sapling/groth16/proof.h"

#include <gtest/gtest.h>

namespace sapling::groth16 {
namespace {

using bls12_381::G1;
using bls12_381::G2;

TEST(ProofTest, EncodesInOneHundredNinetyTwoBytes) {
    Proof proof{G1::generator().doubled().toAffine(), G2::generator().doubled().toAffine(), G1::generator().toAffine()};
    auto bytes = proof.toBytes();
    EXPECT_EQ(bytes.size(), 192u);
    // The compressed points take 48, 96 and 48 bytes, so they start at 0, 48 and 144; the top bit
    // of each marks compression.
    EXPECT_EQ(bytes[0] & 0x80, 0x80);
    EXPECT_EQ(bytes[48] & 0x80, 0x80);
    EXPECT_EQ(bytes[144] & 0x80, 0x80);
    auto back = Proof::fromBytes(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, proof);
}

TEST(ProofTest, RefusesInfinityAndPointsOutsideTheSubgroup) {
    Proof proof{G1::generator().toAffine(), G2::generator().toAffine(), G1::generator().toAffine()};
    auto infinity = proof.toBytes();
    std::fill(infinity.begin(), infinity.begin() + 48, 0);
    // Sets the compression and infinity bits over zeros, the encoding of the identity.
    infinity[0] = 0xc0;
    EXPECT_FALSE(Proof::fromBytes(infinity).has_value());
    // x = 0 gives (0, +-2), of order 3.
    auto outside = proof.toBytes();
    std::fill(outside.begin() + 144, outside.end(), 0);
    outside[144] = 0x80;
    EXPECT_FALSE(Proof::fromBytes(outside).has_value());
}

}  // namespace
}  // namespace sapling::groth16
