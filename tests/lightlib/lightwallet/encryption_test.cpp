// Encrypting, locking, unlocking and decrypting a wallet, and keys imported while it is unlocked.

#include <gtest/gtest.h>

#include "sapling/keys/key_encoding.h"
#include "sapling/transparent/bip32.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

Bytes file_seed(const Bytes& file) {
    const auto at = file.begin() + 58 + file[57];
    return Bytes(at, at + 32);
}
Bytes file_enc_seed(const Bytes& file) { return Bytes(file.begin() + 9, file.begin() + 57); }

TEST(WalletEncryption, EncryptLocksAndSealsEverything) {
    auto wallet = test::restored(7);
    const auto phrase = wallet->seed_phrase();
    ASSERT_FALSE(wallet->encrypt("pass"));
    EXPECT_TRUE(wallet->is_encrypted());
    EXPECT_FALSE(wallet->is_unlocked());
    EXPECT_EQ(wallet->seed_phrase(), "");
    const auto file = test::written(*wallet);
    EXPECT_EQ(file_seed(file), Bytes(32, 0));
    EXPECT_NE(file_enc_seed(file), Bytes(48, 0));
    EXPECT_EQ(file[57], 24) << "the nonce list holds 24 bytes";
    for (const auto& t : *wallet->tkeys().read()) {
        EXPECT_FALSE(t.tkey);
        EXPECT_EQ(t.enc_key->size(), 48u);
    }
    for (const auto& z : *wallet->zkeys().read()) {
        EXPECT_FALSE(z.extsk);
        EXPECT_FALSE(z.enc_key);
    }
    EXPECT_EQ(wallet->encrypt("pass")->message, "Wallet is already encrypted");
    EXPECT_EQ(wallet->add_zaddr(), "Error: Can't add key while wallet is locked");

    EXPECT_EQ(wallet->unlock("wrong")->message, "Decryption failed. Is your password correct?");
    EXPECT_FALSE(wallet->is_unlocked());
    EXPECT_FALSE(wallet->tkeys().read()->front().tkey);

    ASSERT_FALSE(wallet->unlock("pass"));
    EXPECT_EQ(wallet->seed_phrase(), phrase);
    EXPECT_TRUE(wallet->zkeys().read()->front().extsk);
    EXPECT_EQ(wallet->unlock("pass")->message, "Wallet is already unlocked");
    EXPECT_EQ(wallet->add_zaddr(), "Error: Can't add key while wallet is encrypted");
    Bytes refused;
    EXPECT_EQ(wallet->write(refused)->message, "Cannot write while wallet is unlocked while encrypted.");

    // Unlocked: a wrong passphrase cannot decrypt; the right one makes it plain again.
    EXPECT_EQ(wallet->remove_encryption("wrong")->message, "Decryption failed. Is your password correct?");
    EXPECT_TRUE(wallet->is_encrypted());
    EXPECT_TRUE(wallet->is_unlocked());
    ASSERT_FALSE(wallet->lock());
    EXPECT_EQ(wallet->lock()->message, "Wallet is already locked");
    EXPECT_EQ(wallet->remove_encryption("wrong")->message, "Decryption failed. Is your password correct?");
    EXPECT_FALSE(wallet->is_unlocked());
    ASSERT_FALSE(wallet->remove_encryption("pass"));
    EXPECT_FALSE(wallet->is_encrypted());
    EXPECT_TRUE(wallet->is_unlocked());
    const auto plain = test::written(*wallet);
    EXPECT_EQ(file_enc_seed(plain), Bytes(48, 0));
    EXPECT_EQ(plain[57], 0) << "empty nonce";
    EXPECT_EQ(wallet->seed_phrase(), phrase);
    for (const auto& t : *wallet->tkeys().read()) EXPECT_FALSE(t.enc_key);

    for (auto op : {+[](LightWallet& w) { return w.lock(); }, +[](LightWallet& w) { return w.unlock("x"); },
                    +[](LightWallet& w) { return w.remove_encryption("x"); }}) {
        EXPECT_EQ(op(*wallet)->message, "Wallet is not encrypted");
    }
}

TEST(WalletEncryption, EmptyPassphraseAndFreshNonces) {
    auto wallet = test::restored(8);
    ASSERT_FALSE(wallet->encrypt(""));
    const auto first = file_enc_seed(test::written(*wallet));
    ASSERT_FALSE(wallet->unlock(""));
    ASSERT_FALSE(wallet->remove_encryption(""));
    ASSERT_FALSE(wallet->encrypt(""));
    EXPECT_NE(file_enc_seed(test::written(*wallet)), first);
}

TEST(WalletEncryption, EncryptedFileReadsLockedAndUnlocks) {
    auto wallet = test::restored(7, 1);
    const auto addresses = wallet->all_zaddresses();
    ASSERT_FALSE(wallet->encrypt("pass"));
    auto back = test::read_back(test::written(*wallet));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->is_encrypted());
    EXPECT_FALSE(back->is_unlocked());
    ASSERT_FALSE(back->unlock("pass"));
    EXPECT_EQ(back->all_zaddresses(), addresses);
    EXPECT_EQ(back->seed_phrase(), test::phrase_of(7));

    // A damaged nonce refuses the unlock before anything changes.
    auto file = test::written(*wallet);
    file[57] = 23;
    file.erase(file.begin() + 58);
    auto damaged = test::read_back(file);
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->unlock("pass").has_value());
    EXPECT_FALSE(damaged->is_unlocked());
}

// Keys imported into an encrypted, unlocked wallet are sealed at once: the wallet still locks
// and saves, and every key comes back after reading and unlocking.
TEST(WalletEncryption, KeysImportedWhileUnlockedSurviveLockWriteReadUnlock) {
    auto donor = test::restored(9);
    const auto wif = donor->export_tkeys().front().private_key;
    const auto sk = donor->export_zkeys().front().spending_key;

    auto wallet = test::restored(7);
    ASSERT_FALSE(wallet->encrypt("pass"));
    ASSERT_FALSE(wallet->unlock("pass"));
    const auto taddr = wallet->import_taddr_key(wif, 0);
    ASSERT_EQ(taddr, donor->all_taddresses().front());
    const auto zaddr = wallet->import_spending_key(sk, 0);
    ASSERT_EQ(zaddr, donor->all_zaddresses().front());
    ASSERT_FALSE(wallet->lock());
    for (const auto& t : *wallet->tkeys().read()) EXPECT_FALSE(t.tkey);
    for (const auto& z : *wallet->zkeys().read()) EXPECT_FALSE(z.extsk);

    auto back = test::read_back(test::written(*wallet));
    ASSERT_TRUE(back);
    ASSERT_FALSE(back->unlock("pass"));
    const auto tkeys = back->export_tkeys();
    ASSERT_EQ(tkeys.size(), 7u);
    EXPECT_EQ(tkeys.back().private_key, wif);
    const auto zkeys = back->export_zkeys();
    ASSERT_EQ(zkeys.size(), 2u);
    EXPECT_EQ(zkeys[1].spending_key, sk);
    EXPECT_EQ(zkeys[1].address, zaddr);
}

}  // namespace
}  // namespace lightwallet
