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

struct FieldLimit {
    std::size_t bytes;  // of text, the NUL not counted
    bool* cut;
};

// Dear ImGui grows its own copy of the text past the buffer (the resize flag), so that a text
// too long is never refused whole; each edit is then cut to what the field holds before it is
// written back into the buffer.
int keepWhatFits(ImGuiInputTextCallbackData* data) {
    const FieldLimit& limit = *static_cast<const FieldLimit*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
        const std::string_view text(data->Buf, static_cast<std::size_t>(data->BufTextLen));
        const std::size_t fits = FittingBytes(text, limit.bytes);
        *limit.cut = fits < text.size();
        if (*limit.cut) data->DeleteChars(static_cast<int>(fits), data->BufTextLen - static_cast<int>(fits));
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        // What comes back is already cut: the buffer holds it as it is.
        data->BufSize = static_cast<int>(limit.bytes + 1);
        if (data->BufTextLen >= data->BufSize) data->BufTextLen = data->BufSize - 1;
    }
    return 0;
}

constexpr ImGuiInputTextFlags kKeepFlags = ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_CallbackResize;

}  // namespace

bool InputMemo(const char* id, MemoText& memo, const ImVec2& size, bool& cut) {
    FieldLimit limit{kMemoBytes, &cut};
    return ImGui::InputTextMultiline(id, memo, sizeof memo, size, kKeepFlags, keepWhatFits, &limit);
}

bool InputTextKeepingWhatFits(const char* id, char* buffer, std::size_t size, bool& cut) {
    FieldLimit limit{size - 1, &cut};
    return ImGui::InputText(id, buffer, size, kKeepFlags, keepWhatFits, &limit);
}

void MemoByteCount(const MemoText& memo, bool cut, float width) {
    const ColorPalette& palette = GetColorPalette();
    const std::size_t length = strnlen(memo, sizeof memo);
    const Typography& type = Typography::instance();
    type.textColored(TypeStyle::Caption, length < kMemoBytes ? palette.onSurfaceDisabled : palette.warning,
                     formatText(tr("byte_count_fmt"), length, kMemoBytes));
    MemoCutNotice(cut, width);
}

namespace {

void cutNotice(const std::string& said, float width) {
    const ColorPalette& palette = GetColorPalette();
    const Typography& type = Typography::instance();
    ImGui::PushFont(type.font(TypeStyle::Caption));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.warning));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::TextUnformatted(said.data(), said.data() + said.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

}  // namespace

void MemoCutNotice(bool cut, float width) {
    if (cut) cutNotice(formatText(tr("memo_cut_fmt"), kMemoBytes), width);
}

void TextCutNotice(bool cut, std::size_t limit, float width) {
    if (cut) cutNotice(formatText(tr("text_cut_fmt"), limit), width);
}

}  // namespace zentara::ui
