#include "ui/render/font_texture.h"

#include <SDL.h>
#include <imgui.h>

#include "ui/render/backends/opengl3_backend.h"
#include "ui/render/gl.h"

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

    GLint lastTexture = 0;
    GLint lastAlignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlignment);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (colours) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    SetOpenGL3FontTexture(texture);
    atlas->ClearTexData();
    return true;
}

}  // namespace zentara::ui
