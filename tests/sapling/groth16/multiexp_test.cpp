#include "sapling/groth16/multiexp.h"

#include <gtest/gtest.h>

namespace sapling::groth16 {
namespace {

using bls12_381::G1;
using bls12_381::G2;

TEST(MultiexpTest, MatchesTheNaiveSum) {
    for (std::size_t n : {0u, 1u, 7u, 300u}) {
        std::vector<bls12_381::G1Affine> bases;
        std::vector<bls12_381::G2Affine> bases2;
        std::vector<Fr> scalars;
        G1 expected;
        G2 expected2;
        G1 p = G1::generator();
        G2 q = G2::generator();
        for (std::size_t i = 0; i < n; ++i) {
            Fr s = i % 5 == 0 ? Fr::zero() : i % 5 == 1 ? Fr::one() : Fr::random();
            bases.push_back(p.toAffine());
            bases2.push_back(q.toAffine());
            scalars.push_back(s);
            expected += mul(p, s);
            expected2 += mul(q, s);
            p = p.doubled() + G1::generator();
            q = q + G2::generator();
        }
        EXPECT_EQ(multiexp(bases, scalars), expected) << n;
        if (n <= 7) {
            EXPECT_EQ(multiexp(bases2, scalars), expected2) << n;
        }
    }
}

TEST(MultiexpTest, FixedBaseBatchMatchesSingleMultiplications) {
    std::vector<Fr> scalars = {Fr::zero(), Fr::one(), -Fr::one(), Fr::random(), Fr::random()};
    auto points = fixedBaseBatch(G1::generator(), scalars);
    auto points2 = fixedBaseBatch(G2::generator(), scalars);
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        EXPECT_EQ(G1(points[i]), mul(G1::generator(), scalars[i]));
        EXPECT_EQ(G2(points2[i]), mul(G2::generator(), scalars[i]));
    }
    EXPECT_TRUE(points[0].infinity);
}

}  // namespace
}  // namespace sapling::groth16
