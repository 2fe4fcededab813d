#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The fixed secret buffers of the pages: filled as typing would, and checked for zeroing.
namespace zentara::test {

template <std::size_t N>
bool allZero(const char (&buffer)[N]) {
    for (char c : buffer) {
        if (c != 0) return false;
    }
    return true;
}

template <std::size_t N>
void put(char (&buffer)[N], const std::string& text) {
    std::snprintf(buffer, N, "%s", text.c_str());
}

}  // namespace zentara::test
