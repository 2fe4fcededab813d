/*
 * Checks that powEach gives the same powers as single calls to pow with vector arithmetic on and
 * off, and that square roots finished from those powers match sqrt.
 */
#include "sapling/field/fr_batch.h"

#include <gtest/gtest.h>

#include <vector>

namespace sapling {
namespace {

// Every count around the vector width, on both paths, against one-at-a-time pow; the values
// include 0, 1 and p - 1.
TEST(FrBatchTest, PowEachAgreesWithPow) {
    std::vector<Fr> values = {Fr::zero(), Fr::one(), -Fr::one()};
    for (int i = 0; i < 14; ++i) values.push_back(Fr::random());
    const detail::Limbs inverseExponent = detail::subSmall(FrTraits::kModulus, 2);
    const std::vector<detail::Limbs> exponents = {{0, 0, 0, 0}, {1, 0, 0, 0}, {16, 0, 0, 0}, Fr::sqrtExponent(),
                                                  inverseExponent};
    // The switch is shared state, so its value is kept here and put back at the end for tests that
    // run later.
    const bool saved = vectorArithmeticEnabled();
    for (const bool vectorised : {true, false}) {
        setVectorArithmeticEnabled(vectorised);
        for (const std::size_t n : {0, 1, 2, 7, 8, 9, 10, 17}) {
            for (const auto& e : exponents) {
                const auto powers = powEach(std::span(values).first(n), e);
                ASSERT_EQ(powers.size(), n);
                for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(powers[i], values[i].pow(e)) << vectorised << " " << n << " " << i;
            }
        }
    }
    setVectorArithmeticEnabled(saved);
}

TEST(FrBatchTest, SquareRootFromABatchedPower) {
    std::vector<Fr> values;
    // Odd indices hold squares and even ones plain random values, which may have no root, so the
    // comparison can cover refusals as well as roots.
    for (int i = 0; i < 9; ++i) values.push_back(i % 2 ? Fr::random().square() : Fr::random());
    const auto powers = powEach(values, Fr::sqrtExponent());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].sqrtFromPower(powers[i]), values[i].sqrt()) << i;
}

}  // namespace
}  // namespace sapling
