// The light wallet as a new user meets it, in the window, against the light-server simulator as
// scripts/run --local runs it (its own funded key, a kept chain, the control channel, the local
// profile): first run, the backup check, the sync, a payment in and a send out, by mouse and keys.
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "lightlib/lib/litelib.h"
#include "model/nav_page.h"
#include "support/short_send_deadline.h"
#include "support/test_env.h"
#include "tools/sim/lightd/control.h"
#include "tools/sim/lightd/local_profile.h"
#include "tools/sim/lightd/server.h"
#include "ui/dialogs/key_export.h"
#include "ui/dialogs/transaction_export.h"
#include "ui/pages/send_form_state.h"
#include "ui/shell/lite_widget_rects.h"
#include "ui/shell/sidebar_rules.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/notifications.h"
#include "util/paths.h"
#include "wallet/lite_send_errors.h"
#include "drawn_lines.h"
#include "english_left.h"
#include "local_chain_window.h"
#include "window_driver.h"

namespace zentara {
namespace {

using nlohmann::json;
using sim::lightd::ControlChannel;
using sim::lightd::LightServer;

class LiteWalletWindowTest : public test::LocalChainWindowTest {
protected:
    bool pricesOff() const override { return true; }

    void SetUp() override {
        startChain();
        if (HasFatalFailure()) return;
        control_ = std::make_unique<ControlChannel>(*server_, 0);
        test::DrivenWindowTest::SetUp();
    }

    void TearDown() override {
        test::DrivenWindowTest::TearDown();
        ui::setLiteWidgetRectsEnabled(false);
        control_.reset();
        server_.reset();
    }

    // A wallet file and a backup that are both empty, opened again: the folder they are in.
    std::filesystem::path unreadableWallet() {
        const std::filesystem::path folder = util::getLiteWalletDir();
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "hollinzentaralite-wallet.dat").flush();
        std::ofstream(folder / "hollinzentaralite-wallet.dat.bak").flush();
        app_->rebuildLiteWallet(true);
        return folder;
    }

    // What `scripts/run --local pay|mine|received|state` ask the simulator.
    json control(const std::string& path, const json* body = nullptr) {
        httplib::Client client("127.0.0.1", control_->port());
        client.set_read_timeout(120, 0);
        auto reply = body ? client.Post(path.c_str(), body->dump(), "application/json") : client.Get(path.c_str());
        EXPECT_TRUE(reply) << path;
        if (!reply) return json();
        EXPECT_EQ(reply->status, 200) << path << ": " << reply->body;
        return json::parse(reply->body, nullptr, false);
    }
    json pay(const std::string& address, const std::string& znta, const std::string& memo) {
        const json body = {{"address", address}, {"znta", znta}, {"memo", memo}};
        return control("/control/pay", &body);
    }
    void mine(int blocks) {
        const json body = {{"blocks", blocks}};
        control("/control/mine", &body);
    }

    // A new wallet with two spendable notes of 2 and 1 ZNTA at its first address (`ownAddress`, when
    // given): a send takes one, and the Send page still has the other to show its form.
    void createWithTwoSpendableNotes(std::string* ownAddress = nullptr) {
        ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
        const std::string own = app_->state().shieldedAddresses.front().address;
        if (ownAddress) *ownAddress = own;
        pay(own, "2", "");
        pay(own, "1", "");
        mine(wallet::kLiteSpendConfirmations);
        ASSERT_TRUE(stepUntil([&] { return synced() && app_->state().shieldedAddresses.front().spendable > 2.99; }, 60));
    }

    // The Send page, by mouse and keys: the recipient pasted in its field, the amount typed.
    void fillSendForm(const std::string& payee, const char* amount) {
        ASSERT_NO_FATAL_FAILURE(openPage("Send", ui::Send));
        const std::optional<test::DrawnBox> paste = drawnStill("Paste");
        ASSERT_TRUE(paste);
        click(ImVec2(paste->min.x - 80, paste->centre().y));
        type(payee);
        ASSERT_TRUE(clickText("0.00000000"));
        key(SDL_SCANCODE_BACKSPACE);
        type(amount);
        key(SDL_SCANCODE_TAB);
    }

    // The wallet's send once it is mined and the wallet has synced past it; empty when none came.
    std::string awaitMinedSend() {
        std::string txid;
        stepUntil([&] {
            for (const TransactionInfo& tx : app_->state().transactions) {
                if (tx.type == "send" && tx.confirmations > 0) txid = tx.txid;
            }
            return !txid.empty() && synced();
        });
        return synced() ? txid : std::string();
    }

    // Whether the last frame drew `text` as a line of its own, or as a whole segment of the
    // status bar's line (between its "|"), not inside a longer text.
    static bool drawnLine(const std::string& text) {
        const std::string wanted = test::withoutSpaces(text);
        for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) {
            const std::string drawn = test::withoutSpaces(line.text);
            std::size_t start = 0;
            while (start <= drawn.size()) {
                const std::size_t bar = std::min(drawn.find('|', start), drawn.size());
                if (drawn.compare(start, bar - start, wanted) == 0 && bar - start == wanted.size()) return true;
                start = bar + 1;
            }
        }
        return false;
    }

    std::unique_ptr<ControlChannel> control_;
};

TEST_F(LiteWalletWindowTest, ANewUserCreatesBacksUpReceivesAndSends) {
    // A fresh profile greets the user.
    watch({"Welcome to VantorMorvel Lite"});
    ASSERT_TRUE(stepUntil([&] { return !drawn("Welcome to VantorMorvel Lite").empty(); }));
    shoot("lite-wallet", "welcome");

    // Create: the 24 words and the birthday.
    ASSERT_TRUE(clickWidget("lite.create"));
    ASSERT_TRUE(stepUntil([&] { return app_->liteFirstRun().stage == ui::LiteFirstRunFlow::Backup; }))
        << app_->liteWallet()->lastOpenError();
    const std::vector<std::string> words = app_->liteFirstRun().words;
    ASSERT_EQ(words.size(), 24u);
    watch({"Back up your seed phrase", " 1. " + words[0], "24. " + words[23]});
    EXPECT_FALSE(drawn("Back up your seed phrase").empty());
    EXPECT_FALSE(drawn(" 1. " + words[0]).empty());
    EXPECT_FALSE(drawn("24. " + words[23]).empty());
    shoot("lite-wallet", "backup");

    // "I've written it down", then the words tapped in order; a wrong tile only costs the hint.
    ASSERT_TRUE(clickWidget("lite.written"));
    ASSERT_TRUE(stepUntil([&] { return app_->liteFirstRun().stage == ui::LiteFirstRunFlow::Confirm; }));
    EXPECT_FALSE(widget("lite.done") && app_->liteFirstRun().confirmed());
    const auto tileOf = [&](const std::string& word, bool wanted) -> std::string {
        const auto& tiles = app_->liteFirstRun().tiles;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (!tiles[i].used && (tiles[i].word == word) == wanted) return "lite.tile." + std::to_string(i);
        }
        return {};
    };
    const std::string wrong = tileOf(words[0], false);
    ASSERT_FALSE(wrong.empty());
    ASSERT_TRUE(clickWidget(wrong));
    EXPECT_EQ(app_->liteFirstRun().position, 0);
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string tile = tileOf(words[at], true);
        ASSERT_FALSE(tile.empty()) << words[at];
        ASSERT_TRUE(clickWidget(tile));
        ASSERT_EQ(app_->liteFirstRun().position, static_cast<int32_t>(at + 1)) << "word " << at + 1;
    }
    shoot("lite-wallet", "confirmed");
    ASSERT_TRUE(clickWidget("lite.done"));
    EXPECT_TRUE(toastShown("Wallet created and backed up."));
    EXPECT_TRUE(app_->liteFirstRun().words.empty());
    EXPECT_TRUE(app_->liteFirstRun().tiles.empty());
    EXPECT_TRUE(app_->liteFirstRun().phrase.empty());

    // The wallet syncs to the simulator's tip.
    ASSERT_TRUE(stepUntil([&] { return synced() && !app_->state().shieldedAddresses.empty(); }))
        << "blocks " << app_->state().blocks;
    const std::string own = app_->state().shieldedAddresses.front().address;

    // The simulator pays 10 ZNTA with the memo "hello"; it shows in the history with its memo.
    const json paid = pay(own, "10", "hello");
    ASSERT_EQ(paid.value("mottis", 0), 1000000000) << paid.dump();
    ASSERT_TRUE(stepUntil([&] {
        const auto& txs = app_->state().transactions;
        return synced() && std::any_of(txs.begin(), txs.end(), [&](const TransactionInfo& tx) {
                   return tx.type == "receive" && tx.memo == "hello" && tx.txid == paid["txid"];
               });
    }));
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History));
    shoot("lite-wallet", "history");
    ASSERT_TRUE(clickText("+10.00000000"));
    watch({"hello"});
    EXPECT_FALSE(drawn("hello").empty()) << "the expanded row shows the memo";
    shoot("lite-wallet", "history-memo");

    // Five more blocks make the note spendable; a send of 1.5 ZNTA with the memo "thanks" to the
    // simulator.
    mine(5);
    ASSERT_TRUE(stepUntil([&] {
        const auto& rows = app_->state().shieldedAddresses;
        return synced() && !rows.empty() && rows.front().spendable > 9.99;
    }));
    const std::string payeeAddress = control("/control/state")["address"];
    ASSERT_NO_FATAL_FAILURE(openPage("Send", ui::Send));
    // Review is greyed out, and says why, until the form holds a send.
    const std::optional<test::DrawnBox> review = drawnStill("Review Send");
    ASSERT_TRUE(review);
    EXPECT_TRUE(hoverUntilDrawn(review->centre(), "Enter a valid recipient address")) << "the first reason shows on hover";
    const std::optional<test::DrawnBox> paste = drawnStill("Paste");
    ASSERT_TRUE(paste);
    click(ImVec2(paste->min.x - 80, paste->centre().y));
    type(payeeAddress);
    ASSERT_TRUE(clickText("0.00000000"));
    key(SDL_SCANCODE_BACKSPACE);
    type("1.5");
    key(SDL_SCANCODE_TAB);
    const std::optional<test::DrawnBox> filled = drawnStill("Review Send");
    ASSERT_TRUE(filled);
    pointAt(filled->centre());
    watch({"Enter a valid recipient address", "Enter an amount"});
    EXPECT_TRUE(drawn("Enter a valid recipient address").empty());
    EXPECT_TRUE(drawn("Enter an amount").empty());
    const std::optional<test::DrawnBox> memo = drawnStill("MEMO (OPTIONAL)");
    ASSERT_TRUE(memo);
    click(ImVec2(memo->min.x + 40, memo->max.y + 30));
    type("thanks");
    shoot("lite-wallet", "send-form");
    ASSERT_TRUE(clickText("Review Send"));
    ASSERT_TRUE(drawnStill("Confirm & Send")) << "the confirmation opens";
    watch({"Confirm & Send", "thanks", "1.50000000"});
    EXPECT_FALSE(drawn("thanks").empty());
    shoot("lite-wallet", "confirm");
    ASSERT_TRUE(clickText("Confirm & Send"));

    // The simulator verifies the proofs and mines the transaction; it lists what it received.
    const std::string txid = awaitMinedSend();
    ASSERT_FALSE(txid.empty()) << lastToast();
    EXPECT_TRUE(toastShown("Transaction sent successfully"));
    ASSERT_EQ(txid.size(), 64u);
    // The success card names the transaction, shortened.
    const std::string shortTxid = txid.substr(0, 14) + "..." + txid.substr(50);
    watch({shortTxid});
    EXPECT_FALSE(drawn(shortTxid).empty()) << shortTxid;
    shoot("lite-wallet", "sent");
    const json notes = control("/control/received")["notes"];
    ASSERT_EQ(notes.size(), 1u) << notes.dump();
    EXPECT_EQ(notes[0]["txid"], txid);
    EXPECT_EQ(notes[0]["mottis"], 150000000);
    EXPECT_EQ(notes[0]["memo"], "thanks");

    ASSERT_TRUE(stepUntil([&] { return std::abs(app_->state().totalBalance - 8.4999) < 1e-9; }))
        << app_->state().totalBalance;
    ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::Overview));
    watch({"8.49990000"});
    // The total, the shielded figure and the address row, once the count-down has settled.
    EXPECT_TRUE(stepUntil([&] { return drawn("8.49990000").size() >= 3; })) << drawn("8.49990000").size();
    shoot("lite-wallet", "overview");
}

}  // namespace
}  // namespace zentara

namespace zentara {
namespace {

constexpr const char* kZeroSeed =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon";

TEST_F(LiteWalletWindowTest, RestoreFromTheWordsThenUnlockFromThePrompt) {
    ASSERT_TRUE(clickWidget("lite.restore"));
    ASSERT_EQ(app_->liteFirstRun().stage, ui::LiteFirstRunFlow::Restore);
    ASSERT_TRUE(clickWidget("lite.restore.seed"));
    type(kZeroSeed);
    watch({"Recovery phrase should be 24 words \xE2\x80\x94 you have 23."});
    EXPECT_FALSE(drawn("Recovery phrase should be 24 words \xE2\x80\x94 you have 23.").empty());
    ASSERT_TRUE(clickWidget("lite.restore.start"));
    EXPECT_FALSE(app_->liteFirstRun().restore.restoring) << "23 words cannot be restored";
    ASSERT_TRUE(clickWidget("lite.restore.seed"));
    key(SDL_SCANCODE_END);
    type(" art");
    shoot("lite-wallet", "restore");
    ASSERT_TRUE(clickWidget("lite.restore.start"));
    ASSERT_TRUE(stepUntil([&] { return toastShown("Wallet restored \xE2\x80\x94 syncing from the lite server\xE2\x80\xA6"); }))
        << app_->liteWallet()->lastOpenError();
    EXPECT_EQ(app_->liteFirstRun().seedInput[0], '\0') << "the typed words are wiped";
    ASSERT_TRUE(stepUntil([&] { return synced(); }));

    // Encrypted, which leaves it locked (the security pages do this), then asked for by a send.
    std::string passphrase = "correct horse battery";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(stepUntil([&] { return app_->state().encrypted && app_->state().locked; }));

    app_->requestLightUnlock();
    ASSERT_TRUE(stepUntil([&] { return widget("lite.unlock.passphrase").has_value(); }));
    watch({"Unlock wallet"});
    EXPECT_FALSE(drawn("Unlock wallet").empty());
    ASSERT_TRUE(clickWidget("lite.unlock.passphrase"));
    type("wrong horse");
    ASSERT_TRUE(clickWidget("lite.unlock.ok"));
    ASSERT_TRUE(stepUntil([&] { return !app_->liteUnlocking() && !app_->liteUnlockRequested(); }));
    EXPECT_EQ(lastToast(), "Unlock failed \xE2\x80\x94 wrong passphrase?");
    EXPECT_TRUE(app_->state().locked);

    app_->requestLightUnlock();
    ASSERT_TRUE(stepUntil([&] { return widget("lite.unlock.passphrase").has_value(); }));
    // The field has the keys without a click, and Enter unlocks.
    step(2);
    type("correct horse battery");
    shoot("lite-wallet", "unlock");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(stepUntil([&] { return !app_->liteUnlocking() && !app_->liteUnlockRequested(); }));
    EXPECT_EQ(lastToast(), "Wallet unlocked \xE2\x80\x94 you can send now");
    EXPECT_FALSE(app_->state().locked);
}

}  // namespace
}  // namespace zentara

namespace zentara {
namespace {

// Neither the wallet file nor its backup can be read: the notice says so in plain words, the
// banner too, and its button leads to the restore, which opens a wallet again and keeps the
// unreadable files aside.
TEST_F(LiteWalletWindowTest, AnUnreadableWalletIsToldInPlainWordsAndRestoredFromItsWords) {
    namespace fs = std::filesystem;
    const fs::path folder = unreadableWallet();

    const std::string title = I18n::instance().translate("lite_wallet_unreadable_title");
    const std::string restore = I18n::instance().translate("lite_restore_title");
    const std::string banner = "\xC2\xB7  " + std::string(I18n::instance().translate("lite_wallet_unreadable_short"));
    watch({title, restore, banner, I18n::instance().translate("file_notice_open_folder")});
    ASSERT_TRUE(stepUntil([&] { return !drawn(title).empty() && !drawn(restore).empty(); }))
        << app_->liteWallet()->lastOpenError();
    EXPECT_FALSE(drawn(banner).empty());
    shoot("lite-wallet", "unreadable");

    ASSERT_TRUE(clickText(restore));
    ASSERT_TRUE(stepUntil([&] { return widget("lite.restore.seed").has_value(); }));
    EXPECT_TRUE(app_->fileNotices().empty());
    ASSERT_TRUE(clickWidget("lite.restore.seed"));
    type(kZeroSeed);
    key(SDL_SCANCODE_END);
    type(" art");
    ASSERT_TRUE(clickWidget("lite.restore.start"));
    ASSERT_TRUE(stepUntil([&] { return app_->liteWallet()->walletOpen(); }))
        << app_->liteWallet()->lastOpenError();
    std::size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        kept += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    EXPECT_EQ(kept, 2u);
}

// Once the notice is closed the page says what is the case, that no wallet is open, with the
// notice's offers, and no spinner pretends that work goes on.
TEST_F(LiteWalletWindowTest, AfterTheUnreadableNoticeThePageSaysNoWalletIsOpen) {
    unreadableWallet();

    const std::string title = I18n::instance().translate("lite_wallet_unreadable_title");
    const std::string none = I18n::instance().translate("lite_no_wallet_title");
    const std::string restore = I18n::instance().translate("lite_restore_title");
    const std::string close = I18n::instance().translate("close");
    watch({title, close});
    ASSERT_TRUE(stepUntil([&] { return !drawn(title).empty() && !drawn(close).empty(); }))
        << app_->liteWallet()->lastOpenError();
    ASSERT_TRUE(clickText(close));
    watch({title, none, restore, "Disconnected", I18n::instance().translate("lite_loading_wallet")});
    ASSERT_TRUE(stepUntil([&] { return drawn(title).empty() && !drawn(none).empty(); }));
    EXPECT_TRUE(drawn(I18n::instance().translate("lite_loading_wallet")).empty());
    ASSERT_EQ(drawn(restore).size(), 1u);
    // The status bar's word at the foot of the window may say it; the page does not.
    for (const auto& box : drawn("Disconnected")) EXPECT_GT(box.min.y, drawn(restore).front().max.y + 100) << box.min.y;
    shoot("lite-wallet", "no-wallet-open");

    ASSERT_TRUE(clickText(restore));
    ASSERT_TRUE(stepUntil([&] { return widget("lite.restore.seed").has_value(); }));
}

// The first run left for later: no wallet is open. The chat page says so and offers to make
// one or to restore one, not to unlock one; the wallet pages' spinner speaks the user's language.
TEST_F(LiteWalletWindowTest, WithNoWalletMadeTheChatPageOffersOneAndThePagesSpeakTheUsersLanguage) {
    // A control of the first run, pressed once it is up, however slowly the machine draws it.
    const auto press = [&](const char* name) {
        ASSERT_TRUE(stepUntil([&] { return widget(name).has_value(); }, 60)) << name;
        ASSERT_TRUE(clickWidget(name)) << name;
    };
    ASSERT_NO_FATAL_FAILURE(press("lite.later"));
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    const std::string none = tr("lite_no_wallet_title");
    const std::string create = tr("lite_welcome_create");
    const std::string restore = tr("lite_welcome_restore");
    const std::vector<std::string> unlockTexts = {tr("chat_locked_hint"), tr("chat_unlock_wallet")};
    const std::string hint = tr("lite_welcome_msg");
    const std::string hintOpening = hint.substr(0, hint.find(' ', hint.find(' ') + 1));
    const auto chatPage = [&] {
        app_->setCurrentPage(ui::Chat);
        watch({none, create, restore, unlockTexts[0], unlockTexts[1], hintOpening});
    };
    chatPage();
    ASSERT_TRUE(stepUntil([&] {
        chatPage();
        return !drawn(none).empty();
    }, 60)) << "the chat page does not say that no wallet is open";
    EXPECT_EQ(drawn(create).size(), 1u);
    EXPECT_EQ(drawn(restore).size(), 1u);
    EXPECT_FALSE(drawn(hintOpening).empty()) << "the page does not say what can be done";
    for (const std::string& text : unlockTexts) EXPECT_TRUE(drawn(text).empty()) << text;
    shoot("lite-wallet", "chat-no-wallet-ru");

    // Every wallet page makes the same offer, in the same words, and no spinner waits for a
    // wallet that is not on its way; the status bar says that the light server answers.
    const std::string disconnected = tr("disconnected");
    const std::string noWallet = tr("lite_no_wallet_short");
    const std::string answers = tr("lite_server_answering");
    const struct {
        int32_t page;
        const char* label;
        const char* shot;
    } pages[] = {{ui::Overview, "overview", "overview-no-wallet-ru"},
                 {ui::Send, "send", "send-no-wallet-ru"},
                 {ui::Receive, "receive", "receive-no-wallet-ru"},
                 {ui::History, "history", "history-no-wallet-ru"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.label);
        ASSERT_NO_FATAL_FAILURE(openPage(tr(page.label), page.page));
        ASSERT_TRUE(stepUntil([&] {
            watch({none, create, restore, hintOpening, disconnected, "Disconnected", noWallet, answers});
            return !drawn(none).empty() && drawnLine(answers);
        }, 60)) << "the page does not say that no wallet is open, or the status not that the server answers";
        EXPECT_EQ(drawn(create).size(), 1u);
        EXPECT_EQ(drawn(restore).size(), 1u);
        EXPECT_FALSE(drawn(hintOpening).empty()) << "the page does not say what can be done";
        EXPECT_TRUE(drawn(disconnected).empty()) << "a spinner says it is disconnected";
        EXPECT_TRUE(drawn("Disconnected").empty()) << "said in English";
        EXPECT_TRUE(drawnLine(noWallet)) << "the status bar says no wallet is open";
        EXPECT_FALSE(drawnLine(disconnected)) << "the status bar says disconnected beside it";
        shoot("lite-wallet", page.shot);
    }

    // The Overview's Restore leads to the first run's restore form, as Chat's does.
    ASSERT_NO_FATAL_FAILURE(openPage(tr("overview"), ui::Overview));
    watch({restore});
    ASSERT_EQ(drawn(restore).size(), 1u);
    click(drawn(restore).front().centre());
    ASSERT_TRUE(stepUntil([&] { return widget("lite.restore.seed").has_value(); }, 60)) << "no restore form";
    ASSERT_NO_FATAL_FAILURE(press("lite.restore.back"));
    ASSERT_NO_FATAL_FAILURE(press("lite.later"));

    chatPage();
    ASSERT_EQ(drawn(restore).size(), 1u);
    click(drawn(restore).front().centre());
    ASSERT_TRUE(stepUntil([&] { return widget("lite.restore.seed").has_value(); }, 60)) << "no restore form";
    ASSERT_NO_FATAL_FAILURE(press("lite.restore.back"));
    ASSERT_NO_FATAL_FAILURE(press("lite.later"));

    chatPage();
    ASSERT_TRUE(stepUntil([&] {
        chatPage();
        return drawn(create).size() == 1u;
    }, 60));
    click(drawn(create).front().centre());
    ASSERT_TRUE(stepUntil([&] { return app_->liteFirstRun().stage == ui::LiteFirstRunFlow::Backup; }, 120))
        << app_->liteWallet()->lastOpenError();
    ASSERT_NO_FATAL_FAILURE(press("lite.skip"));
    ASSERT_NO_FATAL_FAILURE(press("lite.skip"));
    ASSERT_TRUE(stepUntil([&] { return synced() && app_->chatStoreRef().hasIdentity(); }, 120));
    chatPage();
    EXPECT_TRUE(drawn(none).empty()) << "a wallet is open";
    I18n::instance().loadLanguage("en");
}

// The no-wallet page's buttons in every carried language: each label whole and apart from the
// other; the chat page, which has no keys to load chats from either, says the same.
TEST_F(LiteWalletWindowTest, TheNoWalletPagesButtonsAreWholeInEveryLanguage) {
    unreadableWallet();
    const std::string close = tr("close");
    watch({close});
    ASSERT_TRUE(stepUntil([&] {
        watch({close});
        return !drawn(close).empty();
    }, 60)) << app_->liteWallet()->lastOpenError();
    click(drawn(close).front().centre());
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }, 60));
    for (const char* language : {"de", "es", "fr", "ja", "ko", "pt", "ru", "zh", "en"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        const std::vector<std::string> buttons = {tr("lite_restore_title"), tr("file_notice_open_folder")};
        for (const int32_t page : {ui::Overview, ui::Chat}) {
            app_->setCurrentPage(page);
            ASSERT_TRUE(stepUntil([&] {
                watch({buttons[0], buttons[1], tr("lite_no_wallet_title")});
                return drawn(buttons[0]).size() == 1 && drawn(buttons[1]).size() == 1 &&
                       !drawn(tr("lite_no_wallet_title")).empty();
            }, 60)) << "page " << page << ": a label is cut or the page does not say that no wallet is open";
            const test::DrawnBox restore = drawn(buttons[0]).front();
            const test::DrawnBox folder = drawn(buttons[1]).front();
            EXPECT_LT(restore.max.x, folder.min.x);
            EXPECT_GT(restore.min.x, 0.0f);
            EXPECT_LT(folder.max.x, static_cast<float>(platform_.gl.width));
            if (page == ui::Overview && (std::string(language) == "de" || std::string(language) == "ru")) {
                shoot("lite-wallet", std::string("no-wallet-open-") + language);
            }
        }
    }
}

TEST_F(LiteWalletWindowTest, AFailedCreateBringsTheButtonsBackAndLaterDismissesTheFlow) {
    // The server goes away before the user presses Create.
    control_.reset();
    server_.reset();
    ASSERT_TRUE(clickWidget("lite.create"));
    ASSERT_TRUE(stepUntil([&] { return !app_->liteFirstRun().creating; })) << "the attempt ends";
    EXPECT_EQ(lastToast().rfind("Create failed: ", 0), 0u) << lastToast();
    EXPECT_EQ(app_->liteFirstRun().stage, ui::LiteFirstRunFlow::Welcome);
    ASSERT_TRUE(clickWidget("lite.later"));
    step(5);
    EXPECT_FALSE(widget("lite.create")) << "not again in this run";
    EXPECT_FALSE(app_->liteFirstRun().creating);
}

}  // namespace
}  // namespace zentara

namespace zentara {
namespace {

// Where a text was drawn highest on the screen; a large y when it was not drawn.
float topOf(const std::vector<test::DrawnBox>& boxes) {
    float top = 1e9f;
    for (const auto& box : boxes) top = std::min(top, box.min.y);
    return top;
}

TEST_F(LiteWalletWindowTest, TheWalletPagesShowTheLightWalletsAddressesPaymentsAndSends) {
    // A new wallet, its backup left for later.
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    const std::string first = app_->state().shieldedAddresses.front().address;

    // "New Z-Address" on the Overview's address list adds a second shielded address.
    ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::Overview));
    ASSERT_TRUE(clickText("New Z-Address"));
    ASSERT_TRUE(stepUntil([&] { return app_->state().shieldedAddresses.size() == 2; }));
    std::string second;
    for (const AddressInfo& row : app_->state().shieldedAddresses) {
        if (row.address != first) second = row.address;
    }
    ASSERT_FALSE(second.empty());

    // 0.25 ZNTA to the new address, then 1.5 ZNTA to the first, a second apart.
    const json older = pay(second, "0.25", "older");
    ASSERT_EQ(older.value("mottis", 0), 25000000) << older.dump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const json newer = pay(first, "1.5", "hello");
    ASSERT_EQ(newer.value("mottis", 0), 150000000) << newer.dump();
    const auto received = [&](const json& payment) {
        const auto& txs = app_->state().transactions;
        return std::any_of(txs.begin(), txs.end(), [&](const TransactionInfo& tx) {
            return tx.type == "receive" && tx.txid == payment["txid"];
        });
    };
    ASSERT_TRUE(stepUntil([&] { return synced() && received(older) && received(newer); }));

    // The total card, each address row, and the newest receive first in Recent Transactions.
    watch({"1.75000000", "1.50000000", "0.25000000", "+1.5000 ZNTA", "+0.2500 ZNTA"});
    ASSERT_TRUE(stepUntil([&] { return !drawn("1.75000000").empty() && !drawn("0.25000000").empty(); }));
    EXPECT_FALSE(drawn("1.50000000").empty()) << "the first address's row";
    ASSERT_FALSE(drawn("+1.5000 ZNTA").empty());
    ASSERT_FALSE(drawn("+0.2500 ZNTA").empty());
    EXPECT_LT(topOf(drawn("+1.5000 ZNTA")), topOf(drawn("+0.2500 ZNTA"))) << "the newest receive is listed first";
    shoot("lite-wallet-pages", "overview");

    // History: newest first, each with its memo once expanded.
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History));
    watch({"+1.50000000", "+0.25000000"});
    ASSERT_FALSE(drawn("+1.50000000").empty());
    ASSERT_FALSE(drawn("+0.25000000").empty());
    EXPECT_LT(topOf(drawn("+1.50000000")), topOf(drawn("+0.25000000")));
    ASSERT_TRUE(clickText("+0.25000000"));
    watch({"older"});
    EXPECT_FALSE(drawn("older").empty()) << "the expanded row shows its memo";
    shoot("lite-wallet-pages", "history");

    // Receive: the funded address is offered first; the list holds the new address too.
    ASSERT_NO_FATAL_FAILURE(openPage("Receive", ui::Receive));
    ASSERT_TRUE(clickText("1.50000000 ZNTA"));
    watch({"0.25000000 ZNTA"});
    EXPECT_TRUE(stepUntil([&] { return !drawn("0.25000000 ZNTA").empty(); })) << "the new address's row";
    shoot("lite-wallet-pages", "receive");
    key(SDL_SCANCODE_ESCAPE);
    step(3);
    // No public explorer knows the simulator's chain: the button says so instead of opening one.
    const std::string noExplorer = "The local light server's chain has no block explorer";
    watch({"Explorer", noExplorer});
    ASSERT_FALSE(drawn("Explorer").empty());
    EXPECT_TRUE(hoverUntilDrawn(drawn("Explorer").back().centre(), noExplorer)) << "the disabled button's tooltip";

    // The viewing key of the new address comes from the controller's worker; frames go on meanwhile.
    ui::KeyExportDialog::show(second, ui::KeyExportDialog::KeyKind::Viewing);
    ui::KeyExportDialog::startFetch(app_->dialogHost());
    EXPECT_TRUE(ui::KeyExportDialog::busy()) << "nothing waits for the light library on the UI thread";
    ASSERT_TRUE(stepUntil([&] { return !ui::KeyExportDialog::busy(); }));
    EXPECT_TRUE(ui::KeyExportDialog::error().empty()) << ui::KeyExportDialog::error();
    EXPECT_EQ(ui::KeyExportDialog::key().rfind("zxviews", 0), 0u);
    ui::KeyExportDialog::hide();
    step(3);

    // 0.5 ZNTA with the memo "hello" to the simulator's address, from the Send page. The server
    // is on this computer, so the confirmation has nothing to warn of.
    mine(5);
    ASSERT_TRUE(stepUntil([&] { return synced() && app_->state().shieldedBalance > 1.7; }));
    ASSERT_NO_FATAL_FAILURE(fillSendForm(control("/control/state")["address"], "0.5"));
    const std::optional<test::DrawnBox> memo = drawnStill("MEMO (OPTIONAL)");
    ASSERT_TRUE(memo);
    click(ImVec2(memo->min.x + 40, memo->max.y + 30));
    type("hello");
    ASSERT_TRUE(clickText("Review Send"));
    ASSERT_TRUE(drawnStill("Confirm & Send"));
    watch({"Confirm & Send", "0.50000000", "The network will refuse"});
    EXPECT_TRUE(drawn("The network will refuse").empty()) << "no warning for a server on this computer";
    EXPECT_TRUE(app_->sendConfirmWarning().empty());
    shoot("lite-wallet-pages", "confirm");
    ASSERT_TRUE(clickText("Confirm & Send"));
    // While it proves, the progress line counts its dots up to three, never past.
    watch({"Sending transaction", "Sending transaction...."});
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until && ui::SharedSendForm().sendInFlight) {
        step();
        EXPECT_TRUE(drawn("Sending transaction....").empty());
    }

    const std::string txid = awaitMinedSend();
    ASSERT_FALSE(txid.empty()) << lastToast();
    ASSERT_EQ(txid.size(), 64u);
    EXPECT_EQ(txid.find_first_not_of("0123456789abcdef"), std::string::npos) << txid;
    const std::string shortTxid = txid.substr(0, 14) + "..." + txid.substr(50);
    watch({shortTxid, "-0.5000 ZNTA"});
    EXPECT_FALSE(drawn(shortTxid).empty()) << "the success card names the transaction";
    EXPECT_FALSE(drawn("-0.5000 ZNTA").empty()) << "first in recent sends";
    shoot("lite-wallet-pages", "sent");
    const json notes = control("/control/received")["notes"];
    ASSERT_EQ(notes.size(), 1u) << notes.dump();
    EXPECT_EQ(notes[0]["txid"], txid);
    EXPECT_EQ(notes[0]["memo"], "hello") << "the recipient reads the memo";

    // The history lists the send as money out.
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History));
    watch({"-0.50000000", "+0.50000000"});
    EXPECT_FALSE(drawn("-0.50000000").empty());
    EXPECT_TRUE(drawn("+0.50000000").empty());
    shoot("lite-wallet-pages", "history-sent");
}

// With no wallet open the status still says whether the light server answers: it stops
// answering, and comes back.
TEST_F(LiteWalletWindowTest, WithNoWalletTheStatusSaysWhetherTheLightServerAnswers) {
    ASSERT_TRUE(stepUntil([&] { return widget("lite.later").has_value(); }, 60));
    ASSERT_TRUE(clickWidget("lite.later"));
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    const std::string answers = tr("lite_server_answering");
    const std::string silent = tr("lite_server_not_answering");
    ASSERT_TRUE(stepUntil([&] { return drawnLine(answers); })) << "the status does not say that the server answers";
    server_->cut();
    ASSERT_TRUE(stepUntil([&] { return drawnLine(silent); })) << "the status does not say that the server stopped answering";
    EXPECT_FALSE(drawnLine(answers));
    shoot("lite-wallet", "no-wallet-server-silent-de");
    const std::string report = app_->buildDiagnosticsReport();
    EXPECT_NE(report.find("connected: no\n"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("status: ") + tr("lite_no_wallet_short") + " \xC2\xB7 " + silent + "\n"),
              std::string::npos)
        << report;
    server_->regrow();
    EXPECT_TRUE(stepUntil([&] { return drawnLine(answers); })) << "the status does not say that the server answers again";
    I18n::instance().loadLanguage("en");
}

// A light server that stops answering an open wallet: Copy diagnostics reports the connection as
// the status bar tells it, and its tooltip speaks of this edition's parts, in Russian.
TEST_F(LiteWalletWindowTest, CopyDiagnosticsReportsTheConnectionTheStatusBarTells) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    const std::string silent = tr("lite_server_not_answering");
    server_->cut();
    ASSERT_TRUE(shows(silent)) << app_->state().warmupText;

    ASSERT_NO_FATAL_FAILURE(openPage(tr("settings"), ui::NavPage::Settings));
    ASSERT_TRUE(clickText(tr("grpa_tab_wallet")));
    const std::optional<test::DrawnBox> tile = drawnStill(tr("settings_copy_diagnostics"));
    ASSERT_TRUE(tile);
    const std::string tip = tr("tt_copy_diagnostics");
    EXPECT_EQ(tip.find("\xD0\xB4\xD0\xB5\xD0\xBC\xD0\xBE\xD0\xBD"), std::string::npos) << "a daemon: " << tip;  // "демон"
    test::DrawnBox shown;
    ASSERT_TRUE(stepUntil([&] {
        pointAt(tile->centre());
        for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) {
            if (test::withoutSpaces(tip).rfind(test::withoutSpaces(line.text), 0) == 0 && line.text.size() > 20) return true;
        }
        return false;
    })) << "no tooltip";
    shoot("lite-wallet", "copy-diagnostics-tooltip-ru");
    click(tile->centre());
    ASSERT_TRUE(stepUntil([&] { return toastShown(tr("settings_diagnostics_copied")); }));
    const char* copied = SDL_GetClipboardText();
    ASSERT_NE(copied, nullptr);
    const std::string report = copied;
    SDL_free(const_cast<char*>(copied));
    EXPECT_NE(report.find("connected: no\n"), std::string::npos) << report;
    EXPECT_NE(report.find("status: " + silent + "\n"), std::string::npos) << report;
    EXPECT_EQ(report.find(tr("connected")), std::string::npos) << report;

    server_->regrow();
    ASSERT_TRUE(stepUntil([&] { return synced() && !app_->state().connecting; }));
    const std::string again = app_->buildDiagnosticsReport();
    EXPECT_NE(again.find("connected: yes\n"), std::string::npos) << again;
    EXPECT_NE(again.find(std::string("status: ") + tr("connected") + "\n"), std::string::npos) << again;
    I18n::instance().loadLanguage("en");
}

// Two entries for the one simulator (its address by number and by name): the second is another
// server to the wallet, which reloads to use it.
class LiteServerChoiceWindowTest : public LiteWalletWindowTest {
protected:
    void SetUp() override {
        startChain();
        if (HasFatalFailure()) return;
        control_ = std::make_unique<ControlChannel>(*server_, 0);
        byName_ = server_->uri();
        const auto host = byName_.find("127.0.0.1");
        ASSERT_NE(host, std::string::npos) << byName_;
        byName_.replace(host, 9, "localhost");
        Settings settings;
        ASSERT_TRUE(settings.load());
        settings.lite_wallet.servers.insert(settings.lite_wallet.servers.begin() + 1,
                                            Settings::LiteServer{byName_, "Simulator by name", true});
        ASSERT_TRUE(settings.save());
        test::DrivenWindowTest::SetUp();
    }

    // The passphrase typed into the unlock prompt once it is up, and Enter.
    void unlockWith(const std::string& passphrase) {
        ASSERT_TRUE(stepUntil([&] { return widget("lite.unlock.passphrase").has_value(); }));
        step(2);
        type(passphrase);
        key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(stepUntil([&] { return !app_->liteUnlocking() && !app_->liteUnlockRequested(); }));
    }

    std::string byName_;
};

// On the Network page, in German: the card of the server in use does nothing (the wallet keeps
// its spending unlocked); another server reloads the wallet, which says so and asks for the
// passphrase again, saying why, so that spending is unlocked as it was.
TEST_F(LiteServerChoiceWindowTest, TheServerInUseChangesNothingAndAReloadSaysWhyAndKeepsTheLock) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    std::string passphrase = "correct horse battery";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(stepUntil([&] { return app_->state().encrypted && app_->state().locked; }));
    app_->requestLightUnlock();
    ASSERT_NO_FATAL_FAILURE(unlockWith("correct horse battery"));
    ASSERT_FALSE(app_->state().locked);

    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    const std::string unlocked = tr("lite_spending_unlocked");
    const std::string locked = tr("lite_spending_locked");
    const std::string loading = tr("lite_loading_wallet");
    const std::string inUse = tr("lite_net_local_server");
    ASSERT_NO_FATAL_FAILURE(openPage(tr("network"), ui::LiteNetwork));
    ASSERT_TRUE(shows(unlocked));
    const wallet::LiteWalletController* before = app_->liteWallet();
    const std::size_t toasts = ui::Notifications::instance().history.size();
    ASSERT_TRUE(clickText(inUse));
    step(20);
    watch({unlocked, locked, loading});
    EXPECT_EQ(app_->liteWallet(), before) << "the wallet was reloaded for the server it uses";
    EXPECT_EQ(drawn(unlocked).size(), 1u);
    EXPECT_TRUE(drawn(locked).empty());
    EXPECT_TRUE(drawn(loading).empty());
    EXPECT_EQ(ui::Notifications::instance().history.size(), toasts) << lastToast();
    EXPECT_FALSE(app_->liteUnlockRequested());
    shoot("lite-wallet", "server-in-use-clicked-de");

    ASSERT_TRUE(clickText("Simulator by name"));
    ASSERT_TRUE(stepUntil([&] { return toastShown(tr("lite_reload_for_server")); })) << lastToast();
    EXPECT_EQ(app_->settings()->lite_wallet.sticky_server_url, byName_);
    const std::string why = tr("lite_unlock_after_reload");
    ASSERT_TRUE(stepUntil([&] {
        watch({why});
        return app_->liteUnlockRequested() && !drawn(why).empty();
    })) << "the reloaded wallet does not ask for its passphrase, or not why";
    shoot("lite-wallet", "server-reload-asks-de");
    ASSERT_NO_FATAL_FAILURE(unlockWith("correct horse battery"));
    ASSERT_TRUE(stepUntil([&] { return synced() && app_->state().encryptionKnown && !app_->state().locked; }));
    EXPECT_EQ(app_->liteWallet()->serverUrl(), byName_);
    ASSERT_TRUE(shows(unlocked));
    watch({locked});
    EXPECT_TRUE(drawn(locked).empty());
    shoot("lite-wallet", "server-reloaded-unlocked-de");
    I18n::instance().loadLanguage("en");
}

// A wallet whose server is gone when the program starts: it opens all the same, and the status
// bar says so in words until the server is back.
class LiteWalletOfflineWindowTest : public test::DrivenWindowTest {
protected:
    bool lightWallet() const override { return true; }

    void SetUp() override {
        server_ = std::make_unique<LightServer>();
        ASSERT_EQ(sim::lightd::write_local_profile(Settings::getDefaultPath(), server_->uri()), "");
        Settings settings;
        ASSERT_TRUE(settings.load());
        settings.fetch_prices = false;
        ASSERT_TRUE(settings.save());
        // The wallet file of an earlier run, made through the library as the program makes it.
        char* seed = litelib_initialize_new(false, server_->uri().c_str());
        ASSERT_NE(seed, nullptr);
        const bool made = std::string(seed).rfind("{", 0) == 0;
        litelib_free_string(seed);
        ASSERT_TRUE(made);
        server_->cut();
        test::DrivenWindowTest::SetUp();
    }

    void TearDown() override {
        test::DrivenWindowTest::TearDown();
        server_.reset();
    }

    std::unique_ptr<LightServer> server_;
};

TEST_F(LiteWalletOfflineWindowTest, TheStatusBarSaysOfflineUntilTheServerReturns) {
    const std::string offline = I18n::instance().translate("lite_server_offline");
    watch({offline});
    ASSERT_TRUE(stepUntil([&] { return !drawn(offline).empty(); }))
        << app_->liteWallet()->lastOpenError() << " / " << app_->state().warmupText;
    EXPECT_TRUE(app_->liteWallet()->walletOpen());
    ASSERT_TRUE(stepUntil([&] { return !app_->state().shieldedAddresses.empty(); }));
    EXPECT_FALSE(app_->state().syncing);
    drawAndSave("lite_wallet_offline_status_bar");
    server_->regrow();
    ASSERT_TRUE(stepUntil([&] { return !app_->state().connecting && app_->state().blocks == 120; }))
        << app_->state().warmupText;
    step(3);
    EXPECT_TRUE(drawn(offline).empty());
}

}  // namespace
}  // namespace zentara

namespace zentara {
namespace {

// Coins moved to the wallet's own addresses, as a user moves them: a send to its own transparent
// address, then a shield of it back, which takes the wallet's note along (its value comes back
// as change). History shows each as a move to an own address with the coins moved and the fee,
// in every language, never a sent nothing to nobody; the CSV says the same. Both keep their rows
// after a restart and after a restore from the words, when the program has no memory of the
// sends it made.
TEST_F(LiteWalletWindowTest, MovesToOwnAddressesShowWhatMovedWhereToAndTheFee) {
    ASSERT_NO_FATAL_FAILURE(restoreSynced());
    const std::string own = app_->state().shieldedAddresses.front().address;
    pay(own, "10", "");
    mine(wallet::kLiteSpendConfirmations);
    ASSERT_TRUE(stepUntil([&] {
        const auto& rows = app_->state().shieldedAddresses;
        return synced() && !rows.empty() && rows.front().spendable > 9.99;
    }));
    ASSERT_FALSE(app_->state().transparentAddresses.empty());
    const std::string taddr = app_->state().transparentAddresses.front().address;
    const auto sendAndMine = [&](const std::function<void(App::SendCallback)>& start) {
        bool done = false;
        bool ok = false;
        std::string text;
        start([&](const SendOutcome& outcome) {
            done = true;
            ok = outcome.sent();
            text = ok ? outcome.txid : outcome.text;
        });
        ASSERT_TRUE(stepUntil([&] { return done; }));
        ASSERT_TRUE(ok) << text;
        mine(wallet::kLiteSpendConfirmations);
        ASSERT_TRUE(stepUntil([&] {
            return synced() && std::any_of(app_->state().transactions.begin(), app_->state().transactions.end(),
                                           [&](const TransactionInfo& tx) { return tx.txid == text && tx.confirmations > 1; });
        }));
    };
    ASSERT_NO_FATAL_FAILURE(sendAndMine([&](App::SendCallback done) {
        app_->sendTransaction("", taddr, 1.0, 0.0001, "", std::move(done));
    }));
    ASSERT_TRUE(stepUntil([&] { return app_->state().transparentBalance > 0.99; }));
    ASSERT_NO_FATAL_FAILURE(sendAndMine([&](App::SendCallback done) { app_->shieldTransparentFunds(own, std::move(done)); }));

    const auto moves = [&] {
        std::vector<const TransactionInfo*> found;
        for (const TransactionInfo& tx : app_->state().transactions) {
            if (tx.type == "self") found.push_back(&tx);
        }
        return found;
    };
    const auto shown = [&](const std::string& phase) {
        ASSERT_TRUE(stepUntil([&] { return synced() && moves().size() == 2; })) << "no move rows";
        for (const TransactionInfo& tx : app_->state().transactions) {
            EXPECT_FALSE(tx.type == "send" && tx.address.empty()) << "a send to nobody: " << tx.txid;
        }
        ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History, 5));
        for (const char* language : {"en", "de", "ru"}) {
            SCOPED_TRACE(language);
            I18n::instance().loadLanguage(language);
            const std::string label = tr("self_type");
            const std::string fee = std::string(tr("fee")) + " 0.00010000 ZNTA";
            ASSERT_TRUE(stepUntil([&] {
                watch({label, "1.00000000", "0.99990000", fee, "+-0.00000000", "-0.00000000", "+0.00000000"});
                return drawn(label).size() >= 2 && drawn(fee).size() >= 2;
            })) << "no move rows";
            EXPECT_FALSE(drawn("1.00000000").empty()) << "the coins sent to the own transparent address";
            EXPECT_FALSE(drawn("0.99990000").empty()) << "the coins the shield moved";
            EXPECT_TRUE(drawn("+-0.00000000").empty());
            EXPECT_TRUE(drawn("-0.00000000").empty());
            EXPECT_TRUE(drawn("+0.00000000").empty());
            shoot("lite-moves", phase + "-history-" + language);
        }
        I18n::instance().loadLanguage("en");

        const std::string csv = ui::BuildTransactionsCsv(app_->state().transactions);
        EXPECT_NE(csv.find(",self,1.00000000," + taddr + ","), std::string::npos) << csv;
        EXPECT_NE(csv.find(",self,0.99990000," + own + ","), std::string::npos) << csv;
        EXPECT_EQ(csv.find(",send,0.00000000,,"), std::string::npos) << csv;
        EXPECT_EQ(csv.find(",self,,"), std::string::npos) << csv;
        std::size_t fees = 0;
        for (std::size_t at = csv.find(",0.00010000,\r\n"); at != std::string::npos;
             at = csv.find(",0.00010000,\r\n", at + 1)) {
            ++fees;
        }
        EXPECT_EQ(fees, 2u) << csv;
    };
    {
        SCOPED_TRACE("as made");
        ASSERT_NO_FATAL_FAILURE(shown("made"));
    }
    {
        SCOPED_TRACE("after a restart");
        ASSERT_NO_FATAL_FAILURE(restartApp());
        ASSERT_NO_FATAL_FAILURE(shown("restarted"));
    }
    {
        SCOPED_TRACE("after a restore from the words");
        ASSERT_NO_FATAL_FAILURE(restartApp([] { std::filesystem::remove_all(util::getLiteWalletDir()); }));
        ASSERT_NO_FATAL_FAILURE(restoreSynced());
        ASSERT_NO_FATAL_FAILURE(shown("restored"));
    }
}

// Started again while the light server is stopped, History counts each row's confirmations from
// the height the wallet had scanned, as it did a moment before, in every language: never
// "1 conf" for every row.
TEST_F(LiteWalletWindowTest, OfflineTheRowsCountConfirmationsFromTheHeightTheWalletHadScanned) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    const std::string own = app_->state().shieldedAddresses.front().address;
    pay(own, "1", "");
    mine(3);
    pay(own, "2", "");
    mine(2);
    const auto received = [&] {
        std::map<std::string, int> confirmations;
        for (const TransactionInfo& tx : app_->state().transactions) confirmations[tx.txid] = tx.confirmations;
        return confirmations;
    };
    ASSERT_TRUE(stepUntil([&] { return synced() && received().size() == 2; }));
    const std::map<std::string, int> before = received();
    std::set<int> counts;
    for (const auto& [txid, confirmations] : before) counts.insert(confirmations);
    ASSERT_EQ(counts, (std::set<int>{3, 7})) << "each payment is a block of its own";

    ASSERT_NO_FATAL_FAILURE(restartApp([&] { server_->cut(); }));
    ASSERT_TRUE(stepUntil([&] { return app_->liteWallet()->walletOpen() && received().size() == 2; }))
        << app_->liteWallet()->lastOpenError();
    EXPECT_EQ(received(), before);
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History, 5));
    for (const char* language : {"en", "de", "ru"}) {
        SCOPED_TRACE(language);
        I18n::instance().loadLanguage(language);
        const std::string offline = tr("lite_server_offline");
        const std::string one = formatText(tr("conf_count"), 1);
        const std::string three = formatText(tr("conf_count"), 3);
        const std::string seven = formatText(tr("conf_count"), 7);
        ASSERT_TRUE(stepUntil([&] {
            watch({offline, one, three, seven});
            return !drawn(offline).empty() && !drawn(three).empty() && !drawn(seven).empty();
        })) << "offline, the rows' confirmations";
        EXPECT_TRUE(drawn(one).empty());
        shoot("lite-offline", std::string("history-") + language);
    }
    I18n::instance().loadLanguage("en");
    EXPECT_EQ(received(), before);
}

// A message to someone else that pays nothing but its fee, as a chat message does, while the
// server answers its full transaction with another one: History and Overview name its recipient
// as not known yet, whole, in English, German and Russian, with all that left the wallet. Once
// the server answers right, its amount is money out, with a minus in the error colour and never
// a green "+0", and the Sent card counts its fee.
TEST_F(LiteWalletWindowTest, ASendOfNothingIsMoneyOutAndOneNotReadYetSaysItsRecipientIsNotKnown) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    const std::string own = app_->state().shieldedAddresses.front().address;
    pay(own, "10", "");
    mine(wallet::kLiteSpendConfirmations);
    ASSERT_TRUE(stepUntil([&] { return synced() && app_->state().shieldedAddresses.front().spendable > 9.99; }, 60));

    const json other = {{"fault", "transaction"}, {"answer", "other"}};
    control("/control/fault", &other);
    bool done = false;
    bool ok = false;
    std::string txid;
    app_->sendTransaction(own, server_->own_address(), 0.0, 0.0001, "hello", [&](const SendOutcome& outcome) {
        done = true;
        ok = outcome.sent();
        txid = ok ? outcome.txid : outcome.text;
    });
    ASSERT_TRUE(stepUntil([&] { return done; }, 120));
    ASSERT_TRUE(ok) << txid;
    const auto row = [&]() -> const TransactionInfo* {
        for (const TransactionInfo& tx : app_->state().transactions) {
            if (tx.txid == txid) return &tx;
        }
        return nullptr;
    };
    ASSERT_TRUE(stepUntil([&] { return row() && row()->confirmations > 0 && synced(); }, 120)) << "the mined send";
    ASSERT_TRUE(row()->recipientPending);
    const ImU32 error = ui::GetColorPalette().error & 0x00FFFFFFu;
    for (const auto& [label, page] : {std::pair<const char*, int32_t>{"History", ui::History}, {"Overview", ui::Overview}}) {
        I18n::instance().loadLanguage("en");
        openPage(label, page, 5);
        for (const char* language : {"en", "de", "ru"}) {
            SCOPED_TRACE(std::string(label) + " " + language);
            I18n::instance().loadLanguage(language);
            const std::string unknown = tr("tx_recipient_not_known");
            const std::string amount = page == ui::History ? "-0.00010000" : "-0.0001 ZNTA";
            EXPECT_TRUE(stepUntil([&] {
                watch({unknown, amount});
                return !drawn(unknown).empty() && !drawn(amount).empty();
            }, 10)) << "no send whose recipient is not known yet";
            shoot("lite-unread-send", std::string(label) + "-" + language);
        }
    }
    I18n::instance().loadLanguage("en");

    const json clear = {{"fault", "clear"}};
    control("/control/fault", &clear);
    ASSERT_TRUE(stepUntil([&] { return row() && !row()->recipientPending; }, 120)) << "read once the server answers right";
    EXPECT_EQ(row()->address, server_->own_address());
    EXPECT_DOUBLE_EQ(row()->fee, 0.0001);

    openPage("History", ui::History, 5);
    ASSERT_TRUE(stepUntil([&] {
        watch({"-0.00000000", "+0.00000000", "-0.0001 ZNTA"});
        return !drawn("-0.00000000").empty() && !drawn("-0.0001 ZNTA").empty();
    }, 10)) << "the send of nothing, and the Sent card with its fee";
    EXPECT_TRUE(drawn("+0.00000000").empty());
    EXPECT_EQ(drawn("-0.00000000").front().color & 0x00FFFFFFu, error);
    EXPECT_EQ(drawn("-0.0001 ZNTA").front().color & 0x00FFFFFFu, error);
    shoot("lite-unread-send", "history-read");

    openPage("Overview", ui::Overview, 5);
    ASSERT_TRUE(stepUntil([&] {
        watch({"-0.0000 ZNTA", "+0.0000 ZNTA"});
        return !drawn("-0.0000 ZNTA").empty();
    }, 10)) << "the overview's recent send";
    EXPECT_TRUE(drawn("+0.0000 ZNTA").empty());
    EXPECT_EQ(drawn("-0.0000 ZNTA").front().color & 0x00FFFFFFu, error);
    shoot("lite-unread-send", "overview-read");
}

bool notified(const std::string& part) {
    for (const auto& entry : ui::Notifications::instance().history) {
        if (entry.message.find(part) != std::string::npos) return true;
    }
    return false;
}

// A server that answers a send "taken" under another transaction's id and takes nothing: the send
// page says the status is not known and names the wallet's own id, never "sent"; History marks the
// send so, and once it has expired unmined, says that, with its coins back in the balance.
TEST_F(LiteWalletWindowTest, ASendAnsweredWithAnotherIdIsNotKnownOnTheSendPageAndExpiredInHistory) {
    ASSERT_NO_FATAL_FAILURE(createWithTwoSpendableNotes());
    const json otherId = {{"fault", "send"}, {"answer", "other-id"}};
    control("/control/fault", &otherId);

    ASSERT_NO_FATAL_FAILURE(fillSendForm(control("/control/state")["address"], "0.5"));
    ASSERT_TRUE(clickText("Review Send"));
    ASSERT_TRUE(drawnStill("Confirm & Send"));
    ASSERT_TRUE(clickText("Confirm & Send"));
    ASSERT_TRUE(stepUntil([&] { return !ui::SharedSendForm().sendInFlight && !ui::SharedSendForm().resultText.empty(); }, 120));
    const std::string notKnown = tr("send_status_unconfirmed");
    const std::string txid = ui::SharedSendForm().lastTxid;
    ASSERT_EQ(txid.size(), 64u) << ui::SharedSendForm().resultText;
    const std::string shortTxid = txid.substr(0, 14) + "..." + txid.substr(50);
    watch({notKnown, shortTxid, tr("send_tx_sent"), tr("send_dismiss")});
    ASSERT_TRUE(stepUntil([&] { return !drawn(notKnown).empty(); }, 10));
    EXPECT_FALSE(drawn(shortTxid).empty()) << "the card names the wallet's own transaction";
    EXPECT_FALSE(drawn(tr("send_dismiss")).empty());
    EXPECT_TRUE(drawn(tr("send_tx_sent")).empty()) << "never told as sent";
    EXPECT_EQ(drawn(notKnown).front().color & 0x00FFFFFFu, ui::GetColorPalette().warning & 0x00FFFFFFu);
    EXPECT_TRUE(notified(notKnown));
    EXPECT_FALSE(notified(tr("send_tx_success")));
    EXPECT_FALSE(notified(tr("send_tx_failed")));
    shoot("lite-send-fate", "send-status-not-known");

    const std::string pill = tr("tx_status_unknown");
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History));
    EXPECT_TRUE(stepUntil([&] {
        watch({pill});
        return !drawn(pill).empty();
    }, 60)) << "History says the send's status is not known";
    shoot("lite-send-fate", "history-status-not-known");

    const json clear = {{"fault", "clear"}};
    control("/control/fault", &clear);
    mine(20);
    const std::string expired = tr("tx_status_expired");
    ASSERT_TRUE(stepUntil([&] {
        watch({expired, "-0.50000000"});
        return synced() && !drawn(expired).empty();
    }, 120)) << "History says the send expired";
    ASSERT_FALSE(drawn("-0.50000000").empty());
    EXPECT_EQ(drawn("-0.50000000").front().color & 0x00FFFFFFu, ui::GetColorPalette().onSurfaceDisabled & 0x00FFFFFFu)
        << "its amount greyed: nothing left the wallet";
    EXPECT_TRUE(notified(txid)) << "the user is told";
    EXPECT_TRUE(stepUntil([&] { return app_->state().shieldedAddresses.front().spendable > 2.99; }, 60))
        << "its coins are back";
    EXPECT_TRUE(stepUntil([&] { return ui::PendingBadgeCache().count(app_->state()) == 0; }, 10))
        << "nothing waits any more";
    ASSERT_TRUE(clickText(expired));
    watch({tr("tx_expired_coins_back")});
    EXPECT_TRUE(stepUntil([&] { return !drawn(tr("tx_expired_coins_back")).empty(); }, 10)) << "the expanded row says why";
    shoot("lite-send-fate", "history-expired");
}

// What the wallet learns of a send after its answer reaches every place that tells of it: a send
// taken after the wallet stopped waiting turns the Send page's card from "not known" to mined; one
// answered under another id and never taken turns it to expired, its recent rows on the Send page
// and the Overview say so with the amount struck through, History lists it by its time below a
// payment that came after it, and the CSV names its state.
TEST_F(LiteWalletWindowTest, TheCardTheRecentRowsHistoryAndTheCsvFollowASendsFate) {
    std::string own;
    ASSERT_NO_FATAL_FAILURE(createWithTwoSpendableNotes(&own));
    const std::string payee = control("/control/state")["address"];
    const ImU32 rgb = 0x00FFFFFFu;
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const auto colorOf = [&](const std::string& text) { return drawn(text).front().color & rgb; };
    const auto sendAndWait = [&](const char* amount) {
        ASSERT_NO_FATAL_FAILURE(fillSendForm(payee, amount));
        ASSERT_TRUE(clickText("Review Send"));
        ASSERT_TRUE(drawnStill("Confirm & Send"));
        ASSERT_TRUE(clickText("Confirm & Send"));
        ASSERT_TRUE(stepUntil([&] { return !ui::SharedSendForm().sendInFlight && !ui::SharedSendForm().resultText.empty(); },
                              120));
        ASSERT_EQ(ui::SharedSendForm().lastTxid.size(), 64u) << ui::SharedSendForm().resultText;
    };
    const std::string notKnown = tr("send_status_unconfirmed");
    const std::string mined = tr("send_tx_mined");
    const std::string expired = tr("send_tx_expired");
    const std::string expiredRow = tr("tx_status_expired");

    // Past a short deadline the wallet stops waiting; the server takes the send once the fault ends.
    test::ShortSendDeadline shortDeadline(std::chrono::seconds(2));
    const json late = {{"fault", "send"}, {"answer", "taken-late"}, {"ms", 3600000}};
    control("/control/fault", &late);
    ASSERT_NO_FATAL_FAILURE(sendAndWait("0.5"));
    const std::string first = ui::SharedSendForm().lastTxid;
    ASSERT_TRUE(stepUntil([&] {
        watch({notKnown, mined});
        return !drawn(notKnown).empty();
    }, 10)) << ui::SharedSendForm().resultText;
    shoot("lite-send-card", "not-known");
    const json clear = {{"fault", "clear"}};
    control("/control/fault", &clear);
    mine(1);
    ASSERT_TRUE(stepUntil([&] {
        watch({notKnown, mined});
        return !drawn(mined).empty();
    }, 120)) << "the card says the send was mined";
    EXPECT_TRUE(drawn(notKnown).empty()) << "no longer \"not known\"";
    EXPECT_EQ(colorOf(mined), palette.success & rgb);
    EXPECT_EQ(ui::SharedSendForm().lastTxid, first);
    shoot("lite-send-card", "mined");
    shortDeadline.restore();

    // Answered "taken" under another id, and never taken: it expires unmined.
    const json otherId = {{"fault", "send"}, {"answer", "other-id"}};
    control("/control/fault", &otherId);
    ASSERT_NO_FATAL_FAILURE(sendAndWait("0.25"));
    const std::string second = ui::SharedSendForm().lastTxid;
    ASSERT_NE(second, first);
    ASSERT_TRUE(stepUntil([&] {
        watch({notKnown});
        return !drawn(notKnown).empty();
    }, 10));
    control("/control/fault", &clear);
    mine(20);
    // In the window's first size the card and the form leave the recent sends below the page's
    // end: the wheel over the form scrolls down to them, as a user does.
    const std::optional<test::DrawnBox> form = drawnStill("Review Send");
    ASSERT_TRUE(form);
    pointAt(form->centre());
    ASSERT_TRUE(stepUntil([&] {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.windowID = SDL_GetWindowID(platform_.window);
        wheel.wheel.y = -3;
        SDL_PushEvent(&wheel);
        watch({notKnown, expired, expiredRow, "-0.2500 ZNTA", "-0.5000 ZNTA", tr("sent_type"), tr("send_dismiss")});
        return synced() && !drawn(expired).empty() && !drawn(expiredRow).empty() && !drawn("-0.5000 ZNTA").empty();
    }, 120)) << "the card and the recent sends say the send expired";
    EXPECT_TRUE(drawn(notKnown).empty());
    EXPECT_EQ(colorOf(expired), palette.warning & rgb);
    EXPECT_FALSE(drawn(tr("send_dismiss")).empty()) << "told until dismissed";
    ASSERT_FALSE(drawn("-0.2500 ZNTA").empty());
    EXPECT_EQ(colorOf("-0.2500 ZNTA"), palette.onSurfaceDisabled & rgb) << "nothing left the wallet";
    ASSERT_FALSE(drawn("-0.5000 ZNTA").empty());
    EXPECT_EQ(colorOf("-0.5000 ZNTA"), palette.error & rgb) << "the mined send stays a send";
    EXPECT_FALSE(drawn(tr("sent_type")).empty());
    shoot("lite-send-card", "expired");

    // A payment after the expired send: newer, so above it.
    pay(own, "0.125", "");
    ASSERT_TRUE(stepUntil([&] {
        return synced() && std::any_of(app_->state().transactions.begin(), app_->state().transactions.end(),
                                       [](const TransactionInfo& tx) { return tx.type == "receive" && tx.amount == 0.125; });
    }, 120));
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History));
    ASSERT_TRUE(stepUntil([&] {
        watch({"+0.12500000", "-0.25000000", "-0.50000000", expiredRow});
        return !drawn("+0.12500000").empty() && !drawn("-0.25000000").empty() && !drawn("-0.50000000").empty();
    }, 10));
    EXPECT_LT(drawn("+0.12500000").front().min.y, drawn("-0.25000000").front().min.y) << "newest first";
    EXPECT_LT(drawn("-0.25000000").front().min.y, drawn("-0.50000000").front().min.y);
    EXPECT_FALSE(drawn(expiredRow).empty());
    shoot("lite-send-card", "history");

    ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::Overview));
    ASSERT_TRUE(stepUntil([&] {
        watch({expiredRow, "-0.2500 ZNTA"});
        return !drawn(expiredRow).empty() && !drawn("-0.2500 ZNTA").empty();
    }, 10)) << "the overview's recent row says the send expired";
    EXPECT_EQ(colorOf("-0.2500 ZNTA"), palette.onSurfaceDisabled & rgb);
    shoot("lite-send-card", "overview");

    const ui::CsvExportResult csv = ui::ExportTransactionsCsv(app_->state().transactions, "fate.csv");
    ASSERT_TRUE(csv.ok);
    const std::string text = test::readFile(csv.path);
    const auto lineOf = [&](const std::string& txid) {
        const std::size_t at = text.find("," + txid + ",");
        if (at == std::string::npos) return std::string();
        const std::size_t start = text.rfind('\n', at) + 1;
        return text.substr(start, text.find("\r\n", at) - start);
    };
    EXPECT_NE(lineOf(second).find(",send,-0.25000000,"), std::string::npos) << lineOf(second);
    EXPECT_TRUE(lineOf(second).ends_with(",expired (not mined)")) << lineOf(second);
    EXPECT_TRUE(!lineOf(first).empty() && lineOf(first).back() == ',') << "a mined send's status is empty: " << lineOf(first);
}

// An encrypted wallet found locked at the start: left locked, the chat page says why it is empty
// and offers the unlock it asks for, in the user's language, whose prompt loads the chats; at
// the next start the start's own prompt loads them.
// The simulator mines only when asked: a send it took stays in its mempool meanwhile.
class LiteWalletHeldBlocksWindowTest : public LiteWalletWindowTest {
protected:
    bool autoMine() const override { return false; }
};

// The server takes a send and then ends the call with a refusal status, which the wallet once told
// as "failed": the user makes the same payment again at once, and again after a restart, and one
// payment reaches the simulator; each Confirm sends the first transaction again.
TEST_F(LiteWalletHeldBlocksWindowTest, TheSamePaymentAfterAFailedThatWentAndAfterARestartIsPaidOnce) {
    ASSERT_NO_FATAL_FAILURE(createWithTwoSpendableNotes());
    const std::string payee = control("/control/state")["address"];
    const json takenThenRefused = {
        {"fault", "stream_error"}, {"method", "SendTransaction"}, {"after", 0}, {"code", 9}, {"message", "refused"}};
    control("/control/fault", &takenThenRefused);
    const auto confirmHalf = [&] {
        ASSERT_NO_FATAL_FAILURE(fillSendForm(payee, "0.5"));
        ASSERT_TRUE(clickText("Review Send"));
        ASSERT_TRUE(drawnStill("Confirm & Send"));
        ASSERT_TRUE(clickText("Confirm & Send"));
        ASSERT_TRUE(stepUntil([&] { return !ui::SharedSendForm().sendInFlight && !ui::SharedSendForm().resultText.empty(); },
                              120));
        EXPECT_TRUE(ui::SharedSendForm().lastSendUnknown) << ui::SharedSendForm().resultText;
        EXPECT_FALSE(ui::SharedSendForm().lastSendOk);
    };
    ASSERT_NO_FATAL_FAILURE(confirmHalf());
    const std::string first = ui::SharedSendForm().lastTxid;
    ASSERT_EQ(first.size(), 64u) << ui::SharedSendForm().resultText;
    EXPECT_FALSE(notified(tr("send_tx_failed")));

    SCOPED_TRACE("pressed again at once");
    ASSERT_NO_FATAL_FAILURE(confirmHalf());
    EXPECT_EQ(ui::SharedSendForm().lastTxid, first) << "the same transaction, sent again";

    SCOPED_TRACE("pressed again after a restart");
    ASSERT_NO_FATAL_FAILURE(restartApp());
    ASSERT_TRUE(stepUntil([&] { return app_->liteWallet()->walletOpen() && synced(); }))
        << app_->liteWallet()->lastOpenError();
    ASSERT_NO_FATAL_FAILURE(confirmHalf());
    EXPECT_EQ(ui::SharedSendForm().lastTxid, first) << "followed across the restart, sent again";

    const json clear = {{"fault", "clear"}};
    control("/control/fault", &clear);
    mine(1);
    ASSERT_EQ(awaitMinedSend(), first);
    const json notes = control("/control/received")["notes"];
    ASSERT_EQ(notes.size(), 1u) << "one payment reached the simulator: " << notes.dump();
    EXPECT_EQ(notes[0]["txid"], first);
    EXPECT_EQ(notes[0]["mottis"], 50000000);
    const auto& txs = app_->state().transactions;
    EXPECT_EQ(std::count_if(txs.begin(), txs.end(), [](const TransactionInfo& tx) { return tx.type == "send"; }), 1)
        << "History lists one send";
    EXPECT_TRUE(stepUntil([&] { return std::abs(app_->state().totalBalance - 2.4999) < 1e-9; }))
        << "3 before, 0.5 and the fee gone once: " << app_->state().totalBalance;
}

TEST_F(LiteWalletWindowTest, ChatsLoadOnceTheWalletIsUnlockedFromThePromptAtTheStartOrFromTheChatPage) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    const std::string kPassphrase = "chat passphrase";
    std::string passphrase = kPassphrase;
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(stepUntil([&] { return app_->state().encrypted && app_->state().locked; }));
    const auto restart = [&] {
        ASSERT_NO_FATAL_FAILURE(restartApp());
        ASSERT_TRUE(stepUntil([&] { return widget("lite.unlock.passphrase").has_value(); }))
            << app_->liteWallet()->lastOpenError();
    };
    const auto answerPrompt = [&] {
        ASSERT_TRUE(clickWidget("lite.unlock.passphrase"));
        type(kPassphrase);
        key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(stepUntil([&] { return !app_->liteUnlocking() && !app_->liteUnlockRequested(); }));
        ASSERT_FALSE(app_->state().locked);
    };
    const std::string hint = "Unlock your wallet to load your chats.";

    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(clickWidget("lite.unlock.cancel"));
    ASSERT_TRUE(app_->state().locked);
    ASSERT_NO_FATAL_FAILURE(openPage("Chat", ui::Chat));
    for (const char* language : {"de", "ru", "en"}) {
        SCOPED_TRACE(language);
        I18n::instance().loadLanguage(language);
        const std::string shown = tr("chat_locked_hint");
        const std::string button = tr("chat_unlock_wallet");
        ASSERT_TRUE(stepUntil([&] {
            watch({shown, button});
            return !drawn(shown).empty() && !drawn(button).empty();
        })) << "no unlock on the chat page";
        const test::DrawnBox text = drawn(shown).front();
        const test::DrawnBox control = drawn(button).front();
        EXPECT_GT(control.min.y, text.max.y) << "the button stands under the hint";
        EXPECT_LT(std::abs(control.centre().x - text.centre().x), 4.0f) << "centred under it";
        shoot("chat-unlock", std::string("locked-") + language);
    }
    ASSERT_TRUE(clickText("Unlock wallet"));
    ASSERT_TRUE(stepUntil([&] { return widget("lite.unlock.passphrase").has_value(); })) << "no prompt";
    ASSERT_NO_FATAL_FAILURE(answerPrompt());
    ASSERT_TRUE(stepUntil([&] { return app_->chatStoreRef().hasIdentity(); })) << "the chats stay closed";
    watch({hint});
    EXPECT_TRUE(drawn(hint).empty());
    shoot("chat-unlock", "after-page-unlock");

    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_NO_FATAL_FAILURE(answerPrompt());
    ASSERT_NO_FATAL_FAILURE(openPage("Chat", ui::Chat));
    ASSERT_TRUE(stepUntil([&] { return app_->chatStoreRef().hasIdentity(); })) << "the chats stay closed";
    watch({hint});
    EXPECT_TRUE(drawn(hint).empty());
    shoot("chat-unlock", "after-start-prompt");
}

// The journey of a new user whose wallet is encrypted: payments that are still confirming are
// shown as such and not offered, a decimal comma is a decimal separator, a send asks for the
// passphrase in its own prompt on the Send page, and the save after a send seals the keys
// without ever covering the window with the lock screen.
TEST_F(LiteWalletWindowTest, AnEncryptedWalletSendsFromItsOwnPromptAndKeepsItsWindow) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    const std::string own = app_->state().shieldedAddresses.front().address;
    const json paid = pay(own, "10", "for the journey");
    ASSERT_EQ(paid.value("mottis", 0), 1000000000) << paid.dump();
    ASSERT_TRUE(stepUntil([&] { return synced() && app_->state().shieldedBalance > 9.99; }));

    // Encrypting leaves the keys sealed; the wallet stays on screen, locked for spending, and
    // the status bar says so. Nobody asked to unlock: no prompt comes up by itself.
    const std::string kPassphrase = "journey passphrase";
    std::string passphrase = kPassphrase;  // the controller wipes what it is given
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(stepUntil([&] { return app_->state().encrypted && app_->state().locked; }));
    watch({"Wallet Locked", "Spending locked"});
    EXPECT_FALSE(app_->liteUnlockRequested()) << "no prompt after Encrypt";
    EXPECT_FALSE(widget("lite.unlock.cancel").has_value());
    EXPECT_TRUE(drawn("Wallet Locked").empty()) << "no lock screen after Encrypt";
    EXPECT_FALSE(drawn("Spending locked").empty()) << "the status bar shows the spending lock";
    shoot("lite-journey", "encrypted-status-bar");

    // Received but one block deep: the Send page offers none of it and says it is confirming.
    ASSERT_NO_FATAL_FAILURE(openPage("Send", ui::Send));
    const std::string confirming = "Available: 0.00000000 ZNTA  +10.00000000 ZNTA confirming";
    watch({confirming});
    EXPECT_TRUE(stepUntil([&] { return !drawn(confirming).empty(); })) << "the pending part beside the available one";
    shoot("lite-journey", "confirming");
    mine(wallet::kLiteSpendConfirmations - 1);
    ASSERT_TRUE(stepUntil([&] {
        const auto& rows = app_->state().shieldedAddresses;
        return synced() && !rows.empty() && rows.front().spendable > 9.99;
    })) << "spendable from confirmation " << wallet::kLiteSpendConfirmations;
    watch({"Available: 10.00000000 ZNTA"});
    EXPECT_TRUE(stepUntil([&] { return !drawn("Available: 10.00000000 ZNTA").empty(); }));

    // The amount typed with a decimal comma is half a coin, not five.
    const std::string payee = control("/control/state")["address"];
    const std::optional<test::DrawnBox> paste = drawnStill("Paste");
    ASSERT_TRUE(paste);
    click(ImVec2(paste->min.x - 80, paste->centre().y));
    type(payee);
    watch({"AMOUNT", "0.00000000"});
    ASSERT_FALSE(drawn("AMOUNT").empty());
    const float label = drawn("AMOUNT").front().max.y;
    std::optional<test::DrawnBox> field;
    for (const test::DrawnBox& box : drawn("0.00000000")) {
        if (box.min.y > label && (!field || box.min.y < field->min.y)) field = box;
    }
    ASSERT_TRUE(field) << "the amount field under its label";
    click(field->centre());
    key(SDL_SCANCODE_BACKSPACE);
    type("0,5");
    key(SDL_SCANCODE_TAB);
    EXPECT_DOUBLE_EQ(ui::SharedSendForm().amount, 0.5) << "a decimal comma is the decimal separator";
    shoot("lite-journey", "comma-amount");

    // Escape takes back a confirmation, however often it is pressed.
    ASSERT_TRUE(clickText("Review Send"));
    watch({"Confirm & Send"});
    ASSERT_TRUE(stepUntil([&] { return !drawn("Confirm & Send").empty(); }));
    for (int i = 0; i < 3; ++i) key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(stepUntil([&] { return drawn("Confirm & Send").empty(); }));
    EXPECT_FALSE(ui::SharedSendForm().confirmRequested);

    // Confirm on a wallet locked for spending: its own prompt, over the Send page.
    ASSERT_TRUE(clickText("Review Send"));
    ASSERT_TRUE(drawnStill("Confirm & Send"));
    watch({"Confirm & Send", "0.50000000"});
    EXPECT_FALSE(drawn("0.50000000").empty());
    ASSERT_TRUE(clickText("Confirm & Send"));
    ASSERT_TRUE(stepUntil([&] { return widget("lite.unlock.passphrase").has_value(); }));
    EXPECT_EQ(app_->currentPage(), ui::Send);
    ASSERT_TRUE(clickWidget("lite.unlock.passphrase"));
    type(kPassphrase);
    shoot("lite-journey", "send-prompt");
    key(SDL_SCANCODE_RETURN);

    // The unlock opens the keys and the send the user confirmed goes on by itself. While it
    // proves: the progress line in the surface's text colour. Several skins' primary
    // colour is a red close to their error colour, and would read as a failure.
    watch({"Sending transaction"});
    ASSERT_TRUE(stepUntil([&] { return !drawn("Sending transaction").empty(); })) << "Confirm & Send was not enough";
    const ImU32 drawnColor = drawn("Sending transaction").front().color & 0x00FFFFFFu;
    shoot("lite-journey", "sending");
    EXPECT_NE(drawnColor, ui::GetColorPalette().error & 0x00FFFFFFu);
    EXPECT_NE(drawnColor, ui::GetColorPalette().primary & 0x00FFFFFFu);
    EXPECT_EQ(drawnColor, ui::GetColorPalette().onSurface & 0x00FFFFFFu);

    // Said once, on the Send page, beside the send's own result, which goes 10 s of frames after
    // the send: looked for in every frame from the send on, however slowly frames come.
    const std::string relocked = "The wallet locked its keys again after this send: the next send asks for the passphrase.";
    bool relockedShown = false;
    watch({relocked, "Wallet Locked", "Spending locked"});
    std::string txid;
    ASSERT_TRUE(stepUntil([&] {
        relockedShown = relockedShown || !drawn(relocked).empty();
        for (const TransactionInfo& tx : app_->state().transactions) {
            if (tx.type == "send" && tx.confirmations > 0) txid = tx.txid;
        }
        return !txid.empty() && synced() && app_->state().locked;
    })) << lastToast();

    // The save after the send seals the keys again: locked for spending, and the window stays
    // on the Send page without the lock screen.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < until) {
        step();
        relockedShown = relockedShown || !drawn(relocked).empty();
        ASSERT_TRUE(drawn("Wallet Locked").empty()) << "no lock screen after a send";
    }
    EXPECT_EQ(app_->currentPage(), ui::Send);
    // The status bar shows the lock.
    EXPECT_TRUE(relockedShown);
    EXPECT_FALSE(drawn("Spending locked").empty());
    EXPECT_EQ(std::count_if(ui::Notifications::instance().history.begin(), ui::Notifications::instance().history.end(),
                            [&](const auto& entry) { return entry.message == relocked; }),
              0)
        << "quietly: no toast";
    shoot("lite-journey", "after-send");

    // History: the send is money out with its fee beside it, and again in its details.
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History));
    watch({"-0.50000000", "Fee 0.00010000 ZNTA", "0.00010000 ZNTA"});
    ASSERT_FALSE(drawn("-0.50000000").empty()) << "what left the wallet";
    EXPECT_FALSE(drawn("Fee 0.00010000 ZNTA").empty()) << "the row names its fee";
    ASSERT_TRUE(clickText("-0.50000000"));
    watch({"NETWORK FEE", "0.00010000 ZNTA"});
    EXPECT_FALSE(drawn("NETWORK FEE").empty()) << "the expanded row names its fee";
    shoot("lite-journey", "history-fee");
    ASSERT_TRUE(clickText("Full Details"));
    watch({"Fee:", "0.00010000 ZNTA", "-0.50000000 ZNTA"});
    EXPECT_FALSE(drawn("Fee:").empty()) << "and so do the full details";
    EXPECT_FALSE(drawn("-0.50000000 ZNTA").empty());
    shoot("lite-journey", "details-fee");
    // Escape closes the details as it closes every dialog; the confirmation went with the send
    // and left no mark behind that the second press could trip over.
    key(SDL_SCANCODE_ESCAPE);
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] {
        watch({"Fee:"});
        return drawn("Fee:").empty();
    })) << "Full Details closes on Escape";
    step(3);

    // Settings tells the state the light wallet gives: locked for spending since the save.
    ASSERT_NO_FATAL_FAILURE(openPage("Settings", ui::NavPage::Settings));
    ASSERT_TRUE(clickText("Node & Security"));
    watch({"Spending locked", "Spending unlocked"});
    EXPECT_FALSE(drawn("Spending locked").empty());
    EXPECT_TRUE(drawn("Spending unlocked").empty());
    EXPECT_TRUE(app_->liteWallet()->queryEncryptionStatus().locked);
    shoot("lite-journey", "settings-locked");
    ASSERT_NO_FATAL_FAILURE(openPage("Send", ui::Send));

    // The change is confirming like any payment; once it can be spent, the next send asks for the
    // passphrase again, in the prompt, on the Send page.
    watch({"Available: 0.00000000 ZNTA  +9.49990000 ZNTA confirming"});
    EXPECT_FALSE(drawn("Available: 0.00000000 ZNTA  +9.49990000 ZNTA confirming").empty());
    mine(wallet::kLiteSpendConfirmations);
    ASSERT_TRUE(stepUntil([&] {
        const auto& rows = app_->state().shieldedAddresses;
        return synced() && !rows.empty() && rows.front().spendable > 9.49;
    }));
    const std::optional<test::DrawnBox> pasteAgain = drawnStill("Paste");
    ASSERT_TRUE(pasteAgain);
    click(ImVec2(pasteAgain->min.x - 80, pasteAgain->centre().y));
    type(payee);
    watch({"AMOUNT", "0.00000000"});
    ASSERT_FALSE(drawn("AMOUNT").empty());
    std::optional<test::DrawnBox> again;
    for (const test::DrawnBox& box : drawn("0.00000000")) {
        if (box.min.y > drawn("AMOUNT").front().max.y && (!again || box.min.y < again->min.y)) again = box;
    }
    ASSERT_TRUE(again);
    click(again->centre());
    key(SDL_SCANCODE_BACKSPACE);
    type("0,25");
    key(SDL_SCANCODE_TAB);
    ASSERT_TRUE(clickText("Review Send"));
    ASSERT_TRUE(clickText("Confirm & Send"));
    ASSERT_TRUE(stepUntil([&] { return widget("lite.unlock.passphrase").has_value(); }));
    watch({"Wallet Locked"});
    EXPECT_TRUE(drawn("Wallet Locked").empty());
    EXPECT_EQ(app_->currentPage(), ui::Send);
    shoot("lite-journey", "second-send-prompt");
    ASSERT_TRUE(clickWidget("lite.unlock.cancel"));
}

}  // namespace
}  // namespace zentara
