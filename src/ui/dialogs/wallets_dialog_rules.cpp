#include "ui/dialogs/wallets_dialog_rules.h"

#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <utility>

namespace zentara::ui {

namespace fs = std::filesystem;

namespace {

std::string fullPathOf(const WalletFile& wallet, const fs::path& source) {
    if (!wallet.fullPath.empty()) return wallet.fullPath;
    std::error_code ec;
    std::string full = fs::canonical(source, ec).string();
    if (ec) full = fs::weakly_canonical(source, ec).string();
    if (ec || full.empty()) full = source.string();
    return full;
}

// Whatever holds the in-place name may be replaced only when it is one of ours: a symbolic link,
// or a hard link whose file another name still keeps.
enum class Holder { Nothing, Replaceable, Same, Foreign };

Holder holderOf(const fs::path& destination, const std::string& fullPath) {
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(destination, ec);
    if (ec || !fs::exists(own)) return Holder::Nothing;
    if (fs::is_symlink(own)) return Holder::Replaceable;
    if (fs::equivalent(destination, fullPath, ec)) return Holder::Same;
    ec.clear();
    const uintmax_t links = fs::hard_link_count(destination, ec);
    if (!ec && links > 1 && fs::is_regular_file(own)) return Holder::Replaceable;
    return Holder::Foreign;
}

}  // namespace

InPlaceLink LinkWalletInPlace(const fs::path& dataFolder, const WalletFile& wallet) {
    InPlaceLink result;
    std::error_code ec;
    const fs::path source = fs::path(wallet.folder) / wallet.file;
    if (!fs::exists(source, ec)) {
        result.outcome = InPlaceLinkOutcome::SourceMissing;
        return result;
    }
    const std::string fullPath = fullPathOf(wallet, source);
    result.name = InPlaceWalletName(fullPath);
    const fs::path destination = dataFolder / result.name;
    switch (holderOf(destination, fullPath)) {
    case Holder::Same: result.outcome = InPlaceLinkOutcome::Reused; return result;
    case Holder::Foreign: result.outcome = InPlaceLinkOutcome::Occupied; return result;
    case Holder::Nothing:
    case Holder::Replaceable: break;
    }
    fs::create_directories(dataFolder, ec);
    const fs::path staging = dataFolder / (result.name + ".link-" + std::to_string(::getpid()));
    fs::remove(staging, ec);
    if (::link(fullPath.c_str(), staging.c_str()) != 0 && ::symlink(fullPath.c_str(), staging.c_str()) != 0) {
        result.outcome = InPlaceLinkOutcome::Failed;
        return result;
    }
    if (std::rename(staging.c_str(), destination.c_str()) != 0) {
        fs::remove(staging, ec);
        result.outcome = InPlaceLinkOutcome::Failed;
        return result;
    }
    result.outcome = InPlaceLinkOutcome::Linked;
    return result;
}

NewWalletName CheckNewWalletName(const fs::path& dataFolder, std::string_view typed) {
    NewWalletName result;
    result.name = SanitizeNewWalletName(typed);
    // The in-place prefix is reserved for links to outside wallets.
    if (result.name.empty() || result.name.rfind("wallet-ip-", 0) == 0) return result;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(dataFolder / result.name, ec);
    result.check = !ec && fs::exists(status) ? NewWalletNameCheck::Exists : NewWalletNameCheck::Ok;
    return result;
}

WalletProbeRunner::~WalletProbeRunner() { stopAll(); }

std::shared_ptr<WalletProbeBatch> WalletProbeRunner::start(std::size_t rows, std::vector<WalletProbeJob> jobs,
                                                         bool inlineRun) {
    cancel();
    reap();
    auto batch = std::make_shared<WalletProbeBatch>();
    batch->results.assign(rows, WalletProbeResult{});
    current_ = batch;
    if (jobs.empty()) {
        batch->finished.store(true);
        return batch;
    }
    if (inlineRun) {
        ProbeWalletFiles(batch, std::move(jobs));
        return batch;
    }
    workers_.push_back({batch, std::thread(&ProbeWalletFiles, batch, std::move(jobs))});
    return batch;
}

void WalletProbeRunner::cancel() {
    if (current_) current_->cancel.store(true);
}

void WalletProbeRunner::reap() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->batch->finished.load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void WalletProbeRunner::stopAll() {
    for (Worker& worker : workers_) worker.batch->cancel.store(true);
    for (Worker& worker : workers_) worker.thread.join();
    workers_.clear();
}

}  // namespace zentara::ui
