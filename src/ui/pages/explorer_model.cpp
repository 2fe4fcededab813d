#include "ui/pages/explorer_model.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "util/ascii.h"

namespace zentara::ui {

using json = nlohmann::json;

std::string FormatBlockSize(int bytes) {
    char buffer[32];
    if (bytes > 1048575) {
        std::snprintf(buffer, sizeof buffer, "%.2f MB", bytes / 1048576.0);
    } else if (bytes >= 1024) {
        std::snprintf(buffer, sizeof buffer, "%.2f KB", bytes / 1024.0);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d B", bytes);
    }
    return buffer;
}

std::string TrimExplorerQuery(const std::string& text) {
    return std::string(util::trimmed(text, " "));
}

ExplorerQueryKind ClassifyExplorerQuery(const std::string& query) {
    if (query.empty()) return ExplorerQueryKind::Empty;
    if (std::all_of(query.begin(), query.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return ExplorerQueryKind::Height;
    }
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    if (query.size() == 64 && std::all_of(query.begin(), query.end(), hex)) return ExplorerQueryKind::Hash;
    return ExplorerQueryKind::Text;
}

int ExplorerRowsPerPage(float space, float rowHeight) {
    const float rows = rowHeight > 1.0f ? std::ceil(space / rowHeight) : space;
    if (!(rows >= 1.0f)) return 1;
    return rows > 100000.0f ? 100000 : static_cast<int>(rows);
}

ExplorerPage ComputeExplorerPage(int chainHeight, int targetHeight, int pageIndex, int rowsPerPage) {
    ExplorerPage page;
    const int n = std::max(1, rowsPerPage);
    page.top = targetHeight >= 1 && targetHeight <= chainHeight ? targetHeight : chainHeight;
    page.lastPage = page.top > 0 ? (page.top - 1) / n : 0;
    page.pageIndex = std::clamp(pageIndex, 0, page.lastPage);
    const int start = page.top - page.pageIndex * n;
    for (int h = start; h > start - n && h > 0; --h) page.heights.push_back(h);
    if (page.pageIndex < page.lastPage) {
        const int next = page.top - (page.pageIndex + 1) * n;
        for (int h = next; h > next - n && h > 0; --h) page.prefetchHeights.push_back(h);
    }
    return page;
}

bool ExplorerRetrySchedule::due(int height, double now) const {
    const auto it = entries_.find(height);
    return it == entries_.end() || now >= it->second.notBefore;
}

void ExplorerRetrySchedule::failed(int height, double now) {
    Entry& entry = entries_[height];
    const double pause = std::min(60.0, 0.5 * std::pow(2.0, std::min(entry.failures, 16)));
    ++entry.failures;
    entry.notBefore = now + pause;
}

void ExplorerRetrySchedule::succeeded(int height) { entries_.erase(height); }

void ExplorerRetrySchedule::clear() { entries_.clear(); }

namespace {

// A present key must carry the type the page reads; a missing one takes the default.
template <typename T>
bool readOptional(const json& object, const char* key, T& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!it->is_number()) return false;
    } else {
        if (!it->is_number_integer()) return false;
        const auto wide = it->get<int64_t>();
        if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()) return false;
    }
    out = it->get<T>();
    return true;
}

bool readCommon(const json& block, int height, int& outHeight, std::string& outHash) {
    if (!block.is_object()) return false;
    const auto h = block.find("height");
    if (h == block.end() || !h->is_number_integer() || h->get<int64_t>() != height) return false;
    const auto hash = block.find("hash");
    if (hash == block.end() || !hash->is_string() || hash->get_ref<const std::string&>().empty()) return false;
    outHeight = height;
    outHash = hash->get<std::string>();
    return true;
}

}  // namespace

std::optional<ExplorerBlockCache::Block> ParseRecentBlock(const json& block, int height, const std::string& hash) {
    ExplorerBlockCache::Block row;
    if (!readCommon(block, height, row.height, row.hash) || row.hash != hash) return std::nullopt;
    if (!readOptional(block, "time", row.time) || !readOptional(block, "size", row.size) ||
        !readOptional(block, "difficulty", row.difficulty)) {
        return std::nullopt;
    }
    if (const auto tx = block.find("tx"); tx != block.end() && tx->is_array()) row.tx_count = static_cast<int>(tx->size());
    return row;
}

std::optional<ExplorerBlockDetail> ParseBlockDetail(const json& block, int height) {
    ExplorerBlockDetail detail;
    if (!readCommon(block, height, detail.height, detail.hash)) return std::nullopt;
    if (!readOptional(block, "time", detail.time) || !readOptional(block, "confirmations", detail.confirmations) ||
        !readOptional(block, "size", detail.size) || !readOptional(block, "difficulty", detail.difficulty) ||
        !readOptional(block, "bits", detail.bits) || !readOptional(block, "merkleroot", detail.merkleRoot) ||
        !readOptional(block, "previousblockhash", detail.previousHash) ||
        !readOptional(block, "nextblockhash", detail.nextHash)) {
        return std::nullopt;
    }
    if (const auto tx = block.find("tx"); tx != block.end() && tx->is_array()) {
        for (const json& id : *tx) {
            if (id.is_string()) detail.txids.push_back(id.get<std::string>());
            else if (id.is_object() && id.contains("txid") && id["txid"].is_string()) detail.txids.push_back(id["txid"].get<std::string>());
        }
    }
    return detail;
}

std::vector<ExplorerTxOutput> ParseTxOutputs(const json& tx) {
    std::vector<ExplorerTxOutput> outputs;
    if (!tx.is_object()) return outputs;
    const auto vout = tx.find("vout");
    if (vout == tx.end() || !vout->is_array()) return outputs;
    for (const json& out : *vout) {
        if (!out.is_object()) continue;
        ExplorerTxOutput row;
        if (const auto n = out.find("n"); n != out.end() && n->is_number_integer()) row.n = n->get<int>();
        if (const auto value = out.find("value"); value != out.end() && value->is_number()) row.value = value->get<double>();
        const auto script = out.find("scriptPubKey");
        if (script != out.end() && script->is_object()) {
            const auto addresses = script->find("addresses");
            if (addresses != script->end() && addresses->is_array()) {
                for (const json& a : *addresses) {
                    if (a.is_string()) row.addresses.push_back(a.get<std::string>());
                }
            }
        }
        outputs.push_back(std::move(row));
    }
    return outputs;
}

TimeAgo ExplorerTimeAgo(int64_t now, int64_t blockTime) {
    const long long age = std::max<long long>(0, now - blockTime);
    if (age <= 59) return {"grpa_sec_ago", age};
    if (age < 3600) return {"grpa_min_ago", age / 60};
    if (age >= 86400) return {"grpa_days_ago", age / 86400};
    return {"grpa_hr_ago", age / 3600};
}

ExplorerCommit CommitExplorerQuery(ExplorerSearch& search, const std::string& query, int chainHeight, bool connected) {
    search.editTime = -1;
    search.committedQuery = query;
    switch (ClassifyExplorerQuery(query)) {
        case ExplorerQueryKind::Height: {
            errno = 0;
            char* end = nullptr;
            const long long number = std::strtoll(query.c_str(), &end, 10);
            if (errno == ERANGE || number > std::numeric_limits<int32_t>::max()) return ExplorerCommit::Nothing;
            int height = std::max(1, static_cast<int>(number));
            if (chainHeight >= 1 && chainHeight < height) height = chainHeight;
            search.targetHeight = height;
            search.status.clear();
            search.pageIndex = 0;
            return ExplorerCommit::Height;
        }
        case ExplorerQueryKind::Hash:
            if (!connected) {
                search.status = "explorer_not_connected";
                return ExplorerCommit::NotConnected;
            }
            search.status.clear();
            return ExplorerCommit::LookUpHash;
        case ExplorerQueryKind::Text:
            search.status = "explorer_invalid_query";
            return ExplorerCommit::Invalid;
        case ExplorerQueryKind::Empty: break;
    }
    return ExplorerCommit::Nothing;
}

bool ExplorerAutoCommitDue(const ExplorerSearch& search, const std::string& query, double now) {
    if (search.editTime < 0 || now - search.editTime < 0.35) return false;
    const auto kind = ClassifyExplorerQuery(query);
    return (kind == ExplorerQueryKind::Height || kind == ExplorerQueryKind::Hash) && query != search.committedQuery;
}

}  // namespace zentara::ui
