/*
 * Drives the wallet controller through create, open and restore jobs against a fake library whose
 * replies the tests script. A test starts a job, waits for its busy flag to drop, then polls, and
 * only that poll makes the result visible to the checks. Jobs from createWalletAsync and
 * openWalletAsync pair openBusy with pollOpenOutcome, while the begin calls pair requestBusy with
 * pollLifecycleResult. Encrypting or unlocking with a passphrase goes on after the poll, so those
 * checks wait again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "wallet/controller_fixture.h"

namespace zentara::wallet {
namespace {

using test::ControllerTest;
using test::waitFor;
using test::servers;

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ControllerTest, JobsExcludeEachOtherAndAnOpenWallet) {
    // Holds the create job inside the library call until the test lets it go, so the busy checks
    // below can't race with its end. It is atomic because the job's thread reads it while the
    // test's thread writes it.
    std::atomic<bool> release{false};
    lib().onInitialize([&](const std::string&, const std::string&) -> test::FakeLiteLibrary::Reply {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::string("OK");
    });
    auto& c = make();
    ASSERT_TRUE(c.createWalletAsync());
    EXPECT_EQ(c.status().state, LiteSyncStatus::Busy);
    EXPECT_EQ(c.status().message, "creating wallet");
    EXPECT_FALSE(c.openWalletAsync());
    // Both families of calls are refused while a create runs, so they share one exclusion even
    // though each has its own busy flag.
    EXPECT_FALSE(c.beginOpenWalletAsync({}));
    release = true;
    ASSERT_TRUE(waitFor([&] { return !c.openBusy(); }));
    int opened = 0;
    // Set after the job has ended but before the poll: a count of 1 shows that the poll runs the
    // callback, not the job's thread.
    c.setOnOpen([&] { ++opened; });
    c.pollOpenOutcome();
    EXPECT_TRUE(c.walletOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(c.status().state, LiteSyncStatus::Synced);
    // No job is running any more, so this refusal and the restore's below come from the wallet
    // being open.
    EXPECT_FALSE(c.openWalletAsync());
    LiteWalletRestoreRequest restore;
    restore.seedPhrase = "abandon abandon";
    restore.passphrase = "pw";
    EXPECT_FALSE(c.beginRestoreWalletAsync(restore));
}

TEST_F(ControllerTest, PreferredServerIsTriedFirstAndOnce) {
    auto config = servers({"https://a.example", "https://b.example", "http://remote.example", "https://b.example"});
    config.preferredUrl = "https://b.example";
    // Each attempt has to fail, or the job would stop at the first server and the rest of the
    // order would stay unseen.
    lib().onInitialize([](const std::string&, const std::string&) { return std::string("Error: down"); });
    auto& c = make(config);
    ASSERT_TRUE(c.openWalletAsync());
    ASSERT_TRUE(waitFor([&] { return !c.openBusy(); }));
    c.pollOpenOutcome();
    std::vector<std::string> tried;
    for (const auto& call : lib().calls()) {
        // For an initialize call the fake records the server's URL as the command.
        if (call.entry == "initialize_existing") tried.push_back(call.command);
    }
    // Four entries give two attempts: b moves to the front as the preferred one, its two listings
    // count once, a follows, and the http remote entry is never tried.
    EXPECT_EQ(tried, (std::vector<std::string>{"https://b.example", "https://a.example"}));
}

TEST_F(ControllerTest, NoUsableServerRefusesAtOnce) {
    LiteConnectionConfig none;
    none.selectionMode = LiteServerSelectionMode::Random;
    auto& c = make(none);
    const auto before = logCount();
    // The refusal is immediate: the status and error are already set when the call returns, with
    // no wait or poll.
    EXPECT_FALSE(c.openWalletAsync());
    EXPECT_EQ(c.status().state, LiteSyncStatus::Failed);
    EXPECT_EQ(c.lastOpenError(), "no usable lite servers are configured");
    EXPECT_TRUE(contains(logSince(before), "Open blocked: no usable lite servers are configured"));
    EXPECT_FALSE(c.beginCreateWalletAsync({}));
    // A refused start must leave neither busy flag set, since no job exists that would clear it.
    EXPECT_FALSE(c.openBusy());
    EXPECT_FALSE(c.requestBusy());
}

TEST_F(ControllerTest, RolloutRefusalBlocksTheOpenJob) {
    // The third argument is the refusal text, which comes back unchanged as the open error and,
    // after "Create blocked: ", in the log.
    auto& c = make(servers({"https://a.example"}), true, "Rolling out gradually.");
    EXPECT_EQ(c.status().state, LiteSyncStatus::NotAvailable);
    const auto before = logCount();
    EXPECT_FALSE(c.createWalletAsync());
    EXPECT_EQ(c.lastOpenError(), "Rolling out gradually.");
    EXPECT_TRUE(contains(logSince(before), "Create blocked: Rolling out gradually."));
}

TEST_F(ControllerTest, WarmingUpServerKeepsItsTextAndShortensTheRetry) {
    lib().onInitialize([](const std::string&, const std::string& url) -> test::FakeLiteLibrary::Reply {
        if (url == "https://a.example") return std::string("Error: -28 Loading block index...");
        if (url == "https://b.example") return std::string("Error: connection refused");
        return std::string("");
    });
    auto& c = make(servers({"https://a.example", "https://b.example", "https://c.example"}));
    const auto before = logCount();
    ASSERT_TRUE(c.openWalletAsync());
    ASSERT_TRUE(waitFor([&] { return !c.openBusy(); }));
    c.pollOpenOutcome();
    EXPECT_FALSE(c.walletOpen());
    // Servers b and c fail after a, yet a's text is the one kept: a warming-up reply outranks
    // later failures, because it tells the caller that a retry soon may work.
    EXPECT_EQ(c.lastOpenError(), "Error: -28 Loading block index...");
    EXPECT_TRUE(c.lastOpenWarmingUp());
    const auto lines = logSince(before);
    EXPECT_TRUE(contains(lines, "Opening wallet — trying 3 server(s)"));
    EXPECT_TRUE(contains(lines, "  https://c.example: unreachable")) << "an empty reply is a failed attempt";
    EXPECT_TRUE(contains(
        lines, "Open failed: Error: -28 Loading block index...  (a server is warming up — will retry shortly)"));
}

TEST_F(ControllerTest, CreateKeepsNothingOfTheSeed) {
    lib().onInitialize([](const std::string&, const std::string&) {
        return std::string(R"({"seed":"abandon ability able about","birthday":120})");
    });
    const auto before = logCount();
    // The log count is taken before the controller is built, so lines logged during construction
    // are searched for the seed too.
    auto& c = make();
    ASSERT_TRUE(c.createWalletAsync());
    ASSERT_TRUE(waitFor([&] { return !c.openBusy(); }));
    c.pollOpenOutcome();
    EXPECT_TRUE(c.walletOpen());
    for (const auto& line : logSince(before)) EXPECT_EQ(line.find("abandon"), std::string::npos) << line;
    // The reply holds a seed and no "OK" or result field, and still counts as a successful create.
    EXPECT_TRUE(contains(logSince(before), "Wallet ready via https://a.example"));
}

TEST_F(ControllerTest, RestoreWithoutSeedStopsAfterTheFirstServer) {
    auto& c = make(servers({"https://a.example", "https://b.example"}));
    const auto before = logCount();
    LiteWalletRestoreRequest request;
    request.seedPhrase = "  ";
    // A seed of blanks does not stop the job from starting; the job itself finds the fault, so the
    // error shows only after the poll.
    ASSERT_TRUE(c.beginRestoreWalletAsync(request));
    ASSERT_TRUE(waitFor([&] { return !c.requestBusy(); }));
    c.pollLifecycleResult();
    EXPECT_EQ(c.lastOpenError(), "restore seed phrase is required");
    // The fault lies in the request, so no other server could mend it: the library is never called
    // and no server is logged as failed.
    EXPECT_TRUE(lib().calls().empty());
    for (const auto& line : logSince(before)) EXPECT_EQ(line.find(" failed: "), std::string::npos) << line;
}

TEST_F(ControllerTest, SecondServerOpensAndThePassphraseEncrypts) {
    lib().onInitialize([](const std::string&, const std::string& url) -> test::FakeLiteLibrary::Reply {
        if (url == "https://a.example") return std::string("Error: Verifying blocks");
        return std::string("OK");
    });
    auto& c = make(servers({"https://a.example", "https://b.example"}));
    const auto before = logCount();
    LiteWalletRestoreRequest request;
    request.seedPhrase = "abandon ability able";
    request.passphrase = "hunter2";
    ASSERT_TRUE(c.beginRestoreWalletAsync(request));
    ASSERT_TRUE(waitFor([&] { return !c.requestBusy(); }));
    c.pollLifecycleResult();
    EXPECT_TRUE(c.walletOpen());
    // The first server's failure must not linger as the open error once the second has opened the
    // wallet.
    EXPECT_EQ(c.lastOpenError(), "");
    ASSERT_TRUE(lib().waitForCommand("encrypt")) << "the passphrase is applied off the UI thread";
    const auto lines = logSince(before);
    EXPECT_TRUE(contains(lines, "RestoreFromSeed: wallet ready"));
    EXPECT_TRUE(contains(lines, "  https://a.example: lite wallet lifecycle bridge call failed"))
        << "a restore's library error may quote the seed";
    bool encrypted = false;
    for (const auto& call : lib().calls()) {
        if (call.command == "encrypt") {
            encrypted = true;
            EXPECT_EQ(call.arguments, "hunter2");
        }
        // Compares two truths, so it fails both when encrypt lacks the passphrase and when any
        // other call carries it.
        EXPECT_EQ(call.arguments.find("hunter2") != std::string::npos, call.command == "encrypt");
    }
    EXPECT_TRUE(encrypted);
}

TEST_F(ControllerTest, EmptyPassphraseAppliesNothing) {
    auto& c = make();
    ASSERT_TRUE(c.beginCreateWalletAsync({}));
    ASSERT_TRUE(waitFor([&] { return !c.requestBusy(); }));
    c.pollLifecycleResult();
    EXPECT_TRUE(c.walletOpen());
    EXPECT_EQ(c.lastLifecycleResult().mode, LiteWalletLifecycleMode::CreateNew);
    // Waits for the sync to finish before looking, as a missing encrypt proves little while
    // commands may still be on their way.
    ASSERT_TRUE(waitFor([&] { return c.syncFinished(); }));
    for (const auto& command : lib().executedCommands()) EXPECT_NE(command, "encrypt");
}

TEST_F(ControllerTest, OpenRequestCarriesTheLibraryErrorAndUnlockFailureIsLogged) {
    lib().onInitialize([](const std::string&, const std::string&) {
        return std::string("Error: Couldn't get network from server: warming up");
    });
    auto& c = make();
    LiteWalletOpenRequest open;
    open.passphrase = "pw";
    ASSERT_TRUE(c.beginOpenWalletAsync(open));
    ASSERT_TRUE(waitFor([&] { return !c.requestBusy(); }));
    c.pollLifecycleResult();
    // Unlike a restore, an open passes on the library's own words, and the warming-up flag is set
    // along with them.
    EXPECT_EQ(c.lastOpenError(), "Error: Couldn't get network from server: warming up");
    EXPECT_TRUE(c.lastOpenWarmingUp());

    // The same controller tries again with new replies, which also shows that a failed open leaves
    // it free to start another job.
    lib().onInitialize([](const std::string&, const std::string&) { return std::string("OK"); });
    lib().onExecute([](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        if (command == "unlock") return std::string(R"({"result": "error", "error": "wrong password"})");
        return std::string(R"({"result": "success"})");
    });
    const auto before = logCount();
    ASSERT_TRUE(c.beginOpenWalletAsync(open));
    ASSERT_TRUE(waitFor([&] { return !c.requestBusy(); }));
    c.pollLifecycleResult();
    EXPECT_TRUE(c.walletOpen());
    // The unlock fails after the wallet is already open, so it is reported only in the log and the
    // wallet stays open.
    EXPECT_TRUE(
        waitFor([&] { return contains(logSince(before), "wallet opened but unlock failed (wrong passphrase?)"); }));
}

TEST_F(ControllerTest, EncryptionFailureAfterCreateIsLoggedAndTheWalletStaysOpen) {
    lib().onExecute([](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        // Encrypt itself succeeds and only the save after it fails, so the logged line joins the
        // general warning, the in-memory note and the library's "disk full".
        if (command == "save") return std::string(R"({"result":"error","error":"disk full"})");
        return std::string(R"({"result": "success"})");
    });
    auto& c = make();
    const auto before = logCount();
    LiteWalletCreateRequest create;
    create.passphrase = "pw";
    ASSERT_TRUE(c.beginCreateWalletAsync(create));
    ASSERT_TRUE(waitFor([&] { return !c.requestBusy(); }));
    c.pollLifecycleResult();
    EXPECT_TRUE(c.walletOpen());
    EXPECT_TRUE(waitFor([&] {
        return contains(logSince(before),
                        "wallet created/restored but ENCRYPTION FAILED — wallet is NOT encrypted: wallet encrypted "
                        "in memory but saving to disk failed: disk full");
    }));
}

}  // namespace
}  // namespace zentara::wallet
