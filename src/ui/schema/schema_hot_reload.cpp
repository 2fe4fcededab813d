/*
 * Polls the file times of the loaded schema and, in a separate step, parses it again and refreshes
 * what depends on it. Polling only stores the new time and raises reloadPending; checkHotReload
 * returns at once unless that flag is up. A reload brings back the base first and merges the
 * overlay over it, then compares font sizes and image paths with those from before to decide what
 * to signal.
 */
#include <array>

#include <imgui.h>

#include "ui/schema/acrylic_capture.h"
#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace zentara::ui {

namespace {
// The font sizes whose change needs a new font atlas.
constexpr std::array<const char*, 16> kFontProbes = {
    "h1", "h2", "h3", "h4", "h5", "h6", "subtitle1", "subtitle2", "body1", "body2",
    "button", "button-sm", "button-lg", "caption", "overline", "scale"};
}  // namespace

// ImGui's clock needs a context; without one the time stands at 0.
void UISchema::pollHotReload() { pollHotReloadAt(ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0); }

void UISchema::pollHotReloadAt(double now) {
    if (!state_.loaded || state_.currentPath.empty()) return;
    // With an interval of 2 and a last poll at 10, a call at 11.5 returns here and one at 12 goes
    // on.
    if (static_cast<double>(state_.pollInterval) > now - state_.lastPollTime) return;
    state_.lastPollTime = now;

    // A source name such as "embedded" has no file time: such a document is not watched.
    const auto current = fileTime(state_.currentPath);
    if (!current) return;
    // Tests for any difference, not for a later time, so putting back an older file also triggers
    // a reload.
    if (*current != state_.currentFileTime) {
        state_.currentFileTime = *current;
        state_.reloadPending = true;
        return;
    }
    // With an overlay in force currentPath names the overlay, so the base file needs a check of
    // its own.
    if (state_.reloadPending || state_.overlayPath.empty() || state_.basePath.empty() ||
        state_.basePath == state_.currentPath)
        return;
    const auto base = fileTime(state_.basePath);
    if (base && *base != state_.baseFileTime) {
        state_.baseFileTime = *base;
        state_.reloadPending = true;
    }
}

void UISchema::checkHotReload() {
    if (!state_.reloadPending) return;
    state_.reloadPending = false;
    elementCache_.clear();

    // Has to be read before the loads below replace the index. A probe without an entry gives -1,
    // which compares equal if it is still absent afterwards.
    std::array<float, kFontProbes.size()> before{};
    for (std::size_t i = 0; i < kFontProbes.size(); ++i) before[i] = element("fonts", kFontProbes[i]).size;
    const std::string oldBackground = state_.backgroundImage;
    const std::string oldLogo = state_.logo;

    DEBUG_LOG("[UISchema] Hot-reload: re-parsing %s\n", state_.currentPath.c_str());
    // Copies, because loading the base clears overlayPath and may overwrite the current file time.
    const std::string overlay = state_.overlayPath;
    const std::int64_t overlayTime = state_.currentFileTime;
    if (overlay.empty()) {
        load(state_.currentPath);
    } else {
        if (!state_.basePath.empty()) {
            load(state_.basePath);
        } else if (!state_.embeddedText.empty()) {
            const std::string text = state_.embeddedText;
            loadFromString(text, "embedded-reload");
        } else {
            load(state_.currentPath);
        }
        // An overlay saved with a syntax error stays the file watched, so that saving the
        // fixed file brings it back; meanwhile the base alone is in force.
        if (!mergeOverlay(overlay)) {
            state_.overlayPath = overlay;
            state_.currentPath = overlay;
            state_.currentFileTime = overlayTime;
        }
    }

    for (std::size_t i = 0; i < kFontProbes.size(); ++i) {
        const float after = element("fonts", kFontProbes[i]).size;
        // One differing size is enough to ask for a rebuild, so the loop stops there.
        if (!(after == before[i])) {
            state_.fontsChanged = true;
            DEBUG_LOG("[UISchema] Font sizes changed, atlas rebuild needed\n");
            break;
        }
    }

    applyColors();

    // A successful load clears both paths before reading the document, so an image key removed
    // from the files counts as a change too.
    if (state_.backgroundImage != oldBackground || state_.logo != oldLogo) {
        DEBUG_LOG("[UISchema] Hot-reload: image paths changed (bg: '%s' → '%s', logo: '%s' → '%s')\n",
                  oldBackground.c_str(), state_.backgroundImage.c_str(), oldLogo.c_str(), state_.logo.c_str());
        if (imagesChanged_) imagesChanged_();
    }
}

void UISchema::applyColors() {
    if (colorApplier_) colorApplier_();
    InvalidateAcrylicCapture();
    DEBUG_LOG("[UISchema] Hot-reload: re-applied colors to ImGui\n");
}

}  // namespace zentara::ui
