#include "util/seed_phrase.h"

#include <array>
#include <string_view>

#include <sodium.h>

namespace zentara::util {
namespace {

constexpr int kSeedWordCount = 24;

constexpr std::array<std::string_view, 4> kZeroWidth = {
    "\xE2\x80\x8B",  // U+200B zero width space
    "\xE2\x80\x8C",  // U+200C zero width non-joiner
    "\xE2\x80\x8D",  // U+200D zero width joiner
    "\xEF\xBB\xBF",  // U+FEFF byte-order mark
};

constexpr std::array<std::string_view, 17> kSpaces = {
    "\xC2\xA0",      // U+00A0 no-break space
    "\xC2\x85",      // U+0085 next line
    "\xE1\x9A\x80",  // U+1680 Ogham space mark
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",  // U+2000..U+200A
    "\xE2\x80\xAF",  // U+202F narrow no-break space
    "\xE2\x81\x9F",  // U+205F medium mathematical space
    "\xE3\x80\x80",  // U+3000 ideographic space
};

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

// isspace of the "C" locale, independent of whatever locale the process might be in.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string normalizeSeedPhrase(std::string_view text) {
    std::string cleaned(text);
    for (std::string_view sequence : kZeroWidth) replaceAll(cleaned, sequence, "");
    for (std::string_view sequence : kSpaces) replaceAll(cleaned, sequence, " ");

    std::string result;
    result.reserve(cleaned.size());
    bool gap = false;
    for (char c : cleaned) {
        if (isAsciiSpace(c)) {
            gap = !result.empty();
            continue;
        }
        if (gap) {
            result += ' ';
            gap = false;
        }
        result += c;
    }
    // The phrase is a secret: no copy of it outlives the call but the one handed back.
    // Neither buffer ever grew (every replacement is shorter), so none was reallocated.
    sodium_memzero(cleaned.data(), cleaned.size());
    return result;
}

int countWords(const std::string& text) {
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        if (isAsciiSpace(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

bool isValidSeedWordCount(int count) { return count == kSeedWordCount; }

}  // namespace zentara::util
