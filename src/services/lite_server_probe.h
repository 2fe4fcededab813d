#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zentara::services {

struct LiteServerProbeResult {
    bool probed = false;
    bool reachable = false;
    std::int32_t latencyMs = 0;
    std::string primaryIp;
};

// Tells the light-server page which servers answer, how fast and at which address: one
// background thread connects to each URL in turn (with the TLS handshake for https) and
// records the outcome. The server's certificate must verify against the system's roots plus
// the authorities the light library carries, as the library itself requires.
class LiteServerProbe {
public:
    LiteServerProbe() = default;
    ~LiteServerProbe();
    LiteServerProbe(const LiteServerProbe&) = delete;
    LiteServerProbe& operator=(const LiteServerProbe&) = delete;

    // Stops and joins a running probe, then probes `urls` in order.
    void start(std::vector<std::string> urls);
    std::map<std::string, LiteServerProbeResult> results() const;
    bool running() const { return running_.load(); }

    // Further authorities (PEM) trusted by later runs, for deployments with their own.
    void setExtraTrustRoots(std::string pem);

private:
    void probeAll(std::vector<std::string> urls, std::string extraRoots);
    LiteServerProbeResult probeOne(const std::string& url, const std::string& roots) const;

    mutable std::mutex mutex_;  // guards results_ and extraRoots_
    std::map<std::string, LiteServerProbeResult> results_;
    std::string extraRoots_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;
};

// "scheme://user@host:port/path?q#f" -> "host:port"; no trimming.
std::string urlHostPort(const std::string& url);

// The PEM text of the light servers' authorities that the program carries.
std::string carriedLightServerRootsPem();

}  // namespace zentara::services
