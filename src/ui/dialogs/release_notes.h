#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentara::ui {

// One inline run of a notes line.
struct NoteSpan {
    std::string text;
    ImFont* font = nullptr;
    uint32_t color = 0;
    bool code = false;
};

// What a notes line is; `text` is what remains to be split into spans.
struct NoteLine {
    enum class Kind { Blank, Heading, Bullet, Paragraph };
    Kind kind = Kind::Blank;
    int level = 0;  // headings: the number of leading '#'
    std::string text;
};

// One line of notes (without its '\n'); indentation and a trailing '\r' are ignored.
NoteLine ClassifyNoteLine(std::string_view line);

// `**bold**` and `` `code` `` runs of a line; an opening marker without its closing one is
// plain text, and markers are never part of a span.
std::vector<NoteSpan> SplitNoteSpans(std::string_view line, ImFont* plainFont, uint32_t plainColor, ImFont* boldFont,
                                     ImFont* codeFont, uint32_t codeColor);

// The notes as a small Markdown subset (headings, bullets, paragraphs, bold, inline code) with
// word wrap, drawn into the current window and then reserved as one item. A width of 0 or less
// takes the available width; 1 pixel or less draws nothing.
void RenderReleaseNotes(const std::string& notes, float width);

}  // namespace zentara::ui
