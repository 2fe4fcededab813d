/*
 * Packs 256 allocated bits into public inputs and compares them with the field elements a verifier
 * computes from the same bits natively.
 */
#include "sapling/r1cs/multipack.h"

#include <gtest/gtest.h>

namespace sapling::r1cs {
namespace {

TEST(MultipackTest, InputsMatchTheVerifiersPacking) {
    std::vector<std::uint8_t> bytes(32);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    auto bits = bytesToBitsLe(bytes);
    ConstraintSystem cs(true);
    std::vector<Boolean> allocated;
    for (bool b : bits) allocated.emplace_back(AllocatedBit::alloc(cs, b));
    packIntoInputs(cs, allocated);
    EXPECT_TRUE(cs.isSatisfied());
    auto expected = computeMultipacking(bits);
    ASSERT_EQ(expected.size(), 2u);  // 256 bits: 254 + 2
    // Input 0 is the constant one, so the packed elements sit at 1 and 2.
    ASSERT_EQ(cs.numInputs(), 3u);
    EXPECT_EQ(cs.inputValues()[1], expected[0]);
    EXPECT_EQ(cs.inputValues()[2], expected[1]);
    // Bits 254 and 255 are the top two of the last byte: 31 * 37 + 11 is 134 modulo 256, and 134
    // >> 6 is 2.
    EXPECT_EQ(expected[1], Fr::fromU64(bytes[31] >> 6));
}

}  // namespace
}  // namespace sapling::r1cs
