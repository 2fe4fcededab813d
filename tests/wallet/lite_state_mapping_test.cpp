#include "wallet/lite_wallet_snapshot.h"

#include <gtest/gtest.h>

#include "model/wallet_state.h"

namespace zentara::wallet {
namespace {

LiteRefreshResult resultWith(const LiteRefreshBundle& bundle) {
    LiteRefreshResult result;
    result.bundle = bundle;
    return result;
}

LiteTransaction transaction(LiteTransactionKind kind, std::int64_t amount, std::optional<std::int64_t> height) {
    LiteTransaction tx;
    tx.txid = "tx" + std::to_string(amount);
    tx.kind = kind;
    tx.amount = amount;
    tx.blockHeight = height;
    return tx;
}

TEST(LiteStateMapping, GroupsAreCopiedOnlyWhenPresent) {
    LiteRefreshBundle bundle;
    bundle.hasSyncStatus = true;
    bundle.syncStatus = {5, 10, 0.5, false};
    auto m = mapLiteRefreshBundle(resultWith(bundle));
    EXPECT_TRUE(m.ok);
    EXPECT_TRUE(m.snapshot.hasSync);
    EXPECT_FALSE(m.snapshot.hasBalances);
    ASSERT_EQ(m.issues.size(), 1u) << "the refresh asked for nothing else, so the bundle is partial";

    bundle = {};
    bundle.hasBalance = bundle.hasAddresses = true;
    bundle.balance.transparentBalance = 5;
    bundle.balance.shieldedBalance = 7;
    bundle.addresses = {{"zs1", "zs2"}, {"t1"}};
    m = mapLiteRefreshBundle(resultWith(bundle));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.snapshot.totalBalance, 12u);
    ASSERT_EQ(m.issues.size(), 1u);
    EXPECT_EQ(m.issues[0].kind, LiteMappingIssueKind::IncompleteBundle);
    EXPECT_EQ(m.issues[0].message, "lite refresh bundle is partial");
    ASSERT_EQ(m.snapshot.addresses.size(), 3u);
    EXPECT_EQ(m.snapshot.addresses[1].type, 0);
    EXPECT_EQ(m.snapshot.addresses[2].type, 1);

    m = mapLiteRefreshBundle(resultWith({}));
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.error, "lite refresh bundle has no mappable fields");
    EXPECT_EQ(m.issues.size(), 1u);
}

TEST(LiteStateMapping, SendsAreNegatedAndOddKindsBecomeUnknown) {
    LiteRefreshBundle bundle;
    bundle.hasList = true;
    bundle.complete = true;
    bundle.transactions = {transaction(LiteTransactionKind::Send, 300, 1),
                           transaction(LiteTransactionKind::Receive, 300, 1),
                           transaction(static_cast<LiteTransactionKind>(9), -4, 1)};
    const auto m = mapLiteRefreshBundle(resultWith(bundle));
    ASSERT_EQ(m.snapshot.transactions.size(), 3u);
    EXPECT_EQ(m.snapshot.transactions[0].amount, 300);
    EXPECT_EQ(m.snapshot.transactions[0].signedAmount, -300);
    EXPECT_EQ(m.snapshot.transactions[1].signedAmount, 300);
    EXPECT_EQ(m.snapshot.transactions[2].kind, 0);
    EXPECT_TRUE(m.issues.empty());
}

TEST(LiteSnapshotApply, BalancesInCoinsAllSevenFieldsOrNone) {
    WalletState state;
    state.shieldedBalance = 9;
    LiteWalletSnapshot snapshot;
    snapshot.applyTo(state);
    EXPECT_EQ(state.shieldedBalance, 9);
    snapshot.hasBalances = true;
    snapshot.shieldedBalance = 150000000;
    snapshot.transparentBalance = 50000000;
    snapshot.totalBalance = 200000000;
    snapshot.unconfirmedBalance = 1;
    snapshot.applyTo(state);
    EXPECT_DOUBLE_EQ(state.shieldedBalance, 1.5);
    EXPECT_DOUBLE_EQ(state.shieldedConfirmed, 1.5);
    EXPECT_DOUBLE_EQ(state.transparentConfirmed, 0.5);
    EXPECT_DOUBLE_EQ(state.totalConfirmed, 2.0);
    EXPECT_DOUBLE_EQ(state.totalBalance, 2.0);
    EXPECT_DOUBLE_EQ(state.unconfirmedBalance, 0.00000001);
}

TEST(LiteSnapshotApply, AddressBalancesFromNotesOrKeptFromBefore) {
    WalletState state;
    LiteWalletSnapshot snapshot;
    snapshot.hasAddresses = snapshot.hasNotes = true;
    snapshot.addresses = {{"zs1", 0, false, false}, {"t1", 1, true, false}};
    LiteNote unspent;
    unspent.address = "zs1";
    unspent.value = 100000000;
    unspent.spendable = true;
    LiteNote spent = unspent;
    spent.value = 50000000;
    spent.spent = true;
    snapshot.notes = {unspent, spent};
    snapshot.applyTo(state);
    ASSERT_EQ(state.addresses.size(), 2u);
    EXPECT_DOUBLE_EQ(state.addresses[0].balance, 1.0);
    EXPECT_DOUBLE_EQ(state.addresses[0].spendable, 1.0);
    EXPECT_TRUE(state.addresses[0].isMine);
    EXPECT_FALSE(state.addresses[1].isMine);
    EXPECT_EQ(state.shieldedAddresses.size(), 1u);
    EXPECT_EQ(state.transparentAddresses.at(0).type, "transparent");

    snapshot.hasNotes = false;
    snapshot.addresses.push_back({"zs2", 0, false, false});
    snapshot.applyTo(state);
    EXPECT_DOUBLE_EQ(state.addresses[0].balance, 1.0) << "without notes a known address keeps its balance";
    EXPECT_DOUBLE_EQ(state.addresses[1].balance, 0.0);
    EXPECT_EQ(state.shieldedAddresses.size(), 2u);
}

// 3.3496 ZNTA verified and a payment of 2.0 ZNTA still confirming: a send can take the first
// only (the library would refuse more with "Insufficient verified funds").
TEST(LiteSnapshotApply, AnAddressOffersItsVerifiedPartAndShowsTheRestConfirming) {
    WalletState state;
    LiteWalletSnapshot snapshot;
    snapshot.hasAddresses = snapshot.hasNotes = snapshot.hasBalances = true;
    snapshot.addresses = {{"zs1", 0, false, false}, {"zs2", 0, false, false}, {"t1", 1, false, false}};
    LiteNote old;
    old.address = "zs1";
    old.value = 334960000;
    old.spendable = true;
    LiteNote young = old;
    young.value = 200000000;
    young.spendable = false;
    LiteNote utxo;
    utxo.kind = LiteNoteKind::Utxo;
    utxo.address = "t1";
    utxo.value = 100000000;
    snapshot.notes = {old, young, utxo};
    snapshot.verifiedByAddressKnown = true;
    snapshot.verifiedByAddress = {{"zs1", 334960000}};
    snapshot.applyTo(state);
    ASSERT_EQ(state.addresses.size(), 3u);
    EXPECT_DOUBLE_EQ(state.addresses[0].balance, 5.3496);
    EXPECT_DOUBLE_EQ(state.addresses[0].spendable, 3.3496) << "the confirming 2.0 is not offered";
    EXPECT_DOUBLE_EQ(state.addresses[1].spendable, 0.0) << "an address the list does not name has nothing verified";
    EXPECT_DOUBLE_EQ(state.addresses[2].spendable, 1.0) << "a mined transparent output can be spent at once";

    // A send not yet mined took zs2's only note: its change, on its way back, is still zs2's.
    snapshot.verifiedByAddress = {{"zs1", 334960000}, {"zs2", 0, 179990000}};
    snapshot.applyTo(state);
    EXPECT_DOUBLE_EQ(state.addresses[1].balance, 1.7999) << "the pending change counts in its row";
    EXPECT_DOUBLE_EQ(state.addresses[1].spendable, 0.0) << "but cannot be spent before it is mined";
    snapshot.verifiedByAddress = {{"zs1", 334960000}};

    // Without the balance reply's list the notes' own marks decide; nothing is taken on trust.
    snapshot.verifiedByAddressKnown = false;
    snapshot.verifiedByAddress.clear();
    snapshot.applyTo(state);
    EXPECT_DOUBLE_EQ(state.addresses[0].spendable, 3.3496);
    // Neither list nor notes: the last known figure, never more than the balance.
    snapshot.hasNotes = snapshot.hasBalances = false;
    snapshot.applyTo(state);
    EXPECT_DOUBLE_EQ(state.addresses[0].balance, 5.3496);
    EXPECT_DOUBLE_EQ(state.addresses[0].spendable, 3.3496);
}

TEST(LiteStateMapping, ASendsFeeIsWhatLeftTheWalletBeyondWhatItsRecipientsGot) {
    LiteRefreshBundle bundle;
    bundle.hasList = bundle.complete = true;
    LiteTransaction sent = transaction(LiteTransactionKind::Send, 250000000, 7);
    sent.outgoing = {{"zs1peer", 250000000, "thanks"}};
    sent.spentAmount = -250010000;
    LiteTransaction unknown = sent;
    unknown.txid = "unknown";
    unknown.spentAmount.reset();
    bundle.transactions = {sent, unknown};
    const LiteStateMapping m = mapLiteRefreshBundle(resultWith(bundle));
    ASSERT_EQ(m.snapshot.transactions.size(), 2u);
    EXPECT_EQ(m.snapshot.transactions[0].fee, 10000);
    EXPECT_EQ(m.snapshot.transactions[1].fee, 0) << "no whole amount, no fee";
    WalletState state;
    m.snapshot.applyTo(state);
    ASSERT_EQ(state.transactions.size(), 2u);
    EXPECT_DOUBLE_EQ(state.transactions[0].fee, 0.0001);
    EXPECT_DOUBLE_EQ(state.transactions[0].amount, -2.5);
}

// A 5 ZNTA payment to someone else whose full transaction the library has not read: its list
// entry names no payment, and says so. The history shows a send whose recipient is not known
// yet, of all that left the wallet, and books none of it as a fee.
TEST(LiteStateMapping, ASendNotReadYetIsASendToARecipientNotKnownYet) {
    LiteRefreshBundle bundle;
    bundle.hasList = bundle.hasAddresses = bundle.complete = true;
    bundle.addresses.shieldedAddresses = {"zs1own"};
    LiteTransaction sent = transaction(LiteTransactionKind::Send, 0, 7);
    sent.spentAmount = -500010000;
    sent.fullTxRead = false;
    bundle.transactions = {sent};
    const LiteStateMapping m = mapLiteRefreshBundle(resultWith(bundle));
    ASSERT_EQ(m.snapshot.transactions.size(), 1u);
    EXPECT_FALSE(m.snapshot.transactions[0].fullTxRead);
    WalletState state;
    m.snapshot.applyTo(state);
    ASSERT_EQ(state.transactions.size(), 1u);
    const TransactionInfo& row = state.transactions[0];
    EXPECT_EQ(row.type, "send");
    EXPECT_TRUE(row.recipientPending);
    EXPECT_EQ(row.address, "");
    EXPECT_DOUBLE_EQ(row.amount, -5.0001);
    EXPECT_DOUBLE_EQ(row.fee, 0.0);
}

// An own send whose status is not known, or that expired unmined, says so in its row, whatever
// shape the row takes (a send to another wallet, or a move to an own address).
TEST(LiteStateMapping, ASendsStateReachesItsRow) {
    for (const TxSendState state : {TxSendState::Normal, TxSendState::StatusUnknown, TxSendState::Expired}) {
        for (const char* to : {"zs1peer", "zs1own"}) {
            SCOPED_TRACE(std::string(to) + " " + std::to_string(static_cast<int>(state)));
            LiteRefreshBundle bundle;
            bundle.hasList = bundle.hasAddresses = bundle.complete = true;
            bundle.addresses.shieldedAddresses = {"zs1own"};
            LiteTransaction sent = transaction(LiteTransactionKind::Send, 0, 7);
            sent.outgoing = {{to, 50000, ""}};
            sent.amount = 50000;
            sent.spentAmount = -60000;
            sent.unconfirmed = true;
            sent.sendState = state;
            bundle.transactions = {sent};
            const LiteStateMapping m = mapLiteRefreshBundle(resultWith(bundle));
            ASSERT_EQ(m.snapshot.transactions.size(), 1u);
            EXPECT_EQ(m.snapshot.transactions[0].sendState, state);
            WalletState wallet;
            m.snapshot.applyTo(wallet);
            ASSERT_EQ(wallet.transactions.size(), 1u);
            EXPECT_EQ(wallet.transactions[0].sendState, state);
            EXPECT_EQ(wallet.transactions[0].confirmations, 0);
        }
    }
}

// The list's stamp moves when a row changes in place (mined, expired), so that what counts the
// rows (the History badge) counts again; a list that came back the same leaves it.
TEST(LiteSnapshotApply, ARowChangedInPlaceStampsTheList) {
    LiteWalletSnapshot snapshot;
    snapshot.hasTransactions = true;
    LiteMappedTransaction send;
    send.txid = "s";
    send.kind = static_cast<std::int32_t>(LiteTransactionKind::Send);
    send.outgoing = {{"zs1peer", 50000, ""}};
    send.amount = 50000;
    send.unconfirmed = true;
    snapshot.transactions = {send};
    WalletState state;
    snapshot.applyTo(state);
    const std::int64_t first = state.transactionsUpdatedAt;
    EXPECT_GT(first, 0);
    snapshot.applyTo(state);
    EXPECT_EQ(state.transactionsUpdatedAt, first) << "the same list";
    snapshot.transactions[0].sendState = TxSendState::Expired;
    snapshot.applyTo(state);
    EXPECT_GT(state.transactionsUpdatedAt, first) << "expired in place";
}

TEST(LiteSnapshotApply, TransactionRowsAndConfirmations) {
    LiteWalletSnapshot snapshot;
    snapshot.hasTransactions = snapshot.hasSync = true;
    snapshot.syncedBlocks = snapshot.totalBlocks = 1000;
    auto mapped = [](std::int32_t kind, std::int64_t amount, std::optional<std::int64_t> height,
                     bool unconfirmed = false) {
        LiteMappedTransaction tx;
        tx.kind = kind;
        tx.amount = amount;
        tx.signedAmount = kind == 1 ? -amount : amount;
        tx.blockHeight = height;
        tx.unconfirmed = unconfirmed;
        return tx;
    };
    snapshot.transactions = {mapped(2, 1, 1000), mapped(2, 1, 990), mapped(2, 1, 1005), mapped(2, 1, 1, true),
                             mapped(2, 1, std::nullopt), mapped(0, -5, 1), mapped(0, 5, 1)};
    LiteMappedTransaction send = mapped(1, 150000000, 999);
    send.outgoing = {{"zs1first", 150000000, "thanks"}, {"zs1second", 1, "other"}};
    snapshot.transactions.push_back(send);

    WalletState state;
    snapshot.applyTo(state);
    ASSERT_EQ(state.transactions.size(), 8u);
    const int expected[] = {1, 11, 0, 0, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state.transactions[i].confirmations, expected[i]) << i;
    EXPECT_EQ(state.transactions[5].type, "send");
    EXPECT_EQ(state.transactions[6].type, "receive");
    EXPECT_EQ(state.transactions[7].address, "zs1first");
    EXPECT_EQ(state.transactions[7].memo, "thanks");
    EXPECT_DOUBLE_EQ(state.transactions[7].amount, -1.5) << "a send is negative, as the node lists it";
    EXPECT_DOUBLE_EQ(state.transactions[5].amount, -5e-8);
    EXPECT_DOUBLE_EQ(state.transactions[0].amount, 1e-8);

    snapshot.hasSync = false;
    snapshot.applyTo(state);
    EXPECT_EQ(state.transactions[1].confirmations, 1) << "without sync data a mined transaction has 1";
}

// Confirmations count from the wallet's own height, the last block it scanned: offline as its file
// keeps it (never 1 for all), and online whatever tip the server names above it (a tip it may
// never deliver); without the height, the sync's scanned position stands in.
TEST(LiteStateMapping, ConfirmationsCountFromTheWalletsLastScannedHeight) {
    struct Case {
        const char* name;
        bool sync;
        std::uint64_t tip;
        std::optional<std::int64_t> walletHeight;
        std::vector<int> expected;  // of rows mined at 197, 139, 136 and one unconfirmed
        bool syncing = false;
        std::uint64_t scanned = 0;  // the sync's position while it runs
    };
    const Case cases[] = {
        {"offline, the saved height", false, 0, 197, {1, 59, 62, 0}},
        {"a tip the server names above the scanned height", true, 200, 197, {1, 59, 62, 0}},
        {"a tip 1000 above", true, 1197, 197, {1, 59, 62, 0}},
        {"a sync position without a tip", true, 0, 197, {1, 59, 62, 0}},
        {"a sync running, without the height", true, 1197, std::nullopt, {2, 60, 63, 0}, true, 198},
        {"nothing known", false, 0, std::nullopt, {1, 1, 1, 0}},
        {"a height of nothing", false, 0, 0, {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiteRefreshBundle bundle;
        bundle.hasList = true;
        bundle.transactions = {transaction(LiteTransactionKind::Receive, 1, 197),
                               transaction(LiteTransactionKind::Receive, 2, 139),
                               transaction(LiteTransactionKind::Receive, 3, 136),
                               transaction(LiteTransactionKind::Receive, 4, std::nullopt)};
        bundle.transactions[3].unconfirmed = true;
        bundle.hasSyncStatus = c.sync;
        bundle.syncStatus.totalBlocks = c.tip;
        bundle.syncStatus.complete = !c.syncing;
        bundle.syncStatus.syncedBlocks = c.scanned;
        if (c.walletHeight) {
            bundle.hasHeight = true;
            bundle.height = *c.walletHeight;
        }
        const LiteStateMapping m = mapLiteRefreshBundle(resultWith(bundle));
        ASSERT_TRUE(m.ok);
        WalletState state;
        m.snapshot.applyTo(state);
        ASSERT_EQ(state.transactions.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(state.transactions[i].confirmations, c.expected[i]) << i;
        }
    }
}

// Moves to the wallet's own addresses, in the shapes the light library lists them (its replies
// to a send to an own transparent address, a shield, a chat-like send with a memo, a send back
// to the same address and one to another own address): one row each, of the coins moved, where
// they went and the fee, never a send of nothing to nobody. A send to another wallet stays, and
// what it paid to the wallet's own addresses beside is no part of its fee. A send whose full
// transaction is unread names no payment, whoever got it: it is a send to recipients not known
// yet of all that left the wallet, never a move of nothing with all of it as the fee.
TEST(LiteSnapshotApply, AMoveToAnOwnAddressIsOneRowOfWhatMovedWhereToAndTheFee) {
    const std::vector<std::string> own = {"zs1first", "zs1second", "Rown"};
    struct Case {
        const char* name;
        std::int64_t spent;                        // the send's "amount"
        std::vector<LiteOutgoingMetadata> outgoing;
        std::vector<std::pair<std::string, std::int64_t>> receipts;  // the same txid's receive entries
        std::vector<std::pair<std::string, std::uint64_t>> notes;    // notes the transaction made
        std::vector<std::pair<std::string, std::uint64_t>> asked;    // this run's send asked for
        const char* type;
        double amount;
        const char* address;
        double fee;
        bool read = true;  // the list's "full_tx_read"
    };
    const Case cases[] = {
        {"to an own transparent address", -100010000, {}, {{"Rown", 100000000}}, {}, {}, "self", 1.0, "Rown", 0.0001},
        {"a shield", -10000, {}, {}, {{"zs1first", 99990000}}, {}, "self", 0.9999, "zs1first", 0.0001},
        {"a shield that took a note along", -10000, {}, {}, {{"zs1first", 99990000}, {"zs1first", 899990000}},
         {{"", 99990000}}, "self", 0.9999, "zs1first", 0.0001},
        {"a shield that took a note along, as the list names it", -10000, {{"zs1first", 99990000, ""}}, {},
         {{"zs1first", 899990000}}, {}, "self", 0.9999, "zs1first", 0.0001},
        {"with a memo", -50010000, {{"zs1second", 50000000, "hi"}}, {{"zs1second", 50000000}}, {}, {}, "self", 0.5,
         "zs1second", 0.0001},
        {"back to its own address, asked this run", -10000, {}, {}, {{"zs1first", 819970000}, {"zs1first", 30000000}},
         {{"zs1first", 30000000}}, "self", 0.3, "zs1first", 0.0001},
        {"back to its own address, not asked this run", -10000, {}, {}, {{"zs1first", 1}, {"zs1first", 2}}, {}, "self",
         0.0, "zs1first", 0.0001},
        {"to another own address", -20010000, {}, {{"zs1second", 20000000}}, {}, {}, "self", 0.2, "zs1second", 0.0001},
        {"to another wallet", -250010000, {{"zs1peer", 250000000, ""}}, {}, {}, {}, "send", -2.5, "zs1peer", 0.0001},
        {"to another wallet and an own address", -300010000, {{"zs1peer", 200000000, ""}}, {{"zs1second", 100000000}},
         {}, {}, "send", -2.0, "zs1peer", 0.0001},
        {"to another wallet, unread", -500010000, {}, {}, {}, {}, "send", -5.0001, "", 0.0, false},
        {"to another wallet, unread, asked this run", -500010000, {}, {}, {}, {{"zs1peer", 500000000}}, "send", -5.0001,
         "", 0.0, false},
        {"to another own address, unread", -20010000, {}, {{"zs1second", 20000000}}, {}, {}, "send", -0.0001, "", 0.0,
         false},
        {"back to its own address, unread", -10000, {}, {}, {{"zs1first", 30000000}}, {{"zs1first", 30000000}}, "send",
         -0.0001, "", 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiteWalletSnapshot snapshot;
        snapshot.hasTransactions = snapshot.hasNotes = true;
        LiteMappedTransaction send;
        send.txid = "ab";
        send.kind = static_cast<std::int32_t>(LiteTransactionKind::Send);
        send.outgoing = c.outgoing;
        for (const auto& paid : c.outgoing) send.amount += paid.value;
        send.signedAmount = -send.amount;
        send.spentAmount = c.spent;
        send.fullTxRead = c.read;
        if (!c.outgoing.empty() && -c.spent > send.amount) send.fee = -c.spent - send.amount;
        snapshot.transactions.push_back(send);
        for (const auto& [address, amount] : c.receipts) {
            LiteMappedTransaction receipt;
            receipt.txid = "ab";
            receipt.kind = static_cast<std::int32_t>(LiteTransactionKind::Receive);
            receipt.address = address;
            receipt.amount = receipt.signedAmount = amount;
            receipt.memo = c.outgoing.empty() ? "" : c.outgoing.front().memo;
            snapshot.transactions.push_back(receipt);
        }
        for (const auto& [address, value] : c.notes) {
            LiteNote note;
            note.txid = "ab";
            note.address = address;
            note.value = value;
            snapshot.notes.push_back(note);
        }
        for (const auto& [address, value] : c.asked) snapshot.sentPayments.push_back({"ab", address, value});
        const std::vector<TransactionInfo> rows = liteTransactionRows(snapshot, own);
        // A send read whole keeps the receipts beside it; an unread one holds what came back.
        ASSERT_EQ(rows.size(), 1u + (std::string(c.type) == "send" && c.read ? c.receipts.size() : 0u));
        EXPECT_EQ(rows[0].type, c.type);
        EXPECT_DOUBLE_EQ(rows[0].amount, c.amount);
        EXPECT_EQ(rows[0].address, c.address);
        EXPECT_DOUBLE_EQ(rows[0].fee, c.fee);
        EXPECT_EQ(rows[0].recipientPending, !c.read);
        if (!c.outgoing.empty() && c.type == std::string("self")) {
            EXPECT_EQ(rows[0].memo, c.outgoing.front().memo);
        }
    }
}

TEST(LiteSnapshotApply, SyncEncryptionAndAnUnreachableServer) {
    LiteWalletSnapshot snapshot;
    snapshot.hasSync = true;
    snapshot.syncedBlocks = 0x1'0000'0005ULL;
    snapshot.totalBlocks = 120;
    snapshot.syncProgress = 0.0;
    snapshot.syncComplete = false;
    snapshot.hasEncryption = true;
    snapshot.encrypted = snapshot.locked = true;
    snapshot.hasServerCheck = true;
    snapshot.serverReachable = false;
    WalletState state;
    state.unlockedUntil = 77;
    snapshot.applyTo(state);
    EXPECT_EQ(state.blocks, 5);
    EXPECT_EQ(state.longestChain, 120);
    EXPECT_TRUE(state.syncing);
    EXPECT_TRUE(state.encrypted);
    EXPECT_TRUE(state.locked);
    EXPECT_EQ(state.unlockedUntil, 77);
    EXPECT_TRUE(state.connecting);
    EXPECT_EQ(state.warmupText, kLiteServerUnreachableText);

    snapshot.serverReachable = true;
    snapshot.applyTo(state);
    EXPECT_FALSE(state.connecting);
    EXPECT_EQ(state.warmupText, "");
}

}  // namespace
}  // namespace zentara::wallet
