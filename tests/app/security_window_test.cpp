// Wallet security in light mode, drawn: a locked light wallet behind the lock screen, opened by
// its passphrase and by the PIN, locked again when the user is away (pool miner running or
// not), and the security dialogs drawn over the window.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <sodium.h>

#include "daemon/sim_support.h"
#include "i18n/i18n.h"
#include "lightlib/lightwallet/key_derivation.h"
#include "model/nav_page.h"
#include "tools/sim/lightd/server.h"
#include "ui/dialogs/key_export.h"
#include "ui/dialogs/security_pin_dialogs.h"
#include "ui/pages/settings_lite_wallet.h"
#include "ui/pages/settings_page_state.h"
#include "ui/shell/lite_widget_rects.h"
#include "ui/shell/secret_dialog_rules.h"
#include "ui/theme/color_palette.h"
#include "util/paths.h"
#include "window_driver.h"

namespace zentara {
namespace {

class SecurityWindowTest : public test::DrivenWindowTest {
protected:
    bool lightWallet() const override { return true; }

    void SetUp() override {
        // The miner simulator lies beside the program, as the carried miner does.
        folder_ = std::make_unique<test::SimWorkingFolder>();
        test::DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ui::setLiteWidgetRectsEnabled(true);
        auto& lite = app_->settings()->lite_wallet;
        lite.servers = {{server_.uri(), "Local simulator", true}};
        lite.sticky_server_url = server_.uri();
        app_->rebuildLiteWallet(true);
        ASSERT_TRUE(app_->liteWallet()->createWalletAsync()) << app_->liteWallet()->lastOpenError();
        // Until the wallet has told its encryption too: first seen plain, it raises no unlock
        // prompt of its own for the encryption a test makes (one that came later than a wait for
        // it would cover the window mid-test).
        ASSERT_TRUE(drawUntil([this] {
            const WalletState& state = app_->state();
            return state.connected && !state.syncing && state.encryptionKnown;
        })) << app_->liteWallet()->lastOpenError();
        ASSERT_FALSE(app_->state().encrypted);
        // Idle time is what a test moves the clock on by `away_`, never the seconds a busy machine
        // spends between two frames; input the window sees still counts.
        const auto start = std::chrono::steady_clock::now();
        app_->setSecurityClock([this, start] { return start + away_; });
    }

    static bool windowDrawn(const char* namePart) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find(namePart) != std::string::npos && window->WasActive) return true;
        }
        return false;
    }

    // Set PIN, through its dialog: the passphrase proved to the light wallet, the PIN sealing it.
    void setPin(const char* passphrase, const char* pin) {
        ui::PinDialogsState& dialogs = app_->pinDialogs();
        app_->openSetPinDialog();
        std::strcpy(dialogs.passphrase, passphrase);
        std::strcpy(dialogs.newPin, pin);
        std::strcpy(dialogs.confirmPin, pin);
        ASSERT_TRUE(drawUntil([] { return windowDrawn("pinsetup"); }));
        app_->submitPinDialog(ui::PinDialogAction::Set);
        ASSERT_TRUE(drawUntil([&] { return !dialogs.busy; }));
        ASSERT_TRUE(dialogs.status.empty()) << dialogs.status;
    }

    bool lockedOnScreen() {
        return drawUntil([this] { return windowDrawn("##LockOverlay") && app_->state().locked; });
    }

    std::unique_ptr<test::SimWorkingFolder> folder_;
    sim::lightd::LightServer server_;
    std::chrono::steady_clock::duration away_{};
};

TEST_F(SecurityWindowTest, LockedLightWalletOpensByPassphraseAndPinAndLocksWhenIdle) {
    std::string passphrase = "light passphrase";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(drawUntil([this] { return app_->state().encrypted && app_->state().locked; }));
    EXPECT_FALSE(app_->liteUnlockRequested()) << "no prompt after Encrypt";
    // The wallet stays viewable: the lock screen is for an explicit Lock and the idle timer.
    drawUntil([] { return windowDrawn("##LockOverlay"); }, 3);
    EXPECT_FALSE(windowDrawn("##LockOverlay"));
    EXPECT_TRUE(app_->state().locked);
    ASSERT_TRUE(app_->lockLiteWallet());
    ASSERT_TRUE(lockedOnScreen());
    shoot("security", "lock_screen");

    app_->unlockWallet("not it", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->securityRpcBusy(); }));
    EXPECT_EQ(app_->unlockError(), "Incorrect passphrase");
    EXPECT_EQ(app_->unlockFailedAttempts(), 1);

    // The field has the keys: typed and Enter, as a user does.
    step(2);
    type("light passphrase");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked; }));
    EXPECT_EQ(app_->unlockFailedAttempts(), 0);
    EXPECT_EQ(app_->lockScreen().passphrase[0], '\0');
    EXPECT_TRUE(drawUntil([] { return !windowDrawn("##LockOverlay"); }));

    // Set PIN proves the passphrase to the light wallet and ends locked.
    ASSERT_NO_FATAL_FAILURE(setPin("light passphrase", "2468"));
    EXPECT_TRUE(app_->secureVault()->exists());
    EXPECT_TRUE(app_->settings()->pin_enabled);
    ASSERT_TRUE(lockedOnScreen());

    app_->submitPinUnlock("1111", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->securityRpcBusy(); }));
    EXPECT_EQ(app_->unlockError(), "Incorrect PIN");
    app_->submitPinUnlock("2468", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked; }));
    EXPECT_EQ(app_->unlockFailedAttempts(), 0);

    // Away from the keyboard: locked after the auto-lock time, with or without a pool miner.
    app_->settings()->auto_lock_timeout = 60;
    away_ += std::chrono::seconds(61);
    ASSERT_TRUE(lockedOnScreen());

    daemon::XmrigManager& miner = app_->ensureXmrigManager();
    const daemon::XmrigManager::PoolConfig config{"my-own-pool.example.org:4444", "zs1payout", "x", "rx/pellin", 1,
                                                  false, false};
    app_->postMiningControl([&miner, config] { miner.start(config); });
    ASSERT_TRUE(drawUntil([&] { return miner.isRunning(); }));
    app_->unlockWallet("light passphrase", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked; }));
    away_ += std::chrono::seconds(61);
    ASSERT_TRUE(lockedOnScreen()) << "a running pool miner keeps neither the wallet open nor the lock screen away";
}

// The lock screen's empty field says what it takes: the passphrase, or with a PIN vault the PIN,
// in the user's language.
TEST_F(SecurityWindowTest, TheLockScreensFieldSaysWhatItTakes) {
    std::string passphrase = "light passphrase";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(drawUntil([this] { return app_->state().encrypted && app_->state().locked; }));
    EXPECT_FALSE(app_->liteUnlockRequested()) << "no prompt after Encrypt";
    ASSERT_TRUE(app_->lockLiteWallet());
    ASSERT_TRUE(lockedOnScreen());
    watch({"Your wallet passphrase", "Your PIN"});
    EXPECT_FALSE(drawn("Your wallet passphrase").empty());
    EXPECT_TRUE(drawn("Your PIN").empty());
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    const std::string passphraseHint = I18n::instance().translate("sec_lock_passphrase_hint");
    watch({passphraseHint});
    EXPECT_FALSE(drawn(passphraseHint).empty());
    shoot("security", "lock_screen_passphrase_hint_ru");
    // Typed into, the field shows the typed text masked, not the hint.
    type("abc");
    watch({passphraseHint});
    EXPECT_TRUE(drawn(passphraseHint).empty());
    I18n::instance().loadLanguage("en");
    sodium_memzero(app_->lockScreen().passphrase, sizeof app_->lockScreen().passphrase);

    // With a PIN set, the PIN field.
    app_->unlockWallet("light passphrase", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked && !app_->securityRpcBusy(); }));
    ASSERT_NO_FATAL_FAILURE(setPin("light passphrase", "2468"));
    ASSERT_TRUE(lockedOnScreen());
    app_->lockScreen().usePin = true;
    watch({"Your wallet passphrase", "Your PIN"});
    EXPECT_FALSE(drawn("Your PIN").empty());
    EXPECT_TRUE(drawn("Your wallet passphrase").empty());
    shoot("security", "lock_screen_pin_hint");
}

// The light-wallet card of the settings, by mouse and keys: the passphrase typed twice with its
// strength, the plain seed copy offered for deletion once the wallet is encrypted, and Show
// seed asking for the passphrase again although the wallet is unlocked.
class LiteCardWindowTest : public SecurityWindowTest {
protected:
    void openSecurityTab() {
        app_->setCurrentPage(ui::NavPage::Settings);
        ui::PageState().selectedTab = 3;
        step(3);
    }

    void wheel(float amount) {
        pointAt(ImVec2(platform_.gl.width * 0.6f, platform_.gl.height * 0.5f));
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = static_cast<Sint32>(amount);
        event.wheel.windowID = SDL_GetWindowID(platform_.window);
        SDL_PushEvent(&event);
        step(3);
    }

    // Scrolls the page until `text` is drawn well inside the window; its leftmost drawing.
    std::optional<test::DrawnBox> find(const std::string& text) {
        for (int tries = 0; tries < 40; ++tries) {
            watch({text});
            auto boxes = drawn(text);
            const auto inside = [&](const test::DrawnBox& b) {
                return b.min.y > 60 && b.max.y < platform_.gl.height - 60;
            };
            boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [&](const auto& b) { return !inside(b); }),
                        boxes.end());
            if (!boxes.empty()) {
                return *std::min_element(boxes.begin(), boxes.end(),
                                         [](const auto& a, const auto& b) { return a.min.x < b.min.x; });
            }
            wheel(tries < 20 ? -1.0f : 1.0f);
        }
        ADD_FAILURE() << "\"" << text << "\" was not drawn";
        return std::nullopt;
    }

    bool clickText(const std::string& text) {
        const auto box = find(text);
        if (!box) return false;
        click(box->centre());
        return true;
    }

    // The settings tabs stand at the top of the page, where find() does not look.
    bool clickTab(const std::string& label) {
        watch({label});
        const auto boxes = drawn(label);
        if (boxes.empty()) return false;
        click(boxes.front().centre());
        step(2);
        return true;
    }

    // The input of the card row labelled `label`, to the right of its label column.
    void typeIntoRow(const std::string& label, const std::string& text) {
        const auto box = find(label);
        ASSERT_TRUE(box);
        click(ImVec2(box->max.x + 170.0f, box->centre().y));
        type(text);
    }
};

TEST_F(LiteCardWindowTest, EncryptTwiceTypedThenShowSeedAsksForThePassphraseAgain) {
    openSecurityTab();
    // A seed backup in plain text, as the card writes it.
    ASSERT_TRUE(clickText("Show seed"));
    ASSERT_TRUE(drawUntil([] { return !ui::PageState().lite.revealedSecret.empty(); }));
    ASSERT_TRUE(clickText("Save to file"));
    const std::string backup = util::getConfigDir() + "/lite-seed-backup.txt";
    ASSERT_TRUE(std::filesystem::exists(backup)) << ui::PageState().lite.backupMessage.text();
    ASSERT_TRUE(clickText("Hide & wipe"));

    // Typed twice, with a typo in the second: the button stays inert and the hint says why.
    typeIntoRow("Passphrase", "correct horse battery");
    typeIntoRow("Confirm", "correct horse batterx");
    ASSERT_TRUE(find("Passphrases do not match"));
    EXPECT_TRUE(find("Strength: Strong"));
    shoot("security", "lite_card_encrypt_mismatch");
    ASSERT_TRUE(clickText("Encrypt wallet"));
    step(5);
    EXPECT_FALSE(app_->state().encrypted);
    EXPECT_FALSE(app_->liteWallet()->queryEncryptionStatus().encrypted);

    const auto confirm = find("Confirm");
    ASSERT_TRUE(confirm);
    click(ImVec2(confirm->max.x + 170.0f, confirm->centre().y));
    key(SDL_SCANCODE_END);
    key(SDL_SCANCODE_BACKSPACE);
    type("y");
    watch({"Passphrases do not match"});
    EXPECT_TRUE(drawn("Passphrases do not match").empty());
    ASSERT_TRUE(clickText("Encrypt wallet"));
    ASSERT_TRUE(drawUntil([this] { return app_->state().encrypted; }));

    // Locked by the encryption, the wallet stays on screen (the lock screen is for Lock and the
    // idle timer): its own prompt, as a send raises it, opens the keys again.
    EXPECT_FALSE(app_->liteUnlockRequested()) << "no prompt after Encrypt";
    app_->requestLightUnlock();
    ASSERT_TRUE(stepUntil([this] { return widget("lite.unlock.passphrase").has_value(); }));
    EXPECT_FALSE(windowDrawn("##LockOverlay"));
    ASSERT_TRUE(clickWidget("lite.unlock.passphrase"));
    type("correct horse battery");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked && !app_->liteUnlockRequested(); }));
    openSecurityTab();

    // The plain copy is named and deleted on request.
    ASSERT_TRUE(find("Delete securely"));
    shoot("security", "lite_card_plain_seed_notice");
    ASSERT_TRUE(clickText("Delete securely"));
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_TRUE(find("The plain-text seed copy was overwritten and deleted."));

    // Unlocked, yet Show seed asks: a wrong passphrase shows nothing, the right one the words.
    ASSERT_TRUE(clickText("Show seed"));
    ASSERT_TRUE(find("Your wallet is encrypted: enter its passphrase to show the seed phrase."));
    EXPECT_TRUE(ui::PageState().lite.revealedSecret.empty());
    type("correct horse");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(drawUntil([] { return !ui::PageState().lite.exportingSeed; }));
    ASSERT_TRUE(find("Incorrect passphrase"));
    EXPECT_TRUE(ui::PageState().lite.revealedSecret.empty());
    shoot("security", "lite_card_seed_prompt_refused");
    type("correct horse battery");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(drawUntil([] { return !ui::PageState().lite.revealedSecret.empty(); }));
    const std::string phrase = ui::PageState().lite.revealedSecret;
    EXPECT_EQ(std::count(phrase.begin(), phrase.end(), ' '), 23);
    EXPECT_FALSE(ui::PageState().lite.seedPromptOpen);
    shoot("security", "lite_card_seed_shown");
}

// Encrypt pressed: from the frame the card says the wallet is encrypted, the encrypt form is gone
// and the card shows the encrypted wallet's rows, not the form for a state that has passed.
TEST_F(LiteCardWindowTest, TheEncryptFormGoesInTheFrameTheWalletIsEncrypted) {
    openSecurityTab();
    typeIntoRow("Passphrase", "correct horse battery");
    typeIntoRow("Confirm", "correct horse battery");
    // Pressed once the row has settled (the hint under the fields goes as the two agree): the
    // button, the upper of the drawings that start so ("Encrypt wallet first to enable PIN").
    ASSERT_TRUE(find("Encrypt wallet"));
    std::optional<test::DrawnBox> button;
    ASSERT_TRUE(stepUntil([&] {
        watch({"Encrypt wallet"});
        std::optional<test::DrawnBox> now;
        for (const test::DrawnBox& box : drawn("Encrypt wallet")) {
            if (!now || box.min.y < now->min.y) now = box;
        }
        const bool still = now && button && now->min.x == button->min.x && now->min.y == button->min.y;
        button = now;
        return still;
    }));
    click(button->centre());
    ASSERT_TRUE(stepUntil([] { return ui::PageState().lite.changingPassphrase || !ui::PageState().lite.securityMessage.empty(); }))
        << "the press did not start the encryption";
    const std::string done = "Wallet encrypted";
    // Frame by frame, from the first that tells the outcome and ten more.
    watch({done, "Encrypt wallet", "Remove encryption"});
    int framesTold = 0;
    const bool told = stepUntil([&] {
        if (drawn(done).empty()) return false;
        ++framesTold;
        EXPECT_TRUE(drawn("Encrypt wallet").empty()) << "the form is still up " << framesTold << " frames on";
        EXPECT_FALSE(drawn("Remove encryption").empty()) << framesTold << " frames on";
        return framesTold >= 10;
    });
    ASSERT_TRUE(told) << "the card said the wallet was encrypted in " << framesTold << " frames: \""
                      << ui::PageState().lite.securityMessage.text() << "\"";
    shoot("security", "lite_card_encrypted_at_once");
    EXPECT_TRUE(app_->state().encrypted);
}

// Settings, Show seed, then the user goes to Send and History and comes back: the words are gone,
// as they are when another tab of the settings is opened. Shown again they stay while the
// mouse moves now and then, and go a minute after the last input.
TEST_F(LiteCardWindowTest, AShownSeedGoesWhenItsPageIsLeftAndAMinuteAfterTheLastInput) {
    const auto revealed = [] { return !ui::PageState().lite.revealedSecret.empty(); };
    const auto showSeed = [&] {
        ASSERT_TRUE(clickText("Show seed"));
        ASSERT_TRUE(drawUntil(revealed));
        step(2);
    };
    ASSERT_NO_FATAL_FAILURE(openPage("Settings", ui::NavPage::Settings));
    ASSERT_TRUE(clickTab("Node & Security"));
    ASSERT_NO_FATAL_FAILURE(showSeed());
    // Three words in a row: no other text of the page holds them.
    const std::vector<std::string> words = ui::seedWords(ui::PageState().lite.revealedSecret);
    const std::string word = words.at(0) + " " + words.at(1) + " " + words.at(2);
    ASSERT_TRUE(find(word)) << "the seed is not on screen";

    ASSERT_NO_FATAL_FAILURE(openPage("Send", ui::Send));
    EXPECT_FALSE(revealed()) << "the seed stayed when its page was left";
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History));
    ASSERT_NO_FATAL_FAILURE(openPage("Settings", ui::NavPage::Settings));
    ASSERT_TRUE(find("Show seed"));
    watch({word});
    EXPECT_TRUE(drawn(word).empty());

    ASSERT_NO_FATAL_FAILURE(showSeed());
    ASSERT_TRUE(clickTab("Appearance"));
    EXPECT_FALSE(revealed()) << "the seed stayed when another tab was opened";
    ASSERT_TRUE(clickTab("Node & Security"));

    ASSERT_NO_FATAL_FAILURE(showSeed());
    away_ += std::chrono::seconds(50);
    step(3);
    EXPECT_TRUE(revealed()) << "gone before its minute";
    pointAt(ImVec2(platform_.gl.width * 0.55f, platform_.gl.height * 0.45f));
    away_ += std::chrono::seconds(50);
    step(3);
    EXPECT_TRUE(revealed()) << "the mouse moved 50 s ago";
    ASSERT_TRUE(find(word));
    shoot("security", "lite_card_seed_shown_while_touched");
    away_ += std::chrono::seconds(61);
    step(3);
    EXPECT_FALSE(revealed()) << "the seed stayed a minute after the last input";
    watch({word, "Show seed"});
    EXPECT_TRUE(drawn(word).empty());
    EXPECT_FALSE(drawn("Show seed").empty());
    shoot("security", "lite_card_seed_hidden_when_idle");
}

// With the seed on the card and an exported key in its dialog, the window locks: both are
// gone, and after the unlock neither comes back.
// Locked for spending after its encryption, the wallet is unlocked from the card: the key
// derivation runs seconds on the controller's worker, and from the frame of the click until the
// answer the card says it is unlocking and its button takes no second press.
TEST_F(LiteCardWindowTest, UnlockFromTheCardSaysItIsWorkingUntilTheAnswerComes) {
    // The program's own cost, where the tests' takes less than a frame.
    const lightwallet::Argon2Cost testCost = lightwallet::argon2_cost();
    lightwallet::set_argon2_cost(lightwallet::default_argon2_cost());
    std::string passphrase = "card passphrase";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(drawUntil([this] { return app_->state().encrypted && app_->state().locked; }));
    EXPECT_FALSE(app_->liteUnlockRequested()) << "no prompt after Encrypt";
    openSecurityTab();
    watch({"Spending locked", "Wallet Locked"});
    EXPECT_FALSE(drawn("Spending locked").empty()) << "the card and the status bar name the spending lock";
    EXPECT_TRUE(drawn("Wallet Locked").empty()) << "no lock screen";

    typeIntoRow("Unlock", "card passphrase");
    const std::vector<std::string> working = {"Unlocking", "Unlocking.", "Unlocking..", "Unlocking...",
                                              "Unlock\xE2\x80\xA6", "Unlock"};
    watch(working);
    std::optional<test::DrawnBox> button;
    for (const test::DrawnBox& box : drawn("Unlock")) {
        if (!button || box.min.y > button->min.y) button = box;
    }
    ASSERT_TRUE(button) << "the Unlock button under its row";
    const auto unlockingDrawn = [&] {
        for (std::size_t i = 0; i < 4; ++i) {
            if (!drawn(working[i]).empty()) return true;
        }
        return false;
    };
    EXPECT_FALSE(unlockingDrawn());

    // Pressed and released by hand: the frame of the release is the frame the unlock starts.
    pointAt(button->centre());
    mouseButton(button->centre(), true);
    step();
    mouseButton(button->centre(), false);
    step();
    ASSERT_TRUE(ui::PageState().lite.changingPassphrase) << "the press started the unlock";
    EXPECT_TRUE(unlockingDrawn()) << "the card says it is unlocking from the frame of the press";
    // Each frame it still runs: the line stays, and the button is greyed with its label waiting.
    int runningFrames = 0;
    for (int frame = 0; frame < 2000 && ui::PageState().lite.changingPassphrase; ++frame) {
        step();
        if (!ui::PageState().lite.changingPassphrase) break;
        ++runningFrames;
        EXPECT_TRUE(unlockingDrawn()) << "frame " << frame;
        EXPECT_FALSE(drawn("Unlock\xE2\x80\xA6").empty()) << "frame " << frame;
        if (runningFrames == 2) shoot("security", "lite_card_unlocking");
    }
    EXPECT_GT(runningFrames, 1) << "the derivation took no frame to watch";

    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked && !ui::PageState().lite.changingPassphrase; }));
    watch(working);
    EXPECT_FALSE(unlockingDrawn()) << "the answer ends the working state";
    EXPECT_TRUE(ui::PageState().lite.securityMessage.empty()) << ui::PageState().lite.securityMessage.text();
    watch({"Spending unlocked"});
    EXPECT_FALSE(drawn("Spending unlocked").empty());
    lightwallet::set_argon2_cost(testCost);
}

// Set PIN with spending unlocked and a wrong passphrase: the dialog says so, takes clicks and
// keys again, and Cancel or Escape closes it; the wallet stays unlocked, with no lock screen.
TEST_F(LiteCardWindowTest, SetPinAfterAWrongPassphraseTakesInputAgainAndTheWalletStaysUnlocked) {
    std::string passphrase = "light passphrase";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(drawUntil([this] { return app_->state().encrypted && app_->state().locked; }, 60));
    app_->unlockWallet("light passphrase", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked && !app_->securityRpcBusy(); }, 60));
    openSecurityTab();
    ui::PinDialogsState& dialogs = app_->pinDialogs();

    // The dialog's content window and, in it, the drawings of `text` from the top.
    const auto inDialog = [&](const std::string& text) {
        std::vector<test::DrawnBox> boxes;
        watch({text});
        for (const ImGuiWindow* window : GImGui->Windows) {
            if (!window->WasActive || std::string(window->Name).find("##OverlayDialogContent_pinsetup") == std::string::npos) {
                continue;
            }
            for (const test::DrawnBox& box : drawn(text)) {
                if (window->Rect().Contains(box.centre())) boxes.push_back(box);
            }
        }
        std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
        return boxes;
    };
    // A click into the field under the label `key`, then `text` typed.
    const auto typeUnder = [&](const char* key, const std::string& text) {
        const auto labels = inDialog(tr(key));
        ASSERT_FALSE(labels.empty()) << key;
        const test::DrawnBox& label = labels.front();
        click(ImVec2(label.min.x + 40, label.max.y + (label.max.y - label.min.y)));
        type(text);
    };
    const auto failOnce = [&](const char* language) {
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        ASSERT_TRUE(clickText(tr("settings_set_pin")));
        ASSERT_TRUE(stepUntil([] { return windowDrawn("pinsetup"); }, 60));
        std::vector<test::DrawnBox> last;
        ASSERT_TRUE(stepUntil([&] {
            const auto now = inDialog(tr("pin_new_label"));
            const bool same = !now.empty() && !last.empty() && now.front().min.y == last.front().min.y;
            last = now;
            return same;
        }, 60)) << "the dialog did not settle";
        typeUnder("pin_wallet_passphrase", "not the passphrase");
        typeUnder("pin_new_label", "2468");
        typeUnder("wiz_pin_confirm", "2468");
        ASSERT_EQ(std::string(dialogs.passphrase), "not the passphrase");
        ASSERT_TRUE(ui::CanSetPin(dialogs));
        const auto buttons = inDialog(tr("settings_set_pin"));
        ASSERT_GE(buttons.size(), 2u) << "the title and the button";
        click(buttons.back().centre());
        ASSERT_TRUE(stepUntil([&] { return !dialogs.busy && !dialogs.status.empty(); }, 60));
        EXPECT_EQ(dialogs.status, tr("sec_incorrect_passphrase_pin_setup"));
        step(5);
        EXPECT_FALSE(app_->state().locked) << "a wrong passphrase locked the wallet";
        EXPECT_FALSE(windowDrawn("##LockOverlay"));
    };

    ASSERT_NO_FATAL_FAILURE(failOnce("ru"));
    shoot("security", "pin_setup_wrong_passphrase_ru");
    typeUnder("pin_wallet_passphrase", "again");
    EXPECT_EQ(std::string(dialogs.passphrase), "again") << "the field took no keys after the error";
    const auto cancel = inDialog(tr("cancel"));
    ASSERT_EQ(cancel.size(), 1u);
    click(cancel.front().centre());
    ASSERT_TRUE(stepUntil([&] { return !dialogs.showSet; }, 60)) << "Cancel did not close the dialog";
    EXPECT_EQ(dialogs.passphrase[0], '\0');

    ASSERT_NO_FATAL_FAILURE(failOnce("de"));
    shoot("security", "pin_setup_wrong_passphrase_de");
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return !dialogs.showSet; }, 60)) << "Escape did not close the dialog";
    for (int frame = 0; frame < 10; ++frame) {
        step();
        EXPECT_FALSE(windowDrawn("##LockOverlay")) << "the lock screen came up " << frame << " frames on";
    }
    EXPECT_FALSE(app_->state().locked);
    EXPECT_FALSE(app_->secureVault()->exists());
    I18n::instance().loadLanguage("en");
}

// A wrong passphrase typed into the card's Unlock row: the refusal stands under that field, above
// the Unlock button, in the error colour, in English, German and Russian; the right one takes it
// away.
TEST_F(LiteCardWindowTest, ARefusedUnlockIsToldUnderItsFieldInTheErrorColour) {
    std::string passphrase = "card passphrase";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(drawUntil([this] { return app_->state().encrypted && app_->state().locked; }, 60));
    openSecurityTab();
    ui::LiteWalletSectionState& lite = ui::PageState().lite;
    for (const char* language : {"en", "de", "ru"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        const std::string unlock = tr("lite_unlock");
        const std::string refused = tr("lite_unlock_failed");
        ASSERT_TRUE(find(unlock));
        // The row's label above, the button under the field.
        watch({unlock});
        auto boxes = drawn(unlock);
        ASSERT_GE(boxes.size(), 2u);
        std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
        const test::DrawnBox label = boxes.front();
        click(ImVec2(label.max.x + 170.0f, label.centre().y));
        type("not the passphrase");
        watch({unlock});
        boxes = drawn(unlock);
        std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
        click(boxes.back().centre());
        ASSERT_TRUE(stepUntil([&] { return !lite.changingPassphrase && !lite.unlockError.empty(); }, 60))
            << "no refusal";
        step(3);
        watch({unlock, refused});
        ASSERT_EQ(drawn(refused).size(), 1u);
        const test::DrawnBox error = drawn(refused).front();
        boxes = drawn(unlock);
        std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
        ASSERT_GE(boxes.size(), 2u);
        EXPECT_GT(error.min.y, boxes.front().max.y) << "above its field";
        EXPECT_LT(error.max.y, boxes.back().min.y) << "not under the Unlock button";
        EXPECT_GT(error.min.x, boxes.front().max.x) << "in the field's column";
        EXPECT_EQ(error.color & 0x00FFFFFFu, ui::GetColorPalette().error & 0x00FFFFFFu) << "not in the error colour";
        shoot("security", std::string("lite_card_unlock_refused_") + language);
    }
    I18n::instance().loadLanguage("en");
    typeIntoRow("Unlock", "card passphrase");
    watch({"Unlock"});
    auto boxes = drawn("Unlock");
    std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
    click(boxes.back().centre());
    ASSERT_TRUE(drawUntil([&] { return !app_->state().locked && !lite.changingPassphrase; }, 60));
    EXPECT_TRUE(lite.unlockError.empty());
}

TEST_F(LiteCardWindowTest, LockingTheWindowTakesTheShownSeedAndKeyAlong) {
    std::string passphrase = "light passphrase";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(drawUntil([this] { return app_->state().encrypted && app_->state().locked; }));
    EXPECT_FALSE(app_->liteUnlockRequested()) << "no prompt after Encrypt";
    app_->unlockWallet("light passphrase", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked && !app_->securityRpcBusy(); }));

    ASSERT_NO_FATAL_FAILURE(openPage("Settings", ui::NavPage::Settings));
    ASSERT_TRUE(clickTab("Node & Security"));
    ASSERT_TRUE(clickText("Show seed"));
    ASSERT_TRUE(find("Your wallet is encrypted: enter its passphrase to show the seed phrase."));
    type("light passphrase");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(drawUntil([] { return !ui::PageState().lite.revealedSecret.empty(); }));
    const std::vector<std::string> words = ui::seedWords(ui::PageState().lite.revealedSecret);
    const std::string word = words.at(0) + " " + words.at(1) + " " + words.at(2);
    ASSERT_TRUE(clickText("Lock now"));
    ASSERT_TRUE(lockedOnScreen());
    EXPECT_TRUE(ui::PageState().lite.revealedSecret.empty()) << "the seed outlived the lock";

    step(2);
    type("light passphrase");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked; }));
    ASSERT_TRUE(find("Show seed"));
    watch({word});
    EXPECT_TRUE(drawn(word).empty());

    // The private key of the wallet's first address, asked for and shown.
    ASSERT_FALSE(app_->state().shieldedAddresses.empty());
    ui::KeyExportDialog::show(app_->state().shieldedAddresses.front().address, ui::KeyExportDialog::KeyKind::Private);
    ASSERT_TRUE(drawUntil([] { return windowDrawn("keyexport"); }));
    watch({"Reveal Key"});
    ASSERT_FALSE(drawn("Reveal Key").empty());
    click(drawn("Reveal Key").front().centre());
    ASSERT_TRUE(stepUntil([] { return !ui::KeyExportDialog::key().empty(); })) << ui::KeyExportDialog::error();
    // The dialog's own Show, not the start of the card's "Show seed" behind it.
    watch({"Show"});
    const ImGuiWindow* dialog = nullptr;
    for (const ImGuiWindow* window : GImGui->Windows) {
        if (std::string(window->Name).find("keyexport") != std::string::npos && window->WasActive) dialog = window;
    }
    ASSERT_NE(dialog, nullptr);
    const auto boxes = drawn("Show");
    const auto inside = std::find_if(boxes.begin(), boxes.end(), [&](const test::DrawnBox& box) {
        return dialog->Rect().Contains(box.centre());
    });
    ASSERT_NE(inside, boxes.end());
    click(inside->centre());
    ASSERT_TRUE(ui::KeyExportDialog::revealed());
    const std::string key = ui::KeyExportDialog::key();
    const std::string head = key.substr(0, key.find('1'));
    shoot("security", "key_export_revealed");

    ASSERT_TRUE(app_->lockLiteWallet());
    ASSERT_TRUE(lockedOnScreen());
    watch({head});
    EXPECT_FALSE(ui::KeyExportDialog::isOpen()) << "the key stayed over the lock screen";
    EXPECT_TRUE(ui::KeyExportDialog::key().empty());
    EXPECT_TRUE(drawn(head).empty());
    shoot("security", "lock_screen_after_key_export");
}

// Show seed with a PIN set, in Russian and German: the field is labelled with what to type
// (the PIN), not with the PIN's state, and the PIN shows the words.
TEST_F(LiteCardWindowTest, ShowSeedsPinFieldNamesWhatToType) {
    std::string passphrase = "light passphrase";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(drawUntil([this] { return app_->state().encrypted && app_->state().locked; }));
    ASSERT_NO_FATAL_FAILURE(setPin("light passphrase", "482916"));
    app_->unlockWallet("light passphrase", 600);
    ASSERT_TRUE(drawUntil([this] { return !app_->state().locked && !app_->securityRpcBusy(); }));
    for (const char* language : {"ru", "de"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        const std::string label = I18n::instance().translate("sec_lock_pin_hint");
        const std::string state = I18n::instance().translate("settings_pin_active");
        ASSERT_NE(label, state);
        openSecurityTab();
        ASSERT_TRUE(find(I18n::instance().translate("lite_show_seed")));
        ASSERT_TRUE(clickText(I18n::instance().translate("lite_show_seed")));
        ASSERT_TRUE(find(I18n::instance().translate("lite_seed_ask_pin"))) << "the prompt asks for no PIN";
        watch({label, state});
        EXPECT_FALSE(drawn(label).empty()) << "the field does not say what to type";
        EXPECT_TRUE(drawn(state).empty()) << "the field is labelled with the PIN's state";
        shoot("security", std::string("show_seed_pin_") + language);
        type("482916");
        key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(drawUntil([] { return !ui::PageState().lite.revealedSecret.empty(); }, 60))
            << ui::PageState().lite.seedPromptError;
        ui::HideLiteSecret(ui::PageState().lite);
        step(2);
    }
    I18n::instance().loadLanguage("en");
}

// The dialogs over a window in node mode, where no light-wallet prompt can come up.
class SecurityDialogsWindowTest : public test::DrivenWindowTest {
protected:
    static bool windowDrawn(const char* namePart) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find(namePart) != std::string::npos && window->WasActive) return true;
        }
        return false;
    }

    // The content window of the overlay dialog `id`, drawn in the last frame.
    static const ImGuiWindow* dialogWindow(const std::string& id) {
        const std::string name = "##OverlayDialogContent_" + id;
        for (const ImGuiWindow* window : GImGui->Windows) {
            if (window->WasActive && std::string(window->Name).find(name) != std::string::npos) return window;
        }
        return nullptr;
    }

    // The drawings of `text` inside the dialog `id`, top to bottom, once its place holds for
    // three frames (a dialog that just appeared is still finding its height and place).
    std::vector<test::DrawnBox> settledInDialog(const std::string& id, const std::string& text) {
        std::vector<test::DrawnBox> last;
        int still = 0;
        stepUntil([&] {
            watch({text});
            std::vector<test::DrawnBox> now;
            if (const ImGuiWindow* dialog = dialogWindow(id)) {
                for (const test::DrawnBox& box : drawn(text)) {
                    if (dialog->Rect().Contains(box.centre())) now.push_back(box);
                }
            }
            std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
            const bool same = !now.empty() && now.size() == last.size() && now.front().min.y == last.front().min.y &&
                              now.front().min.x == last.front().min.x;
            still = same ? still + 1 : 0;
            last = now;
            return still >= 3;
        }, 60);
        return last;
    }
};

// Change PIN and Remove PIN close by their Cancel, as by Escape, with their fields emptied; Set
// PIN's fields stay where they are when the warning about a short PIN appears under them. In
// English, German and Russian.
TEST_F(SecurityDialogsWindowTest, EveryPinDialogHasCancelAndSetPinStandsStillForTheShortPinWarning) {
    ui::PinDialogsState& dialogs = app_->pinDialogs();
    for (const char* language : {"en", "de", "ru"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        const std::string cancel = tr("cancel");
        struct Case {
            const char* id;
            bool ui::PinDialogsState::*shown;
            void (App::*open)();
        };
        for (const Case& c : {Case{"pinchange", &ui::PinDialogsState::showChange, &App::openChangePinDialog},
                              Case{"pinremove", &ui::PinDialogsState::showRemove, &App::openRemovePinDialog}}) {
            SCOPED_TRACE(c.id);
            (app_.get()->*c.open)();
            std::strcpy(dialogs.currentPin, "1357");
            const auto buttons = settledInDialog(c.id, cancel);
            ASSERT_EQ(buttons.size(), 1u) << "no Cancel in the dialog";
            if (std::string(language) != "en") shoot("security", std::string(c.id) + "_cancel_" + language);
            click(buttons.front().centre());
            ASSERT_TRUE(stepUntil([&] { return !(dialogs.*c.shown); }, 60)) << "Cancel left the dialog open";
            EXPECT_EQ(dialogs.currentPin[0], '\0');
            step(3);
            EXPECT_FALSE(windowDrawn(c.id));
        }

        app_->openSetPinDialog();
        const std::string label = tr("wiz_pin_confirm");
        const auto before = settledInDialog("pinsetup", label);
        ASSERT_EQ(before.size(), 1u);
        std::strcpy(dialogs.newPin, "1234");
        const std::string warning = tr("pin_short_warning");
        const std::string opening = warning.substr(0, warning.find(' ', warning.find(' ') + 1));
        ASSERT_TRUE(stepUntil([&] {
            watch({opening});
            return !drawn(opening).empty();
        }, 60)) << "no warning for a PIN of four digits";
        for (int frame = 0; frame < 10; ++frame) {
            watch({label});
            const auto now = drawn(label);
            ASSERT_FALSE(now.empty());
            EXPECT_EQ(now.front().min.y, before.front().min.y) << "the fields moved " << frame << " frames on";
        }
        if (std::string(language) != "en") shoot("security", std::string("pinsetup_short_pin_") + language);
        key(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(stepUntil([&] { return !dialogs.showSet; }, 60));
        EXPECT_EQ(dialogs.newPin[0], '\0');
    }
    I18n::instance().loadLanguage("en");
}

TEST_F(SecurityDialogsWindowTest, SecurityDialogsDraw) {
    app_->state().encrypted = true;
    app_->openEncryptDialog();
    std::strcpy(app_->encryptDialogs().passphrase, "Passphrase1");
    ASSERT_TRUE(drawUntil([] { return windowDrawn("encrypt"); }));
    app_->encryptDialogs().phase = 2;
    drawUntil([] { return false; }, 0.2);
    app_->encryptDialogs().showEncrypt = false;
    // Three frames, however long they take: the dialog's own wipe in the first, the secret fields'
    // once they were not drawn for a whole frame.
    step(3);
    EXPECT_EQ(app_->encryptDialogs().passphrase[0], '\0') << "a secret left in the form goes once its dialog is left";

    app_->openChangePassphraseDialog();
    std::strcpy(app_->encryptDialogs().changeCurrent, "old");
    ASSERT_TRUE(drawUntil([] { return windowDrawn("changepass"); }));
    app_->encryptDialogs().showChange = false;
    // Let go of by the secret fields before the form is filled again below: a wipe still to come
    // would take that too.
    step(3);
    EXPECT_EQ(app_->encryptDialogs().changeCurrent[0], '\0');

    // The new passphrase's strength, as the encrypt form shows it.
    app_->openChangePassphraseDialog();
    std::strcpy(app_->encryptDialogs().changeCurrent, "old");
    std::strcpy(app_->encryptDialogs().changeNew, "new passphrase 2024");
    std::strcpy(app_->encryptDialogs().changeConfirm, "new passphrase 2024");
    ASSERT_TRUE(drawUntil([] { return windowDrawn("changepass"); }));
    watch({"Strength: Strong"});
    EXPECT_FALSE(drawn("Strength: Strong").empty());
    shoot("security", "change_passphrase_strength");
    app_->encryptDialogs().showChange = false;
    step(2);

    // Four or five digits stay allowed, with a warning; six do not need one.
    app_->openSetPinDialog();
    std::strcpy(app_->pinDialogs().newPin, "1234");
    std::strcpy(app_->pinDialogs().confirmPin, "1234");
    ASSERT_TRUE(drawUntil([] { return windowDrawn("pinsetup"); }));
    watch({"A PIN of 4 or 5 digits"});
    EXPECT_FALSE(drawn("A PIN of 4 or 5 digits").empty());
    shoot("security", "pin_setup_short_pin");
    std::strcpy(app_->pinDialogs().newPin, "123456");
    watch({"A PIN of 4 or 5 digits"});
    EXPECT_TRUE(drawn("A PIN of 4 or 5 digits").empty());
    app_->pinDialogs().showSet = false;
    step(2);

    app_->openDecryptDialog();
    std::strcpy(app_->decryptPassphrase(), "secret");
    ASSERT_TRUE(drawUntil([] { return windowDrawn("decrypt"); }));
    app_->closeDecryptDialog();
    app_->openChangePinDialog();
    ASSERT_TRUE(drawUntil([] { return windowDrawn("pinchange"); }));
    app_->pinDialogs().showChange = false;
    app_->openRemovePinDialog();
    ASSERT_TRUE(drawUntil([] { return windowDrawn("pinremove"); }));
    shoot("security", "pin_remove");
}

}  // namespace
}  // namespace zentara
