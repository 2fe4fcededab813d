/*
 * Tries both table lookups at every index and compares the selected coordinates with the native
 * table entry. Each index gets a new system, which is finally spoiled to show that the constraints
 * bind the result.
 */
#include "sapling/r1cs/lookup.h"

#include <gtest/gtest.h>

namespace sapling::r1cs {
namespace {

TEST(LookupTest, EveryIndexOfBothTables) {
    std::array<Coordinates, 8> table8{};
    std::array<Coordinates, 4> table4{};
    // Within a table no coordinate value repeats, so picking a wrong entry shows up in x as well
    // as in y.
    for (std::uint64_t i = 0; i < 8; ++i) table8[i] = {Fr::fromU64(i * i + 3), Fr::fromU64(100 + i * 7)};
    for (std::uint64_t i = 0; i < 4; ++i) table4[i] = {Fr::fromU64(i * 5 + 1), Fr::fromU64(50 + i * i)};
    for (unsigned index = 0; index < 8; ++index) {
        ConstraintSystem cs(true);
        std::array<Boolean, 3> bits = {Boolean(AllocatedBit::alloc(cs, (index & 1) != 0)),
                                       Boolean(AllocatedBit::alloc(cs, (index & 2) != 0)),
                                       Boolean(AllocatedBit::alloc(cs, (index & 4) != 0))};
        auto [x, y] = lookup3Xy(cs, bits, table8);
        EXPECT_EQ(*x.value(), table8[index].first);
        EXPECT_EQ(*y.value(), table8[index].second);
        auto [nx, ny] = lookup3XyWithConditionalNegation(cs, bits, table4);
        EXPECT_EQ(*nx.value(), table4[index & 3].first);
        // The two low bits select and the third negates y only: index 6 picks entry 2, giving x =
        // 11 and y = -54.
        EXPECT_EQ(*ny.value(), (index & 4) ? -table4[index & 3].second : table4[index & 3].second);
        EXPECT_EQ(*cs.evaluate(nx.lc(Fr::one())), table4[index & 3].first);
        EXPECT_TRUE(cs.isSatisfied()) << index;
        // Puts the neighbour's x in place of the right one; index 7 wraps to entry 0, so 52
        // becomes 3.
        cs.setValue(x.variable(), table8[(index + 1) % 8].first);
        EXPECT_FALSE(cs.isSatisfied());
    }
}

}  // namespace
}  // namespace sapling::r1cs
