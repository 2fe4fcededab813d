#include <sodium.h>

#include <algorithm>

#include "lightlib/lightwallet/lightwallet.h"

namespace lightwallet {
namespace {

const char* kDecryptionFailed = "Decryption failed. Is your password correct?";

void wipe(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
}

// Runs `op` on a copy of every record and puts the copies in place only when all succeed, so a
// failing record leaves the list as it was; `previous` receives the list as it stood.
template <class Keys, class Op>
Status apply_all(Guarded<Keys>& keys, Keys& previous, Op op) {
    auto list = keys.write();
    Keys work = *list;
    for (auto& k : work) {
        if (auto e = op(k)) return e;
    }
    previous = std::move(*list);
    *list = std::move(work);
    return std::nullopt;
}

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
    const WalletKey key(passphrase);
    wipe(passphrase);
    auto sealed = seal(key, seed_);

    TKeys tkeys_before;
    if (auto e = apply_all(tkeys_, tkeys_before, [&](WalletTKey& k) { return k.encrypt(key); })) return e;
    ZKeys zkeys_before;
    if (auto e = apply_all(zkeys_, zkeys_before, [&](WalletZKey& k) { return k.encrypt(key); })) {
        *tkeys_.write() = std::move(tkeys_before);
        return e;
    }
    std::copy(sealed.ciphertext.begin(), sealed.ciphertext.end(), enc_seed_.begin());
    nonce_ = std::move(sealed.nonce);
    encrypted_ = true;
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
    sodium_memzero(seed_.data(), seed_.size());
    unlocked_key_.reset();
    unlocked_ = false;
    return std::nullopt;
}

Status LightWallet::unlock(std::string passphrase) {
    if (!encrypted_) {
        wipe(passphrase);
        return Error::already_exists("Wallet is not encrypted");
    }
    if (unlocked_) {
        wipe(passphrase);
        return Error::already_exists("Wallet is already unlocked");
    }
    const WalletKey key(passphrase);
    wipe(passphrase);
    if (auto e = check_nonce(nonce_)) return e;
    auto opened = open(key, enc_seed_, nonce_);
    if (!opened || opened->size() != seed_.size()) return Error::invalid_data(kDecryptionFailed);
    const auto bip39 = [&] {
        auto mnemonic = *sapling::transparent::mnemonicFromEntropy(*opened);
        auto seed = sapling::transparent::mnemonicToSeed(mnemonic, "");
        sodium_memzero(mnemonic.data(), mnemonic.size());
        return seed;
    }();

    TKeys tkeys_before;
    Status failed = apply_all(tkeys_, tkeys_before, [&](WalletTKey& k) { return k.unlock(key); });
    if (!failed) {
        ZKeys zkeys_before;
        failed = apply_all(zkeys_, zkeys_before, [&](WalletZKey& k) { return k.unlock(config_, bip39.bytes, key); });
        if (failed) *tkeys_.write() = std::move(tkeys_before);
    }
    if (!failed) {
        std::copy(opened->begin(), opened->end(), seed_.begin());
        unlocked_ = true;
        unlocked_key_ = key;
    }
    sodium_memzero(opened->data(), opened->size());
    return failed;
}

Status LightWallet::remove_encryption(std::string passphrase) {
    if (!encrypted_) {
        wipe(passphrase);
        return Error::already_exists("Wallet is not encrypted");
    }
    if (!unlocked_) {
        if (auto e = unlock(std::move(passphrase))) return e;
    } else {
        const WalletKey key(passphrase);
        wipe(passphrase);
        if (auto e = check_nonce(nonce_)) return e;
        auto opened = open(key, enc_seed_, nonce_);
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
    encrypted_ = false;
    nonce_.clear();
    enc_seed_.fill(0);
    unlocked_key_.reset();
    return std::nullopt;
}

}  // namespace lightwallet
