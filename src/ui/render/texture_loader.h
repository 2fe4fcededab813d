#pragma once

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zentara::ui {

// Textures for Dear ImGui: a GL texture name cast to ImTextureID, RGBA8, GL_LINEAR filtering,
// no mipmaps, clamped at the edges. They need the program's current GL context (the one the
// ImGui OpenGL3 back-end draws with); without it nothing is created. Out parameters are
// written only on success. UI thread only; release with ReleaseTexture.

bool CreateRawTexture(const unsigned char* rgba, int width, int height, ImTextureID* out);

// RGBA pixels, or one 8-bit channel that samples as white with that alpha (a quarter of the
// memory, for glyphs).
enum class TexturePixels { Rgba, Alpha };
// The GL texture of the pixels (bound nowhere afterwards); 0 when GL refuses them.
unsigned int UploadTexturePixels(const unsigned char* pixels, int width, int height, TexturePixels format);
bool LoadTextureFromMemory(const unsigned char* bytes, std::size_t count, ImTextureID* out, int* width, int* height);
bool LoadTextureFromFile(const std::string& path, ImTextureID* out, int* width, int* height);
// Rasterises SVG text at targetWidth (height by the aspect ratio), recoloured for the theme
// (see RecolorSvgText).
bool LoadTextureFromSvg(const char* svgText, int targetWidth, ImU32 darkColor, ImU32 lightColor, ImTextureID* out,
                        int* width, int* height);
void ReleaseTexture(ImTextureID texture);

// The GL name behind a texture identifier.
inline unsigned int TextureName(ImTextureID texture) {
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(texture));
}

}  // namespace zentara::ui
