/*
 * Moves the wallet between clear, encrypted and locked, and encrypted and unlocked, with a key
 * derived from the passphrase. The sealed seed is the passphrase check: opening enc_seed_ with the
 * derived key comes before any key record is touched. Key lists change through apply_all,
 * transparent keys first and shielded keys second, and a failure in the second puts the first
 * back. The members that describe the state (nonce_, key_derivation_, encrypted_, unlocked_) are
 * set only after both lists have succeeded, so a refused step leaves them describing what the
 * lists still hold.
 */
#include <sodium.h>

#include <algorithm>
#include <utility>

#include "lightlib/lightwallet/lightwallet.h"
#include "lightlib/lightwallet/log.h"

namespace lightwallet {
namespace {

const char* kDecryptionFailed = "Decryption failed. Is your password correct?";
const char* kNoKeyMemory = "Could not derive the wallet key: not enough free memory";

// Clears the caller's own string, hence the reference. sodium_memzero is used because a plain fill
// of memory that is not read again may be optimised away.
void wipe(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
}

// Runs `op` on a copy of every record and puts the copies in place only when all succeed, so a
// failing record leaves the list as it was; `previous` receives the list as it stood.
template <class Keys, class Op>
Status apply_all(Guarded<Keys>& keys, Keys& previous, Op op) {
    // The write guard lives until the return, so no other holder of the lock sees the list between
    // the copy and the swap.
    auto list = keys.write();
    Keys work = *list;
    for (auto& k : work) {
        if (auto e = op(k)) return e;
    }
    // `previous` is filled only here, on success. Callers restore from it only when a later list
    // fails, by which time this one has been through here.
    previous = std::move(*list);
    *list = std::move(work);
    return std::nullopt;
}

// Run before a key is derived, so a damaged nonce is reported as such and not as a wrong password,
// and without paying for the derivation.
Status check_nonce(const Bytes& nonce) {
    if (nonce.size() != crypto_secretbox_NONCEBYTES) {
        return Error::invalid_data("The wallet's nonce is damaged: " + std::to_string(nonce.size()) +
                                   " bytes instead of 24");
    }
    return std::nullopt;
}

}  // namespace

Status LightWallet::encrypt(std::string passphrase) {
    if (encrypted_) {
        wipe(passphrase);
        return Error::already_exists("Wallet is already encrypted");
    }
    // Each encryption gets its own salt, so the same passphrase gives a different key the next
    // time.
    const KeyDerivation derivation = KeyDerivation::fresh();
    const std::optional<WalletKey> derived = derive_wallet_key(passphrase, derivation);
    wipe(passphrase);
    if (!derived) return Error::other(kNoKeyMemory);
    const WalletKey& key = *derived;
    // Sealed into a local: enc_seed_ and nonce_ stay untouched until both key lists have been
    // encrypted.
    auto sealed = seal(key, seed_);

    TKeys tkeys_before;
    if (auto e = apply_all(tkeys_, tkeys_before, [&](WalletTKey& k) { return k.encrypt(key); })) return e;
    ZKeys zkeys_before;
    if (auto e = apply_all(zkeys_, zkeys_before, [&](WalletZKey& k) { return k.encrypt(key); })) {
        *tkeys_.write() = std::move(tkeys_before);
        return e;
    }
    // The ciphertext, the nonce and the derivation belong together: with any one of them from
    // another sealing, the seed no longer opens.
    std::copy(sealed.ciphertext.begin(), sealed.ciphertext.end(), enc_seed_.begin());
    nonce_ = std::move(sealed.nonce);
    key_derivation_ = derivation;
    encrypted_ = true;
    // Set so that lock() accepts the call; it refuses a wallet that is not unlocked. lock() then
    // removes the clear copies and turns the flag off again.
    unlocked_ = true;
    return lock();
}

Status LightWallet::lock() {
    if (!encrypted_) return Error::already_exists("Wallet is not encrypted");
    if (!unlocked_) return Error::already_exists("Wallet is already locked");
    TKeys tkeys_before;
    if (auto e = apply_all(tkeys_, tkeys_before, [](WalletTKey& k) { return k.lock(); })) return e;
    ZKeys zkeys_before;
    if (auto e = apply_all(zkeys_, zkeys_before, [](WalletZKey& k) { return k.lock(); })) {
        *tkeys_.write() = std::move(tkeys_before);
        return e;
    }
    // The clear seed goes only after both lists are locked, since a failure above must leave the
    // wallet fully unlocked. unlock_keys brings it back from enc_seed_.
    sodium_memzero(seed_.data(), seed_.size());
    unlocked_key_.reset();
    unlocked_ = false;
    return std::nullopt;
}

Status LightWallet::unlock(std::string passphrase) { return unlock_keys(std::move(passphrase), true); }

// `strengthen` allows a reseal under the cost in force. remove_encryption passes false, because it
// discards the sealing straight afterwards.
Status LightWallet::unlock_keys(std::string passphrase, bool strengthen) {
    if (!encrypted_) {
        wipe(passphrase);
        return Error::already_exists("Wallet is not encrypted");
    }
    if (unlocked_) {
        wipe(passphrase);
        return Error::already_exists("Wallet is already unlocked");
    }
    if (auto e = check_nonce(nonce_)) {
        wipe(passphrase);
        return e;
    }
    const std::optional<WalletKey> derived = derive_wallet_key(passphrase, key_derivation_);
    if (!derived) {
        wipe(passphrase);
        return Error::other(kNoKeyMemory);
    }
    const WalletKey& key = *derived;
    auto opened = open(key, enc_seed_, nonce_);
    // The length matters as well as the opening: the copy into seed_ further down writes as many
    // bytes as were opened.
    if (!opened || opened->size() != seed_.size()) {
        wipe(passphrase);
        return Error::invalid_data(kDecryptionFailed);
    }
    // Shielded keys are unlocked with the BIP-39 seed, which is computed from the mnemonic and not
    // from the entropy directly. The phrase exists only inside this lambda and is cleared before
    // it returns.
    const auto bip39 = [&] {
        auto mnemonic = *sapling::transparent::mnemonicFromEntropy(*opened);
        auto seed = sapling::transparent::mnemonicToSeed(mnemonic, "");
        sodium_memzero(mnemonic.data(), mnemonic.size());
        return seed;
    }();

    TKeys tkeys_before;
    // The status is kept instead of returned at once, so that success and failure both reach the
    // clearing of the opened seed and the passphrase at the end.
    Status failed = apply_all(tkeys_, tkeys_before, [&](WalletTKey& k) { return k.unlock(key); });
    if (!failed) {
        ZKeys zkeys_before;
        failed = apply_all(zkeys_, zkeys_before, [&](WalletZKey& k) { return k.unlock(config_, bip39.bytes, key); });
        if (failed) *tkeys_.write() = std::move(tkeys_before);
    }
    if (!failed) {
        // reseal comes last because it seals seed_ and the keys now in memory, and it still needs
        // the passphrase. Its failure is only logged and does not undo the unlock.
        std::copy(opened->begin(), opened->end(), seed_.begin());
        unlocked_ = true;
        unlocked_key_ = key;
        if (strengthen && key_derivation_.weaker_than_current()) reseal(passphrase);
    }
    sodium_memzero(opened->data(), opened->size());
    wipe(passphrase);
    return failed;
}

// Only the passphrase proves itself here, by opening the sealed seed: the phrase is read from
// that, so a locked wallet shows it too without being unlocked.
Expected<std::string> LightWallet::seed_phrase_with(std::string passphrase) const {
    if (!encrypted_) {
        wipe(passphrase);
        // Without encryption there is nothing to prove, so the passphrase is dropped unused and
        // the phrase comes from the clear seed.
        return seed_phrase();
    }
    if (auto e = check_nonce(nonce_)) {
        wipe(passphrase);
        return *e;
    }
    const std::optional<WalletKey> key = derive_wallet_key(passphrase, key_derivation_);
    wipe(passphrase);
    if (!key) return Error::other(kNoKeyMemory);
    auto opened = open(*key, enc_seed_, nonce_);
    if (!opened || opened->size() != seed_.size()) return Error::invalid_data(kDecryptionFailed);
    auto phrase = sapling::transparent::mnemonicFromEntropy(*opened);
    sodium_memzero(opened->data(), opened->size());
    // Opened bytes that do not make a mnemonic are reported with the same message as a failed
    // opening.
    if (!phrase) return Error::invalid_data(kDecryptionFailed);
    return std::move(*phrase);
}

// Seals the unlocked seed and keys again under a fresh derivation at the cost in force: the
// passphrase stays, only the way its key is made changes. A record that cannot be sealed again
// leaves everything sealed the old way; the wallet stays unlocked either way.
void LightWallet::reseal(std::string_view passphrase) {
    const KeyDerivation derivation = KeyDerivation::fresh();
    const std::optional<WalletKey> derived = derive_wallet_key(passphrase, derivation);
    if (!derived) {
        log_warn("Wallet not sealed again with Argon2id: not enough free memory");
        return;
    }
    const WalletKey& key = *derived;
    TKeys tkeys_before;
    // Seals the clear key directly and replaces only the ciphertext and nonce, so the record stays
    // unlocked. A record without its clear key stops the whole reseal, as it would otherwise stay
    // sealed under the old key.
    Status failed = apply_all(tkeys_, tkeys_before, [&](WalletTKey& k) -> Status {
        if (!k.tkey) return Error::invalid_data("t-addr private key not in memory");
        auto sealed = seal(key, k.tkey->bytes());
        k.enc_key = std::move(sealed.ciphertext);
        k.nonce = std::move(sealed.nonce);
        return std::nullopt;
    });
    if (!failed) {
        ZKeys zkeys_before;
        failed = apply_all(zkeys_, zkeys_before, [&](WalletZKey& k) -> Status {
            // Only imported spending keys are sealed again here; records of another type pass
            // through unchanged and count as success.
            if (k.keytype != ZKeyType::ImportedSpendingKey) return std::nullopt;
            if (!k.extsk) return Error::invalid_data("imported spending key not in memory");
            auto bytes = k.extsk->toBytes();
            auto sealed = seal(key, bytes);
            sodium_memzero(bytes.data(), bytes.size());
            k.enc_key = std::move(sealed.ciphertext);
            k.nonce = std::move(sealed.nonce);
            return std::nullopt;
        });
        if (failed) *tkeys_.write() = std::move(tkeys_before);
    }
    if (failed) {
        log_warn("Wallet not sealed again with Argon2id: " + failed->message);
        return;
    }
    // The seed follows the lists, when nothing can refuse any more. The new derivation and
    // unlocked_key_ are stored with it, so a later unlock derives the key that all the records now
    // use.
    auto sealed = seal(key, seed_);
    std::copy(sealed.ciphertext.begin(), sealed.ciphertext.end(), enc_seed_.begin());
    nonce_ = std::move(sealed.nonce);
    key_derivation_ = derivation;
    unlocked_key_ = key;
    resealed_ = true;
    log_info("Wallet sealed again with Argon2id");
}

// Reads and clears the flag in one step, so one reseal is reported to one caller only.
bool LightWallet::take_resealed() { return std::exchange(resealed_, false); }

Status LightWallet::remove_encryption(std::string passphrase) {
    if (!encrypted_) {
        wipe(passphrase);
        return Error::already_exists("Wallet is not encrypted");
    }
    // Both branches demand the right passphrase. A locked wallet proves it by unlocking, which
    // also brings the clear keys into memory; an unlocked one has them already, so the sealed seed
    // is opened merely as a test and the result is cleared.
    if (!unlocked_) {
        if (auto e = unlock_keys(std::move(passphrase), false)) return e;
    } else {
        if (auto e = check_nonce(nonce_)) {
            wipe(passphrase);
            return e;
        }
        const std::optional<WalletKey> key = derive_wallet_key(passphrase, key_derivation_);
        wipe(passphrase);
        if (!key) return Error::other(kNoKeyMemory);
        auto opened = open(*key, enc_seed_, nonce_);
        if (!opened) return Error::invalid_data(kDecryptionFailed);
        sodium_memzero(opened->data(), opened->size());
    }
    TKeys tkeys_before;
    if (auto e = apply_all(tkeys_, tkeys_before, [](WalletTKey& k) { return k.remove_encryption(); })) return e;
    ZKeys zkeys_before;
    if (auto e = apply_all(zkeys_, zkeys_before, [](WalletZKey& k) { return k.remove_encryption(); })) {
        *tkeys_.write() = std::move(tkeys_before);
        return e;
    }
    // Reached only when both lists have dropped their sealing; before this point the sealed seed,
    // its nonce and its derivation are still needed.
    encrypted_ = false;
    nonce_.clear();
    enc_seed_.fill(0);
    unlocked_key_.reset();
    key_derivation_ = KeyDerivation{};
    return std::nullopt;
}

}  // namespace lightwallet
