/*
 * Builds the atlas if it has no pixels, uploads it in the smallest format that fits, and hands the
 * texture to the back-end before dropping the CPU copy.
 */
#include "ui/render/font_texture.h"

#include <SDL.h>
#include <imgui.h>

#include "ui/render/backends/opengl3_backend.h"
#include "ui/render/texture_loader.h"

namespace zentara::ui {

bool UploadFontAtlas() {
    if (!ImGui::GetCurrentContext() || !SDL_GL_GetCurrentContext() || !EnsureOpenGL3DeviceObjects()) return false;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (!atlas->TexPixelsAlpha8 && !atlas->TexPixelsRGBA32 && !atlas->Build()) return false;
    // A colour builder fills only the RGBA pixels.
    const bool colours = atlas->TexPixelsUseColors || !atlas->TexPixelsAlpha8;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    if (colours) {
        atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    } else {
        atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    }
    if (!pixels) return false;

    const unsigned int texture =
        UploadTexturePixels(pixels, width, height, colours ? TexturePixels::Rgba : TexturePixels::Alpha);
    if (texture == 0) return false;
    // Done only after a successful upload, because it deletes the previous font texture.
    SetOpenGL3FontTexture(texture);
    // A later call finds no pixels and builds the atlas again.
    atlas->ClearTexData();
    return true;
}

}  // namespace zentara::ui
