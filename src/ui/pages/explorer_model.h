#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The explorer page's rules, apart from its drawing: which heights a page shows, when a missing
// block is asked for again, and what a search query means.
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
