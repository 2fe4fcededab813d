/*
 * Exercises the light-wallet card's functions with no controller behind them: the tests fill a
 * plain state struct, call one function, and read back its fields and the text it built. The
 * lifecycle and job functions get a null controller, so what shows is their form checks and their
 * way of ending a wait. The backup functions work on real files in temporary folders, where modes,
 * links and leftover names can be checked. The chosen language is shared by the whole process, so
 * a test that switches it loads "en" again before it ends.
 */
#include "ui/pages/settings_lite_wallet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "i18n/i18n.h"
#include "support/planted_names.h"
#include "support/refused_open.h"
#include "support/test_env.h"
#include "ui/pages/secret_buffers.h"
#include "util/paths.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

using test::allZero;
using test::put;

// Builds a phrase of the given length with single spaces between the words and none at the ends,
// so words(24) holds 23 spaces and words(0) is empty. The same word is repeated, which suffices
// where only the count or the bytes matter.
std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string("abandon");
    return text;
}

// Permission bits only, without the file type. The struct starts zeroed and the result of stat is
// not looked at, so a path that does not exist gives 0 and fails a comparison with 0600. A link is
// followed: the bits are those of its target.
unsigned mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// The controller is null in each row, yet the first four rows report a form error. That pins the
// order of the checks: path first, then seed words, and the backend last.
TEST(LiteLifecycleForm, RefusalsNameTheirReasonAndWipeWhatWasTyped) {
    // The status is the line left in the card, the toast is what RunLiteLifecycle returns. A
    // mistake in the form fills only the first, a missing backend fills both.
    struct Case {
        int operation;
        std::string path;
        std::string seed;
        std::string status;
        std::string toast;
    };
    // Operation 0 needs neither path nor seed, 1 needs a path, 2 needs both. A path of blanks
    // counts as none. In the second row the 24 words are fine, so the path is what gets named. In
    // the third, 12 and 11 words joined by a tab and a newline count as 23, and the blanks around
    // them add nothing. 25 words are refused just as 23 are.
    const Case cases[] = {
        {1, " \t\r\n", "", "Enter a wallet path", ""},
        {2, "", words(24), "Enter a wallet path", ""},
        {2, "w.dat", " " + words(12) + "\t\n" + words(11) + "  ", "Enter all 24 seed words to restore (got 23)", ""},
        {2, "w.dat", words(25), "Enter all 24 seed words to restore (got 25)", ""},
        {0, "", "", "Lite wallet backend unavailable", "Lite wallet backend unavailable"},
        {2, "w.dat", words(24), "Lite wallet backend unavailable", "Lite wallet backend unavailable"},
    };
    for (const Case& c : cases) {
        // A fresh state for each row, so that no status or wiped field carries over from the row
        // before.
        LiteWalletSectionState state;
        state.operation = c.operation;
        put(state.walletPath, c.path);
        put(state.seed, c.seed);
        put(state.passphrase, "correct horse");
        // Planted so that the check for an empty detail below proves a clearing, and not just a
        // field that was never set.
        state.detail = "earlier detail";
        EXPECT_EQ(RunLiteLifecycle(state, nullptr), c.toast) << c.status;
        EXPECT_EQ(state.status, c.status);
        EXPECT_TRUE(state.detail.empty());
        EXPECT_FALSE(state.working);
        EXPECT_TRUE(allZero(state.passphrase)) << c.status;
        // The seed is wiped even when the path was the only mistake, so a second attempt means
        // typing it again.
        EXPECT_TRUE(allZero(state.seed)) << c.status;
        EXPECT_EQ(std::string(state.walletPath), c.path) << "the path stays in the form";
    }
}

TEST(LiteLifecycleForm, CountsNormalisedWordsAndOperationChoiceClearsLines) {
    LiteWalletSectionState state;
    // Tabs, newlines and runs of spaces each separate words once, and blanks at the ends make no
    // word: four words here, though there are far more than three separators.
    put(state.seed, "  one\ttwo\n\nthree   four ");
    EXPECT_EQ(LiteSeedWordCount(state), 4);
    put(state.seed, words(24));
    EXPECT_EQ(LiteSeedWordCount(state), 24);

    state.status = "Wallet ready";
    state.detail = "<redacted>";
    ChooseLiteOperation(state, 2);
    EXPECT_EQ(state.operation, 2);
    EXPECT_TRUE(state.status.empty());
    EXPECT_TRUE(state.detail.empty());
    // The operation is already 2 here, so clearing must not depend on the choice having changed.
    state.status = "x";
    ChooseLiteOperation(state, 2);
    EXPECT_TRUE(state.status.empty()) << "choosing the same item again empties the lines too";
}

TEST(LiteLifecycleForm, LosingTheControllerEndsTheWait) {
    LiteWalletSectionState state;
    state.working = true;
    state.status = "Working…";
    // With no controller left no outcome can arrive. The wait has to end here, or the form would
    // stay busy, and the empty return means that no toast is shown.
    EXPECT_EQ(CheckLiteLifecycleOutcome(state, nullptr), "");
    EXPECT_FALSE(state.working);
    // Only the busy mark is dropped; the status text is left as it was.
    EXPECT_EQ(state.status, "Working…");
}

// What the card said after an action follows a language picked afterwards; what came with it
// (a path, the library's error) stays as it came.
// The keys sealed for spending and the lock screen over the whole window are two locks, and
// every language names them apart.
TEST(LiteKeysBlock, TheSpendingLockIsNotNamedAsTheLockScreen) {
    // Folds ASCII letters only. Bytes of other scripts pass through unchanged, so for those the
    // comparison below is still sensitive to case. The text is taken by value, so the caller's
    // string keeps its case.
    const auto lower = [](std::string text) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return text;
    };
    // Walks the languages the program itself lists, so a newly added one is covered without a
    // change here.
    for (const auto& [code, name] : I18n::instance().languages) {
        ASSERT_TRUE(I18n::instance().loadLanguage(code)) << code;
        // The two arguments stand for encrypted and locked; the other test of this key passes true
        // and false and gets the unlocked wording.
        const std::string spending = tr(LiteLockStatusKey(true, true));
        EXPECT_NE(lower(spending), lower(tr("sec_wallet_locked_title"))) << code << ": " << spending;
    }
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
}

TEST(LiteKeysBlock, ItsMessagesSpeakTheLanguagePickedAfterThem) {
    LiteWalletSectionState state;
    state.securityMessage = CardMessage::of("lite_wallet_encrypted");
    // A message holds keys and the text that came with them, not a finished sentence. thenLine
    // adds a second pair, which text() puts on a line of its own.
    state.backupMessage = CardMessage::of("lite_saved_to", "/home/a/seed.txt").thenLine("lite_backup_kept_as", "/home/a/old.txt");
    const std::string english = state.backupMessage.text();
    EXPECT_EQ(state.securityMessage.text(), "Wallet encrypted");
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(state.securityMessage.text(), "Кошелёк зашифрован");
    // The same object is asked again after the switch. Had the sentence been built when the
    // message was made, it would still be English here.
    const std::string russian = state.backupMessage.text();
    EXPECT_NE(russian, english);
    // rfind with position 0 is a test for a prefix: the translated lead, then the path untouched,
    // then the line break before the second part.
    EXPECT_EQ(russian.rfind(tr("lite_saved_to") + std::string("/home/a/seed.txt\n"), 0), 0u) << russian;
    EXPECT_NE(russian.find(tr("lite_backup_kept_as") + std::string("/home/a/old.txt")), std::string::npos) << russian;
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    EXPECT_EQ(state.backupMessage.text(), english);
    // Text given through said() is not looked up as a key, and an empty one counts as no message,
    // so the card has nothing to draw.
    EXPECT_EQ(CardMessage::said("").text(), "");
    EXPECT_TRUE(CardMessage::said("").empty());
}

TEST(LiteKeysBlock, LosingTheControllerEndsEveryWait) {
    LiteWalletSectionState state;
    state.exportingSeed = state.exportingKeys = state.importingKey = state.changingPassphrase = true;
    state.securityMessage = CardMessage::said("kept");
    // A null controller clears all four busy marks at once, as their jobs can no longer report
    // back. Messages already shown are left alone, which the "kept" text proves.
    CheckLiteCardJobs(state, nullptr);
    EXPECT_FALSE(state.exportingSeed || state.exportingKeys || state.importingKey || state.changingPassphrase);
    EXPECT_EQ(state.securityMessage.text(), "kept");
}

TEST(LiteKeysBlock, LeavingTheSectionWipesWhatIsRevealed) {
    LiteWalletSectionState state;
    // The revealed phrase, its warning and the seed mark go together. A seed mark left over
    // without its phrase would describe something no longer on screen.
    state.revealedSecret = words(24);
    state.revealedWarning = "Seed phrase";
    state.revealedIsSeed = true;
    put(state.unlockPassphrase, "pass one");
    put(state.decryptPassphrase, "pass two");
    LeaveLiteSection(state);
    EXPECT_TRUE(state.revealedSecret.empty());
    EXPECT_TRUE(state.revealedWarning.empty());
    EXPECT_FALSE(state.revealedIsSeed);
    EXPECT_TRUE(allZero(state.unlockPassphrase));
    EXPECT_TRUE(allZero(state.decryptPassphrase));
}

// The copies the card writes (and keeps aside) are found in both folders; look-alikes, folders
// and links are not, and deleting overwrites the file before it goes.
TEST(PlainSeedCopies, FoundByTheirNamesAndDeleted) {
    const fs::path app = test::makeTempDir("plain-app");
    const fs::path wallet = test::makeTempDir("plain-wallet");
    const fs::path elsewhere = test::makeTempDir("plain-elsewhere");
    // Three names are to be found: the plain one, one with a time stamp, and one with a stamp and
    // a counter. The others differ by one trait each: an extra ending, an extra beginning, an
    // empty stamp, a folder, and a link.
    test::writeFile(app / "lite-seed-backup.txt", words(24));
    test::writeFile(app / "lite-seed-backup-20240101_120000.txt", words(24));
    test::writeFile(wallet / "lite-seed-backup-20240101_120000-2.txt", words(24));
    test::writeFile(app / "lite-seed-backup.txt.bak", "not ours");
    test::writeFile(app / "my-lite-seed-backup.txt", "not ours");
    test::writeFile(app / "lite-seed-backup-.txt", "not ours");
    fs::create_directories(wallet / "lite-seed-backup-folder.txt");
    test::writeFile(elsewhere / "target.txt", "precious");
    fs::create_symlink(elsewhere / "target.txt", wallet / "lite-seed-backup.txt");

    LiteWalletSectionState state;
    // The third folder does not exist; it must add nothing and must not stop the search of the
    // other two.
    NotePlainSeedFiles(state, {app.string(), wallet.string(), (app / "missing").string()});
    // The order is part of the check. Within a folder the stamped name comes before the plain one,
    // because '-' sorts before '.' in byte order.
    const std::vector<std::string> expected = {(app / "lite-seed-backup-20240101_120000.txt").string(),
                                               (app / "lite-seed-backup.txt").string(),
                                               (wallet / "lite-seed-backup-20240101_120000-2.txt").string()};
    ASSERT_EQ(state.plainSeedFiles, expected);

    // Keeping only empties the list on the card. The files stay on disk, so the next call to
    // NotePlainSeedFiles finds them again, which the second half of this test relies on.
    KeepPlainSeedFiles(state);
    EXPECT_TRUE(state.plainSeedFiles.empty());
    for (const auto& path : expected) EXPECT_TRUE(fs::exists(path)) << "kept means kept";

    NotePlainSeedFiles(state, {app.string(), wallet.string()});
    DeletePlainSeedFiles(state);
    for (const auto& path : expected) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(state.plainSeedFiles.empty());
    EXPECT_EQ(state.securityMessage.text(), "The plain-text seed copy was overwritten and deleted.");
    // The link in the wallet folder was never listed, so its target must come through with its
    // bytes unchanged.
    EXPECT_EQ(test::readFile(elsewhere / "target.txt"), "precious");
    EXPECT_TRUE(fs::exists(app / "my-lite-seed-backup.txt"));
    // The link and the folder with matching names are still there, and the search still passes
    // over both.
    EXPECT_TRUE(FindPlainSeedFiles({app.string(), wallet.string()}).empty());
}

// A copy hard-linked to a file elsewhere (a backup snapshot) loses only its name: the other name
// keeps its bytes, and the card does not say the seed was overwritten.
TEST(PlainSeedCopies, AHardLinkedCopyLosesItsNameAndTheCardSaysTheSeedRemains) {
    const fs::path app = test::makeTempDir("plain-app");
    const fs::path snapshot = test::makeTempDir("plain-snapshot");
    test::writeFile(app / "lite-seed-backup.txt", words(24));
    test::writeFile(app / "lite-seed-backup-20240101_120000.txt", words(24));
    // Both names now lead to the same bytes on disk, so overwriting through one would destroy the
    // other. The stamped copy has a single name and can be overwritten, which gives one file of
    // each sort in a single deletion.
    fs::create_hard_link(app / "lite-seed-backup.txt", snapshot / "lite-seed-backup.txt");

    LiteWalletSectionState state;
    NotePlainSeedFiles(state, {app.string()});
    ASSERT_EQ(state.plainSeedFiles.size(), 2u);
    DeletePlainSeedFiles(state);
    EXPECT_FALSE(fs::exists(app / "lite-seed-backup.txt"));
    EXPECT_FALSE(fs::exists(app / "lite-seed-backup-20240101_120000.txt"));
    EXPECT_EQ(test::readFile(snapshot / "lite-seed-backup.txt"), words(24));
    // One file left elsewhere is enough to drop the sentence about overwriting for the whole
    // batch. The message names the path concerned and leaves out the copy that was really
    // overwritten.
    const std::string said = state.securityMessage.text();
    EXPECT_EQ(said.find("overwritten and deleted"), std::string::npos) << said;
    EXPECT_NE(said.find("remain under another name"), std::string::npos) << said;
    EXPECT_NE(said.find((app / "lite-seed-backup.txt").string()), std::string::npos) << said;
    EXPECT_EQ(said.find("120000"), std::string::npos) << "the copy of its own was overwritten: " << said;
}

TEST(LiteEncryptRow, LeavingTheSectionAlsoWipesTheConfirmationAndThePrompt) {
    LiteWalletSectionState state;
    state.revealedSecret = words(24);
    put(state.encryptConfirm, "typed twice");
    // A half-finished seed prompt must be closed as well as wiped, or it would still be open on
    // return to the section.
    state.seedPromptOpen = true;
    put(state.seedPromptSecret, "half typed");
    LeaveLiteSection(state);
    EXPECT_TRUE(allZero(state.encryptConfirm));
    EXPECT_TRUE(allZero(state.seedPromptSecret));
    EXPECT_FALSE(state.seedPromptOpen);
}

TEST(SeedBackupFile, WritesOwnerOnlyAndKeepsADifferentEarlierBackup) {
    const fs::path folder = test::makeTempDir("seedbackup");
    const fs::path file = folder / "lite-seed-backup.txt";

    SeedBackupResult first = WriteSeedBackup(folder.string(), "first wallet words", 1200);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.path, file.string());
    EXPECT_TRUE(first.keptAs.empty());
    EXPECT_EQ(test::readFile(file), "first wallet words\nBirthday: 1200\n");
    EXPECT_EQ(mode(file), 0600u);

    // Sameness is judged by content: equal words and an equal birthday give the same bytes, so
    // there is nothing to set aside.
    const SeedBackupResult again = WriteSeedBackup(folder.string(), "first wallet words", 1200);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.keptAs.empty()) << "the same backup twice keeps no copy";

    // Different words now meet an existing backup. The old file is moved or copied to a stamped
    // name in the same folder, and the fixed name always holds the newest seed.
    const SeedBackupResult second = WriteSeedBackup(folder.string(), "second wallet words", 7);
    ASSERT_TRUE(second.ok);
    // Fatal when empty, since the path is used for reading and for its mode right below.
    ASSERT_FALSE(second.keptAs.empty());
    EXPECT_EQ(fs::path(second.keptAs).parent_path(), folder);
    EXPECT_TRUE(fs::path(second.keptAs).filename().string().starts_with("lite-seed-backup-"));
    EXPECT_EQ(test::readFile(second.keptAs), "first wallet words\nBirthday: 1200\n");
    // The copy set aside holds a seed too, so it must be as private as the main file.
    EXPECT_EQ(mode(second.keptAs), 0600u);
    EXPECT_EQ(test::readFile(file), "second wallet words\nBirthday: 7\n");

    // A third wallet in the same second: the second backup gets a name of its own.
    const SeedBackupResult third = WriteSeedBackup(folder.string(), "third wallet words", 9);
    ASSERT_TRUE(third.ok);
    // Both earlier backups must survive side by side. With one shared name the second wallet's
    // words would take the place of the first's.
    EXPECT_NE(third.keptAs, second.keptAs);
    EXPECT_EQ(test::readFile(second.keptAs), "first wallet words\nBirthday: 1200\n");
    EXPECT_EQ(test::readFile(third.keptAs), "second wallet words\nBirthday: 7\n");
}

// What the card tells of the open wallet, a line each, in the user's words.
TEST(LiteWalletReport, SaysWhatTheWalletFileServerChainAndScanAre) {
    // The starting point for the rows below: a plain wallet, fully scanned. Whether the server
    // answers is not set here, and the first report says "answering", so that is the default.
    LiteWalletFacts facts;
    facts.walletFile = "/home/u/.local/share/hollinzentaralite/hollinzentaralite-wallet.dat";
    facts.filePresent = true;
    facts.encryptionKnown = true;
    facts.server = "http://127.0.0.1:9067";
    facts.chain = "main";
    facts.scanned = 263;
    facts.tip = 263;
    struct Case {
        const char* what;
        // Each row states only how it differs from the starting point, applied to a copy so that
        // rows do not affect one another.
        std::function<void(LiteWalletFacts&)> change;
        std::string report;
    };
    const std::string file = "Wallet file: " + facts.walletFile;
    const Case cases[] = {
        {"plain, synced", [](LiteWalletFacts&) {},
         file + " (present, not encrypted)\nLight server: http://127.0.0.1:9067 (answering)\n"
                "Chain: main, its tip at block 263\nThe wallet has scanned every block, up to 263."},
        {"locked, scanning",
         [](LiteWalletFacts& f) {
             f.encrypted = f.locked = true;
             // 120 is below the tip of 263, so the report gives both numbers and not the sentence
             // about every block.
             f.scanned = 120;
             f.syncing = true;
         },
         file + " (present, encrypted and locked)\nLight server: http://127.0.0.1:9067 (answering)\n"
                "Chain: main, its tip at block 263\nThe wallet has scanned up to block 120 of 263."},
        {"unlocked, server silent, tip unknown",
         [](LiteWalletFacts& f) {
             f.encrypted = true;
             f.serverAnswering = false;
             // A tip of 0 means not known. The wallet has still scanned 263 blocks, but with
             // nothing to compare against the report must not claim that this is all of them.
             f.tip = 0;
         },
         file + " (present, encrypted and unlocked)\nLight server: http://127.0.0.1:9067 (not answering)\n"
                "Chain: main, its tip not known yet\nThe wallet has scanned up to block 263."},
        {"no file, no server, encryption unknown",
         [](LiteWalletFacts& f) {
             // For a missing file the encryption is left out, although it is marked as known. An
             // empty server reads as none reached, whatever the answering mark says, and an empty
             // chain is shown as main.
             f.filePresent = false;
             f.server.clear();
             f.chain.clear();
         },
         file + " (not found)\nLight server: none reached yet\n"
                "Chain: main, its tip at block 263\nThe wallet has scanned every block, up to 263."},
        {"present, encryption not said yet",
         [](LiteWalletFacts& f) { f.encryptionKnown = false; },
         file + " (present)\nLight server: http://127.0.0.1:9067 (answering)\n"
                "Chain: main, its tip at block 263\nThe wallet has scanned every block, up to 263."},
    };
    for (const Case& c : cases) {
        LiteWalletFacts changed = facts;
        c.change(changed);
        EXPECT_EQ(DescribeLiteWallet(changed), c.report) << c.what;
    }
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    // Only the first label is compared: enough to show that the report is built in the language
    // loaded at the time of the call.
    EXPECT_EQ(DescribeLiteWallet(facts).rfind("Wallet-Datei: ", 0), 0u) << "translated";
    I18n::instance().loadLanguage("en");
}

// A name planted at the backup's is never read nor written through: "Save to file" keeps no
// copy of what it leads to, the outside file keeps its bytes and mode, the backup takes the name
// and a folder there goes aside whole.
TEST(SeedBackupFile, NothingPlantedAtTheBackupsNameIsReadOrWrittenThrough) {
    const fs::path folder = test::makeTempDir("seedbackup-planted");
    const fs::path at = folder / "lite-seed-backup.txt";
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        // The outside target sits beside the backup folder, not in it, so a copy of its content
        // found inside the folder can only have come from the write.
        const test::PlantedName planted(kind.kind, at, folder.parent_path() / "seedbackup-outside");
        const SeedBackupResult result = WriteSeedBackup(folder.string(), "words", 1);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.keptAs.empty()) << "kept " << result.keptAs;
        EXPECT_TRUE(planted.replacedWith("words\nBirthday: 1\n"));
        EXPECT_TRUE(planted.leftAlone());
        EXPECT_TRUE(planted.nothingCopiedInto(folder));
        // Frees the name for the next kind. remove_all also copes with a folder, and with nothing
        // being there.
        fs::remove_all(at);
    }
}

// The program's own backup that cannot be read may be the only copy of a seed: it stays.
TEST(SeedBackupFile, AnOwnBackupThatCannotBeReadStays) {
    const fs::path folder = test::makeTempDir("seedbackup-unreadable");
    test::writeFile(folder / "lite-seed-backup.txt", "another wallet\n");
    fs::permissions(folder / "lite-seed-backup.txt", fs::perms::none);
    const std::string at = folder.string();
    // Gives a plain number, 1 for written and 0 for refused, so the same lambda serves both the
    // direct call and the child process.
    const auto write = [&] { return WriteSeedBackup(at, "words", 1).ok ? 1 : 0; };
    // Root reads every file: there the write is tried in a child bound by file modes, as a user is.
    std::string why;
    const std::optional<int> written = ::geteuid() == 0 ? test::inChildBoundByFileModes(write, why) : write();
    // No value means that the child could not be set up, so nothing was learned about the write;
    // the test is skipped with the reason rather than passed.
    if (!written) GTEST_SKIP() << why;
    EXPECT_EQ(*written, 0) << "the unreadable backup was replaced";
    // Reading is allowed again only now, after the attempt, so that the content can be compared by
    // an ordinary user too.
    fs::permissions(folder / "lite-seed-backup.txt", fs::perms::owner_read);
    EXPECT_EQ(test::readFile(folder / "lite-seed-backup.txt"), "another wallet\n");
}

}  // namespace
}  // namespace zentara::ui
