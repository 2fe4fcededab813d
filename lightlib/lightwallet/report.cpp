/*
 * Turns the wallet's transactions, notes, coins, balances and exported keys into JSON entries, and
 * reads send requests back from JSON. Small builders make one entry each, the collect functions
 * run them over a map or list, and notes_report() and transaction_list() open the wallet's maps
 * for reading and join the results. Some keys written here are also read here: "spent" and
 * "unconfirmed_spent" decide where a note or coin is filed, "block_height" and "txid" decide the
 * order of the transaction list. Renaming one of them means changing both ends.
 */
#include "lightlib/lightwallet/report.h"

#include <algorithm>

namespace lightclient {
namespace {

using lightwallet::IncomingTxMetadata;
using lightwallet::SaplingNoteData;

// When memo_text() yields no text the result is an explicit null, so the "memo" key is there in
// every entry built with this.
Json memo_json(const std::optional<sapling::Memo>& memo) {
    auto text = LightWallet::memo_text(memo);
    return text ? Json(*text) : Json(nullptr);
}

// The null for an absent id is what file_note_entry() goes by when it tells unspent, pending and
// spent entries apart.
Json optional_txid(const std::optional<TxId>& id) { return id ? Json(lightwallet::txid_text(*id)) : Json(nullptr); }

// The wallet's amounts are unsigned, but a sent amount is negative, so sums that can fall below
// zero are made in signed 64 bits. A value above 2^63 - 1 would come out negative.
std::int64_t signed_value(std::uint64_t v) { return static_cast<std::int64_t>(v); }

// An ordered object is a vector of pairs with constant names, which a growth copies instead of
// moving: the room for the members is made first, so that no key is copied and left unwiped.
Json key_entry(std::size_t members) {
    Json entry = Json::object();
    // The entry has to be an object already: get_ref() throws on the null that a plain Json starts
    // as.
    entry.get_ref<Json::object_t&>().reserve(members);
    return entry;
}

}  // namespace

Json outgoing_metadata_json(const std::vector<lightwallet::OutgoingTxMetadata>& metadata) {
    // Started as an array, so a transaction without payments gives [] and not null.
    Json out = Json::array();
    for (const auto& m : metadata) {
        Json entry;
        entry["address"] = m.address;
        entry["value"] = m.value;
        entry["memo"] = memo_json(m.memo);
        out.push_back(std::move(entry));
    }
    return out;
}

Json received_note_json(const WalletTx& tx, const LightClientConfig& config, std::uint64_t position,
                        const SaplingNoteData& note) {
    Json entry;
    entry["block_height"] = tx.block;
    entry["datetime"] = tx.datetime;
    entry["position"] = position;
    entry["txid"] = lightwallet::txid_text(tx.txid);
    entry["amount"] = signed_value(note.note.value);
    // The address may not be found for a note; the entry then keeps its "address" key with null.
    auto address = LightWallet::received_note_address(config.hrp_sapling_address(), note);
    entry["address"] = address ? Json(*address) : Json(nullptr);
    entry["memo"] = memo_json(note.memo);
    return entry;
}

std::vector<Json> collect_tx_received_note_json(const WalletTx& tx, const LightClientConfig& config) {
    std::vector<Json> out;
    std::uint64_t position = 0;
    for (const auto& note : tx.notes) {
        // The position advances only for notes that are not change, so the numbers have no gaps:
        // received, change, received gives positions 0 and 1.
        if (!note.is_change) out.push_back(received_note_json(tx, config, position++, note));
    }
    return out;
}

// One transaction can give several entries, in this order: one for what the wallet spent, one for
// each note that is not change, and one for transparent coins received beyond those spent. Their
// amounts add up to the transaction's net effect on the wallet, so a value must be counted in one
// of them only.
std::vector<Json> tx_entries_json(const LightClientConfig& config, const TxId& txid, const WalletTx& tx) {
    std::vector<Json> out;
    const std::string id = lightwallet::txid_text(txid);
    std::uint64_t received = 0;
    for (const auto& utxo : tx.utxos) received += utxo.value;
    // With nothing spent by the wallet there is no sent entry, and everything received shows as
    // receipts.
    if (tx.total_shielded_value_spent + tx.total_transparent_value_spent != 0) {
        std::int64_t change = 0;
        for (const auto& note : tx.notes) {
            // A note to the wallet itself that is not marked as change has an entry of its own
            // below, so adding it here would count it twice. Spending 100 shielded with 60 change
            // and a 30 note to itself gives -40 here and +30 there, -10 in all.
            if (note.is_change) change += signed_value(note.note.value);
        }
        // Coins paid back to the wallet's own transparent addresses are set against the coins it
        // spent (a transparent source's change); only what goes beyond them is a receipt below.
        change += signed_value(std::min(received, tx.total_transparent_value_spent));
        Json sent;
        sent["block_height"] = tx.block;
        sent["datetime"] = tx.datetime;
        sent["txid"] = id;
        // The amount covers payments and fee together and is normally negative. With 100
        // transparent spent and 30 paid back it is 30 - 0 - 100 = -70 and no receipt follows; with
        // 120 paid back, 100 is set against the spend, the amount is 0 and the receipt below shows
        // 20.
        sent["amount"] =
            change - signed_value(tx.total_shielded_value_spent) - signed_value(tx.total_transparent_value_spent);
        sent["outgoing_metadata"] = outgoing_metadata_json(tx.outgoing_metadata);
        // The outgoing payments come from the full transaction: until it is read, the list
        // above may be empty however much went to others.
        sent["full_tx_read"] = tx.full_tx_scanned;
        out.push_back(std::move(sent));
    }
    for (auto& entry : collect_tx_received_note_json(tx, config)) out.push_back(std::move(entry));
    // The addresses of all the transaction's coins are joined with commas, even when the receipt's
    // amount is only the part left after the spend.
    std::string addresses;
    for (const auto& utxo : tx.utxos) {
        if (!addresses.empty()) addresses += ",";
        addresses += utxo.address;
    }
    // Both totals are unsigned, so this test also keeps the subtraction below from wrapping round.
    if (received > tx.total_transparent_value_spent) {
        Json receipt;
        receipt["block_height"] = tx.block;
        receipt["datetime"] = tx.datetime;
        receipt["txid"] = id;
        receipt["amount"] = signed_value(received - tx.total_transparent_value_spent);
        receipt["address"] = addresses;
        receipt["memo"] = nullptr;
        out.push_back(std::move(receipt));
    }
    return out;
}

Json sent_tx_json(const TxId& txid, const WalletTx& tx) {
    std::int64_t paid = 0;
    for (const auto& m : tx.outgoing_metadata) paid += signed_value(m.value);
    Json entry;
    entry["block_height"] = tx.block;
    entry["datetime"] = tx.datetime;
    entry["txid"] = lightwallet::txid_text(txid);
    // A transaction without a recorded fee is counted with 10000. Payments of 50000 and 20000 then
    // give -80000.
    entry["amount"] = -(paid + signed_value(tx.fee.value_or(10000)));
    entry["unconfirmed"] = true;
    entry["outgoing_metadata"] = outgoing_metadata_json(tx.outgoing_metadata);
    // The wallet made this transaction: its payments are all known.
    entry["full_tx_read"] = true;
    if (tx.broadcast_unknown) entry["status"] = "unknown";
    return entry;
}

Json expired_tx_json(const TxId& txid, const WalletTx& tx) {
    Json entry = sent_tx_json(txid, tx);
    // This overwrites the "unknown" that sent_tx_json() may have set, while "unconfirmed" stays
    // true from there.
    entry["status"] = "expired";
    // A mined transaction spent its inputs: nothing came back.
    if (tx.replaced_by) entry["replaced_by"] = lightwallet::txid_text(*tx.replaced_by);
    // Told when it expired, in the run that saw it: not news now.
    if (tx.expired_earlier) entry["expired_earlier"] = true;
    return entry;
}

// The keys are those of received_note_json() with two flags added, so a reader of the list can
// handle a note in the mempool like a mined one.
Json incoming_mempool_json(const WalletTx& tx, std::uint64_t position, const IncomingTxMetadata& metadata) {
    Json entry;
    entry["block_height"] = tx.block;
    entry["datetime"] = tx.datetime;
    entry["position"] = position;
    entry["txid"] = lightwallet::txid_text(tx.txid);
    entry["amount"] = signed_value(metadata.value);
    entry["address"] = metadata.address;
    entry["memo"] = memo_json(metadata.memo);
    entry["unconfirmed"] = true;
    entry["incoming_mempool"] = true;
    return entry;
}

// A confirmed spend outweighs an unconfirmed one: with both ids set, the entry goes to the spent
// list. The caller must have written both keys, since operator[] on a missing key adds a null,
// which would count as not spent.
void file_note_entry(FiledEntries& lists, Json entry) {
    if (entry["spent"].is_null() && entry["unconfirmed_spent"].is_null()) {
        lists.unspent.push_back(std::move(entry));
    } else if (entry["spent"].is_null()) {
        lists.pending.push_back(std::move(entry));
    } else {
        lists.spent.push_back(std::move(entry));
    }
}

// Coins carry the same two spend keys as notes, so the same filing rule serves them.
void file_utxo_entry(FiledEntries& lists, Json entry) { file_note_entry(lists, std::move(entry)); }

Json zkey_export_json(const lightwallet::ZKeyExport& key) {
    // The count must match the members written below: a further member would make the object grow
    // and leave a copy of the private key behind.
    Json entry = key_entry(3);
    entry["address"] = key.address;
    entry["private_key"] = key.spending_key;
    entry["viewing_key"] = key.viewing_key;
    return entry;
}

Json tkey_export_json(const lightwallet::TKeyExport& key) {
    Json entry = key_entry(2);
    entry["address"] = key.address;
    entry["private_key"] = key.private_key;
    return entry;
}

Json zaddress_balance_json(const LightWallet& wallet, const std::string& address) {
    Json entry;
    entry["address"] = address;
    entry["zbalance"] = wallet.zbalance(address);
    entry["unconfirmed"] = wallet.unconfirmed_zbalance(address);
    entry["verified_zbalance"] = wallet.verified_zbalance(address);
    entry["spendable_zbalance"] = wallet.spendable_zbalance(address);
    return entry;
}

Json taddress_balance_json(const LightWallet& wallet, const std::string& address) {
    Json entry;
    entry["address"] = address;
    entry["balance"] = wallet.tbalance(address);
    return entry;
}

void collect_note_entries(const LightWallet::Txs& txs, const LightClientConfig& config, bool all,
                          std::int32_t anchor_height, const std::set<std::string>& spendable_addresses,
                          FiledEntries& lists) {
    const auto hrp = config.hrp_sapling_address();
    for (const auto& [id, tx] : txs) {
        for (const auto& note : tx.notes) {
            // Without "all", only notes with a confirmed spend are passed over; one whose spend is
            // still unconfirmed stays in and is filed as pending.
            if (!all && note.spent) continue;
            const auto address = LightWallet::received_note_address(hrp, note);
            Json entry;
            entry["created_in_block"] = tx.block;
            entry["datetime"] = tx.datetime;
            entry["created_in_txid"] = lightwallet::txid_text(id);
            entry["value"] = note.note.value;
            entry["is_change"] = note.is_change;
            entry["address"] = address ? Json(*address) : Json(nullptr);
            // A note is spendable when its address is known and has a spending key, its block is
            // not above the anchor, and no spend of either kind is recorded. With the anchor at
            // 1000, a note from block 1000 qualifies and one from 1001 does not yet. The address
            // is tested first because the next operand dereferences it.
            entry["spendable"] = address && spendable_addresses.count(*address) && tx.block <= anchor_height &&
                                 !note.spent && !note.unconfirmed_spent;
            entry["spent"] = optional_txid(note.spent);
            entry["unconfirmed_spent"] = optional_txid(note.unconfirmed_spent);
            file_note_entry(lists, std::move(entry));
        }
    }
}

void collect_utxo_entries(const LightWallet::Txs& txs, bool all, FiledEntries& lists) {
    for (const auto& [id, tx] : txs) {
        for (const auto& utxo : tx.utxos) {
            if (!all && utxo.spent) continue;
            Json entry;
            entry["created_in_block"] = tx.block;
            entry["datetime"] = tx.datetime;
            entry["created_in_txid"] = lightwallet::txid_text(id);
            entry["value"] = utxo.value;
            entry["scriptkey"] = lightwallet::to_hex(utxo.script);
            // Written as a constant for coins; tx_entries_json() is where coins paid back are
            // weighed against those spent.
            entry["is_change"] = false;
            entry["address"] = utxo.address;
            entry["spent"] = optional_txid(utxo.spent);
            entry["unconfirmed_spent"] = optional_txid(utxo.unconfirmed_spent);
            file_utxo_entry(lists, std::move(entry));
        }
    }
}

std::vector<Json> collect_tx_list_entries(const LightWallet::Txs& txs, const LightClientConfig& config) {
    std::vector<Json> out;
    for (const auto& [id, tx] : txs) {
        for (auto& entry : tx_entries_json(config, id, tx)) out.push_back(std::move(entry));
    }
    return out;
}

// Each output the wallet opens is one record of the transaction's list: counted across them, the
// positions are the ones the mined transaction's notes get, so a memo seen first in the mempool
// keeps its position once mined.
std::vector<Json> collect_incoming_mempool_json(const LightWallet::IncomingMempool& incoming) {
    std::vector<Json> out;
    for (const auto& [id, list] : incoming) {
        std::uint64_t position = 0;
        for (const auto& tx : list) {
            for (const auto& m : tx.incoming_metadata) out.push_back(incoming_mempool_json(tx, position++, m));
        }
    }
    return out;
}

std::vector<Json> collect_sent_tx_json(const LightWallet::Txs& mempool) {
    std::vector<Json> out;
    for (const auto& [id, tx] : mempool) out.push_back(sent_tx_json(id, tx));
    return out;
}

std::vector<Json> collect_expired_tx_json(const LightWallet::Txs& expired) {
    std::vector<Json> out;
    for (const auto& [id, tx] : expired) out.push_back(expired_tx_json(id, tx));
    return out;
}

// Orders by height, then by txid text. A missing key, or one of the wrong type, reads as an empty
// optional, which sorts before any value, so such entries come first. Two entries equal in both
// compare false either way, as a sort needs.
bool transactions_sort_cmp(const Json& a, const Json& b) {
    auto height = [](const Json& e) -> std::optional<std::int64_t> {
        auto it = e.find("block_height");
        if (it == e.end() || !it->is_number_integer()) return std::nullopt;
        return static_cast<std::int32_t>(it->get<std::int64_t>());
    };
    auto txid = [](const Json& e) -> std::optional<std::string> {
        auto it = e.find("txid");
        if (it == e.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto ha = height(a);
    const auto hb = height(b);
    if (ha == hb) return txid(a) < txid(b);
    return ha < hb;
}

std::vector<Json> collect_zaddress_balances(const LightWallet& wallet, const std::vector<std::string>& addresses) {
    std::vector<Json> out;
    for (const auto& a : addresses) out.push_back(zaddress_balance_json(wallet, a));
    return out;
}

std::vector<Json> collect_taddress_balances(const LightWallet& wallet, const std::vector<std::string>& addresses) {
    std::vector<Json> out;
    for (const auto& a : addresses) out.push_back(taddress_balance_json(wallet, a));
    return out;
}

// Without an address every key is exported; an address that matches none gives an empty list, not
// an error.
std::vector<Json> collect_zkey_export_json(const std::vector<lightwallet::ZKeyExport>& keys,
                                           const std::optional<std::string>& address) {
    std::vector<Json> out;
    for (const auto& k : keys) {
        if (!address || k.address == *address) out.push_back(zkey_export_json(k));
    }
    return out;
}

std::vector<Json> collect_tkey_export_json(const std::vector<lightwallet::TKeyExport>& keys,
                                           const std::optional<std::string>& address) {
    std::vector<Json> out;
    for (const auto& k : keys) {
        if (!address || k.address == *address) out.push_back(tkey_export_json(k));
    }
    return out;
}

// Returning by value copies the list, so the result does not follow later changes to the source.
std::vector<std::string> clone_address_list(const std::vector<std::string>& addresses) { return addresses; }

NotesReport notes_report(const LightWallet& wallet, bool all) {
    // The anchor and the set of spendable addresses are settled once, before the loop over the
    // notes, so that every note in the report is judged by the same figures.
    const auto anchor_height = static_cast<std::int32_t>(wallet.spend_anchor_height());
    std::set<std::string> spendable;
    for (const auto& address : wallet.all_zaddresses()) {
        if (wallet.have_spending_key_for(address)) spendable.insert(address);
    }
    NotesReport report;
    {
        auto txs = wallet.txs().read();
        collect_note_entries(*txs, wallet.config(), all, anchor_height, spendable, report.notes);
    }
    {
        // The map is opened a second time, after the first reading ended with its block: notes and
        // coins are two readings, and a change between them may show in the coins alone.
        auto txs = wallet.txs().read();
        collect_utxo_entries(*txs, all, report.utxos);
    }
    return report;
}

// Joins four sources: the wallet's transactions, incoming mempool ones, its own sent ones and its
// expired ones. Each map is read in a block of its own, so one is let go before the next is
// opened.
std::vector<Json> transaction_list(const LightWallet& wallet) {
    std::vector<Json> entries;
    {
        auto txs = wallet.txs().read();
        entries = collect_tx_list_entries(*txs, wallet.config());
    }
    {
        auto incoming = wallet.incoming_mempool_txs().read();
        for (auto& e : collect_incoming_mempool_json(*incoming)) entries.push_back(std::move(e));
    }
    {
        auto mempool = wallet.mempool_txs().read();
        for (auto& e : collect_sent_tx_json(*mempool)) entries.push_back(std::move(e));
    }
    {
        auto expired = wallet.expired_txs().read();
        for (auto& e : collect_expired_tx_json(*expired)) entries.push_back(std::move(e));
    }
    // The sort has to be stable: entries of one transaction share height and txid, and keep the
    // order they were gathered in, the sent entry ahead of its receipts.
    std::stable_sort(entries.begin(), entries.end(), transactions_sort_cmp);
    return entries;
}

std::vector<std::pair<TxId, std::int32_t>> collect_txids_needing_full_fetch(const LightWallet::Txs& txs) {
    std::vector<std::pair<TxId, std::int32_t>> out;
    for (const auto& [id, tx] : txs) {
        // The same flag is shown as "full_tx_read" in the sent entries; the height goes along with
        // the id.
        if (!tx.full_tx_scanned) out.emplace_back(tx.txid, tx.block);
    }
    return out;
}

std::vector<std::string> clone_taddress_list(const std::vector<std::string>& addresses) { return addresses; }

}  // namespace lightclient

namespace commands {

// Fails in two ways: a missing address or amount returns a message as the string alternative,
// while a value of the wrong type throws a Fault. Callers have to handle both.
std::variant<SendTarget, std::string> parse_send_entry(const lightclient::Json& element) {
    if (!element.is_object() || !element.contains("address") || !element.contains("amount")) {
        return std::string("Need 'address' and 'amount'\n");
    }
    const auto& address = element["address"];
    const auto& amount = element["amount"];
    if (!address.is_string()) throw lightwallet::Fault("'address' must be a text");
    // Texts, fractions and negative numbers are refused. So is a positive number stored as a
    // signed integer, as when a Json is built from an int; parsed JSON text stores 5 as unsigned.
    if (!amount.is_number_unsigned()) throw lightwallet::Fault("'amount' must be an unsigned number");
    SendTarget target;
    target.address = address.get<std::string>();
    target.amount = amount.get<std::uint64_t>();
    if (auto memo = element.find("memo"); memo != element.end() && memo->is_string())
        target.memo = memo->get<std::string>();
    // The fee is optional: if it is absent or not an unsigned number, target.fee keeps its default
    // and no error is raised. The memo above is handled the same way.
    if (auto fee = element.find("fee"); fee != element.end() && fee->is_number_unsigned()) {
        target.fee = fee->get<std::uint64_t>();
    }
    return target;
}

std::vector<lightwallet::Payment> collect_send_targets(const std::vector<SendTarget>& targets) {
    std::vector<lightwallet::Payment> out;
    // The payments keep the order of the targets. A target's fee is not carried over, so it can
    // only be read from the targets themselves.
    for (const auto& t : targets) out.push_back(lightwallet::Payment{t.address, t.amount, t.memo});
    return out;
}

}  // namespace commands
