// Any bytes as a transaction from a light server: refused with a message, or read as one whose
// encoding is exactly the bytes it was read from (a transaction has one encoding).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "sapling/transaction/transaction.h"

namespace {

using zentara::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto transaction = sapling::Transaction::fromBytes(bytes);
    if (!transaction) {
        require(!transaction.error().message.empty());
        return 0;
    }
    const std::vector<std::uint8_t> encoded = transaction.value().toBytes();
    require(encoded == std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    (void)transaction.value().txid();
    return 0;
}
