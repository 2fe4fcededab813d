/*
 * Creates addresses, imports keys and makes payments, handing refusals back as text. Calls that
 * add a key change the wallet under its write lock, release that lock and then save through
 * keep_new_address. Both send and shield end in build_and_broadcast, which relies on its caller
 * holding sync_lock_ and the wallet, taken in that order. Its result keeps three outcomes apart:
 * the payment went out, it failed, or nobody can tell yet whether the network has it.
 */
#include <charconv>
#include <set>

#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightclient/client.h"
#include "lightlib/lightclient/log_file.h"
#include "lightlib/lightwallet/prover/sapling_params.h"

namespace lightclient {
namespace {

// The wallet answers with one string for both an address and a refusal, so the prefix is what
// tells them apart. Searching backwards from position 0 can match at the very start only: "Error"
// further inside the text does not count.
bool starts_with_error(const std::string& text) { return text.rfind("Error", 0) == 0; }

// Hands the text back after logging it, so that a refusal can be logged and returned in one
// expression.
std::string logged(std::string text) {
    log_error(text);
    return text;
}

SendResult failed(std::string text) { return SendResult{SendStatus::Failed, {}, std::move(text)}; }

// Reads bare hexadecimal and insists on using up the whole text: "1f" gives 31, while "0x1f" stops
// at the "x" after reading 0 and gives nothing. A value above 32 bits is reported through `ec` and
// refused as well.
std::optional<std::uint32_t> parse_branch_id(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

const char* send_status_name(SendStatus status) {
    switch (status) {
        case SendStatus::Sent:
            return "sent";
        case SendStatus::Failed:
            return "failed";
        case SendStatus::Unknown:
            break;
    }
    return "unknown";
}

// The inner block ends the write lock before keep_new_address saves. The type is matched exactly
// and case counts: "zs" makes a shielded address, "R" a transparent one, and "r" is refused.
std::variant<Json, std::string> LightClient::new_address(const std::string& type) {
    if (is_locked()) return logged("Wallet is locked");
    std::string address;
    {
        auto wallet = wallet_->write();
        if (type == "zs") {
            address = wallet->add_zaddr();
        } else if (type == "R") {
            address = wallet->add_taddr();
        } else {
            return logged("Unrecognized address type: " + type);
        }
    }
    return keep_new_address(address, "Error creating new address: ");
}

// A new key's address, or the wallet's refusal after `prefix`; the wallet is saved at once.
std::variant<Json, std::string> LightClient::keep_new_address(const std::string& address, const std::string& prefix) {
    if (starts_with_error(address)) return logged(prefix + address);
    // A failed save takes the place of the address in the reply, so an address is given out only
    // after the save that covers its key has succeeded.
    if (auto error = save()) return *error;
    return Json::array({address});
}

// The address comes from a call on the class, not from this wallet's keys, so there is no locked
// check and no save here.
std::variant<Json, std::string> LightClient::new_vossel_address(const std::string& type) {
    auto wallet = wallet_->write();
    if (type != "zs") return logged("Unrecognized address type: " + type);
    return Json::array({lightwallet::LightWallet::random_zaddr()});
}

// The configured prefixes decide which import runs, with the spending prefix tried first. The
// refusal quotes the whole text it was given, so it does not go through logged(): that would write
// what may be a real key into the log.
std::variant<Json, std::string> LightClient::import_key(const std::string& key, std::uint64_t birthday) {
    const auto spending = config_.hrp_sapling_spending_key();
    const auto viewing = config_.hrp_sapling_viewing_key();
    if (key.rfind(spending, 0) == 0) return import_spending_key(key, birthday);
    if (key.rfind(viewing, 0) == 0) return import_viewing_key(key, birthday);
    return "'" + key + "' was not recognized as either a spending key or a viewing key because it didn't start with either '" +
           spending + "' or '" + viewing + "'";
}

// The three imports differ only in the wallet method, passed here as a member pointer. Locking,
// the refusal check and the save therefore stay the same for all of them.
std::variant<Json, std::string> LightClient::import_with(
    const std::string& key, std::uint64_t birthday,
    std::string (lightwallet::LightWallet::*import)(const std::string&, std::uint64_t)) {
    if (is_locked()) return logged("Wallet is locked");
    std::string address;
    {
        auto wallet = wallet_->write();
        address = ((*wallet).*import)(key, birthday);
    }
    return keep_new_address(address, "Error creating new address");
}

std::variant<Json, std::string> LightClient::import_spending_key(const std::string& key, std::uint64_t birthday) {
    return import_with(key, birthday, &lightwallet::LightWallet::import_spending_key);
}

std::variant<Json, std::string> LightClient::import_viewing_key(const std::string& key, std::uint64_t birthday) {
    return import_with(key, birthday, &lightwallet::LightWallet::import_viewing_key);
}

std::variant<Json, std::string> LightClient::import_tkey(const std::string& key, std::uint64_t birthday) {
    return import_with(key, birthday, &lightwallet::LightWallet::import_taddr_key);
}

// The server and the certificate setting are copied into the callable, so it holds no reference to
// this client.
lightwallet::Broadcaster LightClient::broadcaster() const {
    return [server = config_.server, no_cert = config_.no_cert_verification](std::span<const std::uint8_t> raw) {
        return grpcconnector::send_transaction(server, no_cert, raw);
    };
}

// The caller holds `sync_lock` and the wallet (for writing in a send, for reading in a shield).
SendResult LightClient::build_and_broadcast(lightwallet::LightWallet& wallet, std::vector<lightwallet::Payment> payments,
                                            std::uint64_t fee, const std::optional<std::string>& from) {
    // Asked before anything is built, so that no transaction is made and no notes are used for a
    // server that has not answered.
    if (!connected_.load()) return failed(logged("The light server has not answered since the wallet was opened"));
    const auto branch_id = parse_branch_id(config_.consensus_branch_id);
    if (!branch_id) return failed("Invalid consensus branch id " + config_.consensus_branch_id);
    // Asking for the same payments and fee again while the first send is pending rebroadcasts that
    // one, so a repeated request does not pay twice. This lookup has to come before `payments` is
    // moved into the build below.
    const auto repeat = wallet.pending_send_paying(payments, fee);
    if (repeat && from && !from->empty()) {
        // The repeat sends the first transaction again, which draws on its own source: asked of
        // another address, it would spend what the user did not choose, and a new one from there
        // could pay twice while the first may still be mined.
        const std::string source = wallet.pending_send_source(*repeat);
        // An empty source does not block the repeat. It is refused only when the wallet names a
        // source and that source differs from `from`.
        if (!source.empty() && source != *from) {
            return failed(logged("The same payment is still pending from another address (" + source +
                                 "): it may still be mined, so it is not made again from " + *from));
        }
    }
    auto result = repeat ? wallet.rebroadcast_tx(*repeat, broadcaster())
                         : wallet.build_and_broadcast_tx(*branch_id, lightwallet::sapling_prover, std::move(payments),
                                                         fee, broadcaster(), from);
    if (auto* error = std::get_if<std::string>(&result)) return failed(*error);
    // At once, not at the next save: a send that may still be mined must be followed by the
    // next run even if this one ends now.
    if (auto error = save_pending_sends(wallet)) log_error(*error);
    auto& tx = std::get<lightwallet::BroadcastTx>(result);
    // A non-empty `unknown` means the outcome of the broadcast is open. The id is returned with
    // it, so that the caller can still follow the transaction.
    if (!tx.unknown.empty()) return SendResult{SendStatus::Unknown, std::move(tx.txid), std::move(tx.unknown)};
    return SendResult{SendStatus::Sent, std::move(tx.txid), {}};
}

// sync_lock_ is taken before the wallet, as in shield: two threads taking them in opposite orders
// could block each other for good. Both stay held until the broadcast has been answered.
SendResult LightClient::send(std::vector<lightwallet::Payment> payments, std::uint64_t fee,
                             const std::optional<std::string>& from) {
    if (is_locked()) return failed(logged("Wallet is locked"));
    log_info("Creating transaction");
    std::lock_guard sync(sync_lock_);
    auto wallet = wallet_->write();
    return build_and_broadcast(*wallet, std::move(payments), fee, from);
}

// Works in two steps: it sums the balance under a read lock, releases it, and only then waits for
// sync_lock_, so that it never waits for that lock while holding the wallet. An address given by
// the caller is used as it is; otherwise the first shielded address is the target.
SendResult LightClient::shield(const std::optional<std::string>& address) {
    const std::uint64_t fee = kDefaultFee;
    std::optional<std::string> target = address;
    std::uint64_t balance = 0;
    {
        auto wallet = wallet_->read();
        // Only what the build will spend: outputs a pending shield already spends do not count.
        const auto taddresses = wallet->all_taddresses();
        const std::set<std::string> own(taddresses.begin(), taddresses.end());
        auto txs = wallet->txs().read();
        for (const auto& [txid, tx] : *txs) {
            for (const auto& utxo : tx.utxos) {
                if (!utxo.spent && !utxo.unconfirmed_spent && own.count(utxo.address)) balance += utxo.value;
            }
        }
        if (!target) {
            const auto zaddresses = wallet->all_zaddresses();
            if (!zaddresses.empty()) target = zaddresses.front();
        }
    }
    // Equality is refused too, as nothing would be left to shield. The test also protects the
    // unsigned subtraction below: if the fee were 10000, a balance of 25000 would shield 15000,
    // but 9000 would wrap round to a huge amount.
    if (balance <= fee) {
        return failed("Not enough transparent balance to shield. Have " + std::to_string(balance) +
                      " mottis, need more than " + std::to_string(fee) + " mottis to cover tx fee");
    }
    if (!target) return failed("No shielded address in the wallet to shield to");
    std::lock_guard sync(sync_lock_);
    auto wallet = wallet_->read();
    return build_and_broadcast(wallet.mut(), {{*target, balance - fee, std::nullopt}}, fee);
}

}  // namespace lightclient
