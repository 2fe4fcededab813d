/*
 * Makes 512-byte memos and reads them back as text. A memo's text must pass the UTF-8 check over
 * the whole field before its padding is cut.
 */
#include "sapling/note/memo.h"

#include <cstring>

namespace sapling {

Memo Memo::empty() {
    Memo m;
    m.bytes[0] = 0xf6;
    return m;
}

std::optional<Memo> Memo::fromText(std::string_view text) {
    if (text.size() > 512) return std::nullopt;
    Memo m;
    // The bytes after the text stay zero from the member initialiser. Empty text therefore gives
    // an all-zero memo, which reads back as "" and differs from empty().
    std::memcpy(m.bytes.data(), text.data(), text.size());
    return m;
}

std::optional<std::string> Memo::text() const {
    if (bytes[0] > 0xf4) return std::nullopt;
    std::string all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!isValidUtf8(all)) return std::nullopt;
    while (!all.empty() && all.back() == '\0') all.pop_back();
    return all;
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the last continuation byte: E2 82 at the end of a 2-byte
        // string gives 0 + 2 >= 2, so it is refused.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Indexed by extra, the smallest value that needs that length: C0 80 decodes to 0, below
        // 0x80, and is refused.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace sapling
