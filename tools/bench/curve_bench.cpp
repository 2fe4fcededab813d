// The curve arithmetic under the prover, the verifier and the block scan: field products, the
// pairing, multi-scalar multiplication, Jubjub multiplication and decompression, and trial
// decryption of a block's worth of compact outputs.
//
// Run: curve_bench --benchmark_filter=. ; the MSM rows run on one thread unless their name says
// otherwise, the trial decryption rows give outputs per second in "items_per_second".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sapling/bls12_381/pairing.h"
#include "sapling/field/fr_batch.h"
#include "sapling/groth16/multiexp.h"
#include "sapling/groth16/parallel.h"
#include "sapling/jubjub/point.h"
#include "sapling/keys/zip32.h"
#include "sapling/note/note_encryption.h"

namespace {

using namespace sapling;
using namespace sapling::bls12_381;

// Times the curve code from single field operations up to trial decryption of a block. Inputs are
// made before the timed loop, and results pass through DoNotOptimize so that the work is not
// dropped. The costly inputs, msmInput and block, are built on first use and then shared by the
// benchmarks that ask for them. WorkerLimit and the vector switch change state outside the
// benchmark, so both are put back before it ends. hardware_concurrency may answer 0 when the count
// is unknown, which allCores turns into 1.
unsigned allCores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Runs the body with parallel work held to `threads` threads.
class WorkerLimit {
public:
    // exchange sets the new limit and returns the old one in a single step. The destructor writes
    // the old one back, so nested limits unwind in order.
    explicit WorkerLimit(unsigned threads) : saved_(groth16::workerLimit().exchange(threads)) {}
    ~WorkerLimit() { groth16::workerLimit().store(saved_); }
    // A copy would restore the saved limit a second time, at the wrong moment.
    WorkerLimit(const WorkerLimit&) = delete;
    WorkerLimit& operator=(const WorkerLimit&) = delete;

private:
    unsigned saved_;
};

// Builds a field element from 32 random bytes, which fill limbs 0 to 3 in little-endian order:
// byte 10 lands in limb 1, shifted by 16 bits. Limb 4 stays zero, so the value is not uniform, but
// it is varied enough for timing.
Fq randomFq() {
    Fr a = Fr::random();
    auto bytes = a.toBytes();
    Fq::Limbs limbs{};
    for (std::size_t i = 0; i < 32; ++i) limbs[i / 8] |= static_cast<std::uint64_t>(bytes[i]) << (8 * (i % 8));
    limbs[5] = limbs[0] ^ 0x0123456789abcdef;
    // With its top four bits cleared, the highest limb is below that of the BLS12-381 modulus,
    // which starts with 0x1a. The value is therefore canonical, and the result below can be
    // dereferenced without a check.
    limbs[5] &= 0x0fffffffffffffff;
    return *Fq::fromCanonical(limbs);
}

Fq12 randomFq12() {
    Fq12 f;
    // Two Fq6 halves of three Fq2 parts with two coordinates each make twelve independent draws.
    for (Fq6* c6 : {&f.c0, &f.c1}) {
        for (Fq2* c2 : {&c6->c0, &c6->c1, &c6->c2}) *c2 = Fq2{randomFq(), randomFq()};
    }
    return f;
}

void BM_FqMultiply(benchmark::State& state) {
    Fq a = randomFq(), b = randomFq();
    for (auto _ : state) {
        // The result is the next operand, so the row shows the time of multiplications that wait
        // for one another, not of overlapping ones. The other rows that assign back to their input
        // work the same way.
        a = a * b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FqMultiply);

void BM_FqSquare(benchmark::State& state) {
    Fq a = randomFq();
    for (auto _ : state) {
        a = a.square();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FqSquare);

void BM_FqInverse(benchmark::State& state) {
    Fq a = randomFq();
    for (auto _ : state) {
        // Zero has no inverse, so the dereference relies on a nonzero draw. Inverting twice gives
        // the start again, so the loop alternates between two values.
        a = *a.inverse();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FqInverse);

void BM_FqInverseVartime(benchmark::State& state) {
    Fq a = randomFq();
    for (auto _ : state) {
        // Again two values alternate, so a run's figure rests on the one element drawn and its
        // inverse.
        a = *a.inverseVartime();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FqInverseVartime);

void BM_FrMultiply(benchmark::State& state) {
    Fr a = Fr::random(), b = Fr::random();
    for (auto _ : state) {
        a = a * b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FrMultiply);

void BM_FrSquare(benchmark::State& state) {
    Fr a = Fr::random();
    for (auto _ : state) {
        a = a.square();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FrSquare);

void BM_FrInverse(benchmark::State& state) {
    Fr a = Fr::random();
    for (auto _ : state) {
        a = *a.inverse();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FrInverse);

void BM_FrSqrt(benchmark::State& state) {
    // Squaring guarantees that a root exists; about half of the random elements have none. The
    // loop keeps this input, since the root itself need not be a square.
    const Fr a = Fr::random().square();
    for (auto _ : state) benchmark::DoNotOptimize(a.sqrt());
}
BENCHMARK(BM_FrSqrt);

void BM_Fq12Multiply(benchmark::State& state) {
    Fq12 a = randomFq12(), b = randomFq12();
    for (auto _ : state) {
        a = a * b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Fq12Multiply);

void BM_Fq12Square(benchmark::State& state) {
    Fq12 a = randomFq12();
    for (auto _ : state) {
        a = a.square();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Fq12Square);

// A random multiple of the generator stays in the prime-order group, as the pairing expects of its
// inputs.
G1Affine randomG1() { return groth16::mul(G1::generator(), Fr::random()).toAffine(); }
G2Affine randomG2() { return groth16::mul(G2::generator(), Fr::random()).toAffine(); }

void BM_Pairing(benchmark::State& state) {
    const G1Affine p = randomG1();
    const G2Affine q = randomG2();
    for (auto _ : state) benchmark::DoNotOptimize(pairing(p, q));
    state.SetLabel("one thread");
}
BENCHMARK(BM_Pairing)->Unit(benchmark::kMicrosecond);

void BM_MillerLoop(benchmark::State& state) {
    const G1Affine p = randomG1();
    // Prepared ahead of the loop, so this row leaves out the cost that BM_G2Prepare measures.
    const G2Prepared q(randomG2());
    // The term holds the address of q, so q has to stay alive and in place while the loop runs.
    const std::pair<G1Affine, const G2Prepared*> term{p, &q};
    for (auto _ : state) benchmark::DoNotOptimize(multiMillerLoop(std::span(&term, 1)));
}
BENCHMARK(BM_MillerLoop)->Unit(benchmark::kMicrosecond);

void BM_FinalExponentiation(benchmark::State& state) {
    // A random element stands in for a Miller loop's output, so this stage is timed alone.
    const Fq12 f = randomFq12();
    for (auto _ : state) benchmark::DoNotOptimize(finalExponentiation(f));
}
BENCHMARK(BM_FinalExponentiation)->Unit(benchmark::kMicrosecond);

// The verifier's shape: three Miller loops against G2 points prepared once, one final
// exponentiation.
void BM_PairingProduct3Prepared(benchmark::State& state) {
    const G2Prepared q0(randomG2()), q1(randomG2()), q2(randomG2());
    const std::pair<G1Affine, const G2Prepared*> terms[] = {{randomG1(), &q0}, {randomG1(), &q1}, {randomG1(), &q2}};
    for (auto _ : state) benchmark::DoNotOptimize(finalExponentiation(multiMillerLoop(terms)));
}
BENCHMARK(BM_PairingProduct3Prepared)->Unit(benchmark::kMicrosecond);

void BM_G2Prepare(benchmark::State& state) {
    const G2Affine q = randomG2();
    for (auto _ : state) benchmark::DoNotOptimize(G2Prepared(q));
}
BENCHMARK(BM_G2Prepare)->Unit(benchmark::kMicrosecond);

// Bases and scalars pair up by index, and both groups use the same scalars. bases2 is shorter than
// the other two, which bounds the size a G2 row may ask for.
struct MsmInput {
    std::vector<G1Affine> bases;
    std::vector<G2Affine> bases2;
    std::vector<Fr> scalars;
};

const MsmInput& msmInput() {
    // A static local is initialised once, even when several threads arrive together. Callers fetch
    // it before their timed loop, so the long build does not count.
    static const MsmInput input = [] {
        constexpr std::size_t kMax = 131071;
        MsmInput in;
        std::vector<Fr> baseScalars(kMax);
        in.scalars.resize(kMax);
        for (std::size_t i = 0; i < kMax; ++i) {
            baseScalars[i] = Fr::random();
            in.scalars[i] = Fr::random();
        }
        // Random multiples of the generator give unrelated bases, without a simple pattern between
        // neighbours.
        in.bases = groth16::fixedBaseBatch(G1::generator(), baseScalars);
        // Just the first 16384 base scalars are used, so bases2 ends there.
        in.bases2 = groth16::fixedBaseBatch(G2::generator(), std::span<const Fr>(baseScalars).first(16384));
        return in;
    }();
    return input;
}

void BM_G1Msm(benchmark::State& state) {
    const MsmInput& in = msmInput();
    // n may not exceed the 131071 entries built, because first does not promise a bounds check.
    const auto n = static_cast<std::size_t>(state.range(0));
    const unsigned threads = static_cast<unsigned>(state.range(1));
    // Declared before the loop and alive until the function returns, so the limit covers all
    // iterations. An argument of 0 belongs to the row labelled "all cores".
    WorkerLimit limit(threads);
    for (auto _ : state) {
        benchmark::DoNotOptimize(groth16::multiexp(std::span(in.bases).first(n), std::span(in.scalars).first(n)));
    }
    state.SetLabel(threads == 1 ? "one thread" : "all cores");
}
// Wall time is used because the processor time of the calling thread would miss work done on other
// threads.
BENCHMARK(BM_G1Msm)
    ->Args({1024, 1})
    ->Args({16384, 1})
    ->Args({131071, 1})
    ->Args({131071, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_G2Msm(benchmark::State& state) {
    const MsmInput& in = msmInput();
    const auto n = static_cast<std::size_t>(state.range(0));
    WorkerLimit limit(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(groth16::multiexp(std::span(in.bases2).first(n), std::span(in.scalars).first(n)));
    }
    state.SetLabel("one thread");
}
// 16384 is the whole of bases2; a larger argument would need more G2 bases built in msmInput.
BENCHMARK(BM_G2Msm)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fixed encoding must decode to a point, since the result is dereferenced unchecked. A table
// is built for each call, which is acceptable because the callers do this in their setup.
JubjubPoint randomJubjub() { return FixedBaseTable(*JubjubPoint::fromBytes(Hash256{0x2a})).mul(Fs::random()); }

void BM_JubjubVariableBaseMul(benchmark::State& state) {
    JubjubPoint p = randomJubjub();
    const Fs s = Fs::random();
    for (auto _ : state) {
        p = p * s;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_JubjubVariableBaseMul)->Unit(benchmark::kMicrosecond);

// [s] P for eight points at once, as a block's ephemeral keys against one viewing key; the time
// is per point. Arg 0 holds the vector instructions back.
void BM_JubjubMulEach(benchmark::State& state) {
    // The switch is saved and restored by hand here, so a return added before the last line would
    // leave it changed for the benchmarks that follow.
    const bool saved = vectorArithmeticEnabled();
    setVectorArithmeticEnabled(state.range(0) != 0);
    std::vector<JubjubPoint> points;
    for (int i = 0; i < 8; ++i) points.push_back(randomJubjub());
    const Fs s = Fs::random();
    for (auto _ : state) benchmark::DoNotOptimize(JubjubPoint::mulEach(points, s));
    // One iteration multiplies eight points, so a hundred iterations count as 800 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
    // The label asks the switch, not the argument, so it names the path that was in force.
    state.SetLabel(vectorArithmeticEnabled() ? "vector" : "one at a time");
    setVectorArithmeticEnabled(saved);
}
BENCHMARK(BM_JubjubMulEach)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_JubjubFixedBaseMul(benchmark::State& state) {
    const FixedBaseTable table(randomJubjub());
    Fs s = Fs::random();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.mul(s));
        // A new scalar each round keeps the table lookups from repeating. This one addition is
        // timed along with the multiplication.
        s += Fs::one();
    }
}
BENCHMARK(BM_JubjubFixedBaseMul)->Unit(benchmark::kMicrosecond);

void BM_JubjubDecompress(benchmark::State& state) {
    // Encoding a real point makes sure that decoding succeeds and runs to its end, instead of
    // stopping early at a rejection. BM_G1Decompress gets its input the same way.
    const Hash256 bytes = randomJubjub().toBytes();
    for (auto _ : state) benchmark::DoNotOptimize(JubjubPoint::fromBytes(bytes));
}
BENCHMARK(BM_JubjubDecompress)->Unit(benchmark::kMicrosecond);

void BM_G1Decompress(benchmark::State& state) {
    const auto bytes = randomG1().toCompressed();
    for (auto _ : state) benchmark::DoNotOptimize(G1Affine::fromCompressed(bytes));
}
BENCHMARK(BM_G1Decompress)->Unit(benchmark::kMicrosecond);

// A block of compact outputs none of which is ours: the common case of a sync.
struct Block {
    // The key that scans; the outputs below are addressed to a different one.
    IncomingViewingKey ivk;
    std::vector<CompactOutput> outputs;
};

// Derives a key from one fixed seed, so the keys are the same in each run. Index 0 scans the
// block, index 1 receives its outputs, and the benchmark with several keys starts at 2.
ExtendedFullViewingKey keyAt(std::uint32_t index) {
    std::array<std::uint8_t, 32> seed{};
    seed[0] = 7;
    return ExtendedSpendingKey::master(seed)->deriveChild(kHardened | 32).deriveChild(kHardened | index).toExtendedFullViewingKey();
}

const Block& block() {
    static const Block b = [] {
        Block out{keyAt(0).fullViewingKey().ivk(), {}};
        // The recipient comes from index 1 and the scanning key from index 0, which is what makes
        // each trial decryption fail.
        const PaymentAddress to = keyAt(1).defaultAddress().second;
        for (std::size_t i = 0; i < 1000; ++i) {
            const Note note{to.diversifier, to.pkD, 1000 + i, Fs::random()};
            const auto ne = NoteEncryption::create(note, Memo::empty(), std::nullopt);
            const EncCiphertext full = ne->encryptNotePlaintext();
            CompactOutput o{note.cmu()->toBytes(), ne->epkBytes(), {}};
            // A compact output carries just the first kCompactPlaintextSize bytes of the full
            // ciphertext, beside the commitment and the ephemeral key.
            std::copy(full.begin(), full.begin() + kCompactPlaintextSize, o.ciphertext.begin());
            out.outputs.push_back(o);
        }
        return out;
    }();
    return b;
}

// Counts the notes found in the half-open range from, to. The caller must keep from at or below
// to, and to within the block, since subspan does not promise a check.
std::size_t scan(const Block& b, std::size_t from, std::size_t to) {
    std::size_t found = 0;
    for (const auto& note : tryCompactNoteDecryptions(b.ivk, std::span(b.outputs).subspan(from, to - from))) {
        if (note) ++found;
    }
    return found;
}

// Outputs per job on several threads, as the light wallet's scan hands them out: jobs are taken
// from a shared counter, so a thread the system holds back delays only its own job, not a fixed
// share of the block.
constexpr std::size_t kOutputsPerJob = 8;

void BM_TrialDecryptBlock(benchmark::State& state) {
    const Block& b = block();
    // Argument 0 stands for all cores, so the label below prints the number found on the machine.
    const unsigned threads = state.range(0) == 0 ? allCores() : static_cast<unsigned>(state.range(0));
    const std::size_t n = b.outputs.size();
    // Rounds up so that a remainder gets a job of its own: 1000 outputs make 125 jobs, while 1001
    // would make 126, the last with a single output.
    const std::size_t jobs = (n + kOutputsPerJob - 1) / kOutputsPerJob;
    for (auto _ : state) {
        // Both counters start anew in each iteration; a job counter left from the last one would
        // leave nothing to do.
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> found{0};
        auto worker = [&](std::size_t) {
            // fetch_add gives each number to one thread. A worker stops at its first number past
            // the end, so the counter finishes above jobs, which does no harm.
            for (std::size_t job; (job = next.fetch_add(1)) < jobs;) {
                // The last job, 124, covers outputs 992 to 999; min keeps a shorter last job
                // inside the block.
                found += scan(b, job * kOutputsPerJob, std::min(n, (job + 1) * kOutputsPerJob));
            }
        };
        if (threads == 1) {
            // One thread runs on the caller itself, so the figure holds no cost of handing work to
            // the pool.
            worker(0);
        } else {
            // The worker refers to next and found on this stack frame, so both must outlive the
            // workers' runs.
            groth16::runOnPool(threads, worker);
        }
        benchmark::DoNotOptimize(found.load());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
    state.SetLabel(threads == 1 ? "one thread" : std::to_string(threads) + " threads");
}
BENCHMARK(BM_TrialDecryptBlock)->Arg(1)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A wallet's several keys against a block none of whose outputs is theirs, on one thread, chunks
// of eight outputs as the light wallet's scan takes them, each chunk's ephemeral keys decoded
// once for all keys: arg 0 is the number of keys, arg 1 the path, 0 for each key in turn (what
// the scan did before) and 1 for all keys at once. Outputs per second in "items_per_second".
void BM_TrialDecryptKeys(benchmark::State& state) {
    const Block& b = block();
    const std::size_t keys = static_cast<std::size_t>(state.range(0));
    const bool together = state.range(1) != 0;
    std::vector<IncomingViewingKey> ivks;
    // Starting at index 2 passes over the recipient's key at 1. Eleven keys take indices 2 to 12,
    // and none of them opens an output.
    for (std::size_t k = 0; k < keys; ++k) ivks.push_back(keyAt(static_cast<std::uint32_t>(2 + k)).fullViewingKey().ivk());
    const std::size_t n = b.outputs.size();
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::size_t begin = 0; begin < n; begin += kOutputsPerJob) {
            // The shorter of eight and what is left, so the last chunk ends with the block.
            const auto chunk = std::span(b.outputs).subspan(begin, std::min(kOutputsPerJob, n - begin));
            std::vector<std::array<std::uint8_t, 32>> encodings;
            for (const auto& o : chunk) encodings.push_back(o.epkBytes);
            // Decoded before the paths part, so both pay the same for it and differ just in the
            // decryption. The points stay in the order of the chunk, as both calls take the two
            // side by side.
            const auto epks = JubjubPoint::fromBytesCanonicalBatch(encodings);
            if (together) {
                for (const auto& note : tryCompactNoteDecryptionsUnderKeys(ivks, chunk, epks)) found += note.has_value();
            } else {
                for (const auto& ivk : ivks) {
                    for (const auto& note : tryCompactNoteDecryptions(ivk, chunk, epks)) found += note.has_value();
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
    // Counts outputs, not pairs of key and output: with 11 keys an iteration makes 11000 trials
    // but adds 1000 items, so the rate falls as keys are added.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
    state.SetLabel(std::to_string(keys) + (keys == 1 ? " key, " : " keys, ") + (together ? "together" : "one after another"));
}
BENCHMARK(BM_TrialDecryptKeys)
    ->ArgNames({"keys", "together"})
    ->ArgsProduct({{1, 2, 6, 11}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
