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

}  // namespace zentara::ui
