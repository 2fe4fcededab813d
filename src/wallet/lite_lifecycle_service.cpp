/*
 * Creates, opens or restores a light wallet through the bridge and reports what happened without
 * passing on secrets. Each public method builds an attempt with prepareAttempt(), which checks the
 * input and picks the server, and gives it to run() together with a lambda holding the one bridge
 * call that differs. run() stops at a failed attempt, then at a closed gate, and only then makes
 * the call and turns the reply into a result. The seed in a create reply is wiped before run()
 * sees it, and the error text of a failed restore is withheld.
 */
#include "wallet/lite_lifecycle_service.h"

#include <utility>

#include "util/ascii.h"
#include "wallet/lite_secret_text.h"

namespace zentara::wallet {

namespace {

// Keeps only whether a value was given. liteTextMarker receives a bool, so the value itself cannot
// reach the result through this field.
LiteRedactedField redaction(LiteRedactionKind kind, const std::string& value) {
    return LiteRedactedField{kind, !value.empty(), liteTextMarker(!value.empty())};
}

}  // namespace

const char* liteWalletLifecycleModeName(LiteWalletLifecycleMode mode) {
    switch (mode) {
        case LiteWalletLifecycleMode::CreateNew: return "CreateNew";
        case LiteWalletLifecycleMode::OpenExisting: return "OpenExisting";
        case LiteWalletLifecycleMode::RestoreFromSeed: return "RestoreFromSeed";
    }
    return "Unknown";
}

// A case-sensitive search for any one of the marks; an empty error gives false.
bool isServerWarmingUp(const std::string& error) {
    for (const char* mark : {"-28", "Activating best chain", "warming up", "Loading block", "Verifying blocks",
                             "Rescanning"}) {
        if (error.find(mark) != std::string::npos) return true;
    }
    return false;
}

LiteWalletLifecycleService::LiteWalletLifecycleService(LiteBuildCapabilities capabilities,
                                                       LiteConnectionConfig config,
                                                       const LiteClientBridge* bridge, Options options)
    : config_(std::move(config)),
      bridge_(bridge),
      gate_("lite wallet lifecycle", capabilities, bridge, std::move(options)) {}

LiteSyncStatus LiteWalletLifecycleService::availabilityStatus() const { return gate_.status(config_); }

// Fills in mode, redactions and the bridge flag before anything can fail, so a refused attempt
// still tells what was asked. A validation error is reported ahead of a server error: a restore
// with neither a seed nor a usable server says that the seed phrase is required.
LiteLifecycleAttempt LiteWalletLifecycleService::prepareAttempt(LiteWalletLifecycleMode mode,
                                                                const std::string& serverUrl,
                                                                std::vector<LiteRedactedField> redactions, bool valid,
                                                                const std::string& validationError) const {
    LiteLifecycleAttempt attempt;
    attempt.mode = mode;
    attempt.bridgeCallsEnabled = gate_.bridgeCallsEnabled();
    attempt.redactions = std::move(redactions);
    if (!valid) {
        attempt.error = validationError;
        return attempt;
    }
    const LiteServerSelection selection =
        selectRequestedLiteServer(config_, serverUrl, "lite lifecycle server URL is not usable");
    if (!selection.ok) {
        attempt.error = selection.error;
        return attempt;
    }
    attempt.ok = true;
    attempt.server = selection.server;
    attempt.index = selection.index;
    attempt.custom = selection.custom;
    return attempt;
}

// Defined here rather than in the header because its callers are all in this file; a call from
// another source file would not link. `call` takes the chosen server's URL and returns a
// LiteBridgeResult.
template <typename Call>
LiteWalletLifecycleResult LiteWalletLifecycleService::run(LiteLifecycleAttempt attempt, Call call) const {
    LiteWalletLifecycleResult result;
    result.mode = attempt.mode;
    if (!attempt.ok) {
        result.status = liteStatus(LiteSyncStatus::Failed, attempt.error);
        result.error = attempt.error;
        // The attempt is moved only after its error has been copied out; the same holds for the
        // other exits, which read the attempt first and move it last.
        result.attempt = std::move(attempt);
        return result;
    }
    // This must precede the call: the lambdas use bridge_ without a null test and rely on the gate
    // having refused a null bridge.
    if (availability() != LiteGateResult::Ready) {
        result.status = availabilityStatus();
        result.error = result.status.message;
        result.attempt = std::move(attempt);
        return result;
    }
    const LiteBridgeResult reply = call(attempt.server.url);
    result.bridgeCalled = true;
    // The marker describes the text that belongs to the outcome, the output on success and the
    // error on failure, and tells only whether it was empty.
    result.response = liteTextMarker(reply.ok ? !reply.output.empty() : !reply.error.empty());
    if (reply.ok) {
        // ok means that the bridge call succeeded, not that a wallet is open. A successful reply
        // with empty output gives ok and clientReady true but walletReady false, so callers have
        // to look at walletReady as well.
        result.ok = true;
        result.walletFiles = parseLiteWalletFileEvents(reply.output);
        result.clientReady = true;
        result.walletReady = !reply.output.empty();
        // An answer without text opened nothing: the controller logs this message as the failure.
        result.status = liteStatus(LiteSyncStatus::Ready,
                                   result.walletReady ? "lite wallet lifecycle bridge call completed; the wallet is open"
                                                      : "lite wallet lifecycle bridge call completed without a wallet");
    } else {
        result.status = liteStatus(LiteSyncStatus::Failed, "lite wallet lifecycle bridge call failed");
        // File events and the warming-up flag are taken from the raw error even for a restore, so
        // they survive when the text itself is held back.
        result.walletFiles = parseLiteFailureFileEvents(reply.error);
        result.serverWarmingUp = isServerWarmingUp(reply.error);
        // A restore's failure can quote the seed phrase; create and open failures name the
        // server's trouble, which the user needs to read.
        const bool carryError = attempt.mode != LiteWalletLifecycleMode::RestoreFromSeed && !reply.error.empty();
        result.error = carryError ? reply.error : result.status.message;
    }
    result.attempt = std::move(attempt);
    return result;
}

LiteWalletLifecycleResult LiteWalletLifecycleService::createNew(const LiteWalletCreateRequest& request) const {
    auto attempt = prepareAttempt(LiteWalletLifecycleMode::CreateNew, request.serverUrl,
                                  {redaction(LiteRedactionKind::Passphrase, request.passphrase)}, true, {});
    // Declared outside the lambda so that the file events read from the raw reply outlive the
    // wipe.
    std::optional<LiteWalletFileEvents> files;
    auto result = run(std::move(attempt), [&](const std::string& url) {
        LiteBridgeResult reply = bridge_->initializeNew(request.noCertVerification, url);
        // The reply carries the new wallet's seed; only whether there was one matters here.
        if (!reply.output.empty()) {
            // Has to run before the wipe, which destroys the text that the events are read from.
            files = parseLiteWalletFileEvents(reply.output);
            secureWipeString(reply.output);
            reply.output = "<seed>";
        }
        return reply;
    });
    // run() could parse only "<seed>", so the events saved from the real reply replace its own.
    // Without a saved set, such as after a failure with empty output, those found by run() stay.
    if (files) result.walletFiles = std::move(files);
    return result;
}

LiteWalletLifecycleResult LiteWalletLifecycleService::openExisting(const LiteWalletOpenRequest& request) const {
    auto attempt = prepareAttempt(LiteWalletLifecycleMode::OpenExisting, request.serverUrl,
                                  {redaction(LiteRedactionKind::WalletPath, request.walletPath),
                                   redaction(LiteRedactionKind::Passphrase, request.passphrase)},
                                  true, {});
    return run(std::move(attempt), [&](const std::string& url) {
        return bridge_->initializeExisting(request.noCertVerification, url);
    });
}

LiteWalletLifecycleResult LiteWalletLifecycleService::restoreFromSeed(const LiteWalletRestoreRequest& request) const {
    // Looked at in place: a copy of the phrase would be freed unwiped.
    const bool hasSeed = !util::trimmed(request.seedPhrase, util::kSpaces).empty();
    auto attempt = prepareAttempt(LiteWalletLifecycleMode::RestoreFromSeed, request.serverUrl,
                                  {redaction(LiteRedactionKind::SeedPhrase, request.seedPhrase),
                                   redaction(LiteRedactionKind::WalletPath, request.walletPath),
                                   redaction(LiteRedactionKind::Passphrase, request.passphrase)},
                                  hasSeed, "restore seed phrase is required");
    // Capturing the request by reference is sound because run() calls the lambda before it
    // returns; a deferred call would need its own copy of the seed phrase.
    return run(std::move(attempt), [&](const std::string& url) {
        return bridge_->initializeFromSeed(request.noCertVerification, url, request.seedPhrase, request.birthdayHeight,
                                           request.addressCount, request.overwrite);
    });
}

}  // namespace zentara::wallet
