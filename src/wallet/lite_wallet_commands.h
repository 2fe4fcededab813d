#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/send_outcome.h"
#include "wallet/lite_client_bridge.h"
#include "wallet/lite_wallet_files.h"

namespace zentara::wallet {

struct LiteSendRecipient {
    std::string address;
    std::uint64_t amount = 0;  // mottis
    std::string memo;          // empty: no memo
};

struct LiteSendRequest {
    std::vector<LiteSendRecipient> recipients;
    // The address whose notes or coins the send spends and its change goes back to; empty: the
    // library draws on the whole wallet (a chat message's send).
    std::string from;
};

// What the save that followed a command did to the wallet's files, for the user to hear of.
using LiteSaveEvents = std::optional<LiteWalletFileEvents>;

// What became of a send or shield, as the library's reply says ("status"): sent, failed, or not
// known (it may have reached the server; the wallet follows it until it is mined or expires).
struct LiteBroadcastResult {
    SendFate fate = SendFate::Failed;
    std::string txid;  // the wallet's own id: when sent, and when not known if the reply names it
    std::string error;  // the library's words: why it failed, or what left it open
    LiteSaveEvents walletFiles{};

    bool sent() const { return fate == SendFate::Sent; }
};

struct LiteCommandResult {
    bool ok = false;
    std::string output;
    std::string error;
    LiteSaveEvents walletFiles{};  // after a new address
};

struct LiteImportResult {
    bool ok = false;
    std::string message;
    std::string error;
    LiteSaveEvents walletFiles{};
};

struct LiteSeedExport {
    bool ok = false;
    std::string seed;
    std::uint64_t birthday = 0;
    std::string error;
    bool wrongSecret = false;  // the passphrase (or the PIN that was to give it) was refused
};

struct LiteEncryptionStatus {
    bool ok = false;
    bool encrypted = false;
    bool locked = false;
    std::string error;
};

struct LiteOperationResult {
    bool ok = false;
    std::string error;
    // After an encryption: the copies beside the wallet that may still hold its seed in the clear.
    std::vector<std::string> plainCopies{};
    // After a save (an encryption's too): what it, or a save inside an earlier command, did to the
    // files that the user must hear of.
    LiteSaveEvents walletFiles{};
};

// The wallet commands over one bridge, on the calling thread. The controller checks that a
// wallet is open before it calls them.

// The `send` argument: a compact JSON array of {"address","amount"[,"memo"][,"from"]} ("from" on
// every entry when a source is given); empty with `error` set when a recipient cannot be sent.
std::string liteSendArgument(const std::vector<LiteSendRecipient>& recipients, std::string& error,
                             const std::string& from = {});
// The reply of `send` or `shield`. Its "status" decides; a reply without one (a library before
// it) is sent with a "txid", failed with an "error", and not known otherwise.
LiteBroadcastResult evaluateLiteBroadcastReply(const LiteBridgeResult& reply);
// encrypt, decrypt, unlock and lock answer {"result": "success"} or an "error" member.
LiteOperationResult evaluateLiteSimpleReply(const LiteBridgeResult& reply);
// `save`: only {"result": "success"} means the file was written.
LiteOperationResult runLiteSave(const LiteClientBridge& bridge);
// Saves once, and once more on failure; a second failure goes to the lite log. The events of the
// save that worked.
LiteSaveEvents saveLiteWalletAfterBroadcast(const LiteClientBridge& bridge);

LiteBroadcastResult runLiteSend(const LiteClientBridge& bridge, const std::vector<LiteSendRecipient>& recipients,
                                const std::string& from = {});
// `shield`: every transparent coin of the wallet into the shielded address `to` (the wallet's
// first when empty), the fee paid from them.
LiteBroadcastResult runLiteShield(const LiteClientBridge& bridge, const std::string& to);
// The new address, or the library's refusal in `error`. The library saves the new key itself; a
// save after it brings what that save did to the files.
LiteCommandResult runLiteNewAddress(const LiteClientBridge& bridge, bool shielded);
// Whether a refused new address is refused for the wallet's encryption, which only its removal
// lifts (unlocking does not).
bool liteNewAddressNeedsDecryption(const std::string& error);
// The same for an imported key.
LiteImportResult runLiteImportKey(const LiteClientBridge& bridge, std::string& key);
LiteCommandResult runLiteExportKeys(const LiteClientBridge& bridge, const std::string& argument);
LiteSeedExport runLiteExportSeed(const LiteClientBridge& bridge);
// The seed of an encrypted wallet read with its passphrase (wiped), locked or not.
LiteSeedExport runLiteExportSeed(const LiteClientBridge& bridge, std::string& passphrase);
LiteEncryptionStatus runLiteEncryptionStatus(const LiteClientBridge& bridge);
LiteOperationResult runLiteEncrypt(const LiteClientBridge& bridge, std::string& passphrase, bool decrypt);
// An unlock that sealed the wallet again under a stronger derivation saved it: `walletFiles`
// (when given) receives what those saves did to the files.
bool runLiteUnlock(const LiteClientBridge& bridge, std::string& passphrase, LiteSaveEvents* walletFiles = nullptr);
bool runLiteLock(const LiteClientBridge& bridge);

}  // namespace zentara::wallet
