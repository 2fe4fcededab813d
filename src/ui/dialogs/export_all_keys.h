#pragma once

#include <string>

namespace zentara::ui {

class DialogHost;

// Writes the private keys of all the wallet's addresses, as the node (in light mode the light
// wallet) knows them, into one text file in the program's folder.
class ExportAllKeysDialog {
public:
    static void show();
    static void hide();
    static bool isOpen();
    static void render(DialogHost& host);

    // The form and what it shows (tests drive and read these).
    static void setOptions(bool includeShielded, bool includeTransparent);
    static void setFileName(const std::string& name);
    static void startExport(DialogHost& host);
    // Each frame of render, without drawing: takes the light wallet's answer once it has one.
    static void tick(DialogHost& host);
    static bool busy();
    static const std::string& status();
    // The complete export's path, or the partial export's (shown with its status).
    static const std::string& path();
};

}  // namespace zentara::ui
