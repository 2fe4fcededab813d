/*
 * Takes a send form from its confirmation to its result by plain calls, with no page drawn and no
 * network. The source balance goes into CheckSendConfirm, BeginSend marks the form as in flight
 * and returns the memo to send, and ApplySendResult ends the send with a success, a failure or an
 * unknown status. A failure keeps what was typed for another try, while the other two empty the
 * recipient and the amount. Form and wallet belong to the fixture, and times are passed in as
 * plain numbers.
 */
#include "ui/pages/send_submit.h"

#include <string>

#include <gtest/gtest.h>

#include "ui/pages/address_rows.h"
#include "ui/pages/send_amounts.h"

namespace zentara::ui {
namespace {

using test::addressRow;

class SendSubmitTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = SendFormState{};
        wallet.connected = true;
        // 0.1001 is 0.1 plus a fee of 0.0001, so exactly 0.1 can be sent. The recipient set below
        // is a transparent address, which matters for the memo.
        wallet.addresses = {addressRow("zs1source", 0.1001, true)};
        CopySendField(form.fromAddress, "zs1source");
        CopySendField(form.toAddress, "t1KzZ5n2VcH7x8LrbYbX5Q9cZP7pwq9eWmD");
    }
    SendFormState form;
    WalletState wallet;
};

TEST_F(SendSubmitTest, AnExactBalanceSendPassesAndOneMottiMoreIsRefused) {
    form.amount = 0.1;
    const double balance = ConfirmSourceBalance(wallet.addresses, form);
    EXPECT_DOUBLE_EQ(balance, 0.1001);
    EXPECT_EQ(CheckSendConfirm(wallet, form, balance, false), ConfirmOutcome::Submit);
    // This is the whole balance with nothing left for the fee: 0.1001 + 0.0001 = 0.1002 is over
    // 0.1001.
    form.amount = 0.1001;
    EXPECT_EQ(CheckSendConfirm(wallet, form, balance, false), ConfirmOutcome::Refused);
    RefuseSend(form, 3.0);
    EXPECT_EQ(form.resultText, "Can't send right now \xE2\x80\x94 check the amount, the fee and the source balance.");
    EXPECT_FALSE(form.lastSendOk);

    form.amount = 0.05;
    wallet.syncing = true;
    EXPECT_EQ(CheckSendConfirm(wallet, form, balance, false), ConfirmOutcome::Refused);
    wallet.syncing = false;
    wallet.encrypted = wallet.locked = true;
    // The last argument decides whether the lock matters: the same locked wallet gives NeedsUnlock
    // with true and Submit with false.
    EXPECT_EQ(CheckSendConfirm(wallet, form, balance, true), ConfirmOutcome::NeedsUnlock);
    EXPECT_EQ(CheckSendConfirm(wallet, form, balance, false), ConfirmOutcome::Submit);
    form.amount = 0;
    EXPECT_EQ(CheckSendConfirm(wallet, form, balance, false), ConfirmOutcome::Refused);
}

TEST_F(SendSubmitTest, AnUnknownSourceHasNoBalance) {
    CopySendField(form.fromAddress, "zs1elsewhere");
    EXPECT_DOUBLE_EQ(ConfirmSourceBalance(wallet.addresses, form), 0);
    // The address text still matches no row; the index alone now leads to row 0 and its 0.1001.
    // Without a match and without an index the balance is 0.
    form.sourceIndex = 0;
    EXPECT_DOUBLE_EQ(ConfirmSourceBalance(wallet.addresses, form), 0.1001);
}

TEST_F(SendSubmitTest, TiersFollowTheWalletAndMaxFollowsTheFee) {
    EXPECT_EQ(OfferedFeeTiers(false).size(), 3u);
    ASSERT_EQ(OfferedFeeTiers(true).size(), 1u);
    EXPECT_DOUBLE_EQ(OfferedFeeTiers(true)[0].fee, 0.0001);

    // While this is set, the amount is worked out again at each change of tier: 0.1001 - 0.0001 =
    // 0.1, then 0.1001 - 0.0002 = 0.0999. Once it is off, the amount stays at 0.0999 even though
    // the fee falls to 0.00005.
    form.maxSelected = true;
    form.amount = SendableMaximum(0.1001, form.fee);
    EXPECT_DOUBLE_EQ(form.amount, 0.1);
    ChooseFeeTier(form, OfferedFeeTiers(false)[2], 0.1001);
    EXPECT_DOUBLE_EQ(form.amount, 0.0999);
    EXPECT_EQ(form.feeTier, 2);
    form.maxSelected = false;
    ChooseFeeTier(form, OfferedFeeTiers(false)[0], 0.1001);
    EXPECT_DOUBLE_EQ(form.amount, 0.0999);
    EXPECT_DOUBLE_EQ(form.fee, 0.00005);
}

TEST_F(SendSubmitTest, ASuccessEmptiesTheRecipientAmountAndMemoAndKeepsSourceAndTier) {
    form.amount = 0.05;
    CopyMemoText(form.memo, "not for a transparent recipient");
    form.feeTier = 2;
    form.confirmRequested = true;
    // The return value is the memo that goes out with the send. It is empty for a transparent
    // recipient, although the form still has text in its memo field.
    EXPECT_EQ(BeginSend(form, 1.0), "");
    EXPECT_TRUE(form.sendInFlight);
    EXPECT_FALSE(form.confirmRequested);
    EXPECT_EQ(form.resultText, "Sending transaction...");

    const std::string txid(64, 'f');
    ApplySendResult(form, SendOutcome::sentAs(txid), 2.0);
    EXPECT_FALSE(form.sendInFlight);
    EXPECT_EQ(form.resultText, "Transaction sent!");
    EXPECT_EQ(form.lastTxid, txid);
    EXPECT_EQ(form.toAddress[0], '\0');
    EXPECT_EQ(form.memo[0], '\0');
    EXPECT_DOUBLE_EQ(form.amount, 0);
    EXPECT_STREQ(form.fromAddress, "zs1source");
    EXPECT_EQ(form.feeTier, 2);
    // 64 characters are over the limit of 32, so 14 from each end are kept around the dots, 31 in
    // all. A text of exactly 32 is not over the limit and comes back whole.
    EXPECT_EQ(ShortTxid(txid, 32, 14), std::string(14, 'f') + "..." + std::string(14, 'f'));
    EXPECT_EQ(ShortTxid(std::string(32, 'a'), 32, 14), std::string(32, 'a'));
}

TEST_F(SendSubmitTest, AFailureKeepsTheFormForAnotherTry) {
    const char* shielded = "zs1qqqsyqcyq5rqwzqfpg9scrgwpugpzysnzs23v9ccrydpk8qarc0jqgfzyvjz2f389q5j5ctfvp5";
    // The memo is returned only for a shielded recipient, so an address that failed this check
    // would make the expectation below fail for the wrong reason.
    ASSERT_TRUE(IsShieldedAddressText(shielded));
    CopySendField(form.toAddress, shielded);
    CopyMemoText(form.memo, "hello");
    form.amount = 0.05;
    EXPECT_EQ(BeginSend(form, 1.0), "hello");
    ApplySendResult(form, SendOutcome::failed("Not connected"), 1.5);
    // A failure gets the prefix here, so the outcome should carry the bare reason.
    EXPECT_EQ(form.resultText, "Error: Not connected");
    EXPECT_TRUE(form.lastTxid.empty());
    EXPECT_STREQ(form.toAddress, shielded);
    EXPECT_DOUBLE_EQ(form.amount, 0.05);
}

// A send that may have reached the server is neither a success nor a failure: its words and its
// own id stay until dismissed, and the form empties, so that one more click does not pay twice.
TEST_F(SendSubmitTest, ASendWhoseStatusIsNotKnownIsToldSoWithItsIdAndTheFormEmpties) {
    CopySendField(form.toAddress, "t1recipient");
    form.amount = 0.05;
    BeginSend(form, 1.0);
    const std::string txid(64, 'c');
    ApplySendResult(form, SendOutcome::unknown("Status not known \xE2\x80\x94 check History before trying again.", txid),
                    2.0);
    EXPECT_FALSE(form.sendInFlight);
    EXPECT_FALSE(form.lastSendOk) << "never told as sent";
    EXPECT_TRUE(form.lastSendUnknown);
    // Unlike a failure, the text is shown as given, with no prefix. The id is kept even though
    // lastSendOk is false, so a reader of lastTxid can't take it as proof of success.
    EXPECT_EQ(form.resultText, "Status not known \xE2\x80\x94 check History before trying again.");
    EXPECT_EQ(form.resultText.find("Error"), std::string::npos) << "never told as failed";
    EXPECT_EQ(form.lastTxid, txid);
    EXPECT_EQ(form.toAddress[0], '\0');
    EXPECT_DOUBLE_EQ(form.amount, 0);
    // Neither call may clear this result; the BeginSend further down is what resets the flag.
    ForgetSendRefusal(form);
    OpenSendConfirm(form);
    EXPECT_TRUE(form.lastSendUnknown) << "not a refusal that a new review clears";
    EXPECT_EQ(form.lastTxid, txid);

    BeginSend(form, 3.0);
    EXPECT_FALSE(form.lastSendUnknown) << "the next send is told on its own";
}

// Once the wallet rescans, a refusal shown goes and the form stays; a success or a send under
// way is no refusal.
TEST_F(SendSubmitTest, ARefusalIsForgottenButASuccessOrASendInFlightStays) {
    form.amount = 0.05;
    ApplySendResult(form, SendOutcome::failed("refused"), 1.0);
    ForgetSendRefusal(form);
    EXPECT_TRUE(form.resultText.empty());
    // The time is reset along with the text, so the two always go together; amount and source are
    // left alone.
    EXPECT_EQ(form.resultTime, 0);
    EXPECT_DOUBLE_EQ(form.amount, 0.05);
    EXPECT_STREQ(form.fromAddress, "zs1source");

    BeginSend(form, 2.0);
    // The text now tells of the send under way, so dropping it would leave the user with no sign
    // of that send.
    ForgetSendRefusal(form);
    EXPECT_TRUE(form.sendInFlight);
    EXPECT_FALSE(form.resultText.empty());
    ApplySendResult(form, SendOutcome::sentAs(std::string(64, 'a')), 3.0);
    ForgetSendRefusal(form);
    EXPECT_EQ(form.lastTxid, std::string(64, 'a'));
    EXPECT_FALSE(form.resultText.empty());
}

// A send failed while the server was down; once it is back, the next Review opens a confirmation
// without the old error, and the form still holds what was typed.
TEST_F(SendSubmitTest, ANewConfirmationOpensWithoutTheLastFailure) {
    form.amount = 0.05;
    BeginSend(form, 1.0);
    ApplySendResult(form, SendOutcome::failed("The light server did not answer. Check your connection and try again."), 2.0);
    ASSERT_FALSE(form.resultText.empty());
    // Raises the request for the dialog and drops the old failure in one call; setting
    // confirmRequested directly would leave the error standing.
    OpenSendConfirm(form);
    EXPECT_TRUE(form.confirmRequested);
    EXPECT_TRUE(form.resultText.empty());
    EXPECT_EQ(form.resultTime, 0);
    EXPECT_DOUBLE_EQ(form.amount, 0.05);

    // Lowered by hand because no BeginSend, which would do it, comes between the two results here.
    form.confirmRequested = false;
    ApplySendResult(form, SendOutcome::sentAs(std::string(64, 'b')), 3.0);
    OpenSendConfirm(form);
    EXPECT_EQ(form.resultText, "Transaction sent!") << "a success shown stays until it times out";
}

}  // namespace
}  // namespace zentara::ui
