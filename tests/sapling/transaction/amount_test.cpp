/*
 * Checks that an amount stays within plus or minus kMaxMoney, whether it is built from a number or
 * results from a sum, and how it prints.
 */
#include "sapling/transaction/amount.h"

#include <gtest/gtest.h>

namespace sapling {
namespace {

TEST(Amount, RangeIsTheMoneySupply) {
    struct Case {
        std::int64_t value;
        bool ok;
    };
    // INT64_MIN has no positive counterpart in 64 bits, so it tests that the range check does not
    // rely on negating the value.
    for (const Case& c : {Case{0, true}, Case{kMaxMoney, true}, Case{-kMaxMoney, true}, Case{kMaxMoney + 1, false},
                          Case{-kMaxMoney - 1, false}, Case{INT64_MIN, false}}) {
        EXPECT_EQ(Amount::fromI64(c.value).has_value(), c.ok) << c.value;
    }
    EXPECT_TRUE(Amount::fromU64(2100000000000000u).has_value());
    EXPECT_FALSE(Amount::fromU64(2100000000000001u).has_value());
    // Cast to a signed number this would be -1, which is in range, so the limit must be applied to
    // the unsigned value.
    EXPECT_FALSE(Amount::fromU64(UINT64_MAX).has_value());
}

TEST(Amount, SumsAreChecked) {
    const Amount max = *Amount::fromI64(kMaxMoney);
    const Amount one = *Amount::fromI64(1);
    // Sums return an optional that is empty when the result leaves the range, at either end.
    EXPECT_FALSE((max + one).has_value());
    EXPECT_EQ((max - one)->value(), kMaxMoney - 1);
    EXPECT_FALSE((Amount::fromI64(-kMaxMoney).value() - one).has_value());
}

TEST(Amount, DebugForm) {
    EXPECT_EQ(Amount::fromI64(-5000)->debugString(), "Amount(-5000)");
    EXPECT_EQ(Amount::fromI64(70000)->debugString(), "Amount(70000)");
    EXPECT_EQ(Amount::zero().debugString(), "Amount(0)");
}

}  // namespace
}  // namespace sapling
