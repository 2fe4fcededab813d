#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The wallets dialog's files apart from its drawing: which files of a folder are listed, what
// the probe finds inside each, and the rules the rows follow.
namespace zentara::ui {

enum class WalletSortKey : int { Created = 0, Addresses = 1, Txs = 2, Size = 3 };

struct WalletFile {
    std::string file;      // the last path component
    std::string folder;    // its parent
    std::string fullPath;  // canonical; the de-duplication key and the in-place name's input
    bool inDataDir = false;
    std::optional<uint64_t> size;  // unknown when the size query failed
};

// All zeros: not probed, or not a wallet file.
struct WalletProbeResult {
    uint8_t recognised = 0;
    uint8_t conclusive = 0;
    uint8_t encrypted = 0;
    uint8_t hd = 0;
    uint8_t exact = 0;
    int32_t keyCount = 0;
    int32_t txCount = 0;
    int64_t earliestKeyTime = 0;
    int32_t seedKind = 0;
};

// Shared between the dialog and one probe worker.
struct WalletProbeBatch {
    std::mutex mutex;
    std::vector<WalletProbeResult> results;  // guarded by mutex; one per WalletFile, same index
    std::atomic<bool> cancel{false};         // superseded: the worker stops before its next file
    std::atomic<bool> finished{false};       // the worker is done with the batch and may be joined
};

struct WalletProbeJob {
    std::string path;
    std::size_t index = 0;
};

// Appends the entry when it is a wallet file not seen before (by its canonical path, and by its
// inode for a hard link met again).
void ConsiderWalletFile(const std::filesystem::directory_entry& entry, bool inDataDir, std::vector<WalletFile>& entries,
                        std::set<std::string>& seen);
// One folder's wallet files: its own entries, or a bounded walk below it that skips the node's
// data folders.
void CollectWalletFiles(const std::string& folder, bool inDataDir, bool recursive, std::vector<WalletFile>& entries,
                        std::set<std::string>& seen);
// What one file holds, reading at most `budget` bytes (256 MiB of one file), which it spends.
WalletProbeResult ProbeWalletFile(const std::string& path, uint64_t& budget);
// The worker body; reads at most 768 MiB in all and stops before the next file once cancelled.
void ProbeWalletFiles(std::shared_ptr<WalletProbeBatch> batch, std::vector<WalletProbeJob> jobs);

// The typed name made a wallet file name: "  My Savings.dat  " -> "wallet-MySavings.dat";
// empty when nothing usable is left.
std::string SanitizeNewWalletName(std::string_view typed);

// The name an outside wallet gets in the data folder: "wallet-ip-" + eight hex digits of the
// folded FNV-1a hash of its full path + ".dat".
std::string InPlaceWalletName(std::string_view fullPath);

// The last two folder components joined by "/", "…/" before them when more precede.
std::string ShortFolderName(std::string_view folder);

// The active wallet name of the settings ("wallet.dat" without settings), and whether a row is it.
bool IsActiveWalletRow(const WalletFile& wallet, const std::string& activeName);

// One row's badge: which, in display order.
enum class WalletBadge { Seed, Encrypted, Legacy, Hd, Unknown };
std::vector<WalletBadge> WalletBadges(const WalletProbeResult& result, bool active, int appSeedStatus);

// The display order: the active row first, then by key in the direction asked; equal keys keep
// discovery order. `addressCounts` holds the wallet index's count of a row, negative for none.
std::vector<std::size_t> SortWalletRows(const std::vector<WalletFile>& entries,
                                        const std::vector<WalletProbeResult>& results,
                                        const std::vector<int64_t>& addressCounts, const std::vector<bool>& active,
                                        WalletSortKey key, bool descending);

// The second line of a row, its parts joined by "  ·  ".
struct WalletRowFacts {
    int64_t indexAddresses = -1;  // the wallet index's count, negative: none recorded
    double indexBalance = -1;     // negative: none recorded
    int64_t lastOpened = 0;       // 0 or less: never
};
std::string WalletRowDetail(const WalletFile& wallet, const WalletProbeResult& result, const WalletRowFacts& facts);

}  // namespace zentara::ui
