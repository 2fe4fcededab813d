/*
 * Matches the outputs and inputs of a full transaction against the wallet's keys and addresses,
 * and writes what it learns into the shared, lock-guarded map txs_. The full scan runs in a fixed
 * order: transparent spends, transparent receipts, then shielded outputs, because telling a
 * payment from change depends on how much the wallet spent. The mempool scan instead records
 * incoming shielded outputs, both in txs_ and in incoming_mempool_txs_. Locks are taken in short
 * scopes around each access and dropped before the next one is requested on the same map.
 */
#include <algorithm>
#include <set>

#include "lightlib/lightwallet/lightwallet.h"
#include "lightlib/lightwallet/log.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/note/note_encryption.h"
#include "sapling/transaction/script.h"

namespace lightwallet {
namespace {

std::string outpoint_text(const TxId& txid, std::uint64_t index) {
    return txid_text(txid) + ":" + std::to_string(index);
}

// A memo that does not decode as text and one that decodes to an empty string both count as having
// no text.
bool has_text(const sapling::Memo& memo) {
    auto text = memo.text();
    return text && !text->empty();
}

// The equality check lets the same transaction be scanned again without its payments being listed
// twice.
void record_outgoing(WalletTx& tx, const OutgoingTxMetadata& metadata) {
    auto& outgoing = tx.outgoing_metadata;
    if (std::find(outgoing.begin(), outgoing.end(), metadata) != outgoing.end()) {
        log_warn("Duplicate outgoing metadata");
    } else {
        outgoing.push_back(metadata);
    }
}

}  // namespace

// Relies on earlier work: the funding transactions, the wallet's notes and
// total_shielded_value_spent are looked up in txs_, not worked out here. Transparent activity can
// create the entry for this transaction, whereas the shielded steps only update one that exists.
void LightWallet::scan_full_tx(const sapling::Transaction& tx, std::int32_t height, std::uint64_t datetime) {
    const TxId txid = tx.txid();
    const auto hrp = config_.hrp_sapling_address();

    std::uint64_t transparent_spent = 0;
    for (const auto& input : tx.vin) {
        auto txs = txs_.write();
        auto prev = txs->find(input.prevout.hash);
        // An input counts as the wallet's own only if the transaction it spends is already in the
        // map, so funding transactions have to be recorded before those that spend them.
        if (prev == txs->end()) continue;
        for (auto& utxo : prev->second.utxos) {
            if (utxo.txid == input.prevout.hash && utxo.output_index == input.prevout.n) {
                log_info("Spent utxo from " + txid_text(input.prevout.hash) + " was spent in " + txid_text(txid));
                utxo.spent = txid;
                // The spend has now been seen in a full transaction, so the pending mark gives way
                // to the final one.
                utxo.unconfirmed_spent.reset();
                transparent_spent += utxo.value;
                break;
            }
        }
    }
    if (transparent_spent != 0) {
        auto txs = txs_.write();
        // try_emplace leaves an existing entry untouched, so notes and metadata gathered earlier
        // survive; the fresh WalletTx is used only when the txid is new.
        auto [entry, inserted] = txs->try_emplace(txid, WalletTx::make(height, datetime, txid));
        // Assigned rather than added. A second scan finds the same utxos and sums them again, so
        // the total stays the same instead of doubling.
        entry->second.total_transparent_value_spent = transparent_spent;
    }

    const auto taddrs = all_taddresses();
    // Addresses form the outer loop so that replenish_taddrs runs at most once per address, after
    // all outputs have been checked and the write lock from the inner loop is released.
    for (const auto& address : taddrs) {
        bool paid = false;
        for (std::size_t i = 0; i < tx.vout.size(); ++i) {
            const auto& out = tx.vout[i];
            const auto to = sapling::TransparentAddress::fromScript(out.scriptPubKey);
            if (!to || to->kind != sapling::TransparentAddress::Kind::PublicKeyHash) continue;
            if (taddr_of_hash(to) != address) continue;
            paid = true;
            auto txs = txs_.write();
            auto [entry, inserted] = txs->try_emplace(txid, WalletTx::make(height, datetime, txid));
            auto& utxos = entry->second.utxos;
            const auto value = static_cast<std::uint64_t>(out.value);
            // Together txid and i form the outpoint that a later spending input is matched on, so
            // each output must be stored once even if the transaction is scanned again.
            if (std::any_of(utxos.begin(), utxos.end(),
                            [&](const Utxo& u) { return u.txid == txid && u.output_index == i && u.value == value; })) {
                log_info("Already have " + outpoint_text(txid, i));
            } else {
                utxos.push_back(
                    Utxo{address, txid, i, out.scriptPubKey.bytes, value, height, std::nullopt, std::nullopt});
                log_info("Added to wallet " + outpoint_text(txid, i));
            }
        }
        if (paid) replenish_taddrs(address);
    }

    std::uint64_t spent_total = transparent_spent;
    std::uint64_t shielded_spent = 0;
    {
        auto txs = txs_.read();
        auto entry = txs->find(txid);
        if (entry != txs->end()) shielded_spent = entry->second.total_shielded_value_spent;
    }
    spent_total += shielded_spent;
    bool paid_others = false;
    // Outputs to foreign addresses are the wallet's payments only if the wallet funded the
    // transaction. With nothing spent, they belong to someone else's transfer and are ignored.
    if (spent_total > 0) {
        const std::set<std::string> own(taddrs.begin(), taddrs.end());
        for (const auto& out : tx.vout) {
            auto address = taddr_of_hash(sapling::TransparentAddress::fromScript(out.scriptPubKey));
            if (!address || own.count(*address)) continue;
            paid_others = true;
            auto txs = txs_.write();
            auto [entry, inserted] = txs->try_emplace(txid, WalletTx::make(height, datetime, txid));
            record_outgoing(entry->second, OutgoingTxMetadata{*address, static_cast<std::uint64_t>(out.value),
                                                              sapling::Memo::empty()});
        }
    }

    // Outputs to the wallet itself that its outgoing viewing key recovers, without a text memo:
    // payments to its own addresses or, in transactions made before the wallet sealed its change,
    // the change.
    std::vector<OutgoingTxMetadata> to_self;
    // Outputs to the wallet that no key of its own recovers: the change, which the wallet seals
    // to no outgoing viewing key.
    std::size_t sealed_to_self = 0;
    for (const auto& output : tx.shieldedOutputs) {
        std::vector<sapling::IncomingViewingKey> ivks;
        std::vector<sapling::OutgoingViewingKey> ovks;
        {
            auto zkeys = zkeys_.read();
            for (const auto& k : *zkeys) {
                ivks.push_back(k.extfvk.fullViewingKey().ivk());
                ovks.push_back(k.extfvk.fullViewingKey().ovk);
            }
        }
        bool to_wallet = false;
        for (const auto& ivk : ivks) {
            auto decrypted = sapling::tryNoteDecryption(ivk, output.ephemeralKey, output.cmu, output.encCiphertext);
            if (!decrypted) continue;
            to_wallet = true;
            // In the Zcash memo format a first byte of 0xF5 or above marks something other than
            // text, 0xF6 being the empty memo. Such a memo is not stored, but to_wallet is already
            // set, so the output still counts as the wallet's own.
            if (decrypted->memo.bytes[0] > 0xF4) continue;
            auto txs = txs_.write();
            auto entry = txs->find(txid);
            SaplingNoteData* note = nullptr;
            if (entry != txs->end()) {
                auto found = std::find_if(entry->second.notes.begin(), entry->second.notes.end(),
                                          [&](const SaplingNoteData& n) { return n.note == decrypted->note; });
                if (found != entry->second.notes.end()) note = &*found;
            }
            if (note) {
                // No note is added here; the decrypted note only serves to find the stored one
                // whose memo is to be filled in.
                note->memo = decrypted->memo;
            } else {
                log_info("No txid matched for incoming sapling funds while updating memo");
            }
        }
        bool recovered_any = false;
        for (const auto& ovk : ovks) {
            auto recovered = sapling::tryOutputRecovery(ovk, output.cv, output.cmu, output.ephemeralKey,
                                                        output.encCiphertext, output.outCiphertext);
            if (!recovered) continue;
            recovered_any = true;
            const OutgoingTxMetadata metadata{sapling::encodePaymentAddress(hrp, recovered->address),
                                              recovered->note.value, recovered->memo};
            // A textless output to the wallet may be change, so it is held back until all outputs
            // have been seen. One with text is recorded at once as a deliberate payment.
            if (to_wallet && !has_text(recovered->memo)) {
                to_self.push_back(metadata);
                continue;
            }
            // A payment to oneself with a text memo is recorded but leaves paid_others unset, so
            // the transaction can still be treated as a transfer to self.
            paid_others = paid_others || !to_wallet;
            log_info("A sapling output was sent in " + txid_text(txid));
            auto txs = txs_.write();
            auto entry = txs->find(txid);
            if (entry == txs->end()) {
                log_error("Can not find any entry for txid : " + txid_text(txid));
                continue;
            }
            record_outgoing(entry->second, metadata);
        }
        if (to_wallet && !recovered_any) ++sealed_to_self;
    }

    // A transfer to the wallet itself keeps what it moved as its payments once they can be told
    // from its change: the change is sealed apart, or there is no room for change, or (a shield
    // made before then that took notes along) one of two outputs gave back exactly the notes.
    if (spent_total > 0 && !paid_others && !to_self.empty()) {
        bool paid_transparent_to_self = false;
        {
            auto txs = txs_.read();
            if (auto entry = txs->find(txid); entry != txs->end()) {
                paid_transparent_to_self = std::any_of(entry->second.utxos.begin(), entry->second.utxos.end(),
                                                       [&](const Utxo& u) { return u.txid == txid; });
            }
        }
        // Exactly one of the two values must equal the notes spent. With shielded_spent 50 and
        // outputs of 50 and 30, the 50 is dropped as change and the 30 stays as the payment. If
        // both are 50, the comparison gives false and the next branch clears the list.
        if (sealed_to_self == 0 && to_self.size() == 2 && !paid_transparent_to_self && transparent_spent > 0 &&
            shielded_spent > 0 && (to_self[0].value == shielded_spent) != (to_self[1].value == shielded_spent)) {
            to_self.erase(to_self.begin() + (to_self[0].value == shielded_spent ? 0 : 1));
        } else if (sealed_to_self == 0 && (to_self.size() != 1 || paid_transparent_to_self)) {
            to_self.clear();
        }
        if (!to_self.empty()) {
            log_info("A sapling output was sent in " + txid_text(txid));
            auto txs = txs_.write();
            if (auto entry = txs->find(txid); entry != txs->end()) {
                for (const auto& metadata : to_self) record_outgoing(entry->second, metadata);
            }
        }
    }

    auto txs = txs_.write();
    // Set last, after all the metadata is in place. A transaction with no entry does not concern
    // the wallet and gets none here.
    if (auto entry = txs->find(txid); entry != txs->end()) entry->second.full_tx_scanned = true;
}

// Tries each wallet key on each shielded output. Only with from_mempool set does a match record
// incoming metadata; otherwise it just marks an existing entry as scanned.
void LightWallet::scan_mempool_tx(const sapling::Transaction& tx, std::int32_t height, bool from_mempool) {
    if (tx.shieldedOutputs.empty()) {
        log_error("Something went wrong, there are no shielded outputs");
        return;
    }
    const TxId txid = tx.txid();
    const auto hrp = config_.hrp_sapling_address();
    for (const auto& output : tx.shieldedOutputs) {
        std::vector<sapling::IncomingViewingKey> ivks;
        {
            auto zkeys = zkeys_.read();
            for (const auto& k : *zkeys) ivks.push_back(k.extfvk.fullViewingKey().ivk());
        }
        for (const auto& ivk : ivks) {
            auto decrypted = sapling::tryNoteDecryption(ivk, output.ephemeralKey, output.cmu, output.encCiphertext);
            if (!decrypted) continue;
            if (!from_mempool) {
                log_info("Not a mempool transaction");
            } else {
                try {
                    // This lock is held while txs_ is locked further down, so code that needs both
                    // should take them in the same order to avoid a deadlock.
                    auto incoming = incoming_mempool_txs_.write();
                    auto wtx = WalletTx::make(height, static_cast<std::uint64_t>(unix_seconds_now()), txid);
                    const IncomingTxMetadata metadata{sapling::encodePaymentAddress(hrp, decrypted->address),
                                                      decrypted->note.value, decrypted->memo, true};
                    auto& list = (*incoming)[txid];
                    const auto text = decrypted->memo.text();
                    // Text memos are compared with those already kept for this txid, so seeing the
                    // transaction again adds nothing. Without text there is nothing to compare,
                    // and the presence of the txid in txs_ decides instead.
                    if (text && !text->empty()) {
                        for (const auto& known : list) {
                            for (const auto& m : known.incoming_metadata) {
                                if (m.memo.text() == text) return;
                            }
                        }
                    } else if (txs_.read()->count(txid)) {
                        log_info("Txid already exists, not adding");
                        return;
                    }
                    wtx.incoming_metadata.push_back(metadata);
                    list.push_back(wtx);
                    {
                        auto txs = txs_.write();
                        auto [entry, inserted] = txs->try_emplace(txid, WalletTx::make(wtx.block, wtx.datetime, txid));
                        entry->second.incoming_metadata.push_back(metadata);
                    }
                    log_info(text && !text->empty() ? "Successfully added txid with memo" : "Successfully added txid");
                } catch (const Fault& fault) {
                    log_error(std::string("Error acquiring write lock: ") + fault.what());
                    return;
                }
            }
            auto txs = txs_.write();
            if (auto entry = txs->find(txid); entry != txs->end()) entry->second.full_tx_scanned = true;
        }
    }
}

}  // namespace lightwallet
