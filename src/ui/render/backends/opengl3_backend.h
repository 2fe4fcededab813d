#pragma once

#include <optional>

namespace zentara::ui {

// What a program needs to draw Dear ImGui's vertices in place of the OpenGL3 back-end's own
// shader: its program and the locations it bound (attributes Position, UV and Color).
struct OpenGL3BackendShader {
    unsigned int program = 0;
    int projectionLocation = -1;
    int textureLocation = -1;
    unsigned int positionLocation = 0;
    unsigned int uvLocation = 0;
    unsigned int colorLocation = 0;
};

// Empty without an ImGui context, without the back-end or before its device objects exist.
std::optional<OpenGL3BackendShader> GetOpenGL3BackendShader();

// Creates the back-end's shader and buffers when they are missing, without uploading the font
// atlas (the back-end's own step would convert it to RGBA first); false without the back-end.
bool EnsureOpenGL3DeviceObjects();
// Gives the back-end a font texture made elsewhere: it is bound for the atlas's glyphs and
// deleted when the back-end destroys its font texture. The one before is deleted here.
bool SetOpenGL3FontTexture(unsigned int texture);

}  // namespace zentara::ui
