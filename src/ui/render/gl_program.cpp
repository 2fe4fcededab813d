/*
 * Compiles GLSL into linked programs and makes textures that can be drawn into, handing plain GL
 * names back to the caller. A build runs compile for each stage and then links; the first step
 * that fails ends it with a stage name and an error text. GL objects made before a failure are
 * deleted, so the caller owns something only on success. Target creation brackets its binds with
 * GLStateBackup. A current GL context is required.
 */
#include "ui/render/gl_program.h"

#include "ui/render/gl.h"
#include "ui/render/gl_state.h"

namespace zentara::ui {

namespace {

// The length GL reports includes the closing null and is 0 when there is no log, so the buffer
// gets at least one char. A three-letter log reports 4, and the resize trims the text to 3.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

// Returns 0 on failure with the reason in *error, which must not be null. The source must be
// null-terminated, since no length is passed.
GLuint compile(GLenum type, const char* source, std::string* error) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        *error = "glCreateShader failed";
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The log lives in the shader object, so it is read before the delete.
    if (ok != GL_TRUE) {
        *error = shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgramResult BuildGLProgram(const char* vertexSource, const char* fragmentSource,
                               const std::vector<std::pair<unsigned int, const char*>>& attributeBindings) {
    GLProgramResult result;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, &result.error);
    if (vertex == 0) {
        result.stage = "vertex";
        return result;
    }
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, &result.error);
    if (fragment == 0) {
        result.stage = "fragment";
        glDeleteShader(vertex);
        return result;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations take effect at link time, so binding them after glLinkProgram would
    // leave this link unchanged.
    for (const auto& [location, name] : attributeBindings) glBindAttribLocation(program, location, name);
    glLinkProgram(program);
    // An attached shader is only marked for deletion. Detaching first lets both go now, and the
    // linked program no longer needs them.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        result.stage = "link";
        result.error = programLog(program);
        glDeleteProgram(program);
        return result;
    }
    result.program = program;
    return result;
}

bool CreateRenderTarget(int width, int height, int internalFormat, unsigned int* texture, unsigned int* framebuffer) {
    *texture = 0;
    *framebuffer = 0;
    GLStateBackup state;
    // Discards errors left by earlier calls, so the check below sees only what this function
    // caused.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, texture);
    // Lands on texture unit 0, which the GLStateBackup constructor made active and whose binding
    // it saved.
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    const bool isFloat = internalFormat == GL_RGBA16F;
    // Null data reserves storage only; the contents are undefined until something is drawn or
    // cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, isFloat ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    const bool failed = glGetError() != GL_NO_ERROR || !complete;
    // Put back before the failure path, so the new names are no longer bound when they are
    // deleted.
    state.restore();
    if (failed) {
        DeleteRenderTarget(texture, framebuffer);
        return false;
    }
    return true;
}

// Zeroing both names makes a second call harmless.
void DeleteRenderTarget(unsigned int* texture, unsigned int* framebuffer) {
    if (*framebuffer) glDeleteFramebuffers(1, framebuffer);
    if (*texture) glDeleteTextures(1, texture);
    *framebuffer = 0;
    *texture = 0;
}

}  // namespace zentara::ui
