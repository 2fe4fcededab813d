#include "sapling/bls12_381/g2.h"

namespace sapling::bls12_381 {

const Fq2& G2Curve::b() {
    static const Fq2 b{Fq::fromUint(4), Fq::fromUint(4)};
    return b;
}

const G2Affine& G2Curve::generator() {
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

}  // namespace sapling::bls12_381
