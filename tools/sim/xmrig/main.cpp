// xmrig, the miner simulator: reads the miner's JSON configuration, serves GET /2/summary on the
// configuration's http host and port to requests carrying "Authorization: Bearer <access-token>"
// (401 otherwise), and prints speed lines as the miner does.
//
//   xmrig --version
//   xmrig --config=FILE --threads=N
//
// Scripted through the environment (the program hands its own to the miner):
//   XMRIG_SIM_VERSION_LINE   first line of --version (default "XMRig 6.22.2")
//   XMRIG_SIM_VERSION_HANG   "1": --version never answers
//   XMRIG_SIM_HASHRATE       JSON array for hashrate.total (default [1234.5,1200.0,1150.0])
//   XMRIG_SIM_THREAD_RATES   JSON object: thread count -> hashrate.total for a miner started with
//                            that many threads, e.g. {"2":[800,800,800]}; other counts fall back
//   XMRIG_SIM_DIE            "MS:CODE": exit with CODE after MS milliseconds
//   XMRIG_SIM_HANG           "1": SIGTERM is ignored
//   XMRIG_SIM_BAD_JSON       "1": /2/summary answers a body that is not JSON
//   XMRIG_SIM_NO_LISTEN      "1": the statistics interface never opens
//   XMRIG_SIM_EXPECT_TOKEN   the token to accept instead of the configuration's
//   XMRIG_SIM_BURST          N: prints N bytes "x" without a line feed first
// Every request is printed as "[sim] <method> <path> <status>".
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <httplib.h>

#include "../exclusive_port.h"
#include "../tied_to_test.h"
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

std::atomic<bool> g_stop{false};

std::string env(const char* name, const std::string& fallback = "") {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The scripted hashrate.total for a miner running `threads` threads.
json totalRate(int threads) {
    const json byThreads = json::parse(env("XMRIG_SIM_THREAD_RATES", "{}"), nullptr, false);
    const std::string key = std::to_string(threads);
    if (byThreads.is_object() && byThreads.contains(key)) return byThreads[key];
    return json::parse(env("XMRIG_SIM_HASHRATE", "[1234.5,1200.0,1150.0]"), nullptr, false);
}

json summary(const json& config, int threads, std::chrono::steady_clock::time_point started) {
    json total = totalRate(threads);
    if (total.is_discarded()) total = json::array({0, 0, 0});
    json perThread = json::array();
    for (int i = 0; i < threads; ++i) perThread.push_back({100.0, 100.0, 100.0});
    const auto uptime =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count() + 1;
    const json& pool = config["pools"][0];
    return {{"id", "simulated"},
            {"version", "6.22.2"},
            {"hashrate", {{"total", total}, {"highest", 1300.0}, {"threads", perThread}}},
            {"connection",
             {{"pool", pool.value("url", "")},
              {"algo", pool.value("algo", "")},
              {"uptime", uptime},
              {"accepted", 7},
              {"rejected", 1},
              {"diff", 12345.0}}},
            {"resources", {{"memory", {{"free", 1073741824LL}, {"total", 8589934592LL}, {"resident_set_memory", 268435456LL}}}}},
            {"cpu", {{"threads", threads}}}};
}

int runMiner(const std::string& configPath, int threads) {
    std::ifstream in(configPath);
    const json config = json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.contains("http") || !config.contains("pools") || config["pools"].empty()) {
        say("[config] unable to read " + configPath);
        return 2;
    }
    const std::string host = config["http"].value("host", "127.0.0.1");
    const int port = config["http"].value("port", 0);
    const std::string token = env("XMRIG_SIM_EXPECT_TOKEN", config["http"].value("access-token", ""));
    const auto started = std::chrono::steady_clock::now();
    if (const long burst = std::atol(env("XMRIG_SIM_BURST", "0").c_str()); burst > 0) {
        const std::string filler(static_cast<size_t>(burst), 'x');
        std::fwrite(filler.data(), 1, filler.size(), stdout);
        std::fflush(stdout);
    }
    say(" * ABOUT        XMRig/6.22.2 (simulated)");
    say(" * POOL #1      " + config["pools"][0].value("url", "") + " algo " + config["pools"][0].value("algo", ""));
    say(" * CPU threads  " + std::to_string(threads));

    if (const std::string die = env("XMRIG_SIM_DIE"); !die.empty()) {
        const int ms = std::atoi(die.c_str());
        const auto colon = die.find(':');
        const int code = colon == std::string::npos ? 1 : std::atoi(die.c_str() + colon + 1);
        std::thread([ms, code] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            say("[sim] exiting with code " + std::to_string(code));
            std::_Exit(code);
        }).detach();
    }

    httplib::Server server;
    server.Get("/2/summary", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") != "Bearer " + token) {
            res.status = 401;
            res.set_content(R"({"status":401,"error":"Unauthorized"})", "application/json");
        } else if (env("XMRIG_SIM_BAD_JSON") == "1") {
            res.status = 200;
            res.set_content("{\"hashrate\": [not json", "application/json");
        } else {
            res.status = 200;
            res.set_content(summary(config, threads, started).dump(), "application/json");
        }
        say("[sim] GET /2/summary " + std::to_string(res.status));
    });
    std::thread listener;
    if (env("XMRIG_SIM_NO_LISTEN") != "1") {
        zentara::sim::holdPortAlone(server);
        if (!server.bind_to_port(host.c_str(), port)) {
            say("[http] bind failed on " + host + ":" + std::to_string(port));
            return 3;
        }
        say(" * HTTP API     " + host + ":" + std::to_string(port));
        listener = std::thread([&server] { server.listen_after_bind(); });
    }
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        say("[sim] speed 10s/60s/15m 1234.5 1200.0 1150.0 H/s max 1300.0 H/s");
    }
    server.stop();
    if (listener.joinable()) listener.join();
    say("[sim] stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    zentara::sim::endWithParentWhenTied();
    std::string configPath;
    int threads = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--version") {
            if (env("XMRIG_SIM_VERSION_HANG") == "1") {
                for (;;) pause();
            }
            say(env("XMRIG_SIM_VERSION_LINE", "XMRig 6.22.2"));
            say(" built on Dec 18 2026 with GCC 12.2.0");
            return 0;
        }
        if (arg.rfind("--config=", 0) == 0) configPath = arg.substr(9);
        if (arg.rfind("--threads=", 0) == 0) threads = std::atoi(arg.c_str() + 10);
    }
    if (configPath.empty()) {
        say("usage: xmrig --version | --config=FILE --threads=N");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = env("XMRIG_SIM_HANG") == "1" ? SIG_IGN : [](int) { g_stop = true; };
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return runMiner(configPath, threads);
}
