/*
 * Supplies the E1 constants and the G1 membership test; the test's first call also settles beta by
 * trying a candidate on generator(), and later calls reuse it.
 */
#include "sapling/bls12_381/g1.h"

namespace sapling::bls12_381 {

const Fq& G1Curve::b() {
    static const Fq b = Fq::fromUint(4);
    return b;
}

const G1Affine& G1Curve::generator() {
    static const G1Affine g = G1Affine::fromCoordinates(
        *Fq::fromCanonical({0xfb3af00adb22c6bb, 0x6c55e83ff97a1aef, 0xa14e3a3f171bac58, 0xc3688c4f9774b905,
                            0x2695638c4fa9ac0f, 0x17f1d3a73197d794}),
        *Fq::fromCanonical({0x0caa232946c5e7e1, 0xd03cc744a2888ae4, 0x00db18cb2c04b3ed, 0xfcf5e095d5d00af6,
                            0xa09e30ed741d8ae4, 0x08b3f481e3aaa0f1}));
    return g;
}

bool G1Curve::isTorsionFree(const G1Affine& p) {
    static const Fq beta = [] {
        // Of the two non-trivial cube roots of unity, the one whose sigma acts as -u^2 on G1.
        Fq candidate = *Fq::fromCanonical({0x2e01fffffffefffe, 0xde17d813620a0002, 0xddb3a93be6f89688,
                                            0xba69c6076a0f77ea, 0x5f19672fdf76ce51, 0x0000000000000000});
        const G1Affine& g = generator();
        const uint64_t u[1] = {kCurveParameterAbs};
        // The minus applies after both multiplications: u is negative, but its sign cancels in
        // u^2, so multiplying by |u| twice is enough.
        G1 expected = -G1(g).mulLimbs(u).mulLimbs(u);
        // If the candidate c fails, c^2 is the other non-trivial cube root, since c^3 = 1.
        return G1(G1Affine::fromCoordinates(g.x * candidate, g.y)) == expected ? candidate : candidate.square();
    }();
    const uint64_t u[1] = {kCurveParameterAbs};
    G1 minusU2P = -G1(p).mulLimbs(u).mulLimbs(u);
    return G1(G1Affine::fromCoordinates(p.x * beta, p.y)) == minusU2P;
}

}  // namespace sapling::bls12_381
