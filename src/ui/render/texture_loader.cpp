/*
 * Turns image bytes, image files and SVG text into GL textures that Dear ImGui can draw. Encoded
 * images are decoded to RGBA and handed straight to UploadTexturePixels; SVG text is recoloured,
 * rasterised by SDL_image, packed into tight rows and passed on through CreateRawTexture. The
 * upload leaves the GL state it touches as it found it, so a texture can be made between other
 * drawing. Callers get the GL name cast to an ImTextureID and give it back to ReleaseTexture while
 * a context is still current.
 */
#include "ui/render/texture_loader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ui/render/gl.h"
#include "ui/render/image_decode.h"
#include "ui/render/svg_recolor.h"
#include "util/logger.h"

namespace zentara::ui {

namespace {

bool haveContext() { return SDL_GL_GetCurrentContext() != nullptr; }

// Widens the 32-bit name through uintptr_t before the cast to a pointer-sized identifier;
// TextureName does the reverse. Name 0 gives a null identifier.
ImTextureID toTextureId(GLuint texture) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)); }

struct PixelsDeleter {
    void operator()(unsigned char* pixels) const { FreeImagePixels(pixels); }
};
using Pixels = std::unique_ptr<unsigned char, PixelsDeleter>;

// Lets both surfaces of LoadTextureFromSvg be freed on every return path.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

// Expects a current GL context; the callers here test haveContext first. Rows must be tightly
// packed, with no padding between them.
unsigned int UploadTexturePixels(const unsigned char* pixels, int width, int height, TexturePixels format) {
    // Errors left by earlier GL calls are drained first, so that the check after the upload
    // reports this upload alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    // The unpack settings and the binding are shared with whatever else draws in this context, so
    // they are read here and put back below.
    GLint unpackAlignment = 4;
    GLint unpackRowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With level 0 as the highest level, the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Row length 0 makes GL take the row length from width, whatever value was set before.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (format == TexturePixels::Alpha) {
        // One-byte pixels need alignment 1: at alignment 4, a glyph 5 pixels wide would be read as
        // 8 bytes per row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // Red, green and blue sample as one and alpha comes from the stored red channel, so
        // shaders written for RGBA work unchanged.
        const GLint white[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // Read before the state is restored, so the result covers just the calls above.
    const bool failed = glGetError() != GL_NO_ERROR;
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (failed) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

bool CreateRawTexture(const unsigned char* rgba, int width, int height, ImTextureID* out) {
    if (width <= 0 || height <= 0 || !rgba || !out || !haveContext()) return false;
    const GLuint texture = UploadTexturePixels(rgba, width, height, TexturePixels::Rgba);
    if (texture == 0) return false;
    *out = toTextureId(texture);
    return true;
}

bool LoadTextureFromMemory(const unsigned char* bytes, std::size_t count, ImTextureID* out, int* width, int* height) {
    auto& log = util::Logger::instance();
    if (!bytes || count == 0) {
        log.log("LoadTextureFromMemory: null/empty data\n");
        return false;
    }
    // The size goes into locals first, which keeps the caller's variables untouched if a later
    // step fails.
    int w = 0;
    int h = 0;
    Pixels pixels(DecodeImage(bytes, count, &w, &h));
    if (!pixels) {
        log.log("LoadTextureFromMemory: decode failed\n");
        return false;
    }
    if (!haveContext()) {
        log.log("LoadTextureFromMemory: no GL context available\n");
        return false;
    }
    const GLuint texture = UploadTexturePixels(pixels.get(), w, h, TexturePixels::Rgba);
    if (texture == 0) {
        log.log("LoadTextureFromMemory: glTexImage2D failed\n");
        return false;
    }
    *out = toTextureId(texture);
    *width = w;
    *height = h;
    log.log("LoadTextureFromMemory: %dx%d -> GL texture %u\n", w, h, texture);
    return true;
}

bool LoadTextureFromFile(const std::string& path, ImTextureID* out, int* width, int* height) {
    auto& log = util::Logger::instance();
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(path, bytes)) {
        log.log("LoadTextureFromFile: failed to read '%s'\n", path.c_str());
        return false;
    }
    int w = 0;
    int h = 0;
    Pixels pixels(DecodeImage(bytes.data(), bytes.size(), &w, &h));
    if (!pixels) {
        log.log("LoadTextureFromFile: decode failed for '%s'\n", path.c_str());
        return false;
    }
    if (!haveContext()) {
        log.log("LoadTextureFromFile: no GL context available\n");
        return false;
    }
    const GLuint texture = UploadTexturePixels(pixels.get(), w, h, TexturePixels::Rgba);
    if (texture == 0) {
        log.log("LoadTextureFromFile: glTexImage2D failed for '%s'\n", path.c_str());
        return false;
    }
    *out = toTextureId(texture);
    *width = w;
    *height = h;
    log.log("LoadTextureFromFile: loaded '%s' (%dx%d) -> GL texture %u\n", path.c_str(), w, h, texture);
    return true;
}

bool LoadTextureFromSvg(const char* svgText, int targetWidth, ImU32 darkColor, ImU32 lightColor, ImTextureID* out,
                        int* width, int* height) {
    if (targetWidth < 1 || !out || !svgText) return false;
    auto& log = util::Logger::instance();
    // The stream below reads this string in place without copying it, so it has to live until the
    // stream is closed.
    const std::string text = RecolorSvgText(svgText, darkColor, lightColor);
    SDL_RWops* stream = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    // Height 0: SDL_image keeps the aspect ratio at the given width.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(stream ? IMG_LoadSizedSVG_RW(stream, targetWidth, 0) : nullptr);
    // IMG_LoadSizedSVG_RW does not take over the stream, so it is closed here whether or not the
    // parse worked.
    if (stream) SDL_RWclose(stream);
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        log.log("LoadTextureFromSvg: parse failed / empty image\n");
        return false;
    }
    // RGBA32 means the byte order R, G, B, A in memory on any endianness, which is what GL_RGBA
    // with GL_UNSIGNED_BYTE reads.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> rgba(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        log.log("LoadTextureFromSvg: parse failed / empty image\n");
        return false;
    }
    const int w = rgba->w;
    const int h = rgba->h;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
    // Copied row by row because a surface's pitch may be larger than width x 4, while the upload
    // expects rows without padding.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * w * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(w) * 4);
    ImTextureID texture = nullptr;
    if (!CreateRawTexture(pixels.data(), w, h, &texture)) {
        log.log("LoadTextureFromSvg: CreateRawTexture failed (%dx%d)\n", w, h);
        return false;
    }
    *out = texture;
    // The size is optional here, unlike in the two loaders above, which write it unconditionally.
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

// A null identifier or a missing context makes this do nothing; in the latter case the name is not
// deleted.
void ReleaseTexture(ImTextureID texture) {
    const GLuint name = TextureName(texture);
    if (name != 0 && haveContext()) glDeleteTextures(1, &name);
}

}  // namespace zentara::ui
