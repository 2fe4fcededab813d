/*
 * Drives the steps that turn an encrypted wallet into a decrypted one: unlock, export, stop the
 * node, rename the wallet file, restart and import. Each step is a static function that reaches
 * the outside through a gateway, and the fakes here stand in for RPC, node, files and import.
 * Tests set the fakes' answers, run one step, and check its result and the calls it made. Time is
 * simulated, so long waits finish at once. The plan builder, the step texts and the progress
 * record are tested without gateways.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "security/decrypt_workflow.h"

namespace zentara::security {
namespace {

using Executor = WalletSecurityWorkflowExecutor;

// The error fields are copied out whatever the return value, so a test can pair a failure with an
// empty text to reach a step's default message.
struct FakeRpc : Executor::RpcGateway {
    bool unlockOk = true;
    std::string unlockError;
    bool exportOk = true;
    std::string exportError;
    int answersLeft = 0;  // getInfo answers this many times, then fails
    int getInfoCalls = 0;
    bool stopCalled = false;
    std::vector<std::string> exported;

    bool unlockWallet(const std::string&, int, std::string& error) override {
        error = unlockError;
        return unlockOk;
    }
    bool exportWallet(const std::string& name, int, std::string& error) override {
        exported.push_back(name);
        error = exportError;
        return exportOk;
    }
    bool stopDaemon(std::string& error) override {
        // Fails each time, which lets a test show that the stop step does not depend on the reply.
        stopCalled = true;
        error = "Stop RPC failed";
        return false;
    }
    bool getInfo(std::string& error) override {
        ++getInfoCalls;
        // With answersLeft = 3, three calls succeed and the fourth reports the node as down.
        if (answersLeft > 0) {
            --answersLeft;
            return true;
        }
        error = "down";
        return false;
    }
};

// Works as a simulated clock: sleepMs adds to slept without waiting, and cancellation is derived
// from the same total, so it sets in at a repeatable moment in the middle of a wait.
struct FakeDaemon : Executor::DaemonGateway {
    bool embedded = false;
    // A negative value means that the run is never cancelled.
    int cancelAfterMs = -1;
    int slept = 0;
    int stops = 0;
    int starts = 0;
    bool usesEmbeddedDaemon() override { return embedded; }
    void stopEmbeddedDaemon() override { ++stops; }
    bool startEmbeddedDaemon() override {
        ++starts;
        return true;
    }
    bool isCancelled() override { return cancelAfterMs >= 0 && slept >= cancelAfterMs; }
    bool isShuttingDown() override { return false; }
    void sleepMs(int ms) override { slept += ms > 0 ? ms : 0; }
};

struct FakeFiles : Executor::FileGateway {
    std::string dir = "/d/";
    bool renameOk = true;
    std::string renameError;
    std::string dataDir() override { return dir; }
    bool renameFile(const Executor::Context&, std::string& error) override {
        error = renameError;
        return renameOk;
    }
};

// The encryption query itself succeeds each time; imports counts attempts, so a test can tell a
// refusal before the import from a failed import.
struct FakeImport : Executor::ImportGateway {
    bool encrypted = false;
    bool importOk = true;
    int imports = 0;
    bool importWallet(const std::string&, int, std::string& error) override {
        ++imports;
        error = importOk ? "" : "bad dump";
        return importOk;
    }
    bool walletEncrypted(bool& out, std::string&) override {
        out = encrypted;
        return true;
    }
};

TEST(DecryptWorkflowTest, PlanGluesNamesToTheDataDirectory) {
    const auto plan = buildDecryptPlan("C:\\d\\", 42);
    EXPECT_EQ(plan.exportName, "vantordecryptexport42");
    EXPECT_EQ(plan.exportPath, "C:\\d\\vantordecryptexport42");
    EXPECT_EQ(plan.walletPath, "C:\\d\\wallet.dat");
    EXPECT_EQ(plan.backupPath, "C:\\d\\wallet.dat.encrypted.bak");
    // No separator is added between directory and name, so callers must pass a directory that
    // already ends in one.
    EXPECT_EQ(buildDecryptPlan("/x", 0).exportPath, "/xvantordecryptexport0");
}

TEST(DecryptWorkflowTest, StepTextsAndIndices) {
    // Indices out of range are clamped to the first or last step, while a cast value that names no
    // step gets an empty text below.
    EXPECT_EQ(decryptStepFromIndex(-3), DecryptStep::Unlock);
    EXPECT_EQ(decryptStepFromIndex(9), DecryptStep::ImportKeys);
    EXPECT_STREQ(decryptStepStatusText(static_cast<DecryptStep>(6)), "");
    EXPECT_STREQ(decryptStepStatusText(DecryptStep::BackupWallet), "Backing up encrypted wallet...");
    EXPECT_STREQ(decryptStepName(DecryptStep::RestartDaemon), "Restarting daemon");
    EXPECT_TRUE(isStepDone(DecryptStep::StopDaemon, DecryptStep::ExportKeys));
    // A step counts as done once the current step is past it; the current one is still in
    // progress.
    EXPECT_FALSE(isStepDone(DecryptStep::StopDaemon, DecryptStep::StopDaemon));
}

TEST(DecryptWorkflowTest, RefusalsGiveTheirTexts) {
    FakeRpc rpc;
    rpc.unlockOk = false;
    auto unlock = Executor::unlockStep("pw", rpc, 600);
    // The gateway gave no reason, so the step uses its default text. A given reason replaces that
    // text here, whereas the export and backup steps append it after a colon.
    EXPECT_EQ(unlock.message, "Incorrect passphrase");
    EXPECT_TRUE(unlock.retryable);
    rpc.unlockError = "RPC client unavailable";
    EXPECT_EQ(Executor::unlockStep("pw", rpc, 600).message, "RPC client unavailable");

    FakeFiles files;
    rpc.exportOk = false;
    auto exported = Executor::exportStep(rpc, files, 7, 300);
    EXPECT_EQ(exported.message, "Export failed");
    // The plan is filled in even though the export failed, and the backup checks below reuse it.
    EXPECT_EQ(exported.plan.exportPath, "/d/vantordecryptexport7");
    rpc.exportError = "locked";
    EXPECT_EQ(Executor::exportStep(rpc, files, 7, 300).message, "Export failed: locked");

    EXPECT_TRUE(Executor::stopStep(rpc).ok);  // a failed stop request still moves on
    EXPECT_TRUE(rpc.stopCalled);

    files.renameOk = false;
    EXPECT_EQ(Executor::backupStep(files, exported.plan).message, "Failed to rename wallet.dat");
    files.renameError = "busy";
    EXPECT_EQ(Executor::backupStep(files, exported.plan).message, "Failed to rename wallet.dat: busy");
}

TEST(DecryptWorkflowTest, AwaitStopWaitsUntilTheNodeIsGone) {
    FakeRpc rpc;
    FakeDaemon daemon;
    rpc.answersLeft = 3;
    // A failing getInfo is the success signal here: three answers show the node still running, and
    // the fourth call finds it gone.
    EXPECT_TRUE(Executor::awaitStopStep(daemon, rpc, 60, 1000).ok);
    EXPECT_EQ(rpc.getInfoCalls, 4);

    FakeRpc stubborn;
    stubborn.answersLeft = 1000;
    FakeDaemon clock;
    const auto result = Executor::awaitStopStep(clock, stubborn, 60, 1000);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Daemon did not stop");
    // 60 probes with 1000 ms after each make 60000 ms of simulated time before the step gives up.
    EXPECT_EQ(clock.slept, 60000);
}

TEST(DecryptWorkflowTest, RestartProbesAndHonoursCancellation) {
    FakeRpc rpc;
    rpc.answersLeft = 1;
    FakeDaemon daemon;
    EXPECT_TRUE(Executor::restartStep(daemon, rpc, 2000, 1000, 60).ok);
    EXPECT_EQ(daemon.stops + daemon.starts, 0);  // not the program's node
    // The first wait of 2000 ms and one interval of 1000 ms pass before the first probe, which is
    // answered.
    EXPECT_EQ(daemon.slept, 3000);

    FakeRpc silent;
    FakeDaemon never;
    const auto failed = Executor::restartStep(never, silent, 2000, 1000, 60);
    EXPECT_EQ(failed.message, "Daemon failed to restart");
    EXPECT_EQ(silent.getInfoCalls, 60);
    // With no probes allowed the restart was never confirmed, so it counts as failed.
    EXPECT_EQ(Executor::restartStep(never, silent, 0, 0, 0).message, "Daemon failed to restart");

    FakeDaemon cancelled;
    // Cancellation falls inside the first wait of 2000 ms. The limit of 600 below holds just when
    // that wait is cut into short slices with a check between them; one long sleep would reach
    // 2000.
    cancelled.cancelAfterMs = 500;
    FakeRpc unasked;
    const auto aborted = Executor::restartStep(cancelled, unasked, 2000, 1000, 60);
    EXPECT_FALSE(aborted.ok);
    // An empty message tells a cancelled run apart from a failed one, which carries a text to
    // show.
    EXPECT_TRUE(aborted.message.empty());
    EXPECT_EQ(unasked.getInfoCalls, 0);
    EXPECT_LE(cancelled.slept, 600);

    FakeDaemon embedded;
    embedded.embedded = true;
    FakeRpc back;
    back.answersLeft = 1;
    // Both delays are zero and one probe is allowed, so the result rests on the stop, the start
    // and a single answer.
    EXPECT_TRUE(Executor::restartStep(embedded, back, 0, 0, 1).ok);
    EXPECT_EQ(embedded.stops, 1);
    EXPECT_EQ(embedded.starts, 1);
}

TEST(DecryptWorkflowTest, ImportRefusesWhileTheNodeStillHasTheEncryptedWallet) {
    FakeImport importer;
    importer.encrypted = true;
    EXPECT_EQ(Executor::importStep(importer, "/d/x", 1200).message, "The node still has the encrypted wallet");
    // The encryption check comes before the import, so no keys are sent to a node that still has
    // the old wallet loaded.
    EXPECT_EQ(importer.imports, 0);
    importer.encrypted = false;
    EXPECT_TRUE(Executor::importStep(importer, "/d/x", 1200).ok);
    importer.importOk = false;
    EXPECT_EQ(Executor::importStep(importer, "/d/x", 1200).message, "Key import failed: bad dump");
}

TEST(DecryptWorkflowTest, ProgressRecord) {
    DecryptWorkflowState state;
    state.begin(5);
    EXPECT_EQ(state.phase, DecryptPhase::Running);
    EXPECT_EQ(state.statusText, "Unlocking wallet...");
    state.setStep(DecryptStep::StopDaemon, 9);
    EXPECT_EQ(state.statusText, "Stopping daemon...");
    // Moving to another step restarts the step time but keeps the time of the whole run.
    EXPECT_EQ(state.startNs, 5);
    EXPECT_EQ(state.stepStartNs, 9);
    state.fail("Export failed");
    EXPECT_FALSE(state.active);
    // A failure keeps the step at which it happened, so the display can still point to it.
    EXPECT_EQ(state.step, DecryptStep::StopDaemon);
    state.beginBackgroundImport();
    EXPECT_TRUE(state.importing);
    state.reset();
    EXPECT_EQ(state.phase, DecryptPhase::Entry);
    EXPECT_TRUE(state.statusText.empty());
}

}  // namespace
}  // namespace zentara::security
