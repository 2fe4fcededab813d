// Building a one-spend, two-output Sapling transaction (a payment with a memo and its change)
// with the real prover and the carried parameters: the time a send spends in the toolkit.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sapling/transaction/builder.h"
#include "sapling/transaction/local_prover.h"

namespace {

using namespace sapling;

std::vector<std::uint8_t> carried(const std::string& name) {
    std::ifstream in(std::string(ZENTARA_SOURCE_DIR) + "/res/params/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The order of the members matters: note uses senderAddress, and the lambda for witness reads
// note, so each must be declared after what it uses.
struct Setup {
    ExtendedSpendingKey sender = *ExtendedSpendingKey::master(std::vector<std::uint8_t>(32, 1));
    PaymentAddress senderAddress = sender.defaultAddress().second;
    PaymentAddress recipient =
        ExtendedSpendingKey::master(std::vector<std::uint8_t>(32, 2))->defaultAddress().second;
    Note note{senderAddress.diversifier, senderAddress.pkD, 100000, Fs::random()};
    IncrementalWitness witness = [this] {
        CommitmentTree tree;
        for (std::uint64_t i = 0; i < 10; ++i) tree.append(SaplingNode::fromCmu(Fr::fromU64(i + 1)));
        tree.append(SaplingNode::fromCmu(*note.cmu()));
        // The witness belongs to the last leaf appended. After ten filler leaves that is the note,
        // at position 10 counted from 0; a leaf appended before this line would take its place.
        return IncrementalWitness::fromTree(tree);
    }();
};

void BM_BuildOneSpendTwoOutputs(benchmark::State& state) {
    static const Setup s;
    // Static because the library may call this function several times with different iteration
    // counts; the parameters are then parsed just once.
    static const auto prover = LocalTxProver::fromBytes(carried("sapling-spend.params"), carried("sapling-output.params"));
    if (!prover) {
        state.SkipWithError("parameter files missing");
        return;
    }
    const Memo memo = *Memo::fromText("Thanks for the coffee");
    for (auto _ : state) {
        Builder builder(1000);
        // Both calls return something that tests true when they refuse the input. The output takes
        // 50000 of the note's 100000; the transaction's second output is the change, which is not
        // added here.
        if (builder.addSaplingSpend(s.sender, s.senderAddress.diversifier, s.note, s.witness) ||
            builder.addSaplingOutput(s.sender.expandedSpendingKey().ovk, s.recipient, *Amount::fromI64(50000), memo)) {
            state.SkipWithError("refused input");
            break;
        }
        auto tx = builder.build(0x76b809bb, *prover);
        if (!tx) state.SkipWithError("build failed");
        benchmark::DoNotOptimize(tx);
    }
}
// One build takes long, so at least five seconds of runs are asked for to average over several.
BENCHMARK(BM_BuildOneSpendTwoOutputs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
