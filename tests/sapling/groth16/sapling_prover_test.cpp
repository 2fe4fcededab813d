/*
 * Proves a spend and an output through one proving context and then signs the value balance with
 * it. The context gathers a share from each successful proof, so the binding signature has to come
 * after the proofs it covers. Each proof is checked against public inputs that the test computes
 * for itself from keys and notes.
 */
#include "sapling/groth16/sapling_prover.h"

#include <gtest/gtest.h>

#include "sapling/groth16/verifier.h"
#include "sapling/sapling_proof_fixture.h"

namespace sapling::groth16 {
namespace {

// The initialisers run in declaration order, and later members read earlier ones: fvk and pgk need
// expsk, and address needs fvk and d. Keep that order when adding or moving members.
struct Keys {
    ExpandedSpendingKey expsk = ExpandedSpendingKey::fromSpendingKey(testing::sampleSpendingKey());
    FullViewingKey fvk = expsk.fullViewingKey();
    ProofGenerationKey pgk = expsk.proofGenerationKey();
    Diversifier d = *defaultDiversifier(testing::sampleSpendingKey());
    PaymentAddress address = *fvk.ivk().address(d);
};

TEST(SaplingProverTest, SpendOutputAndBindingSignatureFromOneContext) {
    const auto& params = testing::carriedParameters();
    Keys k;
    Note note = testing::sampleNote(50000);
    MerklePath path = testing::samplePath(12345);
    // The anchor is the root reached from this note's commitment along this path, so note, path
    // and anchor have to change together.
    Fr anchor = *Fr::fromBytes(path.root(SaplingNode::fromCmu(*note.cmu())).bytes);
    Fs ar = Fs::random();

    SaplingProvingContext ctx;
    auto spend = ctx.spendProof(k.pgk, k.d, note.rcm, ar, note.value, anchor, path, params.spend, params.spendVk);
    ASSERT_TRUE(spend.has_value());
    // The randomised key is ak plus ar times the spend authorisation base; the same ar went into
    // the proof.
    EXPECT_EQ(spend->rk.point(), k.fvk.ak + generators().spendAuth.mul(ar));
    auto nf = *note.nullifier(k.fvk.nk, path.position);
    EXPECT_TRUE(verifyProof(params.spendVk, spend->proof,
                            circuit::spendPublicInputs(spend->rk.point(), spend->cv, anchor, nf)));

    Fs rcm = Fs::random(), esk = Fs::random();
    auto output = ctx.outputProof(esk, k.address, rcm, 40000, params.output);
    ASSERT_TRUE(output.has_value());
    // Rebuilds the note from the same diversifier, key, value and rcm as the output proof; a
    // difference in one of them would give another cmu and fail the check.
    Note sent{k.d, k.address.pkD, 40000, rcm};
    EXPECT_TRUE(verifyProof(params.outputVk, output->proof,
                            circuit::outputPublicInputs(output->cv, *sent.cmu(), *k.d.base() * esk)));

    Hash256 sighash{};
    sighash[0] = 7;
    // 50000 in, 40000 out: a value balance of 10000 leaves the shielded pool.
    auto sig = ctx.bindingSig(10000, sighash);
    ASSERT_TRUE(sig.has_value());
    // The value parts cancel, 50000 - 40000 - 10000 = 0, which leaves a multiple of the randomness
    // base alone. That is what makes the point usable as a verification key for the signature.
    JubjubPoint bvk = spend->cv - output->cv - generators().valueCommitValue.mul(Fs::fromU64(10000));
    EXPECT_TRUE(redjubjub::verifyBinding(redjubjub::PublicKey(bvk), sighash, *sig));
    // The context still holds a net value of 10000, so a balance of 10001 gets no signature, and
    // neither does one above kMaxMoney.
    EXPECT_FALSE(ctx.bindingSig(10001, sighash).has_value());
    EXPECT_FALSE(ctx.bindingSig(kMaxMoney + 1, sighash).has_value());
}

TEST(SaplingProverTest, SpendProofAgainstTheWrongAnchorFails) {
    const auto& params = testing::carriedParameters();
    Keys k;
    Note note = testing::sampleNote(1000);
    MerklePath path = testing::samplePath(3);
    Fr anchor = *Fr::fromBytes(path.root(SaplingNode::fromCmu(*note.cmu())).bytes);
    SaplingProvingContext ctx;
    EXPECT_FALSE(ctx.spendProof(k.pgk, k.d, note.rcm, Fs::random(), note.value, anchor + Fr::one(), path,
                                params.spend, params.spendVk)
                     .has_value());
    // Nothing was accumulated by the failed spend: an empty context balances at zero.
    EXPECT_TRUE(ctx.bindingSig(0, Hash256{}).has_value());
}

}  // namespace
}  // namespace sapling::groth16
