// The notice about a kept file, drawn: it stays over the window until the user closes it, shows
// where the copy is, and the next waiting notice follows. A notice that offers something does it
// only from its button; Escape closes any of them, and their buttons fit in the longest languages.
#include <imgui_internal.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/startup.h"
#include "data/settings.h"
#include "i18n/i18n.h"
#include "platform/files.h"
#include "support/test_env.h"
#include "ui/widgets/notifications.h"
#include "util/paths.h"
#include "window_driver.h"

namespace zentara {
namespace {

using FileNoticesWindowTest = test::DrivenWindowTest;

// Two notices are posted back to back, so the queue's order and its count are checked as well as
// the drawing. The second must stay off the screen until the first is closed by its button.
TEST_F(FileNoticesWindowTest, ANoticeStaysUntilClosedAndShowsWhereTheCopyIs) {
    wallet::LiteWalletFileEvents damaged;
    damaged.restoredFrom = "/home/user/.local/share/hollinzentaralite/hollinzentaralite-wallet.dat.bak";
    damaged.problem = "The wallet file failed its integrity check: note 0 of transaction 5f2e: its value, address and "
                      "randomness do not give the commitment its witness holds";
    damaged.kept = {"/home/user/.local/share/hollinzentaralite/hollinzentaralite-wallet.dat.corrupt-1766050000"};
    app_->postFileNotice(liteWalletFileNotice(damaged));
    app_->postFileNotice({"Settings file kept", "The settings file could not be read. It was kept here:",
                          {"/home/user/.local/share/VantorMorvelLite/settings.json.corrupt-1766050000"}, ""});

    const std::string title = I18n::instance().translate("lite_backup_restored_title");
    const std::string close = I18n::instance().translate("close");
    // The second notice's title is watched from the start, so the wait after the first close can
    // find it without another call to watch.
    watch({title, close, "Settings file kept"});
    ASSERT_TRUE(stepUntil([&] { return !drawn(title).empty() && !drawn(close).empty(); }));
    shoot("file_notices", "wallet_restored_from_backup");

    // It does not go by itself.
    step(30);
    EXPECT_FALSE(drawn(title).empty());
    // The count includes the notice on screen: two were posted and none closed, so it is 2 here
    // and 1 once the first has gone.
    EXPECT_EQ(app_->fileNotices().waiting(), 2u);

    ASSERT_TRUE(clickText(close));
    ASSERT_TRUE(stepUntil([&] { return !drawn("Settings file kept").empty(); }));
    EXPECT_TRUE(drawn(title).empty());
    EXPECT_EQ(app_->fileNotices().waiting(), 1u);
    shoot("file_notices", "next_notice");
    ASSERT_TRUE(clickText(close));
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));
}

// The text is looked up in the language loaded at the moment of the call and returned as a copy.
// Call it after loadLanguage or a restart, since a string fetched earlier stays in the old
// language.
std::string tr(const char* key) { return I18n::instance().translate(key); }

// After a restore beside an earlier wallet, the notice names the two files kept: each path is
// drawn to its end inside the dialog, wrapped where the box ends, in the longest languages.
TEST_F(FileNoticesWindowTest, TheKeptWalletsPathsWrapInsideTheNoticeInEveryLanguage) {
    // The long user name makes each path too wide for one line, which is what forces the wrapping
    // measured below.
    const std::string folder = "/home/a-rather-long-user-name/.local/share/hollinzentaralite/";
    wallet::LiteWalletFileEvents kept;
    kept.kept = {folder + "hollinzentaralite-wallet.dat.replaced-1766050100",
                 folder + "hollinzentaralite-wallet.dat.bak.replaced-1766050100"};
    for (const char* code : {"ru", "de", "en"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(code));
        app_->postFileNotice(liteWalletFileNotice(kept));
        const std::string title = tr("lite_wallet_kept_title");
        // A wrapped path is not drawn in one piece, so its tail is looked for instead. The two
        // tails tell the files apart: the second path ends in "dat.bak.replaced-", so
        // "dat.replaced-1766050100" matches the first path alone.
        const std::vector<std::string> ends = {"dat.replaced-1766050100", "bak.replaced-1766050100"};
        watch({title, ends[0], ends[1]});
        ASSERT_TRUE(stepUntil([&] { return !drawn(title).empty(); })) << code;
        step(4);
        watch({title, ends[0], ends[1]});
        const ImGuiWindow* dialog = nullptr;
        // ImGui keeps windows in its list after they stop being drawn, so the name alone could
        // find the dialog of an earlier round. WasActive limits the match to one that was
        // submitted in the previous frame.
        for (const ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find("filenotice") != std::string::npos && window->WasActive) dialog = window;
        }
        ASSERT_NE(dialog, nullptr) << code;
        for (const std::string& end : ends) {
            ASSERT_FALSE(drawn(end).empty()) << code << ": the path is cut before " << end;
            // A tail may be drawn more than once, so the right edge of each drawing is compared
            // with the dialog's own edge and not with that of the program's window.
            for (const test::DrawnBox& box : drawn(end)) EXPECT_LE(box.max.x, dialog->Rect().Max.x) << code << ": " << end;
        }
        shoot("file_notices", std::string("wallet_kept_") + code);
        key(SDL_SCANCODE_ESCAPE);
        // The queue must be empty before the next language is loaded; otherwise the next notice
        // would wait behind this one, which was built with the old language's text.
        ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); })) << code;
    }
    // The translations are a process-wide instance, so English is put back for the tests that run
    // after this one.
    I18n::instance().loadLanguage("en");
}

// The refusal is handed to the chain view notices as the server's raw text. The escaped quotes
// belong to it, so the notices are given a message with quotes and braces inside.
const char* const kRefusal =
    "Error: SendResponse { error_code: -26, error_message: \"18: bad-txns-shielded-requirements-not-met\" }";

// Works on real files in two rounds: Escape with both copies listed must leave both, then the
// button with one copy listed must remove that one.
TEST_F(FileNoticesWindowTest, PlainCopiesGoOnlyByTheirButtonAndEscapeKeepsThem) {
    namespace fs = std::filesystem;
    const fs::path folder = util::getLiteWalletDir();
    fs::create_directories(folder);
    const std::string first = (folder / "hollinzentaralite-wallet.dat.corrupt-1766050000").string();
    const std::string second = (folder / "hollinzentaralite-wallet.dat.replaced-1766050100").string();
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before a notice is built from the paths.
    for (const auto& path : {first, second}) std::ofstream(path) << "a seed in the clear";

    app_->postFileNotice(plainCopiesNotice({first, second}));
    const std::string title = tr("plain_copies_title");
    const std::string remove = tr("plain_copies_delete");
    const std::string keep = tr("plain_copies_keep");
    watch({title, remove, keep});
    ASSERT_TRUE(stepUntil([&] { return !drawn(title).empty() && !drawn(remove).empty() && !drawn(keep).empty(); }));
    shoot("file_notices", "plain_copies");
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));
    EXPECT_TRUE(fs::exists(first) && fs::exists(second)) << "closing deletes nothing";

    // Only the first copy is listed this time. The second stays in the same folder as a control:
    // it must outlive the deletion, which shows that the button acts on the notice's own paths and
    // not on whatever lies in the folder.
    app_->postFileNotice(plainCopiesNotice({first}));
    ASSERT_TRUE(stepUntil([&] { return !drawn(remove).empty(); }));
    // The wait just above has proved that the label was drawn, so front() has a box to return.
    click(drawn(remove).front().centre());
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(toastShown(tr("plain_copies_deleted")));
}

// A copy that is a hard link of a file elsewhere (a backup snapshot) is not overwritten: its name
// goes from the wallet folder, the file elsewhere keeps every byte, and the user is told so.
TEST_F(FileNoticesWindowTest, AHardLinkedCopyIsOnlyUnlinkedAndTheUserIsTold) {
    namespace fs = std::filesystem;
    const fs::path folder = util::getLiteWalletDir();
    fs::create_directories(folder);
    // The snapshot lies outside the wallet folder but must be on the same file system, because a
    // hard link cannot cross from one to another. It is also written before the link is made, as
    // the link needs an existing file.
    const fs::path snapshot = test::makeTempDir("snapshot") / "hollinzentaralite-wallet.dat";
    std::ofstream(snapshot) << "a seed in the clear";
    const std::string linked = (folder / "hollinzentaralite-wallet.dat.replaced-1766050200").string();
    fs::create_hard_link(snapshot, linked);

    // Held by reference, so countOf sees toasts added after this point.
    const auto& history = ui::Notifications::instance().history;
    const auto countOf = [&](const std::string& text) {
        return std::count_if(history.begin(), history.end(), [&](const auto& entry) { return entry.message == text; });
    };
    // The history belongs to a process-wide instance and may already hold this toast from another
    // test. The count is therefore compared with its value before the click and not with zero.
    const auto deletedBefore = countOf(tr("plain_copies_deleted"));
    app_->postFileNotice(plainCopiesNotice({linked}));
    const std::string remove = tr("plain_copies_delete");
    const std::string told = tr("plain_copies_linked_title");
    // The title of the notice that follows the click is watched along with the button that leads
    // to it, so one call covers both.
    watch({remove, told, tr("close")});
    ASSERT_TRUE(stepUntil([&] { return !drawn(remove).empty(); }));
    // Asked first, it says that this copy is only unlinked.
    shoot("file_notices", "plain_copy_hard_linked_question");
    click(drawn(remove).front().centre());
    // What became of the copy stays over the window, with the name it had, until it is closed.
    ASSERT_TRUE(stepUntil([&] { return !drawn(told).empty(); }));
    EXPECT_FALSE(fs::exists(linked));
    // Both names led to the same data on disk, so overwriting the copy through its name in the
    // wallet folder would have shown up here as changed text.
    EXPECT_EQ(test::readFile(snapshot), "a seed in the clear");
    ASSERT_NE(app_->fileNotices().current(), nullptr);
    // The path is still listed although nothing exists under it any more: the notice reports the
    // name the copy had.
    EXPECT_EQ(app_->fileNotices().current()->paths, std::vector<std::string>{linked});
    EXPECT_EQ(countOf(tr("plain_copies_deleted")), deletedBefore) << "no word of an overwrite";
    shoot("file_notices", "plain_copy_hard_linked");
    ASSERT_TRUE(clickText(tr("close")));
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));
}

// Neither offer is accepted here. Both notices are closed with Escape, and the queue must be empty
// after each, so closing the first does not bring up the second offer by itself.
TEST_F(FileNoticesWindowTest, TheRescanOfferShowsTheRefusalAndClosesOnEscape) {
    app_->postFileNotice(chainViewNotice(kRefusal));
    const std::string title = tr("chain_view_title");
    const std::string rescan = tr("chain_view_rescan");
    watch({title, rescan, tr("close")});
    ASSERT_TRUE(stepUntil([&] { return !drawn(title).empty() && !drawn(rescan).empty(); }));
    shoot("file_notices", "chain_view");
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));

    // After that rescan: the scan from the start, and why.
    app_->postFileNotice(chainViewFullScanNotice(kRefusal));
    const std::string scan = tr("chain_view_full_scan");
    watch({title, scan, tr("close")});
    // Both chain view notices have the same title, so the title alone would not tell which one is
    // up. The button's label does.
    ASSERT_TRUE(stepUntil([&] { return !drawn(title).empty() && !drawn(scan).empty(); }));
    shoot("file_notices", "chain_view_full");
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));
}

// A starting tree the wallet did not take from the server: the notice says why with both
// heights, in English and in German (the longest), offers nothing but closing, and closes on
// Escape.
TEST_F(FileNoticesWindowTest, TheStartingTreeNoticeSaysWhyAndClosesOnEscape) {
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        app_->postFileNotice(startTreeRefusedNotice(
            {3093000, 419200, "its tree (812 commitments) is not the one of the height 3092900 with the blocks above it"}));
        const std::string title = tr("start_tree_refused_title");
        watch({title, tr("close")});
        ASSERT_TRUE(stepUntil([&] { return !drawn(title).empty() && !drawn(tr("close")).empty(); }));
        shoot("file_notices", std::string("start_tree_") + language);
        // The box is copied before Escape closes the notice. Its right and bottom edges are the
        // ones compared with the window, since longer text pushes the button that way.
        const test::DrawnBox close = drawn(tr("close")).front();
        EXPECT_LE(close.max.x, static_cast<float>(platform_.gl.width));
        EXPECT_LE(close.max.y, static_cast<float>(platform_.gl.height));
        key(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));
    }
    I18n::instance().loadLanguage("en");
}

// The buttons of both notices side by side in German and in Russian: each label drawn whole,
// none over another, all inside the window.
TEST_F(FileNoticesWindowTest, TheNoticesButtonsFitInGermanAndRussian) {
    for (const char* language : {"de", "ru"}) {
        SCOPED_TRACE(language);
        // The callback writes the settings before the new App reads them, so the language comes in
        // by the same path as at a normal start. The macro is needed because a fatal failure
        // inside a called function ends that function and not the test.
        ASSERT_NO_FATAL_FAILURE(restartApp([&] {
            // The text stops inside the open quote of the language value; the next line adds the
            // code and closes both the string and the object, giving for example "language": "de".
            const std::string settings = "{\n    \"lite_wallet\": {\"rollout_override\": \"force_off\"},\n    \"language\": \"";
            test::writeFile(Settings::getDefaultPath(), settings + language + "\"\n}\n");
        }));
        // Shows that the settings were read. Without it, a file that failed to load would leave
        // the labels in another language and the fit would be measured on the wrong words.
        ASSERT_EQ(I18n::instance().currentLanguage, language);
        struct Shown {
            FileNotice notice;
            // Listed in the order they stand from left to right, which the overlap check below
            // relies on.
            std::vector<std::string> buttons;
            const char* shot;
        };
        // Built inside the loop, after the restart, because the notices and the expected labels
        // take their text from the language loaded now.
        const std::vector<Shown> notices{
            {plainCopiesNotice({util::getLiteWalletDir() + "hollinzentaralite-wallet.dat.corrupt-1766050000"}),
             {tr("plain_copies_delete"), tr("file_notice_open_folder"), tr("plain_copies_keep")}, "plain_copies"},
            {chainViewNotice(kRefusal), {tr("chain_view_rescan"), tr("close")}, "chain_view"},
            {chainViewFullScanNotice(kRefusal), {tr("chain_view_full_scan"), tr("close")}, "chain_view_full"},
        };
        for (const auto& shown : notices) {
            app_->postFileNotice(shown.notice);
            watch(shown.buttons);
            ASSERT_TRUE(stepUntil([&] {
                for (const auto& label : shown.buttons) {
                    if (drawn(label).empty()) return false;
                }
                return true;
            }));
            shoot("file_notices", std::string(shown.shot) + "_" + language);
            std::vector<test::DrawnBox> boxes;
            for (const auto& label : shown.buttons) boxes.push_back(drawn(label).front());
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_GE(boxes[i].min.x, 0.0f) << shown.buttons[i];
                EXPECT_LE(boxes[i].max.x, static_cast<float>(platform_.gl.width)) << shown.buttons[i];
                if (i > 0) {
                    // Comparing neighbours is enough: if each button starts to the right of the
                    // one before, no two can overlap. With a right edge at 210 the next may start
                    // at 211 but not at 210.
                    EXPECT_LT(boxes[i - 1].max.x, boxes[i].min.x) << shown.buttons[i - 1] << " / " << shown.buttons[i];
                }
            }
            key(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));
        }
    }
}

// Every notice's buttons in every carried language: each label drawn whole, inside the notice,
// none over another; where three do not fit one line, the last goes to the next.
TEST_F(FileNoticesWindowTest, EveryNoticesButtonsAreWholeInEveryLanguage) {
    wallet::LiteWalletUnreadable unreadable;
    unreadable.walletFile = "empty";
    unreadable.backup = "damaged";
    unreadable.kept = {util::getLiteWalletDir() + "hollinzentaralite-wallet.dat.corrupt-1766050000"};
    // English comes last, so the loop itself leaves the shared translations in English.
    for (const char* language : {"de", "es", "fr", "ja", "ko", "pt", "ru", "zh", "en"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        struct Shown {
            FileNotice notice;
            std::vector<std::string> buttons;
        };
        const std::vector<Shown> notices{
            {liteWalletUnreadableNotice(unreadable),
             {tr("lite_restore_title"), tr("file_notice_open_folder"), tr("close")}},
            {plainCopiesNotice({util::getLiteWalletDir() + "hollinzentaralite-wallet.dat.corrupt-1766050000"}),
             {tr("plain_copies_delete"), tr("file_notice_open_folder"), tr("plain_copies_keep")}},
            {chainViewNotice(kRefusal), {tr("chain_view_rescan"), tr("close")}},
            {chainViewFullScanNotice(kRefusal), {tr("chain_view_full_scan"), tr("close")}},
        };
        for (std::size_t n = 0; n < notices.size(); ++n) {
            const Shown& shown = notices[n];
            // A second trace inside the language's one, so a failure names both the language and
            // the notice, by its first button.
            SCOPED_TRACE(shown.buttons.front());
            app_->postFileNotice(shown.notice);
            const ImGuiWindow* dialog = nullptr;
            ASSERT_TRUE(stepUntil([&] {
                // The labels are watched and the dialog looked up afresh on each try, so a try
                // that finds no dialog does not go on with the pointer of an earlier one.
                watch(shown.buttons);
                dialog = nullptr;
                for (const ImGuiWindow* window : GImGui->Windows) {
                    if (std::string(window->Name).find("OverlayDialogContent_filenotice") != std::string::npos &&
                        window->WasActive) {
                        dialog = window;
                    }
                }
                if (!dialog) return false;
                for (const auto& label : shown.buttons) {
                    if (drawn(label).empty()) return false;
                }
                return true;
            }, 60)) << "a label is cut or missing";
            step(3);
            watch(shown.buttons);
            std::vector<test::DrawnBox> boxes;
            // The lowest drawing of each: a label's word may stand in the notice's text too.
            for (const auto& label : shown.buttons) {
                const auto all = drawn(label);
                ASSERT_FALSE(all.empty()) << label << " is cut";
                // Picks the box with the greatest top edge. If a word is drawn at y 120 in the
                // text and at y 400 on its button, the one at 400 is measured.
                boxes.push_back(*std::max_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
                    return a.min.y < b.min.y;
                }));
            }
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_TRUE(dialog->Rect().Contains(ImRect(boxes[i].min, boxes[i].max))) << shown.buttons[i];
                for (std::size_t j = 0; j < i; ++j) {
                    // A later button may stand to the right of an earlier one or on a line below
                    // it, and either is enough. With two on the first line ending at y 430 and the
                    // third starting at y 440, the third passes even where it lies under the
                    // others. Each pair is compared, since neighbours alone prove nothing once the
                    // buttons wrap.
                    const bool apart = boxes[j].max.x < boxes[i].min.x || boxes[j].max.y < boxes[i].min.y;
                    EXPECT_TRUE(apart) << shown.buttons[j] << " / " << shown.buttons[i];
                }
            }
            if (std::string(language) == "de" || std::string(language) == "ru") {
                shoot("file_notices", "buttons_" + std::to_string(n) + "_" + language);
            }
            key(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }, 60));
        }
    }
}

}  // namespace
}  // namespace zentara

namespace zentara {
namespace {

// A folder at a log's name, met before the App exists (the logs are opened at start-up), and one
// at the window layout's name while the program runs: each is told on screen, in the user's
// language, with where the folder is now, and nothing in it changed.
TEST_F(FileNoticesWindowTest, AFolderMovedFromTheProgramsNamesIsToldOnScreenInTheUsersLanguage) {
    namespace fs = std::filesystem;
    const fs::path dir = util::getConfigDir();
    // Where the program's own file stood: the user's folder in its place.
    const auto plant = [](const fs::path& at) {
        // Clears a file left by the program so that a folder can take its name; if nothing is
        // there, the call does no harm. It would throw on a folder with something in it, so the
        // name must not be planted twice without a move in between.
        fs::remove(at);
        fs::create_directories(at);
        std::ofstream(at / "notes.txt") << "the user's";
    };
    ASSERT_NO_FATAL_FAILURE(restartApp([&] {
        const std::string settings = "{\n    \"lite_wallet\": {\"rollout_override\": \"force_off\"},\n    \"language\": \"de\"\n}\n";
        test::writeFile(Settings::getDefaultPath(), settings);
        plant(dir / "perf.log");
        std::error_code ec;
        // Opening the log for appending is what moves the folder aside. A valid descriptor shows
        // that a file could be opened under the name the folder held, and this happens before the
        // new App exists.
        const int fd = platform::openFileForAppend((dir / "perf.log").string(), ec);
        ASSERT_GE(fd, 0) << ec.message();
        ::close(fd);
    }));
    ASSERT_EQ(I18n::instance().currentLanguage, "de");
    const auto keptOf = [&](const char* name) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            // rfind with position 0 is a test for a prefix: "perf.log.kept-" and whatever follows
            // matches. The first match in directory order is returned, and an empty path if there
            // is none, so the answer is clear only while one kept folder per name exists.
            if (entry.path().filename().string().rfind(std::string(name) + ".kept-", 0) == 0) return entry.path();
        }
        return fs::path();
    };
    const fs::path perf = keptOf("perf.log");
    ASSERT_FALSE(perf.empty());
    EXPECT_EQ(test::readFile(perf / "notes.txt"), "the user's");

    const std::string title = tr("folder_moved_aside_title");
    // Compares with the English wording, so a missing German translation that falls back to
    // English fails here and does not pass as a drawn title.
    ASSERT_NE(title, "A folder was moved out of the program's way") << "said in German";
    watch({title, perf.string()});
    ASSERT_TRUE(stepUntil([&] {
        watch({title, perf.string()});
        return !drawn(title).empty() && !drawn(perf.string()).empty();
    })) << "the move before the App existed is not told";
    ASSERT_NE(app_->fileNotices().current(), nullptr);
    EXPECT_NE(app_->fileNotices().current()->message.find("perf.log"), std::string::npos);
    shoot("file_notices", "folder_moved_from_perf_log_de");
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));

    plant(dir / "imgui.ini");
    ASSERT_TRUE(saveLayoutFile((dir / "imgui.ini").string()));
    const fs::path layout = keptOf("imgui.ini");
    ASSERT_FALSE(layout.empty());
    // The folder is taken away before the notice is drawn, which shows that the notice does not
    // need it to be still there. It also leaves no "imgui.ini.kept-" name behind, so the later
    // keptOf call for the same name finds the new folder and not this one.
    fs::rename(layout, dir / "moved-by-the-user");
    ASSERT_TRUE(stepUntil([&] {
        watch({title, layout.string()});
        return !drawn(title).empty() && !drawn(layout.string()).empty();
    })) << "the move while running is not told";
    EXPECT_NE(app_->fileNotices().current()->message.find("imgui.ini"), std::string::npos);
    EXPECT_EQ(test::readFile(dir / "moved-by-the-user" / "notes.txt"), "the user's");
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));
    // Some further frames give a repeated notice the time to appear; the queue must still be empty
    // after them.
    step(5);
    EXPECT_TRUE(app_->fileNotices().empty()) << "told once";

    // Moved as the program ends (the window layout is saved last): told at the next start.
    plant(dir / "imgui.ini");
    ASSERT_TRUE(saveLayoutFile((dir / "imgui.ini").string()));
    // Called after the move and before any further step, because a step would tell of the move in
    // this run, as it did above. What is kept here is what the next App shows.
    app_->keepFoldersMovedAsideForTheNextStart();
    // The path is read before the restart, so the text waited for is the place the folder had when
    // the program ended.
    const fs::path atTheEnd = keptOf("imgui.ini");
    // No callback is passed, so the settings written earlier still apply: the App starts in German
    // again and the title fetched above still matches.
    ASSERT_NO_FATAL_FAILURE(restartApp());
    ASSERT_TRUE(stepUntil([&] {
        watch({title, atTheEnd.string()});
        return !drawn(title).empty() && !drawn(atTheEnd.string()).empty();
    })) << "the move at the end is not told at the next start";
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));

    // And the backup that could not be written says why in German too.
    wallet::LiteWalletFileEvents save;
    // This raw English text is what the notice must not fall back on. The reason and the error
    // number select the translated sentence: EISDIR leads to the text of "file_error_folder".
    save.backupError = "Is a directory (os error 21)";
    save.backupErrorReason = "os_error";
    save.backupOsError = EISDIR;
    // One set of events can give several notices, so each is posted. The list is a temporary owned
    // by the loop, which is why its notices can be moved out. The single Escape below must empty
    // the queue, so these events are expected to give one.
    for (FileNotice& notice : liteWalletFileNotices(save)) app_->postFileNotice(std::move(notice));
    const std::string details = tr("file_notice_details") + std::string(": ") + tr("file_error_folder");
    ASSERT_TRUE(stepUntil([&] {
        watch({details});
        return !drawn(details).empty();
    })) << details;
    shoot("file_notices", "backup_failed_de");
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }));
}

}  // namespace
}  // namespace zentara
