/*
 * Seals a wallet passphrase under a key derived from a PIN and keeps it in one file per wallet.
 * store() pads, derives the key, encrypts and writes; retrieve() goes the other way and calls
 * store() itself to upgrade an unpadded file; changePin() chains the two. The file image is a
 * version byte, a 16-byte salt, a 24-byte nonce, then MAC and ciphertext, and both directions must
 * agree on these offsets. The vault id selects the file, and vaultPath() builds its name anew on
 * each call. The derived key and the decrypted bytes sit in buffers that are wiped on scope exit.
 */
#include "security/secure_vault.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <vector>

#include "data/json_store.h"
#include "security/secure_delete.h"
#include "util/file_ops.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::security {

namespace {

// First byte of a vault file. retrieve() accepts both values, store() writes only the padded one.
constexpr unsigned char kUnpaddedVersion = 0x01;
constexpr unsigned char kPaddedVersion = 0x02;
constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;
// The file does not record these two cost settings, so changing either one derives another key and
// no existing vault opens any more.
constexpr unsigned long long kOpsLimit = 3;
constexpr std::size_t kMemLimit = 268435456;  // 256 MiB
// Part of the on-disk name: another limit would make vaults of wallets with longer names
// unfindable.
constexpr std::size_t kIdNameLimit = 48;

// Wipes a byte buffer when it goes out of scope, whatever path leaves it.
struct WipedBytes {
    std::vector<unsigned char> bytes;
    // The size is fixed here. Growing the vector later could reallocate it and leave an unwiped
    // copy of the secret behind.
    explicit WipedBytes(std::size_t size) : bytes(size) {}
    ~WipedBytes() {
        if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
    }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
    unsigned char* data() { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }
};

}  // namespace

void secureWipe(void* data, std::size_t length) {
    if (data && length > 0) sodium_memzero(data, length);
}

void secureWipe(std::string& text) {
    // Must come before clear(), after which size() is 0 and nothing would be wiped.
    secureWipe(text.data(), text.size());
    text.clear();
}

std::uint64_t programFnv1a(std::string_view bytes) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (const char c : bytes) {
        // The cast keeps a byte such as 0xE9 from being sign-extended where char is signed, which
        // would change the hash and so the file names. The multiplication wraps modulo 2^64 by
        // design.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

SecureVault::SecureVault(const std::string& walletFile) {
    // A repeated sodium_init() returns 1, so only a negative result is a failure. It has to run
    // before the other libsodium calls.
    if (sodium_init() < 0) DEBUG_LOG("[SecureVault] libsodium failed to initialise\n");
    vaultIdFor(walletFile);
}

void SecureVault::vaultIdFor(const std::string& walletFile) { vault_id_ = idForWalletFile(walletFile); }

// Turns path separators, dots and other special bytes into '_', so the id stays a single file name
// component: "my wallet.dat" becomes "my_wallet_dat-" plus 8 hex digits. The longest id is 48 + 1
// + 8 = 57 characters.
std::string SecureVault::idForWalletFile(const std::string& walletFile) {
    if (walletFile.empty() || walletFile == "wallet.dat") return {};
    std::string name;
    name.reserve(walletFile.size());
    for (const char c : walletFile) {
        const auto u = static_cast<unsigned char>(c);
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
        name.push_back(keep ? c : '_');
    }
    if (name.size() > kIdNameLimit) name.resize(kIdNameLimit);
    char hex[9];
    // Hashes the raw name, not the sanitised one: "a.b" and "a_b" both become "a_b", and long
    // names may share their first 48 characters, so the hash is what tells them apart.
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(programFnv1a(walletFile) & 0xFFFFFFFFu));
    return name + "-" + hex;
}

std::string SecureVault::vaultPath() const {
    const std::string file = vault_id_.empty() ? std::string("vault.dat") : "vault-" + vault_id_ + ".dat";
    return (std::filesystem::path(util::getAppDataDir()) / file).string();
}

bool SecureVault::exists() const {
    std::error_code ec;
    // symlink_status looks at the name itself, so a link with a missing target still counts as
    // present and remove() gets to delete it.
    const bool found = std::filesystem::exists(std::filesystem::symlink_status(vaultPath(), ec));
    return !ec && found;
}

bool SecureVault::isValidPin(const std::string& pin) {
    if (pin.size() < 4 || pin.size() > 8) return false;
    for (const char c : pin) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool SecureVault::isShortPin(const std::string& pin) { return isValidPin(pin) && pin.size() < kRecommendedPinLength; }

bool SecureVault::deriveKey(const std::string& pin, const unsigned char* salt, std::size_t saltLength, unsigned char* key,
                            std::size_t keyLength) {
    // Argon2id reads exactly crypto_pwhash_SALTBYTES bytes of salt, so a shorter one would be read
    // past its end. The derivation itself can fail too, for example when its 256 MiB cannot be
    // allocated.
    if (!salt || saltLength < crypto_pwhash_SALTBYTES || !key) return false;
    return crypto_pwhash(key, keyLength, pin.data(), pin.size(), salt, kOpsLimit, kMemLimit,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

bool SecureVault::store(const std::string& pin, const std::string& passphrase) const {
    if (!isValidPin(pin)) {
        DEBUG_LOG("[SecureVault] Invalid PIN format\n");
        return false;
    }
    if (passphrase.empty()) {
        DEBUG_LOG("[SecureVault] Empty passphrase\n");
        return false;
    }
    // The padding marker needs one byte: a passphrase that fills a block whole takes the next.
    const std::size_t padded = (passphrase.size() / kPadBlock + 1) * kPadBlock;
    WipedBytes plain(padded);
    std::copy(passphrase.begin(), passphrase.end(), plain.data());
    std::size_t paddedLength = 0;
    if (sodium_pad(&paddedLength, plain.data(), passphrase.size(), kPadBlock, plain.size()) != 0 ||
        paddedLength != padded) {
        DEBUG_LOG("[SecureVault] Encryption failed\n");
        return false;
    }
    std::string image(kHeaderBytes + crypto_secretbox_MACBYTES + padded, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(image.data());
    bytes[0] = kPaddedVersion;
    // Salt and nonce are drawn anew for every store, so sealing the same passphrase under the same
    // PIN again still yields a different key and ciphertext.
    randombytes_buf(bytes + 1, kSaltBytes);
    randombytes_buf(bytes + 1 + kSaltBytes, kNonceBytes);
    WipedBytes key(kKeyBytes);
    if (!deriveKey(pin, bytes + 1, kSaltBytes, key.data(), key.size())) {
        DEBUG_LOG("[SecureVault] Key derivation failed\n");
        return false;
    }
    const int sealed = crypto_secretbox_easy(bytes + kHeaderBytes, plain.data(), plain.size(), bytes + 1 + kSaltBytes,
                                             key.data());
    sodium_memzero(key.data(), key.size());
    if (sealed != 0) {
        DEBUG_LOG("[SecureVault] Encryption failed\n");
        return false;
    }
    // The first touch of the disk: any failure above leaves an existing vault file as it was.
    if (!util::writeFileAtomic(vaultPath(), image)) {
        DEBUG_LOG("[SecureVault] Write failed\n");
        return false;
    }
    DEBUG_LOG("[SecureVault] Vault saved (%zu bytes ciphertext)\n", padded + crypto_secretbox_MACBYTES);
    return true;
}

bool SecureVault::retrieve(const std::string& pin, std::string& passphrase) const {
    if (!isValidPin(pin)) return false;
    // Only the vault's own plain file is read: what else stands at its name (a link, a second name
    // of another file, a FIFO) loses the name unread, and the user is told.
    data::OwnStoreFile own = data::readOwnStoreFile(vaultPath(), data::StoreKind::ProgramFile);
    if (!own.text) {
        if (own.found) DEBUG_LOG("[SecureVault] Vault file could not be read: %s\n", own.error.message().c_str());
        return false;
    }
    WipedBytes file(own.text->size());
    std::copy(own.text->begin(), own.text->end(), file.data());
    secureWipe(*own.text);
    if (file.size() < kMinFileBytes) {
        DEBUG_LOG("[SecureVault] Vault file too small\n");
        return false;
    }
    const unsigned char version = file.data()[0];
    if (version != kUnpaddedVersion && version != kPaddedVersion) {
        DEBUG_LOG("[SecureVault] Unknown vault version: %d\n", static_cast<int>(version));
        return false;
    }
    // Cannot underflow, since the size check above guarantees at least 41 + 16 + 1 bytes. A
    // 313-byte file leaves 256.
    const std::size_t sealedLength = file.size() - kHeaderBytes - crypto_secretbox_MACBYTES;
    if (version == kPaddedVersion && (sealedLength < kPadBlock || sealedLength % kPadBlock != 0)) {
        DEBUG_LOG("[SecureVault] Vault file too small\n");
        return false;
    }
    WipedBytes key(kKeyBytes);
    if (!deriveKey(pin, file.data() + 1, kSaltBytes, key.data(), key.size())) {
        DEBUG_LOG("[SecureVault] Key derivation failed during retrieve\n");
        return false;
    }
    WipedBytes plain(sealedLength);
    const int opened = crypto_secretbox_open_easy(plain.data(), file.data() + kHeaderBytes, file.size() - kHeaderBytes,
                                                  file.data() + 1 + kSaltBytes, key.data());
    sodium_memzero(key.data(), key.size());
    // The MAC check fails alike for a wrong PIN and for altered bytes, so the caller cannot tell
    // the two apart.
    if (opened != 0) return false;
    std::size_t length = plain.size();
    if (version == kPaddedVersion && (sodium_unpad(&length, plain.data(), plain.size(), kPadBlock) != 0 || length == 0)) {
        return false;
    }
    // The caller's string is first touched here, after the last check that can fail. Its old bytes
    // are wiped because assign() may reallocate or write fewer bytes than it held.
    secureWipe(passphrase);
    passphrase.assign(reinterpret_cast<const char*>(plain.data()), length);
    // An unpadded file tells the passphrase's length for as long as it lies there.
    if (version == kUnpaddedVersion) {
        // A failed upgrade does not change the result: the passphrase is already out, and the next
        // successful retrieve() of a version 1 file tries again.
        if (store(pin, passphrase)) {
            DEBUG_LOG("[SecureVault] Vault sealed again in the padded format\n");
        } else {
            DEBUG_LOG("[SecureVault] Could not seal the vault again in the padded format\n");
        }
    }
    return true;
}

// A wrong old PIN stops before anything is stored. For a version 1 file the key derivation runs
// three times: to open, to upgrade under the old PIN and to store under the new one.
bool SecureVault::changePin(const std::string& oldPin, const std::string& newPin) const {
    std::string passphrase;
    if (!retrieve(oldPin, passphrase)) return false;
    const bool stored = store(newPin, passphrase);
    secureWipe(passphrase);
    return stored;
}

bool SecureVault::remove() const {
    if (!exists()) return true;
    const std::string path = vaultPath();
    // Has to precede the removal, after which the name no longer leads to the data. Its result
    // does not hold up the deletion: a link or shared data is left as it is, and just this name
    // goes.
    security::zeroFillRegularFile(path);
    std::error_code ec;
    return std::filesystem::remove(path, ec) && !ec;
}

}  // namespace zentara::security
