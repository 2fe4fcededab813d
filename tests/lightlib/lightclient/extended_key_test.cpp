/*
 * Compares the one-call derivation of a transparent secret key with the same path walked step by
 * step, then checks that unusable inputs throw. The seed, the chain name in the config and the
 * address index together decide the key.
 */
#include "lightlib/lightclient/extended_key.h"

#include <gtest/gtest.h>

#include "lightlib/lightwallet/fault.h"

namespace lightclient {
namespace {

std::vector<std::uint8_t> seed(std::uint8_t fill) { return std::vector<std::uint8_t>(64, fill); }

TEST(TransparentKeyDerivation, WalksBip44ForTheChainsCoinType) {
    auto main = LightClientConfig{};
    main.chain_name = "main";
    auto test = LightClientConfig{};
    test.chain_name = "test";
    auto regtest = LightClientConfig{};
    regtest.chain_name = "regtest";
    const auto s = seed(7);

    // m/44'/141'/0'/0/i by hand from the BIP 32 primitives.
    auto step = [](const ExtendedPrivKey& key, ChildIndex child) {
        // A failed derivation step makes std::get throw, which fails the test here instead of
        // comparing a wrong key.
        return std::get<ExtendedPrivKey>(key.derivePrivateKey(child));
    };
    auto account = step(step(step(std::get<ExtendedPrivKey>(ExtendedPrivKey::withSeed(s)), ChildIndex::hardened(44)),
                             ChildIndex::hardened(141)),
                        ChildIndex::hardened(0));
    // Index 1 differs from the 0 of the level above it, so swapping the last two levels would give
    // another key and be noticed.
    const auto expected = step(step(account, ChildIndex::normal(0)), ChildIndex::normal(1)).privateKey();
    EXPECT_TRUE(taddr_secret_key(s, main, 1) == expected);

    EXPECT_TRUE(taddr_secret_key(s, main, 0) == taddr_secret_key(s, main, 0));
    EXPECT_FALSE(taddr_secret_key(s, main, 0) == taddr_secret_key(s, main, 1));
    EXPECT_FALSE(taddr_secret_key(s, main, 0) == taddr_secret_key(s, test, 0));
    // Both test chains share a coin type, so one seed gives them the same keys.
    EXPECT_TRUE(taddr_secret_key(s, test, 0) == taddr_secret_key(s, regtest, 0));
}

TEST(TransparentKeyDerivation, BadInputsFault) {
    auto main = LightClientConfig{};
    main.chain_name = "main";
    auto other = LightClientConfig{};
    other.chain_name = "beta";
    EXPECT_THROW(taddr_secret_key(std::vector<std::uint8_t>(32, 1), main, 0), lightwallet::Fault);
    // 0x80000000 is the first hardened index; the last level takes only normal ones, up to
    // 0x7fffffff.
    EXPECT_THROW(taddr_secret_key(seed(1), main, 0x80000000u), lightwallet::Fault);
    EXPECT_THROW(taddr_secret_key(seed(1), other, 0), lightwallet::Fault);
}

}  // namespace
}  // namespace lightclient
