/*
 * Carries out the single steps of removing a wallet's encryption and keeps the progress state
 * shown beside them. The steps share no state: the export step builds the plan of paths, and the
 * caller hands it on to the backup and the export path to the import. The caller also keeps the
 * order, because the wallet file may move only after the node has stopped. A failed result with an
 * empty message means a cancellation or shutdown, not an error to show.
 */
#include "security/decrypt_workflow.h"

#include <algorithm>

#include "security/key_export_disposal.h"
#include "security/secure_vault.h"

namespace zentara::security {

namespace {

using Executor = WalletSecurityWorkflowExecutor;

// "Export failed" with the detail "disk full" gives "Export failed: disk full"; without a detail
// no colon is left dangling.
std::string withDetail(const char* prefix, const std::string& detail) {
    return detail.empty() ? std::string(prefix) : std::string(prefix) + ": " + detail;
}

bool aborted(Executor::DaemonGateway& daemon) { return daemon.isCancelled() || daemon.isShuttingDown(); }

// Sleeps in slices of at most 100 ms so a cancellation ends the wait quickly.
void interruptibleWait(Executor::DaemonGateway& daemon, int milliseconds) {
    // 250 ms is slept as 100, 100 and 50. An early return is not reported, so callers ask
    // aborted() again afterwards.
    int remaining = milliseconds;
    while (remaining > 0) {
        if (aborted(daemon)) return;
        const int slice = std::min(100, remaining);
        daemon.sleepMs(slice);
        remaining -= slice;
    }
}

}  // namespace

const char* decryptStepStatusText(DecryptStep step) {
    switch (step) {
        case DecryptStep::Unlock: return "Unlocking wallet...";
        case DecryptStep::ExportKeys: return "Exporting wallet keys...";
        case DecryptStep::StopDaemon: return "Stopping daemon...";
        case DecryptStep::BackupWallet: return "Backing up encrypted wallet...";
        case DecryptStep::RestartDaemon: return "Restarting daemon...";
        case DecryptStep::ImportKeys: return "Importing wallet keys...";
    }
    // Reached only by a value outside the enumeration; setStep assigns the result to a
    // std::string, which must not be given a null pointer.
    return "";
}

const char* decryptStepName(DecryptStep step) {
    switch (step) {
        case DecryptStep::Unlock: return "Unlocking wallet";
        case DecryptStep::ExportKeys: return "Exporting wallet keys";
        case DecryptStep::StopDaemon: return "Stopping daemon";
        case DecryptStep::BackupWallet: return "Backing up encrypted wallet";
        case DecryptStep::RestartDaemon: return "Restarting daemon";
        case DecryptStep::ImportKeys: return "Importing wallet keys";
    }
    return "";
}

DecryptStep decryptStepFromIndex(int index) {
    // The bounds are the first and last step numbers: -1 gives Unlock and 9 gives ImportKeys. A
    // step added at the end needs a higher upper bound.
    return static_cast<DecryptStep>(std::clamp(index, 0, 5));
}

bool isStepDone(DecryptStep current, DecryptStep step) {
    // Relies on the enumerators being numbered in running order. The current step itself is not
    // done: at StopDaemon (2), ExportKeys (1) is done and StopDaemon is not.
    return static_cast<std::int32_t>(step) < static_cast<std::int32_t>(current);
}

void wipeSecretString(std::string& text) { security::secureWipe(text); }

void DecryptWorkflowState::reset() { *this = DecryptWorkflowState{}; }

void DecryptWorkflowState::begin(std::int64_t now) {
    setStep(DecryptStep::Unlock, now);
    // Both clocks start equal; later setStep calls move only stepStartNs, so startNs keeps
    // measuring the whole run.
    startNs = now;
}

void DecryptWorkflowState::setStep(DecryptStep next, std::int64_t now) {
    phase = DecryptPhase::Running;
    step = next;
    statusText = decryptStepStatusText(next);
    active = true;
    stepStartNs = now;
}

void DecryptWorkflowState::returnToEntry(std::string text) {
    phase = DecryptPhase::Entry;
    step = DecryptStep::Unlock;
    statusText = std::move(text);
    active = false;
}

// Unlike returnToEntry, leaves the step as it is, so the one that failed can still be told.
void DecryptWorkflowState::fail(std::string text) {
    phase = DecryptPhase::Failed;
    statusText = std::move(text);
    active = false;
}

// Phase and step stay as they are; only the active flag gives way to the importing one.
void DecryptWorkflowState::beginBackgroundImport() {
    active = false;
    importing = true;
}

void DecryptWorkflowState::endBackgroundImport() { importing = false; }

// The prefix is the one sweepKeyExports looks for, so a leftover export is found whatever its
// counter.
std::string makeTempExportName(unsigned long long counter) { return kKeyExportPrefix + std::to_string(counter); }

WalletSecurityWorkflowExecutor::Context buildDecryptPlan(const std::string& dataDir, unsigned long long counter) {
    WalletSecurityWorkflowExecutor::Context plan;
    plan.dataDir = dataDir;
    plan.exportName = makeTempExportName(counter);
    // Plain concatenation: dataDir must end with a separator. "/data/" gives "/data/wallet.dat",
    // while "/data" would give "/datawallet.dat".
    plan.exportPath = dataDir + plan.exportName;
    plan.walletPath = dataDir + "wallet.dat";
    plan.backupPath = dataDir + "wallet.dat.encrypted.bak";
    return plan;
}

Executor::StepResult Executor::unlockStep(const std::string& passphrase, RpcGateway& rpc, int unlockSeconds) {
    std::string error;
    if (rpc.unlockWallet(passphrase, unlockSeconds, error)) return {true, "", false};
    // The only result marked retryable: another passphrase can be tried, and nothing has been
    // exported or moved yet.
    return {false, error.empty() ? std::string("Incorrect passphrase") : error, true};
}

Executor::ExportResult Executor::exportStep(RpcGateway& rpc, FileGateway& files, unsigned long long counter,
                                            int timeoutSeconds) {
    ExportResult result;
    result.plan = buildDecryptPlan(files.dataDir(), counter);
    std::string error;
    // The node is given the bare file name, not the path. The plan is returned on failure too, so
    // the caller knows where a partial export could lie.
    if (rpc.exportWallet(result.plan.exportName, timeoutSeconds, error)) {
        result.ok = true;
    } else {
        result.message = withDetail("Export failed", error);
    }
    return result;
}

Executor::StepResult Executor::stopStep(RpcGateway& rpc) {
    std::string error;
    // The answer is not consulted; whether the node has really gone is for awaitStopStep to find
    // out.
    rpc.stopDaemon(error);
    return {true, "", false};
}

Executor::StepResult Executor::awaitStopStep(DaemonGateway& daemon, RpcGateway& rpc, int attempts, int intervalMs) {
    for (int i = 0; i < attempts; ++i) {
        if (aborted(daemon)) return {false, "", false};
        std::string error;
        if (!rpc.getInfo(error)) return {true, "", false};
        interruptibleWait(daemon, intervalMs);
    }
    // A cancellation during the last wait must be reported as one, not as a node that would not
    // stop.
    if (aborted(daemon)) return {false, "", false};
    return {false, "Daemon did not stop", false};
}

Executor::StepResult Executor::backupStep(FileGateway& files, const Context& plan) {
    std::string error;
    if (files.renameFile(plan, error)) return {true, "", false};
    return {false, withDetail("Failed to rename wallet.dat", error), false};
}

Executor::StepResult Executor::restartStep(DaemonGateway& daemon, RpcGateway& rpc, int settleMs, int restartGapMs,
                                           int probeAttempts) {
    interruptibleWait(daemon, settleMs);
    if (aborted(daemon)) return {false, "", false};
    // Only an embedded daemon is stopped and started here; any other node is merely waited for.
    if (daemon.usesEmbeddedDaemon()) {
        daemon.stopEmbeddedDaemon();
        if (aborted(daemon)) return {false, "", false};
        interruptibleWait(daemon, restartGapMs);
        if (aborted(daemon)) return {false, "", false};
        daemon.startEmbeddedDaemon();
    }
    bool answered = false;
    for (int i = 0; i < probeAttempts; ++i) {
        if (aborted(daemon)) break;
        // Sleeps before each probe, so 30 attempts allow the node at least 30 seconds to answer.
        daemon.sleepMs(1000);
        std::string error;
        if (rpc.getInfo(error)) {
            answered = true;
            break;
        }
    }
    // Cancellation outranks an answer: even a node that is back does not lead on to the import.
    if (aborted(daemon)) return {false, "", false};
    if (answered) return {true, "", false};
    return {false, "Daemon failed to restart", false};
}

Executor::StepResult Executor::importStep(ImportGateway& importer, const std::string& exportPath, int timeoutSeconds) {
    std::string error;
    // Starts as true, so a gateway that reports success without setting it makes the step refuse
    // rather than import.
    bool encrypted = true;
    if (!importer.walletEncrypted(encrypted, error)) return {false, withDetail("Key import failed", error), false};
    if (encrypted) return {false, "The node still has the encrypted wallet", false};
    if (importer.importWallet(exportPath, timeoutSeconds, error)) return {true, "", false};
    return {false, withDetail("Key import failed", error), false};
}

void Executor::clearPinAfterDecrypt(const std::function<void()>& action) {
    // Calling an empty std::function would throw, so having no action is allowed.
    if (action) action();
}

}  // namespace zentara::security
