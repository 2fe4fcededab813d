#pragma once

#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <functional>
#include <set>
#include <vector>

#include "app/frame_pacer.h"
#include "app/window_scale.h"

namespace zentara {

class App;
struct GLContext;
struct LiveResizeContext;

// The frame loop of the UI thread: waits while nothing needs drawing, hands events to Dear
// ImGui and the window logic, and draws frames in a fixed order (pre-frame work, new frame,
// backdrop, update, render, shutdown overlay, caption buttons, present), each phase timed.
// Exceptions of the App's update and render end only their phase.
class FrameLoop {
public:
    FrameLoop(SDL_Window* window, GLContext& gl, App& app, bool backdropActive);

    // The App's update and render; replaceable so the loop's own guards can be exercised.
    std::function<void()> update;
    std::function<void()> render;
    // Called after a frame is drawn and before it is presented: the point where the
    // screenshot sweep reads the frame back.
    std::function<void()> onFrameDrawn;
    // Shows the drawn frame (a present with vertical sync); replaceable to stand for drivers
    // whose presents return at once.
    std::function<void()> present;

    // Runs until the shutdown is complete.
    void run();
    // One loop iteration: wait or poll, then draw when something needs it.
    void iterate();
    // One drawn frame.
    void drawFrame();

    bool keepRunning() const { return keepRunning_; }
    bool fullSweepStarted() const { return fullSweepStarted_; }
    int drawnFrames() const { return drawnFrames_; }
    FramePacer& pacer() { return pacer_; }

private:
    using Clock = std::chrono::steady_clock;

    bool idleWait();
    void paceWait();
    void readRefreshRate();
    void pollEvents();
    // An event to Dear ImGui and the window logic, unless it is a key's release held back.
    void dispatch(const SDL_Event& event, bool polling);
    void handleEvent(const SDL_Event& event, bool polling);
    bool holdsRelease(const SDL_Event& event);
    void releaseHeldKeys();
    bool holdsPress(const SDL_Event& event);
    void hideHeldPresses();
    void settleCover();
    void releaseHeldPresses();
    bool idleFrameDue() const;
    void updateMinimized();
    void updateCursor();
    bool wantsNextFrame();
    bool themeEffectsAnimate() const;
    bool atRest() const;
    void noteInput(const SDL_Event& event);
    void stepFullSweep();

    SDL_Window* window_;
    GLContext& gl_;
    App& app_;
    bool backdropActive_;
    WindowScaler scaler_;
    FramePacer pacer_;
    bool loggedPacing_ = false;
    int loggedRefreshHz_ = 0;
    bool needRender_ = true;
    bool keepRunning_ = true;
    Clock::time_point lastRender_;
    Clock::time_point lastInput_ = Clock::now();
    Clock::time_point lastFlush_{};
    Uint32 minimizedTicks_ = 0;
    int drawnFrames_ = 0;
    SDL_Cursor* cursors_[11] = {};
    bool cursorsCreated_ = false;
    int lastCursor_ = ImGuiMouseCursor_Arrow;
    int stickyFrames_ = 0;
    // ZENTARA_FULL_SWEEP: read on the first drawn frame; the sweep starts on the 90th.
    bool fullSweepRequested_ = false;
    bool fullSweepStarted_ = false;
    // Dear ImGui 1.86 reads only whether a key is down when a frame starts, so a key pressed and
    // let go between two frames (a quick tap while a frame is slow or the loop waits for its
    // slot) would never be seen: its release waits until a frame has seen the key down.
    std::set<SDL_Scancode> pressedSinceFrame_;
    std::vector<SDL_Event> heldReleases_;
    // Dear ImGui finds the window under the pointer from the windows of the frame before, and the
    // overlays' guard keeps the page from the pointer for a frame after the last overlay: after a
    // frame that drew a dialog or a popup, the next frame may still see one that the frame closed.
    // A press that comes for that frame waits for the one after it, drawn in the same turn of
    // the loop, so a click right after a dialog closes lands on what is drawn.
    bool coveredLastFrame_ = false;
    bool actedSinceFrame_ = false;  // a button or a key since the last frame
    std::vector<SDL_Event> heldPresses_;
};

// After the loop: saves the window size, hides the window, arms the exit watchdog, ends the
// App's work, tears the platform down, releases the lock, wipes the App's secrets and ends
// the process with exit code 0.
[[noreturn]] void RunExitSequence(SDL_Window* window, GLContext& gl, App& app, LiveResizeContext& resize,
                                  const std::function<void()>& releaseLock);

}  // namespace zentara
