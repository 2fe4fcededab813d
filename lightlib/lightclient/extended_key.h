#pragma once

// The wallet's transparent keys: BIP 32 over the 64-byte BIP 39 seed along
// m/44'/coin_type'/0'/0/index.

#include <cstdint>
#include <span>

#include "lightlib/lightwallet/config.h"
#include "sapling/transparent/bip32.h"

namespace lightclient {

using sapling::transparent::ChildIndex;
using sapling::transparent::ExtendedPrivKey;

// Throws lightwallet::Fault on a seed that is not 64 bytes, an index of 2^31 or more, an
// unknown chain or a failed derivation step.
sapling::transparent::SecretKey taddr_secret_key(std::span<const std::uint8_t> bip39_seed,
                                                 const LightClientConfig& config, std::uint32_t index);

}  // namespace lightclient
