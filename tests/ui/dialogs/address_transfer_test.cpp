/*
 * Checks the sums behind a transfer between two addresses and the dialog that sends it. Amounts
 * are worked out in whole mottis, 100000000 to the coin, and turned into text of eight decimals,
 * which is parsed again for the preview, so a Max amount must survive that round trip. The dialog
 * is static and hands its send to the host, which here keeps the callback unanswered until the
 * test calls it. That lets a test close or reopen the dialog between a send and its answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_host.h"
#include "ui/dialogs/address_transfer.h"
#include "ui/widgets/notifications.h"
#include "util/format/amount_text.h"

namespace zentara::ui {
namespace {

// Keeps each send's callback for the test to answer.
class TransferHost : public test::DialogTestHost {
public:
    struct Send {
        std::string from, to;
        double amount = 0, fee = 0;
        std::function<void(const SendOutcome&)> done;
    };
    void sendTransaction(const std::string& from, const std::string& to, double amount, double fee,
                         const std::string& /*memo*/, std::function<void(const SendOutcome&)> done) override {
        sends.push_back({from, to, amount, fee, std::move(done)});
    }
    std::vector<Send> sends;
};

// Passes the Max text back through the preview, as the dialog's own amount field would. Any
// rounding on the way would make the sum exceed the balance and be refused.
TEST(TransferSums, MaxFillsTheSpendableAmountAndItIsAlwaysValid) {
    struct Case {
        double balance;
        const char* max;
    };
    // Max is the balance less the fee of 10000: 2.675 is 267500000, which leaves 267490000, shown
    // as 2.67490000. A balance of 0.00005 is 5000, less than the fee, so Max stops at zero and
    // does not go negative.
    for (const Case& c : {Case{1.5, "1.49990000"}, Case{2.675, "2.67490000"}, Case{0.0003, "0.00020000"},
                          Case{0.00005, "0.00000000"}, Case{12345.6789, "12345.67880000"}}) {
        const TransferSums sums{util::coinsToMottis(c.balance), 0, 10000};
        EXPECT_EQ(MaxTransferText(sums), c.max) << c.balance;
        const TransferPreview preview = PreviewTransfer(sums, c.max);
        if (std::string(c.max) == "0.00000000") {
            EXPECT_FALSE(preview.valid);
            EXPECT_FALSE(preview.insufficient);
        } else {
            EXPECT_TRUE(preview.valid) << c.balance;
            EXPECT_TRUE(preview.fullBalance) << c.balance;
            // Amount and fee use up the balance to the last motti, which integer sums can promise
            // and doubles cannot.
            EXPECT_EQ(preview.senderAfter, 0);
        }
    }
}

TEST(TransferSums, ThePreviewOfTheWholeSpendableAmountEmptiesTheSender) {
    const TransferSums sums{util::coinsToMottis(1.5), util::coinsToMottis(0.25), 10000};
    const TransferPreview preview = PreviewTransfer(sums, MaxTransferText(sums));
    EXPECT_EQ(MaxTransferText(sums), "1.49990000");
    EXPECT_TRUE(preview.fullBalance);
    EXPECT_EQ(SenderPreviewLine(sums, preview), "Sender: 1.50000000 \xE2\x86\x92 0.00000000 ZNTA");
    // The recipient gains 1.4999, not the 1.5 that leaves the sender; the difference is the fee.
    EXPECT_EQ(RecipientPreviewLine(sums, preview), "Recipient: 0.25000000 \xE2\x86\x92 1.74990000 ZNTA");
    // Not valid: both balances as they are.
    const TransferPreview refused = PreviewTransfer(sums, "abc");
    EXPECT_EQ(SenderPreviewLine(sums, refused), "Sender: 1.50000000 \xE2\x86\x92 1.50000000 ZNTA");
}

TEST(TransferSums, TypedAmountsParseAsDecimalsAndRefuseWhatTheSourceCannotPay) {
    struct Case {
        const char* text;
        std::optional<int64_t> mottis;
    };
    // A digit is needed on only one side of the point. A lone comma counts as the decimal point,
    // but a comma and a point together are refused, so "1,000.5" is never taken for 1. A ninth
    // decimal is refused, not rounded.
    for (const Case& c : {Case{"1.5", 150000000}, Case{".25", 25000000}, Case{"2.", 200000000}, Case{"0.00000001", 1},
                          Case{"", std::nullopt}, Case{"1.123456789", std::nullopt}, Case{"1.2.3", std::nullopt},
                          Case{"-1", std::nullopt}, Case{"1e5", std::nullopt}, Case{".", std::nullopt},
                          Case{"0,5", 50000000}, Case{"1,000.5", std::nullopt}}) {
        EXPECT_EQ(ParseAmountMottis(c.text), c.mottis) << c.text;
    }
    const TransferSums sums{util::coinsToMottis(1.0), util::coinsToMottis(0.5), 10000};
    TransferPreview preview = PreviewTransfer(sums, "0.5");
    EXPECT_TRUE(preview.valid);
    EXPECT_FALSE(preview.fullBalance);
    // 100000000 less 50000000 less the fee of 10000. The recipient's 50000000 doubles to
    // 100000000.
    EXPECT_EQ(preview.senderAfter, 49990000);
    EXPECT_EQ(preview.recipientAfter, 100000000);
    // The amount alone fits, but 99995000 plus the fee is 100005000, over the 100000000 there is.
    // The sender's balance is then left as it was.
    preview = PreviewTransfer(sums, "0.99995");
    EXPECT_FALSE(preview.valid);
    EXPECT_TRUE(preview.insufficient);
    EXPECT_EQ(preview.senderAfter, sums.source);
    // Zero is not valid, but it is not a lack of funds either, so the two flags must be read
    // separately.
    preview = PreviewTransfer(sums, "0");
    EXPECT_FALSE(preview.valid);
    EXPECT_FALSE(preview.insufficient);
    EXPECT_EQ(FormatMottis(util::coinsToMottis(1.5)), "1.50000000");
    // A 64-character id keeps its first 20 and last 10 characters; one of 40 is shown whole.
    EXPECT_EQ(ShortOperationId(std::string(64, 'a') ), std::string(20, 'a') + "..." + std::string(10, 'a'));
    EXPECT_EQ(ShortOperationId(std::string(40, 'b')), std::string(40, 'b'));
    // The arguments say whether the source and then the destination is shielded. A notice is due
    // only when they differ.
    EXPECT_EQ(TransferNoticeFor(true, false), TransferNotice::Deshielding);
    EXPECT_EQ(TransferNoticeFor(false, true), TransferNotice::Shielding);
    EXPECT_EQ(TransferNoticeFor(true, true), TransferNotice::None);
}

TEST(TransferDialog, SubmitsTheAmountAndALateAnswerOnlyRaisesItsToast) {
    TransferHost host;
    AddressTransferDialog::show(host, {"zs1from", "t1to", 2.675, 0.25, true, false});
    EXPECT_EQ(AddressTransferDialog::amountText(), "2.67490000");
    AddressTransferDialog::confirm();
    ASSERT_EQ(host.sends.size(), 1u);
    EXPECT_EQ(host.sends[0].from, "zs1from");
    EXPECT_DOUBLE_EQ(host.sends[0].amount, 2.6749);
    EXPECT_DOUBLE_EQ(host.sends[0].fee, 0.0001);
    EXPECT_TRUE(AddressTransferDialog::sending());
    // A second confirm while the first send is unanswered must not send the money twice.
    AddressTransferDialog::confirm();
    EXPECT_EQ(host.sends.size(), 1u);

    // Closed and opened for another pair before the first answer came.
    AddressTransferDialog::hide();
    AddressTransferDialog::show(host, {"zs1other", "zs1dest", 1.5, 0, true, true});
    // The history is shared by all tests, so it is emptied to make the count below exact.
    Notifications::instance().history.clear();
    // This callback belongs to the dialog's earlier opening. It may raise a toast, but must not
    // put its error into the transfer now shown or change that one's sending state.
    host.sends[0].done(SendOutcome::failed("Not connected"));
    EXPECT_TRUE(AddressTransferDialog::resultText().empty());
    EXPECT_FALSE(AddressTransferDialog::sending());
    ASSERT_EQ(Notifications::instance().history.size(), 1u);
    EXPECT_EQ(Notifications::instance().history.back().message, "Not connected");

    AddressTransferDialog::setAmountText("0.5");
    AddressTransferDialog::confirm();
    ASSERT_EQ(host.sends.size(), 2u);
    // An answer to the current opening does fill in the result, with the transaction id as its
    // text.
    host.sends[1].done(SendOutcome::sentAs(std::string(64, 'f')));
    EXPECT_TRUE(AddressTransferDialog::succeeded());
    EXPECT_EQ(AddressTransferDialog::resultText(), std::string(64, 'f'));
    EXPECT_EQ(Notifications::instance().history.back().message, "Your transfer has been submitted to the network.");

    // A transfer that may have gone is neither a success nor a failure: a warning says so.
    AddressTransferDialog::setAmountText("0.25");
    // The dialog was not reopened after the success above: a finished transfer does not block the
    // next one.
    AddressTransferDialog::confirm();
    ASSERT_EQ(host.sends.size(), 3u);
    host.sends[2].done(SendOutcome::unknown("Status not known", std::string(64, 'e')));
    EXPECT_FALSE(AddressTransferDialog::succeeded());
    // The result shows the message and not the id, although the outcome carries one.
    EXPECT_EQ(AddressTransferDialog::resultText(), "Status not known");
    EXPECT_EQ(Notifications::instance().history.back().message, "Status not known");
    EXPECT_EQ(Notifications::instance().history.back().level, NotificationLevel::Warning);
    AddressTransferDialog::hide();
}

}  // namespace
}  // namespace zentara::ui
