#pragma once

#include <functional>
#include <string>

#include "model/send_outcome.h"
#include "model/wallet_state.h"
#include "services/node_requests.h"

namespace zentara {
class AddressBook;
class Settings;
class WalletIndex;
}  // namespace zentara

namespace zentara::ui {

// The reply of the light wallet's key export: ok with the library's JSON text, else an error.
struct LightKeyExport {
    bool ok = false;
    std::string reply;
    std::string error;
    bool pending = false;  // still being fetched: ask again on a later frame
};

// What the dialogs read from and ask of the application object. The App implements it, so the
// dialogs never link against the shell above them; tests implement it over a plain state.
// Every member runs on the UI thread.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    virtual const WalletState& state() const = 0;
    // May be null: no settings object.
    virtual ::zentara::Settings* settings() const = 0;
    // The node over the App's client and worker, either of which may be absent.
    virtual services::NodeRequests node() const = 0;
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
    // The light wallet's "export" of one address. It may answer pending while the light library
    // works (behind a send's proof, say); the dialog asks again each frame until it answers.
    // Without a light-wallet controller: "not available".
    virtual LightKeyExport exportLightKeys(const std::string& /*address*/) { return {false, {}, "not available"}; }

    // The known-wallet store (null: none); the wallets dialog reads and saves its extra folders.
    virtual WalletIndex* walletIndex() { return nullptr; }
    // Why the node cannot be switched to another wallet file now; empty when it can. Asked
    // before anything is linked, created or announced.
    virtual std::string walletSwitchRefusal() const { return {}; }
    // Restarts the node on a wallet file of its data folder.
    virtual void switchWallet(const std::string& /*file*/) {}
    // Whether the open wallet has a seed phrase: 1 yes, 2 no, 0 or 3 undetermined.
    virtual int walletSeedStatus() const { return 0; }
    // The screenshot sweep runs: work that would finish later is done at once.
    virtual bool sweepActive() const { return false; }

    // A send between addresses; `done` runs on the UI thread, possibly before this returns.
    virtual void sendTransaction(const std::string& /*from*/, const std::string& /*to*/, double /*amount*/,
                                 double /*fee*/, const std::string& /*memo*/,
                                 std::function<void(const SendOutcome&)> done) {
        done(SendOutcome::failed("RPC worker unavailable"));
    }
    // The light wallet's shield: every transparent coin into the shielded address `to`, in one
    // transaction; `done` gets what became of it, on the UI thread.
    virtual void shieldTransparent(const std::string& /*to*/, std::function<void(const SendOutcome&)> done) {
        done(SendOutcome::failed("not available"));
    }
    // Per-address label and icon name of the settings; each set saves the settings.
    virtual std::string addressLabel(const std::string& /*address*/) const { return {}; }
    virtual std::string addressIcon(const std::string& /*address*/) const { return {}; }
    virtual void setAddressLabel(const std::string& /*address*/, const std::string& /*label*/) {}
    virtual void setAddressIcon(const std::string& /*address*/, const std::string& /*icon*/) {}

    // The built-in miner runs; its update then waits.
    virtual bool minerRunning() const { return false; }
    // Where the node and miner programs are installed, ending with "/".
    virtual std::string executablesDir() const;
    // The node this program started runs, and its status line.
    virtual bool embeddedDaemonRunning() const { return false; }
    virtual std::string daemonStatusText() const { return {}; }
    // A chain bootstrap finished; the App reconciles the wallet with the new chain data.
    virtual void markBootstrapCompleted() {}
};

}  // namespace zentara::ui
