#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs/wallets_dialog_files.h"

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
    using SortKey = WalletSortKey;
    using WalletFile = ui::WalletFile;
    using ProbeResult = WalletProbeResult;
    using ProbeBatch = WalletProbeBatch;
    using ProbeJob = WalletProbeJob;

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
    // The worker body (ProbeWalletFiles); reads at most 768 MiB in all, 256 MiB of one file.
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

}  // namespace zentara::ui
