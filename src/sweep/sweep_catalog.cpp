// The sweep's catalogue: every page, and for a full sweep every dialog, overlay and page
// variant, each with the state its opener leaves and the way back out of it. The App's own
// dialogs are put up and taken down by the App; the others through their own openers.
#include "sweep/sweep_runner.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "data/settings.h"
#include "model/nav_page.h"
#include "model/wallet_state.h"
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
#include "ui/pages/console_tab.h"
#include "ui/pages/contacts_page.h"
#include "ui/pages/send_form_state.h"
#include "ui/pages/settings_page.h"
#include "util/format/amount_text.h"

namespace zentara::sweep {

// The name becomes the surface's id, and so the folder its captures go to. Pages swept in the same
// run therefore need different names, or one page's captures would land on the other's path.
const char* SweepPageName(int page) {
    switch (page) {
        case ui::Overview: return "overview";
        case ui::Send: return "send";
        case ui::Receive: return "receive";
        case ui::History: return "history";
        case ui::Contacts: return "contacts";
        case ui::Chat: return "chat";
        case ui::Mining: return "mining";
        case ui::Market: return "market";
        // Both console pages answer to one name, as do Peers and LiteNetwork below, so a capture
        // keeps its path whichever of the two is offered.
        case ui::FullNodeConsole:
        case ui::Console: return "console";
        case ui::Peers:
        case ui::LiteNetwork: return "network";
        case ui::Explorer: return "explorer";
        case ui::Settings: return "settings";
        // A page without a case of its own still gets a usable id, but a second such page would
        // get the same one.
        default: return "page";
    }
}

// Builds the list afresh on each call: first the pages offered at that moment, then, for a full
// sweep, the staged surfaces in the order they are added below. Nothing is opened here. The
// entries only hold functions to be run later, and a setup may run on every frame its surface is
// up, so it has to bear being repeated.
std::vector<SweepSurface> SweepCatalog(bool full) {
    std::vector<SweepSurface> surfaces;
    // kLastNavPage is itself a page, hence the inclusive bound.
    for (int page = 0; page <= ui::kLastNavPage; ++page) {
        // This check covers the plain pages only; the surfaces further down name their page
        // directly and are added without it.
        if (!ui::isPageOffered(page)) continue;
        // A plain page has nothing to put up or take down, so both functions stay empty; code that
        // runs them must test them first, since calling an empty std::function throws.
        surfaces.push_back({SweepPageName(page), page, {}, {}, 4});
    }
    if (!full) return surfaces;

    // The helper may hold `surfaces` by reference because it is used only inside this function.
    // The setup and teardown it stores outlive the call, so they must capture by value whatever
    // they need.
    auto addSweepSurface = [&surfaces](const char* id, int page, std::function<void(SweepHost&)> setup,
                                       std::function<void(SweepHost&)> teardown) {
        surfaces.push_back({id, page, std::move(setup), std::move(teardown), 8});
    };
    // One enum value serves both directions: true puts the App's dialog up, false takes it down.
    // The value is copied into both functions.
    auto appSurface = [&](const char* id, int page, AppSurface surface) {
        addSweepSurface(
            id, page, [surface](SweepHost& host) { host.stageSweepSurface(surface, true); },
            [surface](SweepHost& host) { host.stageSweepSurface(surface, false); });
    };

    using ui::NavPage;
    // Takes a pointer to an int member, so one helper serves the contacts view and the portfolio
    // style. Without settings it does nothing. It captures nothing itself, so the stored functions
    // can carry a copy of it.
    auto setting = [](SweepHost& host, auto member, int value) {
        if (Settings* settings = host.settings()) settings->*member = value;
    };
    // An avatarKind of -1 stands for the page without a form; 0 and above also prefill the contact
    // form with that kind.
    auto contactsSurface = [&](const char* id, int viewMode, int avatarKind) {
        addSweepSurface(
            id, NavPage::Contacts,
            [viewMode, avatarKind, setting](SweepHost& host) {
                host.installSweepDemoAddressBook();
                setting(host, &Settings::contacts_view_mode, viewMode);
                // Zero is a real kind, the badge, so the test is for negative values and not for
                // zero.
                if (avatarKind >= 0) ui::prefillContactFormForSweep(avatarKind);
            },
            [avatarKind](SweepHost& host) {
                // Mirrors the setup: the form is reset only where one was prefilled. The view mode
                // is not put back here; DemoWallet::restoreAddressBook sets it to 0.
                if (avatarKind >= 0) ui::resetContactFormsForSweep();
                host.restoreSweepAddressBook();
            });
    };
    // The teardown goes to style 0, the value DemoWallet::enter starts the demo with, and not to
    // the user's own style, which DemoWallet::leave puts back at the end.
    auto portfolioSurface = [&](const char* id, int style) {
        addSweepSurface(
            id, NavPage::Market, [style, setting](SweepHost& host) { setting(host, &Settings::portfolio_style, style); },
            [setting](SweepHost& host) { setting(host, &Settings::portfolio_style, 0); });
    };

    appSurface("modal-import-key", NavPage::Overview, AppSurface::ImportKey);
    appSurface("modal-import-viewkey", NavPage::Overview, AppSurface::ImportViewingKey);
    appSurface("modal-export-key", NavPage::Overview, AppSurface::ExportKey);
    addSweepSurface(
        "modal-export-transactions", NavPage::Settings, [](SweepHost&) { ui::ExportTransactionsDialog::show(); },
        [](SweepHost&) { ui::ExportTransactionsDialog::hide(); });
    addSweepSurface(
        "modal-export-all-keys", NavPage::Settings, [](SweepHost&) { ui::ExportAllKeysDialog::show(); },
        [](SweepHost&) { ui::ExportAllKeysDialog::hide(); });
    addSweepSurface("modal-bootstrap", NavPage::Settings, {}, [](SweepHost&) { ui::BootstrapDialog::reset(); });
    appSurface("modal-backup", NavPage::Overview, AppSurface::Backup);
    appSurface("modal-faq", NavPage::Overview, AppSurface::Faq);
    appSurface("modal-encrypt", NavPage::Settings, AppSurface::Encrypt);
    appSurface("modal-change-passphrase", NavPage::Settings, AppSurface::ChangePassphrase);
    appSurface("modal-decrypt", NavPage::Settings, AppSurface::Decrypt);
    appSurface("modal-pin-setup", NavPage::Settings, AppSurface::PinSetup);
    appSurface("modal-pin-change", NavPage::Settings, AppSurface::PinChange);
    appSurface("modal-pin-remove", NavPage::Settings, AppSurface::PinRemove);
    addSweepSurface(
        "modal-qr-popup", NavPage::Receive,
        [](SweepHost&) {
            // The dialog makes its QR texture when the text changes; showing it again each
            // frame with the same text keeps the one it has.
            if (!ui::QRPopupDialog::isOpen()) ui::QRPopupDialog::show(kSweepSeedReceiveAddress, "Savings");
        },
        [](SweepHost&) { ui::QRPopupDialog::hide(); });
    addSweepSurface(
        "modal-request-payment", NavPage::Receive,
        [](SweepHost&) {
            // Guarded for the same reason as the QR popup: a repeated setup finds the dialog open
            // and leaves it as it is.
            if (!ui::RequestPaymentDialog::isOpen()) ui::RequestPaymentDialog::show(kSweepSeedReceiveAddress);
        },
        [](SweepHost&) { ui::RequestPaymentDialog::hide(); });
    addSweepSurface(
        "modal-validate-address", NavPage::Receive,
        [](SweepHost&) {
            if (!ui::ValidateAddressDialog::isOpen()) ui::ValidateAddressDialog::show();
        },
        [](SweepHost&) { ui::ValidateAddressDialog::hide(); });
    addSweepSurface(
        "modal-address-label", NavPage::Overview,
        [](SweepHost& host) {
            if (!ui::AddressLabelDialog::isOpen()) ui::AddressLabelDialog::show(host.dialogHost(), kSweepSeedReceiveAddress, true);
        },
        [](SweepHost&) { ui::AddressLabelDialog::hide(); });
    appSurface("modal-antivirus", NavPage::Mining, AppSurface::Antivirus);
    appSurface("modal-switch-stopnode", NavPage::Settings, AppSurface::SwitchStopNode);
    appSurface("modal-switch-progress", NavPage::Settings, AppSurface::SwitchProgress);
    addSweepSurface(
        "modal-shield", NavPage::Send,
        [](SweepHost&) {
            if (!ui::ShieldDialog::isOpen()) ui::ShieldDialog::openFromAddress("*");
        },
        [](SweepHost&) { ui::ShieldDialog::hide(); });
    // Shield and merge are two modes of one dialog and share its isOpen(). If the shield surface
    // were not hidden first, the guard here would skip openMerge() and the merge capture would
    // show the shield form.
    addSweepSurface(
        "modal-merge", NavPage::Send,
        [](SweepHost&) {
            if (!ui::ShieldDialog::isOpen()) ui::ShieldDialog::openMerge();
        },
        [](SweepHost&) { ui::ShieldDialog::hide(); });
    addSweepSurface(
        "modal-transfer", NavPage::Overview,
        [](SweepHost& host) {
            constexpr double kSource = 12.5;
            // The dialog is opened once, while the amount below is written on every run of the
            // setup.
            if (!ui::AddressTransferDialog::isOpen()) {
                ui::AddressTransferDialog::show(
                    host.dialogHost(), {kSweepSeedReceiveAddress, kSweepTransparentReceiveAddress, kSource, 3.0, true, false});
            }
            char amount[32];
            // The amount is the whole source balance less the network fee, with eight decimals: a
            // fee of 0.0001 would give 12.49990000. The max keeps the text from going negative
            // should the fee ever exceed the balance.
            std::snprintf(amount, sizeof amount, "%.8f", std::max(0.0, kSource - util::kNetworkFee));
            ui::AddressTransferDialog::setAmountText(amount);
        },
        [](SweepHost&) { ui::AddressTransferDialog::hide(); });
    addSweepSurface(
        "modal-key-export", NavPage::Overview,
        [](SweepHost&) {
            if (!ui::KeyExportDialog::isOpen()) {
                ui::KeyExportDialog::show(kSweepSeedReceiveAddress, ui::KeyExportDialog::KeyKind::Private);
            }
        },
        [](SweepHost&) { ui::KeyExportDialog::hide(); });
    contactsSurface("contacts-cards", 0, -1);
    contactsSurface("contacts-list", 1, -1);
    contactsSurface("contacts-table", 2, -1);
    // The three edit surfaces all use the list view, mode 1; only the avatar kind differs: 1 for
    // the icon, 0 for the badge, 2 for the image.
    contactsSurface("contacts-edit-icon", 1, 1);
    contactsSurface("contacts-edit-badge", 1, 0);
    contactsSurface("contacts-edit-image", 1, 2);
    appSurface("modal-about", NavPage::Overview, AppSurface::About);
    appSurface("modal-settings", NavPage::Settings, AppSurface::SettingsWindow);
    appSurface("modal-seed-backup", NavPage::Overview, AppSurface::SeedBackup);
    // This overlay and the next two come from the wallet's state, not from a dialog, so the way
    // back is the baseline. DemoWallet::applyBaseline resets each field these three change; an
    // overlay that touches another field would need more in its teardown.
    addSweepSurface(
        "overlay-lock", NavPage::Overview,
        [](SweepHost& host) {
            host.sweepWallet().encrypted = true;
            host.sweepWallet().locked = true;
        },
        [](SweepHost& host) { host.applySweepBaseline(); });
    addSweepSurface(
        "overlay-warmup", NavPage::Overview,
        [](SweepHost& host) {
            host.sweepWallet().warmingUp = true;
            host.sweepWallet().statusText = "Processing blocks\xE2\x80\xA6";
            host.sweepWallet().statusDetail = "The node is loading the block index.";
        },
        [](SweepHost& host) { host.applySweepBaseline(); });
    addSweepSurface(
        "overlay-not-ready", NavPage::Overview,
        [](SweepHost& host) {
            // Warm-up stays off here, which sets this state apart from the warm-up overlay, where
            // the wallet remains connected.
            host.sweepWallet().connected = false;
            host.sweepWallet().encryptionKnown = false;
        },
        [](SweepHost& host) { host.applySweepBaseline(); });
    addSweepSurface(
        "popup-send-confirm", NavPage::Send, [](SweepHost&) { ui::SetSendDemoData(true); },
        [](SweepHost&) { ui::SetSendDemoData(false); });
    // The styles 0, 1 and 2 are also the full range DemoWallet::leave accepts when it restores the
    // user's choice.
    portfolioSurface("market-rows-compact", 0);
    portfolioSurface("market-rows-detailed", 1);
    portfolioSurface("market-rows-featured", 2);
    // referenceOpen() gives access to the console's own flag, so assigning to the result opens or
    // closes the command reference.
    addSweepSurface(
        "modal-console-commands", NavPage::FullNodeConsole, [](SweepHost& host) { host.console().referenceOpen() = true; },
        [](SweepHost& host) { host.console().referenceOpen() = false; });
    addSweepSurface(
        "modal-debug-gate", NavPage::Settings,
        [](SweepHost& host) {
            // Only `encrypted` is set; `locked` keeps its baseline value of false, unlike in the
            // lock overlay.
            host.sweepWallet().encrypted = true;
            ui::ResetSettingsDemoState(true);
        },
        [](SweepHost& host) {
            ui::ResetSettingsDemoState(false);
            host.applySweepBaseline();
        });
    addSweepSurface(
        "modal-daemon-update", NavPage::Settings, [](SweepHost& host) { openDemoDaemonUpdateDialog(host.dialogHost()); },
        [](SweepHost&) { ui::DaemonUpdateDialog::endDemo(); });
    addSweepSurface(
        "modal-xmrig-update", NavPage::Mining, [](SweepHost& host) { openDemoMinerUpdateDialog(host.dialogHost()); },
        [](SweepHost&) { ui::XmrigUpdateDialog::endDemo(); });
    addSweepSurface(
        "modal-folder-picker", NavPage::Settings, [](SweepHost& host) { openDemoFolderPicker(host.dialogHost()); },
        [](SweepHost&) {
            // The demo opener puts the picker up with the wallets dialog, so both have to be
            // closed; the picker goes first.
            ui::FolderPicker::close();
            ui::WalletsDialog::close();
        });
    addSweepSurface(
        "modal-tx-details", NavPage::History,
        [](SweepHost& host) {
            // The empty check has to come before front(), which is undefined on an empty list.
            // With the demo wallet in place the dialog shows the first demo transaction, the 15.75
            // receive.
            if (!ui::TransactionDetailsDialog::isOpen() && !host.sweepWallet().transactions.empty()) {
                ui::TransactionDetailsDialog::show(host.sweepWallet().transactions.front());
            }
        },
        [](SweepHost&) { ui::TransactionDetailsDialog::hide(); });
    return surfaces;
}

}  // namespace zentara::sweep
