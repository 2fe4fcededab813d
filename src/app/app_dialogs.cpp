/*
 * Opens and draws the wallet's dialogs, and hands them an adapter through which they reach the
 * App's state and operations. Dialogs that stay open across frames, such as the address label and
 * transfer ones, get one long-lived adapter made on first use; the contacts page and the wallet
 * dialogs get a fresh one on the stack for a single drawing call. The adapter mostly forwards, but
 * it also creates a wallet's scope id on demand and turns the light wallet's background key export
 * into an answer a dialog can poll. Shielding reports its outcome through the callback slot that
 * sends use.
 */
#include <imgui.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/app.h"
#include "app/app_clocks.h"
#include "i18n/i18n.h"
#include "services/this_computer.h"
#include "ui/dialogs/address_label.h"
#include "ui/dialogs/address_transfer.h"
#include "ui/dialogs/bootstrap_dialog.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/export_all_keys.h"
#include "ui/dialogs/key_export.h"
#include "ui/dialogs/node_lookups.h"
#include "ui/dialogs/payment_request.h"
#include "ui/dialogs/qr_popup.h"
#include "ui/dialogs/qr_texture.h"
#include "ui/dialogs/shield_dialog.h"
#include "ui/dialogs/transaction_details.h"
#include "ui/dialogs/transaction_export.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dialogs/wallets_dialog.h"
#include "ui/pages/contacts_page.h"
#include "ui/widgets/notifications.h"
#include "util/format/amount_text.h"
#include "util/logger.h"
#include "wallet/lite_error_text.h"
#include "wallet/lite_secret_text.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara {

// The dialogs' view of the App: its state, node connection, address book and the few
// operations they ask of it.
class AppDialogHost final : public ui::DialogHost {
public:
    // `persistent` decides what destruction does: true closes the header dialogs, false leaves
    // them alone.
    AppDialogHost(App& app, bool persistent) : app_(app), persistent_(persistent) {}
    explicit AppDialogHost(App& app) : AppDialogHost(app, false) {}
    AppDialogHost(const AppDialogHost&) = delete;
    AppDialogHost& operator=(const AppDialogHost&) = delete;
    // The header dialogs keep this host between frames; none outlives the App open.
    ~AppDialogHost() override {
        // Stack hosts end with the drawing call that made them. Without this return, drawing the
        // contacts page would close an open address label or transfer dialog.
        if (!persistent_) return;
        ui::AddressLabelDialog::hide();
        ui::AddressTransferDialog::hide();
        ui::BootstrapDialog::reset();
        ui::XmrigUpdateDialog::close();
        ui::XmrigUpdateDialog::render();
        ui::DaemonUpdateDialog::close();
        ui::DaemonUpdateDialog::render();
        ui::WalletsDialog::close();
    }

    const WalletState& state() const override { return app_.state_; }
    Settings* settings() const override { return app_.settings_.get(); }
    // Borrowed pointers: the App keeps ownership, and both are null until startNodeRpc has created
    // the objects.
    services::NodeRequests node() const override { return {app_.rpc_.get(), app_.worker_.get()}; }
    AddressBook& addressBook() override { return app_.address_book_; }

    WalletIndex* walletIndex() override { return &app_.wallet_index_; }
    // This edition runs no node of its own, so it can never restart one on another wallet.
    std::string walletSwitchRefusal() const override { return kLiteLifecycleRefusal; }
    // The file name is ignored and nothing changes; the user sees the same text that
    // walletSwitchRefusal returns.
    void switchWallet(const std::string& /*file*/) override {
        ui::Notifications::instance().warning(kLiteLifecycleRefusal);
    }
    bool sweepActive() const override { return app_.sweepActive(); }
    void sendTransaction(const std::string& from, const std::string& to, double amount, double fee,
                         const std::string& memo, std::function<void(const SendOutcome&)> done) override {
        app_.sendTransaction(from, to, amount, fee, memo, std::move(done));
    }
    void shieldTransparent(const std::string& to, std::function<void(const SendOutcome&)> done) override {
        app_.shieldTransparentFunds(to, std::move(done));
    }
    std::string addressLabel(const std::string& address) const override { return app_.addressLabel(address); }
    std::string addressIcon(const std::string& address) const override { return app_.addressIcon(address); }
    void setAddressLabel(const std::string& address, const std::string& label) override {
        app_.setAddressLabel(address, label);
    }
    void setAddressIcon(const std::string& address, const std::string& icon) override {
        app_.setAddressIcon(address, icon);
    }
    // The pool miner's run as the mining page shows it.
    bool minerRunning() const override { return app_.state_.poolMining; }
    void markBootstrapCompleted() override { app_.markBootstrapCompleted(); }
    bool embeddedDaemonRunning() const override { return app_.isEmbeddedDaemonRunning(); }
    std::string daemonStatusText() const override { return app_.daemonStatusText(); }

    std::function<void(const std::string&)> operationTracker() override {
        // Captures the App and not this host, because the tracker may be called after a stack host
        // has gone.
        return [&app = app_](const std::string& operationId) {
            auto& ids = app.pending_operation_ids_;
            // An empty id or one already pending is dropped, so this tracker adds no id twice.
            if (operationId.empty() || std::find(ids.begin(), ids.end(), operationId) != ids.end()) return;
            ids.push_back(operationId);
        };
    }

    // Returns the id kept in the index for the active wallet file, or draws one and stores it at
    // the first request. The result is empty when there are no settings or no active file name.
    std::string walletScopeId() override {
        if (!app_.settings_ || app_.settings_->active_wallet_file.empty()) return {};
        const std::string& file = app_.settings_->active_wallet_file;
        // An entry without a scope id counts as not found here, so it gets a new id below.
        if (const WalletIndex::Entry* entry = app_.wallet_index_.find(file); entry && !entry->scopeId.empty()) {
            return entry->scopeId;
        }
        std::array<unsigned char, 16> bytes{};
        randombytes_buf(bytes.data(), bytes.size());
        std::string scope = "w:";
        for (unsigned char b : bytes) {
            // Two digits and the terminating zero: byte 10 becomes "0a". Sixteen bytes give 32
            // digits, so with "w:" the id is 34 characters long.
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", b);
            scope += hex;
        }
        WalletIndex::Entry entry;
        // Starts from the known entry, so that upsert does not replace its other fields with
        // defaults.
        if (const WalletIndex::Entry* known = app_.wallet_index_.find(file)) entry = *known;
        entry.file = file;
        entry.scopeId = scope;
        app_.wallet_index_.upsert(entry);
        // A failed save does not stop the caller from getting the id, but a later start that finds
        // none in the index draws a different one.
        if (!app_.wallet_index_.save()) DEBUG_LOG("[App] Could not save the wallet index\n");
        return scope;
    }

    bool lightMode() const override { return app_.lightMode(); }
    // On the controller's worker: the library answers only once a running send's proof is done.
    // An answer for another address (the dialog moved on) is wiped and the asked one started.
    ui::LightKeyExport exportLightKeys(const std::string& address) override {
        // Does not wait for the worker: a finished answer is collected first, then a new export is
        // started if the worker is free. The last field of the result is true while the answer is
        // still to come, and the caller has to ask again.
        wallet::LiteWalletController* controller = app_.liteWallet();
        if (!controller) return ui::DialogHost::exportLightKeys(address);
        std::string answered;
        wallet::LiteCommandResult result;
        if (controller->pollKeyExport(answered, result)) {
            if (answered == address) {
                // The key text is moved out, not copied, so no second copy of it is made here.
                return {result.ok, std::move(result.output), wallet::liteErrorText(result.error), false};
            }
            wallet::secureWipeString(result.output);
        }
        // Also reached right after a foreign answer was wiped, so the asked address can start in
        // the same call. While the worker is busy no start is tried, and the error is returned
        // only when a start was refused.
        if (!controller->keyExportBusy() && !controller->beginKeyExportAsync(address)) {
            return {false, {}, "no wallet is open", false};
        }
        // The running export may belong to another address; a later call then wipes that answer
        // and starts this one.
        return {false, {}, {}, true};
    }
    int knownWalletCount() const override { return static_cast<int>(app_.wallet_index_.entries.size()); }

    void copyToClipboardWithAutoClear(const std::string& text) override { app_.copyToClipboardWithAutoClear(text); }

private:
    static constexpr const char* kLiteLifecycleRefusal = "Full-node lifecycle actions are unavailable in lite build";
    App& app_;
    bool persistent_;
};

// The light wallet's broadcast slot carries it, so it is answered as a send is.
void App::shieldTransparentFunds(const std::string& to, SendCallback callback) {
    if (!hasLiteWallet() || !lite_wallet_->walletOpen()) {
        // Calling an empty std::function throws, so a caller that passed no callback is simply not
        // told.
        if (callback) callback(SendOutcome::failed(tr("lite_no_wallet_short")));
        return;
    }
    // What reaches `to`: every transparent coin less the shield's fee.
    const int64_t transparent = util::coinsToMottis(state_.transparentBalance);
    // Compared before the cast, because a negative difference would become a huge unsigned number.
    // With a fee of 10, a balance of 25 moves 15, while balances of 10 or 4 move 0.
    const uint64_t moving =
        transparent > util::kNetworkFeeMottis ? static_cast<uint64_t>(transparent - util::kNetworkFeeMottis) : 0;
    // A refused start leaves the stored callback untouched, so a send already waiting still gets
    // its own answer.
    if (!lite_wallet_->shieldTransparent(to, moving)) {
        if (callback) callback(SendOutcome::failed(tr("send_tooltip_in_progress")));
        return;
    }
    // Has to come before the next line, which overwrites the stored callback and would leave the
    // earlier one out of reach.
    answerSupersededLiteSend();
    lite_send_callback_ = std::move(callback);
    chat_in_flight_ = {ChatSendKind::Send, "", chat_generation_, uiClock()};
}

// Made once and then reused, so the reference stays valid for dialogs that keep it between frames.
ui::DialogHost& App::dialogHost() {
    if (!dialog_host_) dialog_host_ = std::make_unique<AppDialogHost>(*this, true);
    return *dialog_host_;
}

const char* App::addressIconGlyph(const std::string& name) const { return ui::AddressIconGlyph(name); }

void App::showAddressLabelDialog(const AddressInfo& address, bool shielded) {
    ui::AddressLabelDialog::show(dialogHost(), address.address, shielded);
}

void App::openTransferDialog(const TransferRequest& request) {
    // The fields are matched by position: swapping the two addresses, balances or flags would
    // still compile.
    ui::AddressTransferDialog::show(dialogHost(), {request.fromAddress, request.toAddress, request.fromBalance,
                                                   request.toBalance, request.fromShielded, request.toShielded});
}

void App::openWalletsDialog() { ui::WalletsDialog::open(dialogHost()); }

// The dialog lists the releases from the release server, which a wallet that stays on this
// computer does not ask.
void App::openMinerUpdateDialog() {
    if (services::StaysOnThisComputer(settings_.get(), lightMode())) return;
    ui::XmrigUpdateDialog::open(dialogHost());
}

// The dialogs drawn after the App's own, in their fixed order; each returns at once while closed.
void App::renderHeaderDialogs() {
    // No host is passed: the dialogs opened from this class received dialogHost() at that moment.
    ui::AddressLabelDialog::render();
    ui::AddressTransferDialog::render();
    ui::BootstrapDialog::renderFrame();
    ui::XmrigUpdateDialog::render();
    ui::DaemonUpdateDialog::render();
    ui::WalletsDialog::render();
}

void App::showKeyExportDialog(const std::string& address, int kind) {
    // Only 1 selects the viewing key; any other number, such as 0 or 2, selects the private key.
    ui::KeyExportDialog::show(address, kind == 1 ? ui::KeyExportDialog::KeyKind::Viewing
                                                 : ui::KeyExportDialog::KeyKind::Private);
}

void App::showQrDialog(const std::string& text, const std::string& label) { ui::QRPopupDialog::show(text, label); }

// The text goes on as a C string, so it ends at the first zero byte. The texture is given back
// through releaseQrTexture.
ImTextureID App::createQrTexture(const std::string& text) { return ui::CreateQrTexture(text.c_str()); }

void App::releaseQrTexture(ImTextureID texture) { ui::ReleaseQrTexture(texture); }

void App::showTransactionDetailsDialog(const TransactionInfo& tx) { ui::TransactionDetailsDialog::show(tx); }

void App::showExportTransactionsDialog() { ui::ExportTransactionsDialog::show(); }

void App::renderContactsPage() {
    AppDialogHost host(*this);
    ui::RenderContactsTab(host);
}

// The dialogs of the wallet, in a fixed order after the App's own; each returns at once while closed.
void App::renderWalletDialogs() {
    // One host serves all the dialogs below and is gone when this returns, so work that finishes
    // later must not hold a reference to it.
    AppDialogHost host(*this);
    ui::KeyExportDialog::render(host);
    ui::TransactionDetailsDialog::render(host);
    ui::QRPopupDialog::render(host);
    ui::ValidateAddressDialog::render(host);
    ui::ShieldDialog::render(host);
    ui::RequestPaymentDialog::render(host);
    ui::BlockInfoDialog::render(host);
    ui::ExportAllKeysDialog::render(host);
    ui::ExportTransactionsDialog::render(host);
}

}  // namespace zentara
