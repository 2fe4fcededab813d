// The App's key import and export dialogs (drawn in src/ui/shell) and what their buttons start.
// Every key they hold lives in a fixed buffer of the App and is wiped when the dialog closes or a
// result replaces it.
#include <sodium.h>

#include <array>
#include <string>

#include "app/app.h"
#include "ui/dialogs/text_buffer.h"
#include "ui/shell/key_dialogs.h"
#include "ui/widgets/secret_input.h"

namespace zentara {

namespace {

template <size_t N>
void wipeBuffer(std::array<char, N>& buffer) {
    sodium_memzero(buffer.data(), buffer.size());
}

}  // namespace

void App::openImportKeyDialog(bool viewingKey) {
    import_key_.viewing = viewingKey;
    show_import_key_ = true;
}

void App::openExportKeyDialog(const std::string& address) {
    closeExportKeyDialog();
    export_key_.address = address;
    show_export_key_ = true;
}

void App::resetSweep() {
    import_key_.sweepEnabled = false;
    import_key_.sweepDestChosen = false;
    wipeBuffer(import_key_.sweepDest);
    import_key_.sweepStatus.clear();
    import_key_.sweepTxid.clear();
    import_key_.sweepTo.clear();
}

// A running sweep goes on and shows its progress at the next opening.
void App::closeImportKeyDialog() {
    show_import_key_ = false;
    import_key_.wasOpen = false;
    wipeBuffer(import_key_.key);
    wipeBuffer(import_key_.height);
    // A typed key also lives in Dear ImGui's copy of the field last edited, which outlives it.
    ui::wipeImGuiEditCopy();
    import_key_.error.clear();
    import_key_.address.clear();
    import_key_.ok = false;
    import_key_.revealed = false;
    if (import_key_.sweepState != 1) {
        resetSweep();
        import_key_.sweepState = 0;
    }
}

void App::closeExportKeyDialog() {
    show_export_key_ = false;
    wipeBuffer(export_key_.key);
    export_key_.address.clear();
    export_key_.busy = false;
    export_key_.failed = false;
    ++export_key_.requestTag;
}

void App::chooseExportAddress(const std::string& address) {
    if (address == export_key_.address) return;
    export_key_.address = address;
    wipeBuffer(export_key_.key);
    export_key_.failed = false;
    export_key_.busy = false;
    ++export_key_.requestTag;  // a key still on its way belongs to the former address
}

// Each answer carries the tag of its request: one for another opening or another address is
// wiped unseen.
void App::requestKeyExport() {
    export_key_.busy = true;
    export_key_.failed = false;
    wipeBuffer(export_key_.key);
    const uint64_t tag = ++export_key_.requestTag;
    exportPrivateKey(export_key_.address, [this, tag](const std::string& key) {
        if (tag != export_key_.requestTag || !show_export_key_) return;
        export_key_.busy = false;
        if (key.empty()) {
            export_key_.failed = true;
            return;
        }
        ui::CopyToBuffer(export_key_.key, key);
    });
}

void App::renderImportKeyDialog() {
    if (!show_import_key_) {
        if (import_key_.wasOpen) closeImportKeyDialog();
        return;
    }
    const ui::ImportKeyView view{
        .open = show_import_key_,
        .state = import_key_,
        .connected = state_.connected,
        .chainHeight = state_.blocks,
        .shieldedAddresses = state_.shieldedAddresses,
        .transparentAddresses = state_.transparentAddresses,
        .opened =
            [this] {
                import_key_.wasOpen = true;
                import_key_.ok = false;
                import_key_.error.clear();
                import_key_.address.clear();
                import_key_.revealed = false;
                wipeBuffer(import_key_.height);
                if (import_key_.sweepState == 0) resetSweep();
            },
        .close = [this] { closeImportKeyDialog(); },
        .import =
            [this](const std::string& key, int height) {
                import_key_.busy = true;
                import_key_.ok = false;
                import_key_.error.clear();
                import_key_.address.clear();
                importPrivateKey(key, height, [this](bool ok, const std::string& error, const std::string& address) {
                    import_key_.busy = false;
                    import_key_.ok = ok;
                    // The field has done its work either way: a key refused is pasted again.
                    wipeBuffer(import_key_.key);
                    ui::wipeImGuiEditCopy();
                    if (ok) {
                        import_key_.address = address;
                        import_key_.error.clear();
                    } else {
                        import_key_.error = error;
                    }
                });
            },
        .sweep =
            [this](const std::string& key, int height) {
                const bool chosen = import_key_.sweepDestChosen;
                sweepPrivateKey(key, height, chosen ? 1 : 0, chosen ? import_key_.sweepDest.data() : "");
            },
    };
    ui::RenderImportKeyDialog(view);
}

void App::renderExportKeyDialog() {
    if (!show_export_key_) {
        const ui::ExportKeyState& held = export_key_;
        if (held.key[0] || !held.address.empty() || held.busy || held.failed) closeExportKeyDialog();
        return;
    }
    ui::RenderExportKeyDialog({
        .open = show_export_key_,
        .state = export_key_,
        .shieldedAddresses = state_.shieldedAddresses,
        .transparentAddresses = state_.transparentAddresses,
        .choose = [this](const std::string& address) { chooseExportAddress(address); },
        .request = [this] { requestKeyExport(); },
        .copy = [this] { copyExportedKey(); },
        .close = [this] { closeExportKeyDialog(); },
    });
}

}  // namespace zentara
