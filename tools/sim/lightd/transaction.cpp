/*
 * Builds the output script for a transparent address from the key hash at the end of its decoded
 * payload.
 */
#include "tools/sim/lightd/transaction.h"

#include <algorithm>

#include "sapling/transparent/encoding.h"

namespace zentara::sim::lightd {

std::optional<sapling::Script> p2pkh_script(const std::string& address) {
    const auto payload = sapling::transparent::base58CheckDecode(address);
    // Version bytes, then the key hash.
    if (!payload || payload->size() <= std::tuple_size_v<sapling::transparent::Hash160>) return std::nullopt;
    sapling::transparent::Hash160 key_hash{};
    // Copies from the end, so the version bytes are skipped: of 22 bytes, the last 20.
    std::copy(payload->end() - static_cast<std::ptrdiff_t>(key_hash.size()), payload->end(), key_hash.begin());
    return sapling::p2pkhScript(key_hash);
}

}  // namespace zentara::sim::lightd
