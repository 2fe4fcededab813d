#include "ui/widgets/memo_input.h"

#include <cstring>
#include <string>
#include <string_view>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

// Dear ImGui grows its own copy of the text past the buffer (the resize flag), so that a text
// too long is never refused whole; each edit is then cut to what a memo holds before it is
// written back into the buffer.
int keepWhatFits(ImGuiInputTextCallbackData* data) {
    bool& cut = *static_cast<bool*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
        const std::string_view text(data->Buf, static_cast<std::size_t>(data->BufTextLen));
        const std::size_t fits = FittingBytes(text, kMemoBytes);
        cut = fits < text.size();
        if (cut) data->DeleteChars(static_cast<int>(fits), data->BufTextLen - static_cast<int>(fits));
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        // What comes back is already cut: the buffer holds it as it is.
        data->BufSize = static_cast<int>(sizeof(MemoText));
        if (data->BufTextLen >= data->BufSize) data->BufTextLen = data->BufSize - 1;
    }
    return 0;
}

}  // namespace

bool InputMemo(const char* id, MemoText& memo, const ImVec2& size, bool& cut) {
    return ImGui::InputTextMultiline(id, memo, sizeof memo, size,
                                     ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_CallbackResize,
                                     keepWhatFits, &cut);
}

void MemoByteCount(const MemoText& memo, bool cut, float width) {
    const ColorPalette& palette = GetColorPalette();
    const std::size_t length = strnlen(memo, sizeof memo);
    const Typography& type = Typography::instance();
    type.textColored(TypeStyle::Caption, length < kMemoBytes ? palette.onSurfaceDisabled : palette.warning,
                     formatText(tr("byte_count_fmt"), length, kMemoBytes));
    MemoCutNotice(cut, width);
}

void MemoCutNotice(bool cut, float width) {
    if (!cut) return;
    const ColorPalette& palette = GetColorPalette();
    const Typography& type = Typography::instance();
    const std::string said = formatText(tr("memo_cut_fmt"), kMemoBytes);
    ImGui::PushFont(type.font(TypeStyle::Caption));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.warning));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::TextUnformatted(said.data(), said.data() + said.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

}  // namespace zentara::ui
