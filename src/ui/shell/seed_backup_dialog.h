#pragma once

#include <string>

namespace zentara::ui {

// The seed backup dialog as the App hands it over, open while `open`: the wallet `locked`, its
// phrase being `loading`, the wallet holding `none`, or the `phrase` itself; `message` is the
// last load failure or save outcome.
struct SeedBackupView {
    bool& open;
    bool locked = false;
    bool loading = false;
    bool none = false;
    const std::string& phrase;
    const std::string& message;
};

// What the user did this frame. `drawn` is false when the dialog was not drawn (closed by the
// scrim, or by Escape).
struct SeedBackupChoice {
    bool drawn = false;
    bool copy = false;
    bool save = false;
    bool close = false;
    bool migrate = false;
};

// The phrase numbered four words to a row, to copy or to save; without one, why not, and for a
// wallet without a phrase the way to a new seed wallet.
SeedBackupChoice RenderSeedBackupDialog(const SeedBackupView& view);

}  // namespace zentara::ui
