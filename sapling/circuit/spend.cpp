#include "sapling/circuit/spend.h"

#include "sapling/r1cs/blake2s.h"
#include "sapling/r1cs/multipack.h"

namespace sapling::circuit {

using namespace r1cs;

namespace {
constexpr std::array<std::uint8_t, 8> kIvkPersonalization = {'Z', 'c', 'a', 's', 'h', 'i', 'v', 'k'};
constexpr std::array<std::uint8_t, 8> kNullifierPersonalization = {'Z', 'c', 'a', 's', 'h', '_', 'n', 'f'};
}  // namespace

void synthesizeSpend(ConstraintSystem& cs, const std::optional<SpendWitness>& witness) {
    const SpendWitness* w = witness ? &*witness : nullptr;

    EdwardsPoint ak = EdwardsPoint::witness(cs, w ? std::optional(w->ak) : std::nullopt);
    // No attack is known on a small-order ak, but the check is cheap.
    ak.assertNotSmallOrder(cs);
    {
        auto arBits = fsIntoBooleansLe(cs, w ? std::optional(w->ar) : std::nullopt);
        EdwardsPoint ar = fixedBaseMultiplication(cs, fixedGeneratorWindows(FixedGenerator::SpendAuth), arBits);
        ak.add(cs, ar).inputize(cs);
    }

    // nk = [nsk] H; the bits of nsk need not be canonical, knowing a congruent one is equivalent.
    auto nskBits = fsIntoBooleansLe(cs, w ? std::optional(w->nsk) : std::nullopt);
    EdwardsPoint nk = fixedBaseMultiplication(cs, fixedGeneratorWindows(FixedGenerator::ProofGeneration), nskBits);

    std::vector<Boolean> ivkPreimage = ak.repr(cs);
    std::vector<Boolean> nfPreimage = nk.repr(cs);
    ivkPreimage.insert(ivkPreimage.end(), nfPreimage.begin(), nfPreimage.end());

    // CRH^ivk, truncated to 251 bits so that ivk is below r_J (§concretecrhivk).
    std::vector<Boolean> ivk = blake2s(cs, ivkPreimage, kIvkPersonalization);
    ivk.resize(251, Boolean::constant(false));

    EdwardsPoint gd = EdwardsPoint::witness(cs, w ? std::optional(w->gd) : std::nullopt);
    // The Output circuit checks this already; checked again for defence in depth.
    gd.assertNotSmallOrder(cs);
    EdwardsPoint pkd = gd.mul(cs, ivk);

    std::vector<Boolean> valueBits = exposeValueCommitment(cs, w ? std::optional(w->valueCommitment) : std::nullopt);
    Num valueNum = Num::zero(cs.hasValues());
    {
        Fr coeff = Fr::one();
        for (const auto& bit : valueBits) {
            valueNum = valueNum.addBoolWithCoeff(bit, coeff);
            coeff = coeff.doubled();
        }
    }
    std::vector<Boolean> note = valueBits;
    auto gdRepr = gd.repr(cs);
    note.insert(note.end(), gdRepr.begin(), gdRepr.end());
    auto pkdRepr = pkd.repr(cs);
    note.insert(note.end(), pkdRepr.begin(), pkdRepr.end());

    EdwardsPoint cm = windowedCommitment(cs, note, w ? std::optional(w->rcm) : std::nullopt);

    MerklePathResult path = merklePath(cs, cm.u(), kTreeDepth, w ? w->authPath : std::vector<PathElement>{});
    {
        AllocatedNum rt = AllocatedNum::alloc(cs, w ? std::optional(w->anchor) : std::nullopt);
        // (cur - rt) * value = 0: a note of value zero (a dummy spend) may use any anchor.
        cs.enforce(LinearCombination(path.root.variable()) - rt.variable(), valueNum.lc(Fr::one()), {});
        rt.inputize(cs);
    }

    // rho = cm + [position] J, against faerie gold attacks (§commitmentsandnullifiers).
    EdwardsPoint position =
        fixedBaseMultiplication(cs, fixedGeneratorWindows(FixedGenerator::NullifierPosition), path.positionBits);
    EdwardsPoint rho = cm.add(cs, position);
    auto rhoRepr = rho.repr(cs);
    nfPreimage.insert(nfPreimage.end(), rhoRepr.begin(), rhoRepr.end());
    std::vector<Boolean> nf = blake2s(cs, nfPreimage, kNullifierPersonalization);
    packIntoInputs(cs, nf);
}

std::vector<Fr> spendPublicInputs(const JubjubPoint& rk, const JubjubPoint& cv, const Fr& anchor,
                                  const std::array<std::uint8_t, 32>& nullifier) {
    AffinePoint r = rk.toAffine();
    AffinePoint c = cv.toAffine();
    std::vector<Fr> inputs = {r.u, r.v, c.u, c.v, anchor};
    for (const Fr& packed : computeMultipacking(bytesToBitsLe(nullifier))) inputs.push_back(packed);
    return inputs;
}

}  // namespace sapling::circuit
