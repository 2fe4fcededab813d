// Encrypting, locking, unlocking and decrypting a wallet, and keys imported while it is unlocked.

#include <gtest/gtest.h>

#include "sapling/keys/key_encoding.h"
#include "support/test_env.h"
#include "sapling/transparent/bip32.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

// The derivation record after the nonce: one byte for the double SHA-256, 33 for Argon2id.
std::size_t derivation_size(const Bytes& file) { return file[58 + file[57]] == 1 ? 33 : 1; }
// The plain seed follows the derivation record, whose place depends on the nonce length in byte
// 57. With a 24-byte nonce the record starts at 82, and an Argon2id record of 33 bytes puts the
// seed at 115. In a plain file the nonce is empty and the record is one byte, so the seed is at
// 59.
Bytes file_seed(const Bytes& file) {
    const auto at = file.begin() + 58 + file[57] + derivation_size(file);
    return Bytes(at, at + 32);
}
// The sealed seed has a fixed place before the nonce length. It takes 48 bytes, 16 more than the
// 32-byte plain seed, and the field is present in plain files too.
Bytes file_enc_seed(const Bytes& file) { return Bytes(file.begin() + 9, file.begin() + 57); }
// Whether `key` opens the sealed seed of a written file.
bool opens_seed(const Bytes& file, const WalletKey& key) {
    // Takes just the nonce from the file and leaves the derivation record alone, so the caller
    // decides which derivation made the key. That lets a test show that one derivation fails and
    // another succeeds on the same bytes.
    const Bytes nonce(file.begin() + 58, file.begin() + 58 + file[57]);
    return open(key, file_enc_seed(file), nonce).has_value();
}

TEST(WalletEncryption, EncryptLocksAndSealsEverything) {
    auto wallet = test::restored(7);
    const auto phrase = wallet->seed_phrase();
    // encrypt, unlock, lock and remove_encryption return an optional fault, so a false result
    // means success. The message is read through the arrow where a refusal is expected.
    ASSERT_FALSE(wallet->encrypt("pass"));
    EXPECT_TRUE(wallet->is_encrypted());
    // Encrypting also locks: the secrets leave memory in the same call, and the phrase reads as
    // empty until an unlock.
    EXPECT_FALSE(wallet->is_unlocked());
    EXPECT_EQ(wallet->seed_phrase(), "");
    const auto file = test::written(*wallet);
    // The plain seed's field is overwritten with zeros but stays in the file, so the offsets after
    // it do not depend on whether the wallet is sealed.
    EXPECT_EQ(file_seed(file), Bytes(32, 0));
    EXPECT_NE(file_enc_seed(file), Bytes(48, 0));
    EXPECT_EQ(file[57], 24) << "the nonce list holds 24 bytes";
    // Each transparent key carries its own sealed copy, 48 bytes for a 32-byte secret, while the
    // plain key is dropped.
    for (const auto& t : *wallet->tkeys().read()) {
        EXPECT_FALSE(t.tkey);
        EXPECT_EQ(t.enc_key->size(), 48u);
    }
    // The restored shielded key is derived from the seed and keeps no sealed copy of its own. Once
    // the seed is open, unlock can bring its extsk back, as the check after the unlock shows.
    for (const auto& z : *wallet->zkeys().read()) {
        EXPECT_FALSE(z.extsk);
        EXPECT_FALSE(z.enc_key);
    }
    EXPECT_EQ(wallet->encrypt("pass")->message, "Wallet is already encrypted");
    EXPECT_EQ(wallet->add_zaddr(), "Error: Can't add key while wallet is locked");

    // A wrong passphrase must change nothing: the wallet stays locked and no key is left opened
    // halfway.
    EXPECT_EQ(wallet->unlock("wrong")->message, "Decryption failed. Is your password correct?");
    EXPECT_FALSE(wallet->is_unlocked());
    EXPECT_FALSE(wallet->tkeys().read()->front().tkey);

    ASSERT_FALSE(wallet->unlock("pass"));
    EXPECT_EQ(wallet->seed_phrase(), phrase);
    EXPECT_TRUE(wallet->zkeys().read()->front().extsk);
    EXPECT_EQ(wallet->unlock("pass")->message, "Wallet is already unlocked");
    // New derived addresses are refused in both encrypted states, with a different message for
    // each. An address can be added again once the encryption has been removed.
    EXPECT_EQ(wallet->add_zaddr(), "Error: Can't add key while wallet is encrypted");
    Bytes refused;
    // An unlocked encrypted wallet holds plain secrets, so write refuses it. Callers have to lock
    // before they save.
    EXPECT_EQ(wallet->write(refused)->message, "Cannot write while wallet is unlocked while encrypted.");

    // Unlocked: a wrong passphrase cannot decrypt; the right one makes it plain again.
    EXPECT_EQ(wallet->remove_encryption("wrong")->message, "Decryption failed. Is your password correct?");
    EXPECT_TRUE(wallet->is_encrypted());
    EXPECT_TRUE(wallet->is_unlocked());
    // The passphrase check must also hold from the locked state, so the wallet is locked before
    // the wrong and then the right passphrase are tried again.
    ASSERT_FALSE(wallet->lock());
    EXPECT_EQ(wallet->lock()->message, "Wallet is already locked");
    EXPECT_EQ(wallet->remove_encryption("wrong")->message, "Decryption failed. Is your password correct?");
    EXPECT_FALSE(wallet->is_unlocked());
    ASSERT_FALSE(wallet->remove_encryption("pass"));
    EXPECT_FALSE(wallet->is_encrypted());
    // Without encryption a wallet counts as unlocked, so is_unlocked alone does not tell whether a
    // wallet is encrypted.
    EXPECT_TRUE(wallet->is_unlocked());
    const auto plain = test::written(*wallet);
    // The mirror of the sealed file: now the sealed field is zeros and the nonce has length 0.
    EXPECT_EQ(file_enc_seed(plain), Bytes(48, 0));
    EXPECT_EQ(plain[57], 0) << "empty nonce";
    EXPECT_EQ(wallet->seed_phrase(), phrase);
    for (const auto& t : *wallet->tkeys().read()) EXPECT_FALSE(t.enc_key);

    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // three would have different types and the braced list could not be looped over.
    for (auto op : {+[](LightWallet& w) { return w.lock(); }, +[](LightWallet& w) { return w.unlock("x"); },
                    +[](LightWallet& w) { return w.remove_encryption("x"); }}) {
        EXPECT_EQ(op(*wallet)->message, "Wallet is not encrypted");
    }
}

TEST(WalletEncryption, EmptyPassphraseAndFreshNonces) {
    auto wallet = test::restored(8);
    // An empty passphrase is taken like any other, and the same empty text has to be given to
    // unlock and to remove the encryption.
    ASSERT_FALSE(wallet->encrypt(""));
    const auto first = file_enc_seed(test::written(*wallet));
    ASSERT_FALSE(wallet->unlock(""));
    // The encryption has to come off first, because encrypting an already encrypted wallet is
    // refused. The second sealing then has the same seed and passphrase as the first, so equal
    // bytes would mean that its random inputs had been reused.
    ASSERT_FALSE(wallet->remove_encryption(""));
    ASSERT_FALSE(wallet->encrypt(""));
    EXPECT_NE(file_enc_seed(test::written(*wallet)), first);
}

TEST(WalletEncryption, EncryptedFileReadsLockedAndUnlocks) {
    // The second argument asks for one more shielded address, so the comparison after the unlock
    // covers two addresses and their order.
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
    // The length byte goes from 24 to 23 and one nonce byte is removed, which keeps the fields
    // behind it aligned. The file therefore still reads, and the damage shows first when the
    // unlock needs the nonce.
    file[57] = 23;
    file.erase(file.begin() + 58);
    auto damaged = test::read_back(file);
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->unlock("pass").has_value());
    EXPECT_FALSE(damaged->is_unlocked());
}

TEST(WalletEncryption, NewSealingIsArgon2idWithAFreshSaltStoredInTheFile) {
    auto wallet = test::restored(7);
    ASSERT_FALSE(wallet->encrypt("pass"));
    const KeyDerivation first = wallet->key_derivation();
    EXPECT_EQ(first.method, KeyDerivation::Method::Argon2id13);
    EXPECT_EQ(first.cost, argon2_cost());
    EXPECT_NE(first.salt, (std::array<std::uint8_t, 16>{}));
    const auto file = test::written(*wallet);
    EXPECT_EQ(file[0], 11) << "the file version";
    EXPECT_EQ(derivation_size(file), 33u);
    auto back = test::read_back(file);
    ASSERT_TRUE(back);
    // Method, cost and salt must all come back from the file. If one of them differed, the right
    // passphrase would give another key.
    EXPECT_EQ(back->key_derivation(), first);
    // The old derivation of the same passphrase opens nothing; the stored one does.
    EXPECT_FALSE(opens_seed(file, WalletKey("pass")));
    EXPECT_TRUE(opens_seed(file, *derive_wallet_key("pass", first)));
    ASSERT_FALSE(back->unlock("pass"));
    EXPECT_FALSE(back->take_resealed()) << "a wallet sealed at the cost in force stays as it is";
    EXPECT_EQ(back->key_derivation(), first);

    // Removing the encryption also resets the derivation to the one-byte DoubleSha256 record, so
    // the old salt is not carried into the next sealing.
    ASSERT_FALSE(back->remove_encryption("pass"));
    EXPECT_EQ(back->key_derivation().method, KeyDerivation::Method::DoubleSha256);
    EXPECT_EQ(derivation_size(test::written(*back)), 1u);
    ASSERT_FALSE(back->encrypt("pass"));
    EXPECT_NE(back->key_derivation().salt, first.salt);
}

// A wallet file written by the version that sealed with SHA-256(SHA-256(passphrase)):
// restored from phrase_of(1), encrypted with "pass word" and saved by that version's client.
TEST(WalletEncryption, AVersion9FileOpensAndIsSealedAgainWithArgon2idAtItsUnlock) {
    const auto text =
        zentara::test::readFile(zentara::test::fixturePath("lightwallet/wallet_v9_sealed_double_sha256_pass_word.dat"));
    const Bytes old(text.begin(), text.end());
    ASSERT_EQ(old[0], 9);
    // Shows first that the fixture really is sealed with the old derivation. Otherwise the upgrade
    // below could pass without having upgraded anything.
    ASSERT_TRUE(opens_seed(old, WalletKey("pass word")));
    auto wallet = test::read_back(old);
    ASSERT_TRUE(wallet);
    EXPECT_TRUE(wallet->is_encrypted());
    EXPECT_FALSE(wallet->is_unlocked());
    // Reading leaves the old method in place. A new key can be derived only from the passphrase,
    // which is first at hand in unlock.
    EXPECT_EQ(wallet->key_derivation().method, KeyDerivation::Method::DoubleSha256);
    const auto addresses = wallet->all_zaddresses();
    const auto taddresses = wallet->all_taddresses();

    EXPECT_EQ(wallet->unlock("wrong")->message, "Decryption failed. Is your password correct?");
    // A failed unlock must not seal again, or the wallet would end up under a key made from the
    // wrong passphrase.
    EXPECT_FALSE(wallet->take_resealed());
    EXPECT_EQ(wallet->key_derivation().method, KeyDerivation::Method::DoubleSha256);

    ASSERT_FALSE(wallet->unlock("pass word"));
    // take_resealed hands over its flag and clears it, so a caller that has to save the upgraded
    // wallet learns of it from the first call after the unlock.
    EXPECT_TRUE(wallet->take_resealed());
    EXPECT_FALSE(wallet->take_resealed()) << "reported once";
    EXPECT_EQ(wallet->seed_phrase(), test::phrase_of(1));
    EXPECT_EQ(wallet->key_derivation().method, KeyDerivation::Method::Argon2id13);
    EXPECT_EQ(wallet->all_zaddresses(), addresses);
    EXPECT_EQ(wallet->all_taddresses(), taddresses);
    // Taken while the wallet is unlocked, since a locked wallet exports empty secrets. The keys
    // are compared at the end with those of the upgraded file.
    const auto keys_before = wallet->export_tkeys();

    // The lock comes before the write because an unlocked encrypted wallet cannot be written.
    ASSERT_FALSE(wallet->lock());
    const auto upgraded = test::written(*wallet);
    EXPECT_EQ(upgraded[0], 11);
    EXPECT_EQ(derivation_size(upgraded), 33u);
    EXPECT_FALSE(opens_seed(upgraded, WalletKey("pass word")));
    auto back = test::read_back(upgraded);
    ASSERT_TRUE(back);
    EXPECT_TRUE(opens_seed(upgraded, *derive_wallet_key("pass word", back->key_derivation())));
    EXPECT_EQ(back->unlock("pass")->message, "Decryption failed. Is your password correct?");
    ASSERT_FALSE(back->unlock("pass word"));
    EXPECT_FALSE(back->take_resealed());
    EXPECT_EQ(back->seed_phrase(), test::phrase_of(1));
    const auto keys_after = back->export_tkeys();
    ASSERT_EQ(keys_after.size(), keys_before.size());
    for (std::size_t i = 0; i < keys_after.size(); ++i) EXPECT_EQ(keys_after[i].private_key, keys_before[i].private_key);
}

// A wallet sealed cheaper than the cost in force (as tests seal) is sealed again at its unlock.
TEST(WalletEncryption, ACheaperDerivationIsSealedAgainAtTheCostInForce) {
    // The cost is a setting shared by the whole process, so the old value is kept and put back for
    // the tests that run afterwards.
    const Argon2Cost before = argon2_cost();
    set_argon2_cost({1, 8192});
    auto wallet = test::restored(7);
    ASSERT_FALSE(wallet->encrypt("pass"));
    // Raising the cost between sealing and unlock makes the stored {1, 8192} cheaper than the cost
    // in force. The first unlock seals again at {2, 16384}, and the second finds the two equal and
    // leaves the wallet alone.
    set_argon2_cost({2, 16384});
    ASSERT_FALSE(wallet->unlock("pass"));
    EXPECT_TRUE(wallet->take_resealed());
    EXPECT_EQ(wallet->key_derivation().cost, (Argon2Cost{2, 16384}));
    ASSERT_FALSE(wallet->lock());
    ASSERT_FALSE(wallet->unlock("pass"));
    EXPECT_FALSE(wallet->take_resealed());
    set_argon2_cost(before);
}

TEST(WalletEncryption, TheSeedPhraseWithThePassphraseReadsALockedWalletWithoutUnlockingIt) {
    auto wallet = test::restored(7);
    EXPECT_EQ(wallet->seed_phrase_with("anything").value(), test::phrase_of(7)) << "a plain wallet asks nothing";
    ASSERT_FALSE(wallet->encrypt("pass"));
    EXPECT_EQ(wallet->seed_phrase_with("wrong").error().message, "Decryption failed. Is your password correct?");
    // The passphrase opens the phrase for this one answer. The wallet's own state stays locked, so
    // seed_phrase still returns nothing.
    EXPECT_EQ(wallet->seed_phrase_with("pass").value(), test::phrase_of(7));
    EXPECT_FALSE(wallet->is_unlocked());
    EXPECT_EQ(wallet->seed_phrase(), "");
}

TEST(WalletEncryption, ADamagedDerivationRecordIsRefused) {
    const Argon2Cost before = argon2_cost();
    // This cost is needed only while encrypt writes it into the record. Its small numbers, 3
    // passes and 8192 bytes, are the ones the expected messages below are worked out from.
    set_argon2_cost({3, 8192});
    auto wallet = test::restored(7);
    ASSERT_FALSE(wallet->encrypt("pass"));
    set_argon2_cost(before);
    const auto good = test::written(*wallet);
    // The start of the derivation record: 58 plus the 24-byte nonce gives 82.
    const std::size_t at = 58 + good[57];
    struct Case {
        std::size_t offset;  // in the derivation record
        std::uint8_t value;
        std::string error;
    };
    // Byte 0 of the record is the method, the passes are a little-endian number from byte 1, the
    // memory one from byte 9, and the 16-byte salt fills the rest of the 33 bytes. Writing 2 into
    // byte 4 of the memory adds 2 * 2^32 to 8192, which gives the 8589942784 in the last message.
    const Case cases[] = {
        {0, 7, "Unknown wallet key derivation 7"},
        {1, 0, "Wallet key derivation cost out of range: 0 passes over 8192 bytes"},
        {1, 65, "Wallet key derivation cost out of range: 65 passes over 8192 bytes"},
        {9 + 4, 2, "Wallet key derivation cost out of range: 3 passes over 8589942784 bytes"},
    };
    for (const auto& c : cases) {
        auto damaged = good;
        damaged[at + c.offset] = c.value;
        auto read = test::try_read(damaged);
        ASSERT_FALSE(read) << c.error;
        EXPECT_EQ(read.error().message, c.error);
    }
    // The untouched bytes still read, so each refusal above comes from the one byte that was
    // changed.
    EXPECT_TRUE(test::try_read(good));
}

// derive_wallet_key is libsodium's crypto_pwhash (Argon2id 1.3, one lane) under our record: the
// value below is the Argon2 reference implementation's ("argon2 saltsaltsaltsalt -id -t 3 -m 13
// -p 1 -l 32", which also gives the published example 09316115... for "password"/"somesalt").
TEST(WalletEncryption, TheArgon2idDerivationMatchesTheReferenceImplementation) {
    KeyDerivation derivation;
    derivation.method = KeyDerivation::Method::Argon2id13;
    // The memory cost is counted in bytes here, while the reference tool's -m 13 means 2^13 KiB.
    // Both come to 8388608 bytes.
    derivation.cost = {3, 8192ULL * 1024};
    // Sixteen characters fill the 16-byte salt array exactly. A longer text would be copied past
    // its end.
    const std::string salt = "saltsaltsaltsalt";
    std::copy(salt.begin(), salt.end(), derivation.salt.begin());
    const auto key = derive_wallet_key("correct horse battery staple", derivation);
    ASSERT_TRUE(key);
    EXPECT_EQ(to_hex(key->bytes), "9c74d226413bd4207ad7d0cac1adcb05ef7ac62a1b0cb0eb8561856a72816476");
    // A default KeyDerivation stands for the old double SHA-256, so it must give the same key as
    // building a WalletKey straight from the passphrase.
    EXPECT_EQ(to_hex(derive_wallet_key("x", KeyDerivation{})->bytes), to_hex(WalletKey("x").bytes));
}

// Keys imported into an encrypted, unlocked wallet are sealed at once: the wallet still locks
// and saves, and every key comes back after reading and unlocking.
TEST(WalletEncryption, KeysImportedWhileUnlockedSurviveLockWriteReadUnlock) {
    auto donor = test::restored(9);
    const auto wif = donor->export_tkeys().front().private_key;
    const auto sk = donor->export_zkeys().front().spending_key;

    auto wallet = test::restored(7);
    ASSERT_FALSE(wallet->encrypt("pass"));
    // Imports need the unlocked state, as a locked wallet refuses them. The address that comes
    // back is compared with the donor's, because an import reports failure as a text in the same
    // string.
    ASSERT_FALSE(wallet->unlock("pass"));
    const auto taddr = wallet->import_taddr_key(wif, 0);
    ASSERT_EQ(taddr, donor->all_taddresses().front());
    const auto zaddr = wallet->import_spending_key(sk, 0);
    ASSERT_EQ(zaddr, donor->all_zaddresses().front());
    ASSERT_FALSE(wallet->lock());
    // The lock has to drop the plain form of imported keys as well, which it can do without loss
    // only if their sealed form already exists.
    for (const auto& t : *wallet->tkeys().read()) EXPECT_FALSE(t.tkey);
    for (const auto& z : *wallet->zkeys().read()) EXPECT_FALSE(z.extsk);

    auto back = test::read_back(test::written(*wallet));
    ASSERT_TRUE(back);
    ASSERT_FALSE(back->unlock("pass"));
    const auto tkeys = back->export_tkeys();
    // Six transparent keys come from restoring the phrase and one from the import, which is
    // appended at the end. The shielded list holds the derived key and then the imported one, so
    // the import is at index 1.
    ASSERT_EQ(tkeys.size(), 7u);
    EXPECT_EQ(tkeys.back().private_key, wif);
    const auto zkeys = back->export_zkeys();
    ASSERT_EQ(zkeys.size(), 2u);
    // An imported spending key cannot be derived from this wallet's seed, so getting it back shows
    // that its own sealed copy was written and opened.
    EXPECT_EQ(zkeys[1].spending_key, sk);
    EXPECT_EQ(zkeys[1].address, zaddr);
}

}  // namespace
}  // namespace lightwallet
