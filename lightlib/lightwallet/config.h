#pragma once

// The light client's configuration as the wallet sees it: the chain it belongs to and the
// per-chain prefixes and coin type. The client fills it (from the server's information) and the
// wallet keeps a copy. Lookups for a chain without the value throw a Fault "Unknown chain {}".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lightclient {

// Blocks by which a spend's anchor stays behind the last scanned block. A note is spent with
// its witness at the anchor, so it can be spent from its (kAnchorOffset + 1)th confirmation on,
// the block that holds it counting as the first.
inline constexpr std::uint32_t kAnchorOffset = 4;
inline constexpr std::uint32_t kSpendConfirmations = kAnchorOffset + 1;

struct LightClientConfig {
    std::string server;      // URI with scheme, host and port
    std::string chain_name;  // "main", "test" or "regtest"
    std::uint64_t sapling_activation_height = 0;
    std::string consensus_branch_id;  // hexadecimal text
    std::uint32_t anchor_offset = kAnchorOffset;
    bool no_cert_verification = false;

    std::uint32_t coin_type() const;
    std::string hrp_sapling_address() const;
    std::string hrp_sapling_spending_key() const;
    std::string hrp_sapling_viewing_key() const;
    // One-byte Base58Check versions; "main" only for the two address prefixes.
    std::vector<std::uint8_t> taddr_prefix() const;
    std::vector<std::uint8_t> script_prefix() const;
    std::vector<std::uint8_t> wif_prefix() const;
    // `consensus_branch_id` as a number; a Fault when it is not 32-bit hexadecimal.
    std::uint32_t parsed_consensus_branch_id() const;

    // Whether the text decodes as a Sapling payment address under this chain's prefix.
    static bool is_shielded_address(std::string_view address, const LightClientConfig& config);
};

}  // namespace lightclient
