// Sends of a light wallet against the light-server simulator on loopback: the library's send
// call from the request to the broadcast's answer, with real proofs that the simulator
// verifies. Before the benchmarks it walks once through a fresh process's first send and
// prints where the resident memory goes: synced, at the peak of the first send, after it, and
// after 10 s idle (LIGHT_SEND_BENCH_IDLE sets the seconds).
//
//   BM_FirstSend   the parameters not decoded: the send decodes them, then proves
//   BM_LaterSend   the parameters decoded by an earlier send

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lightlib/grpcconnector/log.h"
#include "lightlib/lightclient/client.h"
#include "lightlib/lightwallet/prover/sapling_params.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/transparent/bip39.h"
#include "tools/bench/process_memory.h"
#include "tools/sim/lightd/server.h"

namespace {

using zentara::sim::lightd::LightServer;
using Clock = std::chrono::steady_clock;

// Notes enough for every send of a run: each send spends one and leaves its change unconfirmed.
constexpr int kNotes = 60;
constexpr std::uint64_t kNoteValue = 1000000;

struct Fixture {
    std::unique_ptr<LightServer> server;
    std::shared_ptr<lightclient::LightClient> client;
    std::filesystem::path data;
    std::string error;
};

Fixture& fixture() {
    static Fixture f = [] {
        Fixture f;
        f.server = std::make_unique<LightServer>(zentara::sim::lightd::ServerOptions{});
        f.data = std::filesystem::temp_directory_path() / ("light_send_bench." + std::to_string(::getpid()));
        std::filesystem::create_directories(f.data);
        ::setenv("XDG_DATA_HOME", f.data.c_str(), 1);
        grpcconnector::set_log_sink([](grpcconnector::LogLevel, std::string_view, std::string_view) {});
        auto created = lightclient::create(f.server->uri(), false);
        if (auto* error = std::get_if<std::string>(&created)) {
            f.error = *error;
            return f;
        }
        const auto config = std::get<lightclient::ConnectedConfig>(created).config;
        const std::vector<std::uint8_t> entropy(32, 3);
        auto restored =
            lightclient::LightClient::new_from_phrase(*sapling::transparent::mnemonicFromEntropy(entropy), config, 0, 0, false);
        if (auto* error = std::get_if<std::string>(&restored)) {
            f.error = *error;
            return f;
        }
        f.client = std::get<std::shared_ptr<lightclient::LightClient>>(restored);
        std::string address;
        {
            auto wallet = f.client->wallet().read();
            address = wallet->all_zaddresses().front();
        }
        std::vector<zentara::sim::lightd::SaplingRecipient> notes(
            kNotes, {*sapling::decodePaymentAddress("zs", address), kNoteValue, sapling::Memo::empty()});
        f.server->queue_sapling_payment(notes);
        f.server->mine_block();
        f.server->set_tip_height(f.server->tip_height() + 5);
        const auto synced = f.client->sync(false);
        if (auto* error = std::get_if<std::string>(&synced)) f.error = *error;
        return f;
    }();
    return f;
}

// One send to the simulator's own address; the failure's text, empty when it was sent. The
// library's progress lines on standard output are dropped.
std::string send_once() {
    auto& f = fixture();
    std::ostringstream progress;
    auto* previous = std::cout.rdbuf(progress.rdbuf());
    auto sent = f.client->send({{f.server->own_address(), 10000, std::string("bench")}}, lightclient::kDefaultFee);
    std::cout.rdbuf(previous);
    return sent.index() == 0 ? std::string() : std::get<1>(sent);
}

double seconds_of(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct HeapFigures {
    double inUseMb = 0;     // allocated and not freed
    double freeHeldMb = 0;  // freed but kept by the allocator, in every arena
};

HeapFigures heap() {
    const struct mallinfo2 info = ::mallinfo2();
    return {static_cast<double>(info.uordblks + info.hblkhd) / 1048576.0, static_cast<double>(info.fordblks) / 1048576.0};
}

double decoded_parameters_mb(const lightwallet::MemoryProver& prover) {
    const auto size = [](const sapling::groth16::Parameters& p) {
        return sizeof(sapling::bls12_381::G1Affine) * (p.vk.ic.size() + p.h.size() + p.l.size() + p.a.size() + p.bG1.size()) +
               sizeof(sapling::bls12_381::G2Affine) * p.bG2.size();
    };
    const auto& inner = prover.parameters();
    return static_cast<double>(size(inner.spendParameters()) + size(inner.outputParameters())) / 1048576.0;
}

void print_stage(const char* stage) {
    const auto memory = zentara::bench::readProcessMemory(::getpid());
    const auto figures = heap();
    std::printf("  %-34s", stage);
    zentara::bench::printProcessMemory("", memory);
    std::printf("  %-34sheap in use %.0f MB, freed but held by the allocator %.0f MB\n", "", figures.inUseMb,
                figures.freeHeldMb);
}

// A fresh process's first send, and where the memory is around it.
bool walk_through_memory() {
    auto& f = fixture();
    if (!f.error.empty()) {
        std::fprintf(stderr, "light_send_bench: %s\n", f.error.c_str());
        return false;
    }
    const char* idle_text = std::getenv("LIGHT_SEND_BENCH_IDLE");
    const int idle = idle_text ? std::atoi(idle_text) : 10;
    std::printf("Memory of this process around its first send (%d notes, %d s idle):\n", kNotes, idle);
    print_stage("synced, nothing sent");
    zentara::bench::resetPeak(::getpid());
    std::string error;
    const double first = seconds_of([&] { error = send_once(); });
    if (!error.empty()) {
        std::fprintf(stderr, "light_send_bench: the first send failed: %s\n", error.c_str());
        return false;
    }
    print_stage("the first send done (peak: in it)");
    std::this_thread::sleep_for(std::chrono::seconds(idle));
    print_stage("idle after it");
    const auto prover = lightwallet::sapling_prover();
    std::printf("  decoded parameters: %.1f MB (a G1 point %zu bytes, a G2 point %zu bytes)\n",
                decoded_parameters_mb(*prover), sizeof(sapling::bls12_381::G1Affine), sizeof(sapling::bls12_381::G2Affine));
    const double later = seconds_of([&] { error = send_once(); });
    std::printf("  first send %.2f s, the next %.2f s\n\n", first, later);
    std::fflush(stdout);
    return error.empty();
}

void BM_LaterSend(benchmark::State& state) {
    lightwallet::sapling_prover();
    for (auto _ : state) {
        const auto error = send_once();
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_LaterSend)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!walk_through_memory()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(fixture().data, ignored);
    return 0;
}
