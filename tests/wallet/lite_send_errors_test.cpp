/*
 * Checks how error texts from a send are sorted by their wording. One table pairs each text with
 * the kind of refusal and the two amounts classifyLiteSendError should find in it; the other pairs
 * texts with the yes or no of refusedForTheChainView. Both functions take nothing but the text, so
 * the cases do not depend on each other.
 */
#include "wallet/lite_send_errors.h"

#include <gtest/gtest.h>

namespace zentara::wallet {
namespace {

TEST(LiteSendErrors, TheLibrarysRefusalsAreReadForWhatTheySay) {
    struct Case {
        const char* text;
        LiteSendRefusal kind;
        // Both amounts are 0 for every kind but InsufficientFunds. There have can be 0 as well, so
        // the kind has to be looked at first.
        std::uint64_t have;
        std::uint64_t need;
    };
    // The first text yields 334960000 and, from inside Amount(...), 400010000. The one that says
    // "have lots" starts the same way but holds no numbers, so it falls back to Other rather than
    // claim a shortage of 0.
    const Case cases[] = {
        {"Insufficient verified funds (have 334960000, need Amount(400010000)). NOTE: funds need 4 confirmations "
         "before they can be spent.",
         LiteSendRefusal::InsufficientFunds, 334960000, 400010000},
        {"Insufficient verified funds (have 0, need Amount(10000)). NOTE: funds need 4 confirmations before they can "
         "be spent.",
         LiteSendRefusal::InsufficientFunds, 0, 10000},
        {"Insufficient verified funds (have lots)", LiteSendRefusal::Other, 0, 0},
        {"Cannot spend while wallet is locked", LiteSendRefusal::Locked, 0, 0},
        {"Cannot send funds before scanning any blocks", LiteSendRefusal::NotScanned, 0, 0},
        {"Error creating output. Memo \"aaaa\" is too long", LiteSendRefusal::MemoTooLong, 0, 0},
        {"Invalid recipient address: 'zs1nope'", LiteSendRefusal::InvalidRecipient, 0, 0},
        {"Invalid amount value", LiteSendRefusal::InvalidAmount, 0, 0},
        {"Invalid fee amount", LiteSendRefusal::InvalidAmount, 0, 0},
        {"The same payment is still pending from another address (zs1a): it may still be mined, so it is not made "
         "again from zs1b",
         LiteSendRefusal::PendingElsewhere, 0, 0},
        {"Error creating transaction: SpendProof", LiteSendRefusal::Other, 0, 0},
        {"", LiteSendRefusal::Other, 0, 0},
    };
    for (const Case& c : cases) {
        const LiteSendError error = classifyLiteSendError(c.text);
        EXPECT_EQ(error.kind, c.kind) << c.text;
        EXPECT_EQ(error.have, c.have) << c.text;
        EXPECT_EQ(error.need, c.need) << c.text;
        // The text is kept whole for every kind, so a refusal sorted as Other can still be shown
        // in its own words.
        EXPECT_EQ(error.text, c.text);
    }
}

// The network's refusal of a send for its shielded requirements, as it reaches the library from
// the light server, and other refusals that are not it.
TEST(LiteSendErrors, ARefusalForTheShieldedRequirementsSaysTheChainViewMayBeWrong) {
    struct Case {
        const char* text;
        bool chainView;
    };
    // The reason counts with or without the response wrapped around it. The error code does not
    // decide: the third text carries the same -26 as the first, yet gives false.
    const Case cases[] = {
        {"Error: SendResponse { error_code: -26, error_message: \"18: bad-txns-shielded-requirements-not-met\" }", true},
        {"18: bad-txns-shielded-requirements-not-met", true},
        {"Error: SendResponse { error_code: -26, error_message: \"16: bad-txns-sapling-binding-signature-invalid\" }",
         false},
        {"Insufficient verified funds (have 0, need Amount(10000)).", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(refusedForTheChainView(c.text), c.chainView) << c.text;
}

}  // namespace
}  // namespace zentara::wallet
