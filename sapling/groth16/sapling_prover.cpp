/*
 * Makes a transaction's spend and output proofs and then the binding signature that ties them to
 * its value balance. Each successful proof adds its commitment randomness to bsk_ and its value
 * commitment to cvSum_, with a plus sign for spends and a minus sign for outputs. bindingSig
 * relies on both sums, so it comes after the transaction's last proof, and one context serves one
 * transaction.
 */
#include "sapling/groth16/sapling_prover.h"

#include "sapling/circuit/output.h"
#include "sapling/circuit/spend.h"
#include "sapling/groth16/prover.h"
#include "sapling/groth16/verifier.h"
#include "sapling/hash/group_hash.h"
#include "sapling/hash/pedersen.h"
#include "sapling/note/note.h"

namespace sapling::groth16 {

SaplingProvingContext::SaplingProvingContext() = default;

SaplingProvingContext::~SaplingProvingContext() { bsk_.wipe(); }

std::optional<SpendProof> SaplingProvingContext::spendProof(const ProofGenerationKey& proofGenerationKey,
                                                            const Diversifier& diversifier, const Fs& rcm,
                                                            const Fs& ar, std::uint64_t value, const Fr& anchor,
                                                            const MerklePath& path, const Parameters& params,
                                                            const PreparedVerifyingKey& verifyingKey) {
    auto gd = diversifier.base();
    if (!gd || path.authPath.size() != circuit::kTreeDepth) return std::nullopt;
    // nk is derived from the same nsk that goes into the witness, so the nullifier computed below
    // matches the one the circuit constrains.
    FullViewingKey fvk{proofGenerationKey.ak, generators().proofGeneration.mul(proofGenerationKey.nsk), {}};
    auto address = fvk.ivk().address(diversifier);
    if (!address) return std::nullopt;

    Fs rcv = Fs::random();
    circuit::SpendWitness w;
    w.valueCommitment = {value, rcv};
    w.ak = proofGenerationKey.ak;
    w.nsk = proofGenerationKey.nsk;
    w.gd = *gd;
    w.rcm = rcm;
    w.ar = ar;
    w.anchor = anchor;
    for (const auto& [node, siblingIsLeft] : path.authPath) {
        // A node whose bytes do not decode to a field element cannot enter the circuit, so the
        // call ends here.
        auto sibling = Fr::fromBytes(node.bytes);
        if (!sibling) return std::nullopt;
        w.authPath.push_back({*sibling, siblingIsLeft});
    }

    // Uses the same ar as the witness; another value would give an rk that the proof does not
    // match.
    redjubjub::PublicKey rk = redjubjub::PublicKey(proofGenerationKey.ak).randomize(ar, generators().spendAuth);
    Note note{diversifier, address->pkD, value, rcm};
    auto nullifier = note.nullifier(fvk.nk, path.position);
    if (!nullifier) return std::nullopt;

    r1cs::ConstraintSystem cs(true);
    // createProof wants h to hold one point fewer than the domain, hence the + 1, and l to hold
    // one per auxiliary variable.
    cs.reserve(params.h.size() + 1, params.l.size());  // the evaluation domain bounds the constraints
    circuit::synthesizeSpend(cs, w);
    w.nsk.wipe();
    auto proof = createRandomProof(params, cs);
    if (!proof) return std::nullopt;

    JubjubPoint cv = valueCommit(rcv, Fs::fromU64(value));
    // The proof is checked before anything is accumulated: a wrong anchor or path ends here.
    auto inputs = circuit::spendPublicInputs(rk.point(), cv, anchor, *nullifier);
    if (!verifyProof(verifyingKey, *proof, inputs)) {
        rcv.wipe();
        return std::nullopt;
    }
    // Reached only with a verified proof, so a refused spend leaves both sums as they were. The
    // two must change together, or bindingSig will find them inconsistent.
    bsk_ += rcv;
    cvSum_ += cv;
    rcv.wipe();
    return SpendProof{*proof, cv, rk};
}

// Follows the same course as spendProof but needs no verifying key: the proof is returned without
// being verified here. A nullopt leaves the sums untouched.
std::optional<OutputProof> SaplingProvingContext::outputProof(const Fs& esk, const PaymentAddress& to, const Fs& rcm,
                                                              std::uint64_t value, const Parameters& params) {
    auto gd = to.diversifier.base();
    if (!gd) return std::nullopt;
    Fs rcv = Fs::random();
    circuit::OutputWitness w{{value, rcv}, *gd, to.pkD, rcm, esk};
    r1cs::ConstraintSystem cs(true);
    cs.reserve(params.h.size() + 1, params.l.size());
    circuit::synthesizeOutput(cs, w);
    w.esk.wipe();
    auto proof = createRandomProof(params, cs);
    if (!proof) return std::nullopt;
    JubjubPoint cv = valueCommit(rcv, Fs::fromU64(value));
    // Outputs count against spends, in the randomness as in the commitments.
    bsk_ -= rcv;
    cvSum_ = cvSum_ - cv;
    rcv.wipe();
    return OutputProof{*proof, cv};
}

// The balance is signed: positive when spends exceed outputs, negative when outputs exceed spends.
// Amounts beyond kMaxMoney in either direction are refused.
std::optional<JubjubPoint> valueBalanceCommitment(std::int64_t valueBalance) {
    if (valueBalance > kMaxMoney || valueBalance < -kMaxMoney) return std::nullopt;
    return generators().valueCommitValue.mul(Fs::fromI64(valueBalance));
}

std::optional<redjubjub::Signature> SaplingProvingContext::bindingSig(std::int64_t valueBalance,
                                                                      const Hash256& sighash) const {
    auto balance = valueBalanceCommitment(valueBalance);
    if (!balance) return std::nullopt;
    redjubjub::PrivateKey bsk(bsk_);
    // bvk derived from bsk must equal the commitments' sum less the balance, as a verifier sees it.
    JubjubPoint bvk = generators().valueCommitRandomness.mul(bsk_);
    // Take a spend of value 10 with rcv 7 and an output of value 8 with rcv 3. bsk_ is 4 and
    // cvSum_ commits to value 2 with randomness 4, so taking away a balance of 2 leaves just the
    // randomness part, which equals bvk. With another balance a value part remains and no
    // signature is made.
    if (!(bvk == cvSum_ - *balance)) return std::nullopt;
    return redjubjub::signBinding(bsk, sighash);
}

}  // namespace sapling::groth16
