/*
 * Checks a Groth16 proof with a single final exponentiation: the negated gamma and delta move
 * their pairings to the proof's side, leaving one comparison with alphaBeta.
 */
#include "sapling/groth16/verifier.h"

#include "sapling/groth16/multiexp.h"

namespace sapling::groth16 {

bool verifyProof(const PreparedVerifyingKey& pvk, const Proof& proof, std::span<const Fr> publicInputs) {
    if (publicInputs.size() + 1 != pvk.ic.size()) return false;
    // ic[0] belongs to the implicit leading one, so two inputs need three points.
    const bls12_381::G1 acc = multiexp(std::span(pvk.ic).subspan(1), publicInputs) + pvk.ic[0];
    const std::pair<bls12_381::G1Affine, const bls12_381::G2Prepared*> prepared[] = {
        {acc.toAffine(), &pvk.negGamma}, {proof.c, &pvk.negDelta}};
    const std::pair<bls12_381::G1Affine, bls12_381::G2Affine> b[] = {{proof.a, proof.b}};
    return bls12_381::finalExponentiation(bls12_381::multiMillerLoop(prepared, b)) == pvk.alphaBeta;
}

}  // namespace sapling::groth16
