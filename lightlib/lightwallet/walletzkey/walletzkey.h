#pragma once

// The key records: one WalletZKey per Sapling key (derived, imported spending key or imported
// viewing key) and one WalletTKey per transparent key, with their file layouts and the sealing,
// locking and unlocking that wallet encryption applies to each.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lightlib/lightwallet/config.h"
#include "lightlib/lightwallet/data/serialize.h"
#include "lightlib/lightwallet/error.h"
#include "sapling/keys/zip32.h"
#include "sapling/transparent/bip32.h"

namespace lightwallet {

using lightclient::LightClientConfig;

// The secret box key of the wallet, wiped when it goes. Made from a passphrase it is
// SHA-256(SHA-256(passphrase)), the derivation of files up to version 9; a default one is
// zeros for a derivation to fill (key_derivation.h).
struct WalletKey {
    std::array<std::uint8_t, 32> bytes{};
    WalletKey() = default;
    explicit WalletKey(std::string_view passphrase);
    WalletKey(const WalletKey&);
    WalletKey& operator=(const WalletKey&);
    ~WalletKey();
};

// The secret box (XSalsa20-Poly1305, tag first) with a fresh nonce; and the opening.
struct Sealed {
    Bytes ciphertext;
    Bytes nonce;
};
Sealed seal(const WalletKey& key, std::span<const std::uint8_t> plaintext);
// Nothing when the key is wrong or the data are damaged (including a nonce that is not 24 bytes).
std::optional<Bytes> open(const WalletKey& key, std::span<const std::uint8_t> ciphertext,
                          std::span<const std::uint8_t> nonce);

enum class ZKeyType : std::uint32_t { HdKey = 0, ImportedSpendingKey = 1, ImportedViewKey = 2 };
enum class TKeyType : std::uint32_t { HdKey = 0, ImportedKey = 1 };

struct WalletZKey {
    ZKeyType keytype = ZKeyType::HdKey;
    bool locked = false;
    std::optional<sapling::ExtendedSpendingKey> extsk;
    sapling::ExtendedFullViewingKey extfvk;
    sapling::PaymentAddress zaddress;  // memory only: the default address of extfvk
    std::optional<std::uint32_t> hdkey_num;
    std::optional<Bytes> enc_key;
    std::optional<Bytes> nonce;

    static WalletZKey from_hd_spending_key(std::uint32_t hdkey_num, const sapling::ExtendedSpendingKey& extsk);
    static WalletZKey from_hd_viewing_key(std::uint32_t hdkey_num, const sapling::ExtendedFullViewingKey& extfvk);
    static WalletZKey from_imported_spending_key(const sapling::ExtendedSpendingKey& extsk);
    static WalletZKey from_imported_viewing_key(const sapling::ExtendedFullViewingKey& extfvk);

    static ReadResult<WalletZKey> read(ByteReader& in);
    void write(Bytes& out) const;

    bool has_spending_key() const { return extsk.has_value() || enc_key.has_value() || hdkey_num.has_value(); }
    // Seals an imported spending key, then locks.
    Status encrypt(const WalletKey& key);
    Status lock();
    Status unlock(const LightClientConfig& config, std::span<const std::uint8_t, 64> bip39_seed, const WalletKey& key);
    Status remove_encryption();
};

struct WalletTKey {
    TKeyType keytype = TKeyType::HdKey;
    bool locked = false;
    std::string address;
    std::optional<sapling::transparent::SecretKey> tkey;
    std::optional<Bytes> enc_key;
    std::optional<Bytes> nonce;

    static WalletTKey from_key(TKeyType keytype, const sapling::transparent::SecretKey& key, std::string address);

    static ReadResult<WalletTKey> read(ByteReader& in);
    void write(Bytes& out) const;

    Status encrypt(const WalletKey& key);
    Status lock();
    Status unlock(const WalletKey& key);
    Status remove_encryption();
};

}  // namespace lightwallet
