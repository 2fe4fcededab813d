// The wallet's transparent keys walk m/44'/coin_type'/0'/0/i over the 64-byte BIP 39 seed.

#include <gtest/gtest.h>

#include "lightlib/lightwallet/fault.h"
#include "lightlib/lightwallet/lightwallet.h"

namespace lightclient {
namespace {

using lightwallet::LightWallet;
using sapling::transparent::ChildIndex;
using sapling::transparent::ExtendedPrivKey;

std::array<std::uint8_t, 64> seed(std::uint8_t fill) {
    std::array<std::uint8_t, 64> s;
    s.fill(fill);
    return s;
}

LightClientConfig chain(const char* name) {
    LightClientConfig config;
    config.chain_name = name;
    return config;
}

// std::get throws if a derivation step returned an error instead of a key, so a failed step ends
// the test there and no wrong key reaches the comparisons.
ExtendedPrivKey step(const ExtendedPrivKey& key, ChildIndex child) {
    return std::get<ExtendedPrivKey>(key.derivePrivateKey(child));
}

TEST(TransparentKeyDerivation, WalksBip44ForTheChainsCoinType) {
    const auto s = seed(7);
    // Builds m/44'/coin'/0' by hand with three hardened steps from the master key. Only the coin
    // type varies, so a mismatch further down points at the chain's coin type or at the two levels
    // added after it.
    auto account = [&](std::uint32_t coin) {
        return step(step(step(std::get<ExtendedPrivKey>(ExtendedPrivKey::withSeed(s)), ChildIndex::hardened(44)),
                         ChildIndex::hardened(coin)),
                    ChildIndex::hardened(0));
    };
    for (std::uint32_t index : {0u, 1u, 5u}) {
        const auto main = step(step(account(141), ChildIndex::normal(0)), ChildIndex::normal(index)).privateKey();
        EXPECT_TRUE(LightWallet::derive_tkey(chain("main"), s, index) == main) << index;
        // Coin type 1 serves both the test and regtest chains, so one expected key is compared
        // with both. The same seed must give another key on main, where the type is 141.
        const auto test = step(step(account(1), ChildIndex::normal(0)), ChildIndex::normal(index)).privateKey();
        EXPECT_TRUE(LightWallet::derive_tkey(chain("test"), s, index) == test) << index;
        EXPECT_TRUE(LightWallet::derive_tkey(chain("regtest"), s, index) == test) << index;
    }
    EXPECT_FALSE(LightWallet::derive_tkey(chain("main"), s, 0) == LightWallet::derive_tkey(chain("main"), s, 1));
}

TEST(TransparentKeyDerivation, KindsMustMatchTheirIndicesAndChainsMustBeKnown) {
    const auto master = std::get<ExtendedPrivKey>(ExtendedPrivKey::withSeed(seed(3)));
    // Both indices are built without the hardened and normal helpers, so kind and number can
    // disagree: Hardened with 5 lacks the top bit 0x80000000, and Normal with 0x80000005 carries
    // it. Each comes back as an error value, not as an exception.
    const auto bad_hardened = master.derivePrivateKey(ChildIndex{ChildIndex::Kind::Hardened, 5});
    const auto bad_normal = master.derivePrivateKey(ChildIndex{ChildIndex::Kind::Normal, 0x80000005u});
    EXPECT_EQ(std::get<sapling::transparent::Bip32Error>(bad_hardened), sapling::transparent::Bip32Error::InvalidTweak);
    EXPECT_EQ(std::get<sapling::transparent::Bip32Error>(bad_normal), sapling::transparent::Bip32Error::InvalidTweak);
    // The last level of the path is a normal step, so 0x7fffffff is the highest index it can take
    // and 0x80000000 is the first one past it.
    EXPECT_ANY_THROW(LightWallet::derive_tkey(chain("main"), seed(3), 0x80000000u));
    EXPECT_THROW(LightWallet::derive_tkey(chain("beta"), seed(3), 0), lightwallet::Fault);
}

}  // namespace
}  // namespace lightclient
