// The integrity check a wallet file passes when it is opened: every note's commitment and
// nullifier recomputed, and each unspent note's latest witness and the one a spend is anchored
// at followed to their roots against the kept blocks' trees. The wallets hold `notes` unspent
// notes received over the last 101 blocks (the blocks and witnesses a wallet keeps), each block
// adding ten commitments to the tree, as a sync leaves them.
//
// Run: lightwallet_integrity_bench (time per check, by the number of notes).

#include <benchmark/benchmark.h>

#include <array>

#include "lightlib/lightwallet/integrity.h"
#include "lightlib/lightwallet/lightwallet.h"

namespace {

using lightwallet::LightWallet;

constexpr std::int32_t kBlocks = 101;
constexpr std::size_t kCommitmentsPerBlock = 10;
constexpr std::size_t kMaxWitnesses = 100;

lightclient::LightClientConfig config() {
    lightclient::LightClientConfig c;
    c.chain_name = "main";
    c.sapling_activation_height = 1;
    return c;
}

sapling::SaplingNode filler(std::uint64_t n) {
    return sapling::SaplingNode::fromCmu(sapling::Fr::fromU64(n + 1));
}

std::unique_ptr<LightWallet> wallet_with(std::size_t notes) {
    std::array<std::uint8_t, 32> entropy{};
    entropy.fill(7);
    auto wallet =
        std::move(LightWallet::create(*sapling::transparent::mnemonicFromEntropy(entropy), config(), 0, 0).value());
    const auto extfvk = wallet->zkeys().read()->at(0).extfvk;
    const auto address = extfvk.defaultAddress().second;
    sapling::CommitmentTree tree;
    std::uint64_t leaves = 0;
    auto blocks = wallet->blocks_for_test().write();
    auto txs = wallet->txs_for_test().write();
    for (std::int32_t height = 1; height <= kBlocks; ++height) {
        for (auto& [id, tx] : *txs) {
            for (auto& note : tx.notes) {
                note.witnesses.push_back(note.witnesses.back());
                if (note.witnesses.size() > kMaxWitnesses) note.witnesses.erase(note.witnesses.begin());
            }
        }
        for (std::size_t i = 0; i < kCommitmentsPerBlock; ++i) {
            sapling::SaplingNode leaf = filler(leaves++);
            const bool ours = i == 0 && static_cast<std::size_t>(height) <= notes;
            sapling::Note note{address.diversifier, address.pkD, 100000 + static_cast<std::uint64_t>(height),
                               sapling::Fs::fromU64(static_cast<std::uint64_t>(height))};
            if (ours) leaf = sapling::SaplingNode::fromCmu(*note.cmu());
            tree.append(leaf);
            for (auto& [id, tx] : *txs) {
                for (auto& n : tx.notes) n.witnesses.back().append(leaf);
            }
            if (!ours) continue;
            lightwallet::ScannedOutput output;
            output.note = note;
            output.to = address;
            output.witness = sapling::IncrementalWitness::fromTree(tree);
            lightwallet::TxId txid{};
            txid[0] = static_cast<std::uint8_t>(height);
            txid[1] = static_cast<std::uint8_t>(height >> 8);
            auto tx = lightwallet::WalletTx::make(height, 0, txid);
            tx.notes.push_back(lightwallet::SaplingNoteData::from_scanned(extfvk, output));
            txs->emplace(txid, std::move(tx));
        }
        blocks->push_back(lightwallet::BlockData{height, {}, tree});
    }
    return wallet;
}

void BM_IntegrityCheck(benchmark::State& state) {
    const auto wallet = wallet_with(static_cast<std::size_t>(state.range(0)));
    if (!lightwallet::check_integrity(*wallet).sound()) state.SkipWithError("the wallet made here is not sound");
    for (auto _ : state) benchmark::DoNotOptimize(lightwallet::check_integrity(*wallet));
}
BENCHMARK(BM_IntegrityCheck)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
