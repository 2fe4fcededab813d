/*
 * Checks the pairing through its algebra instead of fixed outputs. A Miller loop over one or more
 * point pairs yields an Fq12 value, and the final exponentiation turns it into an element of Gt.
 * Results are compared after that second step, since Miller values may differ by factors it
 * removes. G2 points enter either prepared beforehand, by pointer, or as plain affine points, and
 * both forms must agree.
 */
#include "sapling/bls12_381/pairing.h"

#include <gtest/gtest.h>

namespace sapling::bls12_381 {
namespace {

TEST(PairingTest, BilinearAndNonDegenerate) {
    const uint64_t a[1] = {0x1234567};
    const uint64_t b[1] = {0x89abcdef};
    // The factors have 25 and 32 bits, so their product stays below 2^57 and fits the first limb
    // without overflow.
    const uint64_t ab[2] = {0x1234567ULL * 0x89abcdefULL, 0};
    G1 p = G1::generator();
    G2 q = G2::generator();
    Gt base = pairing(p.toAffine(), q.toAffine());
    // A map that sent everything to the identity would pass the equalities below, so this has to
    // be ruled out first.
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
    // The terms hold pointers to prepared, which must outlive the call; sharing one is fine. The
    // product is e(P, Q) e(-P, Q) = 1.
    std::pair<G1Affine, const G2Prepared*> terms[] = {{p, &prepared}, {-p, &prepared}};
    EXPECT_TRUE(finalExponentiation(multiMillerLoop(terms)).isIdentity());
    EXPECT_TRUE(pairing(G1Affine::identity(), q).isIdentity());
    EXPECT_TRUE(pairing(p, G2Affine::identity()).isIdentity());
}

}  // namespace
}  // namespace sapling::bls12_381

namespace sapling::bls12_381 {
namespace {

// The fast version computes the cube of the defined value. 3 does not divide the prime order r, so
// cubing is one-to-one on Gt and equality tests are unaffected.
TEST(PairingTest, FastFinalExponentiationIsTheCubeOfTheDefinition) {
    G2Prepared q(G2::generator().toAffine());
    for (int i = 1; i <= 3; ++i) {
        const uint64_t k[1] = {static_cast<uint64_t>(i * 1000003)};
        std::pair<G1Affine, const G2Prepared*> term{G1::generator().mulLimbs(k).toAffine(), &q};
        // Both exponentiations get the same f, so a difference can come only from them and not
        // from the loop.
        Fq12 f = multiMillerLoop(std::span(&term, 1));
        Gt slow = finalExponentiationByDefinition(f);
        Gt fast = finalExponentiation(f);
        EXPECT_EQ(fast, slow * slow * slow);
    }
}

}  // namespace
}  // namespace sapling::bls12_381

namespace sapling::bls12_381 {
namespace {

TEST(PairingTest, LinesWorkedOutDuringTheLoopAgreeWithPreparedOnes) {
    const uint64_t k[1] = {0xfedcba9876543};
    const G1Affine p = G1::generator().mulLimbs(k).toAffine();
    const G2Affine q = G2::generator().doubled().toAffine();
    const G2Prepared prepared(q);
    const std::pair<G1Affine, const G2Prepared*> preparedTerm{p, &prepared};
    const std::pair<G1Affine, G2Affine> walkedTerm{p, q};
    EXPECT_EQ(finalExponentiation(multiMillerLoop(std::span(&preparedTerm, 1))),
              finalExponentiation(multiMillerLoop({}, std::span(&walkedTerm, 1))));
    EXPECT_EQ(pairing(p, q), finalExponentiation(multiMillerLoop(std::span(&preparedTerm, 1))));
    // e(kP, Q) e(-P, kQ) = 1 with one term of each kind, and identities among them.
    const G2Prepared kq(G2(q).mulLimbs(k).toAffine());
    // The second entry pairs an identity with a real point and must contribute a factor of 1.
    const std::pair<G1Affine, const G2Prepared*> prepared2[] = {{-G1::generator().toAffine(), &kq},
                                                               {G1Affine::identity(), &kq}};
    const std::pair<G1Affine, G2Affine> walked2[] = {{G1::generator().mulLimbs(k).toAffine(), q},
                                                     {p, G2Affine::identity()}};
    EXPECT_TRUE(finalExponentiation(multiMillerLoop(prepared2, walked2)).isIdentity());
    // The walked terms alone give e(kP, Q), which is not 1. So the line above passes because the
    // two lists cancel, not because one was ignored.
    EXPECT_FALSE(finalExponentiation(multiMillerLoop({}, walked2)).isIdentity());
}

}  // namespace
}  // namespace sapling::bls12_381
