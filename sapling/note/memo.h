#pragma once

// The 512-byte memo field (§notept, ZIP 302) and the light wallet's reading of it as text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sapling {

struct Memo {
    std::array<std::uint8_t, 512> bytes{};

    // 0xF6 followed by 511 zero bytes: "no memo".
    static Memo empty();
    // The UTF-8 bytes of the text padded with zeros; nothing when longer than 512 bytes.
    static std::optional<Memo> fromText(std::string_view text);
    // Text when the first byte is at most 0xF4 and all 512 bytes are valid UTF-8, with trailing NUL
    // characters removed; nothing otherwise.
    std::optional<std::string> text() const;
    bool isEmpty() const { return *this == empty(); }

    friend bool operator==(const Memo&, const Memo&) = default;
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

}  // namespace sapling
