// One Spend proof and one Output proof with the carried parameter files, the parsing of those
// files without point checks, and one proof verification.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sapling/circuit/output.h"
#include "sapling/circuit/spend.h"
#include "sapling/groth16/sapling_prover.h"
#include "sapling/groth16/verifier.h"
#include "sapling/hash/group_hash.h"
#include "sapling/note/note.h"

namespace {

using namespace sapling;

// Reads the whole file from the source tree named at build time. A file that cannot be opened
// gives an empty vector and no error, so it is the parsing that notices.
std::vector<std::uint8_t> carried(const std::string& name) {
    std::ifstream in(std::string(ZENTARA_SOURCE_DIR) + "/res/params/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Members are initialised in the order they are declared, and later ones use earlier ones: spendVk
// needs spend, expsk and d need sk, and address needs both expsk and d. Keep that order when
// adding or moving a member. The optionals are dereferenced unchecked, so both parameter files
// must be present.
struct Setup {
    groth16::Parameters spend = *groth16::Parameters::fromBytes(carried("sapling-spend.params"), false);
    groth16::Parameters output = *groth16::Parameters::fromBytes(carried("sapling-output.params"), false);
    groth16::PreparedVerifyingKey spendVk{spend.vk};
    SpendingKey sk{Hash256{1, 2, 3}};
    ExpandedSpendingKey expsk = ExpandedSpendingKey::fromSpendingKey(sk);
    Diversifier d = *defaultDiversifier(sk);
    PaymentAddress address = *expsk.fullViewingKey().ivk().address(d);
};

// Built on the first call and then shared. Each benchmark calls it before its loop, so parsing the
// parameters stays out of the timings.
const Setup& setup() {
    static const Setup s;
    return s;
}

void BM_SpendProof(benchmark::State& state) {
    const Setup& s = setup();
    Note note{s.d, s.address.pkD, 100000, Fs::random()};
    MerklePath path;
    path.position = 77;
    // Each level's flag is the matching bit of the position, so the two must agree: 77 is binary
    // 1001101, which sets the flag at levels 0, 2, 3 and 6. The siblings are the roots of empty
    // subtrees.
    for (std::size_t i = 0; i < kSaplingTreeDepth; ++i) path.authPath.emplace_back(SaplingNode::emptyRoot(i), (77 >> i) & 1);
    // The anchor is computed from this note and this path, because the proof states that the path
    // leads from the note's commitment to the anchor.
    Fr anchor = *Fr::fromBytes(path.root(SaplingNode::fromCmu(*note.cmu())).bytes);
    for (auto _ : state) {
        groth16::SaplingProvingContext ctx;
        auto proof = ctx.spendProof(s.expsk.proofGenerationKey(), s.d, note.rcm, Fs::random(), note.value, anchor, path,
                                    s.spend, s.spendVk);
        if (!proof) state.SkipWithError("spend proof failed");
        benchmark::DoNotOptimize(proof);
    }
}
BENCHMARK(BM_SpendProof)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the Spend circuit with its witness, the part of a proof that runs on one thread.
void BM_SpendSynthesis(benchmark::State& state) {
    const Setup& s = setup();
    circuit::SpendWitness w;
    // The random path and anchor below do not belong together. That is enough here, as the loop
    // just builds the circuit and never asks whether its constraints hold.
    w.valueCommitment = {100000, Fs::random()};
    w.ak = s.expsk.proofGenerationKey().ak;
    w.nsk = s.expsk.proofGenerationKey().nsk;
    w.gd = *s.d.base();
    w.rcm = Fs::random();
    w.ar = Fs::random();
    w.anchor = Fr::random();
    for (std::size_t i = 0; i < circuit::kTreeDepth; ++i) w.authPath.push_back({Fr::random(), (i & 1) != 0});
    for (auto _ : state) {
        r1cs::ConstraintSystem cs(true);
        // Takes the sizes from the parsed Spend parameters, to reserve the room before synthesis
        // starts filling the system.
        cs.reserve(s.spend.h.size() + 1, s.spend.l.size());
        circuit::synthesizeSpend(cs, w);
        benchmark::DoNotOptimize(cs);
    }
}
BENCHMARK(BM_SpendSynthesis)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OutputProof(benchmark::State& state) {
    const Setup& s = setup();
    for (auto _ : state) {
        groth16::SaplingProvingContext ctx;
        auto proof = ctx.outputProof(Fs::random(), s.address, Fs::random(), 5000, s.output);
        benchmark::DoNotOptimize(proof);
    }
}
BENCHMARK(BM_OutputProof)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseSpendParametersUnchecked(benchmark::State& state) {
    // Read once before the loop, so the timing covers parsing from memory and not the disk.
    auto bytes = carried("sapling-spend.params");
    for (auto _ : state) benchmark::DoNotOptimize(groth16::Parameters::fromBytes(bytes, false));
}
BENCHMARK(BM_ParseSpendParametersUnchecked)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyOutputProof(benchmark::State& state) {
    const Setup& s = setup();
    // Preparing the key is done once, outside the loop, which leaves the verification alone to be
    // timed.
    groth16::PreparedVerifyingKey vk(s.output.vk);
    groth16::SaplingProvingContext ctx;
    // Kept in variables because the public inputs below are rebuilt from them: rcm goes into the
    // note's commitment and esk into the ephemeral key.
    Fs esk = Fs::random(), rcm = Fs::random();
    auto proof = *ctx.outputProof(esk, s.address, rcm, 5000, s.output);
    Note note{s.d, s.address.pkD, 5000, rcm};
    // The inputs must describe the same output as the proof: its value commitment, the commitment
    // of a note with the same address, value 5000 and rcm, and the ephemeral key as the
    // diversifier's base times esk.
    auto inputs = circuit::outputPublicInputs(proof.cv, *note.cmu(), *s.d.base() * esk);
    for (auto _ : state) benchmark::DoNotOptimize(groth16::verifyProof(vk, proof.proof, inputs));
}
BENCHMARK(BM_VerifyOutputProof)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
