#include <imgui.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/app.h"
#include "i18n/i18n.h"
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
#include "ui/pages/contacts_page.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara {

// The dialogs' view of the App: its state, node connection, address book and the few
// operations they ask of it.
class AppDialogHost final : public ui::DialogHost {
public:
    explicit AppDialogHost(App& app) : app_(app) {}

    const WalletState& state() const override { return app_.state_; }
    Settings* settings() const override { return app_.settings_.get(); }
    rpc::RPCClient* rpcClient() const override { return app_.rpc_.get(); }
    rpc::RPCWorker* rpcWorker() const override { return app_.worker_.get(); }
    AddressBook& addressBook() override { return app_.address_book_; }

    std::function<void(const std::string&)> operationTracker() override {
        return [&app = app_](const std::string& operationId) {
            auto& ids = app.pending_operation_ids_;
            if (operationId.empty() || std::find(ids.begin(), ids.end(), operationId) != ids.end()) return;
            ids.push_back(operationId);
        };
    }

    std::string walletScopeId() override {
        if (!app_.settings_ || app_.settings_->active_wallet_file.empty()) return {};
        const std::string& file = app_.settings_->active_wallet_file;
        if (const WalletIndex::Entry* entry = app_.wallet_index_.find(file); entry && !entry->scopeId.empty()) {
            return entry->scopeId;
        }
        std::array<unsigned char, 16> bytes{};
        randombytes_buf(bytes.data(), bytes.size());
        std::string scope = "w:";
        for (unsigned char b : bytes) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", b);
            scope += hex;
        }
        WalletIndex::Entry entry;
        if (const WalletIndex::Entry* known = app_.wallet_index_.find(file)) entry = *known;
        entry.file = file;
        entry.scopeId = scope;
        app_.wallet_index_.upsert(entry);
        if (!app_.wallet_index_.save()) DEBUG_LOG("[App] Could not save the wallet index\n");
        return scope;
    }

    bool lightMode() const override { return app_.lightMode(); }
    ui::LightKeyExport exportLightKeys(const std::string& address) override {
        wallet::LiteWalletController* controller = app_.liteWallet();
        if (!controller) return ui::DialogHost::exportLightKeys(address);
        wallet::LiteCommandResult result = controller->exportKeys(address);
        return {result.ok, std::move(result.output), std::move(result.error)};
    }
    int knownWalletCount() const override { return static_cast<int>(app_.wallet_index_.entries.size()); }

    void copyToClipboardWithAutoClear(const std::string& text) override { app_.copyToClipboardWithAutoClear(text); }

private:
    App& app_;
};

void App::showKeyExportDialog(const std::string& address, int kind) {
    ui::KeyExportDialog::show(address, kind == 1 ? ui::KeyExportDialog::KeyKind::Viewing
                                                 : ui::KeyExportDialog::KeyKind::Private);
}

void App::showQrDialog(const std::string& text, const std::string& label) { ui::QRPopupDialog::show(text, label); }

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
