#pragma once

#include "ui/render/gl.h"

namespace zentara::ui {

// Everything our off-screen passes and draw callbacks change in the GL context, saved on
// construction and put back by restore() (or the destructor), so the ImGui renderer and the
// shell find their state unchanged.
class GLStateBackup {
public:
    GLStateBackup();
    ~GLStateBackup();
    GLStateBackup(const GLStateBackup&) = delete;
    GLStateBackup& operator=(const GLStateBackup&) = delete;

    void restore();

private:
    bool restored_ = false;
    GLint program_ = 0;
    GLint vertexArray_ = 0;
    GLint arrayBuffer_ = 0;
    GLint activeTexture_ = 0;
    GLint texture_ = 0;
    GLint sampler_ = 0;
    GLint drawFramebuffer_ = 0;
    GLint readFramebuffer_ = 0;
    GLint viewport_[4] = {};
    GLint scissorBox_[4] = {};
    GLint polygonMode_[2] = {};
    GLboolean colorMask_[4] = {};
    GLint blendSrcRgb_ = 0, blendDstRgb_ = 0, blendSrcAlpha_ = 0, blendDstAlpha_ = 0;
    GLint blendEquationRgb_ = 0, blendEquationAlpha_ = 0;
    GLboolean blend_ = GL_FALSE, cullFace_ = GL_FALSE, depthTest_ = GL_FALSE, stencilTest_ = GL_FALSE,
              scissorTest_ = GL_FALSE, primitiveRestart_ = GL_FALSE;
};

}  // namespace zentara::ui
