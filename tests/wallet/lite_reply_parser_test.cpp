/*
 * Feeds literal reply texts to the parseLite functions and checks the verdict each returns: the
 * parsed value on success, or an error kind, field path and message on failure. Most failures go
 * through one shared helper, which also holds the list of issues to the same field and message.
 * The tests share only constant text and helpers without state, so each can run alone and in any
 * order. The last test differs: it throws randomly damaged replies at the parsers and checks that
 * every verdict agrees with itself, not what it says.
 */
#include "wallet/lite_reply_parser.h"

#include <gtest/gtest.h>

namespace zentara::wallet {
namespace {

// Checks a failed verdict as a whole. T is deduced from the verdict, so one helper serves replies
// of every value type, and text only labels the output when a check fails.
template <typename T>
void expectFailure(const LiteReplyParse<T>& r, LiteReplyError error, const std::string& field,
                   const std::string& text) {
    EXPECT_FALSE(r.ok) << text;
    // Comparing the names rather than the enumerators makes a mismatch print a readable word.
    EXPECT_STREQ(liteReplyErrorName(r.error), liteReplyErrorName(error)) << text;
    EXPECT_EQ(r.errorField, field) << text;
    // The assertion leaves the helper before issues[0] is read from an empty list. It returns from
    // this function only, so the calling test goes on.
    ASSERT_EQ(r.issues.size(), 1u) << text;
    // The single issue has to repeat the field and message of the verdict, so a caller may report
    // from either place.
    EXPECT_EQ(r.issues[0].field, field);
    EXPECT_EQ(r.issues[0].message, r.errorMessage);
}

TEST(LiteReplyParser, HeightFromABareNumberAStringOrAnyOfThreeKeys) {
    struct Case {
        const char* text;
        std::int64_t height;
    };
    // A null height counts as absent and the next key is tried, so the fourth case yields 7. The
    // sign is kept as well: -3 comes back as -3, with no check that a height is positive.
    for (const Case c : {Case{"12345", 12345}, Case{"\"12345\"", 12345}, Case{R"({"height":"12345"})", 12345},
                         Case{R"({"height":null,"block_height":7})", 7}, Case{R"({"latest_block_height":-3})", -3},
                         Case{"  42\n", 42}}) {
        const auto r = parseLiteHeightReply(std::string(c.text));
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.value, c.height) << c.text;
        EXPECT_EQ(r.command, LiteReplyCommand::Height);
    }
    // In a field path, $ is the root of the reply and a key follows in quotes. A fraction is
    // refused rather than rounded, and the key that held it is named.
    expectFailure(parseLiteHeightReply(std::string(R"({"height":12.5})")), LiteReplyError::InvalidFieldValue,
                  "$.'height'", "12.5");
    // With none of the keys present no single one is to blame, so the root is named. An array is
    // told apart from that: it is the wrong shape, not an object lacking a key.
    expectFailure(parseLiteHeightReply(std::string("{}")), LiteReplyError::MissingField, "$", "{}");
    expectFailure(parseLiteHeightReply(std::string("[1]")), LiteReplyError::ExpectedObject, "$", "[1]");
}

TEST(LiteReplyParser, LibraryErrorTextsAndBrokenJsonAreInvalidJson) {
    // The library can answer in plain words instead of JSON, and such a text must end as a failure
    // too. The other cases are an empty reply, an object cut short, a second value after a
    // complete one, and a comment, which the parser does not accept.
    for (const char* text : {"", "Error: Light Client is not initialized", "{\"height\": 1", "1 2", "/* c */ 1"}) {
        const auto r = parseLiteBalanceReply(std::string(text));
        expectFailure(r, LiteReplyError::InvalidJson, "$", text);
        // The message is fixed and does not quote the reply. The command is filled in on failure
        // too, so a caller can still say which request went wrong.
        EXPECT_EQ(r.errorMessage, "response is not valid JSON");
        EXPECT_EQ(r.command, LiteReplyCommand::Balance);
    }
}

TEST(LiteReplyParser, BalanceAmountsAcceptIntegersAndDigitStringsOnly) {
    // Starts with a comma and closes the object, so the amount under test is pasted straight after
    // the tbalance key: 100 gives {"tbalance":100,"zbalance":2, and so on.
    const std::string rest = R"(,"zbalance":2,"unconfirmed":3,"verified_zbalance":4,"spendable_zbalance":5})";
    // A digit string may start with a space or a plus sign, but nothing may follow the digits: "
    // 100" reads as 100, while "100 " is among the refused ones below.
    for (const char* ok : {"100", "\"100\"", "\" 100\"", "\"+100\""}) {
        const auto r = parseLiteBalanceReply(std::string(R"({"tbalance":)") + ok + rest);
        ASSERT_TRUE(r.ok) << ok;
        EXPECT_EQ(r.value.transparentBalance, 100u);
        EXPECT_EQ(r.value.spendableShieldedBalance, 5u);
    }
    // 100.0 is refused though its value is whole, and -1 is refused both as number and as text, so
    // a negative amount cannot wrap round to a huge unsigned one. A wrong JSON type such as true
    // or [] is reported here as a bad value, not as a bad type.
    for (const char* bad : {"\"100 \"", "\"1e2\"", "100.0", "-1", "\"-1\"", "true", "\"\"", "[]"}) {
        expectFailure(parseLiteBalanceReply(std::string(R"({"tbalance":)") + bad + rest),
                      LiteReplyError::InvalidFieldValue, "$.'tbalance'", bad);
    }
    // An error object is valid JSON, so it gets past the syntax check and fails on an amount it
    // lacks. All five are missing, and tbalance is the one reported.
    expectFailure(parseLiteBalanceReply(std::string(R"({"error":"Wallet is locked"})")), LiteReplyError::MissingField,
                  "$.'tbalance'", "error object");
    // This is the largest unsigned 64-bit value. Read through a signed integer or a double it
    // would not come back exact.
    const auto huge = parseLiteBalanceReply(std::string(R"({"tbalance":18446744073709551615)") + rest);
    ASSERT_TRUE(huge.ok);
    EXPECT_EQ(huge.value.transparentBalance, 18446744073709551615ULL);
}

TEST(LiteReplyParser, BalanceListsEachSaplingAddressesVerifiedPartWhenItCan) {
    // Of the five entries two survive: the one with a numeric address, the bare 3 and the one with
    // no address are dropped without failing the reply. The totals are stricter, since a bad one
    // there refuses the whole reply.
    const auto r = parseLiteBalanceReply(std::string(R"({"zbalance": 534960000, "unconfirmed": 0,
        "verified_zbalance": 334960000, "spendable_zbalance": 134960000, "tbalance": 0,
        "z_addresses": [{"address": "zs1a", "zbalance": 534960000, "unconfirmed": 25,
                         "verified_zbalance": 334960000, "spendable_zbalance": 134960000},
                        {"address": "zs1b", "verified_zbalance": "7"},
                        {"address": 5, "verified_zbalance": 1}, 3, {"verified_zbalance": 2}],
        "t_addresses": []})"));
    ASSERT_TRUE(r.ok) << r.errorMessage;
    EXPECT_TRUE(r.value.perAddressKnown);
    // Stops the test here if the count is off, since the lines below index both entries.
    ASSERT_EQ(r.value.verifiedByAddress.size(), 2u) << "entries it cannot read are left out, the totals stand";
    EXPECT_EQ(r.value.verifiedByAddress[0].address, "zs1a");
    EXPECT_EQ(r.value.verifiedByAddress[0].verified, 334960000u);
    EXPECT_EQ(r.value.verifiedByAddress[0].unconfirmed, 25u) << "what is on its way to it";
    EXPECT_EQ(r.value.verifiedByAddress[1].verified, 7u);
    // The second entry has no unconfirmed member; that reads as 0 and does not cost the entry its
    // place.
    EXPECT_EQ(r.value.verifiedByAddress[1].unconfirmed, 0u);

    // Without a z_addresses member the totals still parse. The flag lets a caller tell an empty
    // list that means nothing was said about addresses from one that means there are none.
    const auto without = parseLiteBalanceReply(std::string(
        R"({"zbalance": 1, "unconfirmed": 0, "verified_zbalance": 1, "spendable_zbalance": 1, "tbalance": 0})"));
    ASSERT_TRUE(without.ok);
    EXPECT_FALSE(without.value.perAddressKnown);
    EXPECT_TRUE(without.value.verifiedByAddress.empty());
}

TEST(LiteReplyParser, SyncStatusReadsCountsOnlyWhileSyncing) {
    // The syncing mark is expected as text, so a JSON boolean is refused even though its meaning
    // is plain.
    expectFailure(parseLiteSyncStatusReply(std::string(R"({"syncing":true})")), LiteReplyError::InvalidFieldType,
                  "$.'syncing'", "bool");
    // Once syncing is "false" the counts are not looked at, so the junk in synced_blocks does no
    // harm and progress is simply 1.0.
    auto r = parseLiteSyncStatusReply(std::string(R"({"syncing":"false","synced_blocks":"junk"})"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.value.complete);
    EXPECT_EQ(r.value.progress, 1.0);
    EXPECT_EQ(r.value.undeliveredTip, 0u);
    // The last sync ended below the tip the server named.
    r = parseLiteSyncStatusReply(std::string(R"({"syncing":"false","synced_blocks":120,"server_tip":130})"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.value.complete);
    // The 120 in the reply is not passed on, because counts are read only during a sync; only the
    // server's tip of 130 is.
    EXPECT_EQ(r.value.syncedBlocks, 0u);
    EXPECT_EQ(r.value.undeliveredTip, 130u);
    // A tip given as text is ignored instead of failing the reply, unlike block heights elsewhere,
    // which may be digit strings.
    r = parseLiteSyncStatusReply(std::string(R"({"syncing":"false","server_tip":"130"})"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value.undeliveredTip, 0u) << "not a height";
    // Ten blocks of four would make 2.5; progress must not pass 1.0.
    r = parseLiteSyncStatusReply(std::string(R"({"syncing":"1","synced_blocks":10,"total_blocks":4})"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value.progress, 1.0);
    // A total of zero must not be divided by. Progress stays at 0.0, and the sync does not count
    // as complete.
    r = parseLiteSyncStatusReply(std::string(R"({"syncing":"true","synced_blocks":10,"total_blocks":0})"));
    EXPECT_EQ(r.value.progress, 0.0);
    EXPECT_FALSE(r.value.complete);
    r = parseLiteSyncStatusReply(std::string(R"({"syncing":"true","synced_blocks":25,"total_blocks":100})"));
    EXPECT_DOUBLE_EQ(r.value.progress, 0.25);
    expectFailure(parseLiteSyncStatusReply(std::string(R"({"syncing":"true","total_blocks":100})")),
                  LiteReplyError::MissingField, "$.'synced_blocks'", "no synced");
    // The word is matched with its case: "TRUE" is not "true", so the reply reads as complete and
    // its missing counts are not asked for.
    EXPECT_TRUE(parseLiteSyncStatusReply(std::string(R"({"syncing":"TRUE"})")).value.complete);
}

// Three of the four arrays hold one entry each, and the entries differ in form on purpose: the
// block is a number or a digit string, the address may be null, and a spend mark is null, false or
// a transaction id.
constexpr const char* kNotes = R"({
  "unspent_notes": [
    {"created_in_block": 120, "datetime": 1, "created_in_txid": "aa", "value": 100000000, "is_change": false,
     "address": null, "spendable": true, "spent": null, "unconfirmed_spent": null}
  ],
  "pending_notes": [
    {"created_in_block": "121", "created_in_txid": "bb", "value": 5, "address": "zs1p", "spent": null,
     "unconfirmed_spent": "cc00000000000000000000000000000000000000000000000000000000000000"}
  ],
  "utxos": [
    {"created_in_block": 119, "created_in_txid": "dd", "value": 7, "scriptkey": "76a9", "address": "t1x",
     "spent": false, "unconfirmed_spent": false}
  ],
  "pending_utxos": []
})";

TEST(LiteReplyParser, NotesReadNullAddressesAndTxidSpendMarks) {
    const auto r = parseLiteNotesReply(std::string(kNotes));
    ASSERT_TRUE(r.ok) << r.errorField << " " << r.errorMessage;
    ASSERT_EQ(r.value.unspentNotes.size(), 1u);
    // A null address is accepted and becomes an empty string, so callers test for empty.
    EXPECT_EQ(r.value.unspentNotes[0].address, "");
    EXPECT_TRUE(r.value.unspentNotes[0].spendable);
    EXPECT_EQ(r.value.unspentNotes[0].createdInBlock, 120);
    // at() throws on an empty list, so a lost entry ends the test instead of reading out of
    // bounds.
    const LiteNote& pending = r.value.pendingNotes.at(0);
    EXPECT_EQ(pending.kind, LiteNoteKind::PendingNote);
    // The mark holds a transaction id, not a boolean; a text there means the note is being spent.
    EXPECT_TRUE(pending.unconfirmedSpent);
    EXPECT_TRUE(pending.pending);
    EXPECT_FALSE(pending.spendable);
    EXPECT_EQ(pending.createdInBlock, 121);
    EXPECT_EQ(r.value.utxos.at(0).kind, LiteNoteKind::Utxo);
    // Neither this entry nor the pending note carries a spendable member. The utxo without a spend
    // mark reads as spendable, the pending note does not.
    EXPECT_TRUE(r.value.utxos[0].spendable);
}

// A notes document whose "unspent_notes" holds `element` and whose "utxos" holds `utxos`.
std::string notesWith(const std::string& element, const std::string& utxos = "") {
    // All four arrays have to be there, since a missing one is a failure of its own. The arguments
    // are pasted in as raw JSON: an empty one leaves an empty array, and 1 makes an element that
    // is no object.
    return R"({"unspent_notes":[)" + element + R"(],"utxos":[)" + utxos + R"(],"pending_notes":[],"pending_utxos":[]})";
}

TEST(LiteReplyParser, NoteFailuresNameTheFieldByItsKey) {
    // A bad member is named by its key alone, without the array or index it came from, whereas an
    // element that is not an object is named by its place, as in $.'utxos'[0].
    expectFailure(parseLiteNotesReply(notesWith(R"({"address":"a","created_in_txid":"t"})")),
                  LiteReplyError::MissingField, "$.'value'", "no value");
    expectFailure(
        parseLiteNotesReply(notesWith(R"({"address":"a","created_in_txid":"t","created_in_block":"12x","value":1})")),
        LiteReplyError::InvalidFieldValue, "$.'created_in_block'", "12x");
    expectFailure(parseLiteNotesReply(notesWith("", "1")), LiteReplyError::ExpectedObject, "$.'utxos'[0]", "element");
    expectFailure(parseLiteNotesReply(std::string(R"({"unspent_notes":[],"utxos":[],"pending_notes":[]})")),
                  LiteReplyError::MissingField, "$.'pending_utxos'", "missing array");
    // A spend mark may be null, a boolean or text, but not a number. The entry also lacks
    // created_in_block, yet that is not what gets reported.
    expectFailure(parseLiteNotesReply(notesWith(R"({"address":"a","created_in_txid":"t","value":1,"spent":7})")),
                  LiteReplyError::InvalidFieldType, "$.'spent'", "numeric spent");
}

TEST(LiteReplyParser, ListTellsSendsFromReceives) {
    // The presence of an outgoing_metadata array decides the kind: with one, even empty, the entry
    // is a send; without one, or with null in its place, it is a receive. The sign of amount is
    // not needed for that.
    const std::string text = R"([
      {"block_height": 100, "datetime": 5, "txid": "s1", "amount": -99,
       "outgoing_metadata": [{"address": "zs1a", "value": 5, "memo": null},
                             {"address": "zs1b", "value": 7, "memo": "hi"}]},
      {"block_height": 101, "datetime": 6, "position": 0, "txid": "r1", "amount": 300, "address": null,
       "memo": "thanks"},
      {"block_height": 102, "datetime": 7, "txid": "r2", "amount": 1, "address": "t1", "memo": null,
       "outgoing_metadata": null},
      {"block_height": 103, "datetime": 8, "txid": "p1", "amount": -10000, "unconfirmed": true,
       "outgoing_metadata": [], "full_tx_read": true},
      {"block_height": 104, "datetime": 9, "txid": "u1", "amount": -500010000, "outgoing_metadata": [],
       "full_tx_read": false}
    ])";
    const auto r = parseLiteListReply(text);
    ASSERT_TRUE(r.ok) << r.errorField << " " << r.errorMessage;
    ASSERT_EQ(r.value.size(), 5u);
    EXPECT_EQ(r.value[0].kind, LiteTransactionKind::Send);
    // A send's amount is the sum of its outgoing values, 5 + 7 = 12. The -99 of the entry goes to
    // spentAmount instead.
    EXPECT_EQ(r.value[0].amount, 12);
    EXPECT_EQ(r.value[0].outgoing.at(1).memo, "hi");
    EXPECT_EQ(r.value[0].outgoing.at(0).memo, "");
    EXPECT_EQ(r.value[0].spentAmount, -99) << "what left the wallet, the fee included";
    // Left unset for a receive, so that nothing spent is not confused with a spent amount of zero.
    EXPECT_FALSE(r.value[1].spentAmount.has_value());
    EXPECT_EQ(r.value[1].kind, LiteTransactionKind::Receive);
    EXPECT_EQ(r.value[1].address, "");
    EXPECT_EQ(r.value[1].memo, "thanks");
    EXPECT_EQ(r.value[1].position, 0);
    EXPECT_EQ(r.value[2].kind, LiteTransactionKind::Receive);
    EXPECT_TRUE(r.value[3].unconfirmed);
    // With no outgoing entries the sum is 0, though -10000 left the wallet; a caller wanting that
    // figure has to use spentAmount.
    EXPECT_EQ(r.value[3].amount, 0);
    EXPECT_TRUE(r.value[3].fullTxRead);
    EXPECT_TRUE(r.value[0].fullTxRead) << "a list without the mark names every payment it knows of";
    EXPECT_EQ(r.value[4].kind, LiteTransactionKind::Send);
    EXPECT_FALSE(r.value[4].fullTxRead) << "its payments are not read yet";
    EXPECT_EQ(r.value[4].spentAmount, -500010000);
    EXPECT_TRUE(parseLiteListReply(std::string("[]")).ok);
    expectFailure(parseLiteListReply(std::string("{}")), LiteReplyError::ExpectedArray, "$", "object");
    // Parsing stops at the first bad entry: the receive without an address is reported, and the
    // broken metadata of the second entry is never reached.
    expectFailure(parseLiteListReply(
                      std::string(R"([{"txid":"a","datetime":1},{"txid":"b","datetime":1,"outgoing_metadata":[3]}])")),
                  LiteReplyError::MissingField, "$.'address'", "receive without address");
    // Trouble with the metadata container or its elements is placed by entry index and bare key,
    // while a bad plain member, as in the checks around it, is named by quoted key without an
    // index.
    expectFailure(parseLiteListReply(std::string(R"([{"txid":"b","datetime":1,"outgoing_metadata":[3]}])")),
                  LiteReplyError::ExpectedObject, "$[0].outgoing_metadata[0]", "entry");
    expectFailure(parseLiteListReply(std::string(R"([{"txid":"b","datetime":1,"outgoing_metadata":{}}])")),
                  LiteReplyError::ExpectedArray, "$[0].outgoing_metadata", "not array");
    // Flags in a list have to be JSON booleans: neither the text "true" nor, below, the number 0
    // is converted.
    expectFailure(
        parseLiteListReply(std::string(R"([{"txid":"b","datetime":1,"unconfirmed":"true","address":"x","amount":1}])")),
        LiteReplyError::InvalidFieldType, "$.'unconfirmed'", "text bool");
    expectFailure(
        parseLiteListReply(std::string(R"([{"txid":"b","datetime":1,"outgoing_metadata":[],"full_tx_read":0}])")),
        LiteReplyError::InvalidFieldType, "$.'full_tx_read'", "numeric read mark");
}

// An own pending send's "status": its broadcast got no sure answer, or it expired unmined. A
// word the program does not know is a status not known, never a send taken; a receipt's is not read.
TEST(LiteReplyParser, ASendsStatusSaysWhetherItIsNotKnownOrExpired) {
    struct Case {
        const char* status;  // the member as JSON; null: none
        TxSendState state;
    };
    const Case cases[] = {
        {nullptr, TxSendState::Normal},          {"\"unknown\"", TxSendState::StatusUnknown},
        {"\"expired\"", TxSendState::Expired},   {"\"pending\"", TxSendState::StatusUnknown},
        {"\"sent\"", TxSendState::StatusUnknown}, {"\"\"", TxSendState::StatusUnknown},
        {"null", TxSendState::Normal},
    };
    for (const Case& c : cases) {
        // The entry is left without its closing brace so that a status can be appended; the brace
        // comes with the call below. A null pointer leaves the member out, while the text null
        // writes a JSON null, and both must read as Normal.
        std::string entry = R"({"block_height": 103, "datetime": 8, "txid": "p1", "amount": -60000, "unconfirmed": true,
                               "outgoing_metadata": [{"address": "zs1a", "value": 50000}], "full_tx_read": true)";
        if (c.status) entry += std::string(R"(, "status": )") + c.status;
        const auto r = parseLiteListReply("[" + entry + "}]");
        ASSERT_TRUE(r.ok) << entry << ": " << r.errorMessage;
        EXPECT_EQ(r.value.at(0).sendState, c.state) << entry;
        // The state does not touch the amount: even an expired send keeps the 50000 it was meant
        // to pay.
        EXPECT_EQ(r.value.at(0).amount, 50000) << entry;
    }
    const auto receipt = parseLiteListReply(
        std::string(R"([{"txid":"r","datetime":1,"address":"zs1a","amount":5,"status":"expired"}])"));
    ASSERT_TRUE(receipt.ok) << receipt.errorMessage;
    EXPECT_EQ(receipt.value.at(0).sendState, TxSendState::Normal);
    expectFailure(parseLiteListReply(std::string(R"([{"txid":"s","datetime":1,"outgoing_metadata":[],"status":2}])")),
                  LiteReplyError::InvalidFieldType, "$.'status'", "numeric status");
}

TEST(LiteReplyParser, OutgoingValuesWhoseSumDoesNotFitAreRefused) {
    // Builds a list of one send with two outgoing values, passed as text so that they reach the
    // parser digit for digit.
    const auto sendOf = [](const std::string& first, const std::string& second) {
        return R"([{"txid":"s","datetime":1,"outgoing_metadata":[{"address":"a","value":)" + first +
               R"(},{"address":"b","value":)" + second + "}]}]";
    };
    // Each value fits a signed 64-bit integer by itself, but their sum does not. Signed overflow
    // is undefined in C++, so the sum has to be checked before it is made, at both ends of the
    // range.
    expectFailure(parseLiteListReply(sendOf("9223372036854775807", "1")), LiteReplyError::InvalidFieldValue,
                  "$.'value'", "past the largest");
    expectFailure(parseLiteListReply(sendOf("-9223372036854775808", "-1")), LiteReplyError::InvalidFieldValue,
                  "$.'value'", "past the smallest");
    // 9223372036854775806 + 1 is exactly the largest value, so the limit itself is still accepted.
    const auto r = parseLiteListReply(sendOf("9223372036854775806", "1"));
    ASSERT_TRUE(r.ok) << r.errorMessage;
    EXPECT_EQ(r.value.at(0).amount, 9223372036854775807);
}

TEST(LiteReplyParser, InfoAndAddresses) {
    auto info = parseLiteInfoReply(std::string(R"({"version":"v1","vendor":"lightd","taddr_support":true,)"
                                               R"("chain_name":"main","latest_block_height":"120","difficulty":3})"));
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.value.chainName, "main");
    EXPECT_EQ(info.value.latestBlockHeight, 120);
    // An absent notarized member is no failure; the optional stays empty, which differs from a
    // height of 0.
    EXPECT_FALSE(info.value.notarized.has_value());
    // version, vendor and difficulty are missing too, but only the height is complained of.
    expectFailure(parseLiteInfoReply(std::string(R"({"chain_name":"main"})")), LiteReplyError::MissingField,
                  "$.'latest_block_height'", "no height");
    EXPECT_EQ(parseLiteInfoReply(std::string(R"({"chain_name":"main"})")).errorMessage,
              "info response is missing latest_block_height");

    const auto a = parseLiteAddressesReply(std::string(R"({"z_addresses":["zs1","zs2"],"t_addresses":["t1"]})"));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.value.shieldedAddresses.size(), 2u);
    // One item of the wrong type refuses the whole address reply, and the index, counted from 0,
    // tells which. The per-address part of a balance is more lenient and just skips such entries.
    expectFailure(parseLiteAddressesReply(std::string(R"({"z_addresses":["zs1",2,"zs3"],"t_addresses":[]})")),
                  LiteReplyError::InvalidFieldType, "$.'z_addresses'[1]", "item");
}

TEST(LiteReplyParser, NamesOfTheEnumerations) {
    // The cast makes a value that has no name of its own; the lookup must still return a usable
    // string for it.
    EXPECT_STREQ(liteReplyCommandName(static_cast<LiteReplyCommand>(9)), "unknown");
    EXPECT_STREQ(liteReplyCommandName(LiteReplyCommand::SyncStatus), "syncstatus");
    EXPECT_STREQ(liteReplyErrorName(LiteReplyError::InvalidFieldValue), "invalid_field_value");
    EXPECT_STREQ(liteNoteKindName(LiteNoteKind::PendingUtxo), "pending_utxo");
    EXPECT_STREQ(liteTransactionKindName(LiteTransactionKind::Unknown), "unknown");
}

}  // namespace
}  // namespace zentara::wallet

namespace zentara::wallet {
namespace {

// Damaged replies of every kind: no parser throws, and a verdict is either a success or names
// its failure.
TEST(LiteReplyParser, DamagedRepliesNeverThrow) {
    // Every damaged text goes to all seven parsers, so each also meets replies of the wrong shape,
    // not only broken forms of its own.
    const std::string samples[] = {
        R"({"chain_name":"main","latest_block_height":120,"difficulty":3})",
        R"({"height":"12345"})",
        R"({"zbalance":7,"unconfirmed":0,"verified_zbalance":7,"spendable_zbalance":7,"tbalance":5})",
        R"({"z_addresses":["zs1a","zs1b"],"t_addresses":["t1a"]})",
        R"({"unspent_notes":[{"created_in_block":1,"created_in_txid":"aa","value":5,"address":null,)"
        R"("spent":null,"unconfirmed_spent":"bb"}],"utxos":[],"pending_notes":[],"pending_utxos":[]})",
        R"([{"block_height":1,"datetime":2,"txid":"t","amount":3,"address":"zs1","memo":"m"},)"
        R"({"block_height":1,"datetime":2,"txid":"u","outgoing_metadata":[{"address":"a","value":1}]}])",
        R"({"syncing":"true","synced_blocks":1,"total_blocks":2})",
    };
    // The seed is fixed, so each run produces the same texts and a failure can be repeated.
    std::uint64_t state = 7;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short cycles, so only the high ones are
        // used. The multiplication wraps, which is well defined for unsigned integers.
        return static_cast<std::size_t>(state >> 33);
    };
    // Success, an error of None and an empty issue list must go together; any verdict that mixes
    // them fails here.
    const auto check = [](const auto& r) {
        EXPECT_EQ(r.ok, r.error == LiteReplyError::None);
        EXPECT_EQ(r.ok, r.issues.empty());
    };
    // Mostly characters that carry meaning in JSON, so that edits often change the structure, plus
    // a byte that can never occur in valid UTF-8.
    const char alphabet[] = "{}[]\":,0123456789-+. aetrufnl\\\xff";
    for (const auto& sample : samples) {
        for (int round = 0; round < 300; ++round) {
            std::string text = sample;
            // One to three edits on a fresh copy of the sample. The check for empty matters
            // because erasing can use up the text, and the remainder by its size would then divide
            // by zero.
            for (int edit = 1 + static_cast<int>(next() % 3); edit > 0 && !text.empty(); --edit) {
                const std::size_t at = next() % text.size();
                switch (next() % 3) {
                    case 0: text.erase(at, 1); break;
                    // sizeof counts the terminating zero of the literal, so one is taken off to
                    // keep it out of the choice.
                    case 1: text.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]); break;
                    default: text[at] = alphabet[next() % (sizeof alphabet - 1)]; break;
                }
            }
            // Nothing is caught here: an exception from any parser leaves the test body and fails
            // the test.
            check(parseLiteInfoReply(text));
            check(parseLiteHeightReply(text));
            check(parseLiteBalanceReply(text));
            check(parseLiteAddressesReply(text));
            check(parseLiteNotesReply(text));
            check(parseLiteListReply(text));
            check(parseLiteSyncStatusReply(text));
        }
    }
}

}  // namespace
}  // namespace zentara::wallet
