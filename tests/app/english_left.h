#pragma once

// English the program's own texts leave in a drawing of another language: the words and whole
// texts of the English table that the loaded language's table never uses. A line drawn with one
// of them is a text that bypassed the table, or that the table lacks.

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "i18n/i18n.h"

namespace zentara::test {

// The text without its spaces and icon glyphs (private-use code points, U+E000 to U+F8FF):
// a gap read from glyphs may or may not be a space.
inline std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((b == 0xEE || (b == 0xEF && next <= 0xA3)) && i + 2 < text.size()) {
            i += 2;
            continue;
        }
        if (b != ' ') out += text[i];
    }
    return out;
}

// The runs of ASCII letters of three and more, in lower case.
inline std::vector<std::string> asciiWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            if (word.size() >= 3) words.push_back(word);
            word.clear();
        }
    }
    return words;
}

struct UntranslatedEnglish {
    std::set<std::string> words;  // of the English texts, never in the language's
    std::set<std::string> texts;  // whole English texts of 12 bytes and more, without spaces
    // A drawn line holding one of them.
    bool in(const std::string& line) const {
        if (texts.contains(withoutSpaces(line))) return true;
        for (const std::string& word : asciiWords(line)) {
            if (words.contains(word)) return true;
        }
        return false;
    }
};

// For the loaded language; `dataWords` are words the program shows as data (a build's name).
inline UntranslatedEnglish untranslatedEnglish(const std::set<std::string>& dataWords) {
    const I18n& table = I18n::instance();
    std::set<std::string> native;
    std::set<std::string> whole;
    for (const auto& [key, text] : table.strings) {
        for (const std::string& word : asciiWords(std::string(text))) native.insert(word);
        whole.insert(withoutSpaces(std::string(text)));
    }
    UntranslatedEnglish english;
    for (const auto& [key, text] : englishTexts()) {
        for (const std::string& word : asciiWords(text)) {
            if (!native.contains(word) && !dataWords.contains(word)) english.words.insert(word);
        }
        const std::string line = withoutSpaces(text);
        if (line.size() >= 12 && line.find('%') == std::string::npos && !whole.contains(line)) english.texts.insert(line);
    }
    return english;
}

}  // namespace zentara::test
