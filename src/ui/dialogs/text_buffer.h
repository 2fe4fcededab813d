#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace zentara::ui {

// `text` into a NUL-terminated buffer, cut to its size less one.
template <std::size_t N>
void CopyToBuffer(std::array<char, N>& buffer, std::string_view text) {
    buffer.fill(0);
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), N - 1));
}

}  // namespace zentara::ui
