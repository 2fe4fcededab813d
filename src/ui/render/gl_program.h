#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zentara::ui {

// Compiles and links a GLSL program; 0 with the driver's message in `error` on failure, and
// `stage` says which step failed ("vertex", "fragment" or "link"). Attribute bindings are
// applied before linking.
struct GLProgramResult {
    unsigned int program = 0;
    std::string stage;
    std::string error;
};
GLProgramResult BuildGLProgram(const char* vertexSource, const char* fragmentSource,
                               const std::vector<std::pair<unsigned int, const char*>>& attributeBindings = {});

// A texture of the given format for drawing into, with its framebuffer; false (both 0) when
// the driver refuses either.
bool CreateRenderTarget(int width, int height, int internalFormat, unsigned int* texture, unsigned int* framebuffer);
void DeleteRenderTarget(unsigned int* texture, unsigned int* framebuffer);

}  // namespace zentara::ui
