#include "ui/widgets/utf8_text.h"

namespace zentara::ui {

std::string EncodeUtf8(char32_t cp) {
    std::string text;
    if (cp < 0x80) {
        text += static_cast<char>(cp);
    } else if (cp < 0x800) {
        text += static_cast<char>(0xC0 | (cp >> 6));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (cp >> 18));
        text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return text;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + extra >= text.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        if (!IsUtf8Continuation(byte(pos + i))) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += extra + 1;
    return cp;
}

std::size_t Utf8BoundaryBefore(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    // A well-formed character has at most three continuation bytes; stray ones past that are
    // characters of their own as far as DecodeUtf8 is concerned.
    std::size_t start = pos;
    for (int back = 0; back < 3 && start > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[start])); ++back)
        --start;
    std::size_t probe = start;
    DecodeUtf8(text, probe);
    return probe > pos ? start : pos;
}

std::size_t Utf8BoundaryAfter(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    const std::size_t before = Utf8BoundaryBefore(text, pos);
    if (before == pos) return pos;
    std::size_t next = before;
    DecodeUtf8(text, next);
    return next;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) DecodeUtf8(text, pos);
    return count;
}

namespace {

// The capital of a small letter of the scripts the program's languages write, else the letter.
char32_t upperCase(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0x80) return c;
    // Latin-1: à..þ but ÷; ÿ's capital lies in Latin Extended-A.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A pairs a capital with the small letter after it, but for ı and the two runs
    // whose pairs start on an odd code point; ĸ and ŉ have no capital and ſ is a long s.
    if (c == 0x131) return U'I';
    if (c == 0x17F) return U'S';
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    if (c >= 0x100 && c <= 0x177 && c != 0x138 && c != 0x149) return (c % 2 == 1) ? c - 1 : c;
    // Greek: α..ω (final sigma to sigma), the accented ones.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c == 0x3CA || c == 0x3CB) return c - 0x20;
    // Cyrillic: а..я, ѐ..џ (ё among them), and the paired letters after them.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) && c % 2 == 1) {
        return c - 1;
    }
    if (c >= 0x4C1 && c <= 0x4CE && c % 2 == 0) return c - 1;
    if (c == 0x4CF) return 0x4C0;
    return c;
}

}  // namespace

std::string UpperCaseText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = DecodeUtf8(text, pos);
        const char32_t upper = upperCase(c);
        // A malformed sequence decodes as U+FFFD, which has no capital: its bytes go as they came.
        if (upper == c) {
            out.append(text.substr(start, pos - start));
        } else {
            out += EncodeUtf8(upper);
        }
    }
    return out;
}

}  // namespace zentara::ui
