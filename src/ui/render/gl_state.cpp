/*
 * Takes a snapshot of GL state and writes it back at most once. The constructor queries the
 * context and leaves texture unit 0 active; restore() replays the saved values, either when called
 * early or from the destructor. For textures and samplers only unit 0 is covered, so code run in
 * between must keep to that unit or tidy up after itself. The same context must be current at both
 * ends.
 */
#include "ui/render/gl_state.h"

namespace zentara::ui {

namespace {
void setEnabled(GLenum capability, GLboolean on) {
    if (on) glEnable(capability);
    else glDisable(capability);
}
}  // namespace

GLStateBackup::GLStateBackup() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
    // Read before the switch to unit 0, which would overwrite it. The texture and sampler queries
    // below answer for the active unit.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler_);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox_);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode_);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask_);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb_);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb_);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha_);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha_);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquationRgb_);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEquationAlpha_);
    blend_ = glIsEnabled(GL_BLEND);
    cullFace_ = glIsEnabled(GL_CULL_FACE);
    depthTest_ = glIsEnabled(GL_DEPTH_TEST);
    stencilTest_ = glIsEnabled(GL_STENCIL_TEST);
    scissorTest_ = glIsEnabled(GL_SCISSOR_TEST);
    primitiveRestart_ = glIsEnabled(GL_PRIMITIVE_RESTART);
}

// Covers callers that leave their scope without calling restore().
GLStateBackup::~GLStateBackup() { restore(); }

void GLStateBackup::restore() {
    // After an early restore() the destructor must not undo state the caller has set since.
    if (restored_) return;
    restored_ = true;
    glUseProgram(static_cast<GLuint>(program_));
    glBindVertexArray(static_cast<GLuint>(vertexArray_));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
    // Unit 0 has to be active while its texture is bound back; the caller's own unit is selected
    // only afterwards.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glBindSampler(0, static_cast<GLuint>(sampler_));
    glActiveTexture(static_cast<GLenum>(activeTexture_));
    // Draw and read framebuffers can differ, and binding GL_FRAMEBUFFER would set both to one
    // name.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glScissor(scissorBox_[0], scissorBox_[1], scissorBox_[2], scissorBox_[3]);
    // The core profile sets both faces together, so the first saved value is enough.
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode_[0]));
    glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
    glBlendEquationSeparate(static_cast<GLenum>(blendEquationRgb_), static_cast<GLenum>(blendEquationAlpha_));
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb_), static_cast<GLenum>(blendDstRgb_),
                        static_cast<GLenum>(blendSrcAlpha_), static_cast<GLenum>(blendDstAlpha_));
    setEnabled(GL_BLEND, blend_);
    setEnabled(GL_CULL_FACE, cullFace_);
    setEnabled(GL_DEPTH_TEST, depthTest_);
    setEnabled(GL_STENCIL_TEST, stencilTest_);
    setEnabled(GL_SCISSOR_TEST, scissorTest_);
    setEnabled(GL_PRIMITIVE_RESTART, primitiveRestart_);
}

}  // namespace zentara::ui
