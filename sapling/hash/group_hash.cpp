/*
 * Derives Jubjub points from a personalisation and a message by hashing them after the fixed kUrs
 * bytes and decoding the digest as a point. A digest may decode to nothing, so findGroupHash
 * retries with a counter byte, while diversifyHash makes one attempt and passes the failure on.
 */
#include "sapling/hash/group_hash.h"

#include <cstdlib>
#include <vector>

namespace sapling {

namespace {

// URS, the randomness beacon output (§beacon), as 64 ASCII bytes.
constexpr std::string_view kUrs = "096b36a5804bfacef1691e173c366a47ff5ba84a44f26ddd7e8d9f79d5b42df0";

JubjubPoint mustFind(std::string_view personal, std::string_view message) {
    const auto p = findGroupHash(personal, ByteSpan(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
    if (!p) std::abort();  // the constants are known to exist
    return *p;
}

}  // namespace

std::optional<JubjubPoint> groupHash(std::string_view personal8, ByteSpan message) {
    const Hash256 h = blake2s256(
        personal8, {ByteSpan(reinterpret_cast<const std::uint8_t*>(kUrs.data()), kUrs.size()), message});
    const auto p = JubjubPoint::fromBytes(h);
    if (!p) return std::nullopt;
    // The cofactor multiplication removes any small-order part; a point that was wholly of small
    // order becomes the identity and is refused.
    const JubjubPoint q = p->mulByCofactor();
    if (q.isIdentity()) return std::nullopt;
    return q;
}

std::optional<JubjubPoint> findGroupHash(std::string_view personal8, ByteSpan message) {
    std::vector<std::uint8_t> input(message.begin(), message.end());
    input.push_back(0);
    for (unsigned i = 0; i < 256; ++i) {
        // Overwrites the one appended byte: "v" is tried as "v" 00, then "v" 01, and so on.
        input.back() = static_cast<std::uint8_t>(i);
        if (auto p = groupHash(personal8, input)) return p;
    }
    return std::nullopt;
}

std::optional<JubjubPoint> diversifyHash(std::span<const std::uint8_t, 11> diversifier) {
    return groupHash("Zcash_gd", diversifier);
}

const SaplingGenerators& generators() {
    // Initialised by position, so the order must match the fields of SaplingGenerators.
    static const SaplingGenerators g{
        FixedBaseTable(mustFind("Zcash_G_", "")), FixedBaseTable(mustFind("Zcash_H_", "")),
        FixedBaseTable(mustFind("Zcash_J_", "")), FixedBaseTable(mustFind("Zcash_PH", "r")),
        FixedBaseTable(mustFind("Zcash_cv", "v")), FixedBaseTable(mustFind("Zcash_cv", "r")),
    };
    return g;
}

}  // namespace sapling
