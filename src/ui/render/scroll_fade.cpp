/*
 * Gives scrolling regions an eased wheel movement and edges that fade where more content lies
 * beyond. BeginScrollFadeChild opens two nested children, applies the scroll, derives the fade
 * zones from the resulting position and queues ScrollFadeCallback with a pointer to the caller's
 * state. The callback runs later, during rendering, and switches to the fade program, so the state
 * must still exist then and the render state must be reset after the content. Glide positions are
 * kept per window id, and one failed program build stops further attempts for all regions.
 */
#include "ui/render/scroll_fade.h"

#include <imgui_internal.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "ui/render/acrylic_shaders.h"
#include "ui/render/backends/opengl3_backend.h"
#include "ui/render/gl.h"
#include "ui/render/gl_program.h"
#include "ui/render/render_log.h"
#include "ui/schema/color_value.h"
#include "util/logger.h"

namespace zentara::ui {

namespace {

// Either hook may be empty and is tested before it is called. Without the first, no overlay counts
// as capturing.
struct Hooks {
    std::function<bool()> overlayScrimCapturing;
    std::function<void()> markAnimationActive;
};

Hooks& hooks() {
    static Hooks value;
    return value;
}

// Indexing creates a missing entry with started false, which makes StepSmoothScroll begin at the
// window's present position instead of gliding there from 0.
std::unordered_map<ImGuiID, SmoothScroll>& smoothScrolls() {
    static std::unordered_map<ImGuiID, SmoothScroll> map;
    return map;
}

// A failed creation is logged once and not tried again: the regions then scroll without the
// fade, instead of compiling and logging on every frame.
bool creationFailed = false;

// The edges must differ, since their distance is the divisor; ScrollFadeFactor calls this only for
// zones above 0. Between 0 and 22, x = 5.5 gives t = 0.25 and a result of about 0.16.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::fmin(std::fmax((x - edge0) / (edge1 - edge0), 0.0f), 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

bool createProgram(ScrollFadeState& state) {
    auto& log = util::Logger::instance();
    const auto backend = GetOpenGL3BackendShader();
    if (!backend) {
        log.log("ScrollFadeShader: no OpenGL3 backend data\n");
        return false;
    }
    // The attributes take the locations of the back-end's own shader, so the vertex layout the
    // back-end has set up feeds this program unchanged.
    const GLProgramResult built =
        BuildGLProgram(shaders::kScrollFadeVertex, shaders::kScrollFadeFragment,
                       {{backend->positionLocation, "Position"}, {backend->uvLocation, "UV"}, {backend->colorLocation, "Color"}});
    if (built.program == 0) {
        if (built.stage == "vertex") log.log("ScrollFadeShader: VS compile error:\n%s\n", built.error.c_str());
        else if (built.stage == "fragment") log.log("ScrollFadeShader: PS compile error:\n%s\n", built.error.c_str());
        else log.log("ScrollFadeShader: program link error:\n%s\n", built.error.c_str());
        return false;
    }
    // Nothing in the state is written before this point, so a failed build leaves it as it was.
    state.program = built.program;
    state.projectionLocation = glGetUniformLocation(built.program, "ProjMtx");
    state.textureLocation = glGetUniformLocation(built.program, "Texture");
    state.fadeLocation = glGetUniformLocation(built.program, "u_fade");
    state.framebufferHeightLocation = glGetUniformLocation(built.program, "u_framebufferHeight");
    if (RenderVerbose()) log.log("ScrollFadeShader: GL program created\n");
    return true;
}

}  // namespace

void SetScrollFadeHooks(std::function<bool()> overlayScrimCapturing, std::function<void()> markAnimationActive) {
    hooks().overlayScrimCapturing = std::move(overlayScrimCapturing);
    hooks().markAnimationActive = std::move(markAnimationActive);
}

// The one-pixel slack keeps a ramp from showing for a mere fraction of a pixel. With scale 1.5,
// position 40 and maximum 40.5, the top ramp is 33 and the bottom one 0.
ScrollFadeZones ComputeScrollFadeZones(float scrollY, float maxScrollY, float scale) {
    ScrollFadeZones zones;
    zones.top = scrollY > 1.0f ? 22.0f * scale : 0.0f;
    zones.bottom = maxScrollY > 0.0f && scrollY < maxScrollY - 1.0f ? 22.0f * scale : 0.0f;
    return zones;
}

float StepSmoothScroll(SmoothScroll& scroll, float scrollY, float maxScrollY, float wheelDelta, bool wheelApplies,
                       float lineHeight, float deltaTime, bool* moving, float speed) {
    if (!scroll.started) {
        scroll.target = scroll.current = scrollY;
        scroll.started = true;
    }
    // Something else moved the window (scrollbar drag, keyboard navigation): adopt it.
    if (std::fabs(scroll.current - scrollY) > 1.0f) scroll.target = scroll.current = scrollY;
    // Turning the wheel up is positive and lowers the target. With a line height of 20, a delta of
    // -1 moves a target of 100 to 160, held between 0 and the maximum.
    if (wheelApplies && wheelDelta != 0.0f) {
        scroll.target -= wheelDelta * 3.0f * lineHeight;
        scroll.target = std::fmin(std::fmax(scroll.target, 0.0f), maxScrollY);
    }
    // Needed without wheel input too, because the content may have become shorter since the target
    // was set.
    scroll.target = std::fmin(scroll.target, maxScrollY);
    // The share covered depends on elapsed time, so the glide looks alike at different frame
    // rates. At speed 12 and 1/60 second it is 1 - exp(-0.2), about 18 percent of what remains.
    scroll.current += (scroll.target - scroll.current) * (1.0f - std::exp(-speed * deltaTime));
    // The easing alone only approaches its target. Snapping within half a pixel ends the glide,
    // and with it the requests for more frames.
    const bool arrived = std::fabs(scroll.current - scroll.target) < 0.5f;
    if (arrived) scroll.current = scroll.target;
    if (moving) *moving = !arrived;
    return scroll.current;
}

// The factors are multiplied, so both ramps apply where they overlap in a short region. A zone of
// 0 leaves its side at full strength.
float ScrollFadeFactor(float y, float topY, float bottomY, float zoneTop, float zoneBottom) {
    const float top = zoneTop > 0.0f ? smoothstep(topY, topY + zoneTop, y) : 1.0f;
    const float bottom = zoneBottom > 0.0f ? 1.0f - smoothstep(bottomY - zoneBottom, bottomY, y) : 1.0f;
    return top * bottom;
}

bool WheelReachesWindow(const ImGuiWindow* window, const ImGuiWindow* hovered) {
    // Climbs to the parent only from windows flagged as children. A floating window ends the walk,
    // even if it has a parent, and a null hovered window gives false.
    for (const ImGuiWindow* w = hovered; w; w = (w->Flags & ImGuiWindowFlags_ChildWindow) ? w->ParentWindow : nullptr) {
        if (w == window) return true;
    }
    return false;
}

float ApplySmoothScroll(float speed) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (!window) return 0.0f;
    const ImGuiIO& io = ImGui::GetIO();
    // Any open popup takes the wheel away from the region, but a glide already under way still
    // runs on to its target.
    const bool popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    const bool wheelApplies = !popupOpen && WheelReachesWindow(window, GImGui->HoveredWindow);
    bool moving = false;
    const float position =
        StepSmoothScroll(smoothScrolls()[window->ID], ImGui::GetScrollY(), ImGui::GetScrollMaxY(), io.MouseWheel,
                         wheelApplies, ImGui::GetTextLineHeightWithSpacing(), io.DeltaTime, &moving, speed);
    if (moving && hooks().markAnimationActive) hooks().markAnimationActive();
    ImGui::SetScrollY(position);
    return position;
}

// The ready flag belongs to one state, the failure flag to all of them: each state builds its own
// program, but after one failure none tries again.
bool EnsureScrollFadeProgram(ScrollFadeState& state) {
    if (state.ready) return true;
    if (creationFailed) return false;
    if (!createProgram(state)) {
        creationFailed = true;
        return false;
    }
    state.ready = true;
    return true;
}

ImDrawList* BeginScrollFadeChild(const char* id, ScrollFadeState& state, const ImVec2& padding, float scale) {
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6.0f * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f * scale, 6.0f * scale));
    // The region stays at least 120 x scale high, even where less room is left.
    const float height = std::fmax(ImGui::GetContentRegionAvail().y, 120.0f * scale);
    ImGui::BeginChild(id, ImVec2(0.0f, height), true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(2);

    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 11.0f * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarRounding, 5.5f * scale);
    // Pushed last, so the single pop after the inner child begins removes only this one. The two
    // scrollbar variables stay pushed on every return path for the caller to pop.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    const std::string innerId = std::string(id) + "_i";
    ImGui::BeginChild(innerId.c_str(), ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar();

    ImGuiWindow* inner = ImGui::GetCurrentWindow();
    const float maxY = ImGui::GetScrollMaxY();
    const float position = ApplySmoothScroll();

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    if (IsLowSpecMode() || (hooks().overlayScrimCapturing && hooks().overlayScrimCapturing())) return drawList;
    // Tested after the low-spec and overlay cases, so no program is built while the fade is not
    // wanted.
    if (!EnsureScrollFadeProgram(state)) return drawList;
    // The scroll position shown this frame is the one just set.
    const ScrollFadeZones zones = ComputeScrollFadeZones(position, maxY, scale);
    state.fadeTopY = inner->Pos.y;
    state.fadeBottomY = inner->Pos.y + inner->Size.y;
    state.fadeZoneTop = zones.top;
    state.fadeZoneBottom = zones.bottom;
    // Only the address of the state is queued. The callback reads whatever it holds at render
    // time, so two regions drawn in the same frame need separate states.
    drawList->AddCallback(&ScrollFadeCallback, &state);
    return drawList;
}

void ScrollFadeCallback(const ImDrawList*, const ImDrawCmd* command) {
    auto* state = command ? static_cast<ScrollFadeState*>(command->UserCallbackData) : nullptr;
    if (!state || !state->ready || !ImGui::GetCurrentContext()) return;
    const auto backend = GetOpenGL3BackendShader();
    if (!backend) return;
    // The back-end's program is current here: take its projection so the fade draws alike.
    GLfloat projection[16] = {};
    glGetUniformfv(backend->program, backend->projectionLocation, projection);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float scale = ImGui::GetIO().DisplayFramebufferScale.y;
    const float top = ImGui::GetMainViewport()->Pos.y;
    glUseProgram(state->program);
    glUniformMatrix4fv(state->projectionLocation, 1, GL_FALSE, projection);
    // Unit 0 is where the OpenGL3 back-end binds the texture of each draw command.
    glUniform1i(state->textureLocation, 0);
    // Turns screen coordinates into framebuffer pixels below the viewport's top. An edge at 150
    // with the viewport at 50 and a scale of 2 becomes 200; the zones are heights and are only
    // scaled.
    glUniform4f(state->fadeLocation, (state->fadeTopY - top) * scale, (state->fadeBottomY - top) * scale,
                state->fadeZoneTop * scale, state->fadeZoneBottom * scale);
    // OpenGL counts rows from the bottom while the edges above are measured from the top; the
    // viewport height relates the two.
    glUniform1f(state->framebufferHeightLocation, static_cast<float>(viewport[3]));
}

}  // namespace zentara::ui
