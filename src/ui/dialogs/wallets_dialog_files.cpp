#include "ui/dialogs/wallets_dialog_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "i18n/date_text.h"
#include "i18n/i18n.h"
#include "i18n/relative_time.h"
#include "ui/dialogs/wallet_dat_reader.h"
#include "util/format/text_format.h"
#include "util/wallet_files.h"

namespace zentara::ui {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kProbeBudget = 805306368;   // 768 MiB per run
constexpr uint64_t kProbeFileCap = 268435456;  // 256 MiB per file
constexpr int kMaxWalkEntries = 40000;
constexpr int kMaxWalkDepth = 8;
constexpr std::size_t kMaxListedFiles = 200;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isNodeDataFolder(const std::string& name) {
    return name == "blocks" || name == "chainstate" || name == "database" || name == "indexes" || name == "index";
}

std::string canonicalOr(const fs::path& path) {
    std::error_code ec;
    fs::path full = fs::canonical(path, ec);
    if (ec) {
        ec.clear();
        full = fs::weakly_canonical(path, ec);
        if (ec || full.empty()) full = path;
    }
    return full.string();
}

}  // namespace

void ConsiderWalletFile(const fs::directory_entry& entry, bool inDataDir, std::vector<WalletFile>& entries,
                        std::set<std::string>& seen) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= 4 || !endsWith(name, ".dat")) return;
    if (inDataDir) {
        // In-place links are listed from the folder of the file they link to.
        if (!util::isWalletFileName(name, {}, false)) return;
    } else {
        static constexpr std::array<std::string_view, 6> kNodeFiles{"peers.dat",   "banlist.dat", "fee_estimates.dat",
                                                                   "mempool.dat", "asmap.dat",   "zindex.dat"};
        if (std::find(kNodeFiles.begin(), kNodeFiles.end(), name) != kNodeFiles.end()) return;
        if (startsWith(name, "blk") || startsWith(name, "rev")) return;
    }
    std::error_code ec;
    if (!fs::is_regular_file(entry.path(), ec)) return;
    std::string fullPath = canonicalOr(entry.path());
    if (!seen.insert(fullPath).second) return;
    // A hard link (an in-place link met again by a walk over the data folder) is the same file.
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) == 0 &&
        !seen.insert("inode:" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino)).second) {
        return;
    }
    WalletFile wallet;
    wallet.file = name;
    wallet.folder = entry.path().parent_path().string();
    wallet.fullPath = std::move(fullPath);
    wallet.inDataDir = inDataDir;
    const uintmax_t size = fs::file_size(entry.path(), ec);
    if (!ec) wallet.size = static_cast<uint64_t>(size);
    entries.push_back(std::move(wallet));
}

void CollectWalletFiles(const std::string& folder, bool inDataDir, bool recursive, std::vector<WalletFile>& entries,
                        std::set<std::string>& seen) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    if (!recursive) {
        for (const std::string& path : util::findWalletFiles(folder, {}, false)) {
            const fs::directory_entry entry(path, ec);
            if (!ec) ConsiderWalletFile(entry, inDataDir, entries, seen);
        }
        return;
    }
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    int visited = 0;
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (++visited > kMaxWalkEntries) break;
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        bool directory = entry.is_directory(typeError);
        if (!directory && (typeError || entry.is_symlink(typeError))) directory = fs::is_directory(entry.path(), typeError);
        if (directory) {
            if (it.depth() >= kMaxWalkDepth || isNodeDataFolder(entry.path().filename().string())) {
                it.disable_recursion_pending();
            }
            continue;
        }
        ConsiderWalletFile(entry, inDataDir, entries, seen);
        if (entries.size() >= kMaxListedFiles) break;
    }
}

WalletProbeResult ProbeWalletFile(const std::string& path, uint64_t& budget) {
    WalletProbeResult result;
    if (budget == 0) return result;
    const uint64_t limit = std::min(budget, kProbeFileCap);
    const WalletDatKeyScan keys = parseWalletDatKeys(path, limit);
    if (keys.complete && keys.wholeFile) {
        result.recognised = 1;
        result.conclusive = 1;
        result.encrypted = keys.encrypted;
        result.hd = keys.hd;
        result.exact = 1;
        result.keyCount = keys.tKeys + keys.zKeys;
        result.txCount = keys.txs;
        result.earliestKeyTime = keys.earliestKeyTime;
        result.seedKind = static_cast<int32_t>(keys.seedKind);
        budget -= std::min(budget, keys.bytesRead);
        return result;
    }
    const WalletDatRecordScan records = scanWalletDatRecords(path, limit);
    result.recognised = records.berkeleyDb;
    result.conclusive = records.conclusive;
    result.encrypted = keys.encrypted || records.encrypted;
    result.hd = keys.hd || records.hd;
    result.seedKind = static_cast<int32_t>(keys.seedKind);
    budget -= std::min(budget, std::max(records.bytesRead, keys.bytesRead));
    return result;
}

void ProbeWalletFiles(std::shared_ptr<WalletProbeBatch> batch, std::vector<WalletProbeJob> jobs) {
    uint64_t budget = kProbeBudget;
    for (const WalletProbeJob& job : jobs) {
        if (batch->cancel.load()) break;
        const WalletProbeResult result = ProbeWalletFile(job.path, budget);
        std::lock_guard<std::mutex> lock(batch->mutex);
        if (job.index < batch->results.size()) batch->results[job.index] = result;
    }
    batch->finished.store(true);
}

std::string SanitizeNewWalletName(std::string_view typed) {
    while (!typed.empty() && static_cast<unsigned char>(typed.front()) < 33) typed.remove_prefix(1);
    while (!typed.empty() && static_cast<unsigned char>(typed.back()) < 33) typed.remove_suffix(1);
    if (const std::size_t slash = typed.find_last_of("/\\"); slash != std::string_view::npos) {
        typed.remove_prefix(slash + 1);
    }
    if (typed.size() > 4 && endsWith(typed, ".dat")) typed.remove_suffix(4);
    std::string name;
    for (char c : typed) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_';
        if (keep) name += c;
    }
    if (name.empty()) return {};
    if (!startsWith(name, "wallet")) name = "wallet-" + name;
    return name + ".dat";
}

std::string InPlaceWalletName(std::string_view fullPath) {
    // Not the standard FNV offset basis: the names already in users' data folders use this one.
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : fullPath) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    const auto folded = static_cast<uint32_t>((hash & 0xffffffffULL) ^ (hash >> 32));
    char name[40];
    std::snprintf(name, sizeof name, "%s%08x.dat", "wallet-ip-", folded);
    return name;
}

std::string ShortFolderName(std::string_view folder) {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= folder.size()) {
        const std::size_t end = folder.find_first_of("/\\", start);
        const std::string_view part = folder.substr(start, end == std::string_view::npos ? end : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() <= 1) return std::string(folder);
    std::string shown = std::string(parts[parts.size() - 2]) + "/" + std::string(parts.back());
    return parts.size() > 2 ? "\xE2\x80\xA6/" + shown : shown;
}

bool IsActiveWalletRow(const WalletFile& wallet, const std::string& activeName) {
    if (startsWith(activeName, "wallet-ip-")) return !wallet.inDataDir && InPlaceWalletName(wallet.fullPath) == activeName;
    return wallet.inDataDir && wallet.file == activeName;
}

std::vector<WalletBadge> WalletBadges(const WalletProbeResult& result, bool active, int appSeedStatus) {
    const bool recognised = result.recognised != 0;
    const bool encrypted = recognised && result.encrypted;
    int kind = 0;
    if (recognised && result.seedKind != 0) {
        kind = result.seedKind;
    } else if (active && (appSeedStatus == 1 || appSeedStatus == 2)) {
        kind = appSeedStatus;
    }
    std::vector<WalletBadge> badges;
    if (kind == 1) {
        badges.push_back(WalletBadge::Seed);
        if (encrypted) badges.push_back(WalletBadge::Encrypted);
    } else if (kind == 2) {
        if (encrypted) badges.push_back(WalletBadge::Encrypted);
        badges.push_back(WalletBadge::Legacy);
    } else if (recognised) {
        if (result.hd) {
            badges.push_back(encrypted ? WalletBadge::Encrypted : WalletBadge::Hd);
        } else if (!result.conclusive) {
            badges.push_back(encrypted ? WalletBadge::Encrypted : WalletBadge::Unknown);
        } else {
            if (encrypted) badges.push_back(WalletBadge::Encrypted);
            badges.push_back(WalletBadge::Legacy);
        }
    }
    return badges;
}

std::vector<std::size_t> SortWalletRows(const std::vector<WalletFile>& entries,
                                        const std::vector<WalletProbeResult>& results,
                                        const std::vector<int64_t>& addressCounts, const std::vector<bool>& active,
                                        WalletSortKey key, bool descending) {
    const std::size_t n = entries.size();
    std::vector<int64_t> keys(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const WalletProbeResult probe = i < results.size() ? results[i] : WalletProbeResult{};
        switch (key) {
        case WalletSortKey::Created: keys[i] = probe.earliestKeyTime; break;
        case WalletSortKey::Addresses:
            keys[i] = i < addressCounts.size() && addressCounts[i] >= 0 ? addressCounts[i] : probe.keyCount;
            break;
        case WalletSortKey::Txs: keys[i] = probe.txCount; break;
        // An unknown size sorts as 0.
        case WalletSortKey::Size: keys[i] = static_cast<int64_t>(entries[i].size.value_or(0)); break;
        }
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    auto isActive = [&](std::size_t i) { return i < active.size() && active[i]; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (isActive(a) != isActive(b)) return isActive(a);
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
    return order;
}

std::string WalletRowDetail(const WalletFile& wallet, const WalletProbeResult& result,
                            const WalletRowFacts& facts) {
    static constexpr const char* kSep = "  \xC2\xB7  ";
    I18n& i18n = I18n::instance();
    std::string line;
    char part[80];
    auto add = [&](const std::string& text) {
        if (!line.empty()) line += kSep;
        line += text;
    };
    if (!wallet.inDataDir) add(ShortFolderName(wallet.folder));
    if (wallet.size) add(util::formatFileSize(*wallet.size));
    if (facts.indexAddresses >= 0) {
        std::snprintf(part, sizeof part, "%lld %s", static_cast<long long>(facts.indexAddresses),
                      i18n.translate("wallets_col_addresses"));
        add(part);
    } else if (result.exact && result.keyCount > 0) {
        std::snprintf(part, sizeof part, "%d %s", result.keyCount, i18n.translate("wallets_col_keys"));
        add(part);
    }
    if (result.exact) {
        std::snprintf(part, sizeof part, "%d %s", result.txCount, i18n.translate("wallets_col_txs"));
        add(part);
        if (result.earliestKeyTime > 0) {
            const std::time_t created = static_cast<std::time_t>(result.earliestKeyTime);
            std::tm local{};
            const std::string month = localtime_r(&created, &local) ? formatNamedDate(local, NamedDate::MonthYear) : "";
            std::snprintf(part, sizeof part, "%s %s", i18n.translate("wallets_created"), month.c_str());
            add(part);
        }
    }
    if (facts.indexBalance >= 0) {
        std::snprintf(part, sizeof part, "%.4f %s", facts.indexBalance, "ZNTA");
        add(part);
    }
    add(facts.lastOpened > 0 ? formatRelativeTime(facts.lastOpened) : i18n.translate("wallets_never"));
    return line;
}

}  // namespace zentara::ui
