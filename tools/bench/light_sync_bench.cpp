// Light-wallet sync against the light-server simulator's bench chain on loopback: download
// only (blocks dropped), scan only (the same blocks from memory) and a full `sync`, for a
// wallet of one and of six shielded keys, and a scan of the same chain in which the one-key
// wallet receives 1,000 notes spread over it (a restore of a busy wallet: every note's witness
// kept current to the tip). LIGHT_SYNC_BENCH_BLOCKS sets the chain's length (100,000 by
// default).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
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
#include "sapling/transparent/bip39.h"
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
        grpcconnector::WorkerPool pool(2);
        std::atomic<std::uint64_t> count{0};
        const bool keep = f.blocks.empty();
        auto result = grpcconnector::get_block_range(f.server->uri(), kActivation, tip, false, pool.submitter(),
                                                     [&](std::vector<std::uint8_t> bytes, std::uint64_t) {
                                                         ++count;
                                                         if (keep) f.blocks.push_back(std::move(bytes));
                                                     });
        if (grpcconnector::is_error(result)) state.SkipWithError(grpcconnector::error_text(result).c_str());
        benchmark::DoNotOptimize(count.load());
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
void scan(benchmark::State& state, const std::vector<std::vector<std::uint8_t>>& blocks, std::size_t keys) {
    for (auto _ : state) {
        state.PauseTiming();
        auto wallet = std::make_shared<lightclient::WalletCell>(scanning_wallet(keys));
        grpcconnector::WorkerPool pool(lightclient::sync_pool_size());
        const auto submit = pool.submitter();
        auto attempt = std::make_shared<lightclient::AttemptState>();
        auto pass = std::make_shared<lightclient::PassState>();
        lightclient::BlockScanner scanner(wallet, submit, pool.urgent_submitter(), attempt, pass);
        state.ResumeTiming();
        std::uint64_t height = kActivation;
        for (const auto& bytes : blocks) scanner.add(bytes, height++);
        scanner.finish();
        if (pass->invalid_height.load() != 0 || pass->unscannable_height.load() != 0) {
            state.SkipWithError("a block did not scan");
        }
        state.PauseTiming();
        std::size_t notes = 0;
        {
            const auto cell = wallet->read();
            const auto txs = cell->txs().read();
            for (const auto& [id, tx] : *txs) notes += tx.notes.size();
        }
        state.counters["notes"] = static_cast<double>(notes);
        state.ResumeTiming();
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
    static const auto blocks = with_notes(f.blocks, static_cast<std::size_t>(state.range(0)));
    scan(state, blocks, 1);
    set_counters(state, blocks.size(), f.outputs);
}
BENCHMARK(BM_ScanOnlyManyNotes)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();


void BM_FullSync(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(f.data / "hollinzentaralite");
        auto created = lightclient::LightClient::new_from_phrase(phrase(), f.config, 0,
                                                                 static_cast<std::uint64_t>(state.range(0) - 1), true);
        if (auto* error = std::get_if<std::string>(&created)) {
            state.SkipWithError(error->c_str());
            break;
        }
        auto client = std::get<std::shared_ptr<lightclient::LightClient>>(created);
        state.ResumeTiming();
        auto result = client->sync(false);
        if (auto* error = std::get_if<std::string>(&result)) state.SkipWithError(error->c_str());
    }
    set_counters(state, chain_blocks(), f.outputs);
}
BENCHMARK(BM_FullSync)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Remembers each run's block rate, to name the slower stage at the end.
class StageReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const auto found = run.counters.find("blocks/s");
            if (found == run.counters.end()) continue;
            const double rate = found->second.value;
            const auto name = run.benchmark_name();
            if (name.rfind("BM_Download", 0) == 0) download = rate;
            if (name == "BM_ScanOnly/1/iterations:1/real_time") scan = rate;
        }
    }
    double download = 0;
    double scan = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    StageReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.download > 0 && reporter.scan > 0) {
        std::printf("slower stage: %s (download %.0f blocks/s, scan %.0f blocks/s with one key)\n",
                    reporter.download < reporter.scan ? "download" : "scan", reporter.download, reporter.scan);
    }
    std::error_code ec;
    std::filesystem::remove_all(fixture().data, ec);
    benchmark::Shutdown();
    return 0;
}
