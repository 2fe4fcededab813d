#pragma once

#include <string>

#include "ui/dialogs/shield_operation.h"

namespace zentara::ui {

class DialogHost;

// Moves mined coinbase outputs (z_shieldcoinbase) or many inputs (z_mergetoaddress) into a
// shielded address through the node, and follows the operation until it ends.
class ShieldDialog {
public:
    using Mode = services::ShieldMode;
    using Source = services::ShieldSource;

    static void open(Mode mode);
    static void openFromAddress(const std::string& address);
    static void openMerge();
    static void openConsolidate();
    static void hide();
    static bool isOpen();
    static void render(DialogHost& host);

    // The node work, asked of the App's node service on its RPC worker.
    static void loadScope(DialogHost& host);
    static void submitOperation(DialogHost& host);
    static void pollOperation(DialogHost& host);
    static void createDestination(DialogHost& host);

    // The main button: the first press arms, the second submits; nothing while it is disabled.
    static bool mainButtonEnabled(const DialogHost& host);
    static void pressMain(DialogHost& host);
    // Per-frame node checks of render (poll, scope load), without drawing.
    static void tick(DialogHost& host);

    // State read and set by tests and the window.
    static const std::string& status();
    static const std::string& opid();
    static bool running();
    static bool finished();
    static bool confirmStep();
    static Source source();
    static void setSource(Source source);
    static services::ShieldScope scope();
    static bool scopeLoaded();
    static const char* destination();
    static void setDestination(const std::string& address);
    static void setFromAddress(const std::string& address);
    static int utxoLimit();
    static double fee();
    static void setFee(double fee);
    static void setUtxoLimit(int limit);
};

}  // namespace zentara::ui
