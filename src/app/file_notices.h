#pragma once

// Notices about the user's own files that the program kept aside, recovered or repaired, and
// about the light wallet's view of the chain: each is told once, in plain words, with where the
// files are, and stays on screen (a dialog over the window) until the user closes it; some offer
// one thing to do, which happens only when the user chooses it. Any part of the App posts them;
// several wait their turn. UI thread only.

#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "wallet/lite_wallet_files.h"

namespace zentara {

struct FileNotice {
    // What the dialog offers beside closing it.
    enum class Action {
        None,
        DeletePlainCopies,   // overwrite and remove the files of `paths`
        RescanFromBirthday,  // scan the light wallet's chain again from its birthday
        RestoreFromSeed,     // the light wallet's restore from its seed phrase
        // scan it from the Sapling activation height, taking no tree state from the server
        RescanFromActivation,
    };

    std::string title;                // translated
    std::string message;              // translated, plain words
    std::vector<std::string> paths;   // where the files it speaks of are now
    std::string details;              // what the program found, as it logged it; may be empty
    Action action = Action::None;
};

class FileNotices {
public:
    // A notice equal in message and paths to one posted before in this run is not told again;
    // one that offers a rescan is, once the earlier one is closed (the offer may be needed again).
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

// Every notice the events call for, in the order told: what happened to the files (when
// anything did), then the copies that may hold an encrypted wallet's seed in the clear, with the
// offer to delete them.
std::vector<FileNotice> liteWalletFileNotices(const wallet::LiteWalletFileEvents& events);
FileNotice plainCopiesNotice(const std::vector<std::string>& paths);
// The light server's record of the chain at the wallet's starting height failed a check: the
// wallet scans from the Sapling activation height instead, which takes longer; said with both
// heights, and with what failed as the details.
FileNotice startTreeRefusedNotice(const wallet::LiteStartTreeRefused& refused);

// What the light library did to the wallet's files that the user had not been told of when the
// program ended (the save at its end did it), kept in the file at `path` until the next start
// tells it: added to what the file holds, written whole. False when it could not be written.
bool keepUntoldLiteWalletFileEvents(const std::string& path, const std::vector<wallet::LiteWalletFileEvents>& events);
// What that file kept, once: it is removed, or kept aside when it cannot be read.
std::vector<wallet::LiteWalletFileEvents> takeUntoldLiteWalletFileEvents(const std::string& path);

// Plain-text key exports the start-up sweep removed by name only: their contents remain under
// another name on this computer, or are another user's.
FileNotice keyExportsLeftElsewhereNotice(const std::vector<std::string>& paths);

// Neither the light wallet file nor its backup could be read, so no wallet opened: said in plain
// words, with where the copies kept aside are and the offer to restore from the seed phrase.
FileNotice liteWalletUnreadableNotice(const wallet::LiteWalletUnreadable& unreadable);

// What the program shows of a failed light-wallet open: plain words for a failure the program
// knows, else the library's text.
std::string liteOpenFailureText(const std::string& error);

// A send the network refused in a way that says the light wallet's view of the chain may be
// wrong, with the offer to rescan from the wallet's birthday; `libraryText` is the refusal.
FileNotice chainViewNotice(const std::string& libraryText);
// The same refusal after that rescan, with the offer of the scan that takes no tree state.
FileNotice chainViewFullScanNotice(const std::string& libraryText);

// What deleting plain copies did: each path deleted, removed without being overwritten (its
// contents remain under another name, or are another user's), or left where it was.
struct PlainCopyDeletion {
    std::vector<std::string> deleted;
    std::vector<std::string> refused;
    std::vector<std::string> nameOnly;
};

// Overwrites and removes each path that is a regular file (not a link) named after the light
// wallet file (not the file itself), directly in the light wallet folder `liteWalletDir` or its
// test-chain subfolders (one whose data has another name too, or is another user's, loses only
// its name); every other path is left alone and refused.
PlainCopyDeletion deletePlainCopies(const std::vector<std::string>& paths, const std::string& liteWalletDir);

}  // namespace zentara
