/*
 * Draws and lays out text for the widgets: shadows, tooltips, shortened and grouped strings,
 * wrapped paragraphs, a copy box and an empty-page notice. BreakTextLines is the core of the
 * wrapping: it returns byte ranges, which WrappedText joins into one string and TextInLines draws
 * one by one. TextWrappedWhole feeds that string to ImGui with wrapping turned off, and the
 * wrapped tooltip and icon label build on it. The copy box and the empty-page notice use ImGui's
 * own word wrap instead. Positions in strings are byte offsets, taken at UTF-8 character starts
 * where text is cut to length.
 */
#include "ui/widgets/text_widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <vector>

#include "i18n/i18n.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {
namespace {

// The colour is resolved again only when the schema generation changes. The separate flag forces
// the first resolve even if the generation is still 0.
PackedColor themeTextShadow() {
    static bool valid = false;
    static std::uint32_t generation = 0;
    static PackedColor color = 0;
    UISchema& schema = UISchema::instance();
    if (!valid || generation != schema.generation()) {
        valid = true;
        generation = schema.generation();
        color = schema.resolveColor("var(--text-shadow)", packColor(0, 0, 0, 120));
    }
    return color;
}

float textWidth(ImFont* font, float size, std::string_view text) {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// Byte offsets of the character starts, plus the end.
std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size();) {
        starts.push_back(pos);
        DecodeUtf8(text, pos);
    }
    // The extra end entry makes the character count starts.size() - 1 and lets callers slice up to
    // the last character without a special case.
    starts.push_back(text.size());
    return starts;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A word that reads as a number: digits, perhaps with a point, separators, a sign or a currency
// sign around them ("0.0301", "1,200.5", "-3", "$0.04", "(12").
bool isNumber(std::string_view word) {
    bool digit = false;
    for (char c : word) {
        if (isDigit(c)) {
            digit = true;
        } else if (c != '.' && c != ',' && c != '+' && c != '-' && c != '$' && c != '(' && c != '~') {
            return false;
        }
    }
    // Signs and separators alone, such as "-", do not make a number.
    return digit;
}

// What follows an amount as its unit, perhaps with a sentence's punctuation: the coin, its base
// unit, a currency code, a percent sign.
bool isUnit(std::string_view word) {
    while (!word.empty() && std::string_view(".,;:!?)").find(word.back()) != std::string_view::npos) word.remove_suffix(1);
    if (word == "ZNTA" || word == "motti" || word == "mottis" || word == "%") return true;
    // Any three capitals pass as a currency code, so "5 THE" is joined too; the effect is only
    // that a line prefers to break elsewhere.
    return word.size() == 3 && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Whether the space at `pos` (inside `paragraph`) lies between an amount and its unit.
bool joinsAmountAndUnit(std::string_view paragraph, std::size_t pos) {
    // Finds the word that ends at the space. In "send 0.5 ZNTA" with pos 8, the previous space is
    // at 4, so the word starts at 5 and reads "0.5"; the next word, "ZNTA", is a unit, and the
    // result is true. A space at position 0 has no word before it and joins nothing.
    const std::size_t before = paragraph.rfind(' ', pos == 0 ? 0 : pos - 1);
    const std::size_t wordStart = before == std::string_view::npos || before >= pos ? 0 : before + 1;
    if (pos == 0 || !isNumber(paragraph.substr(wordStart, pos - wordStart))) return false;
    const std::size_t next = paragraph.find_first_not_of(' ', pos);
    if (next == std::string_view::npos) return false;
    const std::size_t nextEnd = std::min(paragraph.find(' ', next), paragraph.size());
    return isUnit(paragraph.substr(next, nextEnd - next));
}

}  // namespace

void DrawTextWithShadow(ImDrawList* dl, ImFont* font, float fontSize, const ImVec2& pos, PackedColor color,
                        std::string_view text, float shadowOffsetX, float shadowOffsetY, PackedColor shadowColor) {
    if (!dl) return;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // The shadow is drawn first so that the text covers it, and only while a backdrop is active. A
    // shadowColor of 0 selects the theme's shadow.
    if (IsBackdropActive()) {
        const PackedColor shadow = shadowColor != 0 ? shadowColor : themeTextShadow();
        dl->AddText(font, fontSize, ImVec2(pos.x + shadowOffsetX, pos.y + shadowOffsetY), shadow, begin, end);
    }
    dl->AddText(font, fontSize, pos, color, begin, end);
}

namespace {

// The popup background without its translucency: no page shows through a tooltip.
ImVec4 opaqueTooltipBackground() {
    ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_PopupBg];
    background.w = 1.0f;
    return background;
}

// The program's padding and opaque background, pushed around a tooltip.
struct TooltipLook {
    // Pushes in the constructor and pops in the destructor, so the object must live until the
    // tooltip has been submitted; as an unnamed temporary it would undo the style at once.
    TooltipLook() {
        const float s = UiScale();
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f * s, 4.0f * s));
        ImGui::PushStyleColor(ImGuiCol_PopupBg, opaqueTooltipBackground());
    }
    ~TooltipLook() {
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
    }
};

// `source`'s triangles appended to `target`, each index given a vertex of its own.
void appendDrawList(ImDrawList* target, const ImDrawList& source) {
    for (const ImDrawCmd& command : source.CmdBuffer) {
        // Callback commands carry no triangles to copy.
        if (command.UserCallback || command.ElemCount == 0) continue;
        // Clip rectangle and texture belong to the command, so both are set again on the target
        // before its triangles are added and popped afterwards.
        target->PushClipRect(ImVec2(command.ClipRect.x, command.ClipRect.y),
                             ImVec2(command.ClipRect.z, command.ClipRect.w));
        target->PushTextureID(command.TextureId);
        const int count = static_cast<int>(command.ElemCount);
        // Reserves as many vertices as indices, because shared vertices are duplicated. A quad
        // with 4 vertices and 6 indices becomes 6 of each, which spares mapping the source's
        // indices to the target's.
        target->PrimReserve(count, count);
        for (int i = 0; i < count; ++i) {
            const ImDrawIdx index = source.IdxBuffer[static_cast<int>(command.IdxOffset) + i];
            *target->_VtxWritePtr++ = source.VtxBuffer[static_cast<int>(command.VtxOffset + index)];
            *target->_IdxWritePtr++ = static_cast<ImDrawIdx>(target->_VtxCurrentIdx + static_cast<unsigned>(i));
        }
        // Writing through the raw pointers does not advance this counter; without this step the
        // next primitive would index the vertices just written.
        target->_VtxCurrentIdx += static_cast<unsigned>(count);
        target->PopTextureID();
        target->PopClipRect();
    }
}

}  // namespace

// Copies the visible tooltips into the foreground list, which ImGui renders above all windows. It
// needs their draw lists filled, so call it after the tooltips of the frame have been submitted.
void DrawTooltipsOnTop() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context) return;
    ImDrawList* foreground = ImGui::GetForegroundDrawList();
    const ImU32 background = ImGui::ColorConvertFloat4ToU32(opaqueTooltipBackground());
    for (const ImGuiWindow* window : context->Windows) {
        if (!(window->Flags & ImGuiWindowFlags_Tooltip) || !window->Active || window->Hidden) continue;
        const ImVec2 min = window->Pos;
        const ImVec2 max(min.x + window->Size.x, min.y + window->Size.y);
        // The opaque fill goes beneath the copied triangles, so nothing already in the foreground
        // list shows through the tooltip.
        foreground->AddRectFilled(min, max, background, window->WindowRounding);
        appendDrawList(foreground, *window->DrawList);
    }
}

void ThemedTooltip(const char* format, ...) {
    const TooltipLook look;
    va_list args;
    va_start(args, format);
    ImGui::SetTooltipV(format, args);
    va_end(args);
}

void ThemedWrappedTooltip(const std::string& text, float width) {
    const TooltipLook look;
    ImGui::BeginTooltip();
    // The width is set as a wrap position, which TextWrappedWhole reads back from the window to
    // compute its line width.
    ImGui::PushTextWrapPos(width);
    TextWrappedWhole(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void IconLabel(std::string_view text, const ImVec4& color) {
    ImFont* icon = Typography::instance().iconFont(2);
    // Taken before the icon font is pushed, since GetFontSize would then return the icon's size.
    const float currentSize = ImGui::GetFontSize();
    if (icon) {
        ImGui::PushFont(icon);
        ImGui::TextColored(color, "%s", "\xEE\x80\x82");  // U+E002 warning
        ImGui::PopFont();
        ImGui::SameLine();
        // Lowers the text to the middle of a taller icon: with an icon of 24 and text of 16, by 4
        // pixels.
        if (icon->FontSize > currentSize)
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (icon->FontSize - currentSize) / 2.0f);
    }
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    TextWrappedWhole(text);
    ImGui::PopStyleColor();
}

// Shortens in the middle, keeping the head and tail. Text that fits is returned unchanged, as is
// text of up to five characters, or any text when the font is missing or the width is not
// positive.
std::string TruncateToWidth(std::string_view text, ImFont* font, float fontSize, float maxWidth) {
    if (!font || text.empty() || maxWidth <= 0.0f || textWidth(font, fontSize, text) <= maxWidth)
        return std::string(text);
    const std::vector<std::size_t> starts = characterStarts(text);
    const std::size_t n = starts.size() - 1;
    if (n <= 5) return std::string(text);
    const auto candidate = [&](std::size_t head, std::size_t tail) {
        std::string out(text.substr(0, starts[head]));
        out += "...";
        out += text.substr(starts[n - tail]);
        return out;
    };
    // Tries ever shorter candidates until one fits. For 20 characters the first keeps 10 and 8,
    // the next 9 and 7, and so on down to 3 and 3. The tail is two shorter than the head but never
    // below 3.
    for (std::size_t k = n / 2; k >= 3; --k) {
        const std::string shortened = candidate(k, k < 5 ? 3 : k - 2);
        if (textWidth(font, fontSize, shortened) <= maxWidth) return shortened;
    }
    // If nothing fits, the shortest form is returned although it is wider than maxWidth. Six
    // characters stay whole, since 3 and 3 would drop none of them and only add dots.
    return n > 6 ? candidate(3, 3) : std::string(text);
}

// Counts characters, not bytes, so a multi-byte character is not split. "ABCDEFGHIJ" in groups of
// 4 becomes "ABCD EFGH IJ"; the last group may be shorter. A group length that is not positive, or
// that covers the whole text, changes nothing.
std::string InsertGroupSpaces(std::string_view text, int groupLength) {
    const std::vector<std::size_t> starts = characterStarts(text);
    const std::size_t n = starts.size() - 1;
    if (groupLength <= 0 || static_cast<std::size_t>(groupLength) >= n) return std::string(text);
    const auto k = static_cast<std::size_t>(groupLength);
    std::string out;
    out.reserve(text.size() + n / k);
    for (std::size_t i = 0; i < n; i += k) {
        if (i > 0) out += ' ';
        const std::size_t last = std::min(i + k, n);
        out += text.substr(starts[i], starts[last] - starts[i]);
    }
    return out;
}

// Returns ranges into `text` without the newlines, so they stay valid only as long as its storage.
// Empty text gives one empty line, and a trailing newline adds an empty last line.
std::vector<TextLine> BreakTextLines(std::string_view text, float width, const std::function<float(char32_t)>& advance) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t feed = std::min(text.find('\n', start), text.size());
        // One paragraph, line by line.
        std::size_t begin = start;
        while (true) {
            float used = 0;
            std::size_t pos = begin;
            std::size_t lastSpace = std::string_view::npos;
            std::size_t lastJoin = std::string_view::npos;  // between an amount and its unit: the last resort
            bool passed = false;
            while (pos < feed) {
                std::size_t next = pos;
                const char32_t c = DecodeUtf8(text.substr(0, feed), next);
                const float w = advance(c);
                if (c == U' ') {
                    (joinsAmountAndUnit(text.substr(0, feed), pos) ? lastJoin : lastSpace) = pos;
                } else if (used + w > width && pos > begin) {
                    // Only a character other than a space can overflow a line, and not its first
                    // one, so each line takes at least one character and the loop advances even at
                    // a tiny width.
                    passed = true;
                    break;
                }
                used += w;
                pos = next;
            }
            if (!passed) {
                lines.push_back({begin, feed});
                break;
            }
            // A space inside the line takes the break, unless only the indentation comes before it.
            std::size_t end = pos;
            // With width 10 and one unit per character, "pay 0.5 ZNTA now" overflows at byte 10.
            // The ordinary space at 3 wins over the joining one at 7, giving "pay", then "0.5
            // ZNTA", then "now".
            std::size_t resume = pos;
            const std::size_t firstWord = text.find_first_not_of(' ', begin);
            if ((lastSpace == std::string_view::npos || firstWord >= lastSpace) && lastJoin != std::string_view::npos &&
                firstWord < lastJoin) {
                // Reached only when no ordinary space can take the break: "1,200.5 ZNTA" at width
                // 10 is split between amount and unit rather than inside the unit.
                lastSpace = lastJoin;
            }
            // With no usable space the word is cut at the character that overflowed. A space in
            // the indentation does not count, or the line would come out blank.
            if (lastSpace != std::string_view::npos && firstWord < lastSpace) {
                end = lastSpace;
                resume = lastSpace;
            }
            while (end > begin && text[end - 1] == ' ') --end;
            while (resume < feed && text[resume] == ' ') ++resume;
            lines.push_back({begin, end});
            // Only spaces were left after the break; they are dropped instead of making an empty
            // line.
            if (resume >= feed) break;
            begin = resume;
        }
        // Steps over the newline. Without one, feed is the text's size, so start passes it and the
        // outer loop ends.
        start = feed + 1;
    }
    return lines;
}

std::string WrappedText(std::string_view text, ImFont* font, float size, float width) {
    if (!font) return std::string(text);
    const float scale = size / font->FontSize;
    const auto advance = [&](char32_t c) {
        // Characters above U+FFFF do not fit a 16-bit ImWchar, so they are measured with the
        // fallback glyph's advance.
        return c <= 0xFFFF ? font->GetCharAdvance(static_cast<ImWchar>(c)) * scale : font->FallbackAdvanceX * scale;
    };
    std::string out;
    out.reserve(text.size() + 8);
    bool first = true;
    for (const TextLine& line : BreakTextLines(text, width, advance)) {
        if (!first) out += '\n';
        first = false;
        out.append(text.substr(line.begin, line.end - line.begin));
    }
    return out;
}

void TextWrappedWhole(std::string_view text) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // A negative wrap position means no wrapping to ImGui; here it becomes 0, the right edge of
    // the content region, so this function wraps even where the caller set no position.
    const float wrapPos = window->DC.TextWrapPos < 0.0f ? 0.0f : window->DC.TextWrapPos;
    const float width = std::max(1.0f, ImGui::CalcWrapWidthForPos(window->DC.CursorPos, wrapPos));
    const std::string lines = WrappedText(text, ImGui::GetFont(), ImGui::GetFontSize(), width);
    // Laid out already: Dear ImGui must not break a line again at a rounding of the same width.
    ImGui::PushTextWrapPos(-1.0f);
    ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
    ImGui::PopTextWrapPos();
}

// Submits each line as an item of its own, so the style's item spacing lies between lines, unlike
// in TextWrappedWhole, which submits one block.
void TextInLines(std::string_view text, float width) {
    ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const auto advance = [&](char32_t c) {
        return c <= 0xFFFF ? font->GetCharAdvance(static_cast<ImWchar>(c)) * scale : font->FallbackAdvanceX * scale;
    };
    for (const TextLine& line : BreakTextLines(text, width, advance)) {
        ImGui::TextUnformatted(text.data() + line.begin, text.data() + line.end);
    }
}

// Returns true in the frame the left button goes down on the box. It does not touch the clipboard;
// copying is up to the caller.
bool CopyableTextBox(const char* id, std::string_view text, float width, float minHeight, bool centreLines) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    const float pad = style.FramePadding.x + 4.0f;
    const float wrap = std::max(width - 2.0f * pad, 1.0f);
    const char* begin = text.data();
    const char* end = begin + text.size();
    const float textHeight = font->CalcTextSizeA(fontSize, FLT_MAX, wrap, begin, end).y;
    // The box grows beyond minHeight when the wrapped text and its padding need more room.
    const float height = std::max(minHeight, 2.0f * (style.FramePadding.y + 4.0f) + textHeight);

    const ImVec2 min = ImGui::GetCursorScreenPos();
    // The button reserves the space and takes the mouse; the visuals are then painted over its
    // rectangle through the draw list, which leaves the layout alone.
    ImGui::InvisibleButton(id, ImVec2(width, height));
    const bool hovered = ImGui::IsItemHovered();
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    const ImVec2 max(min.x + width, min.y + height);
    const PackedColor onSurface = GetColorPalette().onSurface;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(min, max, WithAlpha(onSurface, hovered ? 18 : 8), 6.0f);
    dl->AddRect(min, max, WithAlpha(onSurface, hovered ? 70 : 30), 6.0f, 0, 1.0f);

    float y = min.y + (height - textHeight) / 2.0f;
    if (!centreLines) {
        dl->AddText(font, fontSize, ImVec2(min.x + pad, y), onSurface, begin, end, wrap);
    } else {
        const float scale = fontSize / font->FontSize;
        const char* line = begin;
        while (line < end) {
            const char* lineEnd = font->CalcWordWrapPositionA(scale, line, end, wrap);
            // Forces progress when the wrap position does not move, or the loop would never end.
            if (lineEnd <= line) lineEnd = line + 1;
            const float lineWidth = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, line, lineEnd).x;
            dl->AddText(font, fontSize, ImVec2(min.x + pad + std::max(0.0f, (wrap - lineWidth) / 2.0f), y),
                        onSurface, line, lineEnd);
            y += fontSize;
            line = lineEnd;
            while (line < end && (*line == ' ' || *line == '\n')) ++line;
        }
    }
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ThemedTooltip("%s", tr("copy"));
    }
    return clicked;
}

// Measures icon, title and hint first, then draws them as one centred stack. `iconGlyph` and
// `hint` may be null; `title` may not, as its length is read.
void RenderEmptyState(const char* iconGlyph, const char* title, const char* hint) {
    const Typography& typography = Typography::instance();
    const float s = UiScale();
    const float fontScale = ImGui::GetIO().FontGlobalScale;
    ImFont* iconFont = iconGlyph ? typography.iconFont(3) : nullptr;
    ImFont* titleFont = typography.font(TypeStyle::Subtitle1);
    ImFont* hintFont = typography.font(TypeStyle::Body2);
    // Without either text font nothing is drawn and no space is reserved.
    if (!titleFont || !hintFont) return;
    const float iconSize = iconFont ? iconFont->FontSize * fontScale : 0.0f;
    const float titleSize = titleFont->FontSize * fontScale;
    const float hintSize = hintFont->FontSize * fontScale;

    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // At UI scale 1, a region 800 wide gives a column of 360, and one 300 wide gives 260.
    const float column = std::min(360.0f * s, avail.x - 40.0f * s);
    const float gap = 8.0f * s;
    const float a = iconFont ? iconFont->CalcTextSizeA(iconSize, FLT_MAX, 0.0f, iconGlyph).y : 0.0f;
    const float b = titleFont->CalcTextSizeA(titleSize, FLT_MAX, 0.0f, title).y;
    const float l = hint ? hintFont->CalcTextSizeA(hintSize, FLT_MAX, column, hint).y + gap : 0.0f;
    // The hint's height already includes its gap. An icon of 32, a title of 20 and a hint of 14
    // make 32 + 8 + 20 + 14 + 8 = 82; in a region 282 high the stack starts 100 down.
    const float total = (a > 0.0f ? a + gap : 0.0f) + b + l;

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float left = origin.x;
    // A stack taller than the region starts at its top instead of above it.
    float y = origin.y + std::max(0.0f, (avail.y - total) / 2.0f);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ColorPalette& palette = GetColorPalette();
    if (a > 0.0f) {
        const float w = iconFont->CalcTextSizeA(iconSize, FLT_MAX, 0.0f, iconGlyph).x;
        dl->AddText(iconFont, iconSize, ImVec2(left + (avail.x - w) / 2.0f, y), WithAlpha(palette.onSurface, 70),
                    iconGlyph);
        y += a + gap;
    }
    const float titleWidth = titleFont->CalcTextSizeA(titleSize, FLT_MAX, 0.0f, title).x;
    dl->AddText(titleFont, titleSize, ImVec2(left + (avail.x - titleWidth) / 2.0f, y), palette.onSurfaceMedium, title);
    y += b;
    if (hint) {
        y += gap;
        const float blockLeft = left + (avail.x - column) / 2.0f;
        const float scale = hintSize / hintFont->FontSize;
        const char* line = hint;
        const char* end = hint + std::char_traits<char>::length(hint);
        // Each wrapped line centred in the column.
        while (line < end) {
            const char* lineEnd = hintFont->CalcWordWrapPositionA(scale, line, end, column);
            if (lineEnd <= line) lineEnd = line + 1;
            const float w = hintFont->CalcTextSizeA(hintSize, FLT_MAX, 0.0f, line, lineEnd).x;
            dl->AddText(hintFont, hintSize, ImVec2(blockLeft + std::max(0.0f, (column - w) / 2.0f), y),
                        WithAlpha(palette.onSurface, 120), line, lineEnd);
            y += hintSize;
            line = lineEnd;
            while (line < end && (*line == ' ' || *line == '\n')) ++line;
        }
    }
    // Draw-list output does not move the cursor, so the dummy item claims the area down to the
    // last line drawn, and later widgets follow below it.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(std::max(avail.x, 1.0f), std::max(y - origin.y, 1.0f)));
}

}  // namespace zentara::ui
