/*
 * Holds secp256k1 secret keys, derives child keys from a seed, and converts keys to and from their
 * text forms. A seed becomes a master key through withSeed, and each derivePrivateKey call goes
 * one level down. Every SecretKey made from raw bytes passes through SecretKey::fromBytes, so
 * later code relies on its validity and aborts if libsecp256k1 disagrees. Key and chain code
 * members are wiped when their objects are destroyed.
 */
#include "sapling/transparent/bip32.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <secp256k1.h>
#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "sapling/transparent/encoding.h"
#include "sapling/transparent/secp256k1_context.h"

namespace sapling::transparent {

namespace {

std::array<std::uint8_t, 64> hmacSha512(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, 64> out{};
    unsigned int len = 0;
    if (!HMAC(EVP_sha512(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &len) ||
        len != 64) {
        std::abort();
    }
    return out;
}

}  // namespace

// The default constructor is private, so this is where the range rule is enforced. A refused key
// is still wiped, since the local k is destroyed on return.
std::optional<SecretKey> SecretKey::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 32) return std::nullopt;
    SecretKey k;
    std::memcpy(k.bytes_.data(), bytes.data(), 32);
    if (secp256k1_ec_seckey_verify(secp256k1_context_static, k.bytes_.data()) != 1) return std::nullopt;
    return k;
}

SecretKey::~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

bool operator==(const SecretKey& a, const SecretKey& b) {
    return sodium_memcmp(a.bytes_.data(), b.bytes_.data(), 32) == 0;
}

std::array<std::uint8_t, 33> SecretKey::publicKeyCompressed() const {
    secp256k1_pubkey pk;
    if (secp256k1_ec_pubkey_create(signingContext(), &pk, bytes_.data()) != 1) std::abort();  // key is valid
    std::array<std::uint8_t, 33> out{};
    std::size_t len = out.size();
    secp256k1_ec_pubkey_serialize(secp256k1_context_static, out.data(), &len, &pk, SECP256K1_EC_COMPRESSED);
    return out;
}

std::string describe(Bip32Error error) {
    switch (error) {
        case Bip32Error::InvalidSecretKey:
            return "secp: malformed or out-of-range secret key";
        case Bip32Error::InvalidTweak:
            return "secp: bad tweak";
    }
    return "secp: error";
}

ExtendedPrivKey::~ExtendedPrivKey() { sodium_memzero(chainCode_.data(), chainCode_.size()); }

DerivationResult ExtendedPrivKey::withSeed(std::span<const std::uint8_t> seed) {
    static constexpr std::uint8_t kKey[] = {'B', 'i', 't', 'c', 'o', 'i', 'n', ' ', 's', 'e', 'e', 'd'};
    auto i = hmacSha512(kKey, seed);
    // The left half of the HMAC output is the candidate key and the right half the chain code. A
    // left half of zero or not below the group order makes the seed unusable.
    const auto key = SecretKey::fromBytes(std::span<const std::uint8_t>(i.data(), 32));
    std::array<std::uint8_t, 32> chain{};
    std::memcpy(chain.data(), i.data() + 32, 32);
    sodium_memzero(i.data(), i.size());
    if (!key) return Bip32Error::InvalidSecretKey;
    ExtendedPrivKey out(*key, chain);
    sodium_memzero(chain.data(), chain.size());
    return out;
}

DerivationResult ExtendedPrivKey::derivePrivateKey(const ChildIndex& child) const {
    const bool hardenedBit = (child.raw & 0x80000000u) != 0;
    // The fields of a ChildIndex can disagree: normal(0x80000000) has kind Normal but bit 31 set.
    // Such an index is refused rather than derived as either kind.
    if ((child.kind == ChildIndex::Kind::Hardened) != hardenedBit) return Bip32Error::InvalidTweak;
    std::vector<std::uint8_t> data;
    // Both branches give 33 bytes plus a 4-byte index, 37 in all. Reserving that up front avoids a
    // reallocation that would leave an unwiped copy of the secret key.
    data.reserve(37);
    // Hardened children mix in the secret key, padded with a zero byte to the length of a public
    // key. Normal children use the public key, so their public keys can also be derived without
    // the secret.
    if (hardenedBit) {
        data.push_back(0);
        data.insert(data.end(), privateKey_.bytes().begin(), privateKey_.bytes().end());
    } else {
        const auto pk = privateKey_.publicKeyCompressed();
        data.insert(data.end(), pk.begin(), pk.end());
    }
    // The index goes in big-endian: hardened child 44 has raw 0x8000002C and is appended as 80 00
    // 00 2C.
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(child.raw >> shift));
    auto i = hmacSha512(chainCode_, data);
    sodium_memzero(data.data(), data.size());

    std::array<std::uint8_t, 32> childKey{};
    std::memcpy(childKey.data(), i.data(), 32);
    std::array<std::uint8_t, 32> chain{};
    std::memcpy(chain.data(), i.data() + 32, 32);
    sodium_memzero(i.data(), i.size());
    // Wipes both arrays on each return below. It is declared after them, so it is destroyed first,
    // while they still exist, and the returned key has been built by then.
    struct Wipe {
        std::array<std::uint8_t, 32>& a;
        std::array<std::uint8_t, 32>& b;
        ~Wipe() {
            sodium_memzero(a.data(), a.size());
            sodium_memzero(b.data(), b.size());
        }
    } wipe{childKey, chain};

    // The left half must itself be a valid scalar before the parent key is added. Nothing moves on
    // to the next index; the caller gets the error and decides.
    if (secp256k1_ec_seckey_verify(secp256k1_context_static, childKey.data()) != 1) return Bip32Error::InvalidSecretKey;
    // childKey := IL + parent key mod n; fails when the sum is zero.
    if (secp256k1_ec_seckey_tweak_add(secp256k1_context_static, childKey.data(), privateKey_.bytes().data()) != 1) {
        return Bip32Error::InvalidTweak;
    }
    const auto key = SecretKey::fromBytes(childKey);
    if (!key) return Bip32Error::InvalidTweak;
    return ExtendedPrivKey(*key, chain);
}

std::string ExtendedPrivKey::toMasterXprv() const {
    // Four version bytes, then nine zeros for depth, parent fingerprint and child number; with the
    // chain code and the padded key that makes 13 + 32 + 33 = 78 bytes. The object does not record
    // its depth or parent, so call this on a master key only.
    std::vector<std::uint8_t> payload = {0x04, 0x88, 0xad, 0xe4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    payload.insert(payload.end(), chainCode_.begin(), chainCode_.end());
    payload.push_back(0);
    payload.insert(payload.end(), privateKey_.bytes().begin(), privateKey_.bytes().end());
    // The version bytes already start the payload, so the separate version argument is empty.
    std::string out = base58CheckEncode(payload, {});
    sodium_memzero(payload.data(), payload.size());
    return out;
}

std::string encodeWif(const SecretKey& key, std::span<const std::uint8_t> version) {
    static constexpr std::uint8_t kCompressed[] = {0x01};
    return base58CheckEncode(key.bytes(), version, kCompressed);
}

std::optional<SecretKey> decodeWif(std::string_view text) {
    auto payload = base58CheckDecode(text);
    if (!payload) return std::nullopt;
    std::optional<SecretKey> key;
    // 33 bytes are version and key, 34 add the marker; a 34-byte payload ending in anything else
    // leaves key empty. The version byte is skipped without comparison, so the caller does not
    // learn which network the text was for.
    if (payload->size() == 33 || (payload->size() == 34 && payload->back() == 0x01)) {
        key = SecretKey::fromBytes(std::span<const std::uint8_t>(payload->data() + 1, 32));
    }
    sodium_memzero(payload->data(), payload->size());
    return key;
}

// The address depends on the key's serialisation: the uncompressed form of the same key would hash
// to a different one.
std::string addressOf(const SecretKey& key, std::span<const std::uint8_t> prefix) {
    return p2pkhAddress(hash160(key.publicKeyCompressed()), prefix);
}

}  // namespace sapling::transparent
