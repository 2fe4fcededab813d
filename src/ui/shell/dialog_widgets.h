#pragma once

#include <string>

namespace zentara::ui {

// The progress dots of the App's dialogs: none, one, two, three in turn, three steps a second.
std::string AnimatedDots();

// One option of the wallet recovery dialog: icon, title, an optional "recommended" line, the
// description and a full-width button at the bottom. True when the button was pressed.
bool RecoveryOptionCard(float scale, const char* id, const char* iconGlyph, const char* title,
                        const char* description, const char* buttonLabel, bool recommended, float width, float height);

// The green line of a wallet restored from its backup: a shield and "wallet_recovered_safety".
void RenderRecoveredSafetyLine();

}  // namespace zentara::ui
