// Damaged store files told to the user, and the light server a damaged settings file lost.
#include "app/store_notice_dialog.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/app.h"
#include "app_context.h"
#include "data/store_notices.h"
#include "i18n/i18n.h"
#include "imgui_frame.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/widgets/overlay_dialog.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using data::StoreEvent;
using data::StoreKind;
using data::StoreNotice;

StoreNotice make(StoreKind kind, StoreEvent event, const std::string& path, const std::string& keptCopy) {
    return data::makeStoreNotice(kind, event, path, keptCopy);
}

// Every case is checked in English, and in German only where a German text is given. The paths in
// the expected texts show which path a message uses: for `KeptAside` it is that of the kept copy,
// for `NotMovable` and `NotOwnFile`, which have no copy, that of the file itself.
TEST(StoreNoticeText, SaysWhereTheKeptCopyIsInTheUsersLanguage) {
    struct Case {
        StoreNotice notice;
        std::string english;
        // Empty means the German text is not compared for this case.
        std::string german;
    };
    const Case cases[] = {
        {make(StoreKind::Settings, StoreEvent::KeptAside, "/a/settings.json", "/a/settings.json.corrupt-1"),
         "Your settings file was damaged. It is kept unchanged at /a/settings.json.corrupt-1. The settings that could "
         "still be read from it are in use; the others are back to their defaults.",
         "Ihre Einstellungsdatei war beschädigt. Sie liegt unverändert unter /a/settings.json.corrupt-1. Die "
         "Einstellungen, die sich noch daraus lesen ließen, werden verwendet; die übrigen stehen wieder auf ihren "
         "Standardwerten."},
        {make(StoreKind::AddressBook, StoreEvent::KeptAside, "/a/book", "/a/addressbook.json.corrupt-2"),
         "Your address book was damaged. It is kept unchanged at /a/addressbook.json.corrupt-2. The contacts that "
         "could still be read from it are shown; the others are only in that copy.",
         ""},
        {make(StoreKind::AddressBook, StoreEvent::PartlyRead, "/a/addressbook.json", "/c"),
         "Some contacts in your address book could not be read and are not shown. The file as it was is kept at /c.",
         ""},
        {make(StoreKind::WalletIndex, StoreEvent::KeptAside, "/a/wallets.json", "/w"),
         "Your list of wallet files was damaged. It is kept unchanged at /w. Wallets that could not be read from it "
         "are listed again once you open them.",
         ""},
        {make(StoreKind::WalletIndex, StoreEvent::PartlyRead, "/a/wallets.json", "/w"),
         "Some entries in your list of wallet files could not be read and are not shown. The file as it was is kept at "
         "/w.",
         ""},
        {make(StoreKind::Settings, StoreEvent::NotMovable, "/a/settings.json", ""),
         "/a/settings.json is damaged and could not be moved aside. It stays where it is and is not saved over until "
         "it can be moved.",
         ""},
        {make(StoreKind::ProgramFile, StoreEvent::KeptAside, "/a/untold.json", "/a/untold.json.corrupt-3"),
         "A damaged file is kept unchanged at /a/untold.json.corrupt-3.", ""},
        {make(StoreKind::AddressBook, StoreEvent::NotOwnFile, "/a/addressbook.json", ""),
         "/a/addressbook.json was not a file of the wallet's own but a link, a second name of another file or a "
         "special file. It was not read: only that name was removed, and whatever it led to is left as it was. The "
         "wallet starts that file anew.",
         "/a/addressbook.json war keine eigene Datei der Wallet, sondern eine Verknüpfung, ein zweiter Name einer "
         "anderen Datei oder eine Sonderdatei. Sie wurde nicht gelesen: Nur dieser Name wurde entfernt, und worauf er "
         "verwies, bleibt, wie es war. Die Wallet legt diese Datei neu an."},
        {make(StoreKind::ProgramFile, StoreEvent::FolderKeptAside, "/a/chat_messages.sqlite-wal",
              "/a/chat_messages.sqlite-wal.kept-4"),
         "A folder stood where one of the wallet's files belongs. It is kept unchanged at "
         "/a/chat_messages.sqlite-wal.kept-4, and the wallet starts that file anew.",
         "An der Stelle einer Datei der Wallet stand ein Ordner. Er liegt unverändert unter "
         "/a/chat_messages.sqlite-wal.kept-4, und die Wallet legt diese Datei neu an."},
    };
    I18n& i18n = I18n::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // Set anew in every round, because the round before may have left the shared `I18n`
        // instance in German.
        ASSERT_TRUE(i18n.loadLanguage("en"));
        EXPECT_EQ(StoreNoticeText(c.notice), c.english);
        if (c.german.empty()) continue;
        ASSERT_TRUE(i18n.loadLanguage("de"));
        EXPECT_EQ(StoreNoticeText(c.notice), c.german);
    }
    // Puts the shared instance back to English for the tests that follow.
    ASSERT_TRUE(i18n.loadLanguage("en"));
}

// Follows one dialog from empty to closed. Adding notices opens it, a notice already held is not
// listed twice, and the question about the server appears only once a notice carries
// `serverChoiceLost`.
TEST(StoreNoticeDialog, TellsEachNoticeOnceAndAsksOnlyForALostServer) {
    StoreNoticeDialog dialog;
    EXPECT_FALSE(dialog.open());
    const StoreNotice book = data::makeStoreNotice(StoreKind::AddressBook, StoreEvent::KeptAside, "/a", "/b");
    StoreNotice settings = data::makeStoreNotice(StoreKind::Settings, StoreEvent::KeptAside, "/s", "/s1");
    dialog.add({book, settings});
    EXPECT_TRUE(dialog.open());
    EXPECT_FALSE(dialog.asksForServer());
    // Only this flag changes; kind, event and both paths stay the same, so the notice still stands
    // for the same damaged file.
    settings.serverChoiceLost = true;
    // Both notices come again, in the other order. The count stays at 2, yet the dialog now asks
    // for a server, so the repeated settings notice must pass its flag on and not simply be
    // dropped.
    dialog.add({settings, book});
    EXPECT_EQ(dialog.notices().size(), 2u);
    EXPECT_TRUE(dialog.asksForServer());
    dialog.close();
    EXPECT_FALSE(dialog.open());
}

// A NUL byte and more after the document.
const std::string kJunk = std::string(1, '\0') + "\x01 junk";

// Base for the tests that run a whole `App` against settings files they damage themselves. Its
// helpers build the undamaged text and ask whether some server is in use.
class StoreNoticeAppTest : public test::ImGuiContextTest {
protected:
    // Pending notices are held outside the `App` and outlive a test. They are taken out here, as
    // the tests below count exactly one.
    StoreNoticeAppTest() { data::takeStoreNotices(); }

    // A settings file in which the user chose their own server and turned the public ones off.
    static std::string chosenSettingsText() {
        Settings chosen;
        chosen.language = "de";
        chosen.wizard_completed = true;
        chosen.lite_wallet.servers = Settings::defaultLiteServers();
        // Runs before the user's own server is inserted, so that one stays enabled. The result is
        // index 0 on and every later entry off.
        for (auto& server : chosen.lite_wallet.servers) server.enabled = false;
        chosen.lite_wallet.servers.insert(chosen.lite_wallet.servers.begin(),
                                          Settings::LiteServer{"https://node.example.org:9067", "My node", true});
        chosen.lite_wallet.sticky_server_url = "https://node.example.org:9067";
        const fs::path whole = test::makeTempDir("chosen") / "settings.json";
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns a string.
        EXPECT_TRUE(chosen.saveTo(whole.string()));
        return test::readFile(whole);
    }

    static bool anyServerEnabled(const Settings& settings) {
        for (const auto& server : settings.lite_wallet.servers)
            if (server.enabled) return true;
        return false;
    }
};

// The start-up reads the settings twice: main's short read of the window size moves a damaged
// file aside, and the App then finds no file. What the user chose must still come back.
TEST_F(StoreNoticeAppTest, TheAppTakesTheChosenServerFromTheCopyAnEarlierReadKept) {
    const std::string text = chosenSettingsText();
    // The document is complete and only the bytes after it are wrong, so every setting can still
    // be read although the file counts as damaged.
    test::writeFile(Settings::getDefaultPath(), text + kJunk);
    Settings windowSize;
    // This stands for the earlier, short read: loading reports failure, and the file is gone from
    // its usual place afterwards.
    EXPECT_FALSE(windowSize.load());
    EXPECT_FALSE(fs::exists(Settings::getDefaultPath()));

    // The app finds no settings file at this point, so the values checked below can come only from
    // the kept copy.
    App app;
    ASSERT_TRUE(app.init());
    const Settings& settings = *app.settings();
    EXPECT_EQ(settings.language, "de");
    EXPECT_TRUE(settings.wizard_completed);
    EXPECT_EQ(settings.lite_wallet.sticky_server_url, "https://node.example.org:9067");
    ASSERT_FALSE(settings.lite_wallet.servers.empty());
    EXPECT_TRUE(settings.lite_wallet.servers[0].enabled);
    // Entries from 1 on are the public servers the user turned off. A fallback to a fresh default
    // list would lose the own server at index 0 or these choices.
    for (std::size_t i = 1; i < settings.lite_wallet.servers.size(); ++i) {
        EXPECT_FALSE(settings.lite_wallet.servers[i].enabled) << settings.lite_wallet.servers[i].url;
    }
    // Saved at once, so the next start does not begin from the defaults.
    Settings next;
    // A second object read from disk shows that the recovered settings were written back to the
    // usual path during `init`.
    ASSERT_TRUE(next.load());
    EXPECT_EQ(next.lite_wallet.sticky_server_url, "https://node.example.org:9067");
    // Told once: one notice, no question.
    const auto notices = data::pendingStoreNotices();
    // The settings were read twice, but the damage is reported once. As the server choice was
    // recovered, there is nothing to ask.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].serverChoiceLost);
    // The copy must match byte for byte. The junk starts with a NUL, which `std::string` compares
    // like any other character, so a copy cut short there would fail.
    EXPECT_EQ(test::readFile(notices[0].keptCopy), text + kJunk);
    app.shutdownSync();
}

// Cut inside the light-wallet group: no server is used, the public ones least of all, until the
// user answers.
TEST_F(StoreNoticeAppTest, ALostServerChoiceUsesNoServerUntilTheUserAnswers) {
    const std::string text = chosenSettingsText();
    // Keeps everything before the `sticky_server_url` key, so the text breaks off in mid-document.
    // The key has to occur in the saved text: for a missing one `find` gives `npos`, and `substr`
    // would return the whole, undamaged text.
    const std::string damaged = text.substr(0, text.find("\"sticky_server_url\""));
    for (const bool usePublic : {true, false}) {
        SCOPED_TRACE(usePublic);
        // The second round must not meet what the first left behind, so both the pending notices
        // and the data directory are cleared before the damaged file is written.
        data::takeStoreNotices();
        fs::remove_all(util::getAppDataDir());
        test::writeFile(Settings::getDefaultPath(), damaged);
        App app;
        ASSERT_TRUE(app.init());
        // No server may be on yet, not even one from the defaults, while the language, which is
        // readable before the cut, is still recovered.
        EXPECT_FALSE(anyServerEnabled(*app.settings()));
        EXPECT_EQ(app.settings()->lite_wallet.sticky_server_url, "");
        EXPECT_EQ(app.settings()->language, "de");
        const auto notices = data::pendingStoreNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].serverChoiceLost);

        // Both answers are tried, one per round. The saved file is then read by a fresh object, so
        // the checks show that the answer lasts beyond this run.
        app.answerLostServerChoice(usePublic);
        Settings saved;
        ASSERT_TRUE(saved.load());
        if (usePublic) {
            EXPECT_TRUE(anyServerEnabled(saved));
            // Saying yes to the public servers also selects one: the first of the default list.
            EXPECT_EQ(saved.lite_wallet.sticky_server_url, Settings::defaultLiteServers().front().url);
            EXPECT_NE(app.currentPage(), ui::LiteNetwork);
        } else {
            EXPECT_FALSE(anyServerEnabled(saved));
            // Saying no leaves every server off and takes the user to the `LiteNetwork` page; the
            // other answer must not end up there.
            EXPECT_EQ(app.currentPage(), ui::LiteNetwork);
        }
        // Either answer settles the matter, so the dialog must not stay open.
        EXPECT_FALSE(app.storeNoticeDialog().open());
        app.shutdownSync();
    }
}

// Another dialog open at the same time (a wallet file's own notice, the About dialog...) is
// closed first: two dialogs drawn over each other would fight for the keyboard and the mouse.
TEST_F(StoreNoticeAppTest, TheNoticesWaitWhileAnotherDialogIsOpen) {
    App app;
    ASSERT_TRUE(app.init());
    // Posted after `init`, so it is `renderStoreNotices` that has to pick it up in the frames
    // below.
    data::postStoreNotice(data::makeStoreNotice(StoreKind::AddressBook, StoreEvent::KeptAside,
                                                "/a/addressbook.json", "/a/addressbook.json.corrupt-1"));
    const auto drawnThisFrame = [] {
        const ImGuiWindow* window = ImGui::FindWindowByName("##OverlayScrim_storenotices");
        // ImGui keeps a window object once it has been created, so finding it proves little;
        // `Active` tells whether it was submitted in the current frame. Before the first drawing
        // the lookup gives null.
        return window != nullptr && window->Active;
    };
    for (int frame = 0; frame < 3; ++frame) {
        test::HeadlessFrame headless;
        bool open = true;
        // The other dialog is begun before `renderStoreNotices` in every frame, so it is already
        // there when the notices decide whether to draw. The end call belongs inside the branch,
        // as it pairs with a begin that returned true.
        if (ui::BeginOverlayDialog(ui::StandardOverlay("Another dialog", &open, 400.0f, "another"))) {
            ui::EndOverlayDialog();
        }
        app.renderStoreNotices();
        EXPECT_FALSE(drawnThisFrame()) << frame;
    }
    // Waiting does not lose the notice: the dialog already holds it and counts as open, though
    // nothing of it has been drawn.
    EXPECT_TRUE(app.storeNoticeDialog().open());
    {
        // The first frame without the other dialog is enough for the notices to appear.
        test::HeadlessFrame headless;
        app.renderStoreNotices();
        EXPECT_TRUE(drawnThisFrame());
    }
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
