#pragma once

// Notices about the user's own files that the program kept aside, recovered or repaired: each
// is told once, in plain words, with where the kept copies are, and stays on screen (a dialog
// over the window) until the user closes it. Any part of the App posts them; several wait their
// turn. UI thread only.

#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "wallet/lite_wallet_files.h"

namespace zentara {

struct FileNotice {
    std::string title;                // translated
    std::string message;              // translated, plain words
    std::vector<std::string> paths;   // where the files it speaks of are now
    std::string details;              // what the program found, as it logged it; may be empty
};

class FileNotices {
public:
    // A notice equal in message and paths to one posted before in this run is not told again.
    void post(FileNotice notice);
    bool empty() const { return queue_.empty(); }
    std::size_t waiting() const { return queue_.size(); }
    // The notice on screen; null when none waits.
    const FileNotice* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
    void dismissCurrent();

private:
    std::deque<FileNotice> queue_;
    std::set<std::string> told_;
};

// The notice for what the light library did to the wallet's files while opening, creating or
// restoring the wallet.
FileNotice liteWalletFileNotice(const wallet::LiteWalletFileEvents& events);

}  // namespace zentara
