/*
 * Builds the wallet's shielded and transparent key records, reads and writes them, and moves them
 * between plain, locked and unlocked states. encrypt passes the secret through seal, keeps the
 * result in enc_key and nonce, and ends in lock, which drops the plaintext key; unlock brings it
 * back through open. A shielded HD key has no sealed copy and is derived again from the seed and
 * its number. For sealed keys encrypt must come before lock, and remove_encryption works only
 * while unlocked.
 */
#include "lightlib/lightwallet/walletzkey/walletzkey.h"

#include <sodium.h>

#include "lightlib/lightwallet/data/records.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/transparent/encoding.h"

namespace lightwallet {
namespace {

constexpr std::size_t kNonceSize = crypto_secretbox_NONCEBYTES;
const char* kDecryptionFailed = "Decryption failed. Is your password correct?";
const char* kBadSecretKey = "secp: malformed or out-of-range secret key";

// Versions 0 and 1 pass and share one layout; from 2 up the read stops before any other field is
// consumed.
ReadResult<std::uint8_t> read_record_version(ByteReader& in) {
    LIGHTWALLET_READ(version, read_u8(in));
    if (version > 1) return invalid_data("Unknown key record version " + std::to_string(version));
    return version;
}

void write_bytes(Bytes& out, const Bytes& b) { write_byte_vector(out, b); }

std::string address_debug(const sapling::PaymentAddress& a) { return to_hex(a.toBytes()); }
std::string fvk_debug(const sapling::ExtendedFullViewingKey& k) { return to_hex(k.toBytes()); }

}  // namespace

// The result depends on the passphrase alone, so entering it again rebuilds the key that opens
// earlier sealed copies.
WalletKey::WalletKey(std::string_view passphrase) {
    std::array<std::uint8_t, 32> once{};
    crypto_hash_sha256(once.data(), reinterpret_cast<const unsigned char*>(passphrase.data()), passphrase.size());
    crypto_hash_sha256(bytes.data(), once.data(), once.size());
    // One more hash of this digest gives the key, so it is wiped like the key itself.
    sodium_memzero(once.data(), once.size());
}

// Each copy holds its own secret bytes and wipes them in its own destructor. Declaring the copy
// operations also means there is no implicit move: a moved-from key keeps its bytes until it is
// destroyed.
WalletKey::WalletKey(const WalletKey& other) : bytes(other.bytes) {}

WalletKey& WalletKey::operator=(const WalletKey& other) {
    bytes = other.bytes;
    return *this;
}

WalletKey::~WalletKey() { sodium_memzero(bytes.data(), bytes.size()); }

// Each call draws a new random nonce, because a nonce must not repeat under one key. The nonce is
// needed to open the box, so callers store it beside the ciphertext.
Sealed seal(const WalletKey& key, std::span<const std::uint8_t> plaintext) {
    Sealed out;
    out.nonce.resize(kNonceSize);
    randombytes_buf(out.nonce.data(), out.nonce.size());
    // The tag adds 16 bytes: a 32-byte transparent key becomes 48 bytes.
    out.ciphertext.resize(plaintext.size() + crypto_secretbox_MACBYTES);
    crypto_secretbox_easy(out.ciphertext.data(), plaintext.data(), plaintext.size(), out.nonce.data(),
                          key.bytes.data());
    return out;
}

std::optional<Bytes> open(const WalletKey& key, std::span<const std::uint8_t> ciphertext,
                          std::span<const std::uint8_t> nonce) {
    // Both lengths are checked first: libsodium reads the nonce through a bare pointer, and the
    // unsigned subtraction below would wrap for input shorter than the tag. Exactly 16 bytes is
    // accepted as a sealed empty message.
    if (nonce.size() != kNonceSize || ciphertext.size() < crypto_secretbox_MACBYTES) return std::nullopt;
    Bytes plain(ciphertext.size() - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(plain.data(), ciphertext.data(), ciphertext.size(), nonce.data(),
                                   key.bytes.data()) != 0) {
        return std::nullopt;
    }
    return plain;
}

// --- shielded keys ---

WalletZKey WalletZKey::from_hd_spending_key(std::uint32_t hdkey_num, const sapling::ExtendedSpendingKey& extsk) {
    auto extfvk = extsk.toExtendedFullViewingKey();
    // Computed before the return, whose braces are evaluated left to right and would move extfvk
    // away first.
    auto address = extfvk.defaultAddress().second;
    return WalletZKey{ZKeyType::HdKey, false, extsk, std::move(extfvk), address, hdkey_num, std::nullopt, std::nullopt};
}

// Starts locked, as there is no spending key in memory; hdkey_num is what lets unlock derive it
// later.
WalletZKey WalletZKey::from_hd_viewing_key(std::uint32_t hdkey_num, const sapling::ExtendedFullViewingKey& extfvk) {
    return WalletZKey{ZKeyType::HdKey, true,         std::nullopt, extfvk, extfvk.defaultAddress().second,
                      hdkey_num,       std::nullopt, std::nullopt};
}

// With no HD number the key cannot be derived from the seed, so lock refuses until encrypt has
// stored a sealed copy.
WalletZKey WalletZKey::from_imported_spending_key(const sapling::ExtendedSpendingKey& extsk) {
    auto extfvk = extsk.toExtendedFullViewingKey();
    auto address = extfvk.defaultAddress().second;
    return WalletZKey{ZKeyType::ImportedSpendingKey,
                      false,
                      extsk,
                      std::move(extfvk),
                      address,
                      std::nullopt,
                      std::nullopt,
                      std::nullopt};
}

WalletZKey WalletZKey::from_imported_viewing_key(const sapling::ExtendedFullViewingKey& extfvk) {
    return WalletZKey{ZKeyType::ImportedViewKey,      false,        std::nullopt, extfvk,
                      extfvk.defaultAddress().second, std::nullopt, std::nullopt, std::nullopt};
}

// Fields are consumed in exactly the order write emits them; a change to one needs the same change
// in the other.
ReadResult<WalletZKey> WalletZKey::read(ByteReader& in) {
    if (auto v = read_record_version(in); !v) return v.error();
    LIGHTWALLET_READ(type, read_u32(in));
    // Checked before the cast below: a value outside the enum would match no case in lock or
    // unlock, yet still change the flag.
    if (type > 2) return invalid_input("Unknown zkey type " + std::to_string(type));
    LIGHTWALLET_READ(locked, read_bool(in));
    LIGHTWALLET_READ(extsk, read_optional<sapling::ExtendedSpendingKey>(in, read_extsk));
    LIGHTWALLET_READ(extfvk, read_extfvk(in));
    LIGHTWALLET_READ(hdkey_num, read_optional<std::uint32_t>(in, read_u32));
    LIGHTWALLET_READ(enc_key, read_optional<Bytes>(in, read_byte_vector));
    LIGHTWALLET_READ(nonce, read_optional<Bytes>(in, read_byte_vector));
    auto address = extfvk.defaultAddress().second;
    return WalletZKey{static_cast<ZKeyType>(type), locked,          std::move(extsk),
                      std::move(extfvk),           address,         hdkey_num,
                      std::move(enc_key),          std::move(nonce)};
}

// extsk goes out as plain bytes whenever it is present, so a record carries only the sealed form
// when it is written after lock.
void WalletZKey::write(Bytes& out) const {
    write_u8(out, 1);
    write_u32(out, static_cast<std::uint32_t>(keytype));
    write_bool(out, locked);
    write_optional(out, extsk, [](Bytes& o, const sapling::ExtendedSpendingKey& k) {
        auto bytes = k.toBytes();
        write_raw(o, bytes);
        sodium_memzero(bytes.data(), bytes.size());
    });
    write_raw(out, extfvk.toBytes());
    write_optional(out, hdkey_num, write_u32);
    write_optional(out, enc_key, write_bytes);
    write_optional(out, nonce, write_bytes);
}

// Only an imported spending key is sealed; the other types go straight to lock. An imported key
// already locked has no extsk and is refused with its record unchanged.
Status WalletZKey::encrypt(const WalletKey& key) {
    if (keytype == ZKeyType::ImportedSpendingKey) {
        if (!extsk) return Error::invalid_input("Can't encrypt an imported spending key that isn't in memory");
        auto bytes = extsk->toBytes();
        auto sealed = seal(key, bytes);
        sodium_memzero(bytes.data(), bytes.size());
        enc_key = std::move(sealed.ciphertext);
        nonce = std::move(sealed.nonce);
    }
    return lock();
}

// Drops the spending key only when unlock has a way to restore it. An error returns before
// anything changes, and locking twice is harmless.
Status WalletZKey::lock() {
    switch (keytype) {
        case ZKeyType::HdKey:
            if (!hdkey_num) return Error::invalid_data("HD key without its number");
            extsk.reset();
            break;
        case ZKeyType::ImportedSpendingKey:
            if (!enc_key || !nonce) return Error::invalid_input("Can't lock when imported key is not encrypted");
            extsk.reset();
            break;
        case ZKeyType::ImportedViewKey:
            break;
    }
    locked = true;
    return std::nullopt;
}

// HD keys use the seed and config and ignore the wallet key; imported spending keys do the
// reverse. extsk and locked are set only after the checks pass, so a failure leaves the record as
// it was.
Status WalletZKey::unlock(const LightClientConfig& config, std::span<const std::uint8_t, 64> bip39_seed,
                          const WalletKey& key) {
    switch (keytype) {
        case ZKeyType::HdKey: {
            if (!hdkey_num) return Error::invalid_data("HD key without its number");
            auto master = sapling::ExtendedSpendingKey::master(bip39_seed);
            // The ZIP 32 account path, with each step hardened: number 5 gives
            // m/32'/coin_type'/5'.
            const std::uint32_t path[] = {32 | sapling::kHardened, config.coin_type() | sapling::kHardened,
                                          *hdkey_num | sapling::kHardened};
            auto derived = master->derivePath(path);
            auto derived_fvk = derived.toExtendedFullViewingKey();
            auto derived_address = derived_fvk.defaultAddress().second;
            // A different seed, coin type or number yields another address, and is caught here
            // before the derived key is stored.
            if (!(derived_address == zaddress)) {
                return Error::invalid_data("zaddress mismatch at " + std::to_string(*hdkey_num) + ". " +
                                           address_debug(derived_address) + " vs " + address_debug(zaddress));
            }
            // The address reflects only part of the viewing key, so the whole key is compared too.
            if (!(derived_fvk == extfvk)) {
                return Error::invalid_data("fvk mismatch at " + std::to_string(*hdkey_num) + ". " +
                                           fvk_debug(derived_fvk) + " vs " + fvk_debug(extfvk));
            }
            extsk = derived;
            break;
        }
        case ZKeyType::ImportedSpendingKey: {
            if (!enc_key || !nonce) return Error::invalid_data("Imported spending key without its sealed copy");
            auto plain = open(key, *enc_key, *nonce);
            if (!plain) return Error::invalid_data(kDecryptionFailed);
            SpanReader reader(*plain);
            auto opened = read_extsk(reader);
            // Wiped before the result is tested, so the failure path leaves no plaintext in this
            // buffer either.
            sodium_memzero(plain->data(), plain->size());
            if (!opened) return Error::from(opened.error());
            extsk = std::move(opened.value());
            break;
        }
        case ZKeyType::ImportedViewKey:
            break;
    }
    locked = false;
    return std::nullopt;
}

// While locked, the sealed copy is the only form of an imported key, and clearing it would lose
// the key.
Status WalletZKey::remove_encryption() {
    if (locked) return Error::invalid_input("Can't remove encryption while locked");
    if (keytype == ZKeyType::ImportedSpendingKey) {
        enc_key.reset();
        nonce.reset();
    }
    return std::nullopt;
}

// --- transparent keys ---

WalletTKey WalletTKey::from_key(TKeyType keytype, const sapling::transparent::SecretKey& key, std::string address) {
    // The address is stored as given, without a comparison with the key, so the caller must pass a
    // matching pair.
    return WalletTKey{keytype, false, std::move(address), key, std::nullopt, std::nullopt};
}

ReadResult<WalletTKey> WalletTKey::read(ByteReader& in) {
    if (auto v = read_record_version(in); !v) return v.error();
    LIGHTWALLET_READ(type, read_u32(in));
    if (type > 1) return invalid_input("Unknown tkey type " + std::to_string(type));
    LIGHTWALLET_READ(locked, read_bool(in));
    LIGHTWALLET_READ(address, read_text(in));
    LIGHTWALLET_READ(raw, read_optional<std::array<std::uint8_t, 32>>(in, read_array<32>));
    std::optional<sapling::transparent::SecretKey> tkey;
    if (raw) {
        tkey = sapling::transparent::SecretKey::fromBytes(*raw);
        // The optional stays engaged after the wipe; only its bytes are zeroed, on the success and
        // failure paths alike.
        sodium_memzero(raw->data(), 32);
        if (!tkey) return invalid_data(kBadSecretKey);
    }
    LIGHTWALLET_READ(enc_key, read_optional<Bytes>(in, read_byte_vector));
    LIGHTWALLET_READ(nonce, read_optional<Bytes>(in, read_byte_vector));
    return WalletTKey{static_cast<TKeyType>(type), locked,          std::move(address), std::move(tkey),
                      std::move(enc_key),          std::move(nonce)};
}

// The address is stored, unlike the shielded one, because a locked record holds no key from which
// to compute it.
void WalletTKey::write(Bytes& out) const {
    write_u8(out, 1);
    write_u32(out, static_cast<std::uint32_t>(keytype));
    write_bool(out, locked);
    write_text(out, address);
    write_optional(out, tkey, [](Bytes& o, const sapling::transparent::SecretKey& k) { write_raw(o, k.bytes()); });
    write_optional(out, enc_key, write_bytes);
    write_optional(out, nonce, write_bytes);
}

// HD and imported keys are both sealed here: this record keeps no derivation number, so unlock
// depends on the sealed copy for either type.
Status WalletTKey::encrypt(const WalletKey& key) {
    if (!tkey) return Error::invalid_input("Can't encrypt a t-addr private key that isn't in memory");
    auto sealed = seal(key, tkey->bytes());
    enc_key = std::move(sealed.ciphertext);
    nonce = std::move(sealed.nonce);
    return lock();
}

Status WalletTKey::lock() {
    if (!enc_key || !nonce) return Error::invalid_input("Can't lock when t-addr private key is not encrypted");
    tkey.reset();
    locked = true;
    return std::nullopt;
}

// The key is replaced and the flag cleared only after the box opens and the bytes parse as a
// secret key. The sealed copy stays, so lock can run again without the wallet key.
Status WalletTKey::unlock(const WalletKey& key) {
    if (!enc_key || !nonce) return Error::invalid_data("t-addr private key without its sealed copy");
    auto plain = open(key, *enc_key, *nonce);
    if (!plain) return Error::invalid_data(kDecryptionFailed);
    auto opened = sapling::transparent::SecretKey::fromBytes(*plain);
    sodium_memzero(plain->data(), plain->size());
    if (!opened) return Error::invalid_data(kBadSecretKey);
    tkey = *opened;
    locked = false;
    return std::nullopt;
}

Status WalletTKey::remove_encryption() {
    if (locked) return Error::invalid_input("Can't remove encryption while locked");
    enc_key.reset();
    nonce.reset();
    return std::nullopt;
}

}  // namespace lightwallet
