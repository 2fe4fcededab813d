#include "ui/widgets/emoji_text.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "ui/render/gl_test_window.h"

namespace zentara::ui {
namespace {

constexpr const char* kGrin = "\xF0\x9F\x98\x80";  // U+1F600

TEST(EmojiTextTest, FindsCharactersAboveTheBasicPlane) {
    EXPECT_TRUE(HasInlineEmoji(std::string("hi ") + kGrin));
    EXPECT_FALSE(HasInlineEmoji("hi \xE2\x9D\xA4\xEF\xB8\x8F"));  // U+2764 U+FE0F stay in the atlas
    EXPECT_FALSE(HasInlineEmoji("\xF0\x9F"));                     // cut off
}

// Headless: no texture can be made, so an emoji takes a square of the font size.
class EmojiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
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
