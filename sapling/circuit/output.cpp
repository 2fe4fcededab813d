#include "sapling/circuit/output.h"

#include "sapling/r1cs/commitment.h"

namespace sapling::circuit {

using namespace r1cs;

void synthesizeOutput(ConstraintSystem& cs, const std::optional<OutputWitness>& witness) {
    const OutputWitness* w = witness ? &*witness : nullptr;
    std::vector<Boolean> note = exposeValueCommitment(cs, w ? std::optional(w->valueCommitment) : std::nullopt);

    EdwardsPoint gd = EdwardsPoint::witness(cs, w ? std::optional(w->gd) : std::nullopt);
    // A small-order g_d would not bind pk_d to an ivk, and would make epk small order too.
    gd.assertNotSmallOrder(cs);
    auto gdRepr = gd.repr(cs);
    note.insert(note.end(), gdRepr.begin(), gdRepr.end());
    auto eskBits = fsIntoBooleansLe(cs, w ? std::optional(w->esk) : std::nullopt);
    EdwardsPoint epk = gd.mul(cs, eskBits);
    epk.inputize(cs);

    // pk_d is any 256 bits the prover likes: its v-coordinate's bits and the sign of u.
    std::optional<AffinePoint> pkd;
    if (w) pkd = w->pkd.toAffine();
    auto pkdV = frIntoBooleansLe(cs, pkd ? std::optional(pkd->v) : std::nullopt);
    Boolean pkdSign = AllocatedBit::alloc(cs, pkd ? std::optional(pkd->u.isOdd()) : std::nullopt);
    note.insert(note.end(), pkdV.begin(), pkdV.end());
    note.push_back(pkdSign);

    EdwardsPoint cm = windowedCommitment(cs, note, w ? std::optional(w->rcm) : std::nullopt);
    // The u-coordinate is injective on the prime-order subgroup.
    cm.u().inputize(cs);
}

std::vector<Fr> outputPublicInputs(const JubjubPoint& cv, const Fr& cmu, const JubjubPoint& epk) {
    AffinePoint c = cv.toAffine();
    AffinePoint e = epk.toAffine();
    return {c.u, c.v, e.u, e.v, cmu};
}

}  // namespace sapling::circuit
