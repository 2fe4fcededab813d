#pragma once

#include <imgui.h>

namespace zentara::ui {

// Builds a font atlas whose fonts have all been added, on up to `parts` threads: the fonts are
// split, in their order, into groups of about equal glyph area, each group is rasterised into
// an atlas of its own at once, and the pieces are stacked into the one texture (glyph
// coordinates moved to match), so the result draws as a single Build would. False when the
// atlas could not be built this way; all fonts are then back in `atlas`, unbuilt, for a plain
// Build. The Dear ImGui context is set aside while the threads run, so that no allocation
// counts into it from another thread. UI thread only.
bool BuildAtlasInParts(ImFontAtlas* atlas, int parts);

}  // namespace zentara::ui
