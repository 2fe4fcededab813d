/*
 * Checks which address the send page pays from and how it words what that address can pay, by
 * plain calls with no frame drawn. Most of it turns on two figures, the part of a balance that is
 * spendable and the part still confirming: together they decide whether an amount fits, has to
 * wait or is refused. Tests that use the shared form start from a fresh one, either by binding
 * page states of their own or by assigning an empty SendFormState.
 */
#include "ui/pages/send_source.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/pages/address_rows.h"
#include "ui/pages/send_amounts.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {
namespace {

using test::addressRow;

TEST(SendSourceTest, BalanceTextsShowTheAvailablePartOnlyWhenItDiffers) {
    EXPECT_EQ(FormatSourceBalance(1.5, 1.0), "1.50000000 ZNTA  (1.00000000 available)");
    EXPECT_EQ(FormatSourceBalance(1.5, 1.5), "1.50000000 ZNTA");
}

TEST(SendSourceTest, TheAvailableLineNamesWhatIsStillConfirming) {
    AddressInfo row = addressRow("zs1a", 5.3496, true);
    // What is confirming is the balance less its spendable part: 5.3496 - 3.3496 = 2.0. The second
    // row has nothing waiting, so it gives 0.
    row.spendable = 3.3496;
    const std::vector<AddressInfo> rows = {row, addressRow("zs1b", 1.0, true)};
    EXPECT_DOUBLE_EQ(SendAvailableBalance(rows, "zs1a"), 3.3496);
    EXPECT_DOUBLE_EQ(SendConfirmingBalance(rows, "zs1a"), 2.0);
    EXPECT_DOUBLE_EQ(SendConfirmingBalance(rows, "zs1b"), 0.0);
    EXPECT_DOUBLE_EQ(SendConfirmingBalance(rows, "zs1none"), 0.0);
    // An empty source is not treated like an unknown one: zs1none gave 0 above, while this gives
    // 2.0 + 0.0, what both rows wait for together.
    EXPECT_DOUBLE_EQ(SendConfirmingBalance(rows, ""), 2.0) << "no source yet: the wallet's own";
    EXPECT_EQ(SendAvailableLine(3.3496, 2.0), "Available: 3.34960000 ZNTA  +2.00000000 ZNTA confirming");
    EXPECT_EQ(SendAvailableLine(1.0, 0.0), "Available: 1.00000000 ZNTA");
}

TEST(SendSourceTest, TheDefaultIsTheFirstLargestConfirmedBalanceTheWalletCanSpend) {
    // The view-only row holds the most, 9, so picking by balance alone would choose it. zs1a and
    // t1b tie at 2, and the earlier row, index 1, has to win.
    std::vector<AddressInfo> rows = {addressRow("zs1watch", 9, true, false), addressRow("zs1a", 2, true),
                                     addressRow("t1b", 2, false), addressRow("t1c", 3, false)};
    rows[3].spendable = 0;  // unconfirmed funds only: listed, never the default
    EXPECT_EQ(DefaultSendSource(rows), 1);
    // These are indices into rows, ordered by whole balance and not by the spendable part: t1c
    // leads with 3 although none of it can be spent yet. The tied rows 1 and 2 keep their order.
    EXPECT_EQ(SendSourceRows(rows), (std::vector<std::size_t>{3, 1, 2}));  // the view-only row is not offered
    for (AddressInfo& row : rows) row.spendable = 0;
    // With nothing spendable anywhere the result is -1, so a caller has to check it before using
    // it as an index.
    EXPECT_EQ(DefaultSendSource(rows), -1);
}

TEST(SendSourceTest, FundsThatConfirmWhileThePageIsOpenBecomeTheDefault) {
    // No page states are bound in this test, so the form is reset by hand to drop whatever was in
    // it before.
    SharedSendForm() = SendFormState{};
    WalletState wallet;
    wallet.connected = true;
    AddressInfo row = addressRow("zs1paid", 10, true);
    row.spendable = 0;  // received, still confirming
    wallet.addresses = {row, addressRow("zs1small", 2, true)};
    wallet.addresses[1].spendable = 0;
    PickDefaultSendSource(SharedSendForm(), wallet);
    EXPECT_STREQ(SharedSendForm().fromAddress, "zs1paid") << "the funds confirming are shown where they wait";
    // A pick made while nothing is spendable is provisional: the flag stays false, and a later
    // call may still replace the address.
    EXPECT_FALSE(SharedSendForm().sourceAutoPicked);
    // 2 spendable now outranks a balance of 10 of which nothing can be spent.
    wallet.addresses[1].spendable = 2;
    PickDefaultSendSource(SharedSendForm(), wallet);
    EXPECT_STREQ(SharedSendForm().fromAddress, "zs1small") << "the first to confirm becomes the source";
    EXPECT_TRUE(SharedSendForm().sourceAutoPicked);
    // zs1paid now has 10 spendable against 2, yet the source must not jump: once a pick has
    // settled, more funds confirming elsewhere do not move it.
    wallet.addresses[0].spendable = 10;
    PickDefaultSendSource(SharedSendForm(), wallet);
    EXPECT_STREQ(SharedSendForm().fromAddress, "zs1small");
    wallet.addresses.resize(1);

    // One picked by hand while nothing was confirmed stays.
    SharedSendForm() = SendFormState{};
    wallet.addresses = {row, addressRow("zs1other", 3, true)};
    wallet.addresses[1].spendable = 0;
    PickDefaultSendSource(SharedSendForm(), wallet);
    // Written straight into the form, so sourceAutoPicked is still false from the provisional
    // pick. That flag alone therefore can't tell a hand pick from a provisional one, and the next
    // call must keep zs1other even though zs1paid has 10 to spend.
    CopySendField(SharedSendForm().fromAddress, "zs1other");
    wallet.addresses[0].spendable = 10;
    PickDefaultSendSource(SharedSendForm(), wallet);
    EXPECT_STREQ(SharedSendForm().fromAddress, "zs1other");
}

// A send from 10 ZNTA that is still confirming names the part that can go now and what waits;
// only an amount beyond the whole balance is refused as exceeding it.
TEST(SendSourceTest, AnAmountTheConfirmingFundsWouldCoverSaysWhatIsSpendable) {
    struct Case {
        double amount;
        double available;
        double confirming;
        AmountFit fit;
        const char* text;
    };
    // The fee of 0.0001 is added before comparing, and both limits are inclusive. 1.0001 equals
    // 0.5 + 0.5001, so the second case waits; 0.4999 + 0.0001 equals 0.5, so the third fits;
    // 10.0001 is over 10, so the fourth is refused although all of it is confirming. Rounding in
    // the doubles must not tip these edges.
    const Case cases[] = {
        {1, 0, 10, AmountFit::AwaitsConfirmations, "Exceeds the spendable 0.00000000 ZNTA: 10.00000000 ZNTA is still confirming"},
        {1, 0.5, 0.5001, AmountFit::AwaitsConfirmations, "Exceeds the spendable 0.50000000 ZNTA: 0.50010000 ZNTA is still confirming"},
        {0.4999, 0.5, 10, AmountFit::Fits, ""},
        {10, 0, 10, AmountFit::ExceedsBalance, "Amount plus fee exceeds the balance"},
        {1, 0.5, 0, AmountFit::ExceedsBalance, "Amount plus fee exceeds the balance"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitAmount(c.amount, 0.0001, c.available, c.confirming), c.fit) << c.amount << " of " << c.available;
        EXPECT_EQ(SendAmountRefusal(c.amount, 0.0001, c.available, c.confirming), c.text) << c.amount;
    }
}

// The amount row's line: from a source with nothing on it an amount still says why it cannot go.
TEST(SendSourceTest, TheAmountLineSaysWhyAnAmountCannotGoFromEverySource) {
    struct Case {
        double amount;
        double available;
        double confirming;
        const char* text;
    };
    // An amount of 0 gets no text. 2 from 1 names the most that can go, 1 - 0.0001 = 0.9999; with
    // nothing available there is no such maximum to name, so the general refusal stands.
    // Confirming funds that would cover the amount take precedence over both.
    const Case cases[] = {
        {0, 0, 0, ""},
        {0.5, 1, 0, ""},
        {1, 0, 0, "Amount plus fee exceeds the balance"},
        {2, 1, 0, "Exceeds available (0.99990000)"},
        {1, 0, 10, "Exceeds the spendable 0.00000000 ZNTA: 10.00000000 ZNTA is still confirming"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendAmountFitText(c.amount, 0.0001, c.available, c.confirming), c.text) << c.amount << " of " << c.available;
    }
}

// Every reason Review is greyed for has its words, in the order the user mends them.
TEST(SendSourceTest, EveryReasonReviewIsGreyedForHasItsWords) {
    PageStates states;
    ScopedPageStates bind(states);
    WalletState wallet;
    SendFormState& form = SharedSendForm();
    // Wallet and form are captured by reference, so each change made between the expectations
    // below is seen by the next call.
    const auto blocker = [&](bool recipient, double available, bool spendable = true) {
        return SendReviewBlocker(wallet, form, recipient, available, 0, spendable);
    };
    EXPECT_EQ(blocker(true, 1), "No wallet open");
    wallet.connected = true;
    wallet.syncing = true;
    EXPECT_EQ(blocker(true, 1), "Wait for blockchain to sync");
    wallet.syncing = false;
    EXPECT_EQ(blocker(true, 1), "Select an address to send from");
    CopySendField(form.fromAddress, std::string("zs1empty"));
    // Several reasons hold at once here, no valid recipient, no amount and no funds, and only the
    // first in order is told. Each step below mends one reason to bring up the next.
    EXPECT_EQ(blocker(false, 0), "Enter a valid recipient address");
    EXPECT_EQ(blocker(true, 0), "Enter an amount");
    form.amount = 1;
    EXPECT_EQ(blocker(true, 0), "Amount plus fee exceeds the balance");
    EXPECT_EQ(blocker(true, 2, false), "This address is watch-only and can't send");
    form.sendInFlight = true;
    EXPECT_EQ(blocker(true, 2), "A send is already in progress");
    form.sendInFlight = false;
    EXPECT_EQ(blocker(true, 2), "");
}

TEST(SendSourceTest, ASourceChosenBeforeTheFirstSendFrameIsKept) {
    PageStates states;
    ScopedPageStates bind(states);
    WalletState wallet;
    wallet.connected = true;
    wallet.addresses = {addressRow("zs1rich", 5, true), addressRow("t1small", 1, false)};
    SetSendFromAddress("t1small");
    PickDefaultSendSource(SharedSendForm(), wallet);
    EXPECT_STREQ(SharedSendForm().fromAddress, "t1small");
    EXPECT_EQ(SendSourceRow(wallet.addresses, SharedSendForm().fromAddress), 1);
    EXPECT_DOUBLE_EQ(SendAvailableBalance(wallet.addresses, SharedSendForm().fromAddress), 1);

    // Clearing drops the chosen source too, so the next pick is free to take the largest, zs1rich
    // at row 0.
    ClearSendForm(1.0);
    PickDefaultSendSource(SharedSendForm(), wallet);
    EXPECT_STREQ(SharedSendForm().fromAddress, "zs1rich");
    EXPECT_EQ(SharedSendForm().sourceIndex, 0);

    // Row 0 is now zs1new, while sourceIndex was set to 0 for zs1rich. Looking the row up by its
    // address text still finds the right one, at 1.
    wallet.addresses.insert(wallet.addresses.begin(), addressRow("zs1new", 0, true));  // a refresh reorders
    EXPECT_EQ(SendSourceRow(wallet.addresses, SharedSendForm().fromAddress), 1);    // still the row sent from
}

// The send spends the source the form names and nothing else, so a form left without one that
// the wallet could fill never holds a send back: an emptied source, or one naming no address of
// the wallet now open (another wallet's), takes the default again; a source of this wallet stays,
// funded or not.
TEST(SendSourceTest, AFormWithoutASourceOfThisWalletTakesTheDefaultAgain) {
    PageStates states;
    ScopedPageStates bind(states);
    WalletState wallet;
    wallet.connected = true;
    wallet.addresses = {addressRow("zs1rich", 5, true), addressRow("zs1empty", 0, true)};
    struct Case {
        const char* name;
        const char* source;
        const char* picked;
    };
    // What counts is whether the wallet has the address, not its funds: zs1empty holds 0 and is
    // kept, while zs1elsewhere matches no row and is replaced.
    const Case cases[] = {
        {"emptied", "", "zs1rich"},
        {"another wallet's", "zs1elsewhere", "zs1rich"},
        {"this wallet's, empty", "zs1empty", "zs1empty"},
    };
    for (const Case& c : cases) {
        SharedSendForm() = SendFormState{};
        SetSendFromAddress(c.source);
        PickDefaultSendSource(SharedSendForm(), wallet);
        EXPECT_STREQ(SharedSendForm().fromAddress, c.picked) << c.name;
        // The flag is set for the kept source as well, so it does not by itself mean that the
        // address was replaced.
        EXPECT_TRUE(SharedSendForm().sourceAutoPicked) << c.name;
    }
}

TEST(SendSourceTest, SuggestionsArePastSendRecipientsContainingTheText) {
    std::vector<TransactionInfo> txs(4);
    txs[0].type = "send";
    txs[0].address = "zs1alpha";
    txs[1].type = "receive";
    txs[1].address = "zs1beta";
    txs[2].type = "send";
    txs[2].address = "zs1alpha";
    txs[3].type = "send";
    txs[3].address = "t1gamma";
    // zs1alpha was paid twice but is listed once, and zs1beta is left out because it comes from a
    // receive.
    EXPECT_EQ(SendAddressSuggestions(txs, "zs", 5), (std::vector<std::string>{"zs1alpha"}));
    EXPECT_EQ(SendAddressSuggestions(txs, "a", 5).size(), 0u);  // under two bytes
    EXPECT_EQ(SendAddressSuggestions(txs, "ZS", 5).size(), 0u);  // case-sensitive
    // Both sent addresses contain a 1, so the empty list comes from the two-byte minimum and not
    // from the limit of 1.
    EXPECT_EQ(SendAddressSuggestions(txs, "1", 1), (std::vector<std::string>{}));
    // The match may start anywhere in the address, here at its second character.
    EXPECT_EQ(SendAddressSuggestions(txs, "1g", 5), (std::vector<std::string>{"t1gamma"}));
}

}  // namespace
}  // namespace zentara::ui
