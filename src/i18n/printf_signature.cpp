#include <cstring>

#include "i18n/i18n.h"

namespace zentara {

namespace {

// Flags, width, precision and length modifiers: everything that may stand between a '%'
// and its conversion character.
constexpr const char* kSpecChars = "-+ #0123456789.*lhLzjtq";

char conversionClass(char c) {
    switch (c) {
        case 'A': case 'E': case 'F': case 'G': case 'a': case 'e': case 'f': case 'g':
            return 'f';
        case 'X': case 'c': case 'd': case 'i': case 'o': case 'u': case 'x':
            return 'i';
        case 'p': case 's':
            return 'p';
        default:
            return '?';
    }
}

}  // namespace

std::string printfSignature(std::string_view format) {
    std::string signature;
    std::size_t i = 0;
    const std::size_t n = format.size();
    while (i < n) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        if (i + 1 >= n) break;
        if (format[i + 1] == '%') {
            i += 2;
            continue;
        }
        ++i;
        while (i < n && format[i] != '\0' && std::strchr(kSpecChars, format[i]) != nullptr) ++i;
        if (i >= n) break;
        signature += conversionClass(format[i]);
        ++i;
    }
    return signature;
}

}  // namespace zentara
