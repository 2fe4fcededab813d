#pragma once

#include <string>

namespace zentara::ui {

class DialogHost;

// One text, in practice an address, as a large QR code with an optional label, the text in
// groups of four, and buttons to copy it or close.
class QRPopupDialog {
public:
    static void show(const std::string& text, const std::string& label);
    static void hide();
    static bool isOpen();
    static void render(DialogHost& host);
    // Read by tests.
    static const std::string& text();
    static bool hasTexture();
};

// The QR side of the popup: at least half the window, at most 420 × scale.
float QrPopupSide(float windowWidth, float schemaSize, float scale);

}  // namespace zentara::ui
