// The App's key import and export dialogs (drawn in src/ui/shell) and what their buttons start.
// Every key they hold lives in a fixed buffer of the App and is wiped when the dialog closes or a
// result replaces it.
#include <sodium.h>

#include <array>
#include <string>

#include "app/app.h"
#include "ui/dialogs/text_buffer.h"
#include "ui/shell/key_dialogs.h"

namespace zentara {

namespace {

template <size_t N>
void wipeBuffer(std::array<char, N>& buffer) {
    sodium_memzero(buffer.data(), buffer.size());
}

}  // namespace

void App::openImportKeyDialog(bool viewingKey) {
    import_viewing_key_ = viewingKey;
    show_import_key_ = true;
}

void App::openExportKeyDialog(const std::string& address) {
    closeExportKeyDialog();
    export_address_ = address;
    show_export_key_ = true;
}

void App::resetSweep() {
    sweep_enabled_ = false;
    sweep_dest_chosen_ = false;
    wipeBuffer(sweep_dest_buf_);
    sweep_status_.clear();
    sweep_txid_.clear();
    sweep_to_.clear();
}

// A running sweep goes on and shows its progress at the next opening.
void App::closeImportKeyDialog() {
    show_import_key_ = false;
    import_was_open_ = false;
    wipeBuffer(import_key_buf_);
    wipeBuffer(import_height_buf_);
    import_error_.clear();
    import_address_.clear();
    import_ok_ = false;
    import_key_revealed_ = false;
    if (sweep_state_ != 1) {
        resetSweep();
        sweep_state_ = 0;
    }
}

void App::closeExportKeyDialog() {
    show_export_key_ = false;
    wipeBuffer(export_key_buf_);
    export_address_.clear();
    export_busy_ = false;
    export_failed_ = false;
    ++export_request_tag_;
}

void App::chooseExportAddress(const std::string& address) {
    if (address == export_address_) return;
    export_address_ = address;
    wipeBuffer(export_key_buf_);
    export_failed_ = false;
    export_busy_ = false;
    ++export_request_tag_;  // a key still on its way belongs to the former address
}

// Each answer carries the tag of its request: one for another opening or another address is
// wiped unseen.
void App::requestKeyExport() {
    export_busy_ = true;
    export_failed_ = false;
    wipeBuffer(export_key_buf_);
    const uint64_t tag = ++export_request_tag_;
    exportPrivateKey(export_address_, [this, tag](const std::string& key) {
        if (tag != export_request_tag_ || !show_export_key_) return;
        export_busy_ = false;
        if (key.empty()) {
            export_failed_ = true;
            return;
        }
        ui::CopyToBuffer(export_key_buf_, key);
    });
}

void App::renderImportKeyDialog() {
    if (!show_import_key_) {
        if (import_was_open_) closeImportKeyDialog();
        return;
    }
    const ui::ImportKeyView view{
        .open = show_import_key_,
        .viewing = import_viewing_key_,
        .connected = state_.connected,
        .chainHeight = state_.blocks,
        .shieldedAddresses = state_.shieldedAddresses,
        .transparentAddresses = state_.transparentAddresses,
        .key = import_key_buf_,
        .height = import_height_buf_,
        .revealed = import_key_revealed_,
        .wasOpen = import_was_open_,
        .sweepEnabled = sweep_enabled_,
        .sweepDestChosen = sweep_dest_chosen_,
        .sweepDest = sweep_dest_buf_,
        .sweepState = sweep_state_,
        .sweepStatus = sweep_status_,
        .sweepTo = sweep_to_,
        .sweepTxid = sweep_txid_,
        .busy = import_busy_,
        .ok = import_ok_,
        .error = import_error_,
        .address = import_address_,
        .opened =
            [this] {
                import_was_open_ = true;
                import_ok_ = false;
                import_error_.clear();
                import_address_.clear();
                import_key_revealed_ = false;
                wipeBuffer(import_height_buf_);
                if (sweep_state_ == 0) resetSweep();
            },
        .close = [this] { closeImportKeyDialog(); },
        .import =
            [this](const std::string& key, int height) {
                import_busy_ = true;
                import_ok_ = false;
                import_error_.clear();
                import_address_.clear();
                importPrivateKey(key, height, [this](bool ok, const std::string& error, const std::string& address) {
                    import_busy_ = false;
                    import_ok_ = ok;
                    if (ok) {
                        import_address_ = address;
                        import_error_.clear();
                        wipeBuffer(import_key_buf_);
                    } else {
                        import_error_ = error;
                    }
                });
            },
        .sweep =
            [this](const std::string& key, int height) {
                sweepPrivateKey(key, height, sweep_dest_chosen_ ? 1 : 0, sweep_dest_chosen_ ? sweep_dest_buf_.data() : "");
            },
    };
    ui::RenderImportKeyDialog(view);
}

void App::renderExportKeyDialog() {
    if (!show_export_key_) {
        if (export_key_buf_[0] || !export_address_.empty() || export_busy_ || export_failed_) closeExportKeyDialog();
        return;
    }
    ui::RenderExportKeyDialog({
        .open = show_export_key_,
        .shieldedAddresses = state_.shieldedAddresses,
        .transparentAddresses = state_.transparentAddresses,
        .address = export_address_,
        .key = export_key_buf_.data(),
        .busy = export_busy_,
        .failed = export_failed_,
        .choose = [this](const std::string& address) { chooseExportAddress(address); },
        .request = [this] { requestKeyExport(); },
        .copy = [this] { copyExportedKey(); },
        .close = [this] { closeExportKeyDialog(); },
    });
}

}  // namespace zentara
