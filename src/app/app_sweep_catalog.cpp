// The sweep's catalogue: every page, and for a full sweep every dialog, overlay and page
// variant, each with the state its opener leaves in the App and the way back out of it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sodium.h>

#include "app/app.h"
#include "sweep/sweep.h"
#include "sweep/sweep_demo.h"
#include "ui/dialogs/address_label.h"
#include "ui/dialogs/address_transfer.h"
#include "ui/dialogs/bootstrap_dialog.h"
#include "ui/dialogs/export_all_keys.h"
#include "ui/dialogs/folder_picker.h"
#include "ui/dialogs/key_export.h"
#include "ui/dialogs/node_lookups.h"
#include "ui/dialogs/payment_request.h"
#include "ui/dialogs/qr_popup.h"
#include "ui/dialogs/shield_dialog.h"
#include "ui/dialogs/transaction_details.h"
#include "ui/dialogs/transaction_export.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dialogs/wallets_dialog.h"
#include "ui/pages/contacts_page.h"
#include "ui/pages/send_form_state.h"
#include "ui/pages/settings_page.h"

namespace zentara {

// Builds the list of surfaces the sweep walks through. buildSweepCatalog empties sweep_surfaces_,
// adds an entry for each offered page, named by sweepPageName, and in a full sweep goes on to
// dialogs, overlays and page variants through addSweepSurface. An entry pairs an id and a page
// with a setup and a teardown, which run later and get the App as an argument. A setup can run on
// every frame of its surface, so it must bear repeating; the teardown has to undo it, or its state
// would show up in the surfaces that follow.
const char* App::sweepPageName(int page) {
    switch (page) {
        case ui::Overview: return "overview";
        case ui::Send: return "send";
        case ui::Receive: return "receive";
        case ui::History: return "history";
        case ui::Contacts: return "contacts";
        case ui::Chat: return "chat";
        case ui::Mining: return "mining";
        case ui::Market: return "market";
        // Two pages share this name, as do Peers and LiteNetwork below. The page ids in the
        // catalogue therefore differ only as long as isPageOffered admits no more than one of each
        // pair.
        case ui::FullNodeConsole:
        case ui::Console: return "console";
        case ui::Peers:
        case ui::LiteNetwork: return "network";
        case ui::Explorer: return "explorer";
        case ui::Settings: return "settings";
        // A page added to the enum without a case here still gets a name, but the same one as any
        // other such page.
        default: return "page";
    }
}

void App::addSweepSurface(const char* id, int page, std::function<void(App&)> setup,
                          std::function<void(App&)> teardown) {
    // The callbacks are taken by value and moved in, which spares a copy of their captures. Either
    // may be empty, and calling an empty std::function throws, so whoever runs an entry has to
    // test it first. The last value is 8 here and 4 for the plain pages.
    sweep_surfaces_.push_back({id, page, std::move(setup), std::move(teardown), 8});
}

void App::buildSweepCatalog() {
    // Cleared first, so building the catalogue again does not list each surface twice.
    sweep_surfaces_.clear();
    // The bound is inclusive: kLastNavPage is itself a page.
    for (int page = 0; page <= ui::kLastNavPage; ++page) {
        if (!ui::isPageOffered(page)) continue;
        sweep_surfaces_.push_back({sweepPageName(page), page, {}, {}, 4});
    }
    // A sweep that is not full ends with the plain pages, which have neither setup nor teardown.
    if (!sweep_full_) return;

    using ui::NavPage;
    // The member parameter is auto so that any int setting can be passed as a pointer to member.
    // get() is needed because std::unique_ptr has no ->* operator. The value changes in memory
    // only, and without settings nothing happens.
    auto setting = [](App& app, auto member, int value) {
        if (app.settings_) app.settings_.get()->*member = value;
    };
    // This helper may capture by reference because it is used only while the catalogue is being
    // built. The lambdas it stores outlive this call, so they copy viewMode, avatarKind and
    // setting; a reference there would dangle. A negative avatarKind means no contact form:
    // "contacts-list" passes 1 and -1 and shows just the list, while "contacts-edit-icon" passes 1
    // and 1 and also fills the form with kind 1.
    auto contactsSurface = [&](const char* id, int viewMode, int avatarKind) {
        addSweepSurface(
            id, NavPage::Contacts,
            [viewMode, avatarKind, setting](App& app) {
                app.installSweepDemoAddressBook();
                setting(app, &Settings::contacts_view_mode, viewMode);
                if (avatarKind >= 0) ui::prefillContactFormForSweep(avatarKind);
            },
            [avatarKind](App& app) {
                if (avatarKind >= 0) ui::resetContactFormsForSweep();
                // The view mode needs no line here, since restoreSweepAddressBook puts
                // contacts_view_mode back to 0 along with the user's entries.
                app.restoreSweepAddressBook();
            });
    };
    // The teardown returns to style 0, the one the demo wallet starts with, and not to the user's
    // own choice. That one is set aside when the demo state is entered and comes back when it is
    // left.
    auto portfolioSurface = [&](const char* id, int style) {
        addSweepSurface(
            id, NavPage::Market, [style, setting](App& app) { setting(app, &Settings::portfolio_style, style); },
            [setting](App& app) { setting(app, &Settings::portfolio_style, 0); });
    };

    addSweepSurface(
        "modal-import-key", NavPage::Overview,
        [](App& app) {
            // The same dialog shows both kinds of import, so the kind is written each time and
            // does not rest on what the surface before left.
            app.import_viewing_key_ = false;
            app.show_import_key_ = true;
        },
        [](App& app) { app.closeImportKeyDialog(); });
    addSweepSurface(
        "modal-import-viewkey", NavPage::Overview,
        [](App& app) {
            app.import_viewing_key_ = true;
            app.show_import_key_ = true;
        },
        [](App& app) {
            app.closeImportKeyDialog();
            // Put back to false so that the dialog, when opened next for a private key, does not
            // come up in its viewing-key form.
            app.import_viewing_key_ = false;
        });
    addSweepSurface(
        "modal-export-key", NavPage::Overview, [](App& app) { app.show_export_key_ = true; },
        [](App& app) { app.closeExportKeyDialog(); });
    addSweepSurface(
        "modal-export-transactions", NavPage::Settings, [](App&) { ui::ExportTransactionsDialog::show(); },
        [](App&) { ui::ExportTransactionsDialog::hide(); });
    addSweepSurface(
        "modal-export-all-keys", NavPage::Settings, [](App&) { ui::ExportAllKeysDialog::show(); },
        [](App&) { ui::ExportAllKeysDialog::hide(); });
    addSweepSurface("modal-bootstrap", NavPage::Settings, {}, [](App&) { ui::BootstrapDialog::reset(); });
    addSweepSurface(
        "modal-backup", NavPage::Overview, [](App& app) { app.show_backup_ = true; },
        [](App& app) {
            app.show_backup_ = false;
            // The message is apart from the flag that shows the dialog; left alone, it would
            // appear at the next opening.
            app.backup_message_.clear();
        });
    addSweepSurface(
        "modal-faq", NavPage::Overview, [](App& app) { app.faq_open_ = true; },
        [](App& app) { app.faq_open_ = false; });
    addSweepSurface(
        "modal-encrypt", NavPage::Settings,
        [](App& app) {
            app.encrypt_dialogs_.phase = 0;
            app.encrypt_dialogs_.showEncrypt = true;
        },
        [](App& app) {
            ui::EncryptDialogsState& dialogs = app.encrypt_dialogs_;
            dialogs.showEncrypt = false;
            // Hiding the dialog does not move it back to its start, so the phase is reset as well.
            // The buffers below are wiped with sodium_memzero, which the compiler may not drop
            // even though nothing reads them afterwards.
            dialogs.phase = 0;
            app.encryption_status_.clear();
            sodium_memzero(dialogs.passphrase, sizeof dialogs.passphrase);
            sodium_memzero(dialogs.confirm, sizeof dialogs.confirm);
        });
    addSweepSurface(
        "modal-change-passphrase", NavPage::Settings, [](App& app) { app.encrypt_dialogs_.showChange = true; },
        [](App& app) {
            ui::EncryptDialogsState& dialogs = app.encrypt_dialogs_;
            dialogs.showChange = false;
            app.encryption_status_.clear();
            sodium_memzero(dialogs.changeCurrent, sizeof dialogs.changeCurrent);
            sodium_memzero(dialogs.changeNew, sizeof dialogs.changeNew);
            sodium_memzero(dialogs.changeConfirm, sizeof dialogs.changeConfirm);
        });
    addSweepSurface(
        "modal-decrypt", NavPage::Settings,
        [](App& app) {
            // As the setup repeats, this reset also holds the dialog in its starting state for as
            // long as the surface is up.
            app.decrypt_state_.reset();
            app.show_decrypt_dialog_ = true;
        },
        [](App& app) {
            app.show_decrypt_dialog_ = false;
            app.decrypt_state_.reset();
            sodium_memzero(app.decrypt_passphrase_, sizeof app.decrypt_passphrase_);
        });
    // The flag is a pointer to member and is copied into both stored lambdas, so one helper serves
    // the PIN dialogs. Their input buffers are common to them, which is why each teardown wipes
    // the full set.
    auto pinSurface = [&](const char* id, bool ui::PinDialogsState::*flag) {
        addSweepSurface(
            id, NavPage::Settings, [flag](App& app) { app.pin_dialogs_.*flag = true; },
            [flag](App& app) {
                ui::PinDialogsState& dialogs = app.pin_dialogs_;
                dialogs.*flag = false;
                dialogs.status.clear();
                sodium_memzero(dialogs.newPin, sizeof dialogs.newPin);
                sodium_memzero(dialogs.confirmPin, sizeof dialogs.confirmPin);
                sodium_memzero(dialogs.currentPin, sizeof dialogs.currentPin);
                sodium_memzero(dialogs.passphrase, sizeof dialogs.passphrase);
            });
    };
    pinSurface("modal-pin-setup", &ui::PinDialogsState::showSet);
    pinSurface("modal-pin-change", &ui::PinDialogsState::showChange);
    pinSurface("modal-pin-remove", &ui::PinDialogsState::showRemove);
    addSweepSurface(
        "modal-qr-popup", NavPage::Receive,
        [](App&) {
            // The dialog makes its QR texture when the text changes; showing it again each
            // frame with the same text keeps the one it has.
            if (!ui::QRPopupDialog::isOpen()) ui::QRPopupDialog::show(kSweepSeedReceiveAddress, "Savings");
        },
        [](App&) { ui::QRPopupDialog::hide(); });
    addSweepSurface(
        "modal-request-payment", NavPage::Receive,
        [](App&) {
            // Shown only when closed, as the setup repeats: otherwise show() would be called again
            // on every frame. The dialogs below use the same guard.
            if (!ui::RequestPaymentDialog::isOpen()) ui::RequestPaymentDialog::show(kSweepSeedReceiveAddress);
        },
        [](App&) { ui::RequestPaymentDialog::hide(); });
    addSweepSurface(
        "modal-validate-address", NavPage::Receive,
        [](App&) {
            if (!ui::ValidateAddressDialog::isOpen()) ui::ValidateAddressDialog::show();
        },
        [](App&) { ui::ValidateAddressDialog::hide(); });
    addSweepSurface(
        "modal-address-label", NavPage::Overview,
        [](App& app) {
            if (!ui::AddressLabelDialog::isOpen()) ui::AddressLabelDialog::show(app.dialogHost(), kSweepSeedReceiveAddress, true);
        },
        [](App&) { ui::AddressLabelDialog::hide(); });
    addSweepSurface(
        "modal-antivirus", NavPage::Mining, [](App& app) { app.show_antivirus_help_ = true; },
        [](App& app) { app.show_antivirus_help_ = false; });
    addSweepSurface(
        "modal-switch-stopnode", NavPage::Settings,
        [](App& app) {
            // The target is filled in before the question is asked for, and the teardown takes the
            // two back in the opposite order, so the request is never up without a target.
            app.switch_pending_target_ = "wallet-savings.dat";
            app.switch_confirm_requested_ = true;
        },
        [](App& app) {
            app.switch_confirm_requested_ = false;
            app.switch_pending_target_.clear();
        });
    addSweepSurface(
        "modal-switch-progress", NavPage::Settings,
        [](App& app) {
            // The phase is stored before the flag, and the teardown drops the flag before the
            // phase. Code that sees the flag set thus finds phase 1, not 0.
            app.switch_phase_.store(1);
            app.wallet_switch_in_progress_.store(true);
        },
        [](App& app) {
            app.wallet_switch_in_progress_.store(false);
            app.switch_phase_.store(0);
        });
    addSweepSurface(
        "modal-shield", NavPage::Send,
        [](App&) {
            if (!ui::ShieldDialog::isOpen()) ui::ShieldDialog::openFromAddress("*");
        },
        [](App&) { ui::ShieldDialog::hide(); });
    addSweepSurface(
        "modal-merge", NavPage::Send,
        [](App&) {
            // Shielding and merging are two forms of one dialog class with one open state. If the
            // teardown of "modal-shield" did not hide it, isOpen() would still be true here and
            // the merge form would not be opened.
            if (!ui::ShieldDialog::isOpen()) ui::ShieldDialog::openMerge();
        },
        [](App&) { ui::ShieldDialog::hide(); });
    addSweepSurface(
        "modal-transfer", NavPage::Overview,
        [](App& app) {
            // The amount is the source balance less the fee: 12.5 - 0.0001 = 12.4999, printed with
            // eight decimals as "12.49990000". std::max keeps it from going below zero should the
            // fee ever be set above the balance.
            constexpr double kSource = 12.5;
            constexpr double kFee = 0.0001;
            if (!ui::AddressTransferDialog::isOpen()) {
                ui::AddressTransferDialog::show(
                    app.dialogHost(), {kSweepSeedReceiveAddress, kSweepTransparentReceiveAddress, kSource, 3.0, true, false});
            }
            char amount[32];
            std::snprintf(amount, sizeof amount, "%.8f", std::max(0.0, kSource - kFee));
            // Outside the isOpen() guard, so the text is written on every frame and not just at
            // the first showing.
            ui::AddressTransferDialog::setAmountText(amount);
        },
        [](App&) { ui::AddressTransferDialog::hide(); });
    addSweepSurface(
        "modal-key-export", NavPage::Overview,
        [](App&) {
            if (!ui::KeyExportDialog::isOpen()) {
                ui::KeyExportDialog::show(kSweepSeedReceiveAddress, ui::KeyExportDialog::KeyKind::Private);
            }
        },
        [](App&) { ui::KeyExportDialog::hide(); });
    // The first number is the view mode (0 cards, 1 list, 2 table), the second the avatar kind for
    // the form, with -1 for no form. The edit surfaces all stand on the list view.
    contactsSurface("contacts-cards", 0, -1);
    contactsSurface("contacts-list", 1, -1);
    contactsSurface("contacts-table", 2, -1);
    contactsSurface("contacts-edit-icon", 1, 1);
    contactsSurface("contacts-edit-badge", 1, 0);
    contactsSurface("contacts-edit-image", 1, 2);
    addSweepSurface(
        "modal-about", NavPage::Overview, [](App& app) { app.show_about_ = true; },
        [](App& app) { app.show_about_ = false; });
    addSweepSurface(
        "modal-settings", NavPage::Settings, [](App& app) { app.show_settings_window_ = true; },
        [](App& app) { app.show_settings_window_ = false; });
    addSweepSurface(
        "modal-seed-backup", NavPage::Overview,
        [](App& app) {
            // Marked as asked, so the dialog never asks the wallet; a loaded phrase is kept.
            app.seed_requested_ = true;
            // Nothing is being fetched, so a loading mark left from before must not stay up.
            app.seed_loading_ = false;
            app.show_seed_backup_ = true;
            app.seed_message_.clear();
            if (app.seed_phrase_.empty()) app.seed_phrase_ = kSweepDemoSeedPhrase;
        },
        [](App& app) { app.resetSeedBackup(); });
    addSweepSurface(
        "overlay-lock", NavPage::Overview,
        [](App& app) {
            // Overlays like this one follow from the wallet state and have no flag of their own.
            // Their teardown applies the whole baseline again instead of undoing single fields, so
            // a field changed in a setup must be one the baseline covers; encrypted and locked
            // both go back to false.
            app.state_.encrypted = true;
            app.state_.locked = true;
        },
        [](App& app) { app.applySweepBaseline(); });
    addSweepSurface(
        "overlay-warmup", NavPage::Overview,
        [](App& app) {
            app.state_.warmingUp = true;
            // The bytes are the UTF-8 form of the ellipsis, written as escapes so that the text
            // does not depend on the encoding of the source.
            app.state_.statusText = "Processing blocks\xE2\x80\xA6";
            app.state_.statusDetail = "The node is loading the block index.";
        },
        [](App& app) { app.applySweepBaseline(); });
    addSweepSurface(
        "overlay-not-ready", NavPage::Overview,
        [](App& app) {
            // The baseline sets both of these back to true.
            app.state_.connected = false;
            app.state_.encryptionKnown = false;
        },
        [](App& app) { app.applySweepBaseline(); });
    addSweepSurface(
        "popup-send-confirm", NavPage::Send, [](App&) { ui::SetSendDemoData(true); },
        [](App&) { ui::SetSendDemoData(false); });
    // The styles 0 to 2 are also the range leaveSweepDemoState accepts when it puts the user's
    // style back.
    portfolioSurface("market-rows-compact", 0);
    portfolioSurface("market-rows-detailed", 1);
    portfolioSurface("market-rows-featured", 2);
    // referenceOpen() returns a reference, so the assignment opens or closes the console's command
    // list directly.
    addSweepSurface(
        "modal-console-commands", NavPage::FullNodeConsole, [](App& app) { app.console().referenceOpen() = true; },
        [](App& app) { app.console().referenceOpen() = false; });
    addSweepSurface(
        "modal-debug-gate", NavPage::Settings,
        [](App& app) {
            // Only encrypted is set; locked stays false, which keeps this state apart from that of
            // "overlay-lock". The teardown needs two steps because the settings page's demo state
            // is not part of the wallet state.
            app.state_.encrypted = true;
            ui::ResetSettingsDemoState(true);
        },
        [](App& app) {
            ui::ResetSettingsDemoState(false);
            app.applySweepBaseline();
        });
    addSweepSurface(
        "modal-daemon-update", NavPage::Settings, [](App& app) { openDemoDaemonUpdateDialog(app.dialogHost()); },
        [](App&) { ui::DaemonUpdateDialog::endDemo(); });
    addSweepSurface(
        "modal-xmrig-update", NavPage::Mining, [](App& app) { openDemoMinerUpdateDialog(app.dialogHost()); },
        [](App&) { ui::XmrigUpdateDialog::endDemo(); });
    addSweepSurface(
        "modal-folder-picker", NavPage::Settings, [](App& app) { openDemoFolderPicker(app.dialogHost()); },
        [](App&) {
            // Both are closed, the picker first; one left open would still be drawn over the next
            // surface.
            ui::FolderPicker::close();
            ui::WalletsDialog::close();
        });
    addSweepSurface(
        "modal-tx-details", NavPage::History,
        [](App& app) {
            // front() on an empty vector is undefined, hence the test. With no transactions the
            // surface shows the history page without the dialog.
            if (!ui::TransactionDetailsDialog::isOpen() && !app.state_.transactions.empty()) {
                ui::TransactionDetailsDialog::show(app.state_.transactions.front());
            }
        },
        [](App&) { ui::TransactionDetailsDialog::hide(); });
}

}  // namespace zentara
