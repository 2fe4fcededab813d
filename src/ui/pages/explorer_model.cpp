/*
 * Holds the explorer's arithmetic and decisions without drawing or network access: paging, retry
 * pauses, age and size texts, and the meaning of a query. A query is classified first, and
 * CommitExplorerQuery then changes the ExplorerSearch state and tells the caller whether a hash
 * lookup is needed. Time is passed in by the caller, in seconds, so edit times and retry times
 * must be compared with the same clock that set them.
 */
#include "ui/pages/explorer_model.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "util/ascii.h"

namespace zentara::ui {

std::string FormatBlockSize(int bytes) {
    char buffer[32];
    // The units are powers of 1024: 1536 bytes gives "1.50 KB" and 1572864 gives "1.50 MB".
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
    // Written as a negation so that NaN also ends up as 1. The cap below keeps the conversion to
    // int in range.
    if (!(rows >= 1.0f)) return 1;
    return rows > 100000.0f ? 100000 : static_cast<int>(rows);
}

ExplorerPage ComputeExplorerPage(int chainHeight, int targetHeight, int pageIndex, int rowsPerPage) {
    ExplorerPage page;
    const int n = std::max(1, rowsPerPage);
    page.top = targetHeight >= 1 && targetHeight <= chainHeight ? targetHeight : chainHeight;
    // With top 100 and 30 rows, lastPage is 99 / 30 = 3. Page 3 starts at 100 - 90 = 10 and lists
    // 10 down to 1, a short page without prefetch. An empty chain gives page 0 and no heights.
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
    // The count before this failure sets the pause: 0.5, 1, 2, 4 seconds and so on, reaching 60 at
    // the eighth failure, where doubling would give 64. Capping the exponent keeps the power small
    // however long the failures go on.
    const double pause = std::min(60.0, 0.5 * std::pow(2.0, std::min(entry.failures, 16)));
    ++entry.failures;
    entry.notBefore = now + pause;
}

void ExplorerRetrySchedule::succeeded(int height) { entries_.erase(height); }

void ExplorerRetrySchedule::clear() { entries_.clear(); }

TimeAgo ExplorerTimeAgo(int64_t now, int64_t blockTime) {
    // A block time ahead of the local clock counts as age 0. Division rounds down, so 7199 seconds
    // is 1 hour.
    const long long age = std::max<long long>(0, now - blockTime);
    if (age <= 59) return {"grpa_sec_ago", age};
    if (age < 3600) return {"grpa_min_ago", age / 60};
    if (age >= 86400) return {"grpa_days_ago", age / 86400};
    return {"grpa_hr_ago", age / 3600};
}

ExplorerCommit CommitExplorerQuery(ExplorerSearch& search, const std::string& query, int chainHeight, bool connected) {
    // Stops the pending auto-commit, and the recorded query keeps the same text from committing by
    // itself again.
    search.editTime = -1;
    search.committedQuery = query;
    switch (ClassifyExplorerQuery(query)) {
        case ExplorerQueryKind::Height: {
            errno = 0;
            char* end = nullptr;
            const long long number = std::strtoll(query.c_str(), &end, 10);
            if (errno == ERANGE || number > std::numeric_limits<int32_t>::max()) return ExplorerCommit::Nothing;
            int height = std::max(1, static_cast<int>(number));
            // The tip is a limit only once it is known. With a tip of 500, "900" becomes 500 and
            // "0" becomes 1.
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
    // A negative editTime means no edit is waiting.
    if (search.editTime < 0 || now - search.editTime < 0.35) return false;
    const auto kind = ClassifyExplorerQuery(query);
    return (kind == ExplorerQueryKind::Height || kind == ExplorerQueryKind::Hash) && query != search.committedQuery;
}

}  // namespace zentara::ui
