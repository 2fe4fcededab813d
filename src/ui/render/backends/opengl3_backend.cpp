// Dear ImGui's OpenGL3 renderer back-end, compiled unchanged, plus a reader of its shader
// data for the programs that stand in for its own inside draw callbacks.
#include "imgui_impl_opengl3.cpp"

#include "ui/render/backends/opengl3_backend.h"

#include <cstring>

namespace zentara::ui {

std::optional<OpenGL3BackendShader> GetOpenGL3BackendShader() {
    if (!ImGui::GetCurrentContext()) return std::nullopt;
    // Another renderer's data must never be read as this back-end's.
    const char* name = ImGui::GetIO().BackendRendererName;
    if (!name || std::strcmp(name, "imgui_impl_opengl3") != 0) return std::nullopt;
    const ImGui_ImplOpenGL3_Data* data = ImGui_ImplOpenGL3_GetBackendData();
    if (!data || data->ShaderHandle == 0) return std::nullopt;
    OpenGL3BackendShader shader;
    shader.program = data->ShaderHandle;
    shader.projectionLocation = data->AttribLocationProjMtx;
    shader.textureLocation = data->AttribLocationTex;
    shader.positionLocation = data->AttribLocationVtxPos;
    shader.uvLocation = data->AttribLocationVtxUV;
    shader.colorLocation = data->AttribLocationVtxColor;
    return shader;
}

}  // namespace zentara::ui
