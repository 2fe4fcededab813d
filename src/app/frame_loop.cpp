#include "app/frame_loop.h"

#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

#include "app/app.h"
#include "app/crash_report.h"
#include "app/perf_log.h"
#include "app/startup.h"
#include "app/window_geometry.h"
#include "app/window_shell.h"
#include "platform/quick_exit.h"
#include "ui/pages/contacts_avatar.h"
#include "ui/render/gl_context.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/shell/display_scale.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_state.h"
#include "util/logger.h"

namespace zentara {

namespace {

bool lowSpecMode(const App& app) { return app.settings() && app.settings()->low_spec_mode; }

// Dear ImGui's error-recovery callback; the frame goes on after the log line.
void logRecovery(void*, const char*, ...) {}

// Milliseconds since the kernel started this process (its start time is kept in clock ticks
// since boot); -1 when /proc cannot tell.
std::chrono::nanoseconds processCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

long millisecondsSinceProcessStart() {
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (!file) return -1;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    const char* rest = read ? std::strrchr(line, ')') : nullptr;
    unsigned long long startTicks = 0;
    // Field 22 (starttime) is the 20th after the command name.
    if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                             &startTicks) != 1) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double sinceBoot = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    return std::lround((sinceBoot - static_cast<double>(startTicks) / ticks) * 1000.0);
}

}  // namespace

FrameLoop::FrameLoop(SDL_Window* window, GLContext& gl, App& app, bool backdropActive)
    : window_(window), gl_(gl), app_(app), backdropActive_(backdropActive), scaler_(window, app),
      lastRender_(Clock::now()) {
    update = [&app] { app.update(); };
    render = [&app] { app.render(); };
    present = [&gl] { gl.present(true); };
    readRefreshRate();
}

void FrameLoop::readRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    pacer_.setRefreshRate(hz);
    if (pacer_.refreshRate() == loggedRefreshHz_) return;
    loggedRefreshHz_ = pacer_.refreshRate();
    DEBUG_LOG("Frame pacing: display refresh %d Hz%s\n", pacer_.refreshRate(), hz > 0 ? "" : " (not reported, assumed)");
}

void FrameLoop::run() {
    while (keepRunning_) iterate();
}

void FrameLoop::iterate() {
    if (scaler_.retryStep()) needRender_ = true;
    if (!needRender_ && !idleWait()) return;
    paceWait();
    pollEvents();
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) {
        updateMinimized();
        coveredLastFrame_ = false;
        releaseHeldPresses();
        releaseHeldKeys();
        return;
    }
    // A press that came after a frame that drew a dialog or a popup: first a frame without it, so
    // that it lands on what is drawn now rather than on what that frame may have closed.
    if (!heldPresses_.empty()) drawFrame();
    drawFrame();
}

// Sleeps up to 200 ms for an event; true when a frame is to be drawn.
bool FrameLoop::idleWait() {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 200)) {
        dispatch(event, false);
        return true;
    }
    return idleFrameDue();
}

bool FrameLoop::idleFrameDue() const {
    if (app_.workersBusy() || app_.hasBackgroundWork() || app_.sweepActive()) return true;
    if (ui::Notifications::instance().hasActiveToasts()) return true;
    // A window at rest still shows its effects moving, a step at a time.
    if (themeEffectsAnimate() && Clock::now() - lastRender_ >= pacer_.restInterval()) return true;
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastRender_);
    return idle.count() >= (lowSpecMode(app_) ? 5000 : 2000);
}

// A frame waits for its slot (one refresh period after the last), handling events as they
// come, so a present that returns at once cannot make the loop outrun the display.
void FrameLoop::paceWait() {
    // Nobody watches a sweep's frames; only the files count.
    if (app_.sweepActive()) return;
    for (;;) {
        const auto wait = pacer_.waitAt(Clock::now());
        if (wait <= Clock::duration::zero()) return;
        if (!loggedPacing_ && wait > pacer_.period() / 2) {
            loggedPacing_ = true;
            const double perSecond = 1e9 / static_cast<double>(std::chrono::nanoseconds(pacer_.interval()).count());
            DEBUG_LOG("Frame pacing: presents return before the display's refresh period; continuous drawing is "
                      "held to %.0f frames per second (display %d Hz)\n",
                      perSecond, pacer_.refreshRate());
        }
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds)) == 1) pollEvents();
    }
}

void FrameLoop::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (scaler_.handleZoomWheel(event)) {
            noteInput(event);
            continue;
        }
        dispatch(event, true);
    }
}

void FrameLoop::dispatch(const SDL_Event& event, bool polling) {
    noteInput(event);
    if (holdsRelease(event) || holdsPress(event)) return;
    ImGui_ImplSDL2_ProcessEvent(&event);
    handleEvent(event, polling);
}

bool FrameLoop::holdsRelease(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        pressedSinceFrame_.insert(event.key.keysym.scancode);
    } else if (event.type == SDL_KEYUP &&
               (pressedSinceFrame_.count(event.key.keysym.scancode) > 0 || !heldReleases_.empty())) {
        // Later releases wait behind it, so keys are let go in the order they were.
        heldReleases_.push_back(event);
        return true;
    }
    return false;
}

bool FrameLoop::holdsPress(const SDL_Event& event) {
    const bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    if (button || event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) actedSinceFrame_ = true;
    if (event.type != SDL_MOUSEBUTTONDOWN || !coveredLastFrame_) return false;
    heldPresses_.push_back(event);
    return true;
}

// The backend reads the buttons' state as well as their presses: a button whose press waits
// is up for this frame.
void FrameLoop::hideHeldPresses() {
    ImGuiIO& io = ImGui::GetIO();
    for (const SDL_Event& press : heldPresses_) {
        if (press.button.button == SDL_BUTTON_LEFT) io.MouseDown[0] = false;
        if (press.button.button == SDL_BUTTON_RIGHT) io.MouseDown[1] = false;
        if (press.button.button == SDL_BUTTON_MIDDLE) io.MouseDown[2] = false;
    }
}

// After a frame: whether it drew a dialog or a popup. One the user acted on may have closed, and
// one drawn before and gone now leaves the pointer's window a frame behind: either way the next
// frame comes at once, without waiting for an event. The presses held from this frame go to the
// next.
void FrameLoop::settleCover() {
    const bool covered = ui::OverlayOrPopupDrawnThisFrame();
    if ((covered && actedSinceFrame_) || (coveredLastFrame_ && !covered)) needRender_ = true;
    coveredLastFrame_ = covered;
    actedSinceFrame_ = false;
    releaseHeldPresses();
}

void FrameLoop::releaseHeldPresses() {
    if (heldPresses_.empty()) return;
    std::vector<SDL_Event> presses;
    presses.swap(heldPresses_);
    for (const SDL_Event& press : presses) ImGui_ImplSDL2_ProcessEvent(&press);
    actedSinceFrame_ = true;
    needRender_ = true;
}

// After a frame: the keys it saw pressed are let go as they were, and a frame follows to show it.
void FrameLoop::releaseHeldKeys() {
    pressedSinceFrame_.clear();
    if (heldReleases_.empty()) return;
    std::vector<SDL_Event> releases;
    releases.swap(heldReleases_);
    for (const SDL_Event& release : releases) ImGui_ImplSDL2_ProcessEvent(&release);
    needRender_ = true;
}

void FrameLoop::handleEvent(const SDL_Event& event, bool polling) {
    if (event.type == SDL_QUIT) {
        app_.beginShutdown();
        return;
    }
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            app_.beginShutdown();
            break;
        case SDL_WINDOWEVENT_RESIZED:
            gl_.resizeBuffers();
            scaler_.recordResize(event.window.data1, event.window.data2, polling);
            scaler_.checkDisplayScale(polling ? "poll" : "wait");
            break;
        case SDL_WINDOWEVENT_RESTORED:
            app_.onWindowRestored();
            app_.refreshNow();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            scaler_.checkDisplayScale(polling ? "poll" : "wait");
            readRefreshRate();
            break;
        case SDL_WINDOWEVENT_MOVED:
            if (polling) scaler_.onMoved(event.window.data1, event.window.data2);
            break;
        default:
            break;
    }
}

void FrameLoop::updateMinimized() {
    const Uint32 ticks = SDL_GetTicks();
    float dt = 0.001f;
    if (minimizedTicks_ != 0 && ticks > minimizedTicks_) dt = static_cast<float>(ticks - minimizedTicks_) / 1000.0f;
    ImGui::GetIO().DeltaTime = dt;
    try {
        update();
    } catch (const std::exception& error) {
        DEBUG_LOG("[Main] minimized app.update() threw: %s\n", error.what());
    } catch (...) {
    }
    keepRunning_ = !app_.isShutdownComplete();
    SDL_Delay(200);
    needRender_ = true;
    minimizedTicks_ = ticks;
}

void FrameLoop::drawFrame() {
    PerfLog& perf = PerfLog::instance();
    perf.beginFrame();
    const auto frameStart = Clock::now();
    pacer_.setCoreBudget(frameStart - lastInput_ >= FramePacer::kQuietAfter ? FramePacer::kQuietCoreBudget
                                                                           : FramePacer::kCoreBudget);
    pacer_.frameStarted(frameStart);
    // The pause since the last drawn frame ended: an idle window shows its redraw cadence here.
    if (drawnFrames_ > 0) perf.record("Loop.IdleGap", lastRender_);

    scaler_.saveZoomWhenDue();
    app_.preFrame();
    // Text follows a zoom at once while the atlas for it is rebuilt after the gesture.
    const ui::DisplayScale& scale = ui::displayScale();
    if (ui::Typography::instance().loaded && scale.builtZoom > 0.001f) {
        ImGui::GetIO().FontGlobalScale = scale.userZoom / scale.builtZoom;
    }
    scaler_.followZoom();

    // The frame's drawing, without the pre-frame work (a font atlas rebuild is a one-off).
    const std::chrono::nanoseconds cpuAtStart = processCpuTime();
    auto phase = Clock::now();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    hideHeldPresses();
    ImGui::NewFrame();
    perf.record("NewFrame", phase);

    phase = Clock::now();
    const bool lowSpec = lowSpecMode(app_);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    RenderWindowBackdrop(app_, ImGui::GetBackgroundDrawList(), viewport->Pos,
                         ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y),
                         backdropActive_, lowSpec);
    perf.record("Backdrop", phase);
    if (!lowSpec) {
        const ImGuiIO& io = ImGui::GetIO();
        ImGuiAcrylic::NewFrame(static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
        ui::ThemeEffects::instance().beginFrame();
    }
    ui::AnimationActive = false;

    phase = Clock::now();
    try {
        update();
        perf.record("AppUpdate", phase);
    } catch (const std::exception& error) {
        DEBUG_LOG("[Main] app.update() threw: %s\n", error.what());
    } catch (...) {
        DEBUG_LOG("[Main] app.update() threw unknown exception\n");
    }

    phase = Clock::now();
    try {
        render();
        perf.record("AppRender", phase);
    } catch (const std::exception& error) {
        DEBUG_LOG("[Main] app.render() threw: %s\n", error.what());
        ImGui::ErrorCheckEndFrameRecover(logRecovery);
    } catch (...) {
        DEBUG_LOG("[Main] app.render() threw unknown exception\n");
        ImGui::ErrorCheckEndFrameRecover(logRecovery);
    }

    if (app_.shuttingDown()) app_.renderShutdownOverlay();
    RenderCaptionButtons(app_, window_);
    updateCursor();

    phase = Clock::now();
    ImGui::Render();
    saveLayoutWhenAsked();
    perf.record("ImGui::Render", phase);
    const ImGuiMouseCursor cursor = ImGui::GetMouseCursor();
    if (cursor >= 0 && cursor <= 10 && cursors_[cursor]) SDL_SetCursor(cursors_[cursor]);

    phase = Clock::now();
    gl_.resizeToClientRect();
    gl_.clear(0, 0, 0, FrameClearAlpha(app_, backdropActive_));
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (onFrameDrawn) onFrameDrawn();
    present();
    perf.record("Present", phase);
    pacer_.frameCost(processCpuTime() - cpuAtStart);
    perf.endFrame();
    if (++drawnFrames_ == 1) DEBUG_LOG("First frame presented %ld ms after process start\n", millisecondsSinceProcessStart());

    keepRunning_ = true;
    stepFullSweep();
    if (app_.isShutdownComplete()) keepRunning_ = false;

    const Clock::time_point now = Clock::now();
    if (drawnFrames_ == 1) lastFlush_ = now;
    if (now - lastFlush_ > std::chrono::nanoseconds(4999999999LL)) {
        std::fflush(stdout);
        std::fflush(stderr);
        lastFlush_ = now;
    }
    lastRender_ = now;
    needRender_ = wantsNextFrame();
    minimizedTicks_ = 0;
    settleCover();
    releaseHeldKeys();
}

// Once the full sweep has started, the program runs only as long as the sweep does and then
// leaves through the exit sequence.
void FrameLoop::stepFullSweep() {
    if (drawnFrames_ == 1) fullSweepRequested_ = std::getenv("ZENTARA_FULL_SWEEP") != nullptr;
    if (!fullSweepRequested_) return;
    if (!fullSweepStarted_ && drawnFrames_ >= 90) {
        fullSweepStarted_ = true;
        app_.startFullUISweep();
    }
    if (fullSweepStarted_) keepRunning_ = app_.sweepActive();
}

void FrameLoop::updateCursor() {
    const ImGuiMouseCursor wanted = ImGui::GetMouseCursor();
    if (wanted != ImGuiMouseCursor_Arrow) {
        lastCursor_ = wanted;
        stickyFrames_ = 0;
    } else if (ImGui::IsAnyItemHovered() && !ImGui::GetCurrentContext()->HoveredIdDisabled &&
               !(ImGui::GetIO().WantTextInput && ImGui::IsAnyItemActive())) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        lastCursor_ = ImGuiMouseCursor_Hand;
        stickyFrames_ = 2;
    } else if (stickyFrames_ > 0) {
        ImGui::SetMouseCursor(lastCursor_);
        --stickyFrames_;
    } else {
        lastCursor_ = ImGuiMouseCursor_Arrow;
    }
    if (!cursorsCreated_) {
        cursorsCreated_ = true;
        const SDL_SystemCursor kinds[] = {SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZEALL,
                                          SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_SIZENESW,
                                          SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_HAND};
        for (int i = 0; i < 8; ++i) cursors_[i] = SDL_CreateSystemCursor(kinds[i]);
        cursors_[10] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_NO);
    }
}

bool FrameLoop::wantsNextFrame() {
    const ImGuiIO& io = ImGui::GetIO();
    // A field left active (a text box's caret) keeps drawing while someone may look; at rest it
    // waits for the idle frame like everything else.
    const bool resting = atRest();
    bool input = io.MouseDelta.x != 0 || io.MouseDelta.y != 0 || io.MouseWheel != 0 || io.MouseWheelH != 0 ||
                 !io.InputQueueCharacters.empty() || (ImGui::IsAnyItemActive() && !resting) ||
                 ImGui::GetCurrentContext()->MovingWindow != nullptr;
    for (bool down : io.MouseDown) input = input || down;
    // Asked every frame: the answer also clears the avatars' animation flag.
    const bool avatarsAnimate = ui::takeAnimationActivity();
    if (input || avatarsAnimate || app_.shuttingDown() || app_.walletSwitchInProgress()) return true;
    if (app_.sweepActive() || (fullSweepRequested_ && !fullSweepStarted_)) return true;
    // A translucent window shows the desktop through it; only a compositor makes it so.
    const Settings* settings = app_.settings();
    if (settings && !settings->low_spec_mode && settings->window_opacity < 0.99f && gl_.alphaCompositing &&
        (backdropActive_ || app_.skinBackgroundTexture())) {
        return true;
    }
    if (app_.hasBackgroundWork()) return true;
    if (themeEffectsAnimate() && !resting) return true;
    if (ui::Notifications::instance().hasActiveToasts()) return true;
    return ui::AnimationActive;
}

// What the user does, and the window coming back to the front, end a rest at once.
void FrameLoop::noteInput(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            lastInput_ = Clock::now();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_RESTORED) {
                lastInput_ = Clock::now();
            }
            break;
        default:
            break;
    }
}

bool FrameLoop::atRest() const {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const bool visible = (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
    return FramePacer::windowAtRest((flags & SDL_WINDOW_INPUT_FOCUS) != 0, visible, Clock::now() - lastInput_);
}

// Effects that change with time keep the loop drawing; the positional hue does not move.
bool FrameLoop::themeEffectsAnimate() const {
    const ui::ThemeEffects& fx = ui::ThemeEffects::instance();
    if (!fx.enabled) return false;
    if (fx.hueCycle.enabled || fx.rainbowBorder.enabled || fx.shimmer.enabled || fx.glowPulse.enabled ||
        fx.edgeTrace.enabled || fx.emberRise.enabled || fx.gradientBorder.enabled || fx.specularGlare.enabled ||
        fx.sandstorm.enabled) {
        return true;
    }
    return fx.viewportWash.enabled && (fx.viewportWash.rotate > 0 || fx.viewportWash.pulse > 0);
}

void RunExitSequence(SDL_Window* window, GLContext& gl, App& app, LiveResizeContext& resize,
                     const std::function<void()>& releaseLock) {
    SDL_DelEventWatch(OnLiveResizeEvent, &resize);
    if (Settings* settings = app.settings()) {
        // SDL2 reports window sizes in logical units already; the drawable carries the scale.
        int pw = 0, ph = 0;
        SDL_GetWindowSize(window, &pw, &ph);
        const float d = ui::displayScale().display;
        const Size logical = logicalWindowSize(pw, ph, 1.0f);
        winLog("SHUTDOWN save: size=%dx%d storedScale=%.3f -> logical=%dx%d", pw, ph, d, logical.width, logical.height);
        if (isSavableWindowSize(logical)) {
            settings->window_width = logical.width;
            settings->window_height = logical.height;
            settings->save();
        } else {
            DEBUG_LOG("Not saving window size %dx%d (logical, below 1024x720 minimum)\n", logical.width, logical.height);
        }
    }
    SDL_HideWindow(window);
    std::thread([] { ExitWatchdogThread(15); }).detach();
    app.shutdownSync();
    ShutdownPlatform(window, gl);
    app.keepFoldersMovedAsideForTheNextStart();
    releaseLock();
    app.wipeSecrets();
    PerfLog::instance().writeReport();
    std::fflush(stdout);
    std::fflush(stderr);
    platform::quickExit(0);
}

}  // namespace zentara
