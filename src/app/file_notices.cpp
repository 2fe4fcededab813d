/*
 * Turns what happened to the user's files into translated notices and queues them for one dialog
 * at a time. The builder functions map the light library's events and errors to a FileNotice; post
 * drops repeats and appends the rest, and dismissCurrent takes the front one off. Events still
 * untold when the program ends pass through a file: one function merges them into it, another
 * reads and removes it later. A notice carries the library's own words apart from its translated
 * text. The deletion of plain copies checks each path against the wallet folder before touching
 * it.
 */
#include "app/file_notices.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "data/json_store.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "platform/files.h"
#include "security/key_export_disposal.h"
#include "util/file_ops.h"
#include "util/logger.h"
#include "util/paths.h"
#include "wallet/lite_error_text.h"

namespace zentara {

namespace {

// What makes two notices the same: message "M" with paths /a and /b gives "M\n/a\n/b". Title,
// details and library words are left out, so a repeat with another reason is still a repeat.
std::string identity(const FileNotice& notice) {
    std::string text = notice.message;
    for (const auto& path : notice.paths) text += '\n' + path;
    return text;
}

}  // namespace

void FileNotices::post(FileNotice notice) {
    const std::string id = identity(notice);
    if (notice.action == FileNotice::Action::RescanFromBirthday ||
        notice.action == FileNotice::Action::RescanFromActivation) {
        // Rescan offers are compared with the queue alone, which still holds the one on screen,
        // and are never entered in told_. Once the earlier one is dismissed, the same offer can be
        // queued again.
        const bool waiting =
            std::any_of(queue_.begin(), queue_.end(), [&](const FileNotice& n) { return identity(n) == id; });
        if (waiting) return;
    } else if (!told_.emplace(notice.kind, id).second) {
        return;
    }
    // Reached only by a notice that will be queued, so a dropped repeat adds no words. With 20
    // kept, the next one first erases the oldest, and the list stays at 20.
    if (!notice.libraryWords.empty()) {
        // A long run's diagnostics carry the latest.
        if (told_words_.size() >= kToldWordsKept) told_words_.erase(told_words_.begin());
        told_words_.push_back(notice.libraryWords);
    }
    queue_.push_back(std::move(notice));
}

// Forgets every identity told under the kind, whatever its paths. Notices already in the queue
// stay there.
void FileNotices::mended(FileNotice::Kind kind) {
    std::erase_if(told_, [kind](const auto& told) { return told.first == kind; });
}

// Ends the life of the notice that current() points to, so a pointer taken before this call must
// not be used after it. The check is needed because pop_front on an empty deque is undefined.
void FileNotices::dismissCurrent() {
    if (!queue_.empty()) queue_.pop_front();
}

// The first case that fits decides: a rebuild comes before a restore, and a restore with no
// problem reported is told as a missing wallet file, one with a problem as a damaged file. When
// neither happened, the notice says that files were kept.
FileNotice liteWalletFileNotice(const wallet::LiteWalletFileEvents& events) {
    FileNotice notice;
    // Guarded because an empty reason would come back as the text for an unknown one, and the
    // dialog would then give a cause where there is none.
    if (!events.problem.empty()) notice.details = fileProblemText(events.problemReason, events.problemOsError);
    notice.libraryWords = events.problem;
    if (events.rebuilding) {
        notice.title = tr("lite_wallet_rebuilt_title");
        notice.message = tr("lite_wallet_rebuilt_msg");
        notice.paths = events.kept;
    } else if (!events.restoredFrom.empty() && events.problem.empty()) {
        notice.title = tr("lite_backup_restored_title");
        notice.message = tr("lite_backup_restored_missing");
        // The path of the backup that was used; the other cases list the kept files.
        notice.paths = {events.restoredFrom};
    } else if (!events.restoredFrom.empty()) {
        notice.title = tr("lite_backup_restored_title");
        notice.message = tr("lite_backup_restored_damaged");
        notice.paths = events.kept;
    } else {
        notice.title = tr("lite_wallet_kept_title");
        notice.message = tr("lite_wallet_kept_msg");
        notice.paths = events.kept;
    }
    return notice;
}

std::vector<FileNotice> liteWalletFileNotices(const wallet::LiteWalletFileEvents& events) {
    std::vector<FileNotice> notices;
    // A problem alone calls for no notice here: something must have been restored, rebuilt or
    // kept.
    if (!events.restoredFrom.empty() || events.rebuilding || !events.kept.empty()) {
        notices.push_back(liteWalletFileNotice(events));
    }
    if (!events.plainCopies.empty()) notices.push_back(plainCopiesNotice(events.plainCopies));
    // What a save did: each told in a notice of its own.
    if (!events.backupError.empty()) {
        // The values follow the field order of FileNotice. The path list is empty, so the identity
        // is the message alone: a backup that keeps failing, even for changing reasons, is told
        // once until it is mended.
        notices.push_back({tr("lite_backup_failed_title"), tr("lite_backup_failed_msg"), {},
                           fileProblemText(events.backupErrorReason, events.backupOsError), FileNotice::Action::None,
                           FileNotice::Kind::BackupFailing, events.backupError});
    }
    if (!events.movedAside.empty()) {
        notices.push_back({tr("lite_folder_moved_title"), tr("lite_folder_moved_msg"), events.movedAside, {},
                           FileNotice::Action::None});
    }
    if (!events.notOwn.empty()) {
        notices.push_back({tr("lite_not_own_title"), tr("lite_not_own_msg"), events.notOwn, {},
                           FileNotice::Action::None});
    }
    // One notice for each folder, since the message names the folder.
    for (const auto& folder : events.foldersMovedAside) notices.push_back(folderMovedAsideNotice(folder));
    if (events.startTree) notices.push_back(startTreeRefusedNotice(*events.startTree));
    return notices;
}

void postLiteWalletFileNotices(FileNotices& notices, const wallet::LiteWalletFileEvents& events) {
    // Written again before anything it reports failed anew: a later failure is one to tell.
    if (events.backupWritten) {
        DEBUG_LOG("Light wallet files: the backup is written again\n");
        // Must come before the loop. Done after it, a new failure in the same events would already
        // have been dropped as a repeat of the old one.
        notices.mended(FileNotice::Kind::BackupFailing);
    }
    for (FileNotice& notice : liteWalletFileNotices(events)) {
        std::string paths;
        for (const auto& path : notice.paths) paths += " " + path;
        if (!notice.libraryWords.empty()) paths += " (" + notice.libraryWords + ")";
        // Logged before post takes the notice's contents, and also for a notice that post then
        // drops, so the log shows repeats that the user does not see.
        DEBUG_LOG("Light wallet files: %s:%s\n", notice.title.c_str(), paths.c_str());
        notices.post(std::move(notice));
    }
}

FileNotice startTreeRefusedNotice(const wallet::LiteStartTreeRefused& refused) {
    std::string message = tr("start_tree_refused_msg");
    // Named tokens let a translation put the two heights in either order, or use one twice.
    const std::pair<std::string_view, std::string> heights[] = {{"{height}", std::to_string(refused.height)},
                                                                {"{start}", std::to_string(refused.scansFrom)}};
    for (const auto& [token, value] : heights) {
        // The search goes on behind the inserted value, so every occurrence is replaced and
        // inserted text is not searched again. With "{height}" at position 10 and the value
        // 2500000, seven characters long, it resumes at 17.
        for (auto at = message.find(token); at != std::string::npos; at = message.find(token, at + value.size())) {
            message.replace(at, token.size(), value);
        }
    }
    // The message says why in the user's words; what failed, in the library's, is for the log.
    return {tr("start_tree_refused_title"), std::move(message), {}, {}, FileNotice::Action::None,
            FileNotice::Kind::Happened, refused.why};
}

FileNotice plainCopiesNotice(const std::vector<std::string>& paths) {
    FileNotice notice;
    notice.title = tr("plain_copies_title");
    notice.message = tr("plain_copies_msg");
    // Those whose data another name holds, or another user owns, lose their name only: said
    // before the user decides.
    std::string elsewhere;
    for (const auto& path : paths) {
        if (security::keepsDataElsewhere(path)) elsewhere += "\n" + path;
    }
    // As part of the message, this list also enters the notice's identity: the same copies are
    // told again if the set of those losing only their name changes.
    if (!elsewhere.empty()) notice.message += std::string("\n\n") + tr("plain_copies_name_only") + elsewhere;
    notice.paths = paths;
    notice.action = FileNotice::Action::DeletePlainCopies;
    // Sets it apart from things that merely happened, so that mended can make it tellable again.
    notice.kind = FileNotice::Kind::PlainCopies;
    return notice;
}

namespace {

// What the file of untold events holds; nothing when it is missing or cannot be read, and a
// damaged one is kept aside. Only the program's own plain file is read (what else stands at the
// name loses it, and the user is told).
std::optional<std::vector<wallet::LiteWalletFileEvents>> readUntoldEvents(const std::string& path) {
    const data::OwnStoreFile file = data::readOwnStoreFile(path, data::StoreKind::ProgramFile);
    if (!file.text) {
        // A missing file is the ordinary case and leaves no log line; one that was found but not
        // read does.
        if (file.found) {
            DEBUG_LOG("[WARN] Untold light wallet file events at %s could not be read: %s\n", path.c_str(),
                      file.error.message().c_str());
        }
        return std::nullopt;
    }
    auto events = wallet::parseLiteWalletFileEventsList(*file.text);
    if (!events) {
        const auto kept = data::quarantineFile(file.fd.get(), path);
        DEBUG_LOG("[WARN] Untold light wallet file events at %s are damaged; kept as %s\n", path.c_str(),
                  kept ? kept->c_str() : "(could not be moved)");
        // The user is told only when the move succeeded, as the notice names the place where the
        // file is kept.
        if (kept) {
            data::postStoreNotice(
                data::makeStoreNotice(data::StoreKind::ProgramFile, data::StoreEvent::KeptAside, path, *kept));
        }
    }
    // Still empty when the text was damaged, so callers treat missing, unreadable and damaged
    // files alike.
    return events;
}

}  // namespace

std::vector<wallet::LiteWalletFileEvents> takeUntoldLiteWalletFileEvents(const std::string& path) {
    auto events = readUntoldEvents(path);
    // Leaves before the removal below, so a file whose events could not be read is not deleted
    // here.
    if (!events) return {};
    // A failed removal is logged but does not hold back the events, which the caller still gets.
    if (!util::deleteFile(path)) DEBUG_LOG("[WARN] Could not remove %s once read\n", path.c_str());
    return std::move(*events);
}

bool keepUntoldLiteWalletFileEvents(const std::string& path, const std::vector<wallet::LiteWalletFileEvents>& events) {
    // Nothing to keep counts as success, and the file is left untouched.
    if (events.empty()) return true;
    // The write below replaces the whole file, so what it holds is read first. Older events stay
    // in front, which keeps the order in which they happened.
    auto all = readUntoldEvents(path).value_or(std::vector<wallet::LiteWalletFileEvents>{});
    all.insert(all.end(), events.begin(), events.end());
    std::string error;
    if (util::writeFileAtomic(path, wallet::liteWalletFileEventsListText(all), &error)) return true;
    DEBUG_LOG("[WARN] Could not keep the untold light wallet file events in %s: %s\n", path.c_str(), error.c_str());
    return false;
}

// Offers no action and keeps the default kind, so it only informs.
FileNotice keyExportsLeftElsewhereNotice(const std::vector<std::string>& paths) {
    FileNotice notice;
    notice.title = tr("key_exports_name_only_title");
    notice.message = tr("key_exports_name_only_msg");
    notice.paths = paths;
    return notice;
}

namespace {

// Errors that mean the same to a user share a text, such as EACCES and EPERM. A number not listed,
// for instance EINVAL (22 on Linux), gets the general text with the number in it.
std::string osErrorText(int number) {
    switch (number) {
        case EACCES:
        case EPERM: return tr("file_error_access");
        case ENOSPC: return tr("file_error_full");
        case EDQUOT: return tr("file_error_quota");
        case EROFS: return tr("file_error_read_only");
        case EIO: return tr("file_error_io");
        case EISDIR:
        case ENOTEMPTY: return tr("file_error_folder");
        case ENOENT: return tr("file_error_missing");
        case ENOTDIR: return tr("file_error_not_folder");
        case ENAMETOOLONG: return tr("file_error_long");
        case EMFILE:
        case ENFILE: return tr("file_error_open_files");
        case ELOOP: return tr("file_error_link");
        case EEXIST: return tr("file_error_exists");
        default: return formatText(tr("file_error_other"), number);
    }
}

}  // namespace

std::string fileProblemText(const std::string& reason, int osError) {
    struct Said {
        std::string_view word;
        const char* key;
    };
    // Holds translation keys rather than texts, so the translation is looked up at each call.
    static constexpr Said kSaid[] = {
        {"missing", "lite_unreadable_missing"},      {"empty", "lite_unreadable_empty"},
        {"not_a_wallet", "lite_unreadable_not_wallet"}, {"newer_version", "lite_unreadable_newer"},
        {"damaged", "lite_unreadable_damaged"},      {"replaced", "file_error_replaced"},
        {"name_taken", "file_error_name_taken"},     {"unsteady", "file_error_unsteady"},
    };
    // Needs a positive number. "os_error" with the default 0 matches no word of the table either
    // and ends as the unknown reason.
    if (reason == "os_error" && osError > 0) return osErrorText(osError);
    for (const Said& said : kSaid) {
        if (reason == said.word) return tr(said.key);
    }
    // A word a later library may add, or none: the log holds the library's own words.
    return tr("file_error_unknown");
}

namespace {

// Why a wallet file that could not be opened was not read: a reason a later library may add is
// said as damage, which is what an unread wallet file means to this program.
std::string unreadableText(const std::string& reason) {
    // Only these words may reach fileProblemText. Without the filter, "replaced" would get its own
    // text and a new word the text for an unknown reason, instead of damage.
    static constexpr std::string_view kKnown[] = {"missing", "empty", "not_a_wallet", "newer_version", "damaged"};
    for (std::string_view known : kKnown) {
        if (reason == known) return fileProblemText(reason);
    }
    return tr("lite_unreadable_damaged");
}

}  // namespace

FileNotice liteWalletUnreadableNotice(const wallet::LiteWalletUnreadable& unreadable) {
    FileNotice notice;
    notice.title = tr("lite_wallet_unreadable_title");
    notice.message = tr("lite_wallet_unreadable_msg");
    notice.paths = unreadable.kept;
    // Joins both reasons, the wallet file's first and the backup's second, since no wallet opens
    // only when both failed.
    notice.details = std::string(tr("lite_unreadable_wallet_file")) + ": " + unreadableText(unreadable.walletFile) +
                     "; " + tr("lite_unreadable_backup") + ": " + unreadableText(unreadable.backup);
    notice.action = FileNotice::Action::RestoreFromSeed;
    notice.libraryWords = unreadable.details;
    return notice;
}

FileNotice folderMovedAsideNotice(const std::string& keptAs) {
    namespace fs = std::filesystem;
    std::string name = fs::path(keptAs).filename().string();
    // `<name>.kept-<seconds>`, and `.<n>` after it when that name was taken.
    static constexpr std::string_view kKept = ".kept-";
    // Searching from the end removes only the last suffix, and a position above 0 keeps the name
    // from becoming empty. In "debug.log.kept-1234.2" the rest is "1234.2", so "debug.log"
    // remains; "notes.kept-old" stays whole because its rest has letters.
    if (const auto at = name.rfind(kKept); at != std::string::npos && at > 0) {
        const std::string rest = name.substr(at + kKept.size());
        if (!rest.empty() && rest.find_first_not_of("0123456789.") == std::string::npos) name.resize(at);
    }
    FileNotice notice;
    notice.title = tr("folder_moved_aside_title");
    // The message gives the folder's former name, while the path below shows where it is now.
    notice.message = formatText(tr("folder_moved_aside_msg"), name);
    notice.paths = {keptAs};
    return notice;
}

std::string liteOpenFailureText(const std::string& error) {
    // Only whether the error parses matters here; the reasons and the kept files are told by
    // liteWalletUnreadableNotice.
    if (wallet::parseLiteWalletUnreadable(error)) return tr("lite_wallet_unreadable_short");
    return wallet::liteErrorText(error);
}

// Has no paths, so its identity is the message alone: while one waits, a further refusal is
// dropped even when the library's text differs.
FileNotice chainViewNotice(const std::string& libraryText) {
    FileNotice notice;
    notice.title = tr("chain_view_title");
    notice.message = tr("chain_view_msg");
    notice.libraryWords = libraryText;
    notice.action = FileNotice::Action::RescanFromBirthday;
    return notice;
}

// Shares the title with chainViewNotice but uses a message key of its own, so an earlier offer
// still waiting does not make this one a repeat.
FileNotice chainViewFullScanNotice(const std::string& libraryText) {
    FileNotice notice;
    notice.title = tr("chain_view_title");
    notice.message = tr("chain_view_full_msg");
    notice.libraryWords = libraryText;
    notice.action = FileNotice::Action::RescanFromActivation;
    return notice;
}

namespace {

constexpr std::string_view kLiteWalletFileName = util::kLiteWalletFileName;

// Whether `path` is a copy of the light wallet file beside it: a regular file of its own (a link
// is never followed) whose name begins with the wallet file's and a dot, in the light wallet
// folder or one of its chains' subfolders.
bool isLiteWalletCopy(const std::filesystem::path& path, const std::string& liteWalletDir) {
    namespace fs = std::filesystem;
    struct stat st {};
    // Examines the name itself rather than what a link leads to, so a link fails the regular-file
    // test. A path that no longer exists is turned down here too.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::string name = path.filename().string();
    // Asks for at least one character after the dot. If the wallet file were named "w.dat", five
    // characters, "w.dat.bak" would pass, but "w.dat" and "w.dat." would not, having no more than
    // six.
    if (name.size() <= kLiteWalletFileName.size() + 1 || name.rfind(std::string(kLiteWalletFileName) + ".", 0) != 0) {
        return false;
    }
    std::error_code ec;
    // Resolves ".." and links in the folder, so that real locations are compared. The file name is
    // left out, as resolving it would follow a link there.
    const fs::path folder = fs::canonical(path.parent_path(), ec);
    if (ec) return false;
    for (const char* chain : {"", util::kLiteTestnetFolder, util::kLiteRegtestFolder}) {
        std::error_code own;
        // A chain folder that does not exist sets the error and is passed over, and the others are
        // still tried. The comparison is for equality, so a file in a deeper folder is refused.
        const fs::path allowed = fs::canonical(fs::path(liteWalletDir) / chain, own);
        if (!own && folder == allowed) return true;
    }
    return false;
}

}  // namespace

// Takes the paths one at a time, so a refused one does not stop the rest.
PlainCopyDeletion deletePlainCopies(const std::vector<std::string>& paths, const std::string& liteWalletDir) {
    PlainCopyDeletion done;
    for (const auto& path : paths) {
        // The empty folder is turned down first: a chain's subfolder joined to it would be a
        // relative path, resolved against the current directory.
        if (liteWalletDir.empty() || !isLiteWalletCopy(path, liteWalletDir)) {
            done.refused.push_back(path);
            continue;
        }
        switch (security::disposeFile(path)) {
            case security::Disposal::Removed: done.deleted.push_back(path); break;
            case security::Disposal::NameOnly: done.nameOnly.push_back(path); break;
            // Passed the checks but is still in place, so it is reported with the refused ones.
            case security::Disposal::Kept: done.refused.push_back(path); break;
        }
    }
    return done;
}

}  // namespace zentara
