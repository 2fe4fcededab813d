#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dialogs/release_notes.h"
#include "ui/dialogs/update_dialogs.h"

namespace zentara::ui {
namespace {

TEST(ReleaseNotes, ChecksumMaterialEndsTheNotes) {
    struct Case {
        const char* notes;
        const char* shown;
    };
    for (const Case& c : {Case{"Fixes\n- faster sync\n\n## Checksums\n| file | sha256 |\n|---|---|\n", "Fixes\n- faster sync"},
                          Case{"Fixes\n### Checksums\nlisted below", "Fixes\n### Checksums\nlisted below"},
                          Case{"| file | sha |\n| a | b |", ""},
                          Case{"Notes\n  ### SHA256\nabc", "Notes"},
                          Case{"Notes\n#### Checksum\nabc", "Notes"},
                          Case{"  indented\r\nCHECKSUMS: below", "  indented"},
                          Case{"Text  \n\n", "Text"}}) {
        EXPECT_EQ(NotesBeforeChecksums(c.notes), c.shown) << c.notes;
    }
}

TEST(ReleaseNotes, LinesAreHeadingsBulletsOrParagraphs) {
    using K = NoteLine::Kind;
    struct Case {
        const char* line;
        K kind;
        int level;
        const char* text;
    };
    for (const Case& c : {Case{"# Title", K::Heading, 1, "Title"}, Case{"##  Sub", K::Heading, 2, "Sub"},
                          Case{"#Word", K::Heading, 1, "Word"}, Case{"###", K::Heading, 3, ""},
                          Case{"  - item\r", K::Bullet, 0, "item"}, Case{"* star", K::Bullet, 0, "star"},
                          Case{"+ plus", K::Bullet, 0, "plus"}, Case{"-dash", K::Paragraph, 0, "-dash"},
                          Case{"**bold** start", K::Paragraph, 0, "**bold** start"}, Case{" \t", K::Blank, 0, ""}}) {
        const NoteLine line = ClassifyNoteLine(c.line);
        EXPECT_EQ(line.kind, c.kind) << c.line;
        EXPECT_EQ(line.level, c.level) << c.line;
        EXPECT_EQ(line.text, c.text) << c.line;
    }
}

TEST(ReleaseNotes, BoldAndCodeRunsLoseTheirMarkersOnlyWhenClosed) {
    ImFont* plain = reinterpret_cast<ImFont*>(1);
    ImFont* bold = reinterpret_cast<ImFont*>(2);
    ImFont* code = reinterpret_cast<ImFont*>(3);
    auto spans = SplitNoteSpans("a **big** step and `make` it", plain, 10, bold, code, 20);
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[0].text, "a ");
    EXPECT_EQ(spans[1].text, "big");
    EXPECT_EQ(spans[1].font, bold);
    EXPECT_EQ(spans[2].text, " step and ");
    EXPECT_EQ(spans[3].text, "make");
    EXPECT_TRUE(spans[3].code);
    EXPECT_EQ(spans[3].color, 20u);
    EXPECT_EQ(spans[4].text, " it");

    spans = SplitNoteSpans("open **bold and `tick", plain, 10, bold, code, 20);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, "open **bold and `tick");
    EXPECT_EQ(spans[0].font, plain);
    EXPECT_TRUE(SplitNoteSpans("", plain, 10, bold, code, 20).empty());
}

}  // namespace
}  // namespace zentara::ui
