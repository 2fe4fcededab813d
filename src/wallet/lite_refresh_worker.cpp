// The refresh cycle of the light wallet: what the worker thread runs every 2 seconds.
#include "wallet/lite_reply_parser.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::wallet {

namespace {

void takeEncryption(LiteWalletSnapshot& snapshot, const LiteEncryptionStatus& encryption, std::uint64_t stamp) {
    if (!encryption.ok) return;
    snapshot.hasEncryption = true;
    snapshot.keyStateStamp = stamp;
    snapshot.encrypted = encryption.encrypted;
    snapshot.locked = encryption.locked;
}

// The wallet counts as synced only when its own height has reached the tip that the light
// server reported in this same cycle; a server that did not answer proves nothing.
void correctSyncPosition(LiteWalletSnapshot& snapshot, const LiteClientBridge& bridge) {
    if (!snapshot.hasInfo || !snapshot.latestBlockHeight) return;
    const LiteBridgeResult reply = bridge.execute("height", "");
    if (!reply.ok) return;
    const auto parsed = parseLiteHeightReply(reply.output);
    if (!parsed.ok || parsed.value <= 0) return;
    const std::int64_t height = parsed.value;
    const std::int64_t tip = *snapshot.latestBlockHeight;
    snapshot.hasSync = true;
    if (height >= tip) {
        snapshot.syncComplete = true;
        snapshot.syncProgress = 1.0;
        snapshot.syncedBlocks = static_cast<std::uint64_t>(height);
        snapshot.totalBlocks = static_cast<std::uint64_t>(height);
        return;
    }
    snapshot.syncComplete = false;
    snapshot.syncedBlocks = static_cast<std::uint64_t>(height);
    snapshot.totalBlocks = static_cast<std::uint64_t>(tip);
    snapshot.syncProgress = tip > 0 ? static_cast<double>(height) / static_cast<double>(tip) : 0.0;
}

// What this cycle learnt of the server: its information answered (with its tip) or not, and
// the failure texts of the steps that needed it.
void tellWatch(LiteServerWatch& watch, const LiteRefreshResult& refresh) {
    const auto now = LiteServerWatch::Clock::now();
    for (const auto& step : refresh.stepResults) {
        if (step.command == LiteRefreshCommand::Info && step.ok) {
            watch.noteAnswer(now);
            if (step.info.latestBlockHeight && *step.info.latestBlockHeight > 0) {
                watch.noteHeights(0, static_cast<std::uint64_t>(*step.info.latestBlockHeight), now);
            }
        } else if (!step.ok && !step.serverError.empty()) {
            watch.noteFailure(step.serverError, now);
        }
    }
}

}  // namespace

void runLiteWatchPoll(LiteRefreshContext& context) {
    if (!context.bridge || !context.watch) return;
    const LiteBridgeResult height = context.bridge->execute("height", "");
    if (!height.ok) return;
    const auto parsedHeight = parseLiteHeightReply(height.output);
    if (!parsedHeight.ok || parsedHeight.value <= 0) return;
    std::uint64_t tip = 0;
    std::uint64_t undelivered = 0;
    const LiteBridgeResult status = context.bridge->execute("syncstatus", "");
    if (status.ok) {
        const auto parsedStatus = parseLiteSyncStatusReply(status.output);
        // While a sync runs it knows the server's tip.
        if (parsedStatus.ok && !parsedStatus.value.complete) tip = parsedStatus.value.totalBlocks;
        if (parsedStatus.ok) undelivered = parsedStatus.value.undeliveredTip;
    }
    const auto scanned = static_cast<std::uint64_t>(parsedHeight.value);
    const auto now = LiteServerWatch::Clock::now();
    if (undelivered > scanned) {
        // The server named a tip and sent no blocks up to it: it answers, but not with the chain.
        context.watch->noteHeights(scanned, undelivered, now);
        context.watch->noteFailure(liteUndeliveredTipText(undelivered, scanned), now);
        return;
    }
    context.watch->noteHeights(scanned, tip, now);
}

std::optional<LiteWalletSnapshot> runLiteRefreshCycle(LiteRefreshContext& context) {
    if (!context.walletOpen.load() || !context.bridge) return std::nullopt;
    const LiteSyncResult sync = context.syncService.runStep({});
    // Read before the question: a lock, unlock or save that ends after it makes the answer stale.
    const std::uint64_t stamp = context.bridge->keyStateChanges();
    const LiteEncryptionStatus encryption = runLiteEncryptionStatus(*context.bridge);

    if (context.syncFinished->load()) {
        LiteRefreshRequest request;
        request.wantInfo = request.wantHeight = request.wantBalance = true;
        request.wantAddresses = request.wantNotes = request.wantList = true;
        // A server that answered once and is silent now would hold every syncing command for
        // minutes; a wallet whose server has not answered since it opened answers them from
        // what it holds, at once.
        request.skipSyncingCommandsWhenInfoFails = !context.watch || context.watch->everAnswered();
        if (sync.ok) {
            request.hasSyncStatus = true;
            request.syncStatus = sync.syncStatus;
        }
        const LiteRefreshResult refresh = context.refreshService.run(request);
        if (context.watch) tellWatch(*context.watch, refresh);
        if (refresh.bundle.succeededSteps == 0 && !request.hasSyncStatus) return std::nullopt;
        LiteStateMapping mapping = mapLiteRefreshBundle(refresh);
        if (!mapping.ok) return std::nullopt;
        LiteWalletSnapshot snapshot = std::move(mapping.snapshot);
        takeEncryption(snapshot, encryption, stamp);
        snapshot.hasServerCheck = refresh.executed;
        snapshot.serverReachable = refresh.bundle.hasInfo;
        if (!snapshot.serverReachable && snapshot.hasSync && snapshot.syncComplete) {
            // "No sync running" says nothing about the chain's tip when the server is silent.
            snapshot.hasSync = false;
        }
        correctSyncPosition(snapshot, *context.bridge);
        return snapshot;
    }
    if (!sync.ok) return std::nullopt;
    LiteWalletSnapshot snapshot;
    snapshot.hasSync = true;
    snapshot.syncedBlocks = sync.syncStatus.syncedBlocks;
    snapshot.totalBlocks = sync.syncStatus.totalBlocks;
    snapshot.syncProgress = sync.syncStatus.complete ? 0.0 : sync.syncStatus.progress;
    snapshot.syncComplete = false;
    takeEncryption(snapshot, encryption, stamp);
    return snapshot;
}

std::optional<LiteWalletSnapshot> LiteWalletController::refreshOnce() {
    if (!wallet_open_.load()) return std::nullopt;
    return runLiteRefreshCycle(*refresh_);
}

}  // namespace zentara::wallet
