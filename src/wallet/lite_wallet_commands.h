#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
};

struct LiteBroadcastResult {
    bool ok = false;
    std::string txid;
    std::string error;
};

struct LiteCommandResult {
    bool ok = false;
    std::string output;
    std::string error;
};

struct LiteImportResult {
    bool ok = false;
    std::string message;
    std::string error;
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
    // After a save: what it (or a save inside an earlier command) did to the files that the user
    // must hear of.
    std::optional<LiteWalletFileEvents> walletFiles{};
};

// The wallet commands over one bridge, on the calling thread. The controller checks that a
// wallet is open before it calls them.

// The `send` argument: a compact JSON array of {"address","amount"[,"memo"]}; empty with
// `error` set when a recipient cannot be sent.
std::string liteSendArgument(const std::vector<LiteSendRecipient>& recipients, std::string& error);
LiteBroadcastResult evaluateLiteBroadcastReply(const LiteBridgeResult& reply);
// encrypt, decrypt, unlock and lock answer {"result": "success"} or an "error" member.
LiteOperationResult evaluateLiteSimpleReply(const LiteBridgeResult& reply);
// `save`: only {"result": "success"} means the file was written.
LiteOperationResult runLiteSave(const LiteClientBridge& bridge);
// Saves once, and once more on failure; a second failure goes to the lite log.
void saveLiteWalletAfterBroadcast(const LiteClientBridge& bridge);

LiteBroadcastResult runLiteSend(const LiteClientBridge& bridge, const std::vector<LiteSendRecipient>& recipients);
// `shield`: every transparent coin of the wallet into the shielded address `to` (the wallet's
// first when empty), the fee paid from them.
LiteBroadcastResult runLiteShield(const LiteClientBridge& bridge, const std::string& to);
// The new address, or the library's refusal in `error`.
LiteCommandResult runLiteNewAddress(const LiteClientBridge& bridge, bool shielded);
// Whether a refused new address is refused for the wallet's encryption, which only its removal
// lifts (unlocking does not).
bool liteNewAddressNeedsDecryption(const std::string& error);
LiteImportResult runLiteImportKey(const LiteClientBridge& bridge, std::string& key);
LiteCommandResult runLiteExportKeys(const LiteClientBridge& bridge, const std::string& argument);
LiteSeedExport runLiteExportSeed(const LiteClientBridge& bridge);
// The seed of an encrypted wallet read with its passphrase (wiped), locked or not.
LiteSeedExport runLiteExportSeed(const LiteClientBridge& bridge, std::string& passphrase);
LiteEncryptionStatus runLiteEncryptionStatus(const LiteClientBridge& bridge);
LiteOperationResult runLiteEncrypt(const LiteClientBridge& bridge, std::string& passphrase, bool decrypt);
bool runLiteUnlock(const LiteClientBridge& bridge, std::string& passphrase);
bool runLiteLock(const LiteClientBridge& bridge);

}  // namespace zentara::wallet
