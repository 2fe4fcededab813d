#include "util/pool_catalog.h"

#include <cmath>

#include "util/ascii.h"
#include "util/service_defaults.h"

namespace zentara::util {

namespace {

std::string lowerHost(const std::string& address) {
    std::string host;
    std::string port;
    splitPoolHostPort(normalizePoolUrl(address), host, port);
    return host;
}

bool coveredBy(const std::vector<KnownPool>& pools, const std::string& address) {
    return findPoolInList(pools, address) != nullptr;
}

}  // namespace

const std::vector<KnownPool>& knownPools() {
    static const std::vector<KnownPool> pools = [] {
        KnownPool pool;
        pool.id = std::string(defaults::kPoolId);
        pool.name = std::string(defaults::kPoolHost);
        pool.url = std::string(defaults::kPoolUrl);
        pool.algorithm = std::string(defaults::kPoolAlgorithm);
        pool.statsUrl = std::string(defaults::kPoolStatsUrl);
        pool.statsFormat = 0;
        pool.feePercent = defaults::kPoolFeePercent;
        pool.builtIn = true;
        return std::vector<KnownPool>{pool};
    }();
    return pools;
}

std::string normalizePoolUrl(const std::string& address) {
    std::string text = trimWhitespace(address);
    if (const size_t scheme = text.find("://"); scheme != std::string::npos) text.erase(0, scheme + 3);
    if (const size_t at = text.find('@'); at != std::string::npos) text.erase(0, at + 1);
    if (const size_t cut = text.find_first_of("/?#"); cut != std::string::npos) text.erase(cut);
    return text;
}

void splitPoolHostPort(const std::string& normalized, std::string& host, std::string& port) {
    const size_t colon = normalized.rfind(':');
    host = colon == std::string::npos ? normalized : normalized.substr(0, colon);
    port = colon == std::string::npos ? std::string() : normalized.substr(colon + 1);
    for (char& c : host) c = asciiLower(c);
}

bool matchPoolUrl(const std::string& a, const std::string& b) {
    std::string hostA, portA, hostB, portB;
    splitPoolHostPort(normalizePoolUrl(a), hostA, portA);
    splitPoolHostPort(normalizePoolUrl(b), hostB, portB);
    if (hostA.empty() || hostA != hostB) return false;
    return portA.empty() || portB.empty() || portA == portB;
}

const KnownPool* findPoolInList(const std::vector<KnownPool>& pools, const std::string& address) {
    for (const auto& pool : pools) {
        if (matchPoolUrl(pool.url, address)) return &pool;
    }
    return nullptr;
}

const KnownPool* findKnownPool(const std::string& address) { return findPoolInList(knownPools(), address); }

std::string poolAlgorithmFor(const std::string& address, const std::string& fallback) {
    const KnownPool* pool = findKnownPool(address);
    return pool ? pool->algorithm : fallback;
}

KnownPool customPoolFromUrl(const std::string& address) {
    KnownPool pool;
    pool.url = trimWhitespace(address);
    pool.id = "user:" + pool.url;
    pool.name = lowerHost(pool.url);
    if (pool.name.empty()) pool.name = normalizePoolUrl(pool.url);
    return pool;
}

std::vector<KnownPool> poolsWithCustom(const std::string& currentAddress,
                                       const std::vector<std::string>& savedAddresses) {
    std::vector<KnownPool> pools = knownPools();
    const auto addIfNew = [&pools](const std::string& address) {
        if (trimWhitespace(address).empty() || coveredBy(pools, address)) return;
        pools.push_back(customPoolFromUrl(address));
    };
    for (const auto& address : savedAddresses) addIfNew(address);
    addIfNew(currentAddress);
    return pools;
}

std::string pickBalancedPool(const std::vector<PoolStats>& candidates, const std::string& currentId,
                             std::mt19937& rng) {
    std::vector<const PoolStats*> kept;
    for (const auto& stats : candidates) {
        if (stats.ok) kept.push_back(&stats);
    }
    if (kept.empty()) return currentId;
    if (kept.size() == 1) return kept.front()->poolId;

    std::vector<double> weights;
    double sum = 0.0;
    for (const PoolStats* stats : kept) {
        const double h = stats->hashrate;
        double weight = h > 0.0 ? 1.0 / (h + 1.0) : 1.0;  // 0, negative and NaN alike
        if (!currentId.empty() && stats->poolId == currentId) weight *= 2.0;
        weights.push_back(weight);
        sum += weight;
    }
    if (!(sum > 0.0)) return kept.front()->poolId;

    // Spelled out as std::generate_canonical<double, 53> does it on a 32-bit engine, so that a
    // seed chooses the same pool with every standard library.
    const double x1 = static_cast<double>(rng());
    const double x2 = static_cast<double>(rng());
    double u = (x1 + x2 * 4294967296.0) * std::ldexp(1.0, -64);
    if (u >= 1.0) u = std::nextafter(1.0, 0.0);
    const double target = sum * u;

    double running = 0.0;
    for (size_t i = 0; i < kept.size(); ++i) {
        running += weights[i];
        if (running >= target) return kept[i]->poolId;
    }
    return kept.back()->poolId;
}

}  // namespace zentara::util
