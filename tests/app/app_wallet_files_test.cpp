// The full-node actions this edition declines, and the polls that report a wallet switch or
// restore finished on another thread, fed through the App's hand-over points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "app/app.h"
#include "app_context.h"
#include "data/settings.h"
#include "i18n/i18n.h"
#include "util/paths.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

using ui::NotificationLevel;

constexpr const char* kLifecycle = "Full-node lifecycle actions are unavailable in lite build";
// Toasts and dialog text are compared as whole strings, so these must match the App's wording
// exactly.
constexpr const char* kTimedOut =
    "Couldn't switch wallets \xE2\x80\x94 the running node didn't release its connection in time. It's still on the "
    "previous wallet.";
constexpr const char* kReverted = "Couldn't open that wallet \xE2\x80\x94 reverted to the previous one.";
constexpr const char* kCorrupt = "The wallet file could not be opened and may be damaged. You can try to repair it.";

class AppWalletFilesTest : public test::ImGuiContextTest {
protected:
    // The wallet name is saved as well as set, so memory and disk agree before each test. The
    // toasts are cleared last to drop any from start-up.
    AppWalletFilesTest() {
        EXPECT_TRUE(app_.init());
        app_.settings()->active_wallet_file = "wallet-main.dat";
        EXPECT_TRUE(app_.settings()->save());
        toasts().clear();
    }
    ~AppWalletFilesTest() override { app_.shutdownSync(); }

    static std::deque<ui::Toast>& toasts() { return ui::Notifications::instance().activeToasts; }
    // Reads the file into a new Settings object, since the App's own copy would not show whether a
    // change was saved. The text for a failed load matches no wallet name, so the comparison fails
    // visibly.
    static std::string savedActiveWallet() {
        Settings saved;
        return saved.load() ? saved.active_wallet_file : std::string("<unreadable>");
    }

    App app_;
};

// Key exports an interrupted run left in the node's folder are destroyed at start-up; one whose
// data another name holds loses only its name, and the user learns which file that was and
// that its contents remain elsewhere. An export that was overwritten is not told of.
class KeyExportSweepTest : public test::ImGuiContextTest {};

TEST_F(KeyExportSweepTest, AnExportWhoseDataRemainsElsewhereIsToldOfByName) {
    namespace fs = std::filesystem;
    const fs::path data = util::getDataDir();
    fs::create_directories(data);
    // Lies outside the swept folder but under the same home, as a hard link needs both names on
    // one file system.
    const fs::path snapshot = data.parent_path().parent_path() / "snapshot-of-keys";
    // The temporary stream closes at the end of the statement, so the contents are on file before
    // the link is made.
    std::ofstream(snapshot) << "keys";
    const fs::path linked = data / "vantordecryptexport1";
    // The first export now shares its data with the snapshot, while the second is the only name of
    // its data. That difference decides between removing just the name and overwriting the
    // contents.
    fs::create_hard_link(snapshot, linked);
    std::ofstream(data / "vantordecryptexport2") << "keys";

    std::optional<App> app;
    // The optional delays construction until the files are in place; the sweep happens in the
    // constructor, without init().
    app.emplace();
    EXPECT_FALSE(fs::exists(linked));
    EXPECT_FALSE(fs::exists(data / "vantordecryptexport2"));
    std::ifstream in(snapshot);
    // Overwriting through the linked name would have changed this file too, so intact contents
    // show that only the name was removed.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "keys");
    const FileNotice* notice = app->fileNotices().current();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title, I18n::instance().translate("key_exports_name_only_title"));
    EXPECT_EQ(notice->message, I18n::instance().translate("key_exports_name_only_msg"));
    EXPECT_EQ(notice->paths, std::vector<std::string>{linked.string()});
    // One notice waits, the one for the linked file; the overwritten export adds none.
    EXPECT_EQ(app->fileNotices().waiting(), 1u);
}

TEST_F(AppWalletFilesTest, EachDeclinedActionWarnsOnEveryCallAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(App&)> call;
        const char* text;
    };
    const Case cases[] = {
        {"startMining", [](App& app) { app.startMining(4); }, "Solo mining is unavailable in lite build"},
        {"rebuildRecoveredWallet", [](App& app) { app.rebuildRecoveredWallet(); }, kLifecycle},
        {"restoreOriginalWallet", [](App& app) { app.restoreOriginalWallet(); }, kLifecycle},
        {"switchWallet", [](App& app) { app.switchWallet("wallet-old.dat", true, true); }, kLifecycle},
        {"rescanFromHeight", [](App& app) { app.rescanFromHeight(1000); }, kLifecycle},
    };
    // Asked from the same function with the same name and fallback instead of a fixed number, so
    // the check holds when a skin sets its own duration.
    const float duration = ui::Notifications::durationFor("duration-warning", 3.5f);
    for (const Case& c : cases) {
        toasts().clear();
        c.call(app_);
        // The second call shows that repeated warnings are not merged or held back.
        c.call(app_);
        ASSERT_EQ(toasts().size(), 2u) << c.name;
        for (const ui::Toast& toast : toasts()) {
            EXPECT_EQ(toast.message, c.text) << c.name;
            EXPECT_EQ(toast.level, NotificationLevel::Warning) << c.name;
            EXPECT_FLOAT_EQ(toast.durationSeconds, duration) << c.name;
        }
        // The active wallet is checked in memory and on disk, since a declined switch must change
        // neither.
        EXPECT_EQ(app_.settings()->active_wallet_file, "wallet-main.dat") << c.name;
        EXPECT_EQ(savedActiveWallet(), "wallet-main.dat") << c.name;
        EXPECT_FALSE(app_.walletSwitchInProgress()) << c.name;
        EXPECT_FALSE(app_.switchRunning()) << c.name;
        EXPECT_EQ(app_.switchPhase(), 0) << c.name;
        EXPECT_FALSE(app_.walletRecoveryDialogOpen()) << c.name;
        EXPECT_FALSE(app_.state().rescanning) << c.name;
        EXPECT_FALSE(app_.state().generate) << c.name;
    }
}

TEST_F(AppWalletFilesTest, WithNothingPublishedThePollsTouchNothing) {
    // Both a switch and a restore look as if they are running, but no outcome has been reported.
    // The polls must wait for a report and not conclude anything from these states.
    app_.setWalletSwitchStateForTest(true, true, 3);
    app_.setWalletRecoveryStateForTest(true, 1);
    for (int frame = 0; frame < 5; ++frame) app_.update();
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(app_.switchRunning());
    EXPECT_TRUE(app_.walletSwitchInProgress());
    EXPECT_EQ(app_.switchPhase(), 3);
    EXPECT_TRUE(app_.switchErrorText().empty());
    EXPECT_EQ(app_.walletRecoveryState(), 1);
    EXPECT_FALSE(app_.recoveryRescanNotice());
    EXPECT_EQ(app_.settings()->active_wallet_file, "wallet-main.dat");
}

TEST_F(AppWalletFilesTest, ARevertedSwitchGoesBackToThePreviousWalletAndSaysWhy) {
    struct Case {
        const char* name;
        std::string previous;
        bool corrupt;
        bool timedOut;
        bool dialogShown;
        std::string text;
        std::string activeAfter;
    };
    // The text is chosen in a fixed order: a time-out first, then a damaged file, otherwise the
    // plain revert. With both flags set the time-out text is used. An empty previous name leaves
    // the active wallet as it is.
    const Case cases[] = {
        {"plain, toast", "wallet-old.dat", false, false, false, kReverted, "wallet-old.dat"},
        {"corrupt, toast", "wallet-old.dat", true, false, false, kCorrupt, "wallet-old.dat"},
        {"time-out wins over corrupt", "wallet-old.dat", true, true, false, kTimedOut, "wallet-old.dat"},
        {"same wallet saves nothing", "wallet-main.dat", false, false, false, kReverted, "wallet-main.dat"},
        {"no previous wallet saves nothing", "", false, false, false, kReverted, "wallet-main.dat"},
        {"dialog shown takes the text", "wallet-old.dat", false, true, true, kTimedOut, "wallet-old.dat"},
        {"dialog shown, corrupt", "wallet-old.dat", true, false, true, kCorrupt, "wallet-old.dat"},
    };
    for (const Case& c : cases) {
        // Each row starts again from wallet-main.dat in memory and on disk, because the row before
        // may have gone back to another wallet.
        app_.settings()->active_wallet_file = "wallet-main.dat";
        ASSERT_TRUE(app_.settings()->save());
        toasts().clear();
        app_.setWalletSwitchStateForTest(true, c.dialogShown, 3);
        app_.reportWalletSwitchReverted(c.previous, c.corrupt, c.timedOut);
        app_.update();

        EXPECT_FALSE(app_.switchRunning()) << c.name;
        EXPECT_FALSE(app_.switchAwaitingReconnect()) << c.name;
        EXPECT_EQ(app_.settings()->active_wallet_file, c.activeAfter) << c.name;
        EXPECT_EQ(savedActiveWallet(), c.activeAfter) << c.name;
        // When the active wallet changes, the vault has to change with it, or it would still
        // belong to the wallet that failed to open.
        if (c.activeAfter != "wallet-main.dat") {
            ASSERT_NE(app_.secureVault(), nullptr);
            EXPECT_EQ(app_.secureVault()->vaultId(), security::SecureVault::idForWalletFile(c.activeAfter)) << c.name;
        }
        // The failure is shown in one place only. An open dialog takes the text and moves from
        // phase 3 to 4; without a dialog an error toast appears and the phase stays 3.
        if (c.dialogShown) {
            EXPECT_TRUE(toasts().empty()) << c.name;
            EXPECT_TRUE(app_.walletSwitchInProgress()) << c.name;  // the failure stays on screen
            EXPECT_EQ(app_.switchPhase(), 4) << c.name;
            EXPECT_EQ(app_.switchErrorText(), c.text) << c.name;
        } else {
            ASSERT_EQ(toasts().size(), 1u) << c.name;
            EXPECT_EQ(toasts().front().message, c.text) << c.name;
            EXPECT_EQ(toasts().front().level, NotificationLevel::Error) << c.name;
            EXPECT_FLOAT_EQ(toasts().front().durationSeconds, ui::Notifications::durationFor("duration-error", 4.0f));
            EXPECT_EQ(app_.switchPhase(), 3) << c.name;
        }
        // Reported once: the next frames stay quiet.
        toasts().clear();
        app_.update();
        EXPECT_TRUE(toasts().empty()) << c.name;
    }
}

TEST_F(AppWalletFilesTest, TheTimeOutFlagIsUsedUpByItsRevert) {
    // No switch was set up here, yet the report is still handled by the next update().
    app_.reportWalletSwitchReverted("wallet-old.dat", false, true);
    app_.update();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts().front().message, kTimedOut);
    toasts().clear();
    // A later revert without a time-out must not inherit it.
    app_.reportWalletSwitchReverted("wallet-old.dat", false, false);
    app_.update();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts().front().message, kReverted);
}

TEST_F(AppWalletFilesTest, ARestoreOutcomeIsToastedAndFillsARunningDialog) {
    struct Case {
        const char* name;
        int status;
        std::string message;
        bool dialogOpen;
        int dialogState;
        NotificationLevel level;
        std::string toast;
        float seconds;
        int stateAfter;
        bool rescanNotice;
    };
    // Status 0, 1 and 2 give a success, warning and error toast for 12, 20 and 25 seconds. Only
    // success replaces an empty message with a default text. A dialog in state 1 moves to 2 for
    // status 0 or 1 and to 3 for status 2, and only status 0 raises the rescan notice. A dialog in
    // state 0 is left alone.
    const Case cases[] = {
        {"done, default text", 0, "", false, 0, NotificationLevel::Success, "Original wallet restored.", 12, 0, false},
        {"done, own text", 0, "Restored 3 keys", false, 0, NotificationLevel::Success, "Restored 3 keys", 12, 0,
         false},
        {"warning", 1, "Restored; rescan needed", false, 0, NotificationLevel::Warning, "Restored; rescan needed", 20,
         0, false},
        {"failed, empty text", 2, "", false, 0, NotificationLevel::Error, "", 25, 0, false},
        {"done, dialog running", 0, "", true, 1, NotificationLevel::Success, "Original wallet restored.", 12, 2, true},
        {"warning, dialog running", 1, "Partial", true, 1, NotificationLevel::Warning, "Partial", 20, 2, false},
        {"failed, dialog running", 2, "Copy failed", true, 1, NotificationLevel::Error, "Copy failed", 25, 3, false},
        {"dialog still choosing", 0, "", true, 0, NotificationLevel::Success, "Original wallet restored.", 12, 0,
         false},
    };
    for (const Case& c : cases) {
        // A new App for each row, so no result, message or notice is left over from the row
        // before.
        App app;
        ASSERT_TRUE(app.init());
        toasts().clear();
        app.setWalletRecoveryStateForTest(c.dialogOpen, c.dialogState);
        app.reportWalletRestoreResult(c.status, c.message);
        app.update();

        ASSERT_EQ(toasts().size(), 1u) << c.name;
        EXPECT_EQ(toasts().front().level, c.level) << c.name;
        EXPECT_EQ(toasts().front().message, c.toast) << c.name;
        EXPECT_FLOAT_EQ(toasts().front().durationSeconds, c.seconds) << c.name;
        EXPECT_EQ(app.walletRecoveryState(), c.stateAfter) << c.name;
        EXPECT_EQ(app.recoveryRescanNotice(), c.rescanNotice) << c.name;
        if (c.dialogOpen && c.dialogState == 1) {
            EXPECT_EQ(app.walletRecoveryResult(), c.status) << c.name;
            // The dialog keeps the message as reported: for a success with empty text the toast
            // shows the default, while the stored message stays empty.
            EXPECT_EQ(app.walletRecoveryMessage(), c.message) << c.name;
        } else {
            EXPECT_TRUE(app.walletRecoveryMessage().empty()) << c.name;
        }
        toasts().clear();
        // The report is used up by the first update(), so a second one shows nothing.
        app.update();
        EXPECT_TRUE(toasts().empty()) << c.name;
        app.shutdownSync();
    }
}

// There is room for a single outcome between two polls. The later report overwrites status and
// message together, so the one toast carries the second text at warning level and the failure is
// not shown.
TEST_F(AppWalletFilesTest, ASecondRestoreOutcomeBeforeThePollReplacesTheFirst) {
    app_.reportWalletRestoreResult(2, "first");
    app_.reportWalletRestoreResult(1, "second");
    app_.update();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts().front().message, "second");
    EXPECT_EQ(toasts().front().level, NotificationLevel::Warning);
}

}  // namespace
}  // namespace zentara
