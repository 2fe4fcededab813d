#pragma once

#include <string>

namespace zentara::util {

// The value in fixed notation with `decimals` fractional digits (0 when negative),
// always with "." and never in scientific notation, whatever the process locale.
std::string formatFixed(double value, int decimals);

}  // namespace zentara::util
