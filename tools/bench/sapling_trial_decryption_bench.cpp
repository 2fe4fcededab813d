// Compact trial decryptions per second: the cost the light wallet pays for every (output, key)
// pair of every scanned block. Most trials fail, so the benchmark measures a key that does not
// match; the matching case also checks the note commitment and is measured apart.
//
// Run: sapling_trial_decryption_bench --benchmark_filter=. (the "items_per_second" column is
// trial decryptions per second; the /threads:N rows run N decryptions at once, one per core).

#include <benchmark/benchmark.h>

#include <array>
#include <thread>

#include "sapling/keys/zip32.h"
#include "sapling/note/note_encryption.h"

namespace {

using namespace sapling;

struct Output {
    Hash256 epkBytes;
    JubjubPoint epk;
    Hash256 cmu;
    CompactCiphertext ciphertext;
};

struct Fixture {
    IncomingViewingKey receiver;
    IncomingViewingKey stranger;
    Output output;
};

ExtendedFullViewingKey keyAt(std::uint32_t index) {
    std::array<std::uint8_t, 32> seed{};
    seed[0] = 42;
    return ExtendedSpendingKey::master(seed)->deriveChild(kHardened | 32).deriveChild(kHardened | index).toExtendedFullViewingKey();
}

const Fixture& fixture() {
    static const Fixture f = [] {
        const ExtendedFullViewingKey receiver = keyAt(0);
        const PaymentAddress to = receiver.defaultAddress().second;
        const Note note{to.diversifier, to.pkD, 100000000, Fs::random()};
        const auto ne = NoteEncryption::create(note, Memo::empty(), receiver.fullViewingKey().ovk);
        const EncCiphertext full = ne->encryptNotePlaintext();
        Output out{ne->epkBytes(), ne->epk(), note.cmu()->toBytes(), {}};
        std::copy(full.begin(), full.begin() + kCompactPlaintextSize, out.ciphertext.begin());
        return Fixture{receiver.fullViewingKey().ivk(), keyAt(1).fullViewingKey().ivk(), out};
    }();
    return f;
}

// One trial with a key that finds nothing, the epk already parsed (one job of the block scan).
void BM_CompactTrialDecryptionMiss(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto r = tryCompactNoteDecryption(f.stranger, f.output.epk, f.output.epkBytes, f.output.cmu, f.output.ciphertext);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

// The same from the encoded ephemeral key (point decompression included).
void BM_CompactTrialDecryptionMissFromBytes(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto r = tryCompactNoteDecryption(f.stranger, f.output.epkBytes, f.output.cmu, f.output.ciphertext);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

// A trial that finds the note (the commitment is recomputed and compared).
void BM_CompactTrialDecryptionHit(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto r = tryCompactNoteDecryption(f.receiver, f.output.epk, f.output.epkBytes, f.output.cmu, f.output.ciphertext);
        if (!r) state.SkipWithError("the receiver's key must find its note");
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

const int kAllCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

BENCHMARK(BM_CompactTrialDecryptionMiss)->Threads(1)->Threads(kAllCores)->UseRealTime();
BENCHMARK(BM_CompactTrialDecryptionMissFromBytes)->Threads(1)->Threads(kAllCores)->UseRealTime();
BENCHMARK(BM_CompactTrialDecryptionHit)->Threads(1)->Threads(kAllCores)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
