// The sealing a user's wallet gets: Argon2id at the program's own cost, not the cheap one the
// other tests choose. Slow by design (two derivations over 256 MiB).

#include <gtest/gtest.h>

#include "wallet_support.h"

namespace lightwallet {
namespace {

TEST(WalletKeyDerivationCost, AWalletIsSealedMemoryHardAtTheProgramsCost) {
    set_argon2_cost(default_argon2_cost());
    EXPECT_GE(default_argon2_cost().memlimit, 64ULL << 20);
    EXPECT_GE(default_argon2_cost().opslimit, 2u);

    auto wallet = test::restored(7);
    ASSERT_FALSE(wallet->encrypt("a passphrase of some length"));
    EXPECT_EQ(wallet->key_derivation().method, KeyDerivation::Method::Argon2id13);
    EXPECT_EQ(wallet->key_derivation().cost, default_argon2_cost());
    auto back = test::read_back(test::written(*wallet));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->key_derivation().cost, default_argon2_cost());
    ASSERT_FALSE(back->unlock("a passphrase of some length"));
    EXPECT_FALSE(back->take_resealed());
    EXPECT_EQ(back->seed_phrase(), test::phrase_of(7));
}

}  // namespace
}  // namespace lightwallet
