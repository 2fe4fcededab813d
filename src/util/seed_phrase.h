#pragma once

#include <string>

namespace zentara::util {

// Removes zero-width characters and the byte-order mark, turns Unicode spaces into ASCII
// spaces, then collapses white space so that words are separated by single spaces with
// nothing before the first or after the last. Case and every other character are kept.
std::string normalizeSeedPhrase(const std::string& text);

// The number of maximal runs of bytes that are not ASCII white space.
int countWords(const std::string& text);

// A light wallet's phrase has exactly 24 words.
bool isValidSeedWordCount(int count);

}  // namespace zentara::util
