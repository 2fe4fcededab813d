// The notices about kept and recovered files: each told once, in turn; and the light wallet's
// file events put in plain words.
#include "app/file_notices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "data/store_notices.h"
#include "i18n/i18n.h"
#include "support/planted_names.h"
#include "i18n/text_format.h"
#include "support/test_env.h"

namespace zentara {
namespace {

std::string tr(const char* key) { return I18n::instance().translate(key); }

TEST(FileNotices, EachIsToldOnceAndInTurn) {
    FileNotices notices;
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(notices.current(), nullptr);
    notices.post({"Title", "Kept here:", {"/a/settings.json.corrupt-1"}, ""});
    notices.post({"Title", "Kept here:", {"/a/settings.json.corrupt-1"}, "other details"});
    notices.post({"Title", "Kept here:", {"/a/addressbook.json.corrupt-1"}, ""});
    ASSERT_EQ(notices.waiting(), 2u);
    EXPECT_EQ(notices.current()->paths.front(), "/a/settings.json.corrupt-1");
    notices.dismissCurrent();
    EXPECT_EQ(notices.current()->paths.front(), "/a/addressbook.json.corrupt-1");
    notices.dismissCurrent();
    EXPECT_TRUE(notices.empty());
    notices.post({"Title", "Kept here:", {"/a/settings.json.corrupt-1"}, ""});
    EXPECT_TRUE(notices.empty()) << "not told again in the same run";
    notices.dismissCurrent();
}

TEST(FileNotices, TheLightWalletsFileEventsInPlainWords) {
    struct Case {
        const char* name;
        wallet::LiteWalletFileEvents events;
        const char* title;
        const char* message;
        std::vector<std::string> paths;
    };
    const std::vector<Case> cases{
        {"file missing", {"/l/w.dat.bak", "", false, {}}, "lite_backup_restored_title", "lite_backup_restored_missing",
         {"/l/w.dat.bak"}},
        {"file damaged", {"/l/w.dat.bak", "failed its check", false, {"/l/w.dat.corrupt-5"}},
         "lite_backup_restored_title", "lite_backup_restored_damaged", {"/l/w.dat.corrupt-5"}},
        {"both damaged", {"", "failed its check", true, {"/l/w.dat.corrupt-5", "/l/w.dat.bak.corrupt-5"}},
         "lite_wallet_rebuilt_title", "lite_wallet_rebuilt_msg", {"/l/w.dat.corrupt-5", "/l/w.dat.bak.corrupt-5"}},
        {"new wallet beside a backup", {"", "", false, {"/l/w.dat.bak.replaced-7"}}, "lite_wallet_kept_title",
         "lite_wallet_kept_msg", {"/l/w.dat.bak.replaced-7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileNotice notice = liteWalletFileNotice(c.events);
        EXPECT_EQ(notice.title, tr(c.title));
        EXPECT_EQ(notice.message, tr(c.message));
        EXPECT_EQ(notice.paths, c.paths);
        EXPECT_EQ(notice.details, c.events.problem.empty() ? "" : fileProblemText(c.events.problemReason));
        EXPECT_EQ(notice.libraryWords, c.events.problem);
    }
}

// Neither the wallet file nor its backup can be read: plain words where the copies are, why each
// could not be read in the user's language (the library's English stays in the log), the offer
// to restore from the seed phrase; the banner's words too. Any other failure is shown as the
// library put it.
TEST(FileNotices, AWalletNeitherOfWhoseFilesCanBeReadOffersTheRestore) {
    const std::string error =
        "Error: Neither the wallet file nor its backup can be read (wallet file: the file is empty; backup: Don't "
        "know how to read wallet version 18148942. Do you have the latest version?)\nKept: /l/w.dat.corrupt-5\n"
        "Kept: /l/w.dat.bak.corrupt-5\nUnreadable: {\"wallet_file\":\"empty\",\"backup\":\"not_a_wallet\"}";
    const auto unreadable = wallet::parseLiteWalletUnreadable(error);
    ASSERT_TRUE(unreadable);
    const FileNotice notice = liteWalletUnreadableNotice(*unreadable);
    EXPECT_EQ(notice.title, tr("lite_wallet_unreadable_title"));
    EXPECT_EQ(notice.message, tr("lite_wallet_unreadable_msg"));
    EXPECT_EQ(notice.paths, (std::vector<std::string>{"/l/w.dat.corrupt-5", "/l/w.dat.bak.corrupt-5"}));
    EXPECT_EQ(notice.details, tr("lite_unreadable_wallet_file") + ": " + tr("lite_unreadable_empty") + "; " +
                                  tr("lite_unreadable_backup") + ": " + tr("lite_unreadable_not_wallet"));
    EXPECT_EQ(notice.action, FileNotice::Action::RestoreFromSeed);
    // Each reason in the user's words; one this program does not know is damage to it.
    struct Case {
        const char* reason;
        const char* key;
    };
    for (const Case c : {Case{"missing", "lite_unreadable_missing"}, Case{"damaged", "lite_unreadable_damaged"},
                         Case{"newer_version", "lite_unreadable_newer"}, Case{"other", "lite_unreadable_damaged"}}) {
        wallet::LiteWalletUnreadable one = *unreadable;
        one.walletFile = c.reason;
        EXPECT_EQ(liteWalletUnreadableNotice(one).details.rfind(tr("lite_unreadable_wallet_file") + ": " + tr(c.key) + ";", 0),
                  0u)
            << c.reason;
    }
    // The German table says it in German, without the library's English.
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    const FileNotice german = liteWalletUnreadableNotice(*unreadable);
    I18n::instance().loadLanguage("en");
    EXPECT_EQ(german.details.find("version"), std::string::npos) << german.details;
    EXPECT_NE(german.details, notice.details);

    EXPECT_EQ(liteOpenFailureText(error), tr("lite_wallet_unreadable_short"));
    EXPECT_EQ(liteOpenFailureText("Error: could not connect"), "Error: could not connect");
}

// What a save did to the files: a backup it could not write (why, in the user's words, the
// library's own in the log), a folder it moved out of its way (where it is now), a folder moved
// from the library's log's name, each told in a notice of its own.
TEST(FileNotices, ASavesBackupAndTheFoldersItMovedAreTold) {
    wallet::LiteWalletFileEvents events;
    events.backupError = "Is a directory (os error 21)";
    events.backupErrorReason = "os_error";
    events.backupOsError = EISDIR;
    events.movedAside = {"/l/w.dat.tmp.kept-9"};
    events.foldersMovedAside = {"/l/hollinzentaralite-wallet.debug.log.kept-1766050100"};
    const auto notices = liteWalletFileNotices(events);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].title, tr("lite_backup_failed_title"));
    EXPECT_EQ(notices[0].message, tr("lite_backup_failed_msg"));
    EXPECT_EQ(notices[0].details, tr("file_error_folder"));
    EXPECT_EQ(notices[0].libraryWords, events.backupError);
    EXPECT_EQ(notices[0].kind, FileNotice::Kind::BackupFailing);
    EXPECT_TRUE(notices[0].paths.empty());
    EXPECT_EQ(notices[1].title, tr("lite_folder_moved_title"));
    EXPECT_EQ(notices[1].message, tr("lite_folder_moved_msg"));
    EXPECT_EQ(notices[1].paths, events.movedAside);
    EXPECT_EQ(notices[2].title, tr("folder_moved_aside_title"));
    EXPECT_EQ(notices[2].paths, events.foldersMovedAside);
    EXPECT_NE(notices[2].message.find("hollinzentaralite-wallet.debug.log"), std::string::npos) << notices[2].message;
}

// A backup failure is told when backups start failing, not again while they keep failing, for
// whatever reason, and again when one fails after one was written since; the same for plain
// copies found again after they were deleted. Another kind's mending leaves a failure standing.
TEST(FileNotices, AFailureIsToldWhenItBeginsAndAgainOnlyOnceMended) {
    FileNotices notices;
    const auto save = [&](const char* error, bool written) {
        wallet::LiteWalletFileEvents events;
        events.backupError = error;
        events.backupWritten = written;
        postLiteWalletFileNotices(notices, events);
        const std::size_t told = notices.waiting();
        while (!notices.empty()) notices.dismissCurrent();
        return told;
    };
    struct Step {
        const char* name;
        const char* error;
        bool written;
        std::size_t told;
    };
    const Step steps[] = {
        {"the first failure", "Is a directory (os error 21)", false, 1},
        {"failing still", "Is a directory (os error 21)", false, 0},
        {"failing for another reason", "No space left on device (os error 28)", false, 0},
        {"written again", "", true, 0},
        {"failing after one was written", "Permission denied (os error 13)", false, 1},
        {"failing still", "Permission denied (os error 13)", false, 0},
        {"written, then failing, between two replies", "Is a directory (os error 21)", true, 1},
        {"failing still", "Is a directory (os error 21)", false, 0},
    };
    for (const Step& step : steps) EXPECT_EQ(save(step.error, step.written), step.told) << step.name;

    notices.mended(FileNotice::Kind::PlainCopies);
    EXPECT_EQ(save("Is a directory (os error 21)", false), 0u) << "another kind's mending";

    const auto copies = [&] {
        notices.post(plainCopiesNotice({"/l/w.dat.replaced-6"}));
        const std::size_t told = notices.waiting();
        while (!notices.empty()) notices.dismissCurrent();
        return told;
    };
    EXPECT_EQ(copies(), 1u);
    EXPECT_EQ(copies(), 0u) << "found again at the next open";
    notices.mended(FileNotice::Kind::PlainCopies);
    EXPECT_EQ(copies(), 1u) << "found again after they were deleted";
    EXPECT_EQ(notices.toldInLibraryWords(),
              (std::vector<std::string>{"Is a directory (os error 21)", "Permission denied (os error 13)",
                                        "Is a directory (os error 21)"}));

    // A long run's failures: the latest are kept for the diagnostics.
    for (int i = 0; i < 30; ++i) {
        notices.mended(FileNotice::Kind::BackupFailing);
        EXPECT_EQ(save(("failure " + std::to_string(i)).c_str(), false), 1u);
    }
    ASSERT_EQ(notices.toldInLibraryWords().size(), FileNotices::kToldWordsKept);
    EXPECT_EQ(notices.toldInLibraryWords().back(), "failure 29");
    EXPECT_EQ(notices.toldInLibraryWords().front(), "failure 10");
}

// Why a file could not be read or written, in the user's words, from the library's word alone:
// what the file held, the system's error number with "os_error", the takeovers it tells of; a word
// this program does not know, or none, is said as such. The library's English is never read.
TEST(FileNotices, FileProblemsAreSaidInTheUsersWords) {
    struct Case {
        const char* reason;
        int osError;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", 0, tr("lite_unreadable_empty")},
        {"not_a_wallet", 0, tr("lite_unreadable_not_wallet")},
        {"newer_version", 0, tr("lite_unreadable_newer")},
        {"damaged", 0, tr("lite_unreadable_damaged")},
        {"missing", 0, tr("lite_unreadable_missing")},
        {"replaced", 0, tr("file_error_replaced")},
        {"name_taken", 0, tr("file_error_name_taken")},
        {"unsteady", 0, tr("file_error_unsteady")},
        {"os_error", EISDIR, tr("file_error_folder")},
        {"os_error", ENOTEMPTY, tr("file_error_folder")},
        {"os_error", EACCES, tr("file_error_access")},
        {"os_error", EPERM, tr("file_error_access")},
        {"os_error", ENOSPC, tr("file_error_full")},
        {"os_error", EDQUOT, tr("file_error_quota")},
        {"os_error", EROFS, tr("file_error_read_only")},
        {"os_error", EIO, tr("file_error_io")},
        {"os_error", ENOENT, tr("file_error_missing")},
        {"os_error", ENOTDIR, tr("file_error_not_folder")},
        {"os_error", ENAMETOOLONG, tr("file_error_long")},
        {"os_error", EMFILE, tr("file_error_open_files")},
        {"os_error", ELOOP, tr("file_error_link")},
        {"os_error", EEXIST, tr("file_error_exists")},
        {"os_error", ETXTBSY, formatText(tr("file_error_other"), ETXTBSY)},
        {"os_error", 0, tr("file_error_unknown")},
        {"a later kind", 0, tr("file_error_unknown")},
        {"", EISDIR, tr("file_error_unknown")},
        {"", 0, tr("file_error_unknown")},
    };
    for (const Case& c : cases) EXPECT_EQ(fileProblemText(c.reason, c.osError), c.expected) << c.reason << " " << c.osError;

    for (const char* code : {"de", "ru", "ja"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(code));
        wallet::LiteWalletFileEvents events;
        events.backupError = "Is a directory (os error 21)";
        events.backupErrorReason = "os_error";
        events.backupOsError = EISDIR;
        const FileNotice backup = liteWalletFileNotices(events).front();
        events = {"/l/w.dat.bak", "Permission denied (os error 13)", false, {"/l/w.dat.corrupt-5"}};
        events.problemReason = "os_error";
        events.problemOsError = EACCES;
        const FileNotice restored = liteWalletFileNotice(events);
        I18n::instance().loadLanguage("en");
        EXPECT_NE(backup.details, restored.details) << code;
        for (const FileNotice& notice : {backup, restored}) {
            EXPECT_FALSE(notice.details.empty()) << code;
            EXPECT_EQ(notice.details.find("os error"), std::string::npos) << code << ": " << notice.details;
            EXPECT_EQ(notice.details.find("directory"), std::string::npos) << code << ": " << notice.details;
            EXPECT_EQ(notice.details.find("Permission"), std::string::npos) << code << ": " << notice.details;
        }
    }
}

// A folder moved from a name the program writes: told with that name and where the folder is now.
TEST(FileNotices, AFolderMovedFromTheProgramsWayIsToldWithItsName) {
    struct Case {
        std::string kept;
        std::string name;
    };
    const Case cases[] = {
        {"/home/u/.local/share/VantorMorvelLite/zentara-debug.log.kept-1766050100", "zentara-debug.log"},
        {"/home/u/.local/share/VantorMorvelLite/imgui.ini.kept-1766050100.3", "imgui.ini"},
        {"/home/u/.local/share/VantorMorvelLite/perf.log.kept-", "perf.log.kept-"},
        {"/home/u/odd.kept-name", "odd.kept-name"},
    };
    for (const Case& c : cases) {
        const FileNotice notice = folderMovedAsideNotice(c.kept);
        EXPECT_EQ(notice.title, tr("folder_moved_aside_title"));
        EXPECT_EQ(notice.message, formatText(tr("folder_moved_aside_msg"), c.name)) << c.kept;
        EXPECT_EQ(notice.paths, std::vector<std::string>{c.kept});
        EXPECT_EQ(notice.action, FileNotice::Action::None);
    }
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    const FileNotice german = folderMovedAsideNotice(cases[0].kept);
    I18n::instance().loadLanguage("en");
    EXPECT_NE(german.message, folderMovedAsideNotice(cases[0].kept).message);
    EXPECT_NE(german.message.find("zentara-debug.log"), std::string::npos) << german.message;
}

// A starting tree the wallet did not take from the server: told in the user's words with both
// heights, what failed in the library's words for the log, nothing to choose.
TEST(FileNotices, AStartingTreeNotTakenIsToldWithBothHeights) {
    wallet::LiteWalletFileEvents events;
    events.startTree = wallet::LiteStartTreeRefused{14999, 100, "its tree is off"};
    const auto notices = liteWalletFileNotices(events);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].title, tr("start_tree_refused_title"));
    std::string message = tr("start_tree_refused_msg");
    ASSERT_NE(message.find("{height}"), std::string::npos);
    message.replace(message.find("{height}"), 8, "14999");
    message.replace(message.find("{start}"), 7, "100");
    EXPECT_EQ(notices[0].message, message);
    EXPECT_TRUE(notices[0].details.empty()) << "the library's words are for the log";
    EXPECT_EQ(notices[0].libraryWords, "its tree is off");
    EXPECT_TRUE(notices[0].paths.empty());
    EXPECT_EQ(notices[0].action, FileNotice::Action::None);
}

// An encrypted wallet's plain copies get a notice of their own, after what happened to the files,
// and it offers their deletion.
TEST(FileNotices, PlainCopiesAreToldWithTheOfferToDeleteThem) {
    wallet::LiteWalletFileEvents events;
    events.plainCopies = {"/l/w.dat.corrupt-5", "/l/w.dat.replaced-6"};
    auto notices = liteWalletFileNotices(events);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].title, tr("plain_copies_title"));
    EXPECT_EQ(notices[0].message, tr("plain_copies_msg"));
    EXPECT_EQ(notices[0].paths, events.plainCopies);
    EXPECT_EQ(notices[0].action, FileNotice::Action::DeletePlainCopies);

    events.restoredFrom = "/l/w.dat.bak";
    events.kept = {"/l/w.dat.corrupt-7"};
    notices = liteWalletFileNotices(events);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].title, tr("lite_backup_restored_title"));
    EXPECT_EQ(notices[0].action, FileNotice::Action::None);
    EXPECT_EQ(notices[1].action, FileNotice::Action::DeletePlainCopies);
}

// The offer to rescan can be needed again in the same run, once the earlier one is closed; a
// second refusal while it waits adds nothing.
TEST(FileNotices, TheRescanOfferIsMadeAgainOnceClosed) {
    FileNotices notices;
    const std::string refusal =
        "Error: SendResponse { error_code: -26, error_message: \"18: bad-txns-shielded-requirements-not-met\" }";
    notices.post(chainViewNotice(refusal));
    notices.post(chainViewNotice(refusal));
    ASSERT_EQ(notices.waiting(), 1u);
    EXPECT_EQ(notices.current()->title, tr("chain_view_title"));
    EXPECT_EQ(notices.current()->message, tr("chain_view_msg"));
    EXPECT_TRUE(notices.current()->details.empty()) << "the network's words are for the log";
    EXPECT_EQ(notices.current()->libraryWords, refusal);
    EXPECT_EQ(notices.current()->action, FileNotice::Action::RescanFromBirthday);
    notices.dismissCurrent();
    notices.post(chainViewNotice(refusal));
    EXPECT_EQ(notices.waiting(), 1u);
    notices.dismissCurrent();

    // The scan that takes no tree state, offered after that rescan, the same way.
    notices.post(chainViewFullScanNotice(refusal));
    notices.post(chainViewFullScanNotice(refusal));
    ASSERT_EQ(notices.waiting(), 1u);
    EXPECT_EQ(notices.current()->title, tr("chain_view_title"));
    EXPECT_EQ(notices.current()->message, tr("chain_view_full_msg"));
    EXPECT_EQ(notices.current()->libraryWords, refusal);
    EXPECT_EQ(notices.current()->action, FileNotice::Action::RescanFromActivation);
    notices.dismissCurrent();
    notices.post(chainViewFullScanNotice(refusal));
    EXPECT_EQ(notices.waiting(), 1u);
}

// Only a regular file named after the light wallet file, in the light wallet folder or a chain's
// subfolder, is overwritten and removed; everything else stays as it was.
TEST(FileNotices, DeletingPlainCopiesTouchesOnlyTheWalletsOwnCopies) {
    namespace fs = std::filesystem;
    const fs::path root = test::makeTempDir("plain-copies");
    const fs::path lite = root / "hollinzentaralite";
    const fs::path outside = root / "elsewhere";
    fs::create_directories(lite / "testnet3");
    fs::create_directories(lite / "other");
    fs::create_directories(outside);
    const auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
    const auto textOf = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const fs::path target = outside / "precious.txt";
    write(target, "keep me");
    struct Case {
        const char* name;
        fs::path path;
        std::function<void(const fs::path&)> make;
        bool deleted;
    };
    const auto file = [&](const fs::path& path) { write(path, "seed in the clear"); };
    const std::vector<Case> cases{
        {"a copy kept aside", lite / "hollinzentaralite-wallet.dat.corrupt-1", file, true},
        {"a copy of the test chain", lite / "testnet3" / "hollinzentaralite-wallet.dat.replaced-2", file, true},
        {"through a dot-dot", lite / "testnet3" / ".." / "hollinzentaralite-wallet.dat.changed-3", file, true},
        {"a link to a file elsewhere", lite / "hollinzentaralite-wallet.dat.changed-4",
         [&](const fs::path& path) { fs::create_symlink(target, path); }, false},
        {"the wallet file itself", lite / "hollinzentaralite-wallet.dat", file, false},
        {"another file of the folder", lite / "hollinzentaralite-wallet.debug.log", file, false},
        {"a copy outside the folder", outside / "hollinzentaralite-wallet.dat.corrupt-5", file, false},
        {"a copy in another subfolder", lite / "other" / "hollinzentaralite-wallet.dat.corrupt-6", file, false},
        {"a folder named like a copy", lite / "hollinzentaralite-wallet.dat.corrupt-7",
         [](const fs::path& path) { fs::create_directory(path); }, false},
        {"a path that is not there", lite / "hollinzentaralite-wallet.dat.corrupt-8", {}, false},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        if (c.make) c.make(c.path);
        paths.push_back(c.path.string());
    }
    const PlainCopyDeletion done = deletePlainCopies(paths, lite.string() + "/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool deleted = std::find(done.deleted.begin(), done.deleted.end(), c.path.string()) != done.deleted.end();
        const bool refused = std::find(done.refused.begin(), done.refused.end(), c.path.string()) != done.refused.end();
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_NE(deleted, refused);
        std::error_code ec;
        EXPECT_EQ(fs::exists(fs::symlink_status(c.path, ec)), !c.deleted && c.make != nullptr);
    }
    EXPECT_EQ(textOf(target), "keep me") << "a link's target is never written";
    EXPECT_EQ(textOf(lite / "hollinzentaralite-wallet.dat"), "seed in the clear");
    EXPECT_EQ(deletePlainCopies({paths[0]}, "").refused, std::vector<std::string>{paths[0]});
}

// A copy whose data another name shares (a hard link from a backup snapshot) loses only its name
// in the wallet folder; the file outside keeps every byte.
TEST(FileNotices, AHardLinkedCopyLosesOnlyItsNameAndTheOtherKeepsItsBytes) {
    namespace fs = std::filesystem;
    const fs::path root = test::makeTempDir("plain-copies-linked");
    const fs::path lite = root / "hollinzentaralite";
    const fs::path snapshot = root / "snapshots" / "daily.0" / "hollinzentaralite-wallet.dat";
    fs::create_directories(lite);
    fs::create_directories(snapshot.parent_path());
    const std::string seed = "seed in the clear";
    std::ofstream(snapshot) << seed;
    const fs::path linked = lite / "hollinzentaralite-wallet.dat.replaced-1";
    const fs::path own = lite / "hollinzentaralite-wallet.dat.corrupt-2";
    fs::create_hard_link(snapshot, linked);
    std::ofstream(own) << seed;

    const PlainCopyDeletion done = deletePlainCopies({linked.string(), own.string()}, lite.string() + "/");
    EXPECT_EQ(done.nameOnly, std::vector<std::string>{linked.string()});
    EXPECT_EQ(done.deleted, std::vector<std::string>{own.string()});
    EXPECT_TRUE(done.refused.empty());
    EXPECT_FALSE(fs::exists(linked));
    EXPECT_FALSE(fs::exists(own));
    std::ifstream in(snapshot);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), seed);
}

// Before the user decides, the notice says which copies Delete copies would only unlink: those
// whose data another name shares. The others it overwrites, as the notice says of all.
TEST(FileNotices, ThePlainCopiesNoticeNamesTheCopiesDeletingOnlyUnlinks) {
    namespace fs = std::filesystem;
    const fs::path root = test::makeTempDir("plain-copies-notice");
    const fs::path lite = root / "hollinzentaralite";
    fs::create_directories(lite);
    const fs::path snapshot = root / "snapshot";
    std::ofstream(snapshot) << "seed";
    const fs::path linked = lite / "hollinzentaralite-wallet.dat.replaced-1";
    const fs::path own = lite / "hollinzentaralite-wallet.dat.corrupt-2";
    fs::create_hard_link(snapshot, linked);
    std::ofstream(own) << "seed";

    const FileNotice notice = plainCopiesNotice({own.string(), linked.string()});
    EXPECT_EQ(notice.message, tr("plain_copies_msg") + "\n\n" + tr("plain_copies_name_only") + "\n" + linked.string());
    EXPECT_EQ(notice.paths, (std::vector<std::string>{own.string(), linked.string()}));
    EXPECT_EQ(plainCopiesNotice({own.string()}).message, tr("plain_copies_msg"));
}

// What the user was not told of before the program ended waits in a file for the next start: kept
// whole, added to what waits already, read back once; a damaged file is kept aside, and a link
// planted at the name leaves the file it leads to as it was.
TEST(FileNotices, UntoldEventsWaitInAFileForTheNextStartOnce) {
    namespace fs = std::filesystem;
    const fs::path root = test::makeTempDir("untold-events");
    const std::string path = (root / "untold.json").string();
    const auto textOf = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_TRUE(takeUntoldLiteWalletFileEvents(path).empty());

    wallet::LiteWalletFileEvents first;
    first.backupError = "Is a directory (os error 21)";
    first.backupErrorReason = "os_error";
    first.backupOsError = EISDIR;
    wallet::LiteWalletFileEvents second;
    second.movedAside = {"/l/w.dat.bak.tmp.kept-9"};
    second.backupWritten = true;
    second.foldersMovedAside = {"/a/imgui.ini.kept-9"};
    ASSERT_TRUE(keepUntoldLiteWalletFileEvents(path, {first}));
    ASSERT_TRUE(keepUntoldLiteWalletFileEvents(path, {second}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto back = takeUntoldLiteWalletFileEvents(path);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].backupError, first.backupError);
    EXPECT_EQ(back[0].backupErrorReason, "os_error");
    EXPECT_EQ(back[0].backupOsError, EISDIR);
    EXPECT_EQ(liteWalletFileNotices(back[0]).front().details, tr("file_error_folder")) << "told at the next start alike";
    EXPECT_EQ(back[1].movedAside, second.movedAside);
    EXPECT_TRUE(back[1].backupWritten);
    EXPECT_EQ(back[1].foldersMovedAside, second.foldersMovedAside);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(takeUntoldLiteWalletFileEvents(path).empty()) << "told at one start only";

    std::ofstream(path) << "{\"wallet_files\": [{\"backup_err";
    data::takeStoreNotices();
    EXPECT_TRUE(takeUntoldLiteWalletFileEvents(path).empty());
    EXPECT_FALSE(fs::exists(path));
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path().filename().string().rfind("untold.json.corrupt-", 0) == 0) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u) << "the damaged file is kept aside";
    EXPECT_EQ(textOf(kept[0]), "{\"wallet_files\": [{\"backup_err");
    EXPECT_EQ(test::fileMode(kept[0]), 0600u);
    const auto told = data::takeStoreNotices();
    ASSERT_EQ(told.size(), 1u) << "the user is told where the copy is";
    EXPECT_EQ(told[0].event, data::StoreEvent::KeptAside);
    EXPECT_EQ(told[0].keptCopy, kept[0].string());

    const fs::path outside = root / "outside.txt";
    std::ofstream(outside) << "keep me";
    fs::create_symlink(outside, path);
    ASSERT_TRUE(keepUntoldLiteWalletFileEvents(path, {second}));
    EXPECT_EQ(textOf(outside), "keep me");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(takeUntoldLiteWalletFileEvents(path).size(), 1u);
}

// What stands at the name of the untold events in place of the program's own file is neither
// read nor kept aside as a damaged copy: it loses the name, the user is told, and events kept
// afterwards are read back.
TEST(FileNotices, UntoldEventsAreReadOnlyFromTheProgramsOwnFile) {
    namespace fs = std::filesystem;
    wallet::LiteWalletFileEvents event;
    event.backupError = "No space left on device (os error 28)";
    for (const bool keeping : {false, true}) {
        for (const test::PlantedKind& kind : test::plantedKinds()) {
            SCOPED_TRACE(std::string(kind.what) + (keeping ? ", keeping" : ", taking"));
            const fs::path root = test::makeTempDir("untold-planted");
            const std::string path = (root / "untold.json").string();
            const test::PlantedName planted(kind.kind, path, root / "outside");
            data::takeStoreNotices();
            if (keeping) {
                ASSERT_TRUE(keepUntoldLiteWalletFileEvents(path, {event}));
            } else {
                EXPECT_TRUE(takeUntoldLiteWalletFileEvents(path).empty());
            }
            EXPECT_TRUE(planted.leftAlone());
            for (const auto& entry : fs::directory_iterator(root)) {
                EXPECT_NE(entry.path().filename().string().rfind("untold.json.corrupt-", 0), 0u) << entry.path();
            }
            const auto told = data::takeStoreNotices();
            ASSERT_EQ(told.size(), kind.kind == test::Planted::EmptyFolder ? 0u : 1u);
            if (!told.empty()) {
                EXPECT_EQ(told[0].kind, data::StoreKind::ProgramFile);
                EXPECT_EQ(told[0].event, kind.kind == test::Planted::FolderWithFile ? data::StoreEvent::FolderKeptAside
                                                                                    : data::StoreEvent::NotOwnFile);
                EXPECT_EQ(told[0].path, path);
            }
            if (!keeping) continue;
            EXPECT_TRUE(test::isPlainPrivateFileWith(path, "No space left on device"));
            const auto back = takeUntoldLiteWalletFileEvents(path);
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(back[0].backupError, event.backupError);
            EXPECT_TRUE(planted.leftAlone());
        }
    }
}

}  // namespace
}  // namespace zentara
