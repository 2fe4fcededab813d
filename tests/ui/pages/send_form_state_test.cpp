/*
 * Checks the send form's state and its amount arithmetic without drawing a page. SharedSendForm(),
 * SetSendFromAddress, ClearSendForm and RestoreSendFormSnapshot all act on the form of the
 * PageStates bound at that moment, so the fixture binds its own before a test begins. The plain
 * tests at the end need no form; they cover address texts, whether amount and fee fit a balance,
 * and the conversions of the amount bar.
 */
#include "ui/pages/send_form_state.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ui/pages/send_amounts.h"
#include "ui/widgets/page_states.h"
#include "util/format/amount_text.h"

namespace zentara::ui {
namespace {

class SendFormStateTest : public ::testing::Test {
protected:
    // Members are initialised in this order, and form needs it: the states must exist and be bound
    // before SharedSendForm() is called. Destruction runs backwards, so the binding ends before
    // the states go.
    PageStates states_;
    ScopedPageStates bindStates_{states_};
    SendFormState& form = SharedSendForm();
};

// Two windows (or two tests) each have their own form: what one types never shows in the other.
TEST_F(SendFormStateTest, EachOwnerOfPageStatesHasItsOwnForm) {
    SetSendFromAddress("zs1first");
    {
        PageStates second;
        ScopedPageStates bind(second);
        EXPECT_STREQ(SharedSendForm().fromAddress, "");
        SetSendFromAddress("t1second");
    }
    EXPECT_STREQ(SharedSendForm().fromAddress, "zs1first");
    EXPECT_EQ(&SharedSendForm(), &form);
}

TEST_F(SendFormStateTest, SendFromAddressKeeps511BytesAndMarksThePickMade) {
    form.sourceIndex = 3;
    SetSendFromAddress(std::string(600, 'z'));
    EXPECT_EQ(std::strlen(form.fromAddress), 511u);
    EXPECT_EQ(form.sourceIndex, -1);
    EXPECT_TRUE(form.sourceAutoPicked);
}

TEST_F(SendFormStateTest, CutsNeverSplitACharacter) {
    std::string text(510, 'a');
    text += "\xC3\xA9";  // "é" across bytes 511 and 512
    CopySendField(form.toAddress, text);
    // 511 bytes fit, but stopping there would leave the first half of the é, so the cut goes back
    // to 510.
    EXPECT_EQ(std::strlen(form.toAddress), 510u);
    CopySendField(form.toAddress, std::string(509, 'a') + "\xC3\xA9");  // ends at byte 511: kept whole
    EXPECT_EQ(std::strlen(form.toAddress), 511u);
    CopySendField(form.toAddress, "");
    EXPECT_EQ(form.toAddress[0], '\0');
}

// The memo holds what a memo holds on the chain, 512 bytes, with no character cut; what did not
// fit is told.
TEST_F(SendFormStateTest, TheMemoTakesExactlyWhatAMemoHolds) {
    struct Case {
        std::string text;
        std::size_t kept;
        bool cut;
    };
    const std::string e = "\xC3\xA9";
    const Case cases[] = {
        {std::string(512, 'm'), 512, false},
        {std::string(530, 'm'), 512, true},
        {std::string(510, 'm') + e, 512, false},        // "é" ends at byte 512: kept whole
        {std::string(511, 'm') + e, 511, true},         // "é" across bytes 512 and 513
        {std::string(510, 'm') + "\xE2\x82\xAC", 510, true},  // "€" across bytes 511 to 513
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        // The same form takes the cases in turn, so memoCut has to be set afresh each time: the
        // third case expects false right after a cut one.
        ApplyPaymentRequest(form, "zs1peer", 1.0, c.text);
        EXPECT_EQ(std::strlen(form.memo), c.kept);
        EXPECT_EQ(std::string(form.memo), c.text.substr(0, c.kept));
        EXPECT_EQ(form.memoCut, c.cut);
    }
    ApplyPaymentRequest(form, "zs1peer", 1.0, std::string(600, 'm'));
    ClearSendForm(2.0);
    EXPECT_FALSE(form.memoCut) << "an empty memo has nothing cut";
    RestoreSendFormSnapshot();
    EXPECT_EQ(std::strlen(form.memo), 512u) << "the undo brings the whole memo back";
}

TEST_F(SendFormStateTest, ClearingAfterAHighFeeGoesBackToNormalAndUndoBringsTheTierBack) {
    CopySendField(form.toAddress, "zs1peer");
    form.amount = 1.25;
    form.fee = 0.0002;
    form.feeTier = 2;
    form.sourceIndex = 1;
    // The snapshot has to hold the values from before the reset. The time passed in becomes
    // undoTime, which the restore sets back to 0.
    ClearSendForm(4.0);
    EXPECT_DOUBLE_EQ(form.fee, 0.0001);
    EXPECT_EQ(form.feeTier, 1);
    EXPECT_EQ(form.toAddress[0], '\0');
    EXPECT_EQ(form.sourceIndex, -1);
    EXPECT_FALSE(form.sourceAutoPicked);
    EXPECT_DOUBLE_EQ(form.undoTime, 4.0);

    RestoreSendFormSnapshot();
    EXPECT_EQ(form.feeTier, 2);
    EXPECT_DOUBLE_EQ(form.fee, 0.0002);
    EXPECT_DOUBLE_EQ(form.amount, 1.25);
    EXPECT_STREQ(form.toAddress, "zs1peer");
    EXPECT_EQ(form.sourceIndex, 1);
    EXPECT_DOUBLE_EQ(form.undoTime, 0);

    ClearSendForm(9.0);  // an empty form still takes a snapshot
    EXPECT_DOUBLE_EQ(form.undoTime, 9.0);
}

TEST_F(SendFormStateTest, DemoDataOffKeepsTheFeeAndTheSourceRow) {
    form.fee = 0.00005;
    form.sourceIndex = 2;
    SetSendDemoData(true);
    EXPECT_TRUE(form.confirmRequested);
    EXPECT_DOUBLE_EQ(form.amount, 2.5);
    EXPECT_STREQ(form.memo, "thanks!");
    SetSendDemoData(false);
    EXPECT_FALSE(form.confirmRequested);
    EXPECT_DOUBLE_EQ(form.fee, 0.0001);  // the demo set the fee; off keeps what is there
    EXPECT_EQ(form.sourceIndex, 2);
    EXPECT_EQ(form.fromAddress[0], '\0');
    EXPECT_DOUBLE_EQ(form.amount, 0);
}

TEST(SendAddressTextTest, NullIsNeitherKind) {
    EXPECT_FALSE(IsShieldedAddressText(nullptr));
    EXPECT_FALSE(IsTransparentAddressText(nullptr));
    // The zs1 prefix alone does not make a shielded address; the rest of the text counts too.
    EXPECT_FALSE(IsShieldedAddressText("zs1notbech32"));
}

TEST(SendAmountsTest, AnExactBalanceSendFitsInMottis) {
    EXPECT_GT(0.1 + 0.0001, 0.1001);  // the doubles alone would refuse it
    // Counted in whole mottis, 0.1 + 0.0001 equals 0.1001 exactly and fits; 0.1001 with the same
    // fee is over the balance.
    EXPECT_TRUE(AmountAndFeeFit(0.1, 0.0001, 0.1001));
    EXPECT_FALSE(AmountAndFeeFit(0.1001, 0.0001, 0.1001));
    EXPECT_TRUE(AmountAndFeeFit(0, 0.0001, 0.0001));
}

TEST(SendAmountsTest, TheBarNeverAsksForMoreThanCanBeSent) {
    EXPECT_DOUBLE_EQ(SendableMaximum(0, 0.0001), 0);
    EXPECT_DOUBLE_EQ(SendableMaximum(0.00005, 0.0001), 0);
    EXPECT_DOUBLE_EQ(SendableMaximum(1.0001, 0.0001), 1.0);
    EXPECT_DOUBLE_EQ(AmountBarShare(0, 0.0001, 0.00005), 1.0);  // below the fee: 100 %
    EXPECT_DOUBLE_EQ(AmountBarShare(1, 0.0001, 0), 0);
    // The bar counts the fee in: (0.4999 + 0.0001) / 1.0 = 0.5. The share is capped at 1, and a
    // zero balance gives 0 instead of a division by it.
    EXPECT_DOUBLE_EQ(AmountBarShare(0.4999, 0.0001, 1.0), 0.5);

    // The ninth decimal is dropped, not rounded up to 0.12345679, so the amount does not pass its
    // exact share.
    EXPECT_DOUBLE_EQ(AmountFromBarShare(0.123456789, 1.0), 0.12345678);
    EXPECT_DOUBLE_EQ(AmountFromBarShare(-0.2, 1.0), 0);
    EXPECT_DOUBLE_EQ(AmountFromBarShare(1.3, 0.7), 0.7);
    EXPECT_DOUBLE_EQ(AmountFromBarShare(0.5, 0), 0);
    // The comparison is in mottis, where a single unit above the maximum would already be too much
    // to send.
    for (double t = 0; t <= 1.0; t += 0.001) {
        EXPECT_LE(util::coinsToMottis(AmountFromBarShare(t, 0.3)), util::coinsToMottis(0.3)) << t;
    }
}

}  // namespace
}  // namespace zentara::ui
