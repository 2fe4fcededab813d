#include "lightlib/lightwallet/walletzkey/walletzkey.h"

#include <gtest/gtest.h>

#include "wallet_support.h"

namespace lightwallet {
namespace {

struct Keys {
    std::unique_ptr<LightWallet> wallet = test::restored(5);
    WalletZKey hd = wallet->zkeys().read()->front();
    WalletTKey t = wallet->tkeys().read()->front();
    sapling::ExtendedSpendingKey other_sk = test::restored(6)->zkeys().read()->front().extsk.value();
    WalletZKey imported = WalletZKey::from_imported_spending_key(other_sk);
    WalletZKey viewing = WalletZKey::from_imported_viewing_key(other_sk.toExtendedFullViewingKey());
    WalletKey key{"correct horse"};
    sapling::transparent::Bip39Seed seed = sapling::transparent::mnemonicToSeed(test::phrase_of(5), "");
};

using test::bytes_of;
using test::parse;

TEST(WalletKeyRecords, RecordSizesPlainAndSealed) {
    Keys k;
    ASSERT_EQ(k.t.address.size(), 34u);
    EXPECT_EQ(bytes_of(k.t).size(), 83u);
    EXPECT_EQ(bytes_of(k.hd).size(), 352u);
    EXPECT_EQ(bytes_of(k.imported).size(), 348u);
    EXPECT_EQ(bytes_of(k.viewing).size(), 179u);

    ASSERT_FALSE(k.t.encrypt(k.key));
    ASSERT_FALSE(k.hd.encrypt(k.key));
    ASSERT_FALSE(k.imported.encrypt(k.key));
    EXPECT_EQ(k.t.enc_key->size(), 48u);
    EXPECT_EQ(k.t.nonce->size(), 24u);
    EXPECT_EQ(k.imported.enc_key->size(), 185u);
    EXPECT_EQ(bytes_of(k.t).size(), 125u);
    EXPECT_EQ(bytes_of(k.hd).size(), 183u);
    EXPECT_EQ(bytes_of(k.imported).size(), 390u);
}

TEST(WalletKeyRecords, RoundTripsAndRefusals) {
    Keys k;
    for (const auto* record : {&k.hd, &k.imported, &k.viewing}) {
        auto back = parse<WalletZKey>(bytes_of(*record));
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(back->keytype, record->keytype);
        EXPECT_EQ(back->extsk, record->extsk);
        EXPECT_EQ(back->extfvk, record->extfvk);
        EXPECT_EQ(back->zaddress, record->zaddress) << "recomputed from the viewing key";
        EXPECT_EQ(back->hdkey_num, record->hdkey_num);
    }
    auto t_back = parse<WalletTKey>(bytes_of(k.t));
    ASSERT_TRUE(t_back.ok());
    EXPECT_EQ(t_back->address, k.t.address);
    EXPECT_TRUE(t_back->tkey && *t_back->tkey == *k.t.tkey);

    auto z = bytes_of(k.viewing);
    z[1] = 3;
    auto bad_z = parse<WalletZKey>(z);
    ASSERT_FALSE(bad_z.ok());
    EXPECT_EQ(bad_z.error().message, "Unknown zkey type 3");
    auto t = bytes_of(k.t);
    t[1] = 2;
    auto bad_t = parse<WalletTKey>(t);
    ASSERT_FALSE(bad_t.ok());
    EXPECT_EQ(bad_t.error().message, "Unknown tkey type 2");

    auto locked = bytes_of(k.viewing);
    locked[5] = 7;
    EXPECT_TRUE(parse<WalletZKey>(locked)->locked);
    auto tag = bytes_of(k.viewing);
    tag[6] = 2;  // the extsk tag
    EXPECT_EQ(parse<WalletZKey>(tag).error().message, "non-canonical Option<T>");
    auto version = bytes_of(k.viewing);
    version[0] = 2;
    EXPECT_FALSE(parse<WalletZKey>(version).ok());

    // A zero secret key is not a secp256k1 key.
    auto zero = bytes_of(k.t);
    std::fill(zero.begin() + 6 + 42 + 1, zero.begin() + 6 + 42 + 33, 0);
    EXPECT_EQ(parse<WalletTKey>(zero).error().message, "secp: malformed or out-of-range secret key");
}

TEST(WalletKeyRecords, LockingNeedsASealedCopyExceptForDerivedKeys) {
    Keys k;
    EXPECT_FALSE(k.hd.lock());
    EXPECT_FALSE(k.hd.extsk);
    EXPECT_EQ(k.imported.lock()->message, "Can't lock when imported key is not encrypted");
    EXPECT_TRUE(k.imported.extsk) << "a refused lock changes nothing";
    EXPECT_FALSE(k.viewing.lock());
    EXPECT_TRUE(k.viewing.locked);
    EXPECT_EQ(k.t.lock()->message, "Can't lock when t-addr private key is not encrypted");
    auto t_imported = WalletTKey::from_key(TKeyType::ImportedKey, *k.t.tkey, k.t.address);
    EXPECT_EQ(t_imported.lock()->message, "Can't lock when t-addr private key is not encrypted");
    EXPECT_FALSE(k.viewing.has_spending_key());
    EXPECT_TRUE(k.hd.has_spending_key()) << "a locked derived key can spend once unlocked";
}

TEST(WalletKeyRecords, SealUnlockAndWrongKeys) {
    Keys k;
    const auto sk = *k.imported.extsk;
    const auto tk = *k.t.tkey;
    auto first = k.t;
    ASSERT_FALSE(first.encrypt(k.key));
    ASSERT_FALSE(k.t.encrypt(k.key));
    EXPECT_NE(first.nonce, k.t.nonce);
    EXPECT_NE(first.enc_key, k.t.enc_key);
    ASSERT_FALSE(k.imported.encrypt(k.key));
    ASSERT_FALSE(k.hd.encrypt(k.key));

    const WalletKey wrong("wrong horse");
    EXPECT_EQ(k.t.unlock(wrong)->message, "Decryption failed. Is your password correct?");
    EXPECT_TRUE(k.t.locked);
    EXPECT_EQ(k.imported.unlock(k.wallet->config(), k.seed.bytes, wrong)->message,
              "Decryption failed. Is your password correct?");
    EXPECT_TRUE(k.imported.locked);
    EXPECT_EQ(k.t.remove_encryption()->message, "Can't remove encryption while locked");

    EXPECT_FALSE(k.t.unlock(k.key));
    EXPECT_TRUE(*k.t.tkey == tk);
    EXPECT_FALSE(k.imported.unlock(k.wallet->config(), k.seed.bytes, k.key));
    EXPECT_EQ(*k.imported.extsk, sk);
    EXPECT_FALSE(k.hd.unlock(k.wallet->config(), k.seed.bytes, wrong)) << "derived keys need only the seed";

    auto misplaced = k.hd;
    misplaced.hdkey_num = 3;
    ASSERT_FALSE(misplaced.lock());
    auto error = misplaced.unlock(k.wallet->config(), k.seed.bytes, k.key);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message.rfind("zaddress mismatch at 3", 0), 0u) << error->message;

    EXPECT_FALSE(k.hd.remove_encryption());
    EXPECT_FALSE(k.imported.remove_encryption());
    EXPECT_FALSE(k.imported.enc_key);
}

}  // namespace
}  // namespace lightwallet
