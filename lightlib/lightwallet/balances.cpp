/*
 * Computes the wallet's shielded and transparent balances from its in-memory transaction maps, and
 * adds fresh addresses once one of the newest is named. The shielded total joins unspent mined
 * notes with what the mempool maps tell, while verified_zbalance and spendable_zbalance share the
 * loop in sum_unspent_notes and differ in the anchor height and in whether a spending key is
 * required. A balance asked for without an address covers the whole wallet. Shared state is read
 * through handles from read() that live until their scope ends.
 */
#include <algorithm>
#include <map>

#include "lightlib/lightwallet/lightwallet.h"
#include "lightlib/lightwallet/log.h"
#include "sapling/keys/key_encoding.h"

namespace lightwallet {
namespace {

// Either mark takes a note out of the sums, so a note held by a pending send stops counting before
// that send is mined.
bool unspent(const SaplingNoteData& note) { return !note.spent && !note.unconfirmed_spent; }

}  // namespace

std::uint64_t LightWallet::unconfirmed_zbalance(const std::optional<std::string>& address) const {
    // An own send not yet mined has taken its notes away whole; its change comes back with it,
    // unless the mempool told of that change already.
    std::map<TxId, std::uint64_t> change;
    {
        // The change is gathered first and keyed by txid, because whether it counts depends on the
        // incoming map read further down. Both handles go away with this block.
        auto mempool = mempool_txs_.read();
        auto mined = txs_.read();
        for (const auto& [id, tx] : *mempool) {
            // Mined and read already: its change is a note of the wallet's own.
            if (mined->count(id)) continue;
            // Transparent change is left to tbalance, which applies the opposite test, so a send's
            // change is not counted in both balances.
            if (!LightClientConfig::is_shielded_address(tx.change_address, config_)) continue;
            if (!address || tx.change_address == *address) change[id] = tx.change;
        }
    }
    std::uint64_t sum = 0;
    auto incoming = incoming_mempool_txs_.read();
    for (const auto& [id, list] : *incoming) {
        for (const auto& tx : list) {
            for (const auto& m : tx.incoming_metadata) {
                if (!address || m.address == *address) sum += m.value;
            }
        }
    }
    for (const auto& [id, value] : change) {
        // An own send with change 30 adds 30 here. If the incoming map already lists its txid, the
        // loop above has taken the amount from there, and adding it again would make 60.
        if (!incoming->count(id)) sum += value;
    }
    return sum;
}

std::uint64_t LightWallet::zbalance(const std::optional<std::string>& address) const {
    // Called before txs_ is opened below, since the call opens txs_ itself and the two handles
    // would otherwise overlap.
    const std::uint64_t unconfirmed = unconfirmed_zbalance(address);
    const auto hrp = config_.hrp_sapling_address();
    std::uint64_t sum = 0;
    auto txs = txs_.read();
    for (const auto& [id, tx] : *txs) {
        for (const auto& note : tx.notes) {
            if (!unspent(note)) continue;
            if (address && received_note_address(hrp, note) != *address) continue;
            sum += note.note.value;
        }
    }
    return sum + unconfirmed;
}

std::uint64_t LightWallet::verified_zbalance(const std::optional<std::string>& address) const {
    const auto target = target_height_and_anchor_offset();
    if (!target) return 0;
    // With a target of 1000 and an offset of 4 the anchor is 996: a note mined in block 996
    // counts, one in block 997 does not yet.
    const std::uint32_t anchor = target->first - static_cast<std::uint32_t>(target->second);
    return sum_unspent_notes(anchor, address, false);
}

std::uint64_t LightWallet::spendable_zbalance(const std::optional<std::string>& address) const {
    return sum_unspent_notes(spend_anchor_height(), address, true);
}

std::uint64_t LightWallet::sum_unspent_notes(std::uint32_t anchor, const std::optional<std::string>& address,
                                             bool with_spending_key) const {
    const auto hrp = config_.hrp_sapling_address();
    std::uint64_t sum = 0;
    auto txs = txs_.read();
    for (const auto& [id, tx] : *txs) {
        // The cast turns a negative height into a huge number (-1 becomes 4294967295), so such a
        // transaction lies above any realistic anchor and is left out.
        if (static_cast<std::uint32_t>(tx.block) > anchor) continue;
        for (const auto& note : tx.notes) {
            if (!unspent(note)) continue;
            // Drops notes the wallet can see but not spend, such as those of a key held for
            // viewing alone.
            if (with_spending_key && !have_spending_key_for_fvk(note.extfvk)) continue;
            if (address && received_note_address(hrp, note) != *address) continue;
            sum += note.note.value;
        }
    }
    return sum;
}

// Filters on `spent` alone: coins that a pending send uses are still in the list, and a caller
// that must not count them checks `unconfirmed_spent` itself, as tbalance does.
std::vector<Utxo> LightWallet::unspent_utxos() const {
    std::vector<Utxo> out;
    auto txs = txs_.read();
    for (const auto& [id, tx] : *txs) {
        for (const auto& utxo : tx.utxos) {
            if (!utxo.spent) out.push_back(utxo);
        }
    }
    return out;
}

std::uint64_t LightWallet::tbalance(const std::optional<std::string>& address) const {
    std::uint64_t sum = 0;
    // A coin an own send not yet mined spends has left with it, as its notes have; a transparent
    // source's change comes back with the send.
    for (const auto& utxo : unspent_utxos()) {
        if (utxo.unconfirmed_spent) continue;
        if (!address || utxo.address == *address) sum += utxo.value;
    }
    auto mempool = mempool_txs_.read();
    auto mined = txs_.read();
    for (const auto& [id, tx] : *mempool) {
        if (mined->count(id)) continue;
        if (tx.change_address.empty() || LightClientConfig::is_shielded_address(tx.change_address, config_)) continue;
        if (!address || tx.change_address == *address) sum += tx.change;
    }
    return sum;
}

// The first key with an equal viewing key decides. A viewing key the wallet does not hold gives
// false.
bool LightWallet::have_spending_key_for_fvk(const sapling::ExtendedFullViewingKey& extfvk) const {
    auto zkeys = zkeys_.read();
    for (const auto& k : *zkeys) {
        if (k.extfvk == extfvk) return k.has_spending_key();
    }
    return false;
}

bool LightWallet::have_spending_key_for(const std::string& address) const {
    const auto hrp = config_.hrp_sapling_address();
    auto zkeys = zkeys_.read();
    for (const auto& k : *zkeys) {
        if (sapling::encodePaymentAddress(hrp, k.zaddress) == address) return k.has_spending_key();
    }
    return false;
}

// Tops up the addresses newer than the given one to five. `newest` starts with the latest address,
// so the index found is the number of newer ones: index 0 adds 5, index 4 adds 1. An older or
// unknown address adds nothing.
void LightWallet::replenish_taddrs(const std::string& address) {
    std::vector<std::string> newest;
    {
        // The handle closes with this block, so none is open on tkeys_ here while add_taddr runs.
        auto tkeys = tkeys_.read();
        for (auto it = tkeys->rbegin(); it != tkeys->rend() && newest.size() < 5; ++it) newest.push_back(it->address);
    }
    const auto found = std::find(newest.begin(), newest.end(), address);
    if (found == newest.end()) return;
    const auto count = 5 - static_cast<std::size_t>(found - newest.begin());
    log_info("Adding " + std::to_string(count) + " new taddrs");
    for (std::size_t i = 0; i < count; ++i) add_taddr();
}

void LightWallet::replenish_zaddrs(const std::string& address) {
    const auto hrp = config_.hrp_sapling_address();
    std::vector<std::string> newest;
    {
        auto zkeys = zkeys_.read();
        // The limit of five applies to the HD addresses collected, not to the keys looked at, so
        // keys of other types in between do not use up places.
        for (auto it = zkeys->rbegin(); it != zkeys->rend() && newest.size() < 5; ++it) {
            if (it->keytype == ZKeyType::HdKey) newest.push_back(sapling::encodePaymentAddress(hrp, it->zaddress));
        }
    }
    const auto found = std::find(newest.begin(), newest.end(), address);
    if (found == newest.end()) return;
    const auto count = 5 - static_cast<std::size_t>(found - newest.begin());
    log_info("Adding " + std::to_string(count) + " new zaddrs");
    for (std::size_t i = 0; i < count; ++i) add_zaddr();
}

}  // namespace lightwallet
