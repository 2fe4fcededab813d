#include "util/pool_stats_readers.h"

#include <optional>

#include <nlohmann/json.hpp>

namespace zentara::util {

namespace {

using json = nlohmann::json;

std::optional<double> numberAt(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// Layout 0: the coin's member of "pools", else the first member (in key order) with a number.
std::optional<double> readCoinLayout(const json& root, const char* key) {
    const auto pools = root.find("pools");
    if (pools == root.end() || !pools->is_object()) return std::nullopt;
    if (const auto coin = pools->find("zentara"); coin != pools->end()) {
        if (auto value = numberAt(*coin, key)) return value;
    }
    for (const auto& [name, pool] : pools->items()) {
        if (auto value = numberAt(pool, key)) return value;
    }
    return std::nullopt;
}

const json* chosenArrayPool(const json& root, const std::string& poolId) {
    const auto pools = root.find("pools");
    if (pools == root.end() || !pools->is_array()) return nullptr;
    for (const auto& pool : *pools) {
        if (!pool.is_object()) continue;
        if (poolId.empty()) return &pool;
        // A missing id counts as empty; an id of another type is unreadable.
        const std::string id = pool.contains("id") ? pool.at("id").get<std::string>() : std::string();
        if (id == poolId) return &pool;
    }
    return nullptr;
}

enum class Figure { Hashrate, Fee };

double readFigure(Figure figure, uint32_t layout, const std::string& text, const std::string& poolId, bool& found) {
    found = false;
    try {
        const json root = json::parse(text);
        if (!root.is_object()) return 0.0;
        std::optional<double> value;
        if (layout == 0) {
            value = readCoinLayout(root, figure == Figure::Hashrate ? "hashrate" : "poolFee");
        } else if (const json* pool = chosenArrayPool(root, poolId)) {
            value = figure == Figure::Hashrate ? numberAt(pool->value("poolStats", json()), "poolHashrate")
                                               : numberAt(*pool, "poolFeePercent");
        }
        if (!value) return 0.0;
        found = true;
        return *value;
    } catch (const std::exception&) {
        return 0.0;
    }
}

}  // namespace

double parsePoolHashrate(uint32_t layout, const std::string& json, const std::string& poolId, bool& found) {
    return readFigure(Figure::Hashrate, layout, json, poolId, found);
}

double parsePoolFee(uint32_t layout, const std::string& json, const std::string& poolId, bool& found) {
    return readFigure(Figure::Fee, layout, json, poolId, found);
}

}  // namespace zentara::util
