#pragma once

#include <imgui.h>

#include <chrono>
#include <cstdint>
#include <ctime>

namespace zentara {

// Whole seconds since the epoch: the clock of the wallet's rows, back-offs and chat stamps.
inline int64_t unixNow() { return static_cast<int64_t>(std::time(nullptr)); }

// Dear ImGui's clock in seconds, 0 without a context (the App runs headless in tests).
inline double uiClock() { return ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0; }

// Seconds of a monotonic clock that runs whether frames are drawn or not: for pacing work by how
// long real calls took.
inline double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace zentara
