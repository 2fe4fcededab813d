#pragma once

// secp256k1 keys and BIP 32 private derivation for the wallet's transparent addresses.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace sapling::transparent {

// A secp256k1 secret key: 32 bytes, non-zero and below the group order. Wiped on destruction.
class SecretKey {
public:
    // Nothing when the bytes are not a valid secret key.
    static std::optional<SecretKey> fromBytes(std::span<const std::uint8_t> bytes);
    SecretKey(const SecretKey&) = default;
    SecretKey& operator=(const SecretKey&) = default;
    ~SecretKey();

    const std::array<std::uint8_t, 32>& bytes() const { return bytes_; }
    // The 33-byte compressed public key.
    std::array<std::uint8_t, 33> publicKeyCompressed() const;
    // Constant-time comparison.
    friend bool operator==(const SecretKey& a, const SecretKey& b);

private:
    SecretKey() = default;
    std::array<std::uint8_t, 32> bytes_{};
};

// The two libsecp256k1 failures derivation can meet.
enum class Bip32Error { InvalidSecretKey, InvalidTweak };
// "secp: malformed or out-of-range secret key", "secp: bad tweak".
std::string describe(Bip32Error error);

struct ChildIndex {
    enum class Kind { Normal, Hardened } kind;
    std::uint32_t raw;  // hardened indices carry bit 31

    static ChildIndex normal(std::uint32_t n) { return ChildIndex{Kind::Normal, n}; }
    static ChildIndex hardened(std::uint32_t n) { return ChildIndex{Kind::Hardened, n | 0x80000000u}; }
};

class ExtendedPrivKey;
using DerivationResult = std::variant<ExtendedPrivKey, Bip32Error>;

// The BIP 32 extended private key: a secret key and a 32-byte chain code.
class ExtendedPrivKey {
public:
    ExtendedPrivKey(const SecretKey& key, const std::array<std::uint8_t, 32>& chainCode)
        : privateKey_(key), chainCode_(chainCode) {}
    ExtendedPrivKey(const ExtendedPrivKey&) = default;
    ExtendedPrivKey& operator=(const ExtendedPrivKey&) = default;
    ~ExtendedPrivKey();

    // I = HMAC-SHA512("Bitcoin seed", seed); key = I_L (must be valid), chain code = I_R.
    static DerivationResult withSeed(std::span<const std::uint8_t> seed);
    // CKDpriv; a kind that does not match the raw index is an invalid tweak, as is a zero sum.
    DerivationResult derivePrivateKey(const ChildIndex& child) const;

    const SecretKey& privateKey() const { return privateKey_; }
    const std::array<std::uint8_t, 32>& chainCode() const { return chainCode_; }

    // The "xprv" text of a master key (depth 0, no parent, child 0), version 0x0488ADE4.
    std::string toMasterXprv() const;

private:
    SecretKey privateKey_;
    std::array<std::uint8_t, 32> chainCode_{};
};

// WIF: Base58Check of version || key || 0x01 (the compressed-key marker the wallet always writes).
std::string encodeWif(const SecretKey& key, std::span<const std::uint8_t> version);
// A WIF text with a valid check: one version byte, the key, and an optional 0x01 marker.
std::optional<SecretKey> decodeWif(std::string_view text);

// The pay-to-public-key-hash address of the key's compressed public key.
std::string addressOf(const SecretKey& key, std::span<const std::uint8_t> prefix);

}  // namespace sapling::transparent
