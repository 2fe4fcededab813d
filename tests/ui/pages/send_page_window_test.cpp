// The send page in a real window, driven by mouse and keys: what the form says of an amount keeps
// the room it needs, so nothing under it moves while the user types, the USD toggle says why it
// is greyed, the memo takes what a memo holds and says what it cut, and a failure wraps in its
// card.
#include <imgui.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "app/synced_wallet.h"
#include "app/window_driver.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "model/nav_page.h"
#include "ui/pages/send_amounts.h"
#include "ui/pages/send_form_state.h"
#include "ui/pages/send_submit.h"
#include "ui/pages/address_list.h"
#include "ui/widgets/utf8_text.h"

namespace zentara {
namespace {

std::string tr(const char* key) { return I18n::instance().translate(key); }

class SendPageWindowTest : public test::DrivenWindowTest {
protected:
    void SetUp() override {
        test::DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        app_->settings()->reduce_motion = true;
        test::fillSyncedWallet(app_->state(), "zs1q8d7uyq4w3mzh2jx6l3k0cq9v5tq3n6n4xr2a0v8e6c7fz8y9p2s4h5k6l7m8n9p0q1r2s3t4uv", 1.5);
        app_->setCurrentPage(ui::Send);
        step(3);
    }

    void shoot(const std::string& name) { test::DrivenWindowTest::shoot("send_page", name); }
};

// Typing an amount beyond the balance brings its refusal in red under the amount: the memo field
// below stays where it was, so a click aimed at it lands in it.
TEST_F(SendPageWindowTest, TheRefusalUnderTheAmountMovesNothingBelowIt) {
    app_->state().market.priceUsd = 0.05;
    const std::string memo = tr("memo_optional");
    const std::string amount = "0.00000000";
    watch({memo, amount});
    ASSERT_FALSE(drawn(memo).empty());
    ASSERT_FALSE(drawn(amount).empty());
    const test::DrawnBox label = drawn(memo).front();
    shoot("empty");

    click(drawn(amount).front().centre());
    type("99");
    const std::string refusal = formatText(tr("send_exceeds_available"), ui::SendableMaximum(1.5, 0.0001));
    watch({memo, refusal});
    shoot("refused-amount");
    EXPECT_FALSE(drawn(refusal).empty());
    EXPECT_DOUBLE_EQ(ui::SharedSendForm().amount, 99.0);
    ASSERT_FALSE(drawn(memo).empty());
    EXPECT_EQ(drawn(memo).front().min.y, label.min.y) << "the memo moved down as the amount was typed";

    // Just under the label, where the memo field began before the amount was typed.
    click(ImVec2(label.min.x + 40, label.max.y + 20));
    type("hi");
    EXPECT_STREQ(ui::SharedSendForm().memo, "hi");
}

// Sending from an address with nothing on it, chosen from its row on the Overview as a user
// chooses it, in German: the page says what that address holds (nothing), and under the greyed
// Review why it is greyed, before Review is ever pressed; an amount says at once that it exceeds
// the balance.
TEST_F(SendPageWindowTest, FromAnEmptyAddressThePageSaysWhatIsAvailableAndWhyReviewIsGreyed) {
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    WalletState& state = app_->state();
    AddressInfo empty;
    empty.address = "zs1w6nkameazc5gujm69350syl5w8tgvyaphums3pw8eytzy5uyfsg2ftqpvq4xx5ammwaay4f0l5q";
    empty.type = "shielded";
    state.shieldedAddresses.push_back(empty);
    state.rebuildAddressList();
    app_->setCurrentPage(ui::Overview);
    step(4);
    ASSERT_TRUE(clickText(tr("hide_zero_balances")));
    step(3);
    const ui::AddressListState& list = ui::SharedAddressListState();
    ASSERT_GT(list.rowHeight, 0) << "no rows drawn";
    // The rows go largest first: the empty address is the second.
    click(ImVec2(list.rowsX + 80, list.rowsTop + 1.5f * list.rowHeight), SDL_BUTTON_RIGHT);
    ASSERT_TRUE(clickText(tr("send_from_this_address")));
    ASSERT_TRUE(stepUntil([&] { return app_->currentPage() == ui::Send; }));
    ASSERT_STREQ(ui::SharedSendForm().fromAddress, empty.address.c_str());

    const std::string available = formatText(tr("send_available_line"), "0.00000000");
    const std::string noRecipient = tr("send_tooltip_invalid_address");
    const std::string exceeds = tr("send_tooltip_exceeds_balance");
    const std::string review = tr("review_send");
    watch({available, noRecipient, exceeds, review});
    EXPECT_EQ(drawn(available).size(), 1u) << "what the address holds";
    EXPECT_EQ(drawn(noRecipient).size(), 1u) << "why Review is greyed";
    shoot("empty-source-de");

    const std::string to = ui::UpperCaseText(tr("send_recipient"));
    watch({to, tr("send_recipient"), "0.00000000"});
    const auto label = drawn(to).empty() ? drawn(tr("send_recipient")) : drawn(to);
    ASSERT_FALSE(label.empty());
    click(ImVec2(label.front().min.x + 40, label.front().max.y + 20));
    type("zs1qqqsyqcyq5rqwzqfpg9scrgwpugpzysnzs23v9ccrydpk8qarc0jqgfzyvjz2f389q5j5ctfvp5");
    watch({available, noRecipient, exceeds, review, tr("send_tooltip_enter_amount")});
    EXPECT_TRUE(drawn(noRecipient).empty());
    EXPECT_EQ(drawn(tr("send_tooltip_enter_amount")).size(), 1u) << "no amount yet";

    ASSERT_TRUE(clickText("0.00000000"));
    type("1");
    watch({available, exceeds, review});
    EXPECT_EQ(drawn(available).size(), 1u);
    EXPECT_EQ(drawn(exceeds).size(), 1u) << "the amount's refusal, once: under Review it is not repeated";
    shoot("empty-source-amount-de");

    // Review stays shut.
    ASSERT_FALSE(drawn(review).empty());
    click(drawn(review).front().centre());
    step(3);
    EXPECT_FALSE(ui::SharedSendForm().confirmRequested);
    I18n::instance().loadLanguage("en");
}

// Without a price the toggle to dollars is greyed, and its tooltip says why: prices are off in
// the settings, or none has come yet.
TEST_F(SendPageWindowTest, TheGreyedUsdToggleSaysWhy) {
    app_->state().market.priceUsd = 0;
    struct Case {
        bool fetchPrices;
        const char* reason;
    };
    for (const Case& c : {Case{false, "usd_toggle_prices_off"}, Case{true, "usd_toggle_no_price"}}) {
        SCOPED_TRACE(c.reason);
        app_->settings()->fetch_prices = c.fetchPrices;
        watch({"USD"});
        ASSERT_FALSE(drawn("USD").empty());
        const ImVec2 toggle = drawn("USD").front().centre();
        click(toggle);
        EXPECT_FALSE(ui::SharedSendForm().usdMode) << "the greyed toggle does nothing";
        ASSERT_TRUE(hoverUntilDrawn(toggle, tr(c.reason)));
        shoot(std::string("usd-toggle-") + (c.fetchPrices ? "no-price" : "prices-off"));
        pointAt(ImVec2(20, 700));
    }
}

// 530 characters typed stop at 512 bytes, which the count shows, and the rest is said to be cut;
// a paste too long keeps what fits, whole characters only; an edit that loses nothing takes the
// notice away.
TEST_F(SendPageWindowTest, TheMemoTakesExactlyWhatAMemoHoldsAndSaysWhatItCut) {
    const std::string label = tr("memo_optional");
    watch({label});
    ASSERT_FALSE(drawn(label).empty());
    const test::DrawnBox memo = drawn(label).front();
    click(ImVec2(memo.min.x + 40, memo.max.y + 20));
    type(std::string(530, 'a'));
    const ui::SendFormState& form = ui::SharedSendForm();
    EXPECT_EQ(std::strlen(form.memo), 512u);
    EXPECT_EQ(std::string(form.memo), std::string(512, 'a'));
    const std::string full = formatText(tr("byte_count_fmt"), 512, 512);
    const std::string cut = formatText(tr("memo_cut_fmt"), 512);
    watch({full, cut});
    shoot("memo-cut");
    EXPECT_FALSE(drawn(full).empty()) << full;
    EXPECT_FALSE(drawn(cut).empty()) << cut;

    key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(std::strlen(form.memo), 511u);
    watch({cut});
    EXPECT_TRUE(drawn(cut).empty()) << "an edit that cut nothing";

    // 300 two-byte characters: 256 of them fit, and no byte of the 257th.
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "Ã©";
    ImGui::SetClipboardText(accents.c_str());
    SDL_SetModState(KMOD_LCTRL);
    key(SDL_SCANCODE_A);
    key(SDL_SCANCODE_V);
    SDL_SetModState(KMOD_NONE);
    step(2);
    EXPECT_EQ(std::string(form.memo), accents.substr(0, 512));
    watch({full, cut});
    EXPECT_FALSE(drawn(full).empty()) << full;
    EXPECT_FALSE(drawn(cut).empty()) << cut;
}

// A failure of a few sentences wraps inside its card, and the card's buttons stand below it.
TEST_F(SendPageWindowTest, AFailureWrapsInsideItsCard) {
    const std::string said = tr("lite_error_no_answer") + " " + tr("lite_error_unresolved") + " " +
                             tr("lite_error_no_answer");
    ui::ApplySendResult(ui::SharedSendForm(), false, said, ImGui::GetTime());
    const std::string shown = ui::SharedSendForm().resultText;
    // Beside Copy error, on the row of the card's buttons.
    const std::string dismiss = tr("send_dismiss");
    watch({shown, dismiss});
    shoot("failure-wrapped");
    ASSERT_FALSE(drawn(shown).empty()) << shown;
    ASSERT_FALSE(drawn(dismiss).empty());
    const test::DrawnBox text = drawn(shown).front();
    const test::DrawnBox button = drawn(dismiss).front();
    const float line = button.max.y - button.min.y;
    EXPECT_GT(text.max.y - text.min.y, 2 * line) << "the failure was drawn on one line";
    EXPECT_GT(button.min.y, text.max.y) << "the buttons overlap the failure";
}

}  // namespace
}  // namespace zentara
