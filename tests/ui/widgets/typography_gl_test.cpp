#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "i18n/i18n.h"
#include "ui/render/gl.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/typography.h"
#include "ui/render/gl_test_window.h"

namespace zentara::ui {
namespace {

// With Chinese loaded at display scale 2 and the largest user font scale, the atlas holds the
// language's glyphs and still fits one GL texture, which the OpenGL3 back-end re-creates.
TEST(TypographyGlTest, ChineseAtTripleScaleFitsTheTextureLimit) {
    test::GLWindow window(320, 240);
    ZENTARA_REQUIRE_GL_WINDOW(window);
    ASSERT_TRUE(window.initContext());
    test::ImGuiFrames frames(320, 240);
    ASSERT_TRUE(frames.ready());
    ASSERT_TRUE(UISchema::instance().loadFromString("[fonts]\nscale = 1.0\n", "gl-test"));
    ASSERT_TRUE(I18n::instance().loadLanguage("zh"));

    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    userFontScale = 1.5f;
    Typography& typography = Typography::instance();
    const bool ok = typography.reload(ImGui::GetIO(), 2.0f);
    userFontScale = 1.0f;
    I18n::instance().loadLanguage("en");
    EXPECT_TRUE(typography.languageChanged());
    EXPECT_TRUE(ok);
    EXPECT_LE(typography.atlasWidth, limit);
    EXPECT_LE(typography.atlasHeight, limit);
    EXPECT_NE(ImGui::GetIO().Fonts->TexID, ImTextureID{});
    // 中 (U+4E2D) is in the Chinese texts.
    EXPECT_NE(typography.font(TypeStyle::Body1)->FindGlyphNoFallback(0x4E2D), nullptr);
    RecordProperty("atlas", std::to_string(typography.atlasWidth) + "x" + std::to_string(typography.atlasHeight));
    frames.frame([&] { typography.text(TypeStyle::Body1, "\xE4\xB8\xAD\xE6\x96\x87"); });
}

}  // namespace
}  // namespace zentara::ui
