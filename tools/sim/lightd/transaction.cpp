#include "tools/sim/lightd/transaction.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

namespace zentara::sim::lightd {
namespace {

class Out {
public:
    explicit Out(Bytes& bytes) : bytes_(bytes) {}
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void compact(std::uint64_t v) {
        if (v < 0xFD) {
            bytes_.push_back(static_cast<std::uint8_t>(v));
        } else if (v <= 0xFFFF) {
            bytes_.push_back(0xFD);
            bytes_.push_back(static_cast<std::uint8_t>(v));
            bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
        } else {
            bytes_.push_back(0xFE);
            u32(static_cast<std::uint32_t>(v));
        }
    }
    template <class C>
    void raw(const C& c) {
        bytes_.insert(bytes_.end(), c.begin(), c.end());
    }

private:
    Bytes& bytes_;
};

class In {
public:
    explicit In(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool at_end() const { return pos_ == bytes_.size(); }
    std::uint64_t le(int width) {
        if (!need(static_cast<std::size_t>(width))) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(width);
        return v;
    }
    std::uint64_t compact() {
        const auto first = le(1);
        if (first < 0xFD) return first;
        if (first == 0xFD) return le(2);
        if (first == 0xFE) return le(4);
        return le(8);
    }
    template <std::size_t N>
    void raw(std::array<std::uint8_t, N>& out) {
        if (!need(N)) return;
        std::memcpy(out.data(), bytes_.data() + pos_, N);
        pos_ += N;
    }
    Bytes bytes(std::uint64_t count) {
        if (count > bytes_.size() || !need(static_cast<std::size_t>(count))) return {};
        Bytes out(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
        pos_ += static_cast<std::size_t>(count);
        return out;
    }
    void skip(std::size_t count) {
        if (need(count)) pos_ += count;
    }

private:
    bool need(std::size_t count) {
        if (!ok_ || bytes_.size() - pos_ < count) {
            ok_ = false;
            return false;
        }
        return true;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

constexpr std::size_t kJoinSplitSize = 1698;  // Groth16-proved JSDescription
constexpr const char* kBase58 = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

}  // namespace

Bytes serialize(const TransactionV4& tx) {
    Bytes bytes;
    Out out(bytes);
    out.u32(kV4Header);
    out.u32(kSaplingVersionGroupId);
    out.compact(tx.vin.size());
    for (const auto& in : tx.vin) {
        out.raw(in.prev_txid);
        out.u32(in.prev_index);
        out.compact(in.script.size());
        out.raw(in.script);
        out.u32(in.sequence);
    }
    out.compact(tx.vout.size());
    for (const auto& o : tx.vout) {
        out.u64(static_cast<std::uint64_t>(o.value));
        out.compact(o.script.size());
        out.raw(o.script);
    }
    out.u32(tx.lock_time);
    out.u32(tx.expiry_height);
    out.u64(static_cast<std::uint64_t>(tx.value_balance));
    out.compact(tx.spends.size());
    for (const auto& s : tx.spends) {
        out.raw(s.cv);
        out.raw(s.anchor);
        out.raw(s.nullifier);
        out.raw(s.rk);
        out.raw(s.proof);
        out.raw(s.spend_auth_sig);
    }
    out.compact(tx.outputs.size());
    for (const auto& o : tx.outputs) {
        out.raw(o.cv);
        out.raw(o.cmu);
        out.raw(o.epk);
        out.raw(o.enc_ciphertext);
        out.raw(o.out_ciphertext);
        out.raw(o.proof);
    }
    out.compact(0);  // no JoinSplits
    if (!tx.spends.empty() || !tx.outputs.empty()) out.raw(tx.binding_sig);
    return bytes;
}

std::optional<TransactionV4> parse_transaction(std::span<const std::uint8_t> bytes) {
    In in(bytes);
    TransactionV4 tx;
    if (in.le(4) != kV4Header || in.le(4) != kSaplingVersionGroupId) return std::nullopt;
    const auto vin_count = in.compact();
    for (std::uint64_t i = 0; in.ok() && i < vin_count; ++i) {
        TxIn input;
        in.raw(input.prev_txid);
        input.prev_index = static_cast<std::uint32_t>(in.le(4));
        input.script = in.bytes(in.compact());
        input.sequence = static_cast<std::uint32_t>(in.le(4));
        tx.vin.push_back(std::move(input));
    }
    const auto vout_count = in.compact();
    for (std::uint64_t i = 0; in.ok() && i < vout_count; ++i) {
        TxOut output;
        output.value = static_cast<std::int64_t>(in.le(8));
        output.script = in.bytes(in.compact());
        tx.vout.push_back(std::move(output));
    }
    tx.lock_time = static_cast<std::uint32_t>(in.le(4));
    tx.expiry_height = static_cast<std::uint32_t>(in.le(4));
    tx.value_balance = static_cast<std::int64_t>(in.le(8));
    const auto spend_count = in.compact();
    for (std::uint64_t i = 0; in.ok() && i < spend_count; ++i) {
        SaplingSpend s;
        in.raw(s.cv);
        in.raw(s.anchor);
        in.raw(s.nullifier);
        in.raw(s.rk);
        in.raw(s.proof);
        in.raw(s.spend_auth_sig);
        tx.spends.push_back(s);
    }
    const auto output_count = in.compact();
    for (std::uint64_t i = 0; in.ok() && i < output_count; ++i) {
        SaplingOutput o;
        in.raw(o.cv);
        in.raw(o.cmu);
        in.raw(o.epk);
        in.raw(o.enc_ciphertext);
        in.raw(o.out_ciphertext);
        in.raw(o.proof);
        tx.outputs.push_back(o);
    }
    const auto joinsplits = in.compact();
    if (joinsplits > 0) {
        if (joinsplits > bytes.size() / kJoinSplitSize) return std::nullopt;
        in.skip(static_cast<std::size_t>(joinsplits) * kJoinSplitSize + 32 + 64);
    }
    if (!tx.spends.empty() || !tx.outputs.empty()) in.raw(tx.binding_sig);
    if (!in.ok() || !in.at_end()) return std::nullopt;
    return tx;
}

Hash32 sha256d(std::span<const std::uint8_t> bytes) {
    Hash32 first{};
    Hash32 second{};
    ::SHA256(bytes.data(), bytes.size(), first.data());
    ::SHA256(first.data(), first.size(), second.data());
    return second;
}

std::string txid_hex(const Hash32& txid) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (auto it = txid.rbegin(); it != txid.rend(); ++it) {
        text += digits[*it >> 4];
        text += digits[*it & 15];
    }
    return text;
}

std::optional<Bytes> p2pkh_script(const std::string& address) {
    // Base58 to bytes, big-endian, leading '1's as zero bytes.
    Bytes number;
    for (char c : address) {
        const char* at = std::strchr(kBase58, c);
        if (!at || c == '\0') return std::nullopt;
        int carry = static_cast<int>(at - kBase58);
        for (auto it = number.rbegin(); it != number.rend(); ++it) {
            carry += 58 * *it;
            *it = static_cast<std::uint8_t>(carry & 0xFF);
            carry >>= 8;
        }
        while (carry) {
            number.insert(number.begin(), static_cast<std::uint8_t>(carry & 0xFF));
            carry >>= 8;
        }
    }
    const auto zeros = std::find_if(address.begin(), address.end(), [](char c) { return c != '1'; }) - address.begin();
    number.insert(number.begin(), static_cast<std::size_t>(zeros), 0);
    if (number.size() < 4 + 20 + 1) return std::nullopt;
    const std::span<const std::uint8_t> payload(number.data(), number.size() - 4);
    const Hash32 check = sha256d(payload);
    if (!std::equal(check.begin(), check.begin() + 4, number.end() - 4)) return std::nullopt;
    Bytes script = {0x76, 0xA9, 0x14};
    script.insert(script.end(), payload.end() - 20, payload.end());
    script.push_back(0x88);
    script.push_back(0xAC);
    return script;
}

}  // namespace zentara::sim::lightd
