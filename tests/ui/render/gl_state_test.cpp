/*
 * Sets known GL state, changes it inside a scope that holds a GLStateBackup, and checks after the
 * scope that the destructor restored it.
 */
#include "ui/render/gl_state.h"

#include <gtest/gtest.h>

#include "gl_test_window.h"

namespace zentara::ui {
namespace {

using test::GLWindow;

TEST(GLStateBackup, PutsBackWhatAPassChanged) {
    GLWindow w(64, 48);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    // Colour and alpha get different source factors, so a restore that used one pair for both
    // would fail the checks below.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 2, 30, 40);
    glViewport(0, 0, 64, 48);
    {
        // The state must be set before this line, since the backup can only bring back what it
        // found when constructed.
        GLStateBackup backup;
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glDisable(GL_SCISSOR_TEST);
        glScissor(0, 0, 5, 5);
        glViewport(0, 0, 8, 8);
        // The mask was never set above, so the expected value is GL's default of all channels
        // writable.
        glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), texture);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &value);
    EXPECT_EQ(value, GL_ONE);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 30);
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[2], 64);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0]);
    glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace zentara::ui
