#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentara {
class WalletIndex;
}

namespace zentara::ui {

class DialogHost;

// The node's wallet manager: every wallet file of the node's data folder and of the folders the
// user added, what the probe found inside each, and switching, opening in place and creating.
// The state is the window's (PageStates); UI thread only but for the probe workers, which
// share nothing with the dialog but their ProbeBatch and are joined by the dialog's runner.
class WalletsDialog {
public:
    enum class SortKey : int { Created = 0, Addresses = 1, Txs = 2, Size = 3 };

    struct WalletFile {
        std::string file;      // the last path component
        std::string folder;    // its parent
        std::string fullPath;  // canonical; the de-duplication key and the in-place name's input
        bool inDataDir = false;
        std::optional<uint64_t> size;  // unknown when the size query failed
    };

    // All zeros: not probed, or not a wallet file.
    struct ProbeResult {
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
    struct ProbeBatch {
        std::mutex mutex;
        std::vector<ProbeResult> results;  // guarded by mutex; one per WalletFile, same index
        std::atomic<bool> cancel{false};   // superseded: the worker stops before its next file
        std::atomic<bool> finished{false};  // the worker is done with the batch and may be joined
    };

    struct ProbeJob {
        std::string path;
        std::size_t index = 0;
    };

    // The opener: shows the dialog and rebuilds the list on the next frame.
    static void open(DialogHost& host);
    static void close();
    static bool isOpen();
    static void render();

    // Rebuilds the list and starts a probe run; the previous run is cancelled.
    static void scan();
    static void collectFromFolder(const std::string& folder, bool inDataDir, bool recursive,
                                  std::vector<WalletFile>& entries, std::set<std::string>& seen);
    static void considerFile(const std::filesystem::directory_entry& entry, bool inDataDir,
                             std::vector<WalletFile>& entries, std::set<std::string>& seen);
    // The worker body; reads at most 768 MiB in all, 256 MiB of one file.
    static void probeFiles(std::shared_ptr<ProbeBatch> batch, std::vector<ProbeJob> jobs);
    static ProbeResult probeFile(const std::string& path, uint64_t& budget);

    // Links an outside wallet into the data folder and switches the node to it.
    static void openWallet(DialogHost& host, const WalletFile& wallet);
    // The Create button over the typed name.
    static void createWallet(DialogHost& host);
    // The folder picker's callback.
    static void addExtraFolder(DialogHost& host, const std::string& folder);

    // What tests and the screenshot sweep read and set.
    static const std::vector<WalletFile>& entries();
    static std::shared_ptr<ProbeBatch> probeBatch();
    static std::vector<ProbeResult> probeResults();
    static void setNewWalletName(std::string_view name);
    static std::string newWalletName();
    static void setSort(SortKey key, bool descending);
};

// The typed name made a wallet file name: "  My Savings.dat  " -> "wallet-MySavings.dat";
// empty when nothing usable is left.
std::string SanitizeNewWalletName(std::string_view typed);

// The name an outside wallet gets in the data folder: "wallet-ip-" + eight hex digits of the
// folded FNV-1a hash of its full path + ".dat".
std::string InPlaceWalletName(std::string_view fullPath);

// The last two folder components joined by "/", "…/" before them when more precede.
std::string ShortFolderName(std::string_view folder);

// The active wallet name of the settings ("wallet.dat" without settings), and whether a row is it.
bool IsActiveWalletRow(const WalletsDialog::WalletFile& wallet, const std::string& activeName);

// One row's badge: which, in display order.
enum class WalletBadge { Seed, Encrypted, Legacy, Hd, Unknown };
std::vector<WalletBadge> WalletBadges(const WalletsDialog::ProbeResult& result, bool active, int appSeedStatus);

// The display order: the active row first, then by key in the direction asked; equal keys keep
// discovery order. `addressCounts` holds the wallet index's count of a row, negative for none.
std::vector<std::size_t> SortWalletRows(const std::vector<WalletsDialog::WalletFile>& entries,
                                        const std::vector<WalletsDialog::ProbeResult>& results,
                                        const std::vector<int64_t>& addressCounts, const std::vector<bool>& active,
                                        WalletsDialog::SortKey key, bool descending);

// The second line of a row, its parts joined by "  ·  ".
struct WalletRowFacts {
    int64_t indexAddresses = -1;  // the wallet index's count, negative: none recorded
    double indexBalance = -1;     // negative: none recorded
    int64_t lastOpened = 0;       // 0 or less: never
};
std::string WalletRowDetail(const WalletsDialog::WalletFile& wallet, const WalletsDialog::ProbeResult& result,
                            const WalletRowFacts& facts);

}  // namespace zentara::ui
