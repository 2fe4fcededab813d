#include "ui/widgets/emoji_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "support/imgui_context.h"
#include "ui/render/gl_test_window.h"
#include "ui/widgets/font_faces.h"

namespace zentara::ui {
namespace {

constexpr const char* kGrin = "\xF0\x9F\x98\x80";   // U+1F600
constexpr const char* kCheck = "\xE2\x9C\x85";      // U+2705, in no monochrome face

// Noto Sans with the monochrome symbols merged, as the body styles have them.
class EmojiPredicateTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateImGuiContext();
        static const ImWchar kLatin[] = {0x0020, 0x024F, 0};
        static const ImWchar kSymbols[] = {0x2600, 0x27BF, 0};
        font_ = add(FontFace::Regular, kLatin, false);
        ASSERT_NE(font_, nullptr);
        ASSERT_NE(add(FontFace::Symbols, kSymbols, true), nullptr);
        ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    }
    void TearDown() override { ImGui::DestroyContext(); }

    static ImFont* add(FontFace face, const ImWchar* ranges, bool merge) {
        const auto blob = CarriedFontData(face);
        ImFontConfig cfg;
        cfg.FontData = const_cast<unsigned char*>(blob.data());
        cfg.FontDataSize = static_cast<int>(blob.size());
        cfg.FontDataOwnedByAtlas = false;
        cfg.SizePixels = 14.0f;
        cfg.GlyphRanges = ranges;
        cfg.MergeMode = merge;
        return ImGui::GetIO().Fonts->AddFont(&cfg);
    }
    ImFont* font_ = nullptr;
};

TEST_F(EmojiPredicateTest, DrawsAsImagesWhatOnlyTheColourFaceHas) {
    struct Case {
        char32_t cp;
        bool image;
    };
    for (const Case& c : std::vector<Case>{
             {'a', false},
             {'#', false},        // the colour face's keycap base: the font's own glyph wins
             {0x2764, false},     // heavy heart: the symbols face has it
             {0x2705, true},      // white heavy check mark: only the colour face
             {0x1F600, true},     // above U+FFFF
             {0xFE0F, false},     // variation selector and joiner take no room
             {0x200D, false},
             {0x0378, false},     // unassigned: nobody draws it
             {0x10FFFD, false},   // private use above U+FFFF: the colour face lacks it
         }) {
        EXPECT_EQ(DrawsAsInlineEmoji(font_, c.cp), c.image) << std::hex << static_cast<unsigned>(c.cp);
    }
    // Without a font only what no 16-bit atlas can hold is an image.
    EXPECT_FALSE(DrawsAsInlineEmoji(nullptr, 0x2705));
    EXPECT_TRUE(DrawsAsInlineEmoji(nullptr, 0x1F600));
}

TEST_F(EmojiPredicateTest, FindsTheTextsThatNeedImages) {
    EXPECT_TRUE(HasInlineEmoji(font_, std::string("hi ") + kGrin));
    EXPECT_TRUE(HasInlineEmoji(font_, std::string("done ") + kCheck));
    EXPECT_FALSE(HasInlineEmoji(font_, "hi \xE2\x9D\xA4\xEF\xB8\x8F"));  // U+2764 U+FE0F stay in the atlas
    EXPECT_FALSE(HasInlineEmoji(font_, "\xF0\x9F"));                     // cut off
}

// Headless: no texture can be made, so an emoji takes a square of the font size.
class EmojiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateImGuiContext();
        font_ = ImGui::GetIO().Fonts->AddFontDefault();
        ImGui::GetIO().Fonts->Build();
    }
    void TearDown() override {
        ReleaseInlineEmoji();
        ImGui::DestroyContext();
    }
    ImFont* font_ = nullptr;
};

TEST_F(EmojiLayoutTest, EmojiTakeASquareAndJoinersTakeNothing) {
    const float word = font_->CalcTextSizeA(13.0f, FLT_MAX, 0.0f, "ab").x;
    const ImVec2 size = CalcInlineEmojiTextSize(font_, 13.0f, std::string("ab") + kGrin + "\xE2\x80\x8D\xEF\xB8\x8F", 0);
    EXPECT_FLOAT_EQ(size.x, word + 13.0f);
    EXPECT_FLOAT_EQ(size.y, 13.0f);
    // The default font has no U+2705: it takes a square as well.
    EXPECT_FLOAT_EQ(CalcInlineEmojiTextSize(font_, 13.0f, std::string("ab") + kCheck, 0).x, word + 13.0f);
}

TEST_F(EmojiLayoutTest, WrapsAtSpacesAndLineFeeds) {
    const float word = font_->CalcTextSizeA(13.0f, FLT_MAX, 0.0f, "abcd").x;
    const std::string text = std::string("abcd ") + kGrin + " abcd";
    EXPECT_FLOAT_EQ(CalcInlineEmojiTextSize(font_, 13.0f, text, word + 2.0f).y, 39.0f);
    EXPECT_FLOAT_EQ(CalcInlineEmojiTextSize(font_, 13.0f, text, 0).y, 13.0f);
    EXPECT_FLOAT_EQ(CalcInlineEmojiTextSize(font_, 13.0f, std::string(kGrin) + "\n" + kGrin, 0).y, 26.0f);
}

TEST(EmojiTextGlTest, RasterisesTheEmojiIntoASmallTexture) {
    test::GLWindow window(64, 64);
    ZENTARA_REQUIRE_GL_WINDOW(window);
    ASSERT_TRUE(window.initContext());
    test::ImGuiFrames frames(64, 64);
    ASSERT_TRUE(frames.ready());
    float aspect = 0.0f;
    ImTextureID texture = InlineEmojiTexture(0x1F600, 32, &aspect);
    ASSERT_NE(texture, ImTextureID{});
    EXPECT_NEAR(aspect, 136.0f / 128.0f, 0.05f);
    EXPECT_EQ(InlineEmojiTexture(0x1F600, 32, nullptr), texture);
    // U+2705 lives in the Basic Multilingual Plane but only in the colour face.
    EXPECT_NE(InlineEmojiTexture(0x2705, 32, nullptr), ImTextureID{});
    // A code point the face lacks gives no texture.
    EXPECT_EQ(InlineEmojiTexture(0x10FFFD, 32, nullptr), ImTextureID{});

    // Drawn: the grinning face's yellow shows where the image lies.
    frames.frame([&] {
        ImFont* font = ImGui::GetFont();
        DrawInlineEmojiText(ImGui::GetForegroundDrawList(), font, 32.0f, ImVec2(0, 0), IM_COL32_WHITE, kGrin, 0);
    });
    const auto pixel = test::ScreenPixel(17, 16, 64);
    EXPECT_GT(pixel[0], 150);
    EXPECT_GT(pixel[1], 100);
    EXPECT_LT(pixel[2], 120);
    ReleaseInlineEmoji();
}

}  // namespace
}  // namespace zentara::ui
