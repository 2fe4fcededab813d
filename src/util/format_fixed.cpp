#include "util/format_fixed.h"

#include <ios>
#include <locale>
#include <sstream>

namespace zentara::util {

std::string formatFixed(double value, int decimals) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed;
    out.precision(decimals < 0 ? 0 : decimals);
    out << value;
    return out.str();
}

}  // namespace zentara::util
