#pragma once

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/send_outcome.h"
#include "model/wallet_state.h"
#include "util/format/amount_text.h"

namespace zentara {
class AddressBook;
class Settings;
namespace chat {
class ChatStore;
}
}  // namespace zentara

namespace zentara::ui {

// What the wallet pages read from and ask of the application object. `App` implements it, so
// the pages take the App as the program's one host while this library never links against the
// application shell above it; tests implement it over a plain WalletState.
//
// Every member runs on the UI thread; callbacks handed over come back on it.
class WalletPagesHost {
public:
    virtual ~WalletPagesHost() = default;

    virtual const WalletState& state() const = 0;
    // Null when the settings could not be created; readers then take the defaults.
    virtual ::zentara::Settings* settings() const = 0;
    virtual void setCurrentPage(int32_t page) = 0;
    // The 128-pixel coin logo; null until created.
    virtual ImTextureID coinLogoTexture() const = 0;
    // The light wallet serves the pages: no node mining and no node refresh age to report.
    virtual bool lightMode() const = 0;

    // Sends `amount` (ZNTA) to `to`; `onResult` runs on the UI thread with what became of it,
    // possibly before this returns.
    virtual void sendTransaction(const std::string& from, const std::string& to, double amount, double fee,
                                 const std::string& memo, std::function<void(const SendOutcome&)> onResult) = 0;
    // The contacts the send page's picker offers (null: none).
    virtual const AddressBook* addressBook() const { return nullptr; }
    // Asks the shell to show the light wallet's unlock dialog.
    virtual void requestLightUnlock() {}
    // The light wallet's passphrase prompt is up (asked for, or unlocking): a dialog under it
    // leaves it the keys and the top of the window.
    virtual bool lightUnlockPromptUp() const { return false; }
    // What the send confirmation must warn of before anything is proved; empty when nothing.
    virtual std::string sendConfirmWarning() { return {}; }
    // A payment link's request waiting for the send form; taking it clears it.
    struct PendingPayment {
        std::string address;
        double amount = 0;  // coins; 0 when the link named none
        std::string memo;
        std::string label;
    };
    virtual bool takePendingPayment(PendingPayment& /*payment*/) { return false; }

    // History: a full refresh now, the progress text of a running history load (empty when
    // none runs), and the chat store whose transactions the Chat filter lists (null: none).
    virtual void refreshNow() = 0;
    virtual std::string transactionLoadingText() const = 0;
    virtual const chat::ChatStore* chatStore() const { return nullptr; }

    // Per-address marks kept in the settings ("hidden_addresses", "favorite_addresses",
    // "address_meta"); each change saves the settings.
    virtual bool isAddressHidden(const std::string& address) const = 0;
    virtual bool isAddressFavorite(const std::string& address) const = 0;
    virtual int hiddenAddressCount() const = 0;
    virtual void hideAddress(const std::string& address) = 0;
    virtual void unhideAddress(const std::string& address) = 0;
    virtual void favoriteAddress(const std::string& address) = 0;
    virtual void unfavoriteAddress(const std::string& address) = 0;
    virtual bool isMiningAddress(const std::string& address) const = 0;
    virtual std::string addressLabel(const std::string& address) const = 0;
    virtual std::string addressIcon(const std::string& address) const = 0;
    virtual int addressSortOrder(const std::string& address) const = 0;
    virtual void setAddressOrder(const std::vector<std::string>& addresses) = 0;
    virtual void setAddressMining(const std::string& address, bool mining) = 0;
    // Empty when the wallet has no addresses.
    virtual std::string walletHash() const = 0;

    // The callback gets the new address, or an empty text on failure; it is not called when
    // nothing could be started.
    virtual void createNewZAddress(std::function<void(const std::string&)> callback) = 0;
    virtual void createNewTAddress(std::function<void(const std::string&)> callback) = 0;
    // Whether a creation can start now; the list disables its buttons otherwise.
    virtual bool canCreateAddresses() const = 0;
    // Why no address can be made while the user can do something about it, in their language
    // (shown over the greyed buttons); empty otherwise.
    virtual std::string newAddressBlockReason() const { return {}; }

    // The dialogs the address list opens. A host without a dialog returns false and the list
    // offers the action disabled (or, for a transfer, reorders instead).
    struct TransferRequest {
        std::string fromAddress;
        std::string toAddress;
        double fromBalance = 0;
        double toBalance = 0;
        bool fromShielded = false;
        bool toShielded = false;
        std::string amountText;
        double fee = util::kNetworkFee;
    };
    // The glyph of an icon name of the label dialog's icon table; null when unknown.
    virtual const char* addressIconGlyph(const std::string& /*name*/) const { return nullptr; }
    virtual bool hasAddressLabelDialog() const { return false; }
    virtual void showAddressLabelDialog(const AddressInfo& /*address*/, bool /*shielded*/) {}
    virtual bool hasKeyExportDialog() const { return false; }
    virtual void showKeyExportDialog(const std::string& /*address*/, int /*kind*/) {}
    virtual bool hasQrDialog() const { return false; }
    virtual void showQrDialog(const std::string& /*text*/, const std::string& /*label*/) {}
    virtual bool hasTransferDialog() const { return false; }
    virtual void openTransferDialog(const TransferRequest& /*request*/) {}
    // A texture of the QR code of `text` (null when it cannot be made), and its release.
    virtual ImTextureID createQrTexture(const std::string& /*text*/) { return nullptr; }
    virtual void releaseQrTexture(ImTextureID /*texture*/) {}
    virtual bool hasTransactionDetailsDialog() const { return false; }
    virtual void showTransactionDetailsDialog(const TransactionInfo& /*tx*/) {}
    virtual bool hasExportTransactionsDialog() const { return false; }
    virtual void showExportTransactionsDialog() {}
};

}  // namespace zentara::ui
