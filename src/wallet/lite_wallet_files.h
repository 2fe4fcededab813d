#pragma once

// What the light library did to the wallet's files when it opened, created or restored the
// wallet: the backup it recovered from, the files it set aside, a rebuild from the keys; and, for
// an encrypted wallet, the copies beside it that may still hold its seed in the clear. The
// library says so in the reply of the call ("wallet_files"; "plain_copies" also in the reply of
// `encrypt`; a backup a save could not write, and folders it moved aside, in the reply of `save`
// and of the commands that save within themselves and answer an object, `rescan` and `unlock`);
// the program tells the user once. A new, restored or rescanned wallet that did not take the
// server's record of the chain at its starting height says so among the same events. The
// library's words ("problem", "backup_error", what failed of the starting tree) go to the log;
// the user reads them in their own language.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentara::wallet {

// The light server's record of the chain at the wallet's starting height ("start_tree"), which
// failed a check: the wallet scans from `scansFrom` (the Sapling activation height) instead.
struct LiteStartTreeRefused {
    std::uint64_t height = 0;
    std::uint64_t scansFrom = 0;
    std::string why;  // what failed, as the library put it
};

struct LiteWalletFileEvents {
    std::string restoredFrom;  // the backup the wallet came from; empty: none
    std::string problem;       // why the wallet file could not be used; empty: it was missing
    bool rebuilding = false;   // the keys were kept, the chain is scanned again
    std::vector<std::string> kept;  // files set aside under new names
    std::vector<std::string> plainCopies{};  // copies that may hold an encrypted wallet's seed in the clear
    std::string backupError{};  // why a save could not write the backup; empty: it could
    // Why, as the library's word for a file problem ("os_error" with `backupOsError`,
    // "replaced", "name_taken", "unsteady" ...); the program says it in the user's words.
    std::string backupErrorReason{};
    int backupOsError = 0;
    bool backupWritten = false;  // a save wrote the backup again after a failure told before
    std::vector<std::string> movedAside{};  // folders found at the wallet's names, moved there
    // Folders found at another name the program or the library writes (a log, the window
    // layout), moved there with everything in them.
    std::vector<std::string> foldersMovedAside{};
    // Why the wallet file could not be used, as a word: what it held ("empty", "not_a_wallet",
    // "damaged", "newer_version"), or the file problem that kept it from being read (as for
    // `backupErrorReason`, with `problemOsError`); empty when the library names none.
    std::string problemReason{};
    int problemOsError = 0;
    std::optional<LiteStartTreeRefused> startTree{};
    // The wallet's names at which a link, a second name of another file or a special file stood
    // in place of its own files: never read, each lost the name.
    std::vector<std::string> notOwn{};
};

// The events of an open, create, restore or save reply: "OK" and replies without the member hold none;
// so does a reply that is not JSON.
std::optional<LiteWalletFileEvents> parseLiteWalletFileEvents(const std::string& reply);
// The events of a failed open (the library's "Error: ..." text): what it freed on the way to
// finding no wallet, in its line "Wallet files: {...}"; nothing when the text has none.
std::optional<LiteWalletFileEvents> parseLiteFailureFileEvents(const std::string& error);

// Events not told yet, kept in a file until they can be: {"wallet_files": [...]}, each element in the
// library's own form. Reading gives nothing for a text that is not such a list; an element that
// holds no event is left out.
std::string liteWalletFileEventsListText(const std::vector<LiteWalletFileEvents>& events);
std::optional<std::vector<LiteWalletFileEvents>> parseLiteWalletFileEventsList(const std::string& text);

// An open that failed because neither the wallet file nor its backup can be read: the library
// left both as they were and kept a copy of each aside.
struct LiteWalletUnreadable {
    // Why each could not be read: "missing", "empty", "not_a_wallet", "damaged" or
    // "newer_version" (written by a later release), as the library's "Unreadable: " field says.
    std::string walletFile;
    std::string backup;
    std::string details;            // why each could not be read, as the library put it (for the log)
    std::vector<std::string> kept;  // the copies kept aside
};

// The failure of an open (the library's "Error: ..." text) when it is that one: the text holds
// the library's "Unreadable: " field, whatever the words before it.
std::optional<LiteWalletUnreadable> parseLiteWalletUnreadable(const std::string& error);

// The "plain_copies" of an `encrypt` reply ({"result": "success", "plain_copies": [paths]});
// empty for any other reply.
std::vector<std::string> parseLitePlainCopies(const std::string& reply);

}  // namespace zentara::wallet
