/*
 * Writes the wallet's own unmined sends as versioned JSON and reads them back. Writing collects
 * the transactions that have raw bytes from the wallet's mempool and expired maps, one lock after
 * the other. Reading is all or nothing: a missing field, a wrong type or a hash of the wrong
 * length refuses the whole list, so the wallet never receives half of it. send_json and read_send
 * name the same fields and have to change together.
 */
#include "lightlib/lightclient/pending_sends.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

namespace lightclient {
namespace {

using Json = nlohmann::ordered_json;
using lightwallet::Bytes;
using lightwallet::Hash32;
using lightwallet::TxId;
using lightwallet::WalletTx;

// The reader refuses any other number, so raising this makes existing lists unreadable unless the
// reader also learns to take the old one.
constexpr int kVersion = 1;

// The length must match exactly, with no padding or cutting: for N = 32 the text has to decode to
// 32 bytes, which is 64 hex digits. A field that is absent arrives as a null value and is refused
// by the string test.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> fixed_hex(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto bytes = lightwallet::from_hex(value.get<std::string>());
    if (!bytes || bytes->size() != N) return std::nullopt;
    std::array<std::uint8_t, N> out{};
    std::copy(bytes->begin(), bytes->end(), out.begin());
    return out;
}

// The transaction id is not written, because the reader computes it from `raw`. An unset fee is
// written as 0 and comes back as a fee that is set to 0.
Json send_json(const WalletTx& tx, bool expired) {
    Json entry = Json::object();
    entry["raw"] = lightwallet::to_hex(tx.raw);
    entry["block"] = tx.block;
    entry["datetime"] = tx.datetime;
    entry["fee"] = tx.fee.value_or(0);
    entry["unknown"] = tx.broadcast_unknown;
    entry["expired"] = expired;
    Json spends = Json::array();
    for (const auto& nf : tx.spends) spends.push_back(lightwallet::to_hex(nf));
    entry["spends"] = std::move(spends);
    Json coins = Json::array();
    for (const auto& [txid, n] : tx.coins) coins.push_back(Json{{"txid", lightwallet::to_hex(txid)}, {"n", n}});
    entry["coins"] = std::move(coins);
    entry["change"] = tx.change;
    entry["change_address"] = tx.change_address;
    Json outgoing = Json::array();
    for (const auto& m : tx.outgoing_metadata) {
        outgoing.push_back(Json{{"address", m.address}, {"value", m.value}, {"memo", lightwallet::to_hex(m.memo.bytes)}});
    }
    entry["outgoing"] = std::move(outgoing);
    // The one optional field: its absence means that nothing replaced this send. When it is
    // present it must hold a full 32-byte id, or the entry is refused.
    if (tx.replaced_by) entry["replaced_by"] = lightwallet::to_hex(*tx.replaced_by);
    return entry;
}

// One send of the file; nothing when it does not read whole.
std::optional<std::pair<WalletTx, bool>> read_send(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    // The parser stores whole numbers from zero up as unsigned, so -1, 1.5 and "1" all fail this
    // test instead of being converted.
    const auto number = [&](const char* key) -> std::optional<std::uint64_t> {
        const auto it = entry.find(key);
        if (it == entry.end() || !it->is_number_unsigned()) return std::nullopt;
        return it->get<std::uint64_t>();
    };
    const auto flag = [&](const char* key) -> std::optional<bool> {
        const auto it = entry.find(key);
        if (it == entry.end() || !it->is_boolean()) return std::nullopt;
        return it->get<bool>();
    };
    const auto raw_it = entry.find("raw");
    if (raw_it == entry.end() || !raw_it->is_string()) return std::nullopt;
    auto raw = lightwallet::from_hex(raw_it->get<std::string>());
    if (!raw) return std::nullopt;
    // Parsing proves that the bytes are a transaction and yields the id used below. It comes
    // before `raw` is moved into the record.
    auto parsed = sapling::Transaction::fromBytes(*raw);
    if (!parsed) return std::nullopt;
    const auto block = number("block");
    const auto datetime = number("datetime");
    const auto fee = number("fee");
    const auto change = number("change");
    const auto unknown = flag("unknown");
    const auto expired = flag("expired");
    const auto spends = entry.find("spends");
    const auto coins = entry.find("coins");
    const auto outgoing = entry.find("outgoing");
    const auto change_address = entry.find("change_address");
    // The height is held as a signed 32-bit number in the record. 2147483647 passes, while
    // 2147483648 is refused here, before the cast below could turn it into another height.
    if (!block || *block > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) || !datetime || !fee ||
        !change || !unknown || !expired || spends == entry.end() || !spends->is_array() || coins == entry.end() ||
        !coins->is_array() || outgoing == entry.end() || !outgoing->is_array() || change_address == entry.end() ||
        !change_address->is_string()) {
        return std::nullopt;
    }
    WalletTx tx = WalletTx::make(static_cast<std::int32_t>(*block), *datetime, parsed.value().txid());
    tx.fee = *fee;
    tx.broadcast_unknown = *unknown;
    tx.raw = std::move(*raw);
    tx.change = *change;
    tx.change_address = change_address->get<std::string>();
    for (const auto& nf : *spends) {
        const auto value = fixed_hex<32>(nf);
        if (!value) return std::nullopt;
        tx.spends.push_back(*value);
    }
    for (const auto& coin : *coins) {
        if (!coin.is_object() || !coin.contains("n") || !coin["n"].is_number_unsigned()) return std::nullopt;
        // Indexing a constant object requires the key to exist, so contains() is asked first and a
        // null stands in for a missing id, which fixed_hex then refuses.
        const auto txid = fixed_hex<32>(coin.contains("txid") ? coin["txid"] : Json());
        if (!txid) return std::nullopt;
        tx.coins.emplace_back(*txid, coin["n"].get<std::uint64_t>());
    }
    for (const auto& m : *outgoing) {
        if (!m.is_object() || !m.contains("address") || !m["address"].is_string() || !m.contains("value") ||
            !m["value"].is_number_unsigned()) {
            return std::nullopt;
        }
        // A memo has to be there at its full 512 bytes, or 1024 hex digits. A send with a missing
        // or shorter memo makes the entry unreadable.
        const auto memo = fixed_hex<512>(m.contains("memo") ? m["memo"] : Json());
        if (!memo) return std::nullopt;
        sapling::Memo bytes;
        bytes.bytes = *memo;
        tx.outgoing_metadata.push_back({m["address"].get<std::string>(), m["value"].get<std::uint64_t>(), bytes});
    }
    if (const auto replaced = entry.find("replaced_by"); replaced != entry.end()) {
        const auto value = fixed_hex<32>(*replaced);
        if (!value) return std::nullopt;
        tx.replaced_by = *value;
    }
    return std::pair{std::move(tx), *expired};
}

}  // namespace

// Each map is read in its own block, so the first lock is gone before the second is taken. Entries
// without raw bytes are left out: the reader rebuilds a send from those bytes, and one entry it
// cannot read would cost the whole list.
Bytes pending_sends_bytes(const lightwallet::LightWallet& wallet) {
    Json sends = Json::array();
    {
        auto mempool = wallet.mempool_txs().read();
        for (const auto& [id, tx] : *mempool) {
            if (!tx.raw.empty()) sends.push_back(send_json(tx, false));
        }
    }
    {
        auto expired = wallet.expired_txs().read();
        for (const auto& [id, tx] : *expired) {
            if (!tx.raw.empty()) sends.push_back(send_json(tx, true));
        }
    }
    const std::string text = Json{{"version", kVersion}, {"sends", std::move(sends)}}.dump() + "\n";
    return Bytes(text.begin(), text.end());
}

std::variant<PendingSends, std::string> read_pending_sends(std::span<const std::uint8_t> bytes) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next line reports as an error text.
    const Json file = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (file.is_discarded() || !file.is_object()) return std::string("not a list of sends");
    const auto version = file.find("version");
    if (version == file.end() || !version->is_number_unsigned() || version->get<std::uint64_t>() != kVersion) {
        return std::string("a list of sends of an unknown version");
    }
    const auto sends = file.find("sends");
    if (sends == file.end() || !sends->is_array()) return std::string("no list of sends");
    PendingSends out;
    for (const auto& entry : *sends) {
        auto send = read_send(entry);
        if (!send) return std::string("a send that does not read");
        // The id is copied out before the record is moved into the map. Should two entries of the
        // same kind carry the same id, the later one replaces the earlier.
        const TxId txid = send->first.txid;
        send->first.expired_earlier = send->second;
        (send->second ? out.expired : out.pending).insert_or_assign(txid, std::move(send->first));
    }
    return out;
}

void restore_pending_sends(lightwallet::LightWallet& wallet, PendingSends sends) {
    wallet.take_pending_sends(std::move(sends.pending), std::move(sends.expired));
}

}  // namespace lightclient
