/*
 * Supplies the constants of the twist E2 and the G2 membership test, which computes psi(p) and
 * [u]p separately and compares them. The coefficients of psi are worked out on the first call and
 * kept for later ones.
 */
#include "sapling/bls12_381/g2.h"

namespace sapling::bls12_381 {

const Fq2& G2Curve::b() {
    static const Fq2 b{Fq::fromUint(4), Fq::fromUint(4)};
    return b;
}

const G2Affine& G2Curve::generator() {
    // The dereferences rely on each constant being below q, or fromCanonical would return nothing.
    static const G2Affine g = G2Affine::fromCoordinates(
        Fq2{*Fq::fromCanonical({0xd48056c8c121bdb8, 0x0bac0326a805bbef, 0xb4510b647ae3d177, 0xc6e47ad4fa403b02,
                                0x260805272dc51051, 0x024aa2b2f08f0a91}),
            *Fq::fromCanonical({0xe5ac7d055d042b7e, 0x334cf11213945d57, 0xb5da61bbdc7f5049, 0x596bd0d09920b61a,
                                0x7dacd3a088274f65, 0x13e02b6052719f60})},
        Fq2{*Fq::fromCanonical({0xe193548608b82801, 0x923ac9cc3baca289, 0x6d429a695160d12c, 0xadfd9baa8cbdd3a7,
                                0x8cc9cdc6da2e351a, 0x0ce5d527727d6e11}),
            *Fq::fromCanonical({0xaaa9075ff05f79be, 0x3f370d275cec1da1, 0x267492ab572e99ab, 0xcb3e287e85a763af,
                                0x32acd2b02bc28b99, 0x0606c4a02ea734cc})});
    return g;
}

bool G2Curve::isTorsionFree(const G2Affine& p) {
    // psi(x, y) = (conj(x) / xi^((q-1)/3), conj(y) / xi^((q-1)/2)) with xi = u + 1.
    static const std::pair<Fq2, Fq2> psiCoefficients = [] {
        static constexpr uint64_t kQMinus1Over3[6] = {0x9354ffffffffe38e, 0x0a395554e5c6aaaa, 0xcd104635a790520c,
                                                      0xcc27c3d6fbd7063f, 0x190937e76bc3e447, 0x08ab05f8bdd54cde};
        static constexpr uint64_t kQMinus1Over2[6] = {0xdcff7fffffffd555, 0x0f55ffff58a9ffff, 0xb39869507b587b12,
                                                      0xb23ba5c279c2895f, 0x258dd3db21a5d66b, 0x0d0088f51cbff34d};
        // The u in xi is the element that extends Fq to Fq2, not the curve parameter whose
        // absolute value the array u below holds.
        Fq2 xi = Fq2::one().mulByNonresidue();
        // Powers of the nonzero xi are nonzero, so both inverses exist; inverting once here turns
        // the divisions in psi into multiplications.
        return std::pair{*xi.pow(kQMinus1Over3).inverse(), *xi.pow(kQMinus1Over2).inverse()};
    }();
    const uint64_t u[1] = {kCurveParameterAbs};
    G2 uP = -G2(p).mulLimbs(u);  // u is negative
    // The q-th power map on Fq2 is conjugation, which supplies conj(x) and conj(y).
    G2Affine psi = G2Affine::fromCoordinates(p.x.frobenius() * psiCoefficients.first,
                                             p.y.frobenius() * psiCoefficients.second);
    return G2(psi) == uP;
}

}  // namespace sapling::bls12_381
