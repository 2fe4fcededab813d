#pragma once

#include <cstddef>

#include <imgui.h>

#include "ui/widgets/memo_text.h"

namespace zentara::ui {

// A multi-line field on `memo` that takes exactly what a memo holds: a typed or pasted text
// that does not fit keeps its start, as many whole characters as fit, and `cut` is set; an
// edit that loses nothing clears it. True when the text changed.
bool InputMemo(const char* id, MemoText& memo, const ImVec2& size, bool& cut);

// The same rule for a one-line field on a buffer of `size` bytes (its NUL included): a text
// longer than the buffer keeps the whole characters that fit.
bool InputTextKeepingWhatFits(const char* id, char* buffer, std::size_t size, bool& cut);

// Under the field, in the caption font: the memo's bytes of the most it holds (in the warning
// colour once full), then the cut notice.
void MemoByteCount(const MemoText& memo, bool cut, float width);
// While `cut` holds, that the rest of the text was cut, in the caption font and the warning
// colour, wrapped at `width`.
void MemoCutNotice(bool cut, float width);
// The same notice for a field that holds `limit` bytes.
void TextCutNotice(bool cut, std::size_t limit, float width);

}  // namespace zentara::ui
