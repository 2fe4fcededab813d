// Sends of a light wallet against the light-server simulator on loopback: the library's send
// call from the request to the broadcast's answer, with real proofs that the simulator
// verifies. Before the benchmarks it walks once through a fresh process's sends and prints
// where the resident memory goes: synced, at the peak of a send that decodes the parameters
// itself, after it and 10 s idle (LIGHT_SEND_BENCH_IDLE sets the seconds), with the parameters
// prepared as the send form opens, at the peak of a send then, and when they are let go.
//
//   BM_FirstSend     nothing prepared: the send decodes the parameters, proves, lets them go
//   BM_PreparedSend  the parameters decoded ahead (the send form open): the send only proves
//   BM_LaterSend     sends one after the other while the form stays open

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
    if (sent.status == lightclient::SendStatus::Sent) return {};
    return sent.error.empty() ? std::string(lightclient::send_status_name(sent.status)) : sent.error;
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
    zentara::bench::printAnonymousSplit("                                    ", memory);
    std::printf("  %-34sheap in use %.0f MB, freed but held by the allocator %.0f MB\n", "", figures.inUseMb,
                figures.freeHeldMb);
}

struct Timed {
    double seconds = 0;
    std::string error;
    double heapPeakMb = 0;  // the most allocated at once during the send (mallinfo2 every 5 ms)
};

Timed timed_send() {
    Timed t;
    std::atomic<bool> done{false};
    std::thread watch([&] {
        while (!done) {
            t.heapPeakMb = std::max(t.heapPeakMb, heap().inUseMb);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    t.seconds = seconds_of([&] { t.error = send_once(); });
    done = true;
    watch.join();
    return t;
}

// A fresh process's sends, and where the memory is around them.
bool walk_through_memory() {
    auto& f = fixture();
    if (!f.error.empty()) {
        std::fprintf(stderr, "light_send_bench: %s\n", f.error.c_str());
        return false;
    }
    const char* idle_text = std::getenv("LIGHT_SEND_BENCH_IDLE");
    const int idle = idle_text ? std::atoi(idle_text) : 10;
    std::printf("Memory of this process around its sends (%d notes, %d s idle):\n", kNotes, idle);
    print_stage("synced, nothing sent");
    zentara::bench::resetPeak(::getpid());
    const Timed first = timed_send();
    if (!first.error.empty()) {
        std::fprintf(stderr, "light_send_bench: the first send failed: %s\n", first.error.c_str());
        return false;
    }
    print_stage("a send decoding for itself (peak)");
    std::printf("  %-34sheap at its peak during the send %.0f MB\n", "", first.heapPeakMb);
    std::this_thread::sleep_for(std::chrono::seconds(idle));
    print_stage("idle after it");

    const double decode = seconds_of([] {
        lightwallet::prepare_sapling_prover();
        lightwallet::sapling_prover();  // waits for the prepared decode
    });
    print_stage("prepared (the send form open)");
    std::printf("  %-34sdecoded parameters %.1f MB (a G1 point %zu bytes, a G2 point %zu bytes), in %.2f s\n", "",
                decoded_parameters_mb(*lightwallet::sapling_prover()), sizeof(sapling::bls12_381::G1Affine),
                sizeof(sapling::bls12_381::G2Affine), decode);
    zentara::bench::resetPeak(::getpid());
    const double held = heap().inUseMb;
    const Timed prepared = timed_send();
    print_stage("a prepared send (peak)");
    std::printf("  %-34sheap at its peak during the send %.0f MB: %.0f MB held before it (the decoded parameters "
                "and the wallet), %.0f MB the proofs' working memory (constraint system, quotient, multiexp scalars)\n",
                "", prepared.heapPeakMb, held, prepared.heapPeakMb - held);
    const Timed later = timed_send();
    lightwallet::release_sapling_prover();
    print_stage("let go (the form left)");
    std::printf("  send decoding for itself %.2f s, prepared %.2f s, the next %.2f s\n\n", first.seconds,
                prepared.seconds, later.seconds);
    std::fflush(stdout);
    return prepared.error.empty() && later.error.empty();
}

void BM_FirstSend(benchmark::State& state) {
    lightwallet::release_sapling_prover();
    for (auto _ : state) {
        const auto error = send_once();
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_FirstSend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PreparedSend(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        lightwallet::release_sapling_prover();
        lightwallet::prepare_sapling_prover();
        lightwallet::sapling_prover();  // the user fills the form meanwhile
        state.ResumeTiming();
        const auto error = send_once();
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    lightwallet::release_sapling_prover();
}
BENCHMARK(BM_PreparedSend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LaterSend(benchmark::State& state) {
    lightwallet::prepare_sapling_prover();
    lightwallet::sapling_prover();
    for (auto _ : state) {
        const auto error = send_once();
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    lightwallet::release_sapling_prover();
}
BENCHMARK(BM_LaterSend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
