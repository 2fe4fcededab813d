#pragma once

// The simulator's transactions are the Sapling toolkit's version 4 transactions: it mines and
// serves their consensus encoding and reads what SendTransaction receives with the toolkit's
// reader. What remains here is the simulator's own vocabulary for them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sapling/transaction/transaction.h"

namespace zentara::sim::lightd {

using Bytes = std::vector<std::uint8_t>;
using Hash32 = sapling::Hash256;

// Pay-to-public-key-hash script for a Base58Check transparent address; nothing when the
// text does not decode.
std::optional<sapling::Script> p2pkh_script(const std::string& address);

}  // namespace zentara::sim::lightd
