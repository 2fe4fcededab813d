/*
 * Declares the service that creates, opens or restores a light wallet, with its requests and
 * results. A request is turned into a LiteLifecycleAttempt, which records the chosen server or the
 * reason there is none, and the attempt is then carried inside the LiteWalletLifecycleResult.
 * Secrets from a request appear in the attempt only as LiteRedactedField entries, which hold a
 * presence flag and a marker. The service reads a configuration fixed at construction and asks its
 * gate anew on each call.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wallet/lite_client_bridge.h"
#include "wallet/lite_connection_config.h"
#include "wallet/lite_gate.h"
#include "wallet/lite_status.h"
#include "wallet/lite_wallet_files.h"

namespace zentara::wallet {

enum class LiteWalletLifecycleMode : std::int32_t { CreateNew = 0, OpenExisting = 1, RestoreFromSeed = 2 };

const char* liteWalletLifecycleModeName(LiteWalletLifecycleMode mode);

struct LiteWalletCreateRequest {
    bool noCertVerification = false;
    std::string serverUrl;
    std::string passphrase;
};

struct LiteWalletOpenRequest {
    bool noCertVerification = false;
    std::string serverUrl;
    std::string walletPath;
    std::string passphrase;
};

// seedPhrase must hold more than spaces, or the restore is refused before a server is chosen. The
// birthday height, address count and overwrite flag go to the bridge unchanged, zeros included.
struct LiteWalletRestoreRequest {
    bool noCertVerification = false;
    std::string serverUrl;
    std::string seedPhrase;
    std::uint64_t birthdayHeight = 0;
    std::uint64_t addressCount = 0;
    bool overwrite = false;
    std::string walletPath;
    std::string passphrase;
};

enum class LiteRedactionKind : std::int32_t { SeedPhrase = 0, Passphrase = 1, WalletPath = 2, BridgeResponse = 3 };

// Safe to show in place of the field it describes: text is a marker derived from present, never
// the value.
struct LiteRedactedField {
    LiteRedactionKind kind = LiteRedactionKind::SeedPhrase;
    bool present = false;
    std::string text;
};

// What was decided before any bridge call. server, index and custom have meaning only when ok is
// true; otherwise error gives the reason.
struct LiteLifecycleAttempt {
    bool ok = false;
    LiteWalletLifecycleMode mode = LiteWalletLifecycleMode::CreateNew;
    LiteServerEntry server;
    std::uint64_t index = 0;
    bool custom = false;
    bool bridgeCallsEnabled = false;
    std::vector<LiteRedactedField> redactions;
    std::string error;
};

struct LiteWalletLifecycleResult {
    // True once the bridge call succeeded; whether a wallet was opened is told by walletReady.
    bool ok = false;
    // False when the attempt or the gate refused, which tells such a refusal from a failure
    // reported by the library.
    bool bridgeCalled = false;
    bool clientReady = false;
    bool walletReady = false;
    LiteWalletLifecycleMode mode = LiteWalletLifecycleMode::CreateNew;
    LiteLifecycleAttempt attempt;
    LiteSyncStatus status;
    // A marker for the reply, never its text; it keeps this default when no call was made.
    std::string response = "<empty>";
    std::string error;
    // The library's failure named a server that is still starting up.
    bool serverWarmingUp = false;
    // What the library did to the wallet's files on the way (a recovery, files set aside).
    std::optional<LiteWalletFileEvents> walletFiles;
};

// True when a failure text says the server is still starting up and worth retrying soon.
bool isServerWarmingUp(const std::string& error);

// One create, open or restore step against one light server. Holds no changing state.
class LiteWalletLifecycleService {
public:
    using Options = LiteGate::Options;

    LiteWalletLifecycleService(LiteBuildCapabilities capabilities, LiteConnectionConfig config,
                               const LiteClientBridge* bridge, Options options);

    // Asks the gate about the stored configuration only; a server named in a request is checked
    // separately in prepareAttempt().
    LiteGateResult availability() const { return gate_.check(config_); }
    LiteSyncStatus availabilityStatus() const;

    LiteWalletLifecycleResult createNew(const LiteWalletCreateRequest& request) const;
    LiteWalletLifecycleResult openExisting(const LiteWalletOpenRequest& request) const;
    LiteWalletLifecycleResult restoreFromSeed(const LiteWalletRestoreRequest& request) const;

private:
    LiteLifecycleAttempt prepareAttempt(LiteWalletLifecycleMode mode, const std::string& serverUrl,
                                        std::vector<LiteRedactedField> redactions, bool valid,
                                        const std::string& validationError) const;
    template <typename Call>
    LiteWalletLifecycleResult run(LiteLifecycleAttempt attempt, Call call) const;

    LiteConnectionConfig config_;
    // Not owned, so it must outlive the service. It may be null: the gate then reports
    // BridgeUnavailable and no call is made.
    const LiteClientBridge* bridge_;
    LiteGate gate_;
};

}  // namespace zentara::wallet
