/*
 * Cuts text to a byte limit on a UTF-8 character boundary, and copies the part that fits into a
 * NUL-terminated memo buffer.
 */
#include "ui/widgets/memo_text.h"

#include <cstring>

#include "ui/widgets/utf8_text.h"

namespace zentara::ui {

std::size_t FittingBytes(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    return Utf8BoundaryBefore(text, limit);
}

bool CopyMemoText(MemoText& memo, std::string_view text) {
    const std::size_t length = FittingBytes(text, kMemoBytes);
    std::memcpy(memo, text.data(), length);
    memo[length] = '\0';
    return length < text.size();
}

}  // namespace zentara::ui
