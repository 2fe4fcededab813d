/*
 * Checks key derivation, secret key limits and the WIF text form. Derivation is walked from a
 * fixed seed to a row of accounts and compared with published vectors, including the viewing keys
 * expanded from each account key. The other tests cover the refusals: child indexes that
 * contradict their kind, keys outside the valid range, and texts with a wrong check.
 */
#include "sapling/transparent/bip32.h"

#include <gtest/gtest.h>

#include <numeric>

#include "sapling/hash/prf.h"
#include "sapling/support/vectors.h"
#include "sapling/transparent/encoding.h"

namespace sapling::transparent {
namespace {

// A failed derivation is recorded first and then ends the test, because std::get throws when the
// variant holds the error.
ExtendedPrivKey derive(const ExtendedPrivKey& key, const ChildIndex& child) {
    auto r = key.derivePrivateKey(child);
    EXPECT_TRUE(std::holds_alternative<ExtendedPrivKey>(r));
    return std::get<ExtendedPrivKey>(r);
}

// The vectors walk m / 44' / 133' / account' from the seed 00 01 .. 1f; each row gives the
// account key's chain code, compressed public key and its hash160, and the two outgoing viewing
// keys PRF^expand(c, [0xD0] || pk) splits into (external, internal).
TEST(Bip32Test, AccountKeyVectors) {
    std::array<std::uint8_t, 32> seed{};
    std::iota(seed.begin(), seed.end(), 0);
    const auto master = std::get<ExtendedPrivKey>(ExtendedPrivKey::withSeed(seed));
    // The steps 44' and 133' are common to the rows, so they are derived once and only the account
    // step is repeated.
    const ExtendedPrivKey coin = derive(derive(master, ChildIndex::hardened(44)), ChildIndex::hardened(133));
    const auto rows = test::loadVectorRows("bip_0032.json");
    ASSERT_EQ(rows.size(), 10u);
    for (const auto& row : rows) {
        const auto account = row.at("account").get<std::uint32_t>();
        SCOPED_TRACE(account);
        const ExtendedPrivKey key = derive(coin, ChildIndex::hardened(account));
        EXPECT_EQ(test::toHex(key.chainCode()), row.at("c"));
        const auto pk = key.privateKey().publicKeyCompressed();
        EXPECT_EQ(test::toHex(pk), row.at("pk"));
        EXPECT_EQ(test::toHex(hash160(pk)), row.at("address"));
        // The input to the expansion is the tag byte followed by the 33-byte compressed key, 34
        // bytes in all. The 64-byte result is then split in the middle.
        std::vector<std::uint8_t> t = {0xd0};
        t.insert(t.end(), pk.begin(), pk.end());
        const Hash512 ovks = prfExpand(key.chainCode(), t);
        EXPECT_EQ(test::toHex(std::span<const std::uint8_t>(ovks.data(), 32)), row.at("external_ovk"));
        EXPECT_EQ(test::toHex(std::span<const std::uint8_t>(ovks.data() + 32, 32)), row.at("internal_ovk"));
    }
}

TEST(Bip32Test, MismatchedChildKindsAreInvalidTweaks) {
    std::array<std::uint8_t, 64> seed{};
    const auto master = std::get<ExtendedPrivKey>(ExtendedPrivKey::withSeed(seed));
    // Kind and top bit must agree. A hardened index has 0x80000000 set, so 44' is 0x8000002c; a
    // hardened 5 lacks the bit and a normal 0x80000005 has it, and both are refused.
    const ChildIndex badHardened{ChildIndex::Kind::Hardened, 5};
    const ChildIndex badNormal{ChildIndex::Kind::Normal, 0x80000005u};
    for (const ChildIndex& c : {badHardened, badNormal}) {
        const auto r = master.derivePrivateKey(c);
        ASSERT_TRUE(std::holds_alternative<Bip32Error>(r));
        EXPECT_EQ(describe(std::get<Bip32Error>(r)), "secp: bad tweak");
    }
    EXPECT_EQ(describe(Bip32Error::InvalidSecretKey), "secp: malformed or out-of-range secret key");
    // Same seed and index, same key; different index, different key.
    const auto a = derive(master, ChildIndex::normal(0));
    EXPECT_EQ(derive(master, ChildIndex::normal(0)).privateKey(), a.privateKey());
    EXPECT_FALSE(derive(master, ChildIndex::normal(1)).privateKey() == a.privateKey());
}

// Valid secret keys run from 1 to the group order minus one. Zero and the order itself are
// refused, as is a 31-byte input whatever its value.
TEST(Bip32Test, SecretKeyRange) {
    EXPECT_FALSE(SecretKey::fromBytes(std::vector<std::uint8_t>(32, 0)).has_value());
    const auto order = test::fromHex("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141");
    EXPECT_FALSE(SecretKey::fromBytes(order).has_value());
    auto below = order;
    // The last byte is 0x41, so subtracting one needs no borrow and gives exactly the largest
    // valid key.
    below.back() -= 1;
    EXPECT_TRUE(SecretKey::fromBytes(below).has_value());
    EXPECT_FALSE(SecretKey::fromBytes(std::vector<std::uint8_t>(31, 1)).has_value());
}

TEST(Bip32Test, WifTexts) {
    const auto key = *SecretKey::fromBytes(test::fromHex("0c286a0e33cc963f0f756b34407511ffb0218e930fb39d63403e69533909a611"));
    const std::uint8_t bitcoinVersion[] = {0x80};
    const std::string wif = encodeWif(key, bitcoinVersion);
    EXPECT_EQ(wif, "KwdMAjGmerYanjeui5SHS7JkmpZvVipYvB2LJGU1ZxJwYvP98617");
    EXPECT_EQ(decodeWif(wif), key);
    // The uncompressed form has no trailing marker byte, yet decodes to an equal key, so a decoded
    // key does not tell which form it came from.
    EXPECT_EQ(decodeWif("5HueCGU8rMjxEXxiPuD5BDku4MkFqeZyd4dZ1jvhTVqvbTLvyTJ"), key);  // uncompressed form
    EXPECT_FALSE(decodeWif("KwdMAjGmerYanjeui5SHS7JkmpZvVipYvB2LJGU1ZxJwYvP98618").has_value());  // bad check
    const std::uint8_t zentara[] = {0xbc};
    // The payload left after the check bytes are removed is the version byte, 32 key bytes and the
    // 0x01 marker for a compressed key: 1 + 32 + 1 = 34.
    const auto decoded = base58CheckDecode(encodeWif(key, zentara));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), 34u);
    EXPECT_EQ(decoded->front(), 0xbc);
    EXPECT_EQ(decoded->back(), 0x01);
}

}  // namespace
}  // namespace sapling::transparent
