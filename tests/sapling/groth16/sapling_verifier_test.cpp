/*
 * Makes one complete spend and output with their signatures, then feeds them to the verification
 * context, first unchanged and then with one field altered at a time. The context adds up value
 * commitments across its checks, so the final check is meaningful after the spend and the output
 * have both passed through the same context. A last test compares the carried parameter files with
 * their expected sizes, contribution records and keys.
 */
#include "sapling/groth16/sapling_verifier.h"

#include <gtest/gtest.h>

#include "sapling/groth16/ceremony.h"
#include "sapling/groth16/sapling_prover.h"
#include "sapling/sapling_proof_fixture.h"

namespace sapling::groth16 {
namespace {

// Everything a verifier sees of one spend and one output. The proofs are optional because the
// proving calls return them so; bundle() sets both, and the tests read them without asking again.
struct Bundle {
    std::optional<SpendProof> spend;
    std::optional<OutputProof> output;
    Fr anchor;
    Hash256 nullifier;
    Fr cmu;
    JubjubPoint epk;
    Hash256 sighash{};
    redjubjub::Signature spendAuthSig;
    redjubjub::Signature bindingSig;
};

const Bundle& bundle() {
    // Proving is done once and the result shared as const. Tests that need a changed field copy it
    // first, so no change leaks into another test.
    static const Bundle b = [] {
        const auto& params = testing::carriedParameters();
        ExpandedSpendingKey expsk = ExpandedSpendingKey::fromSpendingKey(testing::sampleSpendingKey());
        FullViewingKey fvk = expsk.fullViewingKey();
        Diversifier d = *defaultDiversifier(testing::sampleSpendingKey());
        Note note = testing::sampleNote(70000);
        MerklePath path = testing::samplePath(99);
        Bundle out;
        out.anchor = *Fr::fromBytes(path.root(SaplingNode::fromCmu(*note.cmu())).bytes);
        out.nullifier = *note.nullifier(fvk.nk, path.position);
        // ar is used twice, in the spend proof and in randomising the signing key below. With two
        // different values the signature would not match the proof's rk.
        Fs ar = Fs::random(), esk = Fs::random(), rcm = Fs::random();
        SaplingProvingContext ctx;
        out.spend = ctx.spendProof(expsk.proofGenerationKey(), d, note.rcm, ar, note.value, out.anchor, path,
                                    params.spend, params.spendVk);
        PaymentAddress to = *fvk.ivk().address(d);
        out.output = ctx.outputProof(esk, to, rcm, 60000, params.output);
        // Computed from the values given to outputProof, as is epk on the next line; these are the
        // public inputs against which the output proof is checked.
        out.cmu = *Note{d, to.pkD, 60000, rcm}.cmu();
        out.epk = *d.base() * esk;
        // One non-zero byte makes the hash distinct from the default. It must be set before the
        // two signatures, which both sign it.
        out.sighash[5] = 0x42;
        out.spendAuthSig = redjubjub::signSpendAuth(redjubjub::PrivateKey(expsk.ask).randomize(ar), out.sighash);
        // Needs both proofs to have gone through ctx already: 70000 in less 60000 out leaves
        // 10000.
        out.bindingSig = *ctx.bindingSig(10000, out.sighash);
        return out;
    }();
    return b;
}

TEST(SaplingVerifierTest, AcceptsTheBundleAndRefusesChanges) {
    const auto& params = testing::carriedParameters();
    const Bundle& b = bundle();
    {
        SaplingVerificationContext ctx;
        EXPECT_TRUE(ctx.checkSpend(b.spend->cv, b.anchor, b.nullifier, b.spend->rk, b.sighash, b.spendAuthSig,
                                   b.spend->proof, params.spendVk));
        EXPECT_TRUE(ctx.checkOutput(b.output->cv, b.cmu, b.epk, b.output->proof, params.outputVk));
        EXPECT_TRUE(ctx.finalCheck(10000, b.sighash, b.bindingSig));
        // The same context and signature with a balance that is off by one: the key derived from
        // the commitments then differs, so the signature fails.
        EXPECT_FALSE(ctx.finalCheck(9999, b.sighash, b.bindingSig));
    }
    SaplingVerificationContext ctx;
    // The nullifier and the anchor are public inputs of the spend proof, so changing either makes
    // the proof itself fail.
    Hash256 otherNullifier = b.nullifier;
    otherNullifier[0] ^= 1;
    EXPECT_FALSE(ctx.checkSpend(b.spend->cv, b.anchor, otherNullifier, b.spend->rk, b.sighash, b.spendAuthSig,
                                b.spend->proof, params.spendVk));
    EXPECT_FALSE(ctx.checkSpend(b.spend->cv, b.anchor + Fr::one(), b.nullifier, b.spend->rk, b.sighash,
                                b.spendAuthSig, b.spend->proof, params.spendVk));
    // The sighash is not an input of the proof; here it is the spend authorisation signature that
    // no longer matches.
    Hash256 otherSighash = b.sighash;
    otherSighash[31] ^= 1;
    EXPECT_FALSE(ctx.checkSpend(b.spend->cv, b.anchor, b.nullifier, b.spend->rk, otherSighash, b.spendAuthSig,
                                b.spend->proof, params.spendVk));
    // A different cmu is a different public input, so the output proof fails although its
    // commitment and epk are unchanged.
    EXPECT_FALSE(ctx.checkOutput(b.output->cv, b.cmu + Fr::one(), b.epk, b.output->proof, params.outputVk));
}

TEST(SaplingVerifierTest, AFlippedProofBitIsRefused) {
    const auto& params = testing::carriedParameters();
    const Bundle& b = bundle();
    auto bytes = b.output->proof.toBytes();
    // A proof is encoded as points of 48, 96 and 48 bytes, so bytes 10, 60 and 150 fall into the
    // first, second and third point.
    for (std::size_t byte : {10u, 60u, 150u}) {
        auto flipped = bytes;
        flipped[byte] ^= 0x10;
        auto proof = Proof::fromBytes(flipped);
        if (!proof) continue;  // no longer a point: refused at decoding
        SaplingVerificationContext ctx;
        EXPECT_FALSE(ctx.checkOutput(b.output->cv, b.cmu, b.epk, *proof, params.outputVk)) << byte;
    }
}

TEST(SaplingVerifierTest, CarriedFilesHaveThePublishedLayout) {
    // The circuits have the published shape, so the files have the published sizes.
    struct Case {
        const char* name;
        std::size_t size;
        const Parameters* parsed;
    };
    const Case cases[] = {
        {"sapling-spend.params", 47958396, &testing::carriedParameters().spend},
        {"sapling-output.params", 3592860, &testing::carriedParameters().output},
    };
    for (const auto& c : cases) {
        auto bytes = testing::carriedParameterBytes(c.name);
        EXPECT_EQ(bytes.size(), c.size) << c.name;
        // The contribution record follows the parameters in the file. Its offset is the length of
        // the parsed parameters when written out again, so a change to that encoding would move
        // it.
        auto record = Ceremony::fromBytes(std::span(bytes).subspan(c.parsed->toBytes().size()));
        ASSERT_TRUE(record.has_value()) << c.name;
        EXPECT_EQ(record->contributions.size(), 97u);
        // Checks the record against the verifying key parsed from the front of the same file,
        // which ties the two halves together.
        EXPECT_TRUE(record->verify(c.parsed->vk)) << c.name;
    }
    // The output file is small enough to check every point here; both are read unchecked above.
    auto checked = Parameters::fromBytes(testing::carriedParameterBytes("sapling-output.params"), true);
    // Must hold before the dereference below, which compares the checked parse with the shared
    // one.
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(*checked, testing::carriedParameters().output);
}

}  // namespace
}  // namespace sapling::groth16
