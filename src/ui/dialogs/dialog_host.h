#pragma once

#include <functional>
#include <string>

#include "app/wallet_state.h"

namespace zentara {
class AddressBook;
class Settings;
namespace rpc {
class RPCClient;
class RPCWorker;
}  // namespace rpc
}  // namespace zentara

namespace zentara::ui {

// The reply of the light wallet's key export: ok with the library's JSON text, else an error.
struct LightKeyExport {
    bool ok = false;
    std::string reply;
    std::string error;
};

// What the dialogs read from and ask of the application object. The App implements it, so the
// dialogs never link against the shell above them; tests implement it over a plain state.
// Every member runs on the UI thread.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    virtual const WalletState& state() const = 0;
    // Each may be null: no settings object, no node client or worker.
    virtual ::zentara::Settings* settings() const = 0;
    virtual rpc::RPCClient* rpcClient() const = 0;
    virtual rpc::RPCWorker* rpcWorker() const = 0;
    virtual AddressBook& addressBook() = 0;

    // Hands an operation id to the App's own polling. The callable outlives this host, so a
    // worker's callback may keep it.
    virtual std::function<void(const std::string& operationId)> operationTracker() = 0;
    // The active wallet's scope ("w:<32 hex>"), empty without one.
    virtual std::string walletScopeId() = 0;
    // How many wallets the wallet index knows.
    virtual int knownWalletCount() const = 0;
    // Puts the text on the clipboard and clears it again after 45 seconds unless it changed.
    virtual void copyToClipboardWithAutoClear(const std::string& text) = 0;

    // Light mode: the wallet is the light wallet's, keys come from exportLightKeys.
    virtual bool lightMode() const { return false; }
    // The light wallet's "export" of one address, on the UI thread (it blocks until the light
    // library answers). Without a light-wallet controller: "not available".
    virtual LightKeyExport exportLightKeys(const std::string& /*address*/) { return {false, {}, "not available"}; }
};

}  // namespace zentara::ui
