/*
 * Walks from the seed to a single transparent secret key, and turns the first derivation step that
 * fails into a thrown Fault, so no later step runs on an error.
 */
#include "lightlib/lightclient/extended_key.h"

#include <variant>

#include "lightlib/lightwallet/fault.h"

namespace lightclient {
namespace {

ExtendedPrivKey expect(sapling::transparent::DerivationResult result) {
    if (auto* error = std::get_if<sapling::transparent::Bip32Error>(&result)) {
        throw lightwallet::Fault(sapling::transparent::describe(*error));
    }
    return std::get<ExtendedPrivKey>(std::move(result));
}

}  // namespace

sapling::transparent::SecretKey taddr_secret_key(std::span<const std::uint8_t> bip39_seed,
                                                 const LightClientConfig& config, std::uint32_t index) {
    if (bip39_seed.size() != 64) throw lightwallet::Fault("a transparent key needs a 64-byte seed");
    const std::uint32_t coin_type = config.coin_type();
    // Child numbers from 2^31 up mean hardened keys in BIP 32, so 0x7fffffff is the last index
    // accepted for the normal step below.
    if (index >= 0x80000000u) throw lightwallet::Fault(sapling::transparent::describe(sapling::transparent::Bip32Error::InvalidTweak));
    // Still an unchecked result: a failure of the 44' step is thrown only by expect(key) in the
    // next statement.
    const auto key = expect(ExtendedPrivKey::withSeed(bip39_seed))
                         .derivePrivateKey(ChildIndex::hardened(44));
    const auto account = expect(expect(expect(key).derivePrivateKey(ChildIndex::hardened(coin_type)))
                                    .derivePrivateKey(ChildIndex::hardened(0)));
    const auto leaf = expect(expect(account.derivePrivateKey(ChildIndex::normal(0))).derivePrivateKey(ChildIndex::normal(index)));
    return leaf.privateKey();
}

}  // namespace lightclient
