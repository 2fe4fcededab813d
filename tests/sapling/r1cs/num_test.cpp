/*
 * Exercises allocated field elements: splitting into bits, swapping a pair, multiplying and
 * proving a value nonzero. Results are compared with native arithmetic, and altered or impossible
 * witnesses must leave the system unsatisfied.
 */
#include "sapling/r1cs/num.h"

#include <gtest/gtest.h>

namespace sapling::r1cs {
namespace {

// Adds up the powers of two whose bits are set, least significant first: 1, 0, 1 gives 1 + 4 = 5.
// Every bit must carry a value.
Fr fromBits(const std::vector<Boolean>& bits) {
    Fr acc = Fr::zero(), coeff = Fr::one();
    for (const auto& b : bits) {
        if (*b.value()) acc += coeff;
        coeff = coeff.doubled();
    }
    return acc;
}

TEST(NumTest, StrictDecompositionOfEdgeValues) {
    // Minus one is the largest field element, the edge where a strict decomposition must still
    // accept; one more would be the modulus itself, a second spelling of zero.
    for (const Fr& v : {Fr::zero(), Fr::one(), -Fr::one(), Fr::fromU64(0xdeadbeef).square().square()}) {
        ConstraintSystem cs(true);
        AllocatedNum n = AllocatedNum::alloc(cs, v);
        auto bits = n.toBitsLeStrict(cs);
        ASSERT_EQ(bits.size(), 255u);
        EXPECT_EQ(fromBits(bits), v);
        EXPECT_TRUE(cs.isSatisfied());
    }
}

TEST(NumTest, AFlippedBitBreaksEitherDecomposition) {
    for (bool strict : {false, true}) {
        ConstraintSystem cs(true);
        AllocatedNum n = AllocatedNum::alloc(cs, Fr::fromU64(12345));
        auto bits = strict ? n.toBitsLeStrict(cs) : n.toBitsLe(cs);
        ASSERT_TRUE(cs.isSatisfied());
        // Flipping the last allocated bit keeps it boolean, so only the packing can catch it.
        Variable last{Variable::Kind::Aux, static_cast<std::uint32_t>(cs.numAux() - 1)};
        // One minus the bit turns 0 into 1 and 1 into 0.
        cs.setValue(last, Fr::one() - *cs.value(last));
        EXPECT_FALSE(cs.isSatisfied()) << strict;
    }
}

TEST(NumTest, ConditionalReversalAndProducts) {
    for (bool swap : {false, true}) {
        ConstraintSystem cs(true);
        AllocatedNum a = AllocatedNum::alloc(cs, Fr::fromU64(7));
        AllocatedNum b = AllocatedNum::alloc(cs, Fr::fromU64(9));
        Boolean c = AllocatedBit::alloc(cs, swap);
        // With the condition set the pair (7, 9) comes out as (9, 7); otherwise it passes through
        // unchanged.
        auto [x, y] = AllocatedNum::conditionallyReverse(cs, a, b, c);
        EXPECT_EQ(*x.value(), swap ? Fr::fromU64(9) : Fr::fromU64(7));
        EXPECT_EQ(*y.value(), swap ? Fr::fromU64(7) : Fr::fromU64(9));
        EXPECT_EQ(*a.mul(cs, b).value(), Fr::fromU64(63));
        EXPECT_TRUE(a.assertNonzero(cs));
        EXPECT_TRUE(cs.isSatisfied());
    }
    // Zero has no inverse to serve as a witness, so the call reports false and the system cannot
    // hold. A separate system keeps this failure away from the cases above.
    ConstraintSystem zero(true);
    EXPECT_FALSE(AllocatedNum::alloc(zero, Fr::zero()).assertNonzero(zero));
    EXPECT_FALSE(zero.isSatisfied());
}

}  // namespace
}  // namespace sapling::r1cs
