#include "sapling/groth16/verifier.h"

#include "sapling/groth16/multiexp.h"

namespace sapling::groth16 {

bool verifyProof(const PreparedVerifyingKey& pvk, const Proof& proof, std::span<const Fr> publicInputs) {
    if (publicInputs.size() + 1 != pvk.ic.size()) return false;
    bls12_381::G1 acc(pvk.ic[0]);
    for (std::size_t i = 0; i < publicInputs.size(); ++i) acc += mul(bls12_381::G1(pvk.ic[i + 1]), publicInputs[i]);
    const std::pair<bls12_381::G1Affine, const bls12_381::G2Prepared*> prepared[] = {
        {acc.toAffine(), &pvk.negGamma}, {proof.c, &pvk.negDelta}};
    const std::pair<bls12_381::G1Affine, bls12_381::G2Affine> b[] = {{proof.a, proof.b}};
    return bls12_381::finalExponentiation(bls12_381::multiMillerLoop(prepared, b)) == pvk.alphaBeta;
}

}  // namespace sapling::groth16
