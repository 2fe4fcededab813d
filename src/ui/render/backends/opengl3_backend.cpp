// Dear ImGui's OpenGL3 renderer back-end, compiled unchanged, plus a reader of its shader
// data for the programs that stand in for its own inside draw callbacks.
#include "imgui_impl_opengl3.cpp"

#include "ui/render/backends/opengl3_backend.h"

#include <cstring>

namespace zentara::ui {

namespace {

// Another renderer's data must never be read as this back-end's.
ImGui_ImplOpenGL3_Data* backendData() {
    if (!ImGui::GetCurrentContext()) return nullptr;
    const char* name = ImGui::GetIO().BackendRendererName;
    if (!name || std::strcmp(name, "imgui_impl_opengl3") != 0) return nullptr;
    return ImGui_ImplOpenGL3_GetBackendData();
}

}  // namespace

bool EnsureOpenGL3DeviceObjects() {
    ImGui_ImplOpenGL3_Data* data = backendData();
    if (!data) return false;
    if (data->ShaderHandle != 0) return true;
    // The back-end's step also uploads the atlas it finds: a small stand-in atlas keeps the
    // real one from being built and converted here, and its texture goes again at once.
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas* atlas = io.Fonts;
    ImFontAtlas standIn;
    standIn.AddFontDefault();
    io.Fonts = &standIn;
    const bool created = ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts = atlas;
    return created;
}

bool SetOpenGL3FontTexture(unsigned int texture) {
    ImGui_ImplOpenGL3_Data* data = backendData();
    if (!data) return false;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    data->FontTexture = texture;
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)));
    return true;
}

std::optional<OpenGL3BackendShader> GetOpenGL3BackendShader() {
    const ImGui_ImplOpenGL3_Data* data = backendData();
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
