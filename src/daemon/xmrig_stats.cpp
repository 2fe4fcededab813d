#include <atomic>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "daemon/xmrig_manager.h"
#include "util/http_fetch.h"
#include "util/logger.h"
#include "util/pool_catalog.h"
#include "util/pool_stats_readers.h"

namespace zentara::daemon {

namespace {

// Failed local polls over the whole run: the warnings thin out as it grows.
std::atomic<uint32_t> g_failed_polls{0};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool XmrigManager::isPrivatePoolHost(const std::string& host) {
    if (host == "localhost") return true;
    for (const char* prefix : {"127.", "10.", "192.168.", "169.254."}) {
        if (startsWith(host, prefix)) return true;
    }
    if (startsWith(host, "172.")) {
        int second = -1;
        if (std::sscanf(host.c_str() + 4, "%d", &second) == 1 && second >= 16 && second <= 31) return true;
    }
    if (host.find(':') != std::string::npos &&
        (host == "::1" || startsWith(host, "fc") || startsWith(host, "fd") || startsWith(host, "fe80"))) {
        return true;
    }
    if (host.size() >= 6 && host.compare(host.size() - 6, 6, ".local") == 0) return true;
    return host.find('.') == std::string::npos;
}

void XmrigManager::applySummary(const std::string& body, Stats& stats) {
    const auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return;
    try {
        if (doc.contains("version") && doc["version"].is_string()) stats.version = doc["version"].get<std::string>();
        if (doc.contains("hashrate") && doc["hashrate"].is_object() && doc["hashrate"].contains("total")) {
            const auto& total = doc["hashrate"]["total"];
            if (total.is_array() && total.size() >= 3) {
                const auto rate = [](const nlohmann::json& v) { return v.is_null() ? 0.0 : v.get<double>(); };
                stats.hashrate10s = rate(total[0]);
                stats.hashrate60s = rate(total[1]);
                stats.hashrate15m = rate(total[2]);
            }
        }
        if (doc.contains("connection")) {
            const auto& c = doc.at("connection");
            // The flag follows the uptime at once, so a later bad member cannot part them.
            stats.uptime = c.value("uptime", int64_t{0});
            stats.connected = stats.uptime > 0;
            stats.accepted = c.value("accepted", int64_t{0});
            stats.rejected = c.value("rejected", int64_t{0});
            stats.difficulty = c.value("diff", 0.0);
            stats.pool = c.value("pool", std::string());
            stats.algo = c.value("algo", std::string());
        }
        if (doc.contains("resources") && doc["resources"].is_object() && doc["resources"].contains("memory")) {
            const auto& m = doc["resources"]["memory"];
            stats.memoryFree = m.value("free", int64_t{0});
            stats.memoryTotal = m.value("total", int64_t{0});
            stats.residentSetMemory = m.value("resident_set_memory", int64_t{0});
        }
        if (doc.contains("hashrate") && doc["hashrate"].is_object() && doc["hashrate"].contains("threads")) {
            const auto& threads = doc["hashrate"]["threads"];
            if (threads.is_array()) stats.threads = static_cast<int32_t>(threads.size());
        } else if (doc.contains("cpu") && doc["cpu"].is_object() && doc["cpu"].contains("threads")) {
            stats.threads = doc["cpu"]["threads"].get<int32_t>();
        }
    } catch (const nlohmann::json::exception&) {
        // A member of another type than the miner's: what was read before it stays.
    }
}

void XmrigManager::pollStats() {
    if (static_cast<State>(state_.load()) != State::Running) return;
    drainOutput();
    char url[256];
    std::snprintf(url, sizeof url, "http://127.0.0.1:%d/2/summary", api_port_);
    util::HttpGetOptions options;
    options.timeoutSeconds = 2;
    options.connectTimeoutSeconds = 1;
    options.maxBytes = 1048576;
    options.headers = {"Authorization: Bearer " + access_token_};
    const util::HttpResult result = util::httpGet(url, options);
    if (result.noHandle) {
        DEBUG_LOG("[WARN] XmrigManager::pollStats: curl_easy_init failed\n");
        return;
    }
    if (!result.ok) {
        const uint32_t failures = ++g_failed_polls;
        if (failures <= 5 || failures % 30 == 0) {
            DEBUG_LOG("[WARN] XmrigManager::pollStats: curl failed (%u): %s  url=%s\n", failures, result.error.c_str(),
                      url);
        }
        return;
    }
    Stats parsed = getStats();
    applySummary(result.body, parsed);
    std::lock_guard lock(stats_mutex_);
    const double poolHashrate = stats_.poolHashrate;
    stats_ = parsed;
    stats_.poolHashrate = poolHashrate;
}

void XmrigManager::pollPoolStats() {
    if (static_cast<State>(state_.load()) != State::Running || pool_host_.empty()) return;
    std::string url;
    uint32_t kind = 0;
    std::string key;
    if (const util::KnownPool* pool = util::findKnownPool(pool_host_)) {
        url = pool->statsUrl;
        kind = pool->statsFormat;
        key = pool->statsPoolId;
    } else {
        if (isPrivatePoolHost(pool_host_)) return;
        url = "https://" + pool_host_ + "/api/stats";
    }
    util::HttpGetOptions options;
    options.userAgent = "Mozilla/5.0 (compatible; VantorMorvel)";
    options.timeoutSeconds = 5;
    options.connectTimeoutSeconds = 3;
    options.maxBytes = 1048576;
    options.acceptAnyEncoding = true;
    options.abort = &stop_requested_;
    const util::HttpResult result = util::httpGet(url, options);
    if (!result.ok) return;
    bool found = false;
    const double hashrate = util::parsePoolHashrate(kind, result.body, key, found);
    if (!found) return;
    std::lock_guard lock(stats_mutex_);
    stats_.poolHashrate = hashrate;
}

}  // namespace zentara::daemon
