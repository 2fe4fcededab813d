// Any bytes as a light wallet file: refused with a message, or read as a wallet whose own file
// reads back, sound, to a wallet that writes exactly the same file again. A file of version 11
// or later ends with its digest, which a mutation almost never keeps right: each input is read
// once as it is and once with its last 32 bytes made the digest of the rest, so that mutations
// reach the records behind it.
#include <sodium.h>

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

void readAndWriteBack(std::span<const std::uint8_t> bytes, const lightclient::LightClientConfig& config) {
    sapling::SpanReader reader(bytes);
    auto wallet = lightwallet::LightWallet::read(reader, config);
    if (!wallet) {
        require(!wallet.error().message.empty());
        return;
    }
    std::vector<std::uint8_t> first;
    if (wallet.value()->write(first)) return;  // an encrypted file that claims to be unlocked is never written
    sapling::SpanReader again(first);
    auto reread = lightwallet::LightWallet::read(again, config);
    require(reread.ok());
    require(!reread.value()->file_fault().has_value());
    std::vector<std::uint8_t> second;
    require(!reread.value()->write(second).has_value());
    require(first == second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto config = mainConfig();
    const std::span<const std::uint8_t> input(data, size);
    readAndWriteBack(input, config);
    if (size < 8 + 32) return 0;
    std::vector<std::uint8_t> sealed(input.begin(), input.end());
    crypto_hash_sha256(sealed.data() + size - 32, sealed.data(), size - 32);
    readAndWriteBack(sealed, config);
    return 0;
}
