#include "wallet/lite_error_text.h"
#include "wallet/lite_wallet_commands.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace zentara::wallet {
namespace {

std::string tr(const char* key) { return I18n::instance().translate(key); }

class LiteErrorTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(I18n::instance().loadLanguage("en")); }
    void TearDown() override { I18n::instance().loadLanguage("en"); }
};

// The library's words for a server that did not answer and for a name that found no address, as
// its connector, its gRPC calls and its configuration write them: the user reads the program's
// own, one text for each, whichever way the library put it.
TEST_F(LiteErrorTextTest, AServerThatDidNotAnswerAndANameWithoutAnAddressReadAsTheProgramSaysThem) {
    struct Case {
        const char* library;
        const char* key;
    };
    const Case cases[] = {
        {"transport error: error connecting to 127.0.0.1:9067: Connection refused (os error 111)", "lite_error_no_answer"},
        {"Error getting client: TransportError { kind: Transport, source: \"error connecting to 127.0.0.1:9067: "
         "Connection refused (os error 111)\" }",
         "lite_error_no_answer"},
        {"transport error: connecting to 10.0.0.1:9067 timed out", "lite_error_no_answer"},
        {"transport error", "lite_error_no_answer"},
        {"Error fetching blocks Status { code: DeadlineExceeded, message: \"the light server sent nothing for 1 s\" }",
         "lite_error_no_answer"},
        {"grpc-status: DeadlineExceeded, grpc-message: \"Deadline Exceeded\"", "lite_error_no_answer"},
        {"grpc-status: Unavailable, grpc-message: \"failed to connect to all addresses\"", "lite_error_no_answer"},
        {"Couldn't resolve server!", "lite_error_unresolved"},
        {"Error: Couldn't resolve server!", "lite_error_unresolved"},
        {"transport error: Couldn't resolve server lite.example:9067 (Temporary failure in name resolution)",
         "lite_error_unresolved"},
        {"transport error: failed to resolve lite.example: Temporary failure in name resolution", "lite_error_unresolved"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(liteErrorText(c.library), tr(c.key)) << c.library;
        EXPECT_EQ(liteSendFailureText(c.library), tr(c.key)) << c.library;
    }
    EXPECT_NE(tr("lite_error_no_answer"), "lite_error_no_answer");
    EXPECT_NE(tr("lite_error_unresolved"), "lite_error_unresolved");
}

// A refusal of a send reads in ZNTA and words; a text the program does not know stays the
// library's, under words that say the send failed where it is a send's.
TEST_F(LiteErrorTextTest, RefusalsAreWordedAndOtherTextsKeptAsTheyCame) {
    EXPECT_EQ(liteErrorText("Cannot spend while wallet is locked"), tr("send_refused_locked"));
    EXPECT_EQ(liteErrorText("The same payment is still pending from another address (zs1a): it may still be mined"),
              tr("send_refused_pending_elsewhere"));
    EXPECT_EQ(liteErrorText("Insufficient verified funds (have 0, need Amount(10000)). NOTE: funds need 4 "
                            "confirmations before they can be spent."),
              "Not enough spendable funds: 0.00000000 ZNTA can be spent now, and this send needs 0.00010000 ZNTA with "
              "its fee. Funds you receive can be spent once they have 5 confirmations.");
    EXPECT_FALSE(liteErrorWords("Error creating transaction: SpendProof"));
    EXPECT_EQ(liteErrorText("Error creating transaction: SpendProof"), "Error creating transaction: SpendProof");
    EXPECT_EQ(liteSendFailureText("Error creating transaction: SpendProof"),
              "The light wallet could not send: Error creating transaction: SpendProof");
    EXPECT_EQ(liteErrorText(""), "");
}

// A send's result as its caller hears it: the state decides, never the library's words. A send
// whose status is not known keeps the wallet's own id and says so, whatever text came with it;
// only a failure is worded from the library's text.
TEST_F(LiteErrorTextTest, ASendsOutcomeFollowsItsStateNotItsText) {
    LiteBroadcastResult sent;
    sent.fate = SendFate::Sent;
    sent.txid = std::string(64, 'a');
    const SendOutcome told = liteSendOutcome(sent);
    EXPECT_EQ(told.fate, SendFate::Sent);
    EXPECT_EQ(told.txid, sent.txid);

    for (const char* library : {"grpc-status: DeadlineExceeded, grpc-message: \"Deadline Exceeded\"",
                                "transport error: Connection refused", "the light server named another transaction"}) {
        LiteBroadcastResult unknown;
        unknown.fate = SendFate::Unknown;
        unknown.txid = std::string(64, 'b');
        unknown.error = library;
        const SendOutcome open = liteSendOutcome(unknown);
        EXPECT_EQ(open.fate, SendFate::Unknown) << library;
        EXPECT_EQ(open.txid, unknown.txid) << library;
        EXPECT_EQ(open.text, tr("send_status_unconfirmed")) << library << ": never \"try again\"";
    }

    LiteBroadcastResult refused;
    refused.error = "transport error: error connecting to 127.0.0.1:9067: Connection refused (os error 111)";
    const SendOutcome failed = liteSendOutcome(refused);
    EXPECT_EQ(failed.fate, SendFate::Failed);
    EXPECT_EQ(failed.text, tr("lite_error_no_answer")) << "nothing was sent: try again";
    EXPECT_TRUE(failed.txid.empty());
}

// In the user's language: the program's words follow the language picked, never the library's
// English.
TEST_F(LiteErrorTextTest, TheWordsAreTheUsersLanguage) {
    for (const char* code : {"ru", "de"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(code)) << code;
        const std::string said = liteErrorText("transport error: error connecting to 127.0.0.1:9067: Connection refused");
        EXPECT_EQ(said, tr("lite_error_no_answer")) << code;
        EXPECT_EQ(said.find("transport"), std::string::npos) << code << ": " << said;
        EXPECT_EQ(said.find("light server"), std::string::npos) << code << ": " << said;
        LiteBroadcastResult unknown;
        unknown.fate = SendFate::Unknown;
        unknown.error = "grpc-status: DeadlineExceeded, grpc-message: \"Deadline Exceeded\"";
        EXPECT_EQ(liteSendOutcome(unknown).text, tr("send_status_unconfirmed")) << code;
        EXPECT_EQ(liteSendOutcome(unknown).text.find("Status not known"), std::string::npos) << code;
    }
}

}  // namespace
}  // namespace zentara::wallet
