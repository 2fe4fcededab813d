#include "ui/pages/send_card.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "ui/pages/send_submit.h"

namespace zentara::ui {
namespace {

const std::string kTxid(64, 'a');

TransactionInfo sendRow(int32_t confirmations, TxSendState state, const std::string& txid = kTxid,
                        const char* type = kTxSend) {
    TransactionInfo row;
    row.txid = txid;
    row.type = type;
    row.amount = -4;
    row.confirmations = confirmations;
    row.sendState = state;
    return row;
}

// A form whose last send ended as `outcome` at time 10.
SendFormState after(const SendOutcome& outcome) {
    SendFormState form;
    BeginSend(form, 5);
    ApplySendResult(form, outcome, 10);
    return form;
}

// The card follows what the wallet learns of the send: one not known turns mined, expired or sent
// as its row does, a sent one turns mined or expired; each change says so in the user's language
// and starts the card's time anew, so a success shows as long as any.
TEST(SendCardTest, TheCardFollowsItsSendsRow) {
    struct Case {
        const char* name;
        SendOutcome outcome;
        TransactionInfo row;
        SendCardKind kind;
        const char* text;  // key, or nullptr when the card stays as it was
    };
    const Case cases[] = {
        {"not known, then mined", SendOutcome::unknown("not known", kTxid), sendRow(1, TxSendState::Normal),
         SendCardKind::Mined, "send_tx_mined"},
        {"not known, then taken", SendOutcome::unknown("not known", kTxid), sendRow(0, TxSendState::Normal),
         SendCardKind::Sent, "send_tx_sent"},
        {"not known, then expired", SendOutcome::unknown("not known", kTxid), sendRow(0, TxSendState::Expired),
         SendCardKind::Expired, "send_tx_expired"},
        {"not known, still not known", SendOutcome::unknown("not known", kTxid),
         sendRow(0, TxSendState::StatusUnknown), SendCardKind::NotKnown, nullptr},
        {"sent, then mined", SendOutcome::sentAs(kTxid), sendRow(3, TxSendState::Normal), SendCardKind::Mined,
         "send_tx_mined"},
        {"sent, then expired", SendOutcome::sentAs(kTxid), sendRow(0, TxSendState::Expired), SendCardKind::Expired,
         "send_tx_expired"},
        {"sent, still pending", SendOutcome::sentAs(kTxid), sendRow(0, TxSendState::Normal), SendCardKind::Sent,
         nullptr},
        {"sent, the row of another send", SendOutcome::sentAs(kTxid), sendRow(5, TxSendState::Normal, "bb"),
         SendCardKind::Sent, nullptr},
        {"sent, only a receipt of its id", SendOutcome::sentAs(kTxid), sendRow(5, TxSendState::Normal, kTxid, kTxReceive),
         SendCardKind::Sent, nullptr},
        {"a move to an own address, mined", SendOutcome::sentAs(kTxid), sendRow(2, TxSendState::Normal, kTxid, kTxSelf),
         SendCardKind::Mined, "send_tx_mined"},
        {"failed", SendOutcome::failed("no funds"), sendRow(1, TxSendState::Normal), SendCardKind::Failed, nullptr},
        {"sent without an id", SendOutcome::sentAs(""), sendRow(1, TxSendState::Normal, ""), SendCardKind::Sent,
         nullptr},
    };
    for (const char* language : {"en", "ru", "ja"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.name);
            SendFormState form = after(c.outcome);
            const std::string before = form.resultText;
            const bool changed = FollowSendCard(form, {c.row}, 40);
            EXPECT_EQ(changed, c.text != nullptr);
            EXPECT_EQ(SendCardKindOf(form), c.kind);
            EXPECT_EQ(form.resultText, c.text ? std::string(tr(c.text)) : before);
            EXPECT_EQ(form.resultTime, c.text ? 40.0 : 10.0);
            EXPECT_EQ(form.lastTxid, c.outcome.txid) << "the card keeps naming its send";
            EXPECT_FALSE(FollowSendCard(form, {c.row}, 50)) << "told once";
        }
    }
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
}

// A mined send that a new block turns back into one not known (the library lost sight of it) is
// told so, never left "sent"; an expired one told until dismissed stays out of the confirmation
// and of a refusal's clearing, and a new send starts with a card of its own.
TEST(SendCardTest, AnExpiredCardStaysUntilDismissedAndANewSendStartsAfresh) {
    SendFormState form = after(SendOutcome::unknown("not known", kTxid));
    ASSERT_TRUE(FollowSendCard(form, {sendRow(2, TxSendState::Normal)}, 20));
    ASSERT_TRUE(FollowSendCard(form, {sendRow(0, TxSendState::StatusUnknown)}, 30));
    EXPECT_EQ(SendCardKindOf(form), SendCardKind::NotKnown);
    EXPECT_FALSE(form.lastSendOk);

    ASSERT_TRUE(FollowSendCard(form, {sendRow(0, TxSendState::Expired)}, 40));
    ASSERT_EQ(SendCardKindOf(form), SendCardKind::Expired);
    EXPECT_FALSE(form.lastSendOk);
    ForgetSendRefusal(form);
    EXPECT_EQ(SendCardKindOf(form), SendCardKind::Expired) << "not a refusal that no longer holds";

    BeginSend(form, 50);
    EXPECT_EQ(SendCardKindOf(form), SendCardKind::InFlight);
    ApplySendResult(form, SendOutcome::sentAs("cc"), 60);
    EXPECT_EQ(SendCardKindOf(form), SendCardKind::Sent) << "the old send's expiry is not the new one's";
    EXPECT_FALSE(FollowSendCard(form, {sendRow(0, TxSendState::Expired)}, 70)) << "the old send's row";

    form = after(SendOutcome::unknown("not known", kTxid));
    ASSERT_TRUE(FollowSendCard(form, {sendRow(0, TxSendState::Expired)}, 40));
    DismissSendCard(form);
    EXPECT_EQ(SendCardKindOf(form), SendCardKind::None);
    EXPECT_FALSE(FollowSendCard(form, {sendRow(1, TxSendState::Normal)}, 50)) << "a dismissed card stays gone";
    EXPECT_EQ(SendCardKindOf(form), SendCardKind::None);
}

}  // namespace
}  // namespace zentara::ui
