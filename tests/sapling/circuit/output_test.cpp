#include "sapling/circuit/output.h"

#include <gtest/gtest.h>

#include <functional>

#include "sapling/circuit_witnesses.h"
#include "sapling/support/vectors.h"

namespace sapling::circuit {
namespace {

using r1cs::ConstraintSystem;

// Synthesises with the witness, then puts the expected public inputs in place of the ones the
// witness produced, as a verifier would.
bool satisfiesWith(const OutputWitness& w, const std::vector<Fr>& publicInputs) {
    ConstraintSystem cs(true);
    synthesizeOutput(cs, w);
    for (std::size_t i = 0; i < publicInputs.size(); ++i) {
        cs.setValue(r1cs::Variable{r1cs::Variable::Kind::Input, static_cast<std::uint32_t>(i + 1)}, publicInputs[i]);
    }
    return cs.isSatisfied();
}

TEST(OutputCircuitTest, ShapeAndRealWitness) {
    ConstraintSystem shape(false);
    synthesizeOutput(shape, std::nullopt);
    EXPECT_EQ(shape.numConstraints(), 7827u);
    EXPECT_EQ(shape.numInputs(), 6u);

    auto sample = testing::sampleOutput();
    ConstraintSystem cs(true);
    synthesizeOutput(cs, sample.witness);
    EXPECT_EQ(cs.numConstraints(), shape.numConstraints());
    EXPECT_EQ(cs.numAux(), shape.numAux());
    EXPECT_TRUE(cs.isSatisfied());
    std::vector<Fr> produced(cs.inputValues().begin() + 1, cs.inputValues().end());
    EXPECT_EQ(produced, sample.publicInputs);
}

TEST(OutputCircuitTest, AnyChangedSecretOrInputBreaksAConstraint) {
    auto sample = testing::sampleOutput();
    struct Case {
        const char* name;
        std::function<void(OutputWitness&)> change;
    };
    const Case cases[] = {
        {"value", [](OutputWitness& w) { w.valueCommitment.value ^= 1; }},
        {"value top bit", [](OutputWitness& w) { w.valueCommitment.value ^= 1ULL << 63; }},
        {"rcv", [](OutputWitness& w) { w.valueCommitment.randomness += Fs::one(); }},
        {"rcm", [](OutputWitness& w) { w.rcm += Fs::one(); }},
        {"esk", [](OutputWitness& w) { w.esk += Fs::one(); }},
        {"pk_d", [](OutputWitness& w) { w.pkd = w.pkd.doubled(); }},
        {"g_d", [](OutputWitness& w) { w.gd = w.gd.doubled(); }},
    };
    ASSERT_TRUE(satisfiesWith(sample.witness, sample.publicInputs));
    for (const auto& c : cases) {
        OutputWitness w = sample.witness;
        c.change(w);
        EXPECT_FALSE(satisfiesWith(w, sample.publicInputs)) << c.name;
    }
    for (std::size_t i = 0; i < sample.publicInputs.size(); ++i) {
        auto inputs = sample.publicInputs;
        inputs[i] += Fr::one();
        EXPECT_FALSE(satisfiesWith(sample.witness, inputs)) << "public input " << i;
    }
}

TEST(OutputCircuitTest, CommitmentMatchesPublishedVectors) {
    // sapling_key_components.json: the note of each key, to its default address.
    for (const auto& row : test::loadVectorRows("sapling_key_components.json")) {
        Diversifier d{test::fromHexN<11>(row.at("default_d").get<std::string>())};
        auto pkd = JubjubPoint::fromBytes(test::fromHexN<32>(row.at("default_pk_d").get<std::string>()));
        auto rcm = Fs::fromBytes(test::fromHexN<32>(row.at("note_r").get<std::string>()));
        ASSERT_TRUE(pkd && rcm && d.base());
        OutputWitness w{{row.at("note_v").get<std::uint64_t>(), Fs::fromU64(5)}, *d.base(), *pkd, *rcm, Fs::fromU64(9)};
        ConstraintSystem cs(true);
        synthesizeOutput(cs, w);
        EXPECT_TRUE(cs.isSatisfied());
        EXPECT_EQ(cs.inputValues()[5].toBytes(), test::fromHexN<32>(row.at("note_cmu").get<std::string>()));
    }
}

}  // namespace
}  // namespace sapling::circuit
