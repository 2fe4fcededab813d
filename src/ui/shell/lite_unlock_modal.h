#pragma once

#include <array>

namespace zentara::ui {

// The light wallet's passphrase prompt as the App hands it over: asked for while `requested`,
// an unlock running while `unlocking`, the typed `passphrase`, and `focus`, the field's pending
// keyboard focus. Cancel and Escape wipe the field and drop the request.
struct LiteUnlockView {
    bool& requested;
    bool unlocking = false;
    std::array<char, 128>& passphrase;
    bool& focus;
    // Why the passphrase is asked for, above the prompt's own words; none when null.
    const char* reason = nullptr;
};

// The modal in the middle of the main viewport. True when Unlock (or Enter) was pressed.
bool RenderLiteUnlockModal(const LiteUnlockView& view);

}  // namespace zentara::ui
