#pragma once

// The JSON entries of the client's report commands (notes, list, balance, export, addresses)
// built from the wallet's records, and the lists the sync asks of the wallet. Members are added
// in the order the replies print them.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "lightlib/lightwallet/lightwallet.h"

namespace lightclient {

using Json = nlohmann::ordered_json;
using lightwallet::LightWallet;
using lightwallet::TxId;
using lightwallet::WalletTx;

// The three lists of the `notes` reply for notes, and the same for transparent outputs.
struct FiledEntries {
    Json unspent = Json::array();
    Json spent = Json::array();
    Json pending = Json::array();
};

// --- single entries ---
Json outgoing_metadata_json(const std::vector<lightwallet::OutgoingTxMetadata>& metadata);
Json received_note_json(const WalletTx& tx, const LightClientConfig& config, std::uint64_t position,
                        const lightwallet::SaplingNoteData& note);
// A mined transaction's entries: sent, received notes (not change), transparent receipt. The
// sent entry's "full_tx_read" says whether its "outgoing_metadata" is whole, read from the full
// transaction.
std::vector<Json> tx_entries_json(const LightClientConfig& config, const TxId& txid, const WalletTx& tx);
// An own pending send; its amount includes the send's real fee (10000 when unknown), and its
// payments, which the wallet made, are whole ("full_tx_read" true). A send whose broadcast got no
// sure answer says so: "status" "unknown".
Json sent_tx_json(const TxId& txid, const WalletTx& tx);
// An own send that expired unmined: as a pending one, with "status" "expired".
Json expired_tx_json(const TxId& txid, const WalletTx& tx);
Json incoming_mempool_json(const WalletTx& tx, std::uint64_t position, const lightwallet::IncomingTxMetadata& metadata);
void file_note_entry(FiledEntries& lists, Json entry);
void file_utxo_entry(FiledEntries& lists, Json entry);
Json zkey_export_json(const lightwallet::ZKeyExport& key);
Json tkey_export_json(const lightwallet::TKeyExport& key);
Json zaddress_balance_json(const LightWallet& wallet, const std::string& address);
Json taddress_balance_json(const LightWallet& wallet, const std::string& address);

// --- walks over the wallet ---
void collect_note_entries(const LightWallet::Txs& txs, const LightClientConfig& config, bool all,
                          std::int32_t anchor_height, const std::set<std::string>& spendable_addresses,
                          FiledEntries& lists);
void collect_utxo_entries(const LightWallet::Txs& txs, bool all, FiledEntries& lists);
std::vector<Json> collect_tx_received_note_json(const WalletTx& tx, const LightClientConfig& config);
std::vector<Json> collect_tx_list_entries(const LightWallet::Txs& txs, const LightClientConfig& config);
std::vector<Json> collect_incoming_mempool_json(const LightWallet::IncomingMempool& incoming);
std::vector<Json> collect_sent_tx_json(const LightWallet::Txs& mempool);
std::vector<Json> collect_expired_tx_json(const LightWallet::Txs& expired);
bool transactions_sort_cmp(const Json& a, const Json& b);
std::vector<Json> collect_zaddress_balances(const LightWallet& wallet, const std::vector<std::string>& addresses);
std::vector<Json> collect_taddress_balances(const LightWallet& wallet, const std::vector<std::string>& addresses);
std::vector<Json> collect_zkey_export_json(const std::vector<lightwallet::ZKeyExport>& keys,
                                           const std::optional<std::string>& address);
std::vector<Json> collect_tkey_export_json(const std::vector<lightwallet::TKeyExport>& keys,
                                           const std::optional<std::string>& address);
std::vector<std::string> clone_address_list(const std::vector<std::string>& addresses);

// --- what the commands ask of the wallet as a whole ---
// The `notes` reply's six lists (anchor height and spendable addresses worked out first).
struct NotesReport {
    FiledEntries notes;
    FiledEntries utxos;
};
NotesReport notes_report(const LightWallet& wallet, bool all);
// The `list` reply: mined, unconfirmed incoming and own pending entries, sorted.
std::vector<Json> transaction_list(const LightWallet& wallet);

// --- the sync's lists ---
std::vector<std::pair<TxId, std::int32_t>> collect_txids_needing_full_fetch(const LightWallet::Txs& txs);
std::vector<std::string> clone_taddress_list(const std::vector<std::string>& addresses);

}  // namespace lightclient

namespace commands {

// One parsed element of the send command's JSON array.
struct SendTarget {
    std::string address;
    std::uint64_t amount = 0;
    std::optional<std::string> memo;
    std::uint64_t fee = 10000;
};

// "Need 'address' and 'amount'\n" when a member is missing; an "address" that is not a text or
// an "amount" that is not an unsigned number is a Fault (an error reply of the command).
std::variant<SendTarget, std::string> parse_send_entry(const lightclient::Json& element);
std::vector<lightwallet::Payment> collect_send_targets(const std::vector<SendTarget>& targets);

}  // namespace commands
