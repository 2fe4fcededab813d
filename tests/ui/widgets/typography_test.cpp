/*
 * Builds the font atlas from the carried faces and checks what it holds: sizes per style, shared
 * fonts, merged glyphs, fallbacks for bad indexes or faces, and when a zoom calls for a rebuild. A
 * test sets the inputs (schema, faceData, useColorEmoji, userFontScale), calls reload(), then
 * reads the fonts, the style table or the captured log. Typography and the schema are singletons,
 * so the fixture resets those inputs. The ImGui context must exist before reload(), which fills
 * the fonts of its IO.
 */
#include "ui/widgets/typography.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "i18n/i18n.h"
#include "support/imgui_context.h"
#include "support/log_capture.h"
#include "ui/schema/ui_schema.h"

namespace zentara::ui {
namespace {

// Leaves most sizes out on purpose, so that tests can see both the values set here and the
// defaults. The body1 entry under [typography] changes its spacing and case, not its size.
constexpr const char* kTypeScale = R"(
[fonts]
h1 = 20.0
body2 = 15.0
caption = 12.0

[typography]
body1 = { letter-spacing = 0.7, text-transform = "uppercase" }
)";

// A fresh ImGui context without a renderer, the fixture schema and fonts built at a scale.
class TypographyTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateImGuiContext();
        ASSERT_TRUE(UISchema::instance().loadFromString(kTypeScale, "typography-test"));
        userFontScale = 1.0f;
        typography().useColorEmoji = false;
        typography().faceData = CarriedFontData;
    }
    void TearDown() override {
        // Some tests swap in a face source that returns garbage; the singleton would carry it into
        // the next test.
        typography().faceData = CarriedFontData;
        ImGui::DestroyContext();
    }
    static Typography& typography() { return Typography::instance(); }
};

TEST_F(TypographyTest, BakesEveryStyleAtTheScaledSchemaSize) {
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.5f));
    // Schema sizes are multiplied by the scale of 1.5: 20 gives 30, 15 gives 22.5, and 12 gives
    // the 18 of the mono font.
    EXPECT_FLOAT_EQ(typography().font(TypeStyle::H1)->FontSize, 30.0f);
    EXPECT_FLOAT_EQ(typography().font(TypeStyle::Body2)->FontSize, 22.5f);
    EXPECT_FLOAT_EQ(typography().fonts[FontSlot::Mono]->FontSize, 18.0f);
    // Unset sizes take the defaults of the type scale.
    EXPECT_FLOAT_EQ(typography().font(TypeStyle::H2)->FontSize, 30.0f);
    // Divided by 1.5, the defaults are 20 for H2 and 10 for ButtonSm.
    EXPECT_FLOAT_EQ(typography().font(TypeStyle::ButtonSm)->FontSize, 15.0f);
    EXPECT_EQ(ImGui::GetIO().FontDefault, typography().font(TypeStyle::Body1));
    EXPECT_FLOAT_EQ(typography().dpiScale, 1.5f);
    EXPECT_GT(typography().atlasWidth, 0);
}

TEST_F(TypographyTest, PicksThePickaxeFontByColumn) {
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    struct Case {
        float px;
        int slot;
    };
    // Slots 20 to 23 run from small to large. A size on the edge stays in its slot (32 takes 22)
    // and anything above moves on (32.5 takes 23). A size below the smallest, such as 4, still
    // gets slot 20.
    for (const Case& c : std::vector<Case>{{15.0f, 20}, {20.0f, 21}, {32.0f, 22}, {32.5f, 23}, {4.0f, 20}}) {
        EXPECT_EQ(typography().iconFontForSize(c.px), typography().fonts[c.slot]) << c.px;
    }
    // The pickaxe glyph is there under its own code point.
    EXPECT_NE(typography().fonts[FontSlot::PickaxeMed]->FindGlyphNoFallback(kPickaxeGlyph), nullptr);
}

TEST_F(TypographyTest, SecondLoadOnlyLogs) {
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    ImFont* before = typography().font(TypeStyle::H1);
    test::LogCapture log;
    // load() reports success but ignores the new scale of 2, so font pointers held by callers stay
    // valid. Only reload() rebuilds.
    EXPECT_TRUE(typography().load(ImGui::GetIO(), 2.0f));
    EXPECT_TRUE(log.has("Typography: Already loaded"));
    EXPECT_EQ(typography().font(TypeStyle::H1), before);
}

TEST_F(TypographyTest, OutOfRangeIndexGivesTheAtlasFirstFont) {
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    ImFont* first = ImGui::GetIO().Fonts->Fonts[0];
    // The fonts array has more slots than there are text styles, so an index past the styles must
    // not reach the mono or icon fonts stored there.
    EXPECT_EQ(typography().font(15), first);
    EXPECT_EQ(typography().font(-1), first);
    EXPECT_NE(typography().font(15), typography().fonts[FontSlot::Mono]);
}

TEST_F(TypographyTest, EqualSizesShareOneFont) {
    // The sizes are read during reload(), so the schema has to be replaced before it.
    ASSERT_TRUE(UISchema::instance().loadFromString("[fonts]\nbody1 = 16.0\nsubtitle1 = 16.0\n"
                                                    "button = 14.0\nsubtitle2 = 14.0\n",
                                                    "shared-sizes"));
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    // Comparing pointers shows that the font is really shared, not baked twice at the same size.
    EXPECT_EQ(typography().font(TypeStyle::Body1), typography().font(TypeStyle::Subtitle1));
    EXPECT_EQ(typography().font(TypeStyle::Button), typography().font(TypeStyle::Subtitle2));
    EXPECT_NE(typography().font(TypeStyle::Body2), typography().font(TypeStyle::Body1));
}

TEST_F(TypographyTest, NamesTheLoaderAndGivesEmojiOnlyToBodyStyles) {
    // Must exist before reload(), which writes the loader line while it runs.
    test::LogCapture log;
    typography().useColorEmoji = true;
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    EXPECT_TRUE(log.has("Typography: font loader = FreeType (color emoji)"));
    EXPECT_TRUE(log.has("Typography: Merged mono emoji"));
    // U+2764 (heavy heart) comes from the symbols face: in Body2, not in H1.
    EXPECT_NE(typography().font(TypeStyle::Body2)->FindGlyphNoFallback(0x2764), nullptr);
    EXPECT_EQ(typography().font(TypeStyle::H1)->FindGlyphNoFallback(0x2764), nullptr);
    // Without this, lines of the first reload could answer for the second.
    log.clear();
    typography().useColorEmoji = false;
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    EXPECT_TRUE(log.has("Typography: font loader = stb_truetype"));
}

TEST_F(TypographyTest, AnUnreadableFaceFailsOnlyItsOwnStyles) {
    // Static, so the bytes outlive the span handed out and the lambda can use them without a
    // capture.
    static const unsigned char kGarbage[64] = {1, 2, 3};
    typography().faceData = [](FontFace face) {
        if (face == FontFace::Medium) return std::span<const unsigned char>(kGarbage);
        return CarriedFontData(face);
    };
    test::LogCapture log;
    // One failed face makes the whole call return false, yet the other styles are loaded. The
    // caller gets a usable atlas together with the failure.
    EXPECT_FALSE(typography().reload(ImGui::GetIO(), 1.0f));
    EXPECT_TRUE(log.has("Typography: Failed to load H6"));
    EXPECT_TRUE(log.has("Typography: Warning - Font for style 5 not loaded"));
    ImFont* first = ImGui::GetIO().Fonts->Fonts[0];
    // A style without a font of its own falls back to the first one in the atlas, so font() does
    // not return null here.
    EXPECT_EQ(typography().font(TypeStyle::H6), first);
    EXPECT_NE(typography().font(TypeStyle::Body2), first);
    // The atlas itself still builds with every other face.
    EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
    EXPECT_TRUE(log.has("Typography: Loaded -1 font styles"));
}

TEST_F(TypographyTest, EveryTextFontHasTheArrows) {
    test::LogCapture log;
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    EXPECT_TRUE(log.has("Typography: Merged arrows"));
    // Headings, body text, buttons and mono are checked separately, because symbols are merged
    // into only some of the fonts while the arrows must be in all of these.
    for (ImFont* font : {typography().font(TypeStyle::H1), typography().font(TypeStyle::Body1),
                         typography().font(TypeStyle::ButtonLg), typography().fonts[FontSlot::Mono]}) {
        EXPECT_NE(font->FindGlyphNoFallback(0x2192), nullptr) << font->GetDebugName();  // →
        EXPECT_NE(font->FindGlyphNoFallback(0x21D2), nullptr) << font->GetDebugName();  // ⇒
    }
    // U+21E8 (rightwards white arrow) is one the arrows face lacks: the symbols face fills it in
    // the body styles.
    EXPECT_NE(typography().font(TypeStyle::Body1)->FindGlyphNoFallback(0x21E8), nullptr);
    EXPECT_EQ(typography().font(TypeStyle::H1)->FindGlyphNoFallback(0x21E8), nullptr);
}

TEST_F(TypographyTest, AnUnreadableArrowsFaceFailsOnlyItsMerge) {
    static const unsigned char kGarbage[64] = {1, 2, 3};
    typography().faceData = [](FontFace face) {
        if (face == FontFace::Arrows) return std::span<const unsigned char>(kGarbage);
        return CarriedFontData(face);
    };
    test::LogCapture log;
    // Unlike a broken text face, a broken merge is only a warning: the base font is there, so
    // reload() still succeeds.
    EXPECT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    EXPECT_TRUE(log.has("Typography: WARNING \xE2\x80\x94 arrows merge FAILED for Body1"));
    const ImFont* body = typography().font(TypeStyle::Body1);
    // The symbols face is still merged, as U+2764 below shows, but it does not stand in for this
    // arrow.
    EXPECT_EQ(body->FindGlyphNoFallback(0x2192), nullptr);
    EXPECT_NE(body->FindGlyphNoFallback('A'), nullptr);
    EXPECT_NE(body->FindGlyphNoFallback(0x2764), nullptr);
}

TEST_F(TypographyTest, LanguagePickerNamesGetTheirGlyphs) {
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    // reload() built the atlas for the language now loaded, so no change is pending.
    EXPECT_FALSE(typography().languageChanged());
    // English texts, but the picker lists 中文 by its own name.
    EXPECT_NE(typography().font(TypeStyle::Body1)->FindGlyphNoFallback(0x4E2D), nullptr);
    EXPECT_NE(typography().font(TypeStyle::H1)->FindGlyphNoFallback(0xD55C), nullptr);  // 한 of 한국어
}

TEST_F(TypographyTest, StyleTableFollowsTheSchema) {
    // The table comes straight from the schema and the defaults, so no reload() is needed. H1's
    // spacing of -1 and the capitals of Overline and ButtonLg are defaults; Body1's values come
    // from the fixture.
    const auto table = typography().styleTable();
    EXPECT_FLOAT_EQ(table[TypeStyle::H1].size, 20.0f);
    EXPECT_FLOAT_EQ(table[TypeStyle::H1].letterSpacing, -1.0f);
    EXPECT_FLOAT_EQ(table[TypeStyle::Body1].letterSpacing, 0.7f);
    EXPECT_TRUE(table[TypeStyle::Body1].uppercase);
    EXPECT_TRUE(table[TypeStyle::Overline].uppercase);
    EXPECT_TRUE(table[TypeStyle::ButtonLg].uppercase);
    EXPECT_FLOAT_EQ(table[TypeStyle::ButtonSm].lineHeight, 1.75f);
    // 0.7 is the spacing set for Body1, which shows that an index out of range gets Body1's style.
    EXPECT_FLOAT_EQ(typography().style(99).letterSpacing, 0.7f);
}

TEST_F(TypographyTest, ZoomRebuildsOnlyOnceTheScaleHoldsStill) {
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    EXPECT_FALSE(typography().fontScaleSettled(0.0));
    userFontScale = 1.05f;
    EXPECT_FALSE(typography().fontScaleSettled(1.0));
    userFontScale = 1.10f;
    EXPECT_FALSE(typography().fontScaleSettled(1.1));
    EXPECT_FALSE(typography().fontScaleSettled(1.2));
    EXPECT_TRUE(typography().fontScaleSettled(1.4));
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    // The rebuild records its scale, so the same user scale no longer counts as a change and the
    // next call returns false.
    EXPECT_FLOAT_EQ(atlasScale, 1.10f);
    EXPECT_FALSE(typography().fontScaleSettled(2.0));
    userFontScale = 1.0f;
}

}  // namespace
}  // namespace zentara::ui
