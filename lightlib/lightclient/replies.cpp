/*
 * Builds the replies on balances, addresses, notes, transactions, the server, the coin supply, the
 * tree, the seed and the keys. Replies drawn from the wallet are put together under a read lock
 * held until they are complete, while the two server queries take no wallet lock and return
 * finished text. Seed and key replies need an unlocked wallet or the passphrase, and wipe their
 * working copies of the secrets before returning.
 */
#include <set>

#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightclient/client.h"
#include "lightlib/lightclient/file_io.h"
#include "lightlib/lightclient/log_file.h"
#include "lightlib/lightwallet/report.h"

namespace lightclient {

namespace {

// An ordered object is a vector of pairs with constant names, which a growth copies instead of
// moving: room for the seed, the birthday and the wallet files the initialising entry adds is
// made first, so that the phrase is never copied and left unwiped.
Json seed_reply() {
    Json reply = Json::object();
    // The number has to cover each field that is ever added to a seed reply. With a fourth field
    // the vector would grow and leave a copy of the phrase behind in freed memory.
    reply.get_ref<Json::object_t&>().reserve(3);
    return reply;
}

}  // namespace

Json LightClient::balance_json() const {
    auto wallet = wallet_->read();
    const auto zaddresses = wallet->all_zaddresses();
    const auto taddresses = wallet->all_taddresses();
    // The value starts as null and becomes an object at the first assignment. Fields keep the
    // order in which they are assigned, so moving these lines changes the text the user sees.
    Json reply;
    reply["zbalance"] = wallet->zbalance();
    reply["unconfirmed"] = wallet->unconfirmed_zbalance();
    reply["verified_zbalance"] = wallet->verified_zbalance();
    reply["spendable_zbalance"] = wallet->spendable_zbalance();
    reply["tbalance"] = wallet->tbalance();
    reply["z_addresses"] = collect_zaddress_balances(*wallet, zaddresses);
    reply["t_addresses"] = collect_taddress_balances(*wallet, taddresses);
    return reply;
}

Json LightClient::addresses_json() const {
    auto wallet = wallet_->read();
    Json reply;
    reply["z_addresses"] = wallet->all_zaddresses();
    reply["t_addresses"] = wallet->all_taddresses();
    return reply;
}

Json LightClient::notes_json(bool all) const {
    auto wallet = wallet_->read();
    auto report = notes_report(*wallet, all);
    Json reply;
    reply["unspent_notes"] = std::move(report.notes.unspent);
    reply["pending_notes"] = std::move(report.notes.pending);
    reply["utxos"] = std::move(report.utxos.unspent);
    reply["pending_utxos"] = std::move(report.utxos.pending);
    // Without `all` the two spent lists are absent from the reply, not empty, so a reader has to
    // test for the keys.
    if (all) {
        reply["spent_notes"] = std::move(report.notes.spent);
        reply["spent_utxos"] = std::move(report.utxos.spent);
    }
    return reply;
}

Json LightClient::transactions_json() const {
    auto wallet = wallet_->read();
    // Made an array from the start, so that a wallet without transactions answers [] and not null.
    Json reply = Json::array();
    for (auto& entry : transaction_list(*wallet)) reply.push_back(std::move(entry));
    return reply;
}

// Both outcomes are passed to note_server_reply: the error text on failure, a null pointer on
// success. The error is returned as plain text in the same type as the JSON, so the caller has to
// tell the two apart.
std::string LightClient::info_json() const {
    auto info = grpcconnector::get_info(config_.server, config_.no_cert_verification);
    if (grpcconnector::is_error(info)) {
        note_server_reply(&grpcconnector::error_text(info));
        return grpcconnector::error_text(info);
    }
    note_server_reply(nullptr);
    const auto& i = std::get<grpcconnector::LightdInfo>(info);
    Json reply;
    reply["version"] = i.version;
    reply["vendor"] = i.vendor;
    reply["taddr_support"] = i.taddr_support;
    reply["chain_name"] = i.chain_name;
    reply["sapling_activation_height"] = i.sapling_activation_height;
    reply["consensus_branch_id"] = i.consensus_branch_id;
    reply["latest_block_height"] = i.block_height;
    reply["difficulty"] = i.difficulty;
    reply["longestchain"] = i.longestchain;
    reply["notarized"] = i.notarized;
    // The strings come from the server and may not be valid UTF-8, on which dump() throws by
    // default. With `replace`, bad bytes become the replacement character and the reply still goes
    // out.
    return reply.dump(2, ' ', false, Json::error_handler_t::replace);
}

// Unlike info_json, this query leaves note_server_reply alone, so its failure does not count as
// the server's last answer.
std::string LightClient::coinsupply_json() const {
    auto supply = grpcconnector::get_coinsupply(config_.server, config_.no_cert_verification);
    if (grpcconnector::is_error(supply)) return grpcconnector::error_text(supply);
    const auto& s = std::get<grpcconnector::Coinsupply>(supply);
    Json reply;
    reply["result"] = s.result;
    reply["coin"] = s.coin;
    reply["height"] = s.height;
    reply["supply"] = s.supply;
    reply["zfunds"] = s.zfunds;
    reply["total"] = s.total;
    return reply.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json LightClient::sapling_tree_json() const {
    auto wallet = wallet_->read();
    auto state = wallet->sapling_tree_at();
    // A failure is reported inside the JSON under "error", since the return type has no separate
    // place for one.
    if (auto* error = std::get_if<std::string>(&state)) return Json{{"error", *error}};
    const auto& tree = std::get<lightwallet::TreeState>(state);
    Json reply;
    reply["height"] = tree.height;
    reply["hash"] = tree.hash;
    reply["tree"] = tree.tree;
    reply["anchor_offset"] = config_.anchor_offset;
    return reply;
}

// The unlocked check and the reading of the phrase happen under the same hold on the wallet.
std::variant<Json, std::string> LightClient::seed_json() const {
    auto wallet = wallet_->read();
    if (!wallet->is_unlocked()) {
        log_error("Wallet is locked");
        return std::string("Wallet is locked");
    }
    std::string phrase = wallet->seed_phrase();
    const std::uint64_t stored = wallet->stored_birthday();
    const std::uint64_t lowest = wallet->birthday();
    Json reply = seed_reply();
    reply["seed"] = phrase;
    // Gives the lower of the two heights, with a stored 0 taken as "none": stored 300 and lowest
    // 500 give 300, stored 700 gives 500, and stored 0 gives 500. Without the test for 0, a wallet
    // with no stored height would report 0.
    reply["birthday"] = stored != 0 && stored < lowest ? stored : lowest;
    // The assignment above copied the phrase into the reply, so this local copy has to be
    // overwritten separately.
    wipe(phrase);
    return reply;
}

// Does not ask whether the wallet is unlocked: the passphrase itself opens the phrase, and a
// refusal returns the wallet's message. The birthday follows the same rule as in seed_json.
std::variant<Json, std::string> LightClient::seed_json_with(std::string passphrase) const {
    auto wallet = wallet_->read();
    auto opened = wallet->seed_phrase_with(std::move(passphrase));
    if (!opened) return opened.error().message;
    const std::uint64_t stored = wallet->stored_birthday();
    const std::uint64_t lowest = wallet->birthday();
    Json reply = seed_reply();
    reply["seed"] = opened.value();
    reply["birthday"] = stored != 0 && stored < lowest ? stored : lowest;
    wipe(opened.value());
    return reply;
}

Json LightClient::encryption_status_json() const {
    auto wallet = wallet_->read();
    return Json{{"encrypted", wallet->is_encrypted()}, {"locked", !wallet->is_unlocked()}};
}

std::variant<Json, std::string> LightClient::export_keys(const std::optional<std::string>& address) const {
    auto wallet = wallet_->read();
    if (!wallet->is_unlocked()) {
        log_error("Wallet is locked");
        return std::string("Wallet is locked");
    }
    Json reply = Json::array();
    auto zkeys = wallet->export_zkeys();
    auto tkeys = wallet->export_tkeys();
    // The entries must own their text, because the key lists they are built from are wiped before
    // the reply is returned. The address filter goes unchanged to both collectors.
    for (auto& entry : collect_zkey_export_json(zkeys, address)) reply.push_back(std::move(entry));
    for (auto& entry : collect_tkey_export_json(tkeys, address)) reply.push_back(std::move(entry));
    // The keys leave only in the reply.
    for (auto& key : zkeys) {
        wipe(key.spending_key);
        wipe(key.viewing_key);
    }
    for (auto& key : tkeys) wipe(key.private_key);
    return reply;
}

}  // namespace lightclient
