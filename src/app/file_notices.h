#pragma once

// Notices about the user's own files that the program kept aside, recovered or repaired, and
// about the light wallet's view of the chain: each is told once, in plain words, with where the
// files are, and stays on screen (a dialog over the window) until the user closes it; some offer
// one thing to do, which happens only when the user chooses it. Any part of the App posts them;
// several wait their turn. UI thread only.

#include <cstddef>
#include <deque>
#include <set>
#include <utility>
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

    // What the notice tells of, where it matters whether it lasts: a state that stands until
    // something mends it. Every other notice tells of something that happened.
    enum class Kind {
        Happened,
        BackupFailing,  // the light wallet's backup cannot be written
        PlainCopies,    // copies that may hold an encrypted wallet's seed in the clear
    };

    std::string title;                // translated
    std::string message;              // translated, plain words
    std::vector<std::string> paths;   // where the files it speaks of are now
    std::string details;              // why, in the user's words; may be empty
    Action action = Action::None;
    Kind kind = Kind::Happened;
    std::string libraryWords{};       // why, as the light library put it: for the log and the diagnostics
};

class FileNotices {
public:
    // Told once: a notice equal in kind, message and paths to one told before in this run is
    // not told again until that one was mended; one that offers a rescan is, once the earlier
    // one is closed (the offer may be needed again).
    void post(FileNotice notice);
    // What the notices of `kind` told of was mended (a backup written again, copies deleted): it
    // is told again when it comes back.
    void mended(FileNotice::Kind kind);
    // The library's words of the notices told in this run (the last kToldWordsKept), oldest first.
    const std::vector<std::string>& toldInLibraryWords() const { return told_words_; }
    bool empty() const { return queue_.empty(); }
    std::size_t waiting() const { return queue_.size(); }
    // The notice on screen; null when none waits.
    const FileNotice* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
    void dismissCurrent();

    static constexpr std::size_t kToldWordsKept = 20;

private:
    std::deque<FileNotice> queue_;
    std::set<std::pair<FileNotice::Kind, std::string>> told_;
    std::vector<std::string> told_words_;
};

// The notice for what the light library did to the wallet's files while opening, creating or
// restoring the wallet.
FileNotice liteWalletFileNotice(const wallet::LiteWalletFileEvents& events);

// Every notice the events call for, in the order told: what happened to the files (when
// anything did), then the copies that may hold an encrypted wallet's seed in the clear, with the
// offer to delete them.
std::vector<FileNotice> liteWalletFileNotices(const wallet::LiteWalletFileEvents& events);
// Those notices posted (and logged, with the library's words); a backup the events say was
// written again mends the failure told before, so that the next one is told.
void postLiteWalletFileNotices(FileNotices& notices, const wallet::LiteWalletFileEvents& events);
FileNotice plainCopiesNotice(const std::vector<std::string>& paths);
// The light server's record of the chain at the wallet's starting height failed a check: the
// wallet scans from the Sapling activation height instead, which takes longer; said with both
// heights; what failed, in the library's words, goes to the log and the diagnostics.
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

// Why a file could not be read or written, in the user's words, from the light library's word for
// it alone: what the file held ("missing", "empty", "not_a_wallet", "newer_version", "damaged"),
// the system's refusal ("os_error", with its error number `osError`), or a file problem of the
// library's ("replaced", "name_taken", "unsteady"); any other word is a reason this program does
// not know. The library's text is never read: it is for the log.
std::string fileProblemText(const std::string& reason, int osError = 0);

// A folder that stood at a name the program or the light library writes (a log, the window
// layout) and was moved, whole, to `keptAs` (`<name>.kept-<seconds>`).
FileNotice folderMovedAsideNotice(const std::string& keptAs);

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
