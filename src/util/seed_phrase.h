#pragma once

#include <string>
#include <string_view>

namespace zentara::util {

// Removes zero-width characters and the byte-order mark, turns Unicode spaces into ASCII
// spaces, then collapses white space so that words are separated by single spaces with
// nothing before the first or after the last. Case and every other character are kept. The text
// is not copied on the way (a phrase typed into a field).
std::string normalizeSeedPhrase(std::string_view text);

// The number of maximal runs of bytes that are not ASCII white space.
int countWords(const std::string& text);

// A light wallet's phrase has exactly 24 words.
bool isValidSeedWordCount(int count);

}  // namespace zentara::util
