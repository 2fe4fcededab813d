// zentarad, the node simulator: serves the node's JSON-RPC interface on 127.0.0.1 with an
// in-memory chain and wallet, for the program's integration tests.
//
//   zentarad -datadir=DIR [-conf=FILE] [-rpcport=N] [-simwarmup=N] [-simwarmupmessage=TEXT]
//            [-simblocks=N] [-simseed=N] [-simmaturity=N] [-simopstep=MS] [-simblockinterval=MS]
//            [-simexit=MS:CODE] [-simignoreterm] [-simnomnemonic]
//
// Every other argument of the real node is accepted; the whole argument list is written to
// <datadir>/sim-argv.json for tests to read. -simexit ends the process by itself after MS with
// CODE; -simignoreterm logs SIGTERM and carries on; -simnomnemonic answers z_exportmnemonic as
// an old node does ("Method not found"). ZENTARAD_SIM_EXTRA_ARGS (blank-separated) adds arguments
// for tests whose command line the program builds.
//
// Port and credentials come from ZENTARA.conf in the data folder (without a password the
// simulator writes a .cookie, as the node does). `stop`, POST /control/stop, SIGTERM and
// SIGINT end it with exit code 0.
#include <openssl/rand.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "debug_log.h"
#include "node_state.h"
#include "rpc_server.h"
#include "sim_conf.h"
#include "../tied_to_test.h"

namespace {

std::string randomCookiePassword() {
    unsigned char bytes[32];
    RAND_bytes(bytes, sizeof bytes);
    return zentarad::textToHex(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace

int main(int argc, char** argv) {
    zentara::sim::endWithParentWhenTied();
    using namespace zentarad;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Tests that cannot choose the command line (the program builds it) script the simulator here.
    if (const char* extra = std::getenv("ZENTARAD_SIM_EXTRA_ARGS")) {
        std::istringstream words(extra);
        for (std::string word; words >> word;) args.push_back(word);
    }
    SimConfig config;
    if (const std::string error = loadSimConfig(args, config); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::string cookiePath;
    if (config.rpcPassword.empty()) {
        config.rpcUser = "__cookie__";
        config.rpcPassword = randomCookiePassword();
        cookiePath = writeCookie(config, config.rpcPassword);
    }

    // Signals are taken by one thread with sigwait; every other thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    {
        // Written beside and renamed, so a test that sees the file reads all of it.
        const std::string argvPath = config.datadir + "/sim-argv.json";
        {
            std::ofstream argvFile(argvPath + ".tmp", std::ios::trunc);
            argvFile << nlohmann::json(std::vector<std::string>(argv + 1, argv + argc)).dump();
        }
        std::filesystem::rename(argvPath + ".tmp", argvPath);
    }
    // A node made with a seed phrase keeps its wallet file from the first start on.
    if (config.useMnemonic && !std::filesystem::exists(config.datadir + "/wallet.dat")) {
        writePrivateFile(config.datadir + "/wallet.dat", "simulated seed wallet\n", true);
    }

    DebugLog log(config.datadir + "/debug.log");
    log.line("Zentara version v1.3.0 (simulator)");
    log.line("Using data directory " + config.datadir);
    log.line("Using config file " + config.confPath);
    log.line("Loading block index...");

    NodeState node(config, log);
    RpcServer server(node);
    log.line("Binding RPC on address 127.0.0.1 port " + std::to_string(config.rpcPort));

    std::thread signalThread([&node, signals, ignoreTerm = config.ignoreTerm] {
        int signal = 0;
        for (;;) {
            sigwait(&signals, &signal);
            if (signal == SIGTERM && ignoreTerm) {
                node.log.line("Received signal " + std::to_string(signal) + ", ignored");
                continue;
            }
            break;
        }
        node.log.line("Received signal " + std::to_string(signal));
        std::lock_guard lock(node.mutex);
        node.stopRequested = true;
    });
    signalThread.detach();

    if (config.exitAfterMs >= 0) {
        std::thread([&log, ms = config.exitAfterMs, code = config.exitCode] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            log.line("Simulated exit with code " + std::to_string(code));
            std::_Exit(code);
        }).detach();
    }

    bool tickerDone = false;
    std::mutex tickerMutex;
    std::thread ticker([&] {
        for (;;) {
            {
                std::lock_guard done(tickerMutex);
                if (tickerDone) return;
            }
            bool stop = false;
            {
                std::lock_guard lock(node.mutex);
                node.tick();
                stop = node.stopRequested;
            }
            if (stop) {
                // Let the answer to `stop` leave before the listener closes.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                log.line("Shutdown: In progress...");
                server.stop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    log.line("init message: Done loading");
    const bool listened = server.listen(config.rpcPort);
    const bool clean = server.stopping();
    {
        std::lock_guard done(tickerMutex);
        tickerDone = true;
    }
    ticker.join();
    if (!cookiePath.empty()) std::filesystem::remove(cookiePath);
    if (!listened && !clean) {
        log.line("Error: Unable to bind to 127.0.0.1:" + std::to_string(config.rpcPort));
        std::fprintf(stderr, "Error: Unable to bind to 127.0.0.1:%d\n", config.rpcPort);
        return 1;
    }
    log.line("Shutdown: done");
    return 0;
}
