#pragma once

#include <imgui.h>

#include <string>

namespace zentara {

// The progress dots of the App's dialogs: none, one, two, three in turn, three steps a second.
std::string AnimatedDots();

// The themed button of the App's dialogs: the type scale's button font with the tactile surface.
bool DialogButton(const char* label, const ImVec2& size = ImVec2(0, 0));

// One option of the wallet recovery dialog: icon, title, an optional "recommended" line, the
// description and a full-width button at the bottom. True when the button was pressed.
bool RecoveryOptionCard(float scale, const char* id, const char* iconGlyph, const char* title,
                        const char* description, const char* buttonLabel, bool recommended, float width, float height);

}  // namespace zentara
