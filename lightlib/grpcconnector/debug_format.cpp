/*
 * Renders text and raw bytes as quoted, escaped strings for error messages. Text is decoded one
 * UTF-8 sequence at a time, and each code point is then escaped by name, copied through or written
 * as hex; raw bytes skip the decoding and are handled one by one in a similar way. Both functions
 * accept malformed or empty input and keep no state between calls.
 */
#include "lightlib/grpcconnector/debug_format.h"

#include <cstdio>

namespace grpcconnector {
namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 for an invalid one.
std::size_t decode_one(std::string_view text, std::size_t i, std::uint32_t& cp) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t extra = 0;
    // The smallest value that needs this many bytes; anything below it is an overlong form. C0 80
    // would decode to 0, under 0x80, and is refused.
    std::uint32_t lowest = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, lowest = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, lowest = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, lowest = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - i <= extra) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<std::uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return extra + 1;
}

bool printable(std::uint32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return false;
    if (cp >= 0x80 && cp < 0xA0) return false;
    // Zero-width and direction marks, separators and the byte-order mark hide in text.
    if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) || cp == 0xFEFF) return false;
    if (cp >= 0xFFF9 && cp <= 0xFFFB) return false;
    return true;
}

// Doesn't check cp; debug_quoted passes only decoded values or 0xFFFD.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t cp = 0;
        std::size_t length = decode_one(text, i, cp);
        // Only one byte is given up, and decoding resumes at the next: E2 82 41 gives two
        // replacement characters and then A.
        if (length == 0) {
            cp = 0xFFFD;
            length = 1;
        }
        i += length;
        // continue moves on to the next character, so i has to be advanced before the switch.
        switch (cp) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\t': out += "\\t"; continue;
            case '\r': out += "\\r"; continue;
            case '\n': out += "\\n"; continue;
            case 0: out += "\\0"; continue;
            default: break;
        }
        if (printable(cp)) {
            append_utf8(out, cp);
        } else {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(cp));
            out += escaped;
        }
    }
    out += '"';
    return out;
}

std::string debug_quoted_bytes(std::span<const std::uint8_t> bytes) {
    std::string out = "b\"";
    for (std::uint8_t byte : bytes) {
        // Named escapes win over hex: a newline becomes \n, not \x0a, while 0x7F falls through to
        // \x7f.
        switch (byte) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\t': out += "\\t"; continue;
            case '\r': out += "\\r"; continue;
            case '\n': out += "\\n"; continue;
            case 0: out += "\\0"; continue;
            default: break;
        }
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    out += '"';
    return out;
}

}  // namespace grpcconnector
