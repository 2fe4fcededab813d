// Block scanning in the light wallet, in its two halves: the trial decryptions of a block's
// outputs on a pool (prepare_block, which a sync can run ahead for later blocks on every core)
// and the scan of a prepared block (which runs in chain order: spends, the commitment tree and
// the witness of every unspent note). Blocks hold one transaction of 10 outputs that decrypt for
// nobody, the common case.
//
// Run: lightwallet_scan_bench (the "items_per_second" column is outputs per second).

#include <benchmark/benchmark.h>

#include <array>
#include <thread>

#include "lightlib/grpcconnector/messages.h"
#include "lightlib/grpcconnector/sim_support.h"
#include "lightlib/lightwallet/lightwallet.h"
#include "tools/sim/lightd/sapling_output.h"

namespace {

using lightwallet::LightWallet;

// Also the factor in both SetItemsProcessed calls, so the reported rate stays in outputs per
// second when this changes.
constexpr std::size_t kOutputsPerBlock = 10;
// Sets how many iterations BM_ScanPreparedBlock can run before it needs a new wallet.
constexpr std::int32_t kBlocks = 2000;

grpcconnector::WorkerPool& pool() {
    // Built on the first call and shared by both benchmarks. hardware_concurrency() may return 0
    // when the count is unknown, so the maximum keeps at least two threads.
    static grpcconnector::WorkerPool p(std::max(2u, std::thread::hardware_concurrency()));
    return p;
}

lightclient::LightClientConfig config() {
    lightclient::LightClientConfig c;
    c.chain_name = "main";
    c.sapling_activation_height = 1;
    c.consensus_branch_id = "76b809bb";
    return c;
}

// The fixed entropy yields the same phrase, and so the same keys, on every call;
// BM_ScanPreparedBlock relies on that. `keys` must be at least 1: the call passes keys - 1 (1
// gives 0, 6 gives 5), and 0 would wrap around to the largest std::size_t.
std::unique_ptr<LightWallet> wallet(std::size_t keys) {
    std::array<std::uint8_t, 32> entropy{};
    entropy.fill(7);
    return std::move(
        LightWallet::create(*sapling::transparent::mnemonicFromEntropy(entropy), config(), 0, keys - 1).value());
}

// A distinct hash for each height: the height in the first four bytes, lowest byte first, and a
// constant in the last. Height 2000 (0x7D0) gives D0 07 00 00 at the front. The constant keeps the
// hash of height 0 from being all zeros.
lightwallet::Hash32 hash_of(std::int32_t height) {
    lightwallet::Hash32 h{};
    for (std::size_t i = 0; i < 4; ++i) h[i] = static_cast<std::uint8_t>(height >> (8 * i));
    h[31] = 0xB1;
    return h;
}

// Blocks 1 .. kBlocks, encoded; ten distinct outputs reused in every block.
const std::vector<lightwallet::Bytes>& blocks() {
    // The static is filled by the lambda on the first call, and later calls return the same
    // vector. Both benchmarks call this before or outside their timed loops, so making the outputs
    // and encoding the blocks is not measured.
    static const std::vector<lightwallet::Bytes> encoded = [] {
        std::vector<grpcconnector::CompactSaplingOutput> outputs;
        for (std::size_t i = 0; i < kOutputsPerBlock; ++i) {
            const auto out = *zentara::sim::lightd::make_sapling_output(zentara::sim::lightd::filler_address(),
                                                                        1000 + i, sapling::Memo::empty(), std::nullopt);
            grpcconnector::CompactSaplingOutput compact;
            compact.cmu.assign(out.cmu.begin(), out.cmu.end());
            compact.epk.assign(out.ephemeralKey.begin(), out.ephemeralKey.end());
            // A compact output carries just the first kCompactPlaintextSize bytes of the full
            // ciphertext, so the rest is cut off here.
            compact.ciphertext.assign(out.encCiphertext.begin(),
                                      out.encCiphertext.begin() + sapling::kCompactPlaintextSize);
            outputs.push_back(std::move(compact));
        }
        std::vector<lightwallet::Bytes> out;
        for (std::int32_t h = 1; h <= kBlocks; ++h) {
            grpcconnector::CompactBlock block;
            block.height = static_cast<std::uint64_t>(h);
            const auto hash = hash_of(h);
            // Links each block to the one before it. Block 1 names hash_of(0), which belongs to no
            // block in the list.
            const auto prev = hash_of(h - 1);
            block.hash.assign(hash.begin(), hash.end());
            block.prev_hash.assign(prev.begin(), prev.end());
            grpcconnector::CompactTx tx;
            // The block's hash doubles as the transaction's id. With one transaction per block,
            // the ids still differ from block to block.
            tx.hash.assign(hash.begin(), hash.end());
            // A copy, not a move: the same ten outputs go into every block.
            tx.outputs = outputs;
            block.vtx.push_back(std::move(tx));
            out.push_back(grpcconnector::encode(block));
        }
        return out;
    }();
    return encoded;
}

// Prepares the first block over and over with a wallet of 1 or 6 keys; the prepared result is
// dropped in each round.
void BM_PrepareBlock(benchmark::State& state) {
    const auto w = wallet(static_cast<std::size_t>(state.range(0)));
    const auto& bytes = blocks().front();
    for (auto _ : state) {
        auto prepared = w->prepare_block(bytes, pool().submitter());
        benchmark::DoNotOptimize(prepared);
    }
    // Counts outputs, not trials: with 6 keys a block needs 10 x 6 = 60 output and key pairs but
    // still adds 10 items, so the rate falls as keys are added.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOutputsPerBlock));
}
// The decryptions run on the pool's threads, which the CPU time of the calling thread leaves out,
// hence the wall clock.
BENCHMARK(BM_PrepareBlock)->ArgName("keys")->Arg(1)->Arg(6)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A wallet holding `notes` unspent notes, each with a witness that every commitment advances.
std::unique_ptr<LightWallet> wallet_with_notes(std::size_t notes) {
    auto w = wallet(1);
    const auto extfvk = w->zkeys().read()->front().extfvk;
    const auto address = extfvk.defaultAddress().second;
    auto tx = lightwallet::WalletTx::make(0, 0, lightwallet::TxId{1});
    for (std::size_t i = 0; i < notes; ++i) {
        std::array<std::uint8_t, 64> wide{};
        // Gives each note its own randomness and thereby its own commitment. The byte wraps after
        // 255, so the values are distinct for up to 256 notes; the 257th (i = 256) would repeat
        // the first.
        wide[0] = static_cast<std::uint8_t>(i + 1);
        lightwallet::ScannedOutput output;
        output.note = sapling::Note{address.diversifier, address.pkD, 1000, sapling::Fs::fromBytesWide(wide)};
        output.to = address;
        // Each note gets a tree of its own with a single leaf, so every witness starts at position
        // 0 and does not depend on the other notes.
        sapling::CommitmentTree tree;
        tree.append(sapling::SaplingNode::fromCmu(*output.note.cmu()));
        output.witness = sapling::IncrementalWitness::fromTree(tree);
        tx.notes.push_back(lightwallet::SaplingNoteData::from_scanned(extfvk, output));
    }
    w->txs_for_test().write()->emplace(tx.txid, std::move(tx));
    return w;
}

void BM_ScanPreparedBlock(benchmark::State& state) {
    const auto notes = static_cast<std::size_t>(state.range(0));
    std::vector<std::shared_ptr<const lightwallet::PreparedBlock>> prepared;
    {
        // This wallet lives just long enough to prepare the blocks. The wallets that scan them
        // come from the same entropy and so hold the same key, which is what lets one prepared set
        // serve them all.
        const auto w = wallet(1);
        for (const auto& bytes : blocks()) prepared.push_back(w->prepare_block(bytes, pool().submitter()));
    }
    auto w = wallet_with_notes(notes);
    std::size_t next = 0;
    for (auto _ : state) {
        // Scanning goes in chain order, so a wallet that has taken all the blocks cannot start
        // over at block 1. Iteration 2001 therefore gets a fresh wallet and next = 0, with the
        // clock stopped while it is built.
        if (next == prepared.size()) {
            state.PauseTiming();
            w = wallet_with_notes(notes);
            next = 0;
            state.ResumeTiming();
        }
        auto result = w->scan_prepared_block(*prepared[next++], pool().submitter());
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOutputsPerBlock));
}
// With 20 notes, the 10 commitments of a block mean 10 x 20 = 200 witness updates; with 0 notes
// just the rest of the scan remains, so the difference between the rows is the cost of the
// witnesses.
BENCHMARK(BM_ScanPreparedBlock)->ArgName("notes")->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
