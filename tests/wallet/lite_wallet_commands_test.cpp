/*
 * Checks the functions that send wallet commands through the bridge and turn the library's text
 * replies into results. A test plants replies by command name, calls one function, then reads its
 * result, the recorded commands and, in places, the log. A command without a planted reply
 * succeeds, so the save that follows a send works unless a test says otherwise. The fake library
 * and the log are shared instances: the library is reset before each test, while log lines are
 * picked out by a count taken beforehand.
 */
#include "wallet/lite_wallet_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "wallet/fake_lite_library.h"
#include "wallet/lite_log_buffer.h"

namespace zentara::wallet {
namespace {

using test::FakeLiteLibrary;

class LiteWalletCommands : public ::testing::Test {
protected:
    // The handler looks into replies_ at each call, so a test can change a reply between two calls
    // without installing the handler again. It holds a pointer to the fixture, so it must not be
    // called once the test object is gone.
    void SetUp() override {
        lib().reset();
        lib().onExecute([this](const std::string& command, const std::string&) -> FakeLiteLibrary::Reply {
            const auto it = replies_.find(command);
            if (it == replies_.end()) return std::string(R"({"result": "success"})");
            return it->second;
        });
    }
    static FakeLiteLibrary& lib() { return FakeLiteLibrary::instance(); }
    static std::vector<std::string> logSince(std::uint64_t count) {
        return liteLogLinesSince(LiteLogBuffer::instance().snapshot(), count,
                                 LiteLogBuffer::instance().appendedCount());
    }
    // Replies by command name; nullopt is a null string from the library, which differs from a
    // missing entry, answered with success.
    std::map<std::string, FakeLiteLibrary::Reply> replies_;
    std::shared_ptr<LiteClientBridge> bridge_ = test::makeFakeBridge();
};

TEST_F(LiteWalletCommands, SendArgumentIsACompactArrayWithMemoOnlyWhereGiven) {
    replies_["send"] = R"({"txid": "abc"})";
    const auto r = runLiteSend(*bridge_, {{"A", 1, ""}, {"B", 2, "m"}});
    EXPECT_TRUE(r.sent());
    EXPECT_EQ(r.txid, "abc");
    const auto calls = lib().calls();
    // Stops the test before the list is indexed. At least two calls are needed: the send and the
    // save that follows it.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, "send");
    EXPECT_EQ(calls[0].arguments, R"([{"address":"A","amount":1},{"address":"B","amount":2,"memo":"m"}])");
    EXPECT_EQ(calls[1].command, "save") << "a successful send is saved at once";
}

// The source is the send's: every entry names it, so the library reads the same from any; a send
// without one (a chat message's) names none and draws on the whole wallet.
TEST_F(LiteWalletCommands, SendArgumentNamesTheSourceOnEveryEntryWhenOneIsGiven) {
    replies_["send"] = R"({"txid": "abc"})";
    ASSERT_TRUE(runLiteSend(*bridge_, {{"A", 1, ""}, {"B", 2, "m"}}, "zs1from").sent());
    const auto calls = lib().calls();
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments,
              R"([{"address":"A","amount":1,"from":"zs1from"},{"address":"B","amount":2,"from":"zs1from","memo":"m"}])");
    std::string error;
    EXPECT_EQ(liteSendArgument({{"A", 1, ""}}, error), R"([{"address":"A","amount":1}])");
    // The byte 0xff cannot occur in UTF-8, so no JSON text can be made of it; the result is then
    // empty and error says why.
    EXPECT_EQ(liteSendArgument({{"A", 1, ""}}, error, std::string("\xff", 1)), "");
    EXPECT_FALSE(error.empty()) << "a source that is no text is refused before the library";
}

TEST_F(LiteWalletCommands, SendRefusesBeforeTheLibrary) {
    EXPECT_EQ(runLiteSend(*bridge_, {}).error, "no recipients");
    // One bad recipient refuses the whole send: the good entry for A does not go out either, as
    // the empty call list below shows. The memo on the next line is refused for bytes that are not
    // UTF-8.
    EXPECT_EQ(runLiteSend(*bridge_, {{"A", 1, ""}, {"", 2, ""}}).error, "recipient address is empty");
    EXPECT_FALSE(runLiteSend(*bridge_, {{"A", 1, std::string("\xff\xfe", 2)}}).error.empty());
    EXPECT_TRUE(lib().calls().empty());
}

// The reply's "status" decides what became of a send; a reply without one is read as replies were
// before it, a send it cannot tell of being one whose status is not known.
TEST_F(LiteWalletCommands, BroadcastReplies) {
    struct Case {
        // Must not be null in this table, since the failure messages below dereference it.
        FakeLiteLibrary::Reply reply;
        SendFate fate;
        std::string txid;
        std::string error;
    };
    const std::string unconfirmed = "Transaction status could not be confirmed — check Transactions before retrying";
    // A known status wins over the other fields: "failed" beside a txid gives no txid, and
    // "operation failed" where the reply has no error text. "sent" needs a txid; with an empty one
    // the fate is Unknown. Without a status, an error wins over a txid, a filled txid means sent
    // and an empty one failed. Text that is not JSON fails when it begins with "Error:" and is
    // Unknown otherwise, and so is a txid that is a number. An error that is an object is passed
    // on as compact JSON.
    const Case cases[] = {
        {R"({"txid": "abc", "status": "sent"})", SendFate::Sent, "abc", ""},
        {R"({"txid": "abc", "error": "grpc-status: DeadlineExceeded", "status": "unknown"})", SendFate::Unknown,
         "abc", "grpc-status: DeadlineExceeded"},
        {R"({"error": "transport error", "status": "failed"})", SendFate::Failed, "", "transport error"},
        {R"({"txid": "abc", "status": "failed"})", SendFate::Failed, "", "operation failed"},
        // Whatever else the status says, the send may have gone: never sent, never failed.
        {R"({"txid": "", "status": "sent"})", SendFate::Unknown, "", "the send's status is \"sent\""},
        {R"({"txid": "abc", "status": "lost"})", SendFate::Unknown, "abc", "the send's status is \"lost\""},
        {R"({"txid": "abc", "status": 1})", SendFate::Unknown, "abc", "the send's status is 1"},
        {R"({"txid": "abc", "status": null, "error": "late"})", SendFate::Unknown, "abc", "late"},
        // Replies without a status.
        {R"({"txid": "abc"})", SendFate::Sent, "abc", ""},
        {R"({"txid": ""})", SendFate::Failed, "", "backend returned an empty txid"},
        {R"({"error": "Insufficient verified funds", "txid": "abc"})", SendFate::Failed, "", "Insufficient verified funds"},
        {R"({"error": {"code": 7}})", SendFate::Failed, "", R"({"code":7})"},
        {"sent!", SendFate::Unknown, "", unconfirmed},
        {R"({"txid": 5})", SendFate::Unknown, "", unconfirmed},
        {"Error: no connection", SendFate::Failed, "", "Error: no connection"},
        {"Error:", SendFate::Failed, "", "Error:"},
    };
    for (const auto& c : cases) {
        replies_["send"] = c.reply;
        const auto r = runLiteSend(*bridge_, {{"A", 1, ""}});
        EXPECT_EQ(r.fate, c.fate) << *c.reply;
        EXPECT_EQ(r.txid, c.txid) << *c.reply;
        EXPECT_EQ(r.error, c.error) << *c.reply;
    }
}

// A send that may have gone is saved as a sent one is; one that failed changes nothing to save.
TEST_F(LiteWalletCommands, ASendWhoseStatusIsNotKnownIsSavedAsASentOne) {
    // Counts the saves since the test began, so the second check of 1 means that the failed send
    // added none.
    const auto saves = [&] {
        const auto commands = lib().executedCommands();
        return std::count(commands.begin(), commands.end(), "save");
    };
    replies_["save"] = R"({"result": "success"})";
    replies_["send"] = R"({"txid": "abc", "error": "grpc-status: Unavailable", "status": "unknown"})";
    EXPECT_EQ(runLiteSend(*bridge_, {{"A", 1, ""}}).fate, SendFate::Unknown);
    EXPECT_EQ(saves(), 1);
    replies_["send"] = R"({"error": "transport error", "status": "failed"})";
    EXPECT_EQ(runLiteSend(*bridge_, {{"A", 1, ""}}).fate, SendFate::Failed);
    EXPECT_EQ(saves(), 1);
}

TEST_F(LiteWalletCommands, SaveCountsOnlyWhenTheLibrarySaysSuccess) {
    // The encrypt command itself has no planted reply and so succeeds; only the save after it
    // fails. The error must tell the two apart, as the wallet in memory has already changed while
    // its file has not.
    replies_["save"] = R"({"result": "error", "error": "disk full"})";
    std::string passphrase = "correct horse";
    const auto r = runLiteEncrypt(*bridge_, passphrase, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "wallet encrypted in memory but saving to disk failed: disk full");
    // The function empties the caller's string even when the operation fails, so it has to be
    // filled again before the next call.
    EXPECT_TRUE(passphrase.empty());

    replies_["save"] = R"({"result": "error"})";
    passphrase = "pw";
    // A search from position 0 that returns 0 is a test of how the text begins; this save reply
    // gives no reason, so the end of the message is left open.
    EXPECT_EQ(runLiteEncrypt(*bridge_, passphrase, true)
                  .error.rfind("wallet decrypted in memory but saving to disk failed", 0),
              0u);

    // The log may hold lines from earlier steps, so the count is taken just before the send.
    const std::uint64_t before = LiteLogBuffer::instance().appendedCount();
    replies_["send"] = R"({"txid": "abc"})";
    EXPECT_TRUE(runLiteSend(*bridge_, {{"A", 1, ""}}).sent()) << "the send stays successful";
    auto commands = lib().executedCommands();
    // The four saves are one for the encryption, one for the decryption and two for the send, its
    // first try and the retry.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "save"), 4)
        << "a failed save after a send is retried once";
    const auto lines = logSince(before);
    ASSERT_FALSE(lines.empty());
    // The first ten characters of a log line come before the message and are cut off for the
    // comparison.
    EXPECT_EQ(lines.back().substr(10), "save failed after send/shield — the wallet will re-derive it on the next sync");
}

// The copies an encryption leaves in the clear come with its result, once the file is saved.
TEST_F(LiteWalletCommands, AnEncryptionCarriesTheCopiesLeftInTheClear) {
    replies_["encrypt"] = R"({"result": "success", "plain_copies": ["/d/w.dat.corrupt-1"]})";
    // The decrypt reply names a copy as well, so the empty list expected below comes from the
    // function and not from the reply.
    replies_["decrypt"] = R"({"result": "success", "plain_copies": ["/d/w.dat.corrupt-1"]})";
    replies_["save"] = R"({"result": "success"})";
    std::string passphrase = "pw";
    const auto encrypted = runLiteEncrypt(*bridge_, passphrase, false);
    EXPECT_TRUE(encrypted.ok);
    EXPECT_EQ(encrypted.plainCopies, std::vector<std::string>{"/d/w.dat.corrupt-1"});
    passphrase = "pw";
    EXPECT_TRUE(runLiteEncrypt(*bridge_, passphrase, true).plainCopies.empty()) << "a decryption has none to name";
}

TEST_F(LiteWalletCommands, SimpleOperationsNeedAJsonSuccess) {
    struct Case {
        FakeLiteLibrary::Reply reply;
        bool ok;
    };
    // An empty object passes, since it reports no error. Plain text fails even without an "Error"
    // in front, and so does a null reply, so only a JSON reply can mean success.
    for (const Case& c : {Case{R"({"result": "success"})", true}, Case{"{}", true},
                         Case{R"({"result": "error", "error": "bad password"})", false},
                         Case{R"({"result": "error"})", false}, Case{"Usage: unlock <password>", false},
                         Case{std::nullopt, false}}) {
        replies_["unlock"] = c.reply;
        replies_["lock"] = c.reply;
        std::string passphrase = "pw";
        // The message checks for null first, because one of the cases has no reply to dereference.
        EXPECT_EQ(runLiteUnlock(*bridge_, passphrase), c.ok) << (c.reply ? *c.reply : "null");
        EXPECT_TRUE(passphrase.empty());
        EXPECT_EQ(runLiteLock(*bridge_), c.ok);
    }
    std::string empty;
    // An empty passphrase is refused with its own message, whatever the library would reply.
    EXPECT_EQ(runLiteEncrypt(*bridge_, empty, false).error, "passphrase required");
    EXPECT_FALSE(runLiteUnlock(*bridge_, empty));
}

TEST_F(LiteWalletCommands, ImportTriesTheOtherCommandAndNeverQuotesTheKey) {
    const std::string wif = "7JSxUnComPressedWifKeyText";
    // This reply quotes a shortened key, which a search for the whole key would not find, so the
    // check for the key's first letters in the log covers that form too.
    replies_["timport"] = "Error: '7JSx…' was not recognized as a key";
    replies_["import"] = "Error: '" + wif + "' is not a spending key";
    const std::uint64_t before = LiteLogBuffer::instance().appendedCount();
    std::string key = wif;
    const auto r = runLiteImportKey(*bridge_, key);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(key.empty());
    // Both commands failed, and the error kept is that of import, the first one tried, with the
    // key cut out. No save follows a failed import.
    EXPECT_EQ(r.error, "Error: '<redacted>' is not a spending key");
    EXPECT_EQ(lib().executedCommands(), (std::vector<std::string>{"import", "timport"}));
    const auto lines = logSince(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(10), "Key import failed: Error: '<redacted>' is not a spending key");
    EXPECT_EQ(lines[0].find("7JSx"), std::string::npos);

    lib().reset();
    // Puts the handler back and starts the record of calls anew, so the commands checked below
    // belong to the second import alone. The planted replies survive the reset and are replaced
    // next.
    SetUp();
    replies_["timport"] = R"({"error": "Key already exists"})";
    replies_["import"] = R"(["zs1new"])";
    // For this key timport comes first, for the one above import did: the key's form picks the
    // order. The refusal by the first command does not end the import, and once the second
    // succeeds the first error is neither returned nor logged.
    key = "KwDiBf89QgGbjEhKnhXJuH7LrciVrZi3qYjgd9M7rFU73sVHnoWn";
    const std::uint64_t quiet = LiteLogBuffer::instance().appendedCount();
    const auto ok = runLiteImportKey(*bridge_, key);
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.message, R"(["zs1new"])");
    // The save after the import brings what the library's own save of the key did to the files.
    EXPECT_EQ(lib().executedCommands(), (std::vector<std::string>{"timport", "import", "save"}));
    EXPECT_EQ(LiteLogBuffer::instance().appendedCount(), quiet);
    std::string none;
    EXPECT_EQ(runLiteImportKey(*bridge_, none).error, "no key provided");
}

// Only the removal of the encryption lets the library derive new keys: a locked wallet says so
// first, an unlocked one refuses the key; any other refusal is something else.
TEST(LiteNewAddressRefusal, TheEncryptionIsToldApartFromOtherRefusals) {
    struct Case {
        const char* error;
        bool encryption;
    };
    const Case cases[] = {
        {"Wallet is locked", true},
        {"Error creating new address: Error: Can't add key while wallet is encrypted", true},
        {"Error creating new address: Error: Can't add key while wallet is locked", true},
        {"Unrecognized address type: zs", false},
        {"could not parse new address response", false},
        {"no wallet is open", false},
        {"", false},
    };
    // The refusals without encryption behind them, the empty text included, must give false, or
    // they would be blamed on it.
    for (const Case& c : cases) EXPECT_EQ(liteNewAddressNeedsDecryption(c.error), c.encryption) << c.error;
}

TEST_F(LiteWalletCommands, QueriesReadTheirReplies) {
    replies_["new"] = R"(["zs1fresh"])";
    EXPECT_EQ(runLiteNewAddress(*bridge_, true).output, "zs1fresh");
    ASSERT_GE(lib().calls().size(), 2u);
    // The save is the last call, so the command for the new key is the one before it. True asks
    // for "zs", false for "R".
    EXPECT_EQ(lib().calls().end()[-2].arguments, "zs");
    EXPECT_EQ(lib().executedCommands().back(), "save") << "what the save of the new key did comes with a save";
    replies_["new"] = R"({"error": "Wallet is locked"})";
    EXPECT_EQ(runLiteNewAddress(*bridge_, false).error, "Wallet is locked") << "the library's own words";
    // A refused key is not followed by a save, so here the last call is the command itself.
    EXPECT_EQ(lib().calls().back().arguments, "R");
    replies_["new"] = R"({"result": "nothing"})";
    EXPECT_EQ(runLiteNewAddress(*bridge_, true).error, "could not parse new address response");

    // A negative birthday is read as 0; converted straight to an unsigned number it would become a
    // huge height.
    replies_["seed"] = R"({"seed": "abandon ability", "birthday": -5})";
    auto seed = runLiteExportSeed(*bridge_);
    EXPECT_TRUE(seed.ok);
    EXPECT_EQ(seed.seed, "abandon ability");
    EXPECT_EQ(seed.birthday, 0u);
    replies_["seed"] = R"({"seed": "a b", "birthday": 419200})";
    EXPECT_EQ(runLiteExportSeed(*bridge_).birthday, 419200u);
    replies_["seed"] = R"({"seed": ""})";
    EXPECT_EQ(runLiteExportSeed(*bridge_).error, "backend returned an empty seed");
    replies_["seed"] = R"({"error": "Wallet is locked"})";
    EXPECT_EQ(runLiteExportSeed(*bridge_).error, "Wallet is locked");
    replies_["seed"] = "[]";
    EXPECT_EQ(runLiteExportSeed(*bridge_).error, "could not parse seed response");

    // Missing fields mean not encrypted, but a field of the wrong type, such as the text "yes"
    // below, spoils the whole reply instead of being read as false.
    replies_["encryptionstatus"] = "{}";
    auto status = runLiteEncryptionStatus(*bridge_);
    EXPECT_TRUE(status.ok);
    EXPECT_FALSE(status.encrypted);
    replies_["encryptionstatus"] = R"({"encrypted": true, "locked": "yes"})";
    EXPECT_EQ(runLiteEncryptionStatus(*bridge_).error, "could not parse encryptionstatus response");

    replies_["export"] = "not json";
    EXPECT_EQ(runLiteExportKeys(*bridge_, "").error, "could not parse export response");
    // An empty list is a valid export. The address goes to the library as the command's argument,
    // unchanged.
    replies_["export"] = "[]";
    EXPECT_TRUE(runLiteExportKeys(*bridge_, "zs1x").ok);
    EXPECT_EQ(lib().calls().back().arguments, "zs1x");
}

}  // namespace
}  // namespace zentara::wallet
