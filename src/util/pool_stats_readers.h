#pragma once

#include <cstdint>
#include <string>

namespace zentara::util {

// The pool's total hash rate (`found` true) or 0 from a statistics answer in the pool's layout
// (0: "pools" keyed by coin; other: "pools" an array). Never throws.
double parsePoolHashrate(uint32_t layout, const std::string& json, const std::string& poolId, bool& found);
// The pool's fee in percent from the same answer; the range is the caller's to check.
double parsePoolFee(uint32_t layout, const std::string& json, const std::string& poolId, bool& found);

}  // namespace zentara::util
