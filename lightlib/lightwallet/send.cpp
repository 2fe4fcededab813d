/*
 * Turns payments into a signed transaction, hands it to the light server and follows it until its
 * fate is known. A send resolves its source and recipients, picks notes and coins to cover
 * payments and fee, lets the builder make the transaction, broadcasts the raw bytes, and then
 * marks what went in and files a pending entry under the transaction's id. Later calls work from
 * that entry: a repeated payment can be matched to a send of unknown fate, its change address
 * looked up, and its stored bytes sent again. The marks keep a later send from picking the same
 * notes and coins, so they are set once the server has not plainly refused the transaction.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "lightlib/lightwallet/lightwallet.h"
#include "lightlib/lightwallet/log.h"
#include "lightlib/lightwallet/prover/sapling_params.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/transaction/builder.h"
#include "sapling/transparent/encoding.h"

namespace lightwallet {
namespace {

// A payment with its address already decoded. Which alternative the variant holds decides later
// whether the builder gets a transparent or a shielded output.
struct Recipient {
    std::variant<sapling::PaymentAddress, sapling::TransparentAddress> address;
    std::uint64_t amount = 0;
    // Kept as text until the outputs are added. Its length is checked for either kind of address,
    // but only a shielded output carries it.
    std::optional<std::string> memo;
};

// A text as a debug form shows it: in double quotes, with quotes, backslashes and control
// characters escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned so that bytes from 0x80 up do not turn negative and pass for control
    // characters; UTF-8 sequences go through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    return out + "\"";
}

// A server may write the id in capitals; any other difference names another transaction.
bool same_txid(const std::string& named, const std::string& own) {
    // With both ends given, texts of different length are unequal, so an empty reply or a mere
    // prefix of the id does not match. The casts are needed because tolower is undefined for
    // negative values.
    return std::equal(named.begin(), named.end(), own.begin(), own.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Gives nothing for text that is not a transparent address of the configured chain, which lets
// callers try it after the shielded decoding and report the address as invalid when both fail.
std::optional<sapling::TransparentAddress> transparent_address(const LightClientConfig& config,
                                                               const std::string& text) {
    const auto taddr_prefix = config.taddr_prefix();
    const auto script_prefix = config.script_prefix();
    const auto decoded = sapling::transparent::base58CheckDecode(text);
    // The size comes first so that the prefix byte can be read at all. The 21 bytes are one prefix
    // byte and the 20 bytes of hash copied below.
    if (!decoded || decoded->size() != 21 || ((*decoded)[0] != taddr_prefix[0] && (*decoded)[0] != script_prefix[0])) {
        return std::nullopt;
    }
    sapling::TransparentAddress t;
    // The check above let just two prefixes through, so whatever is not the key hash prefix is the
    // script hash one.
    t.kind = (*decoded)[0] == taddr_prefix[0] ? sapling::TransparentAddress::Kind::PublicKeyHash
                                              : sapling::TransparentAddress::Kind::ScriptHash;
    std::copy(decoded->begin() + 1, decoded->end(), t.hash.begin());
    return t;
}

// The address a send names as its source: only its notes (a shielded one) or its coins (a
// transparent one) go in, and the change comes back to it, so the send spends what the sender
// was shown and links none of the wallet's other addresses to it.
struct Source {
    // Compared as text with the addresses of notes and coins, and recorded as the pending entry's
    // change address.
    std::string text;
    // Once the source is resolved, either this or the transparent address is set, not both; the
    // one that is set decides which kind of input is left out.
    std::optional<sapling::PaymentAddress> shielded;
    std::optional<sapling::OutgoingViewingKey> ovk;  // the shielded source's own key's
    std::optional<sapling::TransparentAddress> transparent;
};

// Why a broadcast the server may hold leaves the send's fate open; empty when the server took it
// under the wallet's own id.
std::string unknown_fate(const grpcconnector::SendReply& reply, const std::string& id_text) {
    if (reply.fate == grpcconnector::SendFate::Unknown) {
        log_warn("The light server's answer leaves open whether it took " + id_text + ": " + reply.text);
        // The text must not be empty here, since callers read an empty result as a broadcast that
        // was taken.
        return reply.text.empty() ? std::string("the light server's answer was lost") : reply.text;
    }
    // Callers deal with a refusal before they come here, so past the first check the reply's text
    // is the transaction id the server named.
    if (!same_txid(reply.text, id_text)) {
        log_error("The light server answered the broadcast of " + id_text + " with another transaction id " +
                  quoted(reply.text) + "; its fate is not known");
        return "the light server named another transaction: " + quoted(reply.text);
    }
    return {};
}

// Gives nothing when the text does not fit a memo. An empty text yields the same value that stands
// for no memo in the pending entries, so the two compare equal there.
std::optional<sapling::Memo> memo_bytes(const std::string& text) {
    if (text.empty()) return sapling::Memo::empty();
    return sapling::Memo::fromText(text);
}

}  // namespace

// Gives nothing for a note that is spent, marked by a pending send, without a spending key or with
// too few witnesses. The witness is counted back from the end of the list: with 10 witnesses and
// an offset of 3 it is the one at index 6.
std::optional<SpendableNote> SpendableNote::from(const TxId& txid, const SaplingNoteData& note,
                                                 std::uint64_t anchor_offset,
                                                 const std::optional<sapling::ExtendedSpendingKey>& extsk) {
    if (note.spent || note.unconfirmed_spent || !extsk) return std::nullopt;
    const std::uint64_t n = note.witnesses.size();
    // Keeps the index below from wrapping under zero. With an offset of 3, a note needs at least 4
    // witnesses.
    if (n < anchor_offset + 1) return std::nullopt;
    return SpendableNote{txid,
                         note.nullifier,
                         note.diversifier,
                         note.note,
                         note.witnesses[static_cast<std::size_t>(n - 1 - anchor_offset)],
                         *extsk};
}

std::optional<SpendableNote> to_spendable_note(const TxId& txid, const SaplingNoteData& note,
                                               std::uint64_t anchor_offset, const LightWallet& wallet) {
    // The same test is made again in SpendableNote::from; here it spares spent notes the search
    // through the keys.
    if (note.spent || note.unconfirmed_spent) return std::nullopt;
    // Copied out inside its own block, so the key list is let go before the note is put together.
    // It stays empty if no key matches or the matching one is view-only, and the note is then
    // turned down.
    std::optional<sapling::ExtendedSpendingKey> extsk;
    {
        auto zkeys = wallet.zkeys().read();
        auto found =
            std::find_if(zkeys->begin(), zkeys->end(), [&](const WalletZKey& k) { return k.extfvk == note.extfvk; });
        if (found != zkeys->end()) extsk = found->extsk;
    }
    return SpendableNote::from(txid, note, anchor_offset, extsk);
}

// Takes notes in the order the wallet holds them until they reach the target: for a target of 100,
// notes of 60, 50 and 30 give the first two, worth 110. It may return less than the target, so the
// caller has to add up the funds itself.
std::vector<SpendableNote> LightWallet::select_notes(std::uint64_t anchor_offset, std::uint64_t target_value,
                                                     const std::optional<std::string>& address) const {
    std::vector<SpendableNote> chosen;
    std::uint64_t total = 0;
    const auto hrp = config_.hrp_sapling_address();
    auto txs = txs_.read();
    for (const auto& [id, tx] : *txs) {
        for (const auto& note : tx.notes) {
            // A note of nothing (a received chat memo) adds a proof and no funds.
            if (note.note.value == 0) continue;
            // Compared in encoded form, so the address has to be written the way the wallet
            // encodes it.
            if (address && received_note_address(hrp, note) != *address) continue;
            auto spendable = to_spendable_note(id, note, anchor_offset, *this);
            if (!spendable) continue;
            // Tested before a note is added: the note that crosses the target stays in and the
            // next one is left out. A target of zero picks nothing.
            if (total >= target_value) return chosen;
            chosen.push_back(std::move(*spendable));
            total += note.note.value;
        }
    }
    return chosen;
}

// Unlike select_notes this has no target: every unspent coin that matches goes in, and what is too
// much comes back as change. Coins marked by a pending send are left out.
std::vector<Utxo> LightWallet::select_utxos(const std::optional<std::string>& address) const {
    auto utxos = unspent_utxos();
    utxos.erase(std::remove_if(utxos.begin(), utxos.end(),
                               [&](const Utxo& u) {
                                   return u.unconfirmed_spent.has_value() || (address && u.address != *address);
                               }),
                utxos.end());
    return utxos;
}

// Addresses without a secret key get no entry, so a missing entry tells callers that the coin
// cannot be signed for. If an address is listed twice, the later key wins.
std::map<std::string, sapling::transparent::SecretKey> LightWallet::transparent_key_map() const {
    std::map<std::string, sapling::transparent::SecretKey> keys;
    auto tkeys = tkeys_.read();
    for (const auto& k : *tkeys) {
        if (k.tkey) keys.insert_or_assign(k.address, *k.tkey);
    }
    return keys;
}

// Returns a BroadcastTx when the server took the transaction or may hold it, and a text when it
// was not sent or was refused. No note, coin or pending entry is changed before the broadcast, so
// the early returns have nothing to undo. A missing shielded key or prover is thrown as a Fault
// instead of returned.
std::variant<BroadcastTx, std::string> LightWallet::build_and_broadcast_tx(
    std::uint32_t consensus_branch_id, const ProverSource& prover, std::vector<Payment> payments, std::uint64_t fee,
    const Broadcaster& broadcaster, const std::optional<std::string>& from) {
    // Passing false keeps a message out of the log; the caller gets the text either way.
    auto fail = [](std::string text, bool logged = true) {
        if (logged) log_error(text);
        return text;
    };
    if (!unlocked_) return fail("Cannot spend while wallet is locked", false);
    const double start = unix_seconds_now();
    auto progress = [&](const std::string& text) {
        const auto seconds = static_cast<long long>(unix_seconds_now() - start);
        grpcconnector::print_out(std::to_string(seconds) + ": " + text + "\n");
    };
    if (payments.empty()) return fail("Need at least one destination address", false);

    std::uint64_t total = 0;
    bool total_overflow = false;
    for (const auto& p : payments) {
        // An unsigned sum that wraps comes out smaller than before: the largest 64-bit value plus
        // 2 gives 1. The flag stays set because later additions can look normal again. The send is
        // refused further down, where the total becomes an amount.
        total_overflow = total_overflow || total + p.amount < total;
        total += p.amount;
    }
    grpcconnector::print_out("0: Creating transaction sending " + std::to_string(total) + " mottis to " +
                             std::to_string(payments.size()) + " addresses\n");

    std::optional<Source> source;
    if (from) {
        source = Source{*from, {}, {}, {}};
        if (auto z = sapling::decodePaymentAddress(config_.hrp_sapling_address(), *from)) {
            auto zkeys = zkeys_.read();
            // The decoded address is compared with the one each key record holds, so another
            // diversified address of the same key is not found here.
            const auto key = std::find_if(zkeys->begin(), zkeys->end(),
                                          [&](const WalletZKey& k) { return k.zaddress == *z; });
            if (key == zkeys->end()) return fail("Can't send from '" + *from + "': it is not an address of this wallet");
            if (!key->extsk) return fail("Can't send from '" + *from + "': the wallet holds no spending key for it");
            source->shielded = *z;
            source->ovk = key->extfvk.fullViewingKey().ovk;
        } else if (auto t = transparent_address(config_, *from)) {
            // Ownership and the key are checked apart, so an address the wallet knows but cannot
            // sign for gets its own message.
            const auto taddresses = all_taddresses();
            if (std::find(taddresses.begin(), taddresses.end(), *from) == taddresses.end()) {
                return fail("Can't send from '" + *from + "': it is not an address of this wallet");
            }
            if (!transparent_key_map().count(*from)) {
                return fail("Can't send from '" + *from + "': the wallet holds no spending key for it");
            }
            source->transparent = *t;
        } else {
            return fail("Invalid source address: '" + *from + "'");
        }
    }

    // All recipients are decoded before any note is chosen, so one bad address or amount stops the
    // whole send.
    std::vector<Recipient> recipients;
    for (const auto& p : payments) {
        // The transparent address is a placeholder: the branches below replace it or leave the
        // function.
        Recipient r{sapling::TransparentAddress{}, p.amount, p.memo};
        if (auto z = sapling::decodePaymentAddress(config_.hrp_sapling_address(), p.address)) {
            r.address = *z;
        } else if (auto t = transparent_address(config_, p.address)) {
            r.address = *t;
        } else {
            return fail("Invalid recipient address: '" + p.address + "'");
        }
        if (!sapling::Amount::fromU64(p.amount)) return fail("Invalid amount value");
        recipients.push_back(std::move(r));
    }

    // The height goes to the builder and the pending entry, the offset decides which witness each
    // note uses. Neither exists before the first scan.
    const auto target = target_height_and_anchor_offset();
    if (!target) return fail("Cannot send funds before scanning any blocks");
    const auto [target_height, anchor_offset] = *target;
    progress("Selecting notes");

    const auto fee_amount = sapling::Amount::fromU64(fee);
    if (!fee_amount) return fail("Invalid fee amount");
    // A wrapped sum can look like a valid amount, so the overflow flag has to rule it out before
    // the conversion.
    const auto total_amount = total_overflow ? std::nullopt : sapling::Amount::fromU64(total);
    if (!total_amount) return fail("Invalid amount value: the payments add up to more than the money supply");
    // Two amounts that are valid alone can exceed the range together, so the sum is again a value
    // that may be absent.
    const auto target_value = *total_amount + *fee_amount;
    if (!target_value)
        return fail("Invalid amount value: the payments and the fee add up to more than the money supply");
    const auto target_mottis = static_cast<std::uint64_t>(target_value->value());

    // Without a source the notes and coins come from wherever the wallet holds them.
    const auto notes = source && source->transparent
                           ? std::vector<SpendableNote>{}
                           : select_notes(anchor_offset, target_mottis,
                                          source ? std::optional<std::string>(source->text) : std::nullopt);
    sapling::Builder builder(target_height);

    // With no source given, all the wallet's coins go in beside the chosen notes, even when the
    // notes alone reach the target.
    const auto candidates = source && source->shielded
                                ? std::vector<Utxo>{}
                                : select_utxos(source ? std::optional<std::string>(source->text) : std::nullopt);
    const auto keys = transparent_key_map();
    // Only outputs that go in as inputs count towards the funds and get marked after the broadcast.
    std::vector<Utxo> inputs;
    for (const auto& utxo : candidates) {
        auto key = keys.find(utxo.address);
        if (key == keys.end()) {
            log_info("Not adding a UTXO because secret key is absent.");
            continue;
        }
        const sapling::OutPoint outpoint{utxo.txid, static_cast<std::uint32_t>(utxo.output_index)};
        // The value and script of the output being spent go along because a Sapling transaction's
        // signature for a transparent input commits to them.
        const sapling::TxOut coin{static_cast<std::int64_t>(utxo.value), sapling::Script{utxo.script}};
        if (auto error = builder.addTransparentInput(key->second, outpoint, coin)) return error->longForm();
        inputs.push_back(utxo);
    }

    // Added up from what really goes in, after coins without a key were dropped.
    std::uint64_t funds = 0;
    for (const auto& n : notes) funds += n.note.value;
    for (const auto& u : inputs) funds += u.value;
    // Past this check funds are at least the target, so the later subtractions for the change
    // cannot wrap. Funds of 110 against a target of 100 leave 10.
    if (funds < target_mottis) {
        const std::string at = source ? " at " + source->text : std::string();
        return fail("Insufficient verified funds" + at + " (have " + std::to_string(funds) + ", need " +
                    target_value->debugString() + "). NOTE: funds need " + std::to_string(config_.anchor_offset) +
                    " confirmations before they can be spent.");
    }

    builder.setFee(*fee_amount);
    progress("Adding " + std::to_string(notes.size()) + " notes and " + std::to_string(inputs.size()) +
             " utxos and fee " + fee_amount->debugString());
    for (const auto& n : notes) {
        if (auto error = builder.addSaplingSpend(n.extsk, n.diversifier, n.note, n.witness)) {
            return fail("Error adding note: " + error->shortForm());
        }
    }

    std::optional<sapling::OutgoingViewingKey> ovk;
    {
        auto zkeys = zkeys_.read();
        // Even a purely transparent send needs a shielded key, because the first one supplies a
        // viewing key and possibly the change address. Calling front on an empty list would be
        // undefined.
        if (zkeys->empty()) throw Fault("the wallet holds no shielded key");
        const auto& first = zkeys->front();
        // This key seals the shielded outputs to recipients, so its holder can recover them from
        // the chain later. Without a shielded source the wallet's first key stands in.
        ovk = source && source->ovk ? source->ovk : first.extfvk.fullViewingKey().ovk;
        // The change goes back to the source, or where the builder would send it, but sealed to
        // no outgoing viewing key: the wallet's key then recovers only what it paid, so a rescan
        // tells a payment to one of its own addresses from the change.
        builder.setChangeAddress(std::nullopt, source && source->shielded ? *source->shielded
                                               : notes.empty()            ? first.zaddress
                                                                          : sapling::PaymentAddress{notes[0].diversifier,
                                                                                                    notes[0].note.pkD});
    }
    // This output takes up the whole difference, so nothing is left for the shielded change
    // address set above. With funds of 110, payments of 95 and a fee of 5, an output of 10 goes
    // back to the source. An exact match adds no output.
    if (source && source->transparent && funds > target_mottis) {
        // A transparent source's change is a coin of its own again.
        const auto change = *sapling::Amount::fromU64(funds - target_mottis);
        if (auto error = builder.addTransparentOutput(*source->transparent, change)) {
            return fail("Error adding change output: " + error->shortForm());
        }
    }

    for (const auto& r : recipients) {
        std::optional<sapling::Memo> memo;
        if (r.memo) {
            memo = memo_bytes(*r.memo);
            // Nothing has been broadcast yet, so a memo that is too long still fails the send
            // without a trace in the wallet.
            if (!memo) return fail("Error creating output. Memo " + quoted(*r.memo) + " is too long");
        }
        progress("Adding output");
        // The conversion cannot come back empty, since every amount passed the same one when the
        // recipients were decoded.
        const auto amount = *sapling::Amount::fromU64(r.amount);
        std::optional<sapling::BuilderError> error;
        if (const auto* t = std::get_if<sapling::TransparentAddress>(&r.address)) {
            error = builder.addTransparentOutput(*t, amount);
        } else {
            error = builder.addSaplingOutput(ovk, std::get<sapling::PaymentAddress>(r.address), amount, memo);
        }
        if (error) return fail("Error adding output: " + error->shortForm());
    }

    progress("Building transaction");
    // The prover is held inside the lambda, so this function has let go of it before the
    // parameters may be released below.
    auto built = [&] {
        const auto made = prover();
        if (!made) throw Fault("no Sapling prover for the transaction build");
        return builder.build(consensus_branch_id, *made);
    }();
    // The proofs' working memory is freed by now, and the parameters are let go unless a send
    // is near.
    sapling_build_finished();
    // Looked at only after the release above, so a failed build gives its parameters back too.
    if (!built) return fail("Error creating transaction: " + built.error().shortForm());
    const auto& tx = built.value();
    // Computed from the transaction itself; the wallet tracks the send under this id whatever the
    // server answers.
    const TxId txid = tx.txid();
    progress("Transaction created");
    grpcconnector::print_out("Transaction ID: " + txid_text(txid) + "\n");

    const Bytes raw = tx.toBytes();
    const auto reply = broadcaster(raw);
    // A refusal leaves notes and coins unmarked and files no pending entry, so they can go into
    // the next send.
    if (reply.fate == grpcconnector::SendFate::NotTaken) return reply.text;
    const std::string id_text = txid_text(txid);
    // From here on the transaction may be in the server's hands: its coins stay marked and the
    // wallet follows its own id until it is mined or expires.
    const std::string unknown = unknown_fate(reply, id_text);

    {
        // The chosen notes and coins are copies, so the wallet's own records are looked up again:
        // notes by transaction and nullifier, coins by transaction and output index. A transaction
        // that is gone by now is skipped.
        auto txs = txs_.write();
        for (const auto& n : notes) {
            auto entry = txs->find(n.txid);
            if (entry == txs->end()) continue;
            for (auto& note : entry->second.notes) {
                if (note.nullifier == n.nullifier) note.unconfirmed_spent = txid;
            }
        }
        for (const auto& u : inputs) {
            auto entry = txs->find(u.txid);
            if (entry == txs->end()) continue;
            for (auto& utxo : entry->second.utxos) {
                if (utxo.txid == u.txid && utxo.output_index == u.output_index) utxo.unconfirmed_spent = txid;
            }
        }
    }
    {
        auto mempool = mempool_txs_.write();
        // An entry already under this id is left as it is, and no pending data is added to it.
        if (mempool->count(txid)) {
            log_warn("A newly created Tx was already in the mempool! How's that possible? Txid: " + txid_text(txid));
        } else {
            auto pending = WalletTx::make(static_cast<std::int32_t>(target_height),
                                          static_cast<std::uint64_t>(unix_seconds_now()), txid);
            for (const auto& p : payments) {
                sapling::Memo memo = sapling::Memo::empty();
                // Reading the memo's value is allowed because each memo was converted once already
                // when the outputs were added. The entry has to be put together as in
                // pending_send_paying, which compares the two field by field.
                if (p.memo && LightClientConfig::is_shielded_address(p.address, config_)) memo = *memo_bytes(*p.memo);
                pending.outgoing_metadata.push_back(OutgoingTxMetadata{p.address, p.amount, memo});
            }
            pending.fee = fee;
            // This flag is what lets pending_send_paying find the entry; rebroadcast_tx clears it
            // once the server takes the transaction.
            pending.broadcast_unknown = !unknown.empty();
            // Kept so that a repeat sends the very same bytes and therefore the same transaction
            // id, rather than a second payment.
            pending.raw = raw;
            for (const auto& n : notes) pending.spends.push_back(n.nullifier);
            for (const auto& u : inputs) pending.coins.emplace_back(u.txid, u.output_index);
            pending.change = funds - target_mottis;
            // Follows the choice made for the builder: the source, else the address of the first
            // note, else the first key's address. The two have to change together.
            if (source) {
                pending.change_address = source->text;
            } else if (!notes.empty()) {
                pending.change_address =
                    zaddress_text(sapling::PaymentAddress{notes[0].diversifier, notes[0].note.pkD});
            } else if (auto zkeys = zkeys_.read(); !zkeys->empty()) {
                pending.change_address = zaddress_text(zkeys->front().zaddress);
            }
            mempool->emplace(txid, std::move(pending));
        }
    }
    return BroadcastTx{id_text, raw, unknown};
}

// Finds an earlier send whose id can go to rebroadcast_tx. Fee, addresses, amounts, memos and
// their order must all be equal; the same payments in another order do not match.
std::optional<TxId> LightWallet::pending_send_paying(const std::vector<Payment>& payments, std::uint64_t fee) const {
    std::vector<OutgoingTxMetadata> wanted;
    for (const auto& p : payments) {
        sapling::Memo memo = sapling::Memo::empty();
        if (p.memo && LightClientConfig::is_shielded_address(p.address, config_)) {
            const auto bytes = memo_bytes(*p.memo);
            // A memo that does not fit cannot have been sent, so no pending entry can match it.
            if (!bytes) return std::nullopt;
            memo = *bytes;
        }
        wanted.push_back(OutgoingTxMetadata{p.address, p.amount, memo});
    }
    auto mempool = mempool_txs_.read();
    for (const auto& [id, tx] : *mempool) {
        // Only a send whose fate is not known: one the server took is paid, and the same payment
        // made again is a second payment the user asked for.
        if (tx.broadcast_unknown && !tx.raw.empty() && tx.fee == fee && tx.outgoing_metadata == wanted) return id;
    }
    return std::nullopt;
}

// An empty text means there is no such entry, or the entry has no change address recorded.
std::string LightWallet::pending_send_source(const TxId& txid) const {
    auto mempool = mempool_txs_.read();
    const auto found = mempool->find(txid);
    return found == mempool->end() ? std::string() : found->second.change_address;
}

// Returns a text only if there is no entry or it holds no bytes. Otherwise the result carries the
// stored transaction, with a reason when its fate is still open.
std::variant<BroadcastTx, std::string> LightWallet::rebroadcast_tx(const TxId& txid, const Broadcaster& broadcaster) {
    // Copied out so that the pending entries are not locked while the server is being asked.
    Bytes raw;
    {
        auto mempool = mempool_txs_.read();
        const auto found = mempool->find(txid);
        if (found == mempool->end() || found->second.raw.empty()) return std::string("No pending send " + txid_text(txid));
        raw = found->second.raw;
    }
    const std::string id_text = txid_text(txid);
    log_info("Sending the pending transaction " + id_text + " again");
    const auto reply = broadcaster(raw);
    std::string unknown;
    if (reply.fate == grpcconnector::SendFate::NotTaken) {
        // A refusal of the same bytes says nothing of the first broadcast: the server may hold
        // them already, or have mined them. The send is followed on as it was.
        unknown = "the light server refused to take it again: " + reply.text;
        log_warn("The light server refused " + id_text + " again: " + reply.text);
    } else {
        unknown = unknown_fate(reply, id_text);
    }
    // A send the server took once stays taken; one it now takes under its id is no longer open.
    auto mempool = mempool_txs_.write();
    // Looked up again because the entry may have gone during the broadcast; then only this
    // attempt's outcome can be reported.
    const auto found = mempool->find(txid);
    if (found == mempool->end()) return BroadcastTx{id_text, raw, unknown};
    // The flag is cleared here but never set. An open send that is refused again stays open with
    // the reason, an open one now taken is settled, and one taken before stays taken even after a
    // refusal.
    if (unknown.empty()) found->second.broadcast_unknown = false;
    return BroadcastTx{id_text, raw, found->second.broadcast_unknown ? unknown : std::string()};
}

}  // namespace lightwallet
