/*
 * Keeps the backdrop in a texture and pastes it into each frame's draw list. draw compares the
 * wanted look and pixel size with the cached ones, calls render when they differ, and falls back
 * to DrawBackdropDirect when the texture cannot be had. render draws that same look off screen at
 * once, while draw only queues commands that run when the frame is rendered.
 */
#include "ui/render/backdrop_layer.h"

#include <SDL.h>
#include <imgui_impl_opengl3.h>

#include <cmath>
#include <cstdint>

#include "ui/render/gl.h"
#include "ui/render/gl_program.h"

namespace zentara::ui {

namespace {

ImTextureID textureId(unsigned int texture) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

// The copy replaces what the clear left: no blending, so no read of the framebuffer.
void blendOff(const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }

// The font texture is needed because the gradient takes its solid white texel from the atlas.
bool rendererReady() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.BackendRendererUserData != nullptr && SDL_GL_GetCurrentContext() != nullptr && io.Fonts->TexID;
}

}  // namespace

// Floats are compared exactly, so the smallest change in geometry or clear alpha causes a new
// render.
bool BackdropLook::operator==(const BackdropLook& other) const {
    auto same = [](const ImVec2& a, const ImVec2& b) { return a.x == b.x && a.y == b.y; };
    return same(min, other.min) && same(max, other.max) && same(framebufferScale, other.framebufferScale) &&
           top == other.top && bottom == other.bottom && image == other.image && imageTint == other.imageTint &&
           clearAlpha == other.clearAlpha;
}

void DrawBackdropDirect(ImDrawList* drawList, const BackdropLook& look) {
    drawList->AddRectFilledMultiColor(look.min, look.max, look.top, look.top, look.bottom, look.bottom);
    if (look.image) drawList->AddImage(look.image, look.min, look.max, ImVec2(0, 0), ImVec2(1, 1), look.imageTint);
}

BackdropLayer& BackdropLayer::instance() {
    static BackdropLayer layer;
    return layer;
}

void BackdropLayer::draw(ImDrawList* drawList, const BackdropLook& look) {
    // Sized in framebuffer pixels, so the copy stays sharp on scaled displays: 1280 units at scale
    // 1.5 make 1920 pixels.
    const int width = static_cast<int>(std::lround((look.max.x - look.min.x) * look.framebufferScale.x));
    const int height = static_cast<int>(std::lround((look.max.y - look.min.y) * look.framebufferScale.y));
    const bool current = valid_ && look == look_ && width == width_ && height == height_;
    // Left-to-right evaluation matters: render runs only when the cache is stale, the size is
    // positive and the renderer is ready.
    if (!enabled || (!current && (width <= 0 || height <= 0 || !rendererReady() || !render(look, width, height)))) {
        DrawBackdropDirect(drawList, look);
        return;
    }
    drawList->AddCallback(blendOff, nullptr);
    // Rows of a texture drawn into come bottom-up.
    drawList->AddImage(textureId(texture_), look.min, look.max, ImVec2(0, 1), ImVec2(1, 0));
    // Turns blending back on for what is drawn after the backdrop.
    drawList->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// The look goes through Dear ImGui's own renderer into the texture, over the same clear the
// frame gets, so the copy equals what drawing it directly would give.
bool BackdropLayer::render(const BackdropLook& look, int width, int height) {
    // A changed look of the same size reuses the texture. release also zeroes the size, so a
    // failed creation is tried again on the next draw.
    if (width != width_ || height != height_ || !texture_) {
        release();
        if (!CreateRenderTarget(width, height, GL_RGBA8, &texture_, &framebuffer_)) return false;
        width_ = width;
        height_ = height;
    }
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRect(look.min, look.max);
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    DrawBackdropDirect(&list, look);
    ImDrawList* lists[] = {&list};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = list.VtxBuffer.Size;
    data.TotalIdxCount = list.IdxBuffer.Size;
    // Maps the look's top-left corner to the texture's corner, wherever the window lies.
    data.DisplayPos = look.min;
    data.DisplaySize = ImVec2(look.max.x - look.min.x, look.max.y - look.min.y);
    data.FramebufferScale = look.framebufferScale;

    // The framebuffer, viewport, clear colour and scissor test are put back below, since this runs
    // while the caller is still building its draw list.
    GLint lastFramebuffer = 0;
    GLint lastViewport[4] = {};
    GLfloat lastClear[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &lastFramebuffer);
    glGetIntegerv(GL_VIEWPORT, lastViewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, lastClear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor rectangle, so a leftover one would leave part of the texture
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, look.clearAlpha);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(lastFramebuffer));
    glViewport(lastViewport[0], lastViewport[1], lastViewport[2], lastViewport[3]);
    glClearColor(lastClear[0], lastClear[1], lastClear[2], lastClear[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    look_ = look;
    valid_ = true;
    ++renders_;
    return true;
}

void BackdropLayer::release() {
    DeleteRenderTarget(&texture_, &framebuffer_);
    width_ = height_ = 0;
    valid_ = false;
}

}  // namespace zentara::ui
