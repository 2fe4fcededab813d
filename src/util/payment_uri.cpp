#include "util/payment_uri.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string_view>

#include "util/address.h"
#include "util/ascii.h"
#include "util/format_fixed.h"

namespace zentara::util {
namespace {

constexpr std::string_view kScheme = "znta:";
constexpr std::string_view kLegacyScheme = "pellin:";

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = asciiLower(c);
    return lower;
}

locale_t classicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// Reads an amount the way a leading-number conversion does (white space, sign, the longest
// decimal number, the rest ignored), but in decimal only: "0x10" reads as 0. Nothing is read
// from a text without a number, nor from one too small to represent. "nan", "inf" and
// numbers too large for a double are read as the non-finite values they stand for, so the
// caller can refuse them instead of letting them pass unnoticed.
std::optional<double> readAmount(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isAsciiSpace(text[i])) ++i;
    const size_t start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    const std::string_view rest = std::string_view(text).substr(i);
    if (startsWithIgnoringCase(rest, "inf")) return negative ? -HUGE_VAL : HUGE_VAL;
    if (startsWithIgnoringCase(rest, "nan")) return std::nan("");

    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }

    const std::string number = text.substr(start, i - start);
    errno = 0;
    const double value = strtod_l(number.c_str(), nullptr, classicLocale());
    if (errno == ERANGE && std::fabs(value) != HUGE_VAL) return std::nullopt;  // underflow
    return value;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) without NUL:
// anything else would make every later save of the address book or the settings fail.
bool isCleanText(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0) return false;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned lowest = 0;
        uint32_t code = 0;
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2, lowest = 0x80, code = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3, lowest = 0x800, code = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4, lowest = 0x10000, code = byte & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

void appendParameter(std::string& uri, bool& first, std::string_view key, const std::string& value) {
    uri += first ? '?' : '&';
    uri += key;
    uri += '=';
    uri += value;
    first = false;
}

}  // namespace

bool isPaymentUri(const std::string& text) {
    return startsWithIgnoringCase(text, kScheme) || startsWithIgnoringCase(text, kLegacyScheme);
}

PaymentRequest parsePaymentUri(const std::string& text) {
    PaymentRequest request;
    if (!isPaymentUri(text)) {
        request.error = "Invalid URI scheme. Expected znta: or pellin:";
        return request;
    }

    std::string rest = text.substr(text.find(':') + 1);
    if (rest.size() > 1 && rest.compare(0, 2, "//") == 0) rest.erase(0, 2);

    const size_t question = rest.find('?');
    request.address = rest.substr(0, question);
    if (question != std::string::npos) {
        const std::string query = rest.substr(question + 1);
        size_t begin = 0;
        while (begin <= query.size()) {
            size_t end = query.find('&', begin);
            if (end == std::string::npos) end = query.size();
            const std::string_view piece = std::string_view(query).substr(begin, end - begin);
            begin = end + 1;

            const size_t equals = piece.find('=');
            if (equals == std::string_view::npos) continue;
            const std::string key = toLowerAscii(piece.substr(0, equals));
            const std::string value = urlDecode(std::string(piece.substr(equals + 1)));

            if (key == "amount" || key == "amt") {
                if (const auto amount = readAmount(value)) request.amount = *amount;
            } else if (key == "label") {
                request.label = value;
            } else if (key == "memo") {
                request.memo = value;
            } else if (key == "message" || key == "msg") {
                request.message = value;
            }
        }
    }

    if (request.address.empty()) {
        request.error = "No address specified in URI";
    } else if (!isSaplingAddress(request.address) && !isValidTransparentAddress(request.address)) {
        request.error = "Invalid address format";
    } else if (!std::isfinite(request.amount) || request.amount > kMaxPaymentAmount) {
        request.error = "Invalid amount";
    } else if (request.amount < 0) {
        request.error = "Invalid negative amount";
    } else if (!isCleanText(request.label)) {
        request.error = "Invalid label: not UTF-8 text or holds a NUL character";
    } else if (!isCleanText(request.memo)) {
        request.error = "Invalid memo: not UTF-8 text or holds a NUL character";
    } else if (!isCleanText(request.message)) {
        request.error = "Invalid message: not UTF-8 text or holds a NUL character";
    } else {
        request.valid = true;
    }
    return request;
}

std::string buildPaymentUri(const std::string& address, double amount, const std::string& label,
                            const std::string& memo) {
    if (address.empty()) return {};
    std::string uri(kScheme);
    uri += address;
    bool first = true;
    if (amount > 0) appendParameter(uri, first, "amount", formatFixed(amount, 8));
    if (const std::string encoded = urlEncode(label); !encoded.empty()) appendParameter(uri, first, "label", encoded);
    if (const std::string encoded = urlEncode(memo); !encoded.empty()) appendParameter(uri, first, "memo", encoded);
    return uri;
}

std::string urlEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c);
        if (alnum || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else if (c == ' ') {
            out += "%20";
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string urlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace zentara::util
