/*
 * Turns the configured chain name into the address prefixes and coin type the wallet needs, parses
 * the consensus branch id, and tests addresses against the chain. The names are compared exactly
 * and nothing falls back to a default chain: a name without the wanted value ends in a Fault
 * through unknown_chain.
 */
#include "lightlib/lightwallet/config.h"

#include <charconv>

#include "lightlib/lightwallet/fault.h"
#include "sapling/keys/key_encoding.h"

namespace lightclient {
namespace {

// Being [[noreturn]], it can stand as the last statement of functions that return a value.
[[noreturn]] void unknown_chain(const std::string& name) { throw lightwallet::Fault("Unknown chain " + name); }

const sapling::Bech32Prefixes& prefixes(const std::string& chain) {
    if (chain == "main") return sapling::kMainnetPrefixes;
    if (chain == "test") return sapling::kTestnetPrefixes;
    if (chain == "regtest") return sapling::kRegtestPrefixes;
    unknown_chain(chain);
}

}  // namespace

std::uint32_t LightClientConfig::coin_type() const {
    if (chain_name == "main") return 141;
    if (chain_name == "test" || chain_name == "regtest") return 1;
    unknown_chain(chain_name);
}

std::string LightClientConfig::hrp_sapling_address() const { return std::string(prefixes(chain_name).paymentAddress); }

std::string LightClientConfig::hrp_sapling_spending_key() const {
    return std::string(prefixes(chain_name).extendedSpendingKey);
}

std::string LightClientConfig::hrp_sapling_viewing_key() const {
    return std::string(prefixes(chain_name).extendedFullViewingKey);
}

std::vector<std::uint8_t> LightClientConfig::taddr_prefix() const {
    if (chain_name == "main") return {0x3C};
    unknown_chain(chain_name);
}

std::vector<std::uint8_t> LightClientConfig::script_prefix() const {
    if (chain_name == "main") return {0x55};
    unknown_chain(chain_name);
}

std::vector<std::uint8_t> LightClientConfig::wif_prefix() const {
    if (chain_name == "main") return {0xBC};
    if (chain_name == "test" || chain_name == "regtest") return {0xEF};
    unknown_chain(chain_name);
}

std::uint32_t LightClientConfig::parsed_consensus_branch_id() const {
    std::uint32_t value = 0;
    const char* begin = consensus_branch_id.data();
    const char* end = begin + consensus_branch_id.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, 16);
    // from_chars stops at the first character that is no hexadecimal digit, so the whole text must
    // be used up: "ff" gives 255, while "0xff" stops at the x and is refused. A value above 32
    // bits sets `ec`.
    if (consensus_branch_id.empty() || ec != std::errc() || ptr != end) {
        throw lightwallet::Fault("Invalid consensus branch id " + consensus_branch_id);
    }
    return value;
}

// An unknown chain name in `config` throws here instead of giving false.
bool LightClientConfig::is_shielded_address(std::string_view address, const LightClientConfig& config) {
    return sapling::decodePaymentAddress(config.hrp_sapling_address(), address).has_value();
}

}  // namespace lightclient
