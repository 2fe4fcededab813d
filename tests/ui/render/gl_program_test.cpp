/*
 * Builds real shader programs and render targets on a hidden window's context and asks the driver
 * what came out. A build result carries either a program name or, with the name at zero, the
 * failing stage and its message. Each test initialises the context before any other GL call.
 */
#include "ui/render/gl_program.h"

#include <gtest/gtest.h>

#include "gl_test_window.h"
#include "ui/render/gl.h"

namespace zentara::ui {
namespace {

using test::GLWindow;

// The inputs carry no layout qualifier, so their locations are settled at link time by the list
// passed to the build.
constexpr const char* kVertex = R"(#version 330 core
in vec2 Position;
in vec4 Color;
out vec4 v_color;
void main() { v_color = Color; gl_Position = vec4(Position, 0.0, 1.0); }
)";

constexpr const char* kFragment = R"(#version 330 core
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

TEST(GLProgram, LinksWithTheRequestedAttributeLocations) {
    GLWindow w(32, 32);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    // Locations 5 and 3 are neither consecutive nor in declaration order, so a driver's own
    // numbering is unlikely to match them by chance.
    const GLProgramResult built = BuildGLProgram(kVertex, kFragment, {{5, "Position"}, {3, "Color"}});
    ASSERT_NE(built.program, 0u) << built.stage << ": " << built.error;
    EXPECT_EQ(glGetAttribLocation(built.program, "Position"), 5);
    EXPECT_EQ(glGetAttribLocation(built.program, "Color"), 3);
    // The caller owns a program that was built and has to delete it while the context is alive.
    glDeleteProgram(built.program);
}

TEST(GLProgram, ReportsTheFailingStageWithTheDriversMessage) {
    GLWindow w(32, 32);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* stage;
    };
    // Each row spoils one stage and leaves the others valid: an undeclared name, a syntax error,
    // then a missing entry point. The stage reported must be the first to fail.
    const Case cases[] = {
        {"#version 330 core\nvoid main() { gl_Position = undefined_name; }\n", kFragment, "vertex"},
        {kVertex, "#version 330 core\nout vec4 o;\nvoid main() { o = vec4(1.0) + ; }\n", "fragment"},
        // A vertex stage without main compiles but cannot be linked.
        {"#version 330 core\nvoid helper() {}\n", kFragment, "link"},
    };
    for (const Case& c : cases) {
        const GLProgramResult built = BuildGLProgram(c.vertex, c.fragment);
        EXPECT_EQ(built.program, 0u) << c.stage;
        EXPECT_EQ(built.stage, c.stage);
        EXPECT_FALSE(built.error.empty()) << c.stage;
    }
}

TEST(GLProgram, FloatRenderTargetsAreComplete) {
    GLWindow w(32, 32);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    unsigned int texture = 0;
    unsigned int framebuffer = 0;
    ASSERT_TRUE(CreateRenderTarget(64, 48, GL_RGBA16F, &texture, &framebuffer));
    GLint width = 0;
    GLint format = 0;
    // The level queries act on the bound texture, so it is bound for them and unbound again before
    // the binding check.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(format, GL_RGBA16F);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);  // creating a target leaves the bindings alone
    DeleteRenderTarget(&texture, &framebuffer);
    EXPECT_EQ(texture, 0u);
    EXPECT_EQ(framebuffer, 0u);
}

}  // namespace
}  // namespace zentara::ui
