// The light-server simulator as a program: serves until interrupted, or, given a command,
// asks a running one over its control channel.
//   lightd-sim [--port N] [--tip H] [--activation H] [--params DIR] [--tls-cert FILE --tls-key FILE]
//              [--bench SEED [--bench-pay ZADDR [--bench-notes N]]]  (a bench chain of blocks made on
//              demand, paying N notes, 1000 by default, to ZADDR)
//              [--state FILE] [--block-interval S] [--funds ZNTA] [--max-height H] [--control-port N]
//   lightd-sim --control-port N pay <zs-address> <ZNTA> [memo] [<zs-address> <ZNTA> <memo>]...
//                               | received | mine [N] | state | fault KIND [height]
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "sapling/keys/key_encoding.h"
#include "tools/sim/lightd/control.h"
#include "tools/sim/lightd/server.h"
#include "tools/sim/tied_to_test.h"

namespace {

using json = nlohmann::ordered_json;
using zentara::sim::lightd::format_znta;
using zentara::sim::lightd::parse_znta;

// The signal handler does nothing but set this flag, as little else is allowed in a handler. The
// serving loop polls it.
volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Returns the exit code for wrong usage, so callers can write "return usage()".
int usage() {
    std::fprintf(stderr,
                 "usage: lightd-sim [--port N] [--tip H] [--activation H] [--params DIR]\n"
                 "                  [--tls-cert FILE --tls-key FILE] [--bench SEED [--bench-pay ZADDR [--bench-notes N]]]\n"
                 "                  [--state FILE] [--block-interval S] [--funds ZNTA] [--max-height H]\n"
                 "                  [--control-port N]\n"
                 "       lightd-sim --control-port N pay <zs-address> <ZNTA> [memo] [<zs-address> <ZNTA> <memo>]...\n"
                 "       lightd-sim --control-port N received | mine [N] | state\n"
                 "       lightd-sim --control-port N fault stall|garbage|stream_error|forged_block [height]|cut|regrow|clear\n");
    return 2;
}

// One request to a running simulator's control channel; prints what it answered.
int call(std::uint16_t port, const std::vector<std::string>& words) {
    // 0 stands for "no port given": main passes it when --control-port is absent.
    if (port == 0) {
        std::fprintf(stderr, "lightd-sim: give the control port of the running simulator (--control-port N)\n");
        return 2;
    }
    httplib::Client client("127.0.0.1", port);
    // A payment's proofs take seconds.
    client.set_read_timeout(300, 0);
    const std::string& command = words[0];
    // The outer optional is empty when no request was sent, in which case the reason has already
    // been printed. The inner Result tells whether a request that was sent got an answer.
    const auto request = [&]() -> std::optional<httplib::Result> {
        // pay <address> <ZNTA> [memo], or several <address> <ZNTA> <memo> triples for one transaction.
        if (command == "pay" && (words.size() == 3 || (words.size() >= 4 && (words.size() - 1) % 3 == 0))) {
            json outputs = json::array();
            // Each output takes three words after the command. Seven words give outputs at 1 and
            // 4; with three words the single output has no memo, which the bounds check below
            // turns into an empty one.
            for (std::size_t at = 1; at < words.size(); at += 3) {
                const auto mottis = parse_znta(words[at + 1]);
                const std::string memo = at + 2 < words.size() ? words[at + 2] : "";
                if (!mottis) {
                    std::fprintf(stderr, "lightd-sim: not an amount of ZNTA: %s\n", words[at + 1].c_str());
                    return std::nullopt;
                }
                // Every output is checked before the one POST at the end, so a mistake in a later
                // triple means that nothing is paid.
                if (*mottis == 0 && memo.empty()) {
                    std::fprintf(stderr, "lightd-sim: an output of 0 ZNTA needs a memo\n");
                    return std::nullopt;
                }
                outputs.push_back(json{{"address", words[at]}, {"mottis", *mottis}, {"memo", memo}});
            }
            // A single output goes as a plain object and several go under "outputs"; the control
            // channel makes one transaction of either.
            const json body = outputs.size() == 1 ? outputs[0] : json{{"outputs", outputs}};
            std::printf("Proving the payment (this takes a few seconds)...\n");
            // The POST blocks until the payment is made, and stdout is buffered when it is a pipe,
            // so without the flush the notice would come too late to be of use.
            std::fflush(stdout);
            return client.Post("/control/pay", body.dump(), "application/json");
        }
        if (command == "received" && words.size() == 1) return client.Get("/control/received");
        if (command == "mine" && words.size() <= 2) {
            // atoi gives 0 for a word that is no number, and the control channel refuses 0 because
            // it is below 1.
            const int blocks = words.size() == 2 ? std::atoi(words[1].c_str()) : 1;
            return client.Post("/control/mine", json{{"blocks", blocks}}.dump(), "application/json");
        }
        if (command == "state" && words.size() == 1) return client.Get("/control/state");
        // Only forged_block takes a further word, its height. Other kinds are sent with their name
        // alone and so run on the control channel's defaults.
        if (command == "fault" && (words.size() == 2 || (words.size() == 3 && words[1] == "forged_block"))) {
            json body{{"fault", words[1]}};
            if (words.size() == 3) body["height"] = std::strtoull(words[2].c_str(), nullptr, 10);
            return client.Post("/control/fault", body.dump(), "application/json");
        }
        usage();
        return std::nullopt;
    };
    auto answered = request();
    // Exit code 2 means the command was not usable and nothing was sent; 1 means that no simulator
    // answered or that it refused.
    if (!answered) return 2;
    httplib::Result& result = *answered;
    if (!result) {
        std::fprintf(stderr, "lightd-sim: no simulator answers on 127.0.0.1:%u (%s)\n", port,
                     httplib::to_string(result.error()).c_str());
        return 1;
    }
    const json answer = json::parse(result->body, nullptr, false);
    if (answer.is_discarded() || result->status != 200) {
        // A refusal from the control channel carries its reason under "error". An answer that is
        // not a JSON object, or lacks that key, is shown as it came.
        const std::string reason = answer.is_object() ? answer.value("error", result->body) : result->body;
        std::fprintf(stderr, "lightd-sim: %s\n", reason.c_str());
        return 1;
    }
    if (command == "pay") {
        const auto mottis = answer["mottis"].get<std::uint64_t>();
        // Counts outputs from the words, rounding up because the memo of a single output may be
        // left out: 3 words give 4 / 3 = 1, 4 words give 5 / 3 = 1, and 7 words give 8 / 3 = 2.
        const std::size_t outputs = (words.size() - 1 + 2) / 3;
        const std::string to = outputs == 1 ? words[1] : std::to_string(outputs) + " outputs";
        std::printf("Paid %s ZNTA (%llu mottis) to %s\ntxid %s, mined at height %llu\n", format_znta(mottis).c_str(),
                    static_cast<unsigned long long>(mottis), to.c_str(),
                    answer["txid"].get<std::string>().c_str(),
                    static_cast<unsigned long long>(answer["height"].get<std::uint64_t>()));
    } else if (command == "received") {
        const json& notes = answer["notes"];
        if (notes.empty()) std::printf("Nothing received yet.\n");
        for (const auto& note : notes) {
            const auto mottis = note["mottis"].get<std::uint64_t>();
            std::printf("height %llu  %llu mottis (%s ZNTA)  txid %s  memo: %s\n",
                        static_cast<unsigned long long>(note["height"].get<std::uint64_t>()),
                        static_cast<unsigned long long>(mottis), format_znta(mottis).c_str(),
                        note["txid"].get<std::string>().c_str(), note["memo"].get<std::string>().c_str());
        }
    } else if (command == "mine") {
        std::printf("tip %llu\n", static_cast<unsigned long long>(answer["tip"].get<std::uint64_t>()));
    } else if (command == "fault") {
        // The cut note comes from the server's state after the request, not from the kind of fault
        // that was asked for.
        std::printf("fault %s%s, tip %llu\n", answer["fault"].get<std::string>().c_str(),
                    answer["cut"].get<bool>() ? " (the server is cut off)" : "",
                    static_cast<unsigned long long>(answer["tip"].get<std::uint64_t>()));
    } else {
        // Only "state" is left here, since an unknown command already ended at the empty request
        // above.
        std::printf("server %s\naddress %s\ntip %llu\nbalance %s ZNTA\n", answer["uri"].get<std::string>().c_str(),
                    answer["address"].get<std::string>().c_str(),
                    static_cast<unsigned long long>(answer["tip"].get<std::uint64_t>()),
                    format_znta(answer["balance"].get<std::uint64_t>()).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    zentara::sim::endWithParentWhenTied();
    zentara::sim::lightd::ServerOptions options;
    const char* cert = nullptr;
    const char* key = nullptr;
    // Absent means no control channel at all, while a given 0 means a channel on a free port, so
    // the two must stay apart.
    std::optional<std::uint16_t> control_port;
    unsigned block_interval = 0;
    std::vector<std::string> command;
    // Kept aside until all options are read, because --bench may follow --bench-pay on the command
    // line.
    const char* bench_pay = nullptr;
    std::optional<std::size_t> bench_notes;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        const char* value = has_value ? argv[i + 1] : "";
        // The first word without a dash starts the command, and everything after it belongs to the
        // command. Options therefore have to come first, and a memo may begin with a dash.
        if (argv[i][0] != '-') {
            command.assign(argv + i, argv + argc);
            break;
        }
        // Every option takes a value, so one at the very end of the line is an error. This also
        // keeps the value read below from being a mere placeholder.
        if (!has_value) return usage();
        if (!std::strcmp(argv[i], "--port")) {
            options.port = static_cast<std::uint16_t>(std::atoi(value));
        } else if (!std::strcmp(argv[i], "--tip")) {
            options.tip_height = std::strtoull(value, nullptr, 10);
        } else if (!std::strcmp(argv[i], "--activation")) {
            options.sapling_activation_height = std::strtoull(value, nullptr, 10);
        } else if (!std::strcmp(argv[i], "--params")) {
            options.params_dir = value;
        } else if (!std::strcmp(argv[i], "--bench")) {
            options.bench = zentara::sim::lightd::BenchChain{};
            options.bench->seed = std::strtoull(value, nullptr, 10);
        } else if (!std::strcmp(argv[i], "--bench-pay")) {
            bench_pay = value;
        } else if (!std::strcmp(argv[i], "--bench-notes")) {
            bench_notes = static_cast<std::size_t>(std::strtoull(value, nullptr, 10));
        } else if (!std::strcmp(argv[i], "--tls-cert")) {
            cert = value;
        } else if (!std::strcmp(argv[i], "--tls-key")) {
            key = value;
        } else if (!std::strcmp(argv[i], "--state")) {
            options.state_file = value;
        } else if (!std::strcmp(argv[i], "--block-interval")) {
            block_interval = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (!std::strcmp(argv[i], "--funds")) {
            const auto mottis = parse_znta(value);
            if (!mottis) {
                std::fprintf(stderr, "lightd-sim: not an amount of ZNTA: %s\n", value);
                return 2;
            }
            options.funds = *mottis;
        } else if (!std::strcmp(argv[i], "--max-height")) {
            options.max_height = std::strtoull(value, nullptr, 10);
        } else if (!std::strcmp(argv[i], "--control-port")) {
            control_port = static_cast<std::uint16_t>(std::atoi(value));
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return usage();
        }
        // Steps over the value; the loop's own increment steps over the option.
        ++i;
    }
    // A command only talks to a running simulator, so it returns before a server is built and the
    // serving options have no effect on it.
    if (!command.empty()) return call(control_port.value_or(0), command);
    // From here on, bench_pay implies that options.bench is set, which the assignment of the
    // payments further down relies on.
    if ((bench_pay || bench_notes) && !options.bench) {
        std::fprintf(stderr, "lightd-sim: --bench-pay and --bench-notes go with --bench\n");
        return 2;
    }
    if (bench_notes && !bench_pay) {
        std::fprintf(stderr, "lightd-sim: --bench-notes needs the address to pay (--bench-pay)\n");
        return 2;
    }
    if (bench_pay) {
        const auto to = sapling::decodePaymentAddress(sapling::kMainnetPrefixes.paymentAddress, bench_pay);
        if (!to) {
            std::fprintf(stderr, "lightd-sim: not a Sapling address of the main chain: %s\n", bench_pay);
            return 2;
        }
        zentara::sim::lightd::BenchPayments payments;
        payments.to = *to;
        payments.notes = bench_notes.value_or(1000);
        options.bench->payments = payments;
    }
    if (options.bench && !options.state_file.empty()) {
        std::fprintf(stderr, "lightd-sim: a bench chain is made on demand and keeps no state\n");
        return 2;
    }

    if (cert && key) options.tls = zentara::sim::lightd::TlsIdentity{read_all(cert), read_all(key)};
    // Installed before the server is built, so a signal during a slow start is remembered and the
    // loop below ends at its first check.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // The order of these two matters: locals are destroyed in reverse, so the control channel
    // stops its thread while the server it refers to still exists.
    std::unique_ptr<zentara::sim::lightd::LightServer> server;
    std::unique_ptr<zentara::sim::lightd::ControlChannel> control;
    // Both constructors run in here, so a control port that is taken ends in a message and exit
    // code 1.
    try {
        server = std::make_unique<zentara::sim::lightd::LightServer>(options);
        if (control_port) control = std::make_unique<zentara::sim::lightd::ControlChannel>(*server, *control_port);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lightd-sim: %s\n", error.what());
        return 1;
    }
    // Goes to stderr so that the first line on stdout remains the server's URI, for a script that
    // reads it.
    if (const std::string notice = server->state_notice(); !notice.empty()) {
        std::fprintf(stderr, "lightd-sim: %s\n", notice.c_str());
    }
    std::printf("%s\n", server->uri().c_str());
    if (control) {
        std::printf("control %s\naddress %s\n", control->url().c_str(), server->own_address().c_str());
    }
    // The loop below may run for hours, and a reader on a pipe would not see the addresses until
    // the buffer filled.
    std::fflush(stdout);

    // A steady clock keeps the interval right when the system time is changed.
    auto next_block = std::chrono::steady_clock::now() + std::chrono::seconds(block_interval);
    bool told_full = false;
    while (!g_stop) {
        ::usleep(100000);
        // An interval of 0 turns timed blocks off; blocks can still be made through the control
        // channel. The short sleep before this check bounds how long an idle simulator takes to
        // notice a signal.
        if (block_interval == 0 || std::chrono::steady_clock::now() < next_block) continue;
        // Counts from the time the block was due, not from now, so small delays do not add up:
        // with an interval of 10 s, a block due at 10 s but made at 10.1 s is still followed by
        // one due at 20 s. After a long delay the overdue blocks are made one per pass.
        next_block += std::chrono::seconds(block_interval);
        const std::uint64_t before = server->tip_height();
        // A height that did not move means that the chain is at its last block. The loop goes on,
        // because the server still has to answer, and told_full keeps the message from repeating
        // at every interval.
        if (server->mine_block() == before && !told_full) {
            std::fprintf(stderr, "lightd-sim: the chain has reached height %llu, its last; no more blocks are made\n",
                         static_cast<unsigned long long>(before));
            told_full = true;
        }
    }
    return 0;
}
