/*
 * Checks that each carried font can be opened from its bytes at a given face index, with or
 * without a demand for outlines, and that unusable input is refused. It also pins which face of
 * the CJK collection a language gets and how added text becomes glyph ranges.
 */
#include "ui/widgets/font_faces.h"

#include <gtest/gtest.h>

#include <vector>

namespace zentara::ui {
namespace {

TEST(FontFacesTest, EveryCarriedFaceOpens) {
    struct Case {
        FontFace face;
        int index;
        bool outlines;
    };
    // Only ColorEmoji waives the outline demand; the refusal test below shows the same bytes
    // failing once outlines are required.
    for (const Case& c : std::vector<Case>{{FontFace::Regular, 0, true},
                                           {FontFace::Medium, 0, true},
                                           {FontFace::Mono, 0, true},
                                           {FontFace::Symbols, 0, true},
                                           {FontFace::Arrows, 0, true},
                                           {FontFace::Icons, 0, true},
                                           {FontFace::Cjk, CjkFaceIndexForLanguage("zh"), true},
                                           {FontFace::ColorEmoji, 0, false}}) {
        EXPECT_FALSE(CarriedFontData(c.face).empty()) << CarriedFontFile(c.face);
        EXPECT_TRUE(CanOpenFontBlob(CarriedFontData(c.face), c.index, c.outlines)) << CarriedFontFile(c.face);
    }
}

TEST(FontFacesTest, RefusesWhatTheAtlasCouldNotRead) {
    static const unsigned char kGarbage[] = {0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF};
    // Both calls waive outlines, so the refusal can only come from the bytes themselves.
    EXPECT_FALSE(CanOpenFontBlob(kGarbage, 0, false));
    EXPECT_FALSE(CanOpenFontBlob({}, 0, false));
    // The colour emoji face has bitmaps only: no outlines for the atlas's rasterisers.
    EXPECT_FALSE(CanOpenFontBlob(CarriedFontData(FontFace::ColorEmoji), 0, true));
    // The CJK collection has ten faces.
    EXPECT_FALSE(CanOpenFontBlob(CarriedFontData(FontFace::Cjk), 10, true));
}

TEST(FontFacesTest, PicksTheCjkFaceOfTheLanguage) {
    EXPECT_EQ(CjkFaceIndexForLanguage("ja"), 0);
    EXPECT_EQ(CjkFaceIndexForLanguage("ko"), 1);
    EXPECT_EQ(CjkFaceIndexForLanguage("zh"), 2);
    // English falls back to index 2, the face zh uses.
    EXPECT_EQ(CjkFaceIndexForLanguage("en"), 2);
}

TEST(FontFacesTest, GlyphRangesHoldOnlyTheTextsCjkCharacters) {
    CjkGlyphSet set;
    EXPECT_TRUE(set.empty());
    set.addText("Send \xE5\x8F\x91\xE9\x80\x81, abc");  // 发送
    set.addText("\xE5\x8F\x91\xE3\x80\x82\xE3\x80\x81");  // 发 again, 。 、
    set.addText("\xED\x95\x9C");                        // 한
    EXPECT_EQ(set.count(), 5u);
    // Ranges are ascending, inclusive first and last pairs closed by a 0, as Dear ImGui reads
    // them. The neighbours 0x3001 and 0x3002 share one pair, a lone character is both ends of its
    // own, and 0x53D1, added twice, counts once.
    const std::vector<ImWchar> expected = {0x3001, 0x3002, 0x53D1, 0x53D1, 0x9001, 0x9001, 0xD55C, 0xD55C, 0};
    EXPECT_EQ(set.ranges(), expected);
    EXPECT_TRUE(IsCjkCodePoint(0xFF0C));
    EXPECT_FALSE(IsCjkCodePoint('A'));
}

}  // namespace
}  // namespace zentara::ui
