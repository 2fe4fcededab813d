#pragma once

#include <string>
#include <vector>

namespace zentara {

// The program-wide keyboard shortcuts, decided apart from Dear ImGui's key state.
enum class Shortcut { OpenSettings, PreviousSkin, NextSkin, Refresh, ToggleLowSpec, ToggleThemeEffects, ToggleSimpleBackground };

// The keys pressed this frame (with repeat) and whether a text field is being edited.
struct ShortcutKeys {
    bool ctrl = false;
    bool shift = false;
    bool typing = false;
    bool comma = false;
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool f5 = false;
};

// The shortcuts to run this frame, in the order they are checked, each at most once.
std::vector<Shortcut> shortcutsFor(const ShortcutKeys& keys);

// The skin after (or before) the active one in `ids`, cyclically; an active id missing from
// the list counts as index 0. -1 for an empty list.
int cycledSkinIndex(const std::vector<std::string>& ids, const std::string& activeId, bool forward);

}  // namespace zentara
