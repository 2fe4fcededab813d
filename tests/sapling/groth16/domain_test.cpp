/*
 * Checks the FFTs of the evaluation domain against direct evaluation of the polynomial, and checks
 * that each inverse transform restores the coefficients, on a small domain and a large one.
 */
#include "sapling/groth16/domain.h"

#include <gtest/gtest.h>

namespace sapling::groth16 {
namespace {

// Horner's rule from the highest coefficient down. Coefficients 1, 2, 3 at x = 2 give 3, then 8,
// then 17; an empty list gives zero.
Fr evaluate(const std::vector<Fr>& coeffs, const Fr& x) {
    Fr acc = Fr::zero();
    for (std::size_t i = coeffs.size(); i-- > 0;) acc = acc * x + coeffs[i];
    return acc;
}

TEST(DomainTest, TransformsEvaluateThePolynomial) {
    auto domain = EvaluationDomain::forSize(13);
    ASSERT_TRUE(domain.has_value());
    EXPECT_EQ(domain->size(), 16u);
    std::vector<Fr> coeffs(16);
    for (auto& c : coeffs) c = Fr::random();
    std::vector<Fr> values = coeffs;
    domain->fft(values);
    Fr omega = Fr::rootOfUnity();
    // Squares the root of order 2^32 28 times, which leaves order 2^4 = 16, the size of the
    // domain.
    for (unsigned i = 4; i < Fr::kTwoAdicity; ++i) omega = omega.square();
    EXPECT_EQ(values[3], evaluate(coeffs, omega.pow(3)));
    domain->ifft(values);
    EXPECT_EQ(values, coeffs);

    std::vector<Fr> coset = coeffs;
    domain->cosetFft(coset);
    Fr g = Fr::multiplicativeGenerator();
    EXPECT_EQ(coset[5], evaluate(coeffs, g * omega.pow(5)));
    domain->icosetFft(coset);
    EXPECT_EQ(coset, coeffs);
    EXPECT_TRUE(domain->vanishing(omega.pow(7)).isZero());
}

TEST(DomainTest, LargeParallelTransformRoundTrips) {
    auto domain = EvaluationDomain::forSize(1 << 15);
    std::vector<Fr> values(domain->size());
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = Fr::fromU64(i * i + 1);
    auto copy = values;
    domain->cosetFft(values);
    domain->icosetFft(values);
    EXPECT_EQ(values, copy);
    // One more than 2^32 would need a domain of 2^33, beyond the 2-power roots of unity in Fr.
    EXPECT_FALSE(EvaluationDomain::forSize((std::size_t{1} << 32) + 1).has_value());
}

}  // namespace
}  // namespace sapling::groth16
