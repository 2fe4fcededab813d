#pragma once

// GLSL 330 texts of the acrylic blur and the scroll fade, compiled at run time.
namespace zentara::ui::shaders {

// Full-screen triangles: position in clip space, texture coordinate passed through.
inline constexpr const char* kBlurVertex = R"(#version 330 core
layout (location = 0) in vec2 a_position;
layout (location = 1) in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

// One direction of a separable Gaussian, dithered against 8-bit banding.
inline constexpr const char* kBlurFragment = R"(#version 330 core
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;
uniform vec2 u_direction;
uniform vec2 u_resolution;
uniform float u_radius;

float hash12(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

void main() {
    vec2 stepUv = u_direction / u_resolution;
    float sigma = max(u_radius, 0.5);
    int reach = clamp(int(sigma * 2.5 + 0.5), 1, 40);
    vec3 sum = vec3(0.0);
    float weights = 0.0;
    for (int i = -reach; i <= reach; ++i) {
        float w = exp(-float(i * i) / (2.0 * sigma * sigma));
        sum += texture(u_source, v_uv + stepUv * float(i)).rgb * w;
        weights += w;
    }
    vec3 color = sum / weights;
    vec2 p = gl_FragCoord.xy;
    float d = hash12(p) + hash12(p + 71.37) - 1.0;
    color += d / 255.0;
    o_color = vec4(color, 1.0);
}
)";

// Stands in for the ImGui OpenGL3 back-end's program: the same attributes (bound to the
// back-end's locations before linking) and uniforms, with the alpha ramps of the fade.
inline constexpr const char* kScrollFadeVertex = R"(#version 330 core
uniform mat4 ProjMtx;
in vec2 Position;
in vec2 UV;
in vec4 Color;
out vec2 Frag_UV;
out vec4 Frag_Color;
void main() {
    Frag_UV = UV;
    Frag_Color = Color;
    gl_Position = ProjMtx * vec4(Position.xy, 0.0, 1.0);
}
)";

// Fade parameters are in framebuffer pixels from the top; gl_FragCoord counts from the bottom.
inline constexpr const char* kScrollFadeFragment = R"(#version 330 core
uniform sampler2D Texture;
uniform vec4 u_fade;           // top y, bottom y, top zone, bottom zone
uniform float u_framebufferHeight;
in vec2 Frag_UV;
in vec4 Frag_Color;
layout (location = 0) out vec4 Out_Color;
void main() {
    vec4 color = Frag_Color * texture(Texture, Frag_UV.st);
    float y = u_framebufferHeight - gl_FragCoord.y;
    float topFactor = u_fade.z > 0.0 ? smoothstep(u_fade.x, u_fade.x + u_fade.z, y) : 1.0;
    float bottomFactor = u_fade.w > 0.0 ? 1.0 - smoothstep(u_fade.y - u_fade.w, u_fade.y, y) : 1.0;
    color.a *= topFactor * bottomFactor;
    Out_Color = color;
}
)";

}  // namespace zentara::ui::shaders
