#pragma once

#include <imgui.h>

namespace zentara::ui {

// Two buttons side by side, each half the row (less the item spacing) and 40 high; returns
// whether the first was pressed and sets `secondPressed`.
bool SecurityButtonRow(const char* firstLabel, bool firstEnabled, const char* secondLabel, bool* secondPressed);

// A large icon (the H5 style without the icon font) and a text beside it, the text centred on
// the icon when that is taller, both in `colour`.
void SecurityIconRow(const char* glyph, const ImVec4& colour, const char* text, bool wrap);

// The key of the rating's text under the strength bar; null while nothing is typed, for an
// empty field is not a weak passphrase.
const char* PassphraseStrengthTextKey(const char* passphrase);

// The passphrase strength bar across `width` (the available width when not positive), 4 x
// `scale` high, and the "Strength: %s" line below it (an empty line while nothing is typed).
void PassphraseStrengthMeter(const char* passphrase, float scale, float width = 0.0f);

// The warning line under a PIN field holding a valid PIN of fewer than six digits; for any other
// PIN its room, left empty.
void ShortPinWarning(const char* pin);

}  // namespace zentara::ui
