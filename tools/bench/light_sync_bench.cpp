// Light-wallet sync against the light-server simulator's bench chain on loopback: download
// only (blocks dropped), scan only (the same blocks from memory) and a full `sync`, for a
// wallet of one and of six shielded keys, and a scan of the same chain in which the one-key
// wallet receives 1,000 notes spread over it (a restore of a busy wallet: every note's witness
// kept current to the tip; the first payment to its address makes the wallet keep five more
// addresses ahead, so it scans with six keys from there). That scan's wallet is then held to the
// plain reading of the chain (every commitment appended one at a time: some 13 s more). LIGHT_SYNC_BENCH_BLOCKS sets the
// chain's length (100,000 by default).
//
// Each run prints where its time went (the sync's own stage clocks: download, decoding and
// trial decryption summed over the pool's threads, the batches' commitment trees, witnesses
// and the rest of the wallet's work, the scan thread's wait for blocks, transaction fetches and
// the save after a full sync), the process's CPU time, and its resident memory: the peak during
// the run and that peak less what was resident when it began (the simulator stays resident
// throughout, and the blocks the scan-only runs replay until the full syncs begin). A new
// wallet, born near the tip from the server's tree state there, is then created and synced.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/log.h"
#include "lightlib/grpcconnector/messages.h"
#include "lightlib/lightclient/client.h"
#include "lightlib/lightclient/scan_jobs.h"
#include "lightlib/grpcconnector/worker_pool.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/tree/commitment_tree.h"
#include "sapling/transparent/bip39.h"
#include "tools/bench/process_memory.h"
#include "tools/sim/lightd/sapling_output.h"
#include "tools/sim/lightd/server.h"

namespace {

using zentara::sim::lightd::LightServer;

constexpr std::uint64_t kActivation = 100;

std::uint64_t chain_blocks() {
    const char* text = std::getenv("LIGHT_SYNC_BENCH_BLOCKS");
    return text ? std::strtoull(text, nullptr, 10) : 100000;
}

struct Fixture {
    std::unique_ptr<LightServer> server;
    lightclient::LightClientConfig config;
    std::vector<std::vector<std::uint8_t>> blocks;
    std::uint64_t outputs = 0;
    std::filesystem::path data;
};

Fixture& fixture() {
    static Fixture f = [] {
        Fixture f;
        zentara::sim::lightd::ServerOptions options;
        options.sapling_activation_height = kActivation;
        options.tip_height = kActivation + chain_blocks() - 1;
        options.bench = zentara::sim::lightd::BenchChain{};
        f.server = std::make_unique<LightServer>(options);
        f.data = std::filesystem::temp_directory_path() / ("light_sync_bench." + std::to_string(::getpid()));
        std::filesystem::create_directories(f.data);
        ::setenv("XDG_DATA_HOME", f.data.c_str(), 1);
        grpcconnector::set_log_sink([](grpcconnector::LogLevel, std::string_view, std::string_view) {});
        auto created = lightclient::create(f.server->uri(), false);
        f.config = std::get<lightclient::ConnectedConfig>(created).config;
        return f;
    }();
    return f;
}

std::string phrase() {
    const std::vector<std::uint8_t> entropy(32, 7);
    return *sapling::transparent::mnemonicFromEntropy(entropy);
}

double process_cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's CPU time and resident memory over one run.
class RunMeter {
public:
    RunMeter() {
        zentara::bench::resetPeak(::getpid());
        start_kb_ = zentara::bench::readProcessMemory(::getpid()).rssKb;
        cpu_ = process_cpu_seconds();
    }
    void report(benchmark::State& state) const {
        const auto memory = zentara::bench::readProcessMemory(::getpid());
        state.counters["cpu_s"] = process_cpu_seconds() - cpu_;
        state.counters["peak_MB"] = static_cast<double>(memory.peakKb) / 1024.0;
        state.counters["run_MB"] = static_cast<double>(memory.peakKb - start_kb_) / 1024.0;
    }

private:
    long start_kb_ = 0;
    double cpu_ = 0;
};

double seconds(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

// The stages of one run, as counters (seconds) for the reporter to print.
void report_stages(benchmark::State& state, const lightclient::SyncTimes& t, double save_seconds = 0) {
    state.counters["download_s"] = seconds(t.download);
    state.counters["trial_s"] = seconds(t.trial_decryption);
    state.counters["tree_s"] = seconds(t.tree);
    state.counters["witness_s"] = seconds(t.witnesses);
    state.counters["wallet_s"] = seconds(t.wallet);
    state.counters["wait_s"] = seconds(t.waiting);
    state.counters["tx_s"] = seconds(t.transparent + t.transactions);
    state.counters["save_s"] = save_seconds;
    state.counters["batches"] = static_cast<double>(t.batches);
    state.counters["threads"] = static_cast<double>(t.threads);
}

void set_counters(benchmark::State& state, std::uint64_t blocks, std::uint64_t outputs) {
    state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["outputs/s"] = benchmark::Counter(static_cast<double>(outputs), benchmark::Counter::kIsIterationInvariantRate);
}

// Download only: every block is decoded on the wire and dropped. The blocks are kept once
// for the scan-only benchmark.
void BM_Download(benchmark::State& state) {
    auto& f = fixture();
    const std::uint64_t tip = kActivation + chain_blocks() - 1;
    for (auto _ : state) {
        RunMeter meter;
        std::atomic<std::uint64_t> count{0};
        const bool keep = f.blocks.empty();
        auto result = grpcconnector::get_block_range(f.server->uri(), kActivation, tip, false,
                                                     [&](std::vector<std::uint8_t> bytes, std::uint64_t) {
                                                         ++count;
                                                         if (keep) f.blocks.push_back(std::move(bytes));
                                                     });
        if (grpcconnector::is_error(result)) state.SkipWithError(grpcconnector::error_text(result).c_str());
        benchmark::DoNotOptimize(count.load());
        meter.report(state);
    }
    if (f.outputs == 0) {
        for (const auto& bytes : f.blocks) {
            const auto block = std::get<grpcconnector::CompactBlock>(grpcconnector::decode<grpcconnector::CompactBlock>(bytes));
            for (const auto& tx : block.vtx) f.outputs += tx.outputs.size();
        }
    }
    set_counters(state, f.blocks.size(), f.outputs);
}
BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

std::unique_ptr<lightwallet::LightWallet> scanning_wallet(std::size_t keys) {
    return std::move(
        lightwallet::LightWallet::create(phrase(), fixture().config, 0, static_cast<std::uint64_t>(keys - 1)).value());
}

// The sync's own block scanner over `blocks`, fed from memory instead of the download.
// Holds the scanned wallet against the plain reading of the chain: every commitment appended
// one at a time to a tree, its root at the end of each of the last hundred blocks. The kept
// blocks' trees and every unspent note's kept witnesses must have those roots, and the notes
// add up to `value`. The reason, or nothing when everything holds.
std::optional<std::string> check_against_appends(const lightwallet::LightWallet& wallet,
                                                 const std::vector<std::vector<std::uint8_t>>& blocks,
                                                 std::uint64_t value) {
    sapling::CommitmentTree tree;
    std::vector<sapling::SaplingNode> roots;  // after each of the last blocks, oldest first
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const auto block =
            std::get<grpcconnector::CompactBlock>(grpcconnector::decode<grpcconnector::CompactBlock>(blocks[b]));
        for (const auto& tx : block.vtx) {
            for (const auto& output : tx.outputs) {
                sapling::Hash256 cmu{};
                std::copy(output.cmu.begin(), output.cmu.end(), cmu.begin());
                tree.append(sapling::SaplingNode::fromCmu(*sapling::Fr::fromBytes(cmu)));
            }
        }
        if (b + 101 >= blocks.size()) roots.push_back(tree.root());
    }
    {
        const auto kept = wallet.blocks().read();
        if (kept->size() != std::min<std::size_t>(101, blocks.size())) return "the wallet keeps another number of blocks";
        for (std::size_t k = 0; k < kept->size(); ++k) {
            if (!((*kept)[k].tree.root() == roots[roots.size() - kept->size() + k])) {
                return "a kept block's tree is not the chain's";
            }
        }
    }
    std::uint64_t total = 0;
    const auto txs = wallet.txs().read();
    for (const auto& [id, tx] : *txs) {
        for (const auto& note : tx.notes) {
            total += note.note.value;
            if (note.spent) continue;
            const auto& witnesses = note.witnesses;
            for (std::size_t k = 0; k < witnesses.size(); ++k) {
                if (!(witnesses[k].root() == roots[roots.size() - witnesses.size() + k])) {
                    return "a note's witness is not at the chain's root";
                }
            }
        }
    }
    if (total != value) return "the notes add up to " + std::to_string(total) + ", not " + std::to_string(value);
    return std::nullopt;
}

void scan(benchmark::State& state, const std::vector<std::vector<std::uint8_t>>& blocks, std::size_t keys,
          std::optional<std::uint64_t> check_value = std::nullopt) {
    for (auto _ : state) {
        state.PauseTiming();
        auto wallet = std::make_shared<lightclient::WalletCell>(scanning_wallet(keys));
        grpcconnector::WorkerPool pool(lightclient::sync_pool_size());
        const auto submit = pool.submitter();
        auto attempt = std::make_shared<lightclient::AttemptState>();
        auto pass = std::make_shared<lightclient::PassState>();
        lightclient::BlockScanner scanner(wallet, submit, pool.urgent_submitter(), attempt, pass);
        RunMeter meter;
        state.ResumeTiming();
        std::uint64_t height = kActivation;
        for (const auto& bytes : blocks) scanner.add(bytes, height++);
        scanner.finish();
        state.PauseTiming();
        meter.report(state);
        report_stages(state, attempt->clock.times(pool.size()));
        state.ResumeTiming();
        if (pass->invalid_height.load() != 0 || pass->unscannable_height.load() != 0) {
            state.SkipWithError("a block did not scan");
        }
        state.PauseTiming();
        std::size_t notes = 0;
        std::optional<std::string> wrong;
        {
            const auto cell = wallet->read();
            const auto txs = cell->txs().read();
            for (const auto& [id, tx] : *txs) notes += tx.notes.size();
            if (check_value) wrong = check_against_appends(*cell, blocks, *check_value);
        }
        state.counters["notes"] = static_cast<double>(notes);
        state.ResumeTiming();
        if (wrong) {
            state.SkipWithError(wrong->c_str());
            break;
        }
    }
}

void BM_ScanOnly(benchmark::State& state) {
    auto& f = fixture();
    if (f.blocks.empty()) {
        state.SkipWithError("the download benchmark keeps the blocks; run it first");
        return;
    }
    scan(state, f.blocks, static_cast<std::size_t>(state.range(0)));
    set_counters(state, f.blocks.size(), f.outputs);
}
BENCHMARK(BM_ScanOnly)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The chain of the scan-only benchmark with the first output of `notes` blocks, evenly spread,
// paid to the wallet's first address instead.
std::vector<std::vector<std::uint8_t>> with_notes(const std::vector<std::vector<std::uint8_t>>& blocks,
                                                  std::size_t notes) {
    const auto wallet = scanning_wallet(1);
    const auto to = *sapling::decodePaymentAddress(fixture().config.hrp_sapling_address(), wallet->all_zaddresses()[0]);
    auto out = blocks;
    const std::size_t step = std::max<std::size_t>(1, out.size() / notes);
    std::size_t placed = 0;
    for (std::size_t b = step / 2; b < out.size() && placed < notes; b += step) {
        auto block = std::get<grpcconnector::CompactBlock>(grpcconnector::decode<grpcconnector::CompactBlock>(out[b]));
        if (block.vtx.empty() || block.vtx[0].outputs.empty()) continue;
        const auto output = *zentara::sim::lightd::make_sapling_output(to, 1000 + placed, sapling::Memo::empty(), std::nullopt);
        auto& compact = block.vtx[0].outputs[0];
        compact.cmu.assign(output.cmu.begin(), output.cmu.end());
        compact.epk.assign(output.ephemeralKey.begin(), output.ephemeralKey.end());
        compact.ciphertext.assign(output.encCiphertext.begin(), output.encCiphertext.begin() + sapling::kCompactPlaintextSize);
        out[b] = grpcconnector::encode(block);
        ++placed;
    }
    return out;
}

void BM_ScanOnlyManyNotes(benchmark::State& state) {
    auto& f = fixture();
    if (f.blocks.empty()) {
        state.SkipWithError("the download benchmark keeps the blocks; run it first");
        return;
    }
    const auto notes = static_cast<std::size_t>(state.range(0));
    const auto blocks = with_notes(f.blocks, notes);
    // The notes are 1000, 1001, ... mottis; the scan is held to the plain reading of the chain.
    scan(state, blocks, 1, notes * 1000 + notes * (notes - 1) / 2);
    set_counters(state, blocks.size(), f.outputs);
}
BENCHMARK(BM_ScanOnlyManyNotes)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();


// The full syncs need none of the blocks the scan-only runs replay: they go, so that the
// process holds only the simulator and the sync.
void release_replayed_blocks(Fixture& f) {
    if (f.blocks.empty()) return;
    std::vector<std::vector<std::uint8_t>>().swap(f.blocks);
    ::malloc_trim(0);
}

// A restore into an empty folder with `extra_keys` addresses beyond the first, called with the
// timing paused: the sync is timed, the save after it measured apart, and both reported. The
// client, or null (the run skipped) when none could be made.
std::shared_ptr<lightclient::LightClient> timed_restore(benchmark::State& state, const Fixture& f,
                                                        const lightclient::LightClientConfig& config,
                                                        std::uint64_t extra_keys) {
    std::filesystem::remove_all(f.data / "hollinzentaralite");
    auto created = lightclient::LightClient::new_from_phrase(phrase(), config, 0, extra_keys, true);
    if (auto* error = std::get_if<std::string>(&created)) {
        state.SkipWithError(error->c_str());
        return nullptr;
    }
    auto client = std::get<std::shared_ptr<lightclient::LightClient>>(created);
    RunMeter meter;
    state.ResumeTiming();
    auto result = client->sync(false);
    state.PauseTiming();
    if (auto* error = std::get_if<std::string>(&result)) state.SkipWithError(error->c_str());
    const auto save_start = std::chrono::steady_clock::now();
    if (auto error = client->save()) state.SkipWithError(error->c_str());
    const double save_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - save_start).count();
    meter.report(state);
    report_stages(state, client->last_sync_times(), save_seconds);
    return client;
}

void BM_FullSync(benchmark::State& state) {
    auto& f = fixture();
    release_replayed_blocks(f);
    for (auto _ : state) {
        state.PauseTiming();
        if (!timed_restore(state, f, f.config, static_cast<std::uint64_t>(state.range(0) - 1))) break;
        state.ResumeTiming();
    }
    set_counters(state, chain_blocks(), f.outputs);
}
BENCHMARK(BM_FullSync)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A restore of the one-key wallet from a server whose chain pays it `notes` notes spread over
// the chain, each in a real transaction that the sync then fetches (with every other
// transaction of its block).
void BM_FullSyncManyNotes(benchmark::State& state) {
    auto& f = fixture();
    release_replayed_blocks(f);
    const auto notes = static_cast<std::size_t>(state.range(0));
    zentara::sim::lightd::ServerOptions options;
    options.sapling_activation_height = kActivation;
    options.tip_height = kActivation + chain_blocks() - 1;
    options.bench = zentara::sim::lightd::BenchChain{};
    const auto wallet = scanning_wallet(1);
    options.bench->payments = zentara::sim::lightd::BenchPayments{
        *sapling::decodePaymentAddress(f.config.hrp_sapling_address(), wallet->all_zaddresses()[0]), notes};
    LightServer paying(options);
    auto config = f.config;
    config.server = paying.uri();
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto client = timed_restore(state, f, config, 0);
        if (!client) break;
        {
            const auto cell = client->wallet().read();
            const auto txs = cell->txs().read();
            found = 0;
            for (const auto& [id, tx] : *txs) found += tx.notes.size();
        }
        std::error_code ec;
        const auto file = std::filesystem::file_size(f.data / "hollinzentaralite" / "hollinzentaralite-wallet.dat", ec);
        state.counters["file_MB"] = ec ? 0.0 : static_cast<double>(file) / (1024.0 * 1024.0);
        state.ResumeTiming();
    }
    state.counters["notes"] = static_cast<double>(found);
    set_counters(state, chain_blocks(), f.outputs);
}
BENCHMARK(BM_FullSyncManyNotes)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A new wallet: born the anchor offset below the tip and seeded with the server's tree state
// there, which the simulator makes on the first ask from every commitment of the chain (the
// creation, `create_s`, measured apart), then synced to the tip (the time of the run).
void BM_NewWallet(benchmark::State& state) {
    auto& f = fixture();
    release_replayed_blocks(f);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(f.data / "hollinzentaralite");
        const auto create_start = std::chrono::steady_clock::now();
        auto created = lightclient::LightClient::create_new(f.config, f.server->tip_height());
        state.counters["create_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - create_start).count();
        if (auto* error = std::get_if<std::string>(&created)) {
            state.SkipWithError(error->c_str());
            break;
        }
        auto client = std::get<std::shared_ptr<lightclient::LightClient>>(created);
        state.counters["start_height"] = client->last_scanned_height();
        RunMeter meter;
        state.ResumeTiming();
        auto result = client->sync(false);
        state.PauseTiming();
        if (auto* error = std::get_if<std::string>(&result)) state.SkipWithError(error->c_str());
        meter.report(state);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewWallet)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Prints each run with its stages, then how the runs compare.
class StageReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override {
        std::printf("%d cores; load average at start:", context.cpu_info.num_cpus);
        for (double load : context.cpu_info.load_avg) std::printf(" %.1f", load);
        std::printf("\n\n%-28s %9s %10s %11s  %s\n", "run", "time s", "blocks/s", "outputs/s",
                    "stages s (trial decryption over the pool's threads), process cpu s, memory MB");
        return true;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) {
                std::printf("%-28s skipped: %s\n", name_of(run).c_str(), run.error_message.c_str());
                continue;
            }
            const double time = run.GetAdjustedRealTime() / 1000.0;
            times_[name_of(run)] = time;
            std::printf("%-28s %9.2f %10.0f %11.0f ", name_of(run).c_str(), time, counter(run, "blocks/s"),
                        counter(run, "outputs/s"));
            if (run.counters.count("trial_s")) {
                std::printf(" download %.2f, trial %.2f, tree %.2f, witnesses %.2f, wallet %.2f, waiting %.2f, "
                            "transactions %.2f, save %.2f (%.0f batches, %.0f threads);",
                            counter(run, "download_s"), counter(run, "trial_s"), counter(run, "tree_s"),
                            counter(run, "witness_s"), counter(run, "wallet_s"), counter(run, "wait_s"),
                            counter(run, "tx_s"), counter(run, "save_s"), counter(run, "batches"),
                            counter(run, "threads"));
            }
            if (run.counters.count("cpu_s")) {
                std::printf(" cpu %.1f; peak %.0f, run %+.0f", counter(run, "cpu_s"), counter(run, "peak_MB"),
                            counter(run, "run_MB"));
            }
            if (run.counters.count("notes")) std::printf("; %.0f notes", counter(run, "notes"));
            if (run.counters.count("file_MB")) std::printf("; wallet file %.1f MB", counter(run, "file_MB"));
            if (run.counters.count("create_s")) {
                std::printf("; created in %.2f s, scanning from %.0f", counter(run, "create_s"),
                            counter(run, "start_height"));
            }
            std::printf("\n");
        }
    }
    void Finalize() override {
        std::printf("\n");
        ratio("full sync / scan only, one key", "FullSync/1", "ScanOnly/1");
        ratio("full sync / scan only, six keys", "FullSync/6", "ScanOnly/6");
        ratio("1,000 notes / scan only, one key", "ScanOnlyManyNotes/1000", "ScanOnly/1");
        ratio("1,000 notes / scan only, six keys", "ScanOnlyManyNotes/1000", "ScanOnly/6");
        ratio("1,000 notes full / full sync, one key", "FullSyncManyNotes/1000", "FullSync/1");
        ratio("1,000 notes full / full sync, six keys", "FullSyncManyNotes/1000", "FullSync/6");
        double loads[3] = {};
        if (::getloadavg(loads, 3) > 0) std::printf("load average at end: %.1f %.1f %.1f\n", loads[0], loads[1], loads[2]);
    }

private:
    static std::string name_of(const Run& run) {
        auto name = run.benchmark_name();
        if (name.rfind("BM_", 0) == 0) name = name.substr(3);
        for (const char* tail : {"/iterations:1", "/real_time"}) {
            const auto at = name.find(tail);
            if (at != std::string::npos) name.erase(at, std::string(tail).size());
        }
        return name;
    }
    static double counter(const Run& run, const char* name) {
        const auto found = run.counters.find(name);
        return found == run.counters.end() ? 0.0 : found->second.value;
    }
    void ratio(const char* what, const std::string& a, const std::string& b) const {
        if (!times_.count(a) || !times_.count(b) || times_.at(b) <= 0) return;
        std::printf("%-40s %.2f\n", what, times_.at(a) / times_.at(b));
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    StageReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::error_code ec;
    std::filesystem::remove_all(fixture().data, ec);
    benchmark::Shutdown();
    return 0;
}
