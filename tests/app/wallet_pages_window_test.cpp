// The wallet pages drawn in a real window, over a wallet filled the way the light wallet's
// snapshot fills it: the Overview in every layout and the history, in a dark and a light skin,
// at two sizes.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/frame_loop.h"
#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "support/test_env.h"
#include "ui/pages/balance_page.h"
#include "ui/pages/receive_page.h"
#include "ui/pages/send_form_state.h"
#include "ui/pages/send_submit.h"
#include "ui/pages/transactions_page.h"
#include "ui/render/frame_capture.h"
#include "ui/render/image_decode.h"
#include "ui/shell/display_scale.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/skin_manager.h"
#include "window_driver.h"
#include "window_fixture.h"

namespace zentara {
namespace {

// A synced light wallet: two shielded and two transparent addresses, ten transactions listed
// oldest first, a price of 0.05 with 24 samples.
void fillLightWallet(WalletState& state) {
    // The figures here are set by hand and not derived from each other, so a change to one address
    // or transaction has to be carried into the sums and counts that the tests below expect.
    state.connected = true;
    state.encryptionKnown = true;
    state.syncing = false;
    state.longestChain = 1250;
    state.blocks = 1250;
    state.verificationProgress = 1.0;
    // Each row can spend its whole balance, so no row shows a part still waiting.
    const auto address = [](const char* text, double balance, const char* type) {
        AddressInfo row;
        row.address = text;
        row.balance = balance;
        row.spendable = balance;
        row.type = type;
        return row;
    };
    state.shieldedAddresses = {
        address("zs1q8d7uyq4w3mzh2jx6l3k0cq9v5tq3n6n4xr2a0v8e6c7fz8y9p2s4h5k6l7m8n9p0q1r2s3t4uv", 1.5, "shielded"),
        address("zs1w6nkameazc5gujm69350syl5w8tgvyaphums3pw8eytzy5uyfsg2ftqpvq4xx5ammwaay4f0l5q", 0.25,
                "shielded")};
    state.transparentAddresses = {address("t1KzZ5n2VcH7x8LrbYbX5Q9cZP7pwq9eWmD", 0.75, "transparent"),
                                  address("t1Rk3mVJ9E8wG6aX2pQ4s7dYfT5hN1cB0uL", 0, "transparent")};
    // This comes after both lists are assigned, since it works from them; a row added later would
    // need another call.
    state.rebuildAddressList();
    // The sums follow the rows above: 1.5 + 0.25 = 1.75 shielded, 0.75 + 0 = 0.75 transparent, 2.5
    // together.
    state.shieldedBalance = 1.75;
    state.transparentBalance = 0.75;
    state.totalBalance = 2.5;
    state.unconfirmedBalance = 0;
    // The tests may fill the same state twice; without the clear the second call would leave
    // twenty transactions instead of ten.
    state.transactions.clear();
    // Rows 2, 5 and 8 are sends and the other seven are receives. Times run from 10 * 5400 s (15
    // hours) ago for row 0 to 90 minutes ago for row 9, while confirmations fall from 10 to 1 and
    // amounts rise from 0.1 to 1.0.
    for (int i = 0; i < 10; ++i) {
        TransactionInfo tx;
        // 63 letters and one digit make the 64 characters of a txid; the single digit keeps them
        // distinct only while i stays below 10.
        tx.txid = std::string(63, 'a') + static_cast<char>('0' + i);
        tx.type = i % 3 == 2 ? "send" : "receive";
        tx.amount = 0.1 * (i + 1);
        tx.time = std::time(nullptr) - (10 - i) * 5400;
        tx.confirmations = 10 - i;
        tx.address = i % 2 ? state.shieldedAddresses[0].address : state.transparentAddresses[0].address;
        state.transactions.push_back(tx);
    }
    state.market.priceUsd = 0.05;
    state.market.change24h = 2.4;
    state.market.priceHistory.clear();
    // A slow rise with a sawtooth of four steps, so the chart has both climbs and drops: sample 3
    // is 0.0483, sample 4 falls to 0.0462, and the last is 0.0543.
    for (int i = 0; i < 24; ++i) state.market.priceHistory.push_back(0.045 + 0.0003 * i + (i % 4) * 0.0008);
}

// The second case zooms the text to 1.5, which leaves a content region of about 800 x 530 at
// scale 1 for the compact rules (the shell keeps the window at least 1024 x 720).
class WalletPagesWindowTest : public test::WindowTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        // A skip or a fatal failure in the base's SetUp ends only that function, so it is checked
        // again here before the display is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        ui::setUserZoom(GetParam());  // the zoom is process-wide: every case sets its own
        ui::displayScale().zoomChanged = true;
    }
};

// Takes one reference picture of a disconnected wallet, then ten layouts in two skins, and
// requires that each picture differs from the reference and from the other nineteen.
TEST_P(WalletPagesWindowTest, EveryLayoutDrawsItsOwnOverviewInDarkAndLightSkins) {
    app_->settings()->reduce_motion = true;
    fillLightWallet(app_->state());
    const std::filesystem::path dir = test::captureDir("balance-shots");
    // The size goes into the file names so that the two cases of the suite do not overwrite each
    // other's pictures.
    const std::string size = GetParam() == 1.0f ? "1200x720" : "zoomed";

    // Only the connection and the shielded rows are taken away for the reference; the second
    // fillLightWallet puts both back before the layouts are drawn.
    app_->state().connected = false;
    app_->state().shieldedAddresses.clear();
    const std::vector<unsigned char> empty = shoot(dir / ("empty-" + size + ".png"));
    fillLightWallet(app_->state());

    std::vector<std::vector<unsigned char>> shots;
    for (const char* skin : {"dark", "light"}) {
        ASSERT_TRUE(ui::SkinManager::instance().setActiveSkin(skin));
        // The ten is the number of layouts this test covers; a layout placed after the tenth would
        // not be drawn until the bound is raised.
        for (int i = 0; i < 10; ++i) {
            const std::string id = ui::BalanceLayoutIdAt(i);
            app_->settings()->balance_layout = id;
            shots.push_back(shoot(dir / (std::string(skin) + "-" + id + "-" + size + ".png")));
            // Checked before the comparison, because an empty capture would differ from the
            // reference and pass it.
            ASSERT_FALSE(shots.back().empty()) << id;
            EXPECT_NE(shots.back(), empty) << skin << " " << id;
        }
    }
    // Shots 0 to 9 are dark and 10 to 19 light, in the same layout order, so a failure of "3 and
    // 13" means one layout looks alike in both skins. The inner loop starts at a + 1, which gives
    // 190 pairs and never compares a shot with itself.
    for (std::size_t a = 0; a < shots.size(); ++a) {
        for (std::size_t b = a + 1; b < shots.size(); ++b) EXPECT_NE(shots[a], shots[b]) << a << " and " << b;
    }
}

TEST_P(WalletPagesWindowTest, HistoryShowsSixtyRowsWithOneExpanded) {
    app_->settings()->reduce_motion = true;
    fillLightWallet(app_->state());
    WalletState& state = app_->state();
    // This must be a copy and not a reference: the list it comes from is cleared on the next line.
    const std::vector<TransactionInfo> ten = state.transactions;
    state.transactions.clear();
    // Six rounds over the ten rows, each round a day older: row 23 is row 3 moved back by two
    // days. The four digits and sixty letters of the txid again make 64 characters, distinct for
    // each row.
    for (int i = 0; i < 60; ++i) {
        TransactionInfo tx = ten[static_cast<std::size_t>(i % 10)];
        tx.txid = std::to_string(1000 + i) + std::string(60, 'c');
        tx.time -= (i / 10) * 86400;
        tx.confirmations = i;
        // The type is settled before the sign, so only rows that remain sends turn negative. Row
        // 38 copies row 8, a send of 0.9, but 38 % 7 is 3, so it becomes mined and keeps its
        // positive amount.
        tx.type = i % 7 == 3 ? "mined" : tx.type;
        if (tx.type == "send") tx.amount = -tx.amount;
        if (i == 2) tx.memo = "Thanks for the coffee";
        state.transactions.push_back(tx);
    }
    // A shielding transfer: a send and a z-address receive under one txid.
    TransactionInfo send = state.transactions[0];
    send.txid = std::string(64, 'e');
    send.type = "send";
    send.amount = -0.5001;
    send.address = state.transparentAddresses[0].address;
    // Copied after the txid is set, so both halves share the txid and the time, by which they
    // belong together; only type, amount and address differ. The send is larger by 0.0001 than
    // what arrives.
    TransactionInfo receive = send;
    receive.type = "receive";
    receive.amount = 0.5;
    receive.address = state.shieldedAddresses[0].address;
    state.transactions.push_back(send);
    state.transactions.push_back(receive);
    app_->setCurrentPage(ui::History);

    const std::filesystem::path dir = test::captureDir("balance-shots");
    const std::string size = GetParam() == 1.0f ? "1200x720" : "zoomed";
    std::vector<std::vector<unsigned char>> shots;
    for (const char* skin : {"dark", "light"}) {
        ASSERT_TRUE(ui::SkinManager::instance().setActiveSkin(skin));
        // The page's state is shared and outlives a skin's turn; without this the light skin's
        // first shot would still have the dark turn's row expanded.
        ui::SharedTransactionsPage().expandedKey.clear();
        shots.push_back(shoot(dir / (std::string(skin) + "-history-" + size + ".png")));
        loop_->drawFrame();
        ASSERT_GE(ui::SharedTransactionsPage().rows.size(), 3u);
        // The open row is remembered by its key, not its index, and the index here counts in the
        // page's own rows, which need not follow the order of the transactions above.
        ui::SharedTransactionsPage().expandedKey = ui::TransactionRowKey(ui::SharedTransactionsPage().rows[2]);
        shots.push_back(shoot(dir / (std::string(skin) + "-history-expanded-" + size + ".png")));
    }
    // 60 rows and the two halves of the transfer are 62 transactions, shown as 61 rows.
    EXPECT_EQ(ui::SharedTransactionsPage().rows.size(), 61u);  // the pair became one row
    for (std::size_t a = 0; a < shots.size(); ++a) {
        ASSERT_FALSE(shots[a].empty());
        for (std::size_t b = a + 1; b < shots.size(); ++b) EXPECT_NE(shots[a], shots[b]) << a << " and " << b;
    }
}

TEST_P(WalletPagesWindowTest, ReceiveShowsTheAddressAndARequest) {
    app_->settings()->reduce_motion = true;
    fillLightWallet(app_->state());
    app_->setCurrentPage(ui::Receive);
    const std::filesystem::path dir = test::captureDir("balance-shots");
    const std::string size = GetParam() == 1.0f ? "1200x720" : "zoomed";
    std::vector<std::vector<unsigned char>> shots;
    for (const char* skin : {"dark", "light"}) {
        ASSERT_TRUE(ui::SkinManager::instance().setActiveSkin(skin));
        ui::ReceivePageState& page = ui::SharedReceivePage();
        // The request of the previous skin's turn is still in the shared state, so amount and memo
        // are emptied before the plain shot.
        page.requestAmount = 0;
        page.requestMemo[0] = '\0';
        shots.push_back(shoot(dir / (std::string(skin) + "-receive-" + size + ".png")));
        // Read only after the shot, as the page makes its choice while it is drawn: 1.5 wins over
        // 0.25, 0.75 and 0.
        EXPECT_EQ(page.selectedAddress, app_->state().shieldedAddresses[0].address);  // the largest balance
        page.requestAmount = 1.5;
        std::snprintf(page.requestMemo, sizeof page.requestMemo, "%s", "hello");
        shots.push_back(shoot(dir / (std::string(skin) + "-receive-request-" + size + ".png")));
        // The text is checked after the second shot for the same reason; the amount is written
        // with eight decimals, so 1.5 becomes 1.50000000.
        EXPECT_EQ(page.qrText, "znta:" + page.selectedAddress + "?amount=1.50000000&memo=hello");
    }
    for (std::size_t a = 0; a < shots.size(); ++a) {
        ASSERT_FALSE(shots[a].empty());
        for (std::size_t b = a + 1; b < shots.size(); ++b) EXPECT_NE(shots[a], shots[b]) << a << " and " << b;
    }
}

TEST_P(WalletPagesWindowTest, SendShowsTheFormTheConfirmationAndAnError) {
    app_->settings()->reduce_motion = true;
    fillLightWallet(app_->state());
    app_->setCurrentPage(ui::Send);
    const std::filesystem::path dir = test::captureDir("balance-shots");
    const std::string size = GetParam() == 1.0f ? "1200x720" : "zoomed";
    std::vector<std::vector<unsigned char>> shots;
    for (const char* skin : {"dark", "light"}) {
        ASSERT_TRUE(ui::SkinManager::instance().setActiveSkin(skin));
        // A fresh form for each skin, so that neither the error nor the addresses of the last turn
        // reach the first shot; drawing it then fills in the source address.
        ui::SharedSendForm() = ui::SendFormState{};
        shots.push_back(shoot(dir / (std::string(skin) + "-send-" + size + ".png")));
        EXPECT_STREQ(ui::SharedSendForm().fromAddress, app_->state().shieldedAddresses[0].address.c_str());
        ui::SetSendDemoData(true);
        // Addresses and amount are written after the demo data, so that these values are the ones
        // the confirmation shows.
        ui::CopySendField(ui::SharedSendForm().toAddress, "zs1qqqsyqcyq5rqwzqfpg9scrgwpugpzysnzs23v9ccrydpk8qarc0jqgfzyvjz2f389q5j5ctfvp5");
        ui::CopySendField(ui::SharedSendForm().fromAddress, app_->state().shieldedAddresses[0].address);
        ui::SharedSendForm().amount = 1.25;
        shots.push_back(shoot(dir / (std::string(skin) + "-send-confirm-" + size + ".png")));
        ui::RefuseSend(ui::SharedSendForm(), ImGui::GetTime());
        shots.push_back(shoot(dir / (std::string(skin) + "-send-confirm-error-" + size + ".png")));
        // The confirmation is closed first, so the failed result is pictured on the page itself
        // and not behind the dialog.
        ui::SharedSendForm().confirmRequested = false;
        ui::ApplySendResult(ui::SharedSendForm(), SendOutcome::failed("Not connected"), ImGui::GetTime());
        shots.push_back(shoot(dir / (std::string(skin) + "-send-error-" + size + ".png")));
    }
    for (std::size_t a = 0; a < shots.size(); ++a) {
        ASSERT_FALSE(shots[a].empty());
        for (std::size_t b = a + 1; b < shots.size(); ++b) EXPECT_NE(shots[a], shots[b]) << a << " and " << b;
    }
}

// In the confirmation's amount card the divider under the fee stands clear of the fee's letters
// and of the total's, in English, German and Russian.
TEST_P(WalletPagesWindowTest, TheConfirmationsDividerStandsClearOfTheFeeAndTheTotal) {
    app_->settings()->reduce_motion = true;
    fillLightWallet(app_->state());
    app_->setCurrentPage(ui::Send);
    const std::filesystem::path dir = test::captureDir("balance-shots");
    for (const char* language : {"en", "de", "ru"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        ui::SharedSendForm() = ui::SendFormState{};
        ui::SetSendDemoData(true);
        // Several frames let the dialog open and settle before its positions are measured.
        for (int i = 0; i < 12; ++i) loop_->drawFrame();
        const std::string fee = tr("send_fee");
        const std::string total = tr("send_total");
        std::vector<test::DrawnBox> fees;
        std::vector<test::DrawnBox> totals;
        float dividerTop = 1e9f;
        float dividerBottom = -1e9f;
        // The measuring runs inside drawFrame, while the frame's draw data is at hand. The hook
        // holds references to this turn's locals, so it is removed right after the one frame.
        loop_->onFrameDrawn = [&] {
            const ImGuiWindow* dialog = nullptr;
            for (const ImGuiWindow* window : GImGui->Windows) {
                if (window->WasActive && std::string(window->Name).find("##OverlayDialogContent_confirmsend") != std::string::npos) {
                    dialog = window;
                }
            }
            if (!dialog) return;
            // The page behind the dialog may hold the same words, so only text whose centre lies
            // within the dialog counts.
            const auto inside = [&](const std::string& text) {
                std::vector<test::DrawnBox> boxes;
                for (const test::DrawnBox& box : test::findDrawnText(*ImGui::GetDrawData(), text)) {
                    if (dialog->Rect().Contains(box.centre())) boxes.push_back(box);
                }
                return boxes;
            };
            fees = inside(fee);
            totals = inside(total);
            if (fees.empty() || totals.empty()) return;
            const ImU32 divider = ui::GetColorPalette().divider;
            for (const ImDrawVert& v : dialog->DrawList->VtxBuffer) {
                // The divider is known by its colour alone: the low 24 bits are compared and the
                // alpha is left out, since a fade may change it. Vertices with zero alpha are
                // skipped, as ImGui gives the soft edge of a shape such vertices outside its
                // visible part.
                if ((v.col & 0x00FFFFFFu) != (divider & 0x00FFFFFFu) || (v.col >> 24) == 0) continue;
                // Only the span from the top of the last fee text to the bottom of the last total
                // is searched, which keeps the dialog's other dividers out of the measure.
                if (v.pos.y < fees.back().min.y || v.pos.y > totals.back().max.y) continue;
                dividerTop = std::min(dividerTop, v.pos.y);
                dividerBottom = std::max(dividerBottom, v.pos.y);
            }
        };
        loop_->drawFrame();
        loop_->onFrameDrawn = nullptr;
        ASSERT_FALSE(fees.empty()) << "the fee row is not drawn";
        ASSERT_FALSE(totals.empty()) << "the total row is not drawn";
        // With no vertex found the bounds keep their starting values, 1e9 and -1e9, and this
        // fails. The added 1 lets a divider pass whose vertices all share one height, such as 300
        // < 301.
        ASSERT_LT(dividerTop, dividerBottom + 1) << "no divider between the fee and the total";
        EXPECT_GT(dividerTop, fees.back().max.y + 1.0f) << "the divider touches the fee row";
        EXPECT_LT(dividerBottom, totals.back().min.y - 1.0f) << "the divider touches the total";
        shoot(dir / (std::string("send-confirm-divider-") + language + (GetParam() == 1.0f ? "" : "-zoomed") + ".png"));
        ui::SharedSendForm().confirmRequested = false;
    }
    // The language belongs to the whole process, so English is put back for the tests that follow.
    I18n::instance().loadLanguage("en");
}

// The balance cards' titles that the layouts write in capitals are in capitals in Russian too,
// as the page's other headers are, not only where they are ASCII.
TEST_P(WalletPagesWindowTest, TheBalanceCardsCapitalsAreCapitalsInRussian) {
    app_->settings()->reduce_motion = true;
    fillLightWallet(app_->state());
    app_->setCurrentPage(ui::Overview);
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    struct Case {
        const char* layout;
        std::vector<std::string> titles;
    };
    // Each layout is checked only for the titles it writes in capitals; the search is for the
    // exact capital letters, so a title left in small letters counts as missing.
    for (const Case& c : {Case{"classic", {"ОБЩИЙ БАЛАНС", "ЗАЩИЩЁННЫЙ", "ПРОЗРАЧНЫЙ", "РЫНОК"}}, Case{"shield", {"ЗАЩИЩЁННЫЙ", "ПРОЗРАЧНЫЙ"}}}) {
        SCOPED_TRACE(c.layout);
        app_->settings()->balance_layout = c.layout;
        std::vector<std::string> missing;
        for (int i = 0; i < 12; ++i) loop_->drawFrame();
        loop_->onFrameDrawn = [&] {
            missing.clear();
            for (const std::string& title : c.titles) {
                if (test::findDrawnText(*ImGui::GetDrawData(), title).empty()) missing.push_back(title);
            }
        };
        loop_->drawFrame();
        loop_->onFrameDrawn = nullptr;
        // The message is built only when the check fails, so front() is not reached on an empty
        // list.
        EXPECT_TRUE(missing.empty()) << missing.front() << " is not drawn in capitals";
        shoot(test::captureDir("balance-shots") / (std::string("ru-") + c.layout + ".png"));
    }
    I18n::instance().loadLanguage("en");
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, WalletPagesWindowTest, ::testing::Values(1.0f, 1.5f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // A test name may hold only letters, digits and underscores, so 1.5
                             // cannot serve as one and each zoom gets a word.
                             return info.param == 1.0f ? std::string("Wide") : std::string("Zoomed");
                         });

}  // namespace
}  // namespace zentara
