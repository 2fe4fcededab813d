#pragma once

#include <cstdint>

namespace zentara {
struct WalletState;
class Settings;
}  // namespace zentara

namespace zentara::ui {
class ConsoleTab;
class DialogHost;
}  // namespace zentara::ui

namespace zentara::sweep {

class SweepRunner;

// The surfaces whose state only the App holds: its own dialogs and the wallet-switch questions.
enum class AppSurface {
    ImportKey,
    ImportViewingKey,
    ExportKey,
    Backup,
    Faq,
    Encrypt,
    ChangePassphrase,
    Decrypt,
    PinSetup,
    PinChange,
    PinRemove,
    Antivirus,
    SwitchStopNode,
    SwitchProgress,
    About,
    SettingsWindow,
    SeedBackup,
};

// What the sweep needs of the program it photographs; the App implements it. Everything runs on
// the UI thread.
class SweepHost {
public:
    virtual ~SweepHost() = default;

    virtual SweepRunner& sweepRunner() = 0;
    // After a frame marked for capture: `captured` tells whether its file was written.
    virtual void captureSweepFrame(bool captured) = 0;

    // The page shown. The sweep sets it directly, past the availability rule and without its
    // fade-in, so no capture catches a fade.
    virtual int32_t currentPage() const = 0;
    virtual void showSweepPage(int32_t page) = 0;

    // Puts an App surface up as the control that raises it leaves the App (`up`), or takes it
    // down with what it held wiped. Putting up runs on every frame of the surface and gives the
    // same state each time.
    virtual void stageSweepSurface(AppSurface surface, bool up) = 0;

    // The wallet picture, the settings and the App's views that the surfaces draw over.
    virtual WalletState& sweepWallet() = 0;
    virtual Settings* settings() const = 0;
    virtual ui::DialogHost& dialogHost() = 0;
    virtual ui::ConsoleTab& console() = 0;

    // The demo wallet of a full sweep, installed for its whole run, and the demo address book
    // of the contacts surfaces.
    virtual void enterSweepDemoState() = 0;
    virtual void leaveSweepDemoState() = 0;
    // The connected, unlocked picture every overlay surface returns to.
    virtual void applySweepBaseline() = 0;
    virtual void installSweepDemoAddressBook() = 0;
    virtual void restoreSweepAddressBook() = 0;
};

}  // namespace zentara::sweep
