#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sapling/keys/bech32.h"
#include "sapling/support/vectors.h"
#include "sapling/transparent/encoding.h"

namespace zentara::test {

// Addresses a light wallet could hold: the published key components' default addresses
// (diversifier and pk_d) under a network's prefix, and transparent ones of a 20-byte hash under
// a version byte (0x3C and 0x55 are the main chain's).
inline std::string vectorShieldedAddress(std::size_t row, const char* hrp) {
    const auto rows = sapling::test::loadVectorRows("sapling_key_components.json");
    std::vector<std::uint8_t> raw = sapling::test::fromHex(rows.at(row).at("default_d").get<std::string>());
    const auto pkD = sapling::test::fromHex(rows.at(row).at("default_pk_d").get<std::string>());
    raw.insert(raw.end(), pkD.begin(), pkD.end());
    return sapling::bech32::encode(hrp, raw);
}

inline std::string transparentAddress(std::uint8_t fill, std::uint8_t version) {
    const std::vector<std::uint8_t> hash(20, fill);
    const std::uint8_t prefix[] = {version};
    return sapling::transparent::base58CheckEncode(hash, prefix);
}

}  // namespace zentara::test
