// Every character of every language's texts is drawn: from the atlas baked for the language
// (its CJK glyph ranges are built from the loaded texts) or, for emoji the atlas cannot hold,
// as an inline image. A character neither draws would show as a box.
#include "ui/widgets/typography.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <imgui.h>

#include "i18n/i18n.h"
#include "support/imgui_context.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/emoji_text.h"
#include "ui/widgets/font_faces.h"
#include "ui/widgets/utf8_text.h"

namespace zentara::ui {
namespace {

bool IsCjkLanguage(const std::string& code) { return code == "zh" || code == "ja" || code == "ko"; }

// What a text set in `font` really shows for `cp`: a glyph of the atlas or an inline image.
bool Drawn(const ImFont* font, char32_t cp) {
    if (cp < 0x10000 && font->FindGlyphNoFallback(static_cast<ImWchar>(cp))) return true;
    return DrawsAsInlineEmoji(font, cp);
}

class TypographyLanguagesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        test::CreateImGuiContext();
        ASSERT_TRUE(UISchema::instance().loadFromString("[fonts]\nbody1 = 14.0\n", "languages-test"));
        typography().useColorEmoji = false;
        typography().faceData = CarriedFontData;
    }
    void TearDown() override {
        I18n::instance().loadLanguage("en");
        ImGui::DestroyContext();
    }
    static Typography& typography() { return Typography::instance(); }
};

TEST_P(TypographyLanguagesTest, AtlasCoversEveryCharacterOfTheLoadedTexts) {
    const std::string code = GetParam();
    ASSERT_TRUE(I18n::instance().loadLanguage(code));
    ASSERT_EQ(I18n::instance().currentLanguage, code);
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    ImGui::GetIO().Fonts->Build();

    const ImFont* font = typography().font(TypeStyle::Body1);
    ASSERT_NE(font, nullptr);
    std::set<char32_t> missing;
    std::size_t cjkChecked = 0;
    for (const auto& entry : I18n::instance().strings) {
        const std::string_view text = entry.second;
        for (std::size_t pos = 0; pos < text.size();) {
            const char32_t cp = DecodeUtf8(text, pos);
            // Controls take no glyph.
            if (cp < 0x20) continue;
            if (IsCjkCodePoint(cp)) ++cjkChecked;
            if (!Drawn(font, cp)) missing.insert(cp);
        }
    }
    if (IsCjkLanguage(code)) {
        EXPECT_GT(cjkChecked, 1000u);
    }
    std::string list;
    for (char32_t cp : missing) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(cp));
        list += hex;
    }
    EXPECT_TRUE(missing.empty()) << code << " texts use characters nothing draws:" << list;
}

// The check above still catches what neither the atlas nor the emoji images can draw.
TEST_F(TypographyLanguagesTest, CountsOnlyWhatIsReallyDrawn) {
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    ASSERT_TRUE(typography().reload(ImGui::GetIO(), 1.0f));
    const ImFont* font = typography().font(TypeStyle::Body1);
    ASSERT_NE(font, nullptr);
    struct Case {
        char32_t cp;
        bool drawn;
    };
    for (const Case& c : std::vector<Case>{{'a', true},
                                           {0x2192, true},     // → from the atlas
                                           {0x2705, true},     // ✅ as an inline image
                                           {0x1F600, true},    // 😀 as an inline image
                                           {0x0378, false},    // unassigned
                                           {0x10FFFD, false}}) {
        EXPECT_EQ(Drawn(font, c.cp), c.drawn) << std::hex << static_cast<unsigned>(c.cp);
    }
}

INSTANTIATE_TEST_SUITE_P(Carried, TypographyLanguagesTest,
                         ::testing::Values("en", "es", "zh", "ru", "de", "fr", "pt", "ja", "ko"));

}  // namespace
}  // namespace zentara::ui
