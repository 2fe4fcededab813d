#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "daemon/node_probes.h"
#include "daemon/xmrig_manager.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "util/logger.h"

namespace zentara::daemon {

namespace {

constexpr int kPortDraws = 20;

}  // namespace

std::string XmrigManager::configPath() { return platform::dataHome() + "/VantorMorvel/xmrig-pool.json"; }

int32_t XmrigManager::effectiveThreads(int32_t requested, uint32_t hardwareThreads) {
    const int32_t hw = hardwareThreads == 0 ? 1 : static_cast<int32_t>(hardwareThreads);
    if (requested <= 0) return hw > 3 ? hw / 2 : 1;
    return std::min(requested, hw);
}

std::string XmrigManager::configDocument(const PoolConfig& config, int32_t apiPort, const std::string& accessToken) {
    // nlohmann::json keeps its members in ascending key order, as the file lists them.
    nlohmann::json document = {
        {"autosave", false},
        {"background", false},
        {"colors", false},
        {"cpu",
         {{"enabled", true}, {"huge-pages", config.hugePages}, {"max-threads-hint", 100}, {"priority", 0}, {"yield", true}}},
        {"donate-level", 0},
        {"http",
         {{"access-token", accessToken},
          {"enabled", true},
          {"host", "127.0.0.1"},
          {"port", apiPort},
          {"restricted", true}}},
        {"pools", nlohmann::json::array({{{"algo", config.algo},
                                          {"keepalive", true},
                                          {"pass", config.pass},
                                          {"tls", config.tls},
                                          {"url", config.url},
                                          {"user", config.user}}})},
        {"print-time", 10},
        {"randomx",
         {{"1gb-pages", false}, {"init", -1}, {"mode", "auto"}, {"numa", true}, {"scratchpad_prefetch_mode", 1}}},
        {"retries", 5},
        {"retry-pause", 5},
    };
    return document.dump(4, ' ', false);
}

bool XmrigManager::writeConfig(const PoolConfig& config, const std::string& path) {
    std::random_device device;
    std::mt19937 portRng(device());
    std::uniform_int_distribution<int32_t> portRange(18000, 18999);
    // The token goes to whoever listens on the port: only a port nobody answers on will do.
    int32_t port = 0;
    for (int draw = 0; draw < kPortDraws && port == 0; ++draw) {
        const int32_t candidate = portRange(portRng);
        if (!isPortInUse(candidate)) port = candidate;
    }
    std::mt19937 tokenRng(device());
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string token(32, '0');
    for (auto& c : token) c = "0123456789abcdef"[nibble(tokenRng)];
    threads_ = effectiveThreads(config.threads, std::thread::hardware_concurrency());
    if (port == 0) {
        failStart(StartFailure::NoConfig, "No free port for the miner's statistics interface");
        DEBUG_LOG("[ERROR] XmrigManager: %s\n", "No free port for the miner's statistics interface");
        return false;
    }
    api_port_ = port;
    access_token_ = token;

    std::string text;
    try {
        text = configDocument(config, port, token);
    } catch (const std::exception& e) {
        failStart(StartFailure::NoConfig, std::string("Config write error: ") + e.what());
        DEBUG_LOG("[ERROR] XmrigManager: %s\n", getLastError().c_str());
        return false;
    }
    // Whole or not at all: a torn file would start the miner on half a configuration.
    std::error_code ec;
    if (!platform::writeFileAtomic(path, text, ec)) {
        failStart(StartFailure::NoConfig, "Cannot write xmrig config: " + path);
        DEBUG_LOG("[ERROR] XmrigManager: %s (%s)\n", getLastError().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace zentara::daemon
