#pragma once

// What the light-server simulator was asked, as the tests that count requests read it.

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/sim/lightd/server.h"

namespace grpcconnector::test {

// The block ranges of every GetBlockRange request, lowest first (a long range is asked for
// over several streams side by side, in no fixed order).
std::vector<std::pair<std::uint64_t, std::uint64_t>> block_ranges(const zentara::sim::lightd::LightServer& server);

}  // namespace grpcconnector::test
