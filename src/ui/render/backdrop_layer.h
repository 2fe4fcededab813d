#pragma once

#include <imgui.h>

namespace zentara::ui {

// What the window's backdrop shows: a vertical gradient over the whole window with the skin
// image over it, on a framebuffer cleared to black with `clearAlpha`.
struct BackdropLook {
    ImVec2 min;
    ImVec2 max;
    ImVec2 framebufferScale{1, 1};
    ImU32 top = 0;
    ImU32 bottom = 0;
    ImTextureID image = nullptr;  // none: the gradient alone
    ImU32 imageTint = 0;
    float clearAlpha = 1;

    bool operator==(const BackdropLook& other) const;
};

// The backdrop rendered once into a texture of the window's size and then copied onto each
// frame as a single opaque quad, in place of a gradient and a window-sized image blended anew
// every frame: with a software rasteriser that is most of a frame's cost. It is rendered again
// only when the look changes (size, colours, image, tint, clear). Where no GL context or
// render target is to be had, the backdrop is drawn directly as before. UI thread only.
class BackdropLayer {
public:
    static BackdropLayer& instance();

    // Adds the backdrop to `drawList` (the background list, before anything else).
    void draw(ImDrawList* drawList, const BackdropLook& look);
    // Frees the texture; the next draw renders it again.
    void release();

    // Renders of the texture so far, for tests.
    int renders() const { return renders_; }
    // Off: the backdrop is drawn directly every frame.
    bool enabled = true;

private:
    BackdropLayer() = default;
    bool render(const BackdropLook& look, int width, int height);

    BackdropLook look_;
    unsigned int texture_ = 0;
    unsigned int framebuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool valid_ = false;
    int renders_ = 0;
};

// Draws the look straight into `drawList` (the gradient, then the image).
void DrawBackdropDirect(ImDrawList* drawList, const BackdropLook& look);

}  // namespace zentara::ui
