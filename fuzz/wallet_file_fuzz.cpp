// Any bytes as a light wallet file: refused with a message, or read as a wallet whose own file
// reads back to a wallet that writes exactly the same file again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "lightlib/lightwallet/lightwallet.h"

namespace {

using zentara::fuzz::require;

lightclient::LightClientConfig mainConfig() {
    lightclient::LightClientConfig config;
    config.chain_name = "main";
    config.sapling_activation_height = 100;
    config.consensus_branch_id = "76b809bb";
    return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto config = mainConfig();
    sapling::SpanReader reader(std::span<const std::uint8_t>(data, size));
    auto wallet = lightwallet::LightWallet::read(reader, config);
    if (!wallet) {
        require(!wallet.error().message.empty());
        return 0;
    }
    std::vector<std::uint8_t> first;
    if (wallet.value()->write(first)) return 0;  // an encrypted file that claims to be unlocked is never written
    sapling::SpanReader again(first);
    auto reread = lightwallet::LightWallet::read(again, config);
    require(reread.ok());
    std::vector<std::uint8_t> second;
    require(!reread.value()->write(second).has_value());
    require(first == second);
    return 0;
}
