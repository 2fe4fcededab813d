#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ui/dialogs/wallets_dialog_files.h"

namespace zentara::ui {

// What linking an outside wallet into the data folder came to.
enum class InPlaceLinkOutcome {
    Linked,         // a new link (hard where the file system allows, else symbolic) names the wallet
    Reused,         // the data folder already names this very file
    SourceMissing,  // the outside file is gone: the list is stale
    Occupied,       // the name belongs to a file of its own there, which is never replaced
    Failed,         // the system refused the link (permissions, a missing or read-only folder)
};

struct InPlaceLink {
    InPlaceLinkOutcome outcome = InPlaceLinkOutcome::Failed;
    std::string name;  // the data-folder name of the wallet, InPlaceWalletName of its full path
};

// Gives an outside wallet its in-place name in `dataFolder`. A symbolic link there, or a hard
// link left from a file that has since been replaced, is swapped for a link to the wallet in one
// rename, so a refused link leaves the old one as it was.
InPlaceLink LinkWalletInPlace(const std::filesystem::path& dataFolder, const WalletFile& wallet);

// The Create button's check of a typed name against the data folder.
enum class NewWalletNameCheck { Ok, Invalid, Exists };
struct NewWalletName {
    NewWalletNameCheck check = NewWalletNameCheck::Invalid;
    std::string name;  // SanitizeNewWalletName of the typed text
};
// A name is taken by anything already there, a dangling link included: the node would create the
// new wallet wherever such a link points.
NewWalletName CheckNewWalletName(const std::filesystem::path& dataFolder, std::string_view typed);

// Owns the probe workers. A superseded run is cancelled at once and joined once it has stopped;
// the destructor cancels and joins every worker, so none outlives the batch's reader.
// UI thread only; the workers share nothing with it but their ProbeBatch.
class WalletProbeRunner {
public:
    WalletProbeRunner() = default;
    WalletProbeRunner(const WalletProbeRunner&) = delete;
    WalletProbeRunner& operator=(const WalletProbeRunner&) = delete;
    ~WalletProbeRunner();

    // Cancels the current run and starts one with a result slot per row; `inlineRun` probes
    // before returning (the screenshot sweep needs the results in the first frame).
    std::shared_ptr<WalletProbeBatch> start(std::size_t rows, std::vector<WalletProbeJob> jobs, bool inlineRun);
    // The current run stops before its next file; its results stay readable.
    void cancel();
    // Joins the workers that have finished; never waits on one still reading.
    void reap();
    // Cancels every run and waits for its worker.
    void stopAll();

    std::shared_ptr<WalletProbeBatch> current() const { return current_; }
    std::size_t workerCount() const { return workers_.size(); }

private:
    struct Worker {
        std::shared_ptr<WalletProbeBatch> batch;
        std::thread thread;
    };
    std::vector<Worker> workers_;
    std::shared_ptr<WalletProbeBatch> current_;
};

}  // namespace zentara::ui
