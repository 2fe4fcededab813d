/*
 * Draws release notes written in a small part of Markdown: headings, bullets and paragraphs with
 * bold and code spans. RenderReleaseNotes walks the text line by line, ClassifyNoteLine finds the
 * kind of line, SplitNoteSpans cuts it into styled pieces, and a local layout step wraps and
 * paints these while moving y down. Painting goes straight to the window's draw list, so the space
 * used is reserved at the end.
 */
#include "ui/dialogs/release_notes.h"

#include <algorithm>

#include "ui/dialogs/dialog_common.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/ascii.h"

namespace zentara::ui {

NoteLine ClassifyNoteLine(std::string_view line) {
    // A line from a CRLF text still ends in '\r', which would otherwise keep an empty line from
    // counting as blank.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = util::trimmedLeft(line, util::kLineBlanks);
    NoteLine out;
    if (line.empty()) return out;
    // No space is needed after the marks: "##Fix" is a level 2 heading "Fix". A bullet does need
    // one, so "**Bold** text" remains a paragraph.
    if (line.front() == '#') {
        out.kind = NoteLine::Kind::Heading;
        while (out.level < static_cast<int>(line.size()) && line[out.level] == '#') ++out.level;
        out.text = std::string(util::trimmedLeft(line.substr(out.level), util::kLineBlanks));
    } else if (line.size() >= 2 && (line[0] == '*' || line[0] == '+' || line[0] == '-') && line[1] == ' ') {
        out.kind = NoteLine::Kind::Bullet;
        out.text = std::string(line.substr(2));
    } else {
        out.kind = NoteLine::Kind::Paragraph;
        out.text = std::string(line);
    }
    return out;
}

// Cuts "Use `x` **now**" into plain "Use ", code "x", plain " " and bold "now". A marker without a
// closing partner stays in the text as typed. Spans don't nest: what stands between two markers is
// taken literally, so backticks inside bold are shown.
std::vector<NoteSpan> SplitNoteSpans(std::string_view line, ImFont* plainFont, uint32_t plainColor, ImFont* boldFont,
                                     ImFont* codeFont, uint32_t codeColor) {
    std::vector<NoteSpan> spans;
    std::string pending;
    // Runs before each styled span is added, which keeps the pieces in reading order. The clear
    // gives the moved-from string a known empty state for reuse.
    auto flush = [&] {
        if (!pending.empty()) spans.push_back({std::move(pending), plainFont, plainColor, false});
        pending.clear();
    };
    std::size_t i = 0;
    while (i < line.size()) {
        if (line.compare(i, 2, "**") == 0) {
            const std::size_t close = line.find("**", i + 2);
            if (close != std::string_view::npos) {
                flush();
                spans.push_back({std::string(line.substr(i + 2, close - i - 2)), boldFont, plainColor, false});
                i = close + 2;
                continue;
            }
        } else if (line[i] == '`') {
            const std::size_t close = line.find('`', i + 1);
            if (close != std::string_view::npos) {
                flush();
                spans.push_back({std::string(line.substr(i + 1, close - i - 1)), codeFont, codeColor, true});
                i = close + 1;
                continue;
            }
        }
        pending += line[i++];
    }
    flush();
    return spans;
}

void RenderReleaseNotes(const std::string& notes, float width) {
    if (width <= 0) width = ImGui::GetContentRegionAvail().x;
    // Too narrow to lay out; nothing is drawn and no space is reserved.
    if (width <= 1) return;
    const Typography& type = Typography::instance();
    ImFont* body = type.font(TypeStyle::Body2);
    ImFont* bold = type.font(TypeStyle::Subtitle2);
    ImFont* code = type.fonts[FontSlot::Mono] ? type.fonts[FontSlot::Mono] : type.font(TypeStyle::Caption);
    ImFont* h6 = type.font(TypeStyle::H6);
    ImFont* fallback = ImGui::GetFont();
    // Body is settled first because the other fonts fall back to it.
    if (!body) body = fallback;
    if (!bold) bold = body;
    if (!code) code = body;
    if (!h6) h6 = body;
    const ColorPalette& palette = GetColorPalette();
    const float dp = DialogScale();
    const float bodySize = body->FontSize;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float right = origin.x + width;
    float y = origin.y;
    // Starts true so that a heading on the first line gets no gap above it.
    bool blank = true;

    // Paints one source line, starting at firstX and continuing wrapped rows at wrapX, and leaves
    // y below its last row. Each word keeps its trailing spaces, so the gaps between words come
    // from their measured widths.
    auto layout = [&](const std::vector<NoteSpan>& spans, float firstX, float wrapX) {
        float x = firstX;
        float lineHeight = 0;
        for (const NoteSpan& span : spans) {
            ImFont* font = span.font ? span.font : body;
            const float size = font->FontSize;
            std::size_t start = 0;
            while (start < span.text.size()) {
                std::size_t end = span.text.find(' ', start);
                end = end == std::string::npos ? span.text.size() : end + 1;
                while (end < span.text.size() && span.text[end] == ' ') ++end;
                const std::string word = span.text.substr(start, end - start);
                start = end;
                if (word.empty()) continue;
                const float w = font->CalcTextSizeA(size, FLT_MAX, 0, word.c_str()).x;
                // With the right edge at 200, a word of 30 at x = 180 would reach 210 and moves to
                // the next row. The second test leaves a word already at the row's start in place:
                // one wider than the whole row would gain only an empty row above it.
                if (x + w > right && x > wrapX + 0.5f) {
                    y += lineHeight > 0 ? lineHeight : 1.4f * size;
                    x = wrapX;
                    lineHeight = 0;
                }
                if (span.code) {
                    // The background ends at the last visible character, not after the trailing
                    // spaces. It is added before the text because the draw list paints in order.
                    std::string bare = word;
                    while (!bare.empty() && bare.back() == ' ') bare.pop_back();
                    const float bareWidth = font->CalcTextSizeA(size, FLT_MAX, 0, bare.c_str()).x;
                    draw->AddRectFilled(ImVec2(x - 2 * dp, y), ImVec2(x + bareWidth + 2 * dp, y + size + 3 * dp),
                                        WithAlpha(palette.onSurface, 0x1A), 3 * dp);
                }
                draw->AddText(font, size, ImVec2(x, y), span.color, word.c_str());
                x += w;
                lineHeight = std::max(lineHeight, 1.4f * size);
            }
        }
        // Closes the last row. A line without words, such as an empty bullet, still takes one row
        // of body height.
        y += lineHeight > 0 ? lineHeight : 1.4f * bodySize;
    };

    // Lines as getline gives them: no empty line after a final '\n', none at all for "".
    std::size_t start = 0;
    while (start < notes.size()) {
        std::size_t end = notes.find('\n', start);
        if (end == std::string::npos) end = notes.size();
        const NoteLine line = ClassifyNoteLine(std::string_view(notes).substr(start, end - start));
        start = end + 1;
        switch (line.kind) {
        case NoteLine::Kind::Blank:
            // At a body size of 20 a blank line adds 11 pixels. The flag then spares a following
            // heading its own 10 pixel gap, so the two don't add up.
            y += 0.55f * bodySize;
            blank = true;
            break;
        case NoteLine::Kind::Heading: {
            if (!blank) y += 0.5f * bodySize;
            ImFont* font = line.level == 1 ? h6 : bold;
            layout(SplitNoteSpans(line.text, font, palette.onSurface, bold, code, palette.primary), origin.x, origin.x);
            blank = false;
            break;
        }
        case NoteLine::Kind::Bullet: {
            draw->AddText(body, bodySize, ImVec2(origin.x + 0.35f * bodySize, y), palette.onSurfaceMedium, "\xE2\x80\xA2");
            // First and wrapped rows share this indent, so the text hangs clear of the mark: at
            // body size 20 the mark is at 7 and the text at 23.
            const float indent = origin.x + 1.15f * bodySize;
            layout(SplitNoteSpans(line.text, body, palette.onSurface, bold, code, palette.primary), indent, indent);
            blank = false;
            break;
        }
        case NoteLine::Kind::Paragraph:
            layout(SplitNoteSpans(line.text, body, palette.onSurface, bold, code, palette.primary), origin.x, origin.x);
            blank = false;
            break;
        }
    }
    // The drawing above left ImGui's cursor where it was. The Dummy claims the painted area, so
    // that later widgets go below it and a scrolling parent knows its height.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, std::max(y - origin.y, 0.0f)));
}

}  // namespace zentara::ui
