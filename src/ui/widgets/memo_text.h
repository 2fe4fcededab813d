#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>

#include "sapling/note/memo.h"

namespace zentara::ui {

// What a memo holds on the chain, in bytes of UTF-8.
inline constexpr std::size_t kMemoBytes = std::tuple_size_v<decltype(sapling::Memo::bytes)>;

// A memo field: the memo and its terminating NUL, which Dear ImGui counts in a buffer's size.
using MemoText = char[kMemoBytes + 1];

// How many bytes of `text` fit `limit` without cutting a character.
std::size_t FittingBytes(std::string_view text, std::size_t limit);

// Puts the start of `text` that fits into `memo`; true when the rest was cut.
bool CopyMemoText(MemoText& memo, std::string_view text);

}  // namespace zentara::ui
