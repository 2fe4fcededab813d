#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/explorer_block_cache.h"

// The explorer page's rules, apart from its drawing: which heights a page shows, when a missing
// block is asked for again, what a node answer must look like, and what a search query means.
namespace zentara::ui {

// "1023 B", "1.00 KB", "1.00 MB".
std::string FormatBlockSize(int bytes);

enum class ExplorerQueryKind { Empty, Height, Hash, Text };
// The search text without surrounding space characters.
std::string TrimExplorerQuery(const std::string& text);
ExplorerQueryKind ClassifyExplorerQuery(const std::string& query);

// Rows that fit in `space` pixels at `rowHeight` each (a part row counts), at least 1.
int ExplorerRowsPerPage(float space, float rowHeight);

struct ExplorerPage {
    int top = 0;        // the height the list starts from
    int lastPage = 0;
    int pageIndex = 0;  // clamped to 0..lastPage
    std::vector<int> heights;          // newest first, none below 1
    std::vector<int> prefetchHeights;  // the next older page
};
// `targetHeight` above the chain or below 1 means the chain tip.
ExplorerPage ComputeExplorerPage(int chainHeight, int targetHeight, int pageIndex, int rowsPerPage);

// When a block that failed may be asked for again: after half a second, doubling per failure up
// to a minute, so a node that keeps failing is not asked every frame.
class ExplorerRetrySchedule {
public:
    bool due(int height, double now) const;
    void failed(int height, double now);
    void succeeded(int height);
    void clear();

private:
    struct Entry {
        int failures = 0;
        double notBefore = 0;
    };
    std::map<int, Entry> entries_;
};

// A recent-blocks answer: an object with the height asked and the hash `getblockhash` gave;
// none otherwise.
std::optional<ExplorerBlockCache::Block> ParseRecentBlock(const nlohmann::json& block, int height,
                                                          const std::string& hash);

struct ExplorerBlockDetail {
    int height = 0;
    std::string hash;
    int64_t time = 0;
    int confirmations = 0;
    int size = 0;
    double difficulty = 0;
    std::string bits;
    std::string merkleRoot;
    std::string previousHash;
    std::string nextHash;
    std::vector<std::string> txids;
};
// The detail dialog's block; none when the answer is not a block object of `height`.
std::optional<ExplorerBlockDetail> ParseBlockDetail(const nlohmann::json& block, int height);

// One output of a transaction detail: its index, value and addresses (empty for a shielded one).
struct ExplorerTxOutput {
    int n = 0;
    double value = 0;
    std::vector<std::string> addresses;
};
std::vector<ExplorerTxOutput> ParseTxOutputs(const nlohmann::json& tx);

// Seconds since `blockTime`, never negative, as "%lld sec ago", "min ago", "hr ago" or "days ago"
// (the format keys of the text table).
struct TimeAgo {
    const char* key;
    long long amount;
};
TimeAgo ExplorerTimeAgo(int64_t now, int64_t blockTime);

// The search row: what committing a query does.
struct ExplorerSearch {
    std::string committedQuery;
    double editTime = -1;
    int targetHeight = -1;
    int pageIndex = 0;
    std::string status;  // a text key or a message as it came
};
enum class ExplorerCommit { Nothing, Height, LookUpHash, Invalid, NotConnected };
ExplorerCommit CommitExplorerQuery(ExplorerSearch& search, const std::string& query, int chainHeight, bool connected);
// A height or a hash commits by itself 0.35 s after the last edit, once per distinct query.
bool ExplorerAutoCommitDue(const ExplorerSearch& search, const std::string& query, double now);

}  // namespace zentara::ui
