/*
 * Fills the printf-style conversions of a display text in one pass from left to right. At each '%'
 * parseConversion splits the run into flags, width, precision and conversion character, and fill
 * chooses how to print by that character and the kind of the argument. Numbers go through
 * ownFormat and printOne, text and pointers through padded. The read position moves past a
 * conversion only once it has parsed, so a failed parse gives up just the '%' and what follows is
 * read as ordinary text.
 */
#include "i18n/text_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace zentara {

namespace {

// Widths and precisions above this are cut down to it.
constexpr int kMaxFieldWidth = 256;

// A width or precision of -1 means "not given", which differs from 0: "%f" keeps printf's default
// decimals, "%.0f" prints none.
struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// Reads "[flags][width][.precision][length]" then the conversion character, starting just
// after the '%'. Stops at the same character printfSignature does; false when the run in
// between is not in that order (such a '%' is then copied as it stands).
bool parseConversion(std::string_view text, std::size_t& pos, Conversion& out) {
    const std::size_t n = text.size();
    // The cap is applied after every digit, so the multiplication cannot overflow however long the
    // number is: "9999" goes 9, 99, 256, 256.
    const auto readNumber = [&](int& value) {
        bool any = false;
        value = 0;
        while (pos < n && text[pos] >= '0' && text[pos] <= '9') {
            value = std::min(value * 10 + (text[pos] - '0'), kMaxFieldWidth);
            ++pos;
            any = true;
        }
        if (!any && pos < n && text[pos] == '*') {
            ++pos;  // a '*' would take an argument of its own: ignored
            value = -1;
            return;
        }
        if (!any) value = -1;
    };
    // strchr also finds the terminating NUL of its list, so without the last test a NUL byte
    // inside the text would count as a flag.
    while (pos < n && std::strchr("-+ #0", text[pos]) != nullptr && text[pos] != '\0') {
        if (out.flags.find(text[pos]) == std::string::npos) out.flags += text[pos];
        ++pos;
    }
    readNumber(out.width);
    if (pos < n && text[pos] == '.') {
        ++pos;
        readNumber(out.precision);
        // A '.' without digits means precision 0, as in printf.
        if (out.precision < 0) out.precision = 0;
    }
    while (pos < n && std::strchr("lhLzjtq", text[pos]) != nullptr && text[pos] != '\0') ++pos;
    if (pos >= n) return false;
    // One of these left over means the parts came out of order, as the '-' in "%5-d". A NUL byte
    // is refused here too, since strchr matches the terminator.
    if (std::strchr("-+ #0123456789.*", text[pos]) != nullptr) return false;
    out.conversion = text[pos];
    ++pos;
    return true;
}

// A format built here from checked parts only: never from the caller's text.
std::string ownFormat(const Conversion& c, const char* length, char conversion) {
    // Flags "-", width 8, precision 2, length "ll" and 'd' give "%-8.2lld".
    std::string format = "%" + c.flags;
    if (c.width >= 0) format += std::to_string(c.width);
    if (c.precision >= 0) format += "." + std::to_string(c.precision);
    format += length;
    format += conversion;
    return format;
}

// The format must match T exactly, because snprintf reads the value by what the format says; hence
// the casts in fill. The first call only measures, the second prints. An empty result is normal
// for some input, such as 0 with "%.0lld".
template <class T>
std::string printOne(const std::string& format, T value) {
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0) return std::string();
    // snprintf writes a closing NUL, so the buffer has one byte more, which the resize takes off
    // again.
    std::string result(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(result.data(), result.size(), format.c_str(), value);
    result.resize(static_cast<std::size_t>(size));
    return result;
}

// Does the work of "%s" by hand, since a string_view need not end in NUL. The precision cuts
// first, then the width pads, both counted in bytes: "abcdef" with width 5 and precision 3 gives "
// abc", or "abc  " with the '-' flag.
std::string padded(std::string_view body, const Conversion& c) {
    if (c.precision >= 0 && body.size() > static_cast<std::size_t>(c.precision)) body = body.substr(0, static_cast<std::size_t>(c.precision));
    std::string result(body);
    if (c.width > 0 && result.size() < static_cast<std::size_t>(c.width)) {
        const std::string fill(static_cast<std::size_t>(c.width) - result.size(), ' ');
        result = c.flags.find('-') != std::string::npos ? result + fill : fill + result;
    }
    return result;
}

// The conversion filled with `arg`, or nothing when the argument is of another class.
std::optional<std::string> fill(const Conversion& c, const FormatArg& arg) {
    using Kind = FormatArg::Kind;
    switch (c.conversion) {
        case 'd': case 'i':
            if (arg.kind == Kind::Signed) return printOne(ownFormat(c, "ll", 'd'), arg.i);
            // Printed with 'u', so a value above the signed range does not come out negative.
            if (arg.kind == Kind::Unsigned) return printOne(ownFormat(c, "ll", 'u'), arg.u);
            return std::nullopt;
        case 'o': case 'u': case 'x': case 'X':
            // A negative value shows its two's complement bits: -1 with "%x" prints as all f's.
            if (arg.kind == Kind::Signed) return printOne(ownFormat(c, "ll", c.conversion), static_cast<unsigned long long>(arg.i));
            if (arg.kind == Kind::Unsigned) return printOne(ownFormat(c, "ll", c.conversion), arg.u);
            return std::nullopt;
        case 'c':
            // Reduced to one byte first: 321 prints as 'A' (65).
            if (arg.kind == Kind::Signed) return printOne(ownFormat(c, "", 'c'), static_cast<int>(static_cast<unsigned char>(arg.i)));
            if (arg.kind == Kind::Unsigned) return printOne(ownFormat(c, "", 'c'), static_cast<int>(static_cast<unsigned char>(arg.u)));
            return std::nullopt;
        case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
            if (arg.kind == Kind::Floating) return printOne(ownFormat(c, "", c.conversion), arg.f);
            return std::nullopt;
        case 's':
            if (arg.kind == Kind::Text) return padded(arg.s, c);
            return std::nullopt;
        case 'p':
            // C defines only the '-' flag and a width for "%p", so the pointer is printed bare and
            // padded here. Precision -1 keeps padded from cutting the address.
            if (arg.kind == Kind::Pointer) return padded(printOne(std::string("%p"), arg.p), Conversion{c.flags, c.width, -1, 'p'});
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// Keep this list equal to the cases of fill: a character missing here never reaches fill, and one
// missing there uses up an argument but is copied unfilled. 'n' is in neither.
bool isConversionCharacter(char c) {
    return c != '\0' && std::strchr("aAeEfFgGXcdiouxps", c) != nullptr;
}

}  // namespace

std::string formatTextArgs(std::string_view text, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t next = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        if (i + 1 < n && text[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        std::size_t pos = i + 1;
        Conversion conversion;
        if (!parseConversion(text, pos, conversion) || !isConversionCharacter(conversion.conversion)) {
            // In "0% = off" the space parses as a flag and '=' as the conversion character, which
            // is refused here, so no argument is used up.
            out += text[i++];
            continue;
        }
        // Each real conversion takes its argument, filled or not, so later conversions
        // keep the arguments the English text gives them.
        std::optional<std::string> filled;
        if (next < args.size()) filled = fill(conversion, args[next]);
        ++next;
        if (filled) {
            out += *filled;
        } else {
            // The whole run is copied, from the '%' to its conversion character: "%s %d" with the
            // single argument "a" gives "a %d".
            out.append(text.substr(i, pos - i));
        }
        i = pos;
    }
    return out;
}

}  // namespace zentara
