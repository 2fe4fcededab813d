#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zentara::util {

// What the program knows about one mining pool without asking it.
struct KnownPool {
    std::string id;  // unique; "user:" + the trimmed address for a pool the user typed
    std::string name;
    std::string url;  // the stratum endpoint handed to the miner
    std::string algorithm;
    std::string statsUrl;
    uint32_t statsFormat = 0;  // 0: object keyed by coin; other: array of pools
    std::string statsPoolId;   // the pool inside an array answer; empty: the first
    double feePercent = -1.0;  // -1: unknown
    bool builtIn = false;
};

// One pool's statistics as the statistics service read them.
struct PoolStats {
    std::string poolId;
    double hashrate = 0.0;
    bool ok = false;  // the hash rate was read from the pool's answer
    double feePercent = -1.0;  // within 0..100, or -1 when not known
};

// The built-in pools; built once, immutable afterwards, safe from any thread.
const std::vector<KnownPool>& knownPools();

// The host-and-port part of a pool address: no scheme, no user part, no path.
std::string normalizePoolUrl(const std::string& address);
// Splits at the last ":"; the host lower-cased, the port as written.
void splitPoolHostPort(const std::string& normalized, std::string& host, std::string& port);

// Same host (case-insensitive, not empty) and, when both give one, the same port text.
bool matchPoolUrl(const std::string& a, const std::string& b);
const KnownPool* findKnownPool(const std::string& address);
const KnownPool* findPoolInList(const std::vector<KnownPool>& pools, const std::string& address);
std::string poolAlgorithmFor(const std::string& address, const std::string& fallback);

KnownPool customPoolFromUrl(const std::string& address);
// The built-in pools, then each saved address and lastly the current one, when no earlier entry
// covers them.
std::vector<KnownPool> poolsWithCustom(const std::string& currentAddress,
                                       const std::vector<std::string>& savedAddresses);

// Weighted random choice among the pools whose statistics are `ok`: the smaller a pool's hash
// rate, the likelier; the current pool counts twice. Draws two outputs of `rng` only when it
// has to choose between two or more.
std::string pickBalancedPool(const std::vector<PoolStats>& candidates, const std::string& currentId, std::mt19937& rng);

}  // namespace zentara::util
