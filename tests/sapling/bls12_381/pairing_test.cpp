#include "sapling/bls12_381/pairing.h"

#include <gtest/gtest.h>

namespace sapling::bls12_381 {
namespace {

TEST(PairingTest, BilinearAndNonDegenerate) {
    const uint64_t a[1] = {0x1234567};
    const uint64_t b[1] = {0x89abcdef};
    const uint64_t ab[2] = {0x1234567ULL * 0x89abcdefULL, 0};
    G1 p = G1::generator();
    G2 q = G2::generator();
    Gt base = pairing(p.toAffine(), q.toAffine());
    EXPECT_FALSE(base.isIdentity());
    EXPECT_TRUE(base.pow(kGroupOrder).isIdentity());
    Gt left = pairing(p.mulLimbs(a).toAffine(), q.mulLimbs(b).toAffine());
    EXPECT_EQ(left, pairing(p.mulLimbs(ab).toAffine(), q.toAffine()));
    EXPECT_EQ(left, pairing(p.toAffine(), q.mulLimbs(ab).toAffine()));
    EXPECT_EQ(left, base.pow(ab));
}

TEST(PairingTest, MultiMillerLoopIsTheProduct) {
    G1Affine p = G1::generator().doubled().toAffine();
    G2Affine q = G2::generator().toAffine();
    G2Prepared prepared(q);
    std::pair<G1Affine, const G2Prepared*> terms[] = {{p, &prepared}, {-p, &prepared}};
    EXPECT_TRUE(finalExponentiation(multiMillerLoop(terms)).isIdentity());
    EXPECT_TRUE(pairing(G1Affine::identity(), q).isIdentity());
    EXPECT_TRUE(pairing(p, G2Affine::identity()).isIdentity());
}

}  // namespace
}  // namespace sapling::bls12_381

namespace sapling::bls12_381 {
namespace {

TEST(PairingTest, FastFinalExponentiationIsTheCubeOfTheDefinition) {
    G2Prepared q(G2::generator().toAffine());
    for (int i = 1; i <= 3; ++i) {
        const uint64_t k[1] = {static_cast<uint64_t>(i * 1000003)};
        std::pair<G1Affine, const G2Prepared*> term{G1::generator().mulLimbs(k).toAffine(), &q};
        Fq12 f = multiMillerLoop(std::span(&term, 1));
        Gt slow = finalExponentiationByDefinition(f);
        Gt fast = finalExponentiation(f);
        EXPECT_EQ(fast, slow * slow * slow);
    }
}

}  // namespace
}  // namespace sapling::bls12_381
