/*
 * Copies the current framebuffer into a texture, blurs that copy on the GPU and adds the result,
 * with grain over it, to ImGui draw lists. init() builds the shader, quad and sampler; resize()
 * and setQuality() build the size-dependent targets; a capture fills the copy, and drawRect() asks
 * applyBlur() for a blur of it. A generation counter ties these together: a new capture, size or
 * quality raises it, and a stored blur with an older number is redone at its next use. Without a
 * usable capture, or when the settings rule the effect out, drawRect() fills a tinted or solid
 * rectangle. The grain textures live in a separate process-wide cache that free functions share
 * with the back-end.
 */
#include "ui/render/acrylic_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "ui/render/acrylic_shaders.h"
#include "ui/render/gl.h"
#include "ui/render/gl_program.h"
#include "ui/render/gl_state.h"
#include "ui/render/render_log.h"
#include "ui/render/texture_loader.h"
#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace zentara::ui {

namespace {

// The order matters: GetIO() needs an ImGui context, so that is tested first.
// BackendRendererUserData is set once a renderer back-end has been initialised, and the SDL test
// makes sure GL calls have a context on this thread.
bool haveRenderer() {
    return ImGui::GetCurrentContext() && ImGui::GetIO().BackendRendererUserData && SDL_GL_GetCurrentContext();
}

// Widens the GL name to pointer size before the cast; name 0 becomes a null ImTextureID, so
// callers can test for "no texture".
ImTextureID textureId(unsigned int texture) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

// ImGui coordinates are relative to the desktop when multi-viewport is on, so drawRect() subtracts
// this position before it works out texture coordinates.
ImVec2 mainViewportPos() {
    return ImGui::GetCurrentContext() ? ImGui::GetMainViewport()->Pos : ImVec2(0, 0);
}

float noiseMaxAlpha() {
    // A negative size selects the default of 6; a zero from the schema is kept as zero.
    const float size = UISchema::instance().element("backdrop", "noise-max-alpha").size;
    return size < 0.0f ? 6.0f : size;
}

// Logged once per run, whatever the verbose switch says at later occasions.
bool firstTime(bool& flag) {
    // The call sets the flag, so callers put it last in their condition: in `RenderVerbose() &&
    // firstTime(flag)` a quiet run does not use up the one message.
    if (flag) return false;
    flag = true;
    return true;
}

// These flags sit outside the object, so a shutdown() followed by init() does not log the
// first-use messages again.
bool loggedFirstCapture = false;
bool loggedFirstBlur = false;
bool loggedFirstDrawRect = false;
bool loggedFirstUv = false;

// Two triangles covering clip space, four floats a vertex: x, y, u, v. The texture coordinate is
// (position + 1) / 2, so corner (1, -1) gets (1, 0) and a pass keeps the picture's orientation.
constexpr float kQuad[] = {
    -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f,  1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 1.0f,
};

}  // namespace

// The object is built at the first call and destroyed at process exit, which is why the destructor
// has to check for a context.
AcrylicBackend& AcrylicBackend::instance() {
    static AcrylicBackend backend;
    return backend;
}

AcrylicBackend::~AcrylicBackend() {
    // At process exit the GL context may already be gone; then there is nothing to release.
    if (initialized_ && SDL_GL_GetCurrentContext()) shutdown();
}

// Safe to repeat: once it has succeeded it returns at once, and after a failure initialized_ stays
// false, so a later call tries again from the start.
bool AcrylicBackend::init() {
    if (initialized_) return true;
    auto& log = util::Logger::instance();
    if (!haveRenderer()) {
        log.log("[Acrylic GL] No GL context available\n");
        return false;
    }
    if (!createPipeline()) {
        log.log("[Acrylic GL] Pipeline init failed\n");
        // shutdown() would return early here because initialized_ is still false, so the partly
        // built objects are released directly.
        releaseResources();
        return false;
    }
    const std::vector<unsigned char> noise = MakeGreyNoise(noiseSize_);
    ImTextureID noiseTexture = nullptr;
    // A failed noise texture does not fail init(): noiseTexture_ stays 0 and noiseTexture()
    // returns null. The grain drawn by drawRect() comes from the screen noise cache instead.
    if (CreateRawTexture(noise.data(), noiseSize_, noiseSize_, &noiseTexture)) noiseTexture_ = TextureName(noiseTexture);
    // Must come before the fallback mode is computed, which takes onBattery_ as an input.
    detectCapabilities();
    fallbackMode_ = computeFallbackMode();
    initialized_ = true;
    log.log("[Acrylic GL] Initialized (fallback=%d)\n", fallbackMode_);
    return true;
}

void AcrylicBackend::detectCapabilities() {
    backendName_ = "GL";
    rendererName_ = "OpenGL 3.3";
    int seconds = 0;
    int percent = 0;
    // The seconds and percentage are not used. An unknown power state counts as not on battery,
    // and the value stays as read here until setOnBattery() changes it.
    onBattery_ = SDL_GetPowerInfo(&seconds, &percent) == SDL_POWERSTATE_ON_BATTERY;
    util::Logger::instance().log("[Acrylic GL] Capabilities: GL renderer\n");
}

bool AcrylicBackend::createPipeline() {
    auto& log = util::Logger::instance();
    const GLProgramResult built = BuildGLProgram(shaders::kBlurVertex, shaders::kBlurFragment);
    if (built.program == 0) {
        if (built.stage == "vertex") log.log("[Acrylic GL] VS compile: %s\n", built.error.c_str());
        else if (built.stage == "fragment") log.log("[Acrylic GL] PS compile: %s\n", built.error.c_str());
        else log.log("[Acrylic GL] Program link: %s\n", built.error.c_str());
        return false;
    }
    // Stored in the member before anything else can fail, so that releaseResources() deletes the
    // program if a later step returns false.
    program_ = built.program;
    directionLocation_ = glGetUniformLocation(program_, "u_direction");
    resolutionLocation_ = glGetUniformLocation(program_, "u_resolution");
    radiusLocation_ = glGetUniformLocation(program_, "u_radius");
    sourceLocation_ = glGetUniformLocation(program_, "u_source");

    GLStateBackup state;
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    // Generating names binds nothing, so this early return leaves the bindings as they were.
    if (vertexArray_ == 0 || vertexBuffer_ == 0) return false;
    glBindVertexArray(vertexArray_);
    // The buffer must be bound before the attribute pointers are set, because
    // glVertexAttribPointer records the buffer bound at that moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The stride is 16 bytes, four floats: attribute 0 reads the position at byte 0 and attribute
    // 1 the texture coordinate at byte 8. A change to kQuad's layout must be matched here.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    state.restore();

    // A sampler bound to a unit overrides the texture's own parameters, so the passes filter the
    // capture and the blur targets alike. Clamping makes blur samples beyond the border repeat the
    // edge pixel instead of wrapping round to the opposite side.
    glGenSamplers(1, &sampler_);
    if (sampler_ == 0) return false;
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    log.log("[Acrylic GL] Pipeline created successfully\n");
    return true;
}

void AcrylicBackend::shutdown() {
    if (!initialized_) return;
    releaseResources();
    initialized_ = false;
    // resize() ignores a size equal to the stored one. With the old size kept, a resize to the
    // same dimensions after the next init() would create no targets.
    viewportWidth_ = 0;
    viewportHeight_ = 0;
    // Back to a constructed back-end, keeping the user's settings.
    hasCapture_ = false;
    recaptureFrames_ = 2;
    captures_ = 0;
    blurRuns_ = 0;
    util::Logger::instance().log("[Acrylic GL] Shutdown\n");
}

// Each name is tested before deletion and zeroed afterwards, so this works on a half-built
// pipeline and can run twice. It needs a current GL context.
void AcrylicBackend::releaseResources() {
    if (program_) glDeleteProgram(program_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (sampler_) glDeleteSamplers(1, &sampler_);
    program_ = vertexArray_ = vertexBuffer_ = sampler_ = 0;
    releaseTargets();
    if (noiseTexture_) glDeleteTextures(1, &noiseTexture_);
    noiseTexture_ = 0;
    // This also drops the grain that the glass panels share; it is generated again when next asked
    // for.
    ReleaseNoiseTextures();
}

// Also clears lastResult_, which would otherwise make blurredTexture() hand out the name of a
// deleted texture.
void AcrylicBackend::releaseTargets() {
    if (captureTexture_) glDeleteTextures(1, &captureTexture_);
    captureTexture_ = 0;
    captureWidth_ = captureHeight_ = 0;
    DeleteRenderTarget(&pingTexture_, &pingFramebuffer_);
    for (BlurResult& result : results_) DeleteRenderTarget(&result.texture, &result.framebuffer);
    results_.clear();
    lastResult_ = 0;
}

// Marks the stored blurs stale without freeing their textures, which applyBlur() then draws into
// again. The counter starts at 1 and a new BlurResult carries 0, so a fresh slot is not mistaken
// for a current blur.
void AcrylicBackend::invalidateBlurs() { ++captureGeneration_; }

// Expects an initialised back-end and a positive viewport, which both callers check. Old targets
// go first, since the stored results have the old blur size.
void AcrylicBackend::createTargets() {
    auto& log = util::Logger::instance();
    releaseTargets();
    unsigned int unusedFramebuffer = 0;
    if (CreateRenderTarget(viewportWidth_, viewportHeight_, GL_RGBA8, &captureTexture_, &unusedFramebuffer)) {
        // The capture is filled by copies, never drawn into.
        glDeleteFramebuffers(1, &unusedFramebuffer);
        captureWidth_ = viewportWidth_;
        captureHeight_ = viewportHeight_;
    } else {
        log.log("[Acrylic GL] glTexImage2D failed 0x%04x\n", glGetError());
    }
    const auto [bw, bh] = AcrylicBlurSize(viewportWidth_, viewportHeight_, settings_.quality);
    if (!CreateRenderTarget(bw, bh, GL_RGBA16F, &pingTexture_, &pingFramebuffer_))
        log.log("[Acrylic GL] glTexImage2D failed 0x%04x\n", glGetError());
    blurWidth_ = bw;
    blurHeight_ = bh;
    // The new capture texture holds no picture yet, so two counted captures are armed to fill it.
    recaptureFrames_ = 2;
    if (RenderVerbose())
        log.log("[Acrylic GL] Resized %dx%d (blur %dx%d)\n", viewportWidth_, viewportHeight_, blurWidth_, blurHeight_);
}

void AcrylicBackend::resize(int width, int height) {
    if (width == viewportWidth_ && height == viewportHeight_) return;
    invalidateBlurs();
    viewportWidth_ = width;
    viewportHeight_ = height;
    // The size is stored before this test, so a resize while quality is 0 is remembered and
    // setQuality() can build the targets from it later.
    if (settings_.quality == 0 || !initialized_ || width <= 0 || height <= 0) return;
    createTargets();
}

// The size of the blur targets depends on the quality, so change it through this call, not by
// writing to settings(), which leaves the targets as they are. Quality 0 keeps the existing
// targets allocated; a later non-zero quality replaces them.
void AcrylicBackend::setQuality(int quality) {
    if (quality == settings_.quality) return;
    settings_.quality = quality;
    invalidateBlurs();
    if (viewportWidth_ <= 0 || viewportHeight_ <= 0 || quality == 0 || !initialized_) return;
    createTargets();
}

// Copies the area of the GL viewport in force from the framebuffer being drawn to, so it has to
// run while both still belong to the frame wanted. It saves and restores the few bindings it
// touches itself.
void AcrylicBackend::copyFramebuffer() {
    if (!captureTexture_) return;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    if (width <= 0 || height <= 0) return;
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint texture = 0;
    GLint activeTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // Texture bindings belong to a unit, so unit 0 is made active before its 2D binding is read;
    // otherwise the binding saved would be that of another unit.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    // glCopyTexSubImage2D reads from the read framebuffer, which may differ from the draw one, so
    // the draw framebuffer is bound there for the copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindTexture(GL_TEXTURE_2D, captureTexture_);
    // A framebuffer scale above 1 gives more pixels than the display size: follow them.
    if (width != captureWidth_ || height != captureHeight_) {
        // For example, a 1280x720 display at scale 2 has a 2560x1440 viewport: the first copy
        // reallocates the texture to that size and later ones reuse it. Texture coordinates are
        // fractions, so drawRect() needs no change.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        captureWidth_ = width;
        captureHeight_ = height;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewport[0], viewport[1], width, height);
    // Undone in this order because the old texture belongs to unit 0, which must still be active
    // when it is bound again.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    hasCapture_ = true;
    ++captures_;
    invalidateBlurs();
}

// Runs on a countdown: with recaptureFrames_ at 2, two calls copy and further ones return at once
// until createTargets() or setRecaptureFrames() raises it again.
void AcrylicBackend::captureBackgroundDirect() {
    if (!initialized_ || !settings_.enabled || settings_.reduceTransparency || settings_.quality == 0 ||
        viewportWidth_ <= 0 || viewportHeight_ <= 0)
        return;
    if (recaptureFrames_ <= 0) return;
    // Counted down before the texture is checked, so a call without a capture texture uses up a
    // frame too.
    --recaptureFrames_;
    if (!captureTexture_) return;
    copyFramebuffer();
    if (hasCapture_ && firstTime(loggedFirstCapture))
        util::Logger::instance().log("[Acrylic GL] captureBackgroundDirect OK %dx%d\n", viewportWidth_, viewportHeight_);
}

// Neither reads nor lowers recaptureFrames_, so it copies even when the countdown has run out and
// leaves pending counted captures in place.
void AcrylicBackend::captureBackgroundForced() {
    if (!initialized_ || !settings_.enabled || settings_.reduceTransparency || settings_.quality == 0 ||
        viewportWidth_ <= 0 || viewportHeight_ <= 0 || !captureTexture_)
        return;
    copyFramebuffer();
}

// Finds the slot to blur into: one whose radius is within 0.1, else a new one while fewer than
// four exist, else the least recently used. A reused slot still holds its old radius and
// generation until applyBlur() writes them. The pointer goes into results_, so adding or clearing
// results can invalidate it.
AcrylicBackend::BlurResult* AcrylicBackend::resultFor(float radius) {
    for (BlurResult& result : results_)
        if (std::fabs(result.radius - radius) < 0.1f) return &result;
    if (static_cast<int>(results_.size()) < kMaxBlurResults) {
        BlurResult result;
        if (!CreateRenderTarget(blurWidth_, blurHeight_, GL_RGBA16F, &result.texture, &result.framebuffer)) {
            util::Logger::instance().log("[Acrylic GL] glTexImage2D failed 0x%04x\n", glGetError());
            return nullptr;
        }
        results_.push_back(result);
        return &results_.back();
    }
    // results_ is full here, so it is not empty and the iterator can be dereferenced. With radii
    // 10, 20, 30 and 40 stored, a request for 50 overwrites the one with the lowest lastUse.
    return &*std::min_element(results_.begin(), results_.end(),
                              [](const BlurResult& a, const BlurResult& b) { return a.lastUse < b.lastUse; });
}

unsigned int AcrylicBackend::applyBlur(float radius, bool absolute) {
    if (!pingFramebuffer_ || !program_ || !captureTexture_ || !hasCapture_) return 0;
    // With blurAmount 0.5 a radius of 30 becomes 15, while an absolute one stays 30. The scaled
    // value is what gets compared and stored, so a changed blurAmount leads to a new blur without
    // any explicit invalidation.
    if (!absolute) radius *= settings_.blurAmount;
    for (BlurResult& result : results_) {
        // Reuse needs both the current generation and a matching radius; panels sharing a radius
        // then cost one blur per capture.
        if (result.generation == captureGeneration_ && std::fabs(radius - result.radius) < 0.1f) {
            result.lastUse = ++useCounter_;
            lastResult_ = result.texture;
            return result.texture;
        }
    }
    const BlurPlan plan = AcrylicBlurPlan(settings_.quality, radius);
    // A plan without passes returns before a slot is taken, and lastResult_ keeps its earlier
    // value.
    if (plan.passes == 0) return 0;
    BlurResult* result = resultFor(radius);
    if (!result) return 0;

    // This can run in the middle of the application's frame, so the GL state changed below is put
    // back by restore() after the passes.
    GLStateBackup state;
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);
    glUniform1i(sourceLocation_, 0);
    glUniform2f(resolutionLocation_, static_cast<float>(blurWidth_), static_cast<float>(blurHeight_));
    glUniform1f(radiusLocation_, plan.sigma);
    // State left on by earlier drawing would spoil the passes: blending would mix in the target's
    // old contents, and a scissor box or colour mask would leave parts of it unwritten.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, blurWidth_, blurHeight_);
    // Draws the quad once, sampling source into target along one axis. Source and target must be
    // different textures, since GL leaves sampling a texture while rendering to it undefined;
    // hence the ping texture between the two directions.
    auto pass = [&](unsigned int source, unsigned int target, float dx, float dy) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glBindTexture(GL_TEXTURE_2D, source);
        glUniform2f(directionLocation_, dx, dy);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    };
    // The first horizontal pass reads the capture at its own size and writes at blur size, so it
    // also does the rescaling.
    pass(captureTexture_, pingFramebuffer_, 1.0f, 0.0f);
    pass(pingTexture_, result->framebuffer, 0.0f, 1.0f);
    // Further passes blur the result again instead of the capture. Two passes make four draws:
    // capture to ping, ping to result, result to ping, ping to result.
    for (int i = 1; i < plan.passes; ++i) {
        pass(result->texture, pingFramebuffer_, 1.0f, 0.0f);
        pass(pingTexture_, result->framebuffer, 0.0f, 1.0f);
    }
    state.restore();

    if (RenderVerbose() && firstTime(loggedFirstBlur))
        util::Logger::instance().log("[Acrylic GL] applyBlur: %d passes, radius=%.1f, blurSize=%dx%d\n", plan.passes,
                                     static_cast<double>(radius), blurWidth_, blurHeight_);
    result->radius = radius;
    // Stamped with the current generation after drawing, which makes the slot a hit for later
    // calls until the next invalidation.
    result->generation = captureGeneration_;
    result->lastUse = ++useCounter_;
    blurRuns_ += static_cast<std::uint64_t>(plan.passes);
    lastResult_ = result->texture;
    return result->texture;
}

int AcrylicBackend::computeFallbackMode() const {
    return ComputeAcrylicFallbackMode(settings_, forceFallback_, forcedFallbackMode_, onBattery_);
}

// Looks at the settings alone: a forced fallback or battery power shows in computeFallbackMode()
// but not here.
bool AcrylicBackend::usesFallback() const {
    return !settings_.enabled || settings_.reduceTransparency || settings_.quality == 0;
}

// This is the blur applyBlur() returned last, whatever its radius, and null when there is none.
ImTextureID AcrylicBackend::blurredTexture() const { return textureId(lastResult_); }
ImTextureID AcrylicBackend::noiseTexture() const { return textureId(noiseTexture_); }

void AcrylicBackend::drawRect(ImDrawList* drawList, const ImVec2& min, const ImVec2& max,
                              const ImGuiAcrylic::AcrylicParams& params, float rounding) {
    if (!initialized_ || !drawList) return;
    // Worked out again at each draw, so changed settings, a forced mode or a power change take
    // effect without a notification.
    fallbackMode_ = computeFallbackMode();
    if (RenderVerbose() && firstTime(loggedFirstDrawRect))
        util::Logger::instance().log(
            "[Acrylic GL] drawRect first call: fallback=%d enabled=%d quality=%d hasCapture=%d blurValid=%d "
            "viewport=%dx%d\n",
            fallbackMode_, settings_.enabled ? 1 : 0, settings_.quality, hasCapture_ ? 1 : 0, lastResult_ != 0 ? 1 : 0,
            viewportWidth_, viewportHeight_);
    if (!params.enabled || fallbackMode_ == kAcrylicSolid) {
        ImVec4 color = params.fallbackColor;
        color.w *= settings_.uiOpacity;
        drawList->AddRectFilled(min, max, ImGui::ColorConvertFloat4ToU32(color), rounding);
        return;
    }
    if (fallbackMode_ == kAcrylicTinted || !hasCapture_) {
        drawTintedFallback(drawList, min, max, params, rounding);
        return;
    }
    const unsigned int blurred = applyBlur(params.blurRadius, params.absoluteRadius);
    const ImVec2 origin = mainViewportPos();
    const float width = static_cast<float>(viewportWidth_);
    const float height = static_cast<float>(viewportHeight_);
    // The capture holds GL rows bottom-up, so v runs from 1 at the top of the screen.
    const ImVec2 uv0((min.x - origin.x) / width, 1.0f - (min.y - origin.y) / height);
    // In a 1000x500 viewport at the origin, a panel from (100, 100) to (300, 200) gets uv0 (0.1,
    // 0.8) and uv1 (0.3, 0.6).
    const ImVec2 uv1((max.x - origin.x) / width, 1.0f - (max.y - origin.y) / height);
    // If applyBlur() returned 0 the image is left out, and the grain below is still drawn.
    if (blurred) {
        if (RenderVerbose() && firstTime(loggedFirstUv))
            util::Logger::instance().log("[Acrylic GL] blur tex=%u  UV: (%.3f,%.3f)-(%.3f,%.3f)\n", blurred,
                                         static_cast<double>(uv0.x), static_cast<double>(uv0.y),
                                         static_cast<double>(uv1.x), static_cast<double>(uv1.y));
        const int alpha = AcrylicImageAlpha(params.fallbackColor.w);
        drawList->AddImageRounded(textureId(blurred), min, max, uv0, uv1, IM_COL32(255, 255, 255, alpha), rounding);
    }
    const int grain = AcrylicGrainAlpha(params.noiseOpacity, settings_.noiseOpacity, noiseMaxAlpha());
    if (grain > 0) {
        // Passing true intersects with the clip rectangle already in force, so the grain stays
        // inside the parent's visible area.
        drawList->PushClipRect(min, max, true);
        DrawNoiseOverlay(drawList, min, max, IM_COL32(255, 255, 255, grain));
        drawList->PopClipRect();
    }
}

void AcrylicBackend::drawTintedFallback(ImDrawList* drawList, const ImVec2& min, const ImVec2& max,
                                        const ImGuiAcrylic::AcrylicParams& params, float rounding) {
    if (!drawList) return;
    ImVec4 tint = params.tintColor;
    // The factors multiply: a tint alpha of 1 with tintOpacity 0.5 and uiOpacity 1 gives 0.45.
    tint.w = tint.w * params.tintOpacity * 0.9f * settings_.uiOpacity;
    drawList->AddRectFilled(min, max, ImGui::ColorConvertFloat4ToU32(tint), rounding);
    const int grain = AcrylicGrainAlpha(params.noiseOpacity, settings_.noiseOpacity, noiseMaxAlpha());
    // The fill has been added by now, so a return from here on costs the panel its grain but not
    // its background.
    if (grain <= 0 || !ImGui::GetCurrentContext()) return;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    int noiseWidth = 0;
    int noiseHeight = 0;
    const ImTextureID noise = GetScreenNoiseTexture(static_cast<int>(viewport->Size.x),
                                                    static_cast<int>(viewport->Size.y), &noiseWidth, &noiseHeight);
    if (!noise) return;
    const ImVec2 uv0((min.x - viewport->Pos.x) / static_cast<float>(noiseWidth),
                     (min.y - viewport->Pos.y) / static_cast<float>(noiseHeight));
    const ImVec2 uv1((max.x - viewport->Pos.x) / static_cast<float>(noiseWidth),
                     (max.y - viewport->Pos.y) / static_cast<float>(noiseHeight));
    // Draws the image itself instead of calling DrawNoiseOverlay(), which takes no rounding, so
    // the grain follows the panel's corners.
    drawList->AddImageRounded(noise, min, max, uv0, uv1, IM_COL32(255, 255, 255, grain), rounding);
}

namespace {

// A null screen goes with a size of 0 by 0. tileTried records the attempt, not its success, so a
// failed tile is not generated again at each request.
struct NoiseCache {
    ImTextureID screen = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
    ImTextureID tile = nullptr;
    bool tileTried = false;
};

// The cache has no destructor that frees its textures; ReleaseNoiseTextures() must do that while
// the GL context is still current.
NoiseCache& noiseCache() {
    static NoiseCache cache;
    return cache;
}

}  // namespace

// Returns null on a non-positive size or a failed upload, and then leaves the out parameters
// unwritten. One size is kept, so callers alternating between two sizes would regenerate the grain
// at each call.
ImTextureID GetScreenNoiseTexture(int width, int height, int* outWidth, int* outHeight) {
    NoiseCache& cache = noiseCache();
    if (cache.screen && width == cache.screenWidth && height == cache.screenHeight) {
        if (outWidth) *outWidth = width;
        if (outHeight) *outHeight = height;
        return cache.screen;
    }
    if (cache.screen) ReleaseTexture(cache.screen);
    cache.screen = nullptr;
    // Cleared before the new texture is made, so a failure below leaves an empty cache and the
    // next call tries again.
    cache.screenWidth = cache.screenHeight = 0;
    if (width <= 0 || height <= 0) return nullptr;
    const std::vector<unsigned char> pixels = MakeScreenGrain(width, height);
    ImTextureID texture = nullptr;
    if (!CreateRawTexture(pixels.data(), width, height, &texture)) return nullptr;
    cache.screen = texture;
    cache.screenWidth = width;
    cache.screenHeight = height;
    if (outWidth) *outWidth = width;
    if (outHeight) *outHeight = height;
    return texture;
}

// The edge is reported as 256 even when the tile could not be made, so test the returned texture,
// not the edge.
ImTextureID GetNoiseTile(int* outEdge) {
    NoiseCache& cache = noiseCache();
    if (outEdge) *outEdge = 256;
    if (!cache.tileTried) {
        cache.tileTried = true;
        const std::vector<unsigned char> tile = MakeGrainTile();
        ImTextureID texture = nullptr;
        if (CreateRawTexture(tile.data(), 256, 256, &texture)) cache.tile = texture;
    }
    return cache.tile;
}

void DrawNoiseOverlay(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, ImU32 color) {
    // Leaving on zero alpha avoids generating a screen-sized texture for grain that would not
    // show.
    if (!drawList || ((color >> IM_COL32_A_SHIFT) & 0xFF) == 0 || !ImGui::GetCurrentContext()) return;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const int width = static_cast<int>(viewport->Size.x);
    const int height = static_cast<int>(viewport->Size.y);
    if (width <= 0 || height <= 0) return;
    int noiseWidth = 0;
    int noiseHeight = 0;
    const ImTextureID noise = GetScreenNoiseTexture(width, height, &noiseWidth, &noiseHeight);
    if (!noise) return;
    // Screen position divided by texture size: on a 1920-wide screen a panel starting 480 pixels
    // in gets u = 0.25. Unlike the capture in drawRect(), v is not flipped.
    const ImVec2 uv0((min.x - viewport->Pos.x) / static_cast<float>(noiseWidth),
                     (min.y - viewport->Pos.y) / static_cast<float>(noiseHeight));
    const ImVec2 uv1((max.x - viewport->Pos.x) / static_cast<float>(noiseWidth),
                     (max.y - viewport->Pos.y) / static_cast<float>(noiseHeight));
    drawList->AddImage(noise, min, max, uv0, uv1, color);
}

void ReleaseNoiseTextures() {
    NoiseCache& cache = noiseCache();
    if (cache.screen) ReleaseTexture(cache.screen);
    if (cache.tile) ReleaseTexture(cache.tile);
    // Resets tileTried as well, so GetNoiseTile() may create the tile again under a new context.
    cache = NoiseCache{};
}

}  // namespace zentara::ui
