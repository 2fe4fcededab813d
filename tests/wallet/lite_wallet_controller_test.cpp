/*
 * These tests drive LiteWalletController through the ControllerTest fixture against a fake library
 * whose replies each test scripts with onExecute. Most of them follow one path: install the
 * handler, create the controller with make() or makeOpen(), start a job, let waitFor poll until it
 * ends, then take the result and compare it with the commands the library recorded. The handler
 * goes in before makeOpen() because opening a wallet already sends commands to it. Held jobs spin
 * on an atomic flag while the test thread checks what the controller refuses in the meantime.
 * Handlers often capture locals by reference, so a test has to release its jobs and see them end
 * before those locals go out of scope.
 */
#include "wallet/lite_wallet_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/stalls.h"
#include "wallet/controller_fixture.h"
#include "wallet/lite_secret_text.h"

namespace zentara::wallet {
namespace {

using test::ControllerTest;
using test::waitFor;

// Covers the two helpers without a controller. Wiping must accept an empty string and must
// overwrite the old characters, not merely set the length to zero: a plain clear typically writes
// a terminator at index 0 only, so the check of byte 1 is the one that tells the two apart.
TEST(LiteSecretText, WipeAndRedact) {
    std::string empty;
    secureWipeString(empty);
    EXPECT_TRUE(empty.empty());
    std::string abc = "abc";
    const char* bytes = abc.data();
    secureWipeString(abc);
    EXPECT_TRUE(abc.empty());
    EXPECT_EQ(bytes[0], '\0');
    EXPECT_EQ(bytes[1], '\0');

    // The cases derive from this one key. Error texts may quote it whole or cut short, so a quoted
    // prefix followed by either the single ellipsis character or three dots has to be redacted as
    // well.
    const std::string key = "5HueCGU8rMjxEXxiPuD5BDku4MkFqeZyd4dZ1jvhTVqvbTLvyTJ";
    struct Case {
        std::string text;
        std::string redacted;
    };
    const Case cases[] = {
        {"'" + key + "' was not recognized", "'<redacted>' was not recognized"},
        {"'5HueCGU…' was not recognized", "'<redacted>' was not recognized"},
        {"\"5HueCGU8...\" bad", "\"<redacted>\" bad"},
        {"key " + key + " and again " + key, "key <redacted> and again <redacted>"},
        {"'abc' and 'Wallet is locked'", "'abc' and 'Wallet is locked'"},
    };
    // The second and third cases hold only the first 7 and 8 characters of the key, yet the full
    // key is what is passed in. The last case has quoted words that do not begin the key, so they
    // must come back unchanged.
    for (const auto& c : cases) EXPECT_EQ(redactSecret(c.text, key), c.redacted) << c.text;
}

// Blanks and tabs before the command and between command and arguments are dropped, but trailing
// blanks belong to the arguments: the two spaces after the closing bracket survive. A line of
// blanks only gives no value at all, which is how callers tell it from a command without
// arguments.
TEST(LiteConsoleLine, SplitsTheCommandWordAndKeepsTheRestWhole) {
    EXPECT_FALSE(splitLiteConsoleLine("").has_value());
    EXPECT_FALSE(splitLiteConsoleLine(" \t ").has_value());
    auto split = splitLiteConsoleLine("  balance");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->command, "balance");
    EXPECT_EQ(split->arguments, "");
    split = splitLiteConsoleLine("send  [{\"a\": 1}]  ");
    EXPECT_EQ(split->command, "send");
    EXPECT_EQ(split->arguments, "[{\"a\": 1}]  ");
}

TEST_F(ControllerTest, ConsoleRunsOneLineAtATime) {
    std::atomic<bool> release{false};
    // Only balance is held by the flag, so the info line sent later can finish at once.
    lib().onExecute([&](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        if (command == "balance") {
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::string("{}");
    });
    auto& c = make();
    EXPECT_FALSE(c.runConsoleCommand(" \t"));
    ASSERT_TRUE(c.runConsoleCommand("  balance"));
    EXPECT_FALSE(c.runConsoleCommand("info")) << "the previous line still runs";
    // Setting the flag lets the handler return; consoleBusy() turns false only after that, so the
    // next command must wait for it.
    release = true;
    ASSERT_TRUE(waitFor([&] { return !c.consoleBusy(); }));
    ASSERT_TRUE(c.runConsoleCommand("info")) << "accepted once the result is published, taken or not";
    ASSERT_TRUE(waitFor([&] { return !c.consoleBusy(); }));
    // There is a single result slot. Balance finished first but was not polled, so info replaced
    // it: the first poll gives info and the second finds nothing.
    LiteConsoleResult result;
    ASSERT_TRUE(c.pollConsoleResult(result));
    EXPECT_EQ(result.command, "info");
    EXPECT_FALSE(c.pollConsoleResult(result)) << "the untaken balance result was dropped";
}

TEST_F(ControllerTest, ConsoleKeepsOnlyTheWordOfASecretCommand) {
    // ENCRYPT succeeds and the other commands get an error text, so the shortened command is
    // checked for both outcomes.
    lib().onExecute([](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        if (command == "ENCRYPT") return std::string(R"({"result": "success"})");
        return std::string("Error: bad key");
    });
    auto& c = make();
    // Each pair is the typed line and what the result may show of it. The uppercase ENCRYPT shows
    // that the match ignores case. In the last pair the command word is help, so encrypt is a mere
    // argument and the line stays whole, leading blanks included.
    for (const auto& [line, shown] : std::vector<std::pair<std::string, std::string>>{
             {"ENCRYPT my secret passphrase", "ENCRYPT"}, {"import secret-extended-key-main1qq", "import"},
             {"timport KxSecretWif", "timport"}, {"unlock pw", "unlock"}, {"decrypt pw", "decrypt"},
             {"  help encrypt", "  help encrypt"}}) {
        ASSERT_TRUE(c.runConsoleCommand(line));
        ASSERT_TRUE(waitFor([&] { return !c.consoleBusy(); }));
        LiteConsoleResult result;
        ASSERT_TRUE(c.pollConsoleResult(result));
        EXPECT_EQ(result.command, shown);
    }
    // make() opens no wallet, so the first recorded call is the ENCRYPT line itself.
    const auto calls = lib().calls();
    EXPECT_EQ(calls.front().arguments, "my secret passphrase") << "the library still gets the whole argument";
}

TEST_F(ControllerTest, ConsoleSavesAfterWalletChangingCommandsSpelledExactly) {
    lib().onExecute([](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        if (command == "fail") return std::string("");
        return std::string(R"({"txid": "t", "result": "success"})");
    });
    auto& c = make();
    // A lambda that returns a value cannot use the ASSERT macros, since on failure they return
    // without one; hence EXPECT here. Taking every result before returning also keeps the runs
    // strictly one after another.
    const auto run = [&](const std::string& line) {
        EXPECT_TRUE(c.runConsoleCommand(line));
        EXPECT_TRUE(waitFor([&] { return !c.consoleBusy(); }));
        LiteConsoleResult result;
        EXPECT_TRUE(c.pollConsoleResult(result));
        return result;
    };
    const LiteConsoleResult sent = run("send [{\"address\":\"zs1\",\"amount\":1}]");
    EXPECT_TRUE(sent.ok);
    EXPECT_FALSE(sent.failed());
    // The handler answers SEND with the same success as send, so only the spelling can account for
    // the missing save.
    run("SEND [{\"address\":\"zs1\",\"amount\":1}]");
    run("shield");
    // A save follows send and shield directly, while SEND is followed by shield with no save
    // between them. The exact list also rules out a second save after one command.
    EXPECT_EQ(lib().executedCommands(), (std::vector<std::string>{"send", "save", "SEND", "shield", "save"}));
}

// A save seals an encrypted wallet's keys again: a command the library refused must not cost the
// user their unlock.
TEST_F(ControllerTest, ConsoleSavesNothingAfterACommandTheLibraryRefused) {
    // Refusals come in three shapes: a JSON object with only an error, a plain usage text that is
    // not JSON, and a JSON object whose result is "error". The address zs1rich merely picks the
    // usage text for send; everything unlisted succeeds.
    lib().onExecute([](const std::string& command, const std::string& arguments) -> test::FakeLiteLibrary::Reply {
        if (command == "send" && arguments.find("zs1rich") == std::string::npos) {
            return std::string(R"({"error": "Insufficient verified funds (have 0, need Amount(10000)). NOTE: funds need 4 confirmations before they can be spent."})");
        }
        if (command == "send") return std::string("Couldn't understand JSON: syntax error\nsend - Send ZNTA");
        if (command == "import") return std::string(R"({"result": "error", "error": "Invalid key"})");
        return std::string(R"({"result": "success"})");
    });
    auto& c = make();
    const auto run = [&](const std::string& line) {
        EXPECT_TRUE(c.runConsoleCommand(line));
        EXPECT_TRUE(waitFor([&] { return !c.consoleBusy(); }));
        LiteConsoleResult result;
        EXPECT_TRUE(c.pollConsoleResult(result));
        return result;
    };
    const LiteConsoleResult poor = run("send [{\"address\":\"zs1poor\",\"amount\":1}]");
    EXPECT_FALSE(poor.ok);
    EXPECT_TRUE(poor.failed());
    // A usage text carries neither a txid nor a JSON error, so it could be mistaken for an unclear
    // send. It has to count as a plain failure, because an unknown status would trigger a save.
    const LiteConsoleResult usage = run("send zs1rich 5");
    EXPECT_FALSE(usage.ok) << "a usage text is no success";
    EXPECT_FALSE(usage.sendStatusUnknown()) << "nor a send that may have gone";
    EXPECT_TRUE(usage.failed());
    EXPECT_TRUE(run("import secret-key").failed());
    EXPECT_TRUE(run("lock").ok);
    // The list also shows that lock, though it succeeded, is not followed by a save.
    EXPECT_EQ(lib().executedCommands(), (std::vector<std::string>{"send", "send", "import", "lock"}))
        << "no save after a refusal";
}

// A console send whose status is not known is not told as a success, and it is saved as a sent
// one is: it may have gone.
TEST_F(ControllerTest, AConsoleSendWhoseStatusIsNotKnownIsNoSuccessAndIsSaved) {
    // The reply holds a txid, an error and the status "unknown" together, so neither the txid
    // alone may make it a success nor the error alone a failure.
    lib().onExecute([](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        if (command == "send") {
            return std::string(R"({"txid": "abc", "error": "grpc-status: DeadlineExceeded", "status": "unknown"})");
        }
        return std::string(R"({"result": "success"})");
    });
    auto& c = make();
    EXPECT_TRUE(c.runConsoleCommand("send [{\"address\":\"zs1a\",\"amount\":1}]"));
    EXPECT_TRUE(waitFor([&] { return !c.consoleBusy(); }));
    LiteConsoleResult result;
    ASSERT_TRUE(c.pollConsoleResult(result));
    // This is a third state beside success and failure: ok and failed() are both false, so code
    // that looks only at one of them would misjudge such a send.
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.sendStatusUnknown());
    EXPECT_FALSE(result.failed()) << "it may have gone";
    EXPECT_EQ(lib().executedCommands(), (std::vector<std::string>{"send", "save"}));
}

TEST_F(ControllerTest, TheBridgeCountsWhatCanSealOrOpenTheKeys) {
    // This test calls the bridge directly, with no controller, so no background command can
    // disturb the count.
    lib().onExecute([](const std::string&, const std::string&) { return std::string(R"({"result": "success"})"); });
    auto bridge = test::makeFakeBridge();
    EXPECT_EQ(bridge->keyStateChanges(), 0u);
    for (const char* command : {"balance", "encryptionstatus", "notes", "list", "height"}) bridge->execute(command, "");
    EXPECT_EQ(bridge->keyStateChanges(), 0u) << "questions change nothing";
    // Each of these eight commands adds one, which makes the expected total 8. LOCK is spelled in
    // capitals on purpose: unlike the save after a console command, the count does not depend on
    // the exact spelling.
    for (const char* command : {"unlock", "LOCK", "save", "send", "encrypt", "decrypt", "import", "shield"}) {
        bridge->execute(command, "");
    }
    EXPECT_EQ(bridge->keyStateChanges(), 8u);
}

TEST_F(ControllerTest, ConsoleReportsFailuresAndAMissingBridge) {
    // The reply is plain text starting with "Error:", which must turn ok off while the text itself
    // reaches the result unaltered.
    lib().onExecute(
        [](const std::string&, const std::string&) { return std::string("Error: Light Client is not initialized"); });
    auto& c = make();
    ASSERT_TRUE(c.runConsoleCommand("balance"));
    ASSERT_TRUE(waitFor([&] { return !c.consoleBusy(); }));
    LiteConsoleResult result;
    ASSERT_TRUE(c.pollConsoleResult(result));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.output, "Error: Light Client is not initialized");

    // A controller built on a null bridge must still answer: it reports no wallet and refuses the
    // command at once, rather than accepting a job that could not run.
    LiteWalletController none(nullptr, test::servers({"https://a.example"}), {}, true, false, "");
    EXPECT_FALSE(none.walletExists());
    EXPECT_FALSE(none.runConsoleCommand("balance"));
}

TEST_F(ControllerTest, OneBroadcastAtATime) {
    auto& c = make();
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    // The first job spins until released, so the slot is certainly taken when the second start is
    // tried.
    ASSERT_TRUE(c.startBroadcast([&] {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++ran;
        return LiteBroadcastResult{SendFate::Sent, "first", ""};
    }));
    // A refused job must not be run later either. It would raise the counter to 2, so the final
    // check that it is still 1 proves that the job was dropped and not queued.
    EXPECT_FALSE(c.startBroadcast([&] {
        ++ran;
        return LiteBroadcastResult{};
    }));
    release = true;
    ASSERT_TRUE(waitFor([&] { return !c.broadcastBusy(); }));
    // The slot counts as free as soon as the job has ended, even though its result was not taken.
    // Starting here discards "first" and leaves "second" as the only result to poll.
    ASSERT_TRUE(c.startBroadcast([] { return LiteBroadcastResult{SendFate::Failed, "", "second"}; }));
    ASSERT_TRUE(waitFor([&] { return !c.broadcastBusy(); }));
    LiteBroadcastResult result;
    ASSERT_TRUE(c.pollBroadcastResult(result));
    EXPECT_EQ(result.error, "second") << "the first, never polled, is gone";
    EXPECT_FALSE(c.pollBroadcastResult(result));
    EXPECT_EQ(ran.load(), 1);

    // An exception must not escape the worker thread, where it would end the process. It becomes a
    // result whose error is the exception's text, and the slot is freed as after a normal end.
    ASSERT_TRUE(c.startBroadcast([]() -> LiteBroadcastResult { throw std::runtime_error("job failed"); }));
    ASSERT_TRUE(waitFor([&] { return !c.broadcastBusy(); }));
    ASSERT_TRUE(c.pollBroadcastResult(result));
    EXPECT_EQ(result.error, "job failed");
}

TEST_F(ControllerTest, SyncStartsOnceAndRescanWaitsForItsEnd) {
    std::atomic<bool> release{false};
    // Sync and rescan share the flag, so the test decides when each of them ends.
    lib().onExecute([&](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        if (command == "sync" || command == "rescan") {
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::string(R"({"result": "success"})");
    });
    auto& c = make();
    EXPECT_FALSE(c.startRescan()) << "no wallet open";
    ASSERT_TRUE(c.openWalletAsync());
    ASSERT_TRUE(waitFor([&] { return !c.openBusy(); }));
    // The mark is taken before the outcome is polled, so the log lines examined below cover every
    // start caused by the next two calls.
    const auto before = logCount();
    c.pollOpenOutcome();
    // Taking the outcome and asking for the sync explicitly must together start just one; the log
    // count of 1 below checks this.
    c.startSync();
    EXPECT_TRUE(c.syncStarted());
    EXPECT_FALSE(c.startRescan()) << "the first sync still runs";
    release = true;
    ASSERT_TRUE(waitFor([&] { return c.syncFinished(); }));
    const auto lines = logSince(before);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Background sync started"), 1);
    // The flag is lowered again before the rescan starts, otherwise the rescan could end before
    // the checks that need it running.
    release = false;
    ASSERT_TRUE(c.startRescan());
    // A rescan uses the same finished state as the first sync: it goes back to false at the start,
    // and that also blocks a second rescan.
    EXPECT_FALSE(c.syncFinished());
    EXPECT_FALSE(c.startRescan());
    release = true;
    ASSERT_TRUE(waitFor([&] { return c.syncFinished(); }));
}

// The rescan from the birthday asks the library for its rescan as it stands; the one from the
// activation height names a height at or below it, so that no tree state is taken.
TEST_F(ControllerTest, ARescanFromTheActivationHeightNamesAHeightBelowIt) {
    // The handler appends from a worker thread while the test reads the vector, so both sides take
    // this lock.
    std::mutex mutex;
    std::vector<std::string> rescans;
    lib().onExecute([&](const std::string& command, const std::string& arguments) -> test::FakeLiteLibrary::Reply {
        if (command == "rescan") {
            std::lock_guard lock(mutex);
            rescans.push_back(arguments);
        }
        return std::string(R"({"result": "success"})");
    });
    auto& c = makeOpen();
    // A rescan is refused while the sync from the opening still runs, so each start here waits for
    // the previous run to finish.
    ASSERT_TRUE(waitFor([&] { return c.syncFinished(); }));
    const auto before = logCount();
    ASSERT_TRUE(c.startRescan());
    ASSERT_TRUE(waitFor([&] { return c.syncFinished(); }));
    ASSERT_TRUE(c.startRescan(LiteWalletController::RescanFrom::Activation));
    ASSERT_TRUE(waitFor([&] { return c.syncFinished(); }));
    {
        std::lock_guard lock(mutex);
        // The default rescan passes an empty argument and the one from the activation height
        // passes "0". The order in the vector matches the order of the two starts.
        EXPECT_EQ(rescans, (std::vector<std::string>{"", "0"}));
    }
    const auto lines = logSince(before);
    // The count compares whole lines, so the longer message of the second rescan is not counted
    // here although it begins with the same words.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Block re-download (rescan) started"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Block re-download from the Sapling activation height (rescan without a tree state) started"),
              1);
}

TEST_F(ControllerTest, AFailedBackgroundSyncIsLogged) {
    // The sync reply is plain text with neither JSON nor an "Error:" prefix, and still has to be
    // treated as a failure. The save fails too, because that has a log line of its own.
    lib().onExecute([](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        if (command == "sync") return std::string("Server's latest block(110) is behind ours(120)");
        if (command == "save") return std::string(R"({"result": "error", "error": "disk full"})");
        return std::string("{}");
    });
    const auto before = logCount();
    // The log is read straight after this call without a waitFor, so the test relies on makeOpen()
    // returning only once the first sync and its save have been logged.
    makeOpen();
    const auto lines = logSince(before);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Background sync failed: Server's latest block(110) is behind ours(120)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "save failed after sync — the next launch will re-scan from the checkpoint"),
              lines.end());
}

TEST_F(ControllerTest, DestructionNeverWaitsAndSavesOnlyWhenSafe) {
    // Ends by itself too, long after the bound below: a destruction that waited for the console
    // job fails its check.
    zentara::test::Stall stall;
    // Only balance stalls. The save must be able to pass through the library while balance is
    // still inside it, or the final save could not be seen before the release.
    lib().onExecute([&](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        if (command == "balance") stall.wait();
        return std::string(R"({"result": "success"})");
    });
    auto& c = makeOpen();
    ASSERT_TRUE(c.runConsoleCommand("balance"));
    const auto saves = [] {
        const auto commands = lib().executedCommands();
        return std::count(commands.begin(), commands.end(), "save");
    };
    const auto savesBefore = saves();
    const auto start = std::chrono::steady_clock::now();
    // From here on the reference c is dangling, so the remaining checks go through lib() and the
    // stall only.
    controller_.reset();
    // The console job would hold a destruction that waited for it until the release below.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The count grows by one while balance is still held: an unfinished console command delays
    // neither the destruction nor the save.
    EXPECT_TRUE(waitFor([&] { return saves() == savesBefore + 1; })) << "the final save runs off the UI thread";
    EXPECT_EQ(lib().shutdowns(), 0) << "the console job still holds the library";
    EXPECT_FALSE(stall.released()) << "the console job was held as long as the stall's own limit";
    // The library can shut down only after the console job lets go of it. Waiting for that
    // shutdown also keeps the stall, which the handler holds by reference, alive until the job is
    // done with it.
    stall.release();
    EXPECT_TRUE(lib().waitForShutdowns(1));
}

TEST_F(ControllerTest, ShutdownBeforeDestructionSavesOnce) {
    auto& c = makeOpen();
    const auto saves = [] {
        const auto commands = lib().executedCommands();
        return std::count(commands.begin(), commands.end(), "save");
    };
    const auto before = saves();
    c.shutdown();
    // The second call must do nothing, and so must the destruction after it as far as saving goes:
    // three chances to save, one save.
    c.shutdown();
    controller_.reset();
    // The final save runs on another thread, so the count is read only after the library is down,
    // when a late extra save would already be recorded.
    EXPECT_TRUE(lib().waitForShutdowns(1));
    EXPECT_EQ(saves(), before + 1);
}

TEST_F(ControllerTest, NoSaveAtDestructionWhileABroadcastIsInFlight) {
    auto& c = makeOpen();
    // The job outlives the controller, and holds nothing that keeps the library up: what it
    // reads is its own, and the test waits for its end, or it would read a stack long gone.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(c.startBroadcast([release, finished] {
        while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished->store(true);
        return LiteBroadcastResult{};
    }));
    // Taken while the job is held, so the later comparison shows saves caused by the destruction
    // alone.
    const auto commandsBefore = lib().executedCommands();
    // In contrast to a console job, a running broadcast makes the controller skip the final save.
    // The save is not merely put off: the count is still unchanged after the job has ended and the
    // library is down.
    controller_.reset();
    release->store(true);
    EXPECT_TRUE(waitFor([&] { return finished->load(); }));
    EXPECT_TRUE(lib().waitForShutdowns(1));
    const auto commands = lib().executedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "save"),
              std::count(commandsBefore.begin(), commandsBefore.end(), "save"));
}

TEST_F(ControllerTest, WalletCommandsNeedAnOpenWallet) {
    auto& c = make();
    // A secret handed in is wiped even when the call is refused, so each check on the error is
    // paired with a check that the caller's string is empty. The passphrase has to be set again
    // before it is used a second time.
    std::string key = "secret-key";
    EXPECT_EQ(c.importKey(key).error, "no wallet is open");
    EXPECT_TRUE(key.empty());
    std::string passphrase = "pw";
    EXPECT_EQ(c.encryptWallet(passphrase).error, "no wallet is open");
    EXPECT_TRUE(passphrase.empty());
    passphrase = "pw";
    EXPECT_FALSE(c.unlockWallet(passphrase));
    EXPECT_TRUE(passphrase.empty());
    EXPECT_FALSE(c.lockWallet());
    EXPECT_EQ(c.newAddress(true).error, "no wallet is open");
    EXPECT_EQ(c.exportSeed().error, "no wallet is open");
    EXPECT_EQ(c.exportKeys("").error, "no wallet is open");
    EXPECT_EQ(c.queryEncryptionStatus().error, "no wallet is open");
    EXPECT_FALSE(c.sendTransaction({{{"zs1", 1, ""}}, ""}));
    // Every refusal above happens in the controller; not one command reached the library.
    EXPECT_TRUE(lib().executedCommands().empty());
}

// The seed of an encrypted wallet is asked with what the user typed: a passphrase goes to the
// library as the seed command's argument; a PIN goes through the vault first, and one the vault
// refuses never reaches the library.
TEST_F(ControllerTest, TheSeedExportTakesThePassphraseOrTheSecretTheVaultGives) {
    // Only the argument "right" opens the seed. The decryption error in the other reply is what
    // the export must turn into wrongSecret, so that a wrong entry can be told from other
    // failures.
    lib().onExecute([](const std::string& command, const std::string& arguments) -> test::FakeLiteLibrary::Reply {
        if (command != "seed") return std::string(R"({"result": "success"})");
        if (arguments == "right") return std::string(R"({"seed": "abandon ability", "birthday": 7})");
        return std::string(R"({"error": "Decryption failed. Is your password correct?"})");
    });
    auto& c = makeOpen();
    // Waits for the running export and takes its result, which leaves nothing behind for the next
    // begin call.
    const auto take = [&] {
        LiteSeedExport out;
        EXPECT_TRUE(waitFor([&] { return c.pollSeedExport(out); }));
        return out;
    };
    std::string typed = "wrong";
    ASSERT_TRUE(c.beginSeedExportAsync(typed, {}));
    EXPECT_TRUE(typed.empty());
    LiteSeedExport refused = take();
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.wrongSecret);

    typed = "right";
    ASSERT_TRUE(c.beginSeedExportAsync(typed, {}));
    LiteSeedExport shown = take();
    EXPECT_TRUE(shown.ok);
    EXPECT_FALSE(shown.wrongSecret);
    EXPECT_EQ(shown.seed, "abandon ability");
    EXPECT_EQ(shown.birthday, 7u);

    // Works on the secret in place: it swaps the typed PIN for the passphrase, or empties it, and
    // returns whether it opened. For "246810" the library is therefore asked with "right"; for
    // "111111" the result is false and the string is empty.
    const auto vault = [](std::string& secret) {
        const bool opens = secret == "246810";
        secret = opens ? "right" : "";
        return opens;
    };
    // The exports above already used the seed command, so the refused PIN is judged by the
    // difference from this count and not by zero.
    const auto before = lib().executedCommands();
    const auto seedsBefore = std::count(before.begin(), before.end(), "seed");
    typed = "111111";
    ASSERT_TRUE(c.beginSeedExportAsync(typed, vault));
    EXPECT_TRUE(take().wrongSecret);
    const auto commands = lib().executedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "seed"), seedsBefore)
        << "a refused PIN asks the library nothing";
    typed = "246810";
    ASSERT_TRUE(c.beginSeedExportAsync(typed, vault));
    EXPECT_EQ(take().seed, "abandon ability");

    // The form with a secret refuses an empty one. This differs from the call without arguments
    // used for a wallet that needs no passphrase.
    typed = "";
    EXPECT_FALSE(c.beginSeedExportAsync(typed, {})) << "nothing typed, nothing asked";
}

TEST_F(ControllerTest, SendGoesThroughTheBroadcastSlot) {
    lib().onExecute([](const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        if (command == "send") return std::string(R"({"txid": "f00d"})");
        return std::string(R"({"result": "success"})");
    });
    auto& c = makeOpen();
    // The send is followed with the same busy and poll calls as a job given to startBroadcast, so
    // a send and such a job exclude each other.
    ASSERT_TRUE(c.sendTransaction({{{"A", 1, ""}, {"B", 2, "m"}}, ""}));
    ASSERT_TRUE(waitFor([&] { return !c.broadcastBusy(); }));
    LiteBroadcastResult result;
    ASSERT_TRUE(c.pollBroadcastResult(result));
    EXPECT_TRUE(result.sent());
    EXPECT_EQ(result.txid, "f00d");
}

}  // namespace
}  // namespace zentara::wallet

namespace zentara::wallet {
namespace {

using test::ControllerTest;
using test::waitFor;

TEST_F(ControllerTest, UnlockAndSeedExportRunOffTheUiThread) {
    std::atomic<bool> release{false};
    lib().onExecute([&](const std::string& command, const std::string& arguments) -> test::FakeLiteLibrary::Reply {
        // Both unlocks pass through this branch, but the flag stays raised after the first, so the
        // second one does not wait.
        if (command == "unlock") {
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (arguments != "right") return std::string(R"({"result": "error", "error": "bad password"})");
        }
        if (command == "seed") return std::string(R"({"seed": "abandon art", "birthday": 120})");
        return std::string(R"({"result": "success"})");
    });
    auto& c = makeOpen();
    std::string passphrase = "wrong";
    ASSERT_TRUE(c.beginUnlockAsync(passphrase));
    EXPECT_TRUE(passphrase.empty()) << "the caller's copy is wiped at once";
    std::string second = "right";
    // The refused call still wipes its argument, so the passphrase must be supplied anew in a
    // fresh string for the retry.
    EXPECT_FALSE(c.beginUnlockAsync(second)) << "one unlock at a time";
    EXPECT_TRUE(second.empty());
    // Starts as true so that the false seen after the poll must have been written by the
    // controller.
    bool unlocked = true;
    EXPECT_FALSE(c.pollUnlockResult(unlocked));
    release = true;
    ASSERT_TRUE(waitFor([&] { return c.pollUnlockResult(unlocked); }));
    EXPECT_FALSE(unlocked);
    std::string right = "right";
    // A failed unlock leaves the slot usable: once its result is taken, another attempt is
    // accepted.
    ASSERT_TRUE(c.beginUnlockAsync(right));
    ASSERT_TRUE(waitFor([&] { return c.pollUnlockResult(unlocked); }));
    EXPECT_TRUE(unlocked);

    ASSERT_TRUE(c.beginSeedExportAsync());
    LiteSeedExport seed;
    ASSERT_TRUE(waitFor([&] { return c.pollSeedExport(seed); }));
    EXPECT_TRUE(seed.ok);
    EXPECT_EQ(seed.seed, "abandon art");
    EXPECT_EQ(seed.birthday, 120u);
    // This result is deliberately left untaken; an export counts as no longer busy when it ends,
    // not when it is polled.
    ASSERT_TRUE(c.beginSeedExportAsync());
    ASSERT_TRUE(waitFor([&] { return !c.seedExportBusy(); }));
}

// A library whose lock and `held` commands wait for `release`, whose unlock refuses a wallet
// that is not locked, and whose other commands answer `status`.
auto lockingLibrary(std::atomic<bool>& release, std::atomic<bool>& walletLocked, std::vector<std::string> held = {},
                    std::string status = R"({"result": "success"})") {
    // The two flags are captured by reference and must outlive every command the handler may still
    // serve, while the list and the status are moved into it and need no such care.
    return [&release, &walletLocked, held = std::move(held), status = std::move(status)](
               const std::string& command, const std::string&) -> test::FakeLiteLibrary::Reply {
        const bool waits = command == "lock" || std::find(held.begin(), held.end(), command) != held.end();
        while (waits && !release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The flag is set only after the wait, so the wallet counts as locked when the lock
        // command ends, not when it begins. An unlock that overtook a held lock would still find
        // false here and be refused.
        if (command == "lock") walletLocked = true;
        if (command == "unlock") {
            if (!walletLocked.load()) return std::string(R"({"result": "error", "error": "wallet is not locked"})");
            walletLocked = false;
        }
        if (command == "encryptionstatus") return status;
        return std::string(R"({"result": "success"})");
    };
}

TEST_F(ControllerTest, LockRunsOffTheUiThreadAndAnUnlockAskedAfterItRunsAfterIt) {
    std::atomic<bool> release{false};
    std::atomic<bool> walletLocked{false};
    lib().onExecute(lockingLibrary(release, walletLocked));
    auto& c = makeOpen();
    ASSERT_TRUE(c.beginLockAsync());
    EXPECT_TRUE(c.lockBusy());
    EXPECT_FALSE(c.beginLockAsync()) << "one lock at a time";
    std::string passphrase = "pw";
    // The unlock is accepted right away although the lock is held. The fake does not hold unlock,
    // so if the controller sent it early it would be answered at once with a refusal, and the
    // check on unlocked below would fail.
    ASSERT_TRUE(c.beginUnlockAsync(passphrase)) << "the unlock waits for the lock, the caller does not";
    bool locked = false;
    EXPECT_FALSE(c.pollLockResult(locked));
    LiteUnlockOutcome unlock;
    EXPECT_FALSE(c.pollUnlockOutcome(unlock));

    release = true;
    ASSERT_TRUE(waitFor([&] { return c.pollLockResult(locked); }));
    EXPECT_TRUE(locked);
    ASSERT_TRUE(waitFor([&] { return c.pollUnlockOutcome(unlock); }));
    EXPECT_TRUE(unlock.unlocked) << "the unlock met the wallet the lock had locked";
    const auto commands = lib().executedCommands();
    const auto lockAt = std::find(commands.begin(), commands.end(), "lock");
    const auto unlockAt = std::find(commands.begin(), commands.end(), "unlock");
    // Makes sure that lock was found at all. For unlock no such check is needed, since its
    // successful outcome already shows that it ran.
    ASSERT_NE(lockAt, commands.end());
    EXPECT_LT(lockAt, unlockAt);
}

// The library refuses to lock a locked wallet and to unlock an open one; the status decides.
TEST_F(ControllerTest, RefusalsAreReadThroughTheEncryptionStatus) {
    struct Case {
        const char* status;
        bool lockedAfterLock;
        bool openAlready;
    };
    // The handler refuses both lock and unlock, so the status alone decides. Encrypted and locked
    // means the lock's goal is met; encrypted and not locked means the wallet was already open. An
    // unencrypted wallet is neither, even though its locked field is false as well, and an
    // unreadable status claims nothing.
    const Case cases[] = {
        {R"({"encrypted": true, "locked": true})", true, false},
        {R"({"encrypted": true, "locked": false})", false, true},
        {R"({"encrypted": false, "locked": false})", false, false},
        {"not json", false, false},
    };
    for (const Case& k : cases) {
        // By value: a job of the controller this pass replaces may still ask.
        lib().onExecute([status = std::string(k.status)](const std::string& command,
                                                          const std::string&) -> test::FakeLiteLibrary::Reply {
            if (command == "encryptionstatus") return status;
            if (command == "lock" || command == "unlock") {
                return std::string(R"({"result": "error", "error": "refused"})");
            }
            return std::string(R"({"result": "success"})");
        });
        auto& c = makeOpen();
        ASSERT_TRUE(c.beginLockAsync());
        // Starts as the opposite of the expected value, so a poll that returned true without
        // writing the result would be noticed.
        bool locked = !k.lockedAfterLock;
        ASSERT_TRUE(waitFor([&] { return c.pollLockResult(locked); }));
        EXPECT_EQ(locked, k.lockedAfterLock) << k.status;
        std::string passphrase = "pw";
        ASSERT_TRUE(c.beginUnlockAsync(passphrase));
        LiteUnlockOutcome outcome;
        ASSERT_TRUE(waitFor([&] { return c.pollUnlockOutcome(outcome); }));
        EXPECT_FALSE(outcome.unlocked);
        EXPECT_EQ(outcome.openAlready, k.openAlready) << k.status;
    }
}

// The asynchronous calls refuse before starting a job: there is nothing to poll afterwards, the
// passphrase is wiped and the library is left alone.
TEST_F(ControllerTest, UnlockAndSeedExportNeedAnOpenWallet) {
    auto& c = make();
    std::string passphrase = "pw";
    EXPECT_FALSE(c.beginUnlockAsync(passphrase));
    EXPECT_TRUE(passphrase.empty());
    EXPECT_FALSE(c.beginSeedExportAsync());
    EXPECT_FALSE(c.beginLockAsync());
    EXPECT_TRUE(lib().executedCommands().empty());
}

}  // namespace
}  // namespace zentara::wallet

namespace zentara::wallet {
namespace {

using test::ControllerTest;
using test::waitFor;

TEST_F(ControllerTest, KeyExportRunsOffTheUiThreadAndNamesTheAddressItAnswers) {
    std::atomic<bool> release{false};
    // The reply echoes the requested address, so an export that ran for the wrong address would
    // not go unnoticed in the output.
    lib().onExecute([&](const std::string& command, const std::string& arguments) -> test::FakeLiteLibrary::Reply {
        if (command == "export") {
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return R"([{"address": ")" + arguments + R"(", "private_key": "secret-extended-key-1"}])";
        }
        return std::string(R"({"result": "success"})");
    });
    auto& c = makeOpen();
    EXPECT_EQ(c.serverUrl(), "https://a.example") << "the server the wallet opened on";
    ASSERT_TRUE(c.beginKeyExportAsync("zs1first"));
    EXPECT_TRUE(c.keyExportBusy());
    EXPECT_FALSE(c.beginKeyExportAsync("zs1second")) << "one export at a time";
    // The address comes back with the result because the caller may have moved on to another one
    // while the library was busy; it must not show this key under the wrong address.
    std::string answered;
    LiteCommandResult result;
    EXPECT_FALSE(c.pollKeyExport(answered, result)) << "the library is still busy";
    release = true;
    ASSERT_TRUE(waitFor([&] { return c.pollKeyExport(answered, result); }));
    EXPECT_EQ(answered, "zs1first");
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_NE(result.output.find("secret-extended-key-1"), std::string::npos);
    EXPECT_FALSE(c.pollKeyExport(answered, result)) << "taken once";
}

// Encryption derives keys and the library saves: the card's passphrase changes and its key
// import must leave the calling thread free, one of each at a time, the secret wiped at once.
TEST_F(ControllerTest, PassphraseChangesAndKeyImportRunOffTheCallingThread) {
    std::atomic<bool> release{false};
    std::atomic<bool> walletLocked{false};
    lib().onExecute(lockingLibrary(release, walletLocked, {"encrypt", "import", "timport"},
                                   R"({"encrypted": true, "locked": true})"));
    using Action = LiteWalletController::PassphraseAction;
    auto& c = makeOpen();
    std::string passphrase = "a long passphrase";
    // The handler holds encrypt and import on the same flag, so this action and the import below
    // are in flight together. They have separate slots: only a second passphrase change is
    // refused.
    ASSERT_TRUE(c.beginPassphraseActionAsync(Action::Encrypt, passphrase));
    EXPECT_TRUE(passphrase.empty()) << "the caller's copy is wiped at once";
    EXPECT_TRUE(c.passphraseActionBusy());
    std::string second = "another";
    EXPECT_FALSE(c.beginPassphraseActionAsync(Action::RemoveEncryption, second)) << "one change at a time";
    EXPECT_TRUE(second.empty()) << "a refused secret is wiped too";
    std::string key = "secret-extended-key-1";
    ASSERT_TRUE(c.beginImportKeyAsync(key));
    EXPECT_TRUE(key.empty());
    EXPECT_TRUE(c.importKeyBusy());
    // Preset to a different action than the one running, so the later comparison with Encrypt
    // proves that the poll filled it in.
    Action action = Action::Unlock;
    LiteOperationResult changed;
    LiteImportResult imported;
    EXPECT_FALSE(c.pollPassphraseAction(action, changed)) << "the library is still busy";
    EXPECT_FALSE(c.pollImportKey(imported));

    release = true;
    ASSERT_TRUE(waitFor([&] { return c.pollPassphraseAction(action, changed); }));
    EXPECT_EQ(action, Action::Encrypt);
    EXPECT_TRUE(changed.ok) << changed.error;
    ASSERT_TRUE(waitFor([&] { return c.pollImportKey(imported); }));
    EXPECT_TRUE(imported.ok) << imported.error;
    EXPECT_FALSE(c.pollImportKey(imported)) << "taken once";

    // An unlock asked while a lock runs meets the wallet the lock locked.
    release = false;
    // The flag was lowered just before, so this lock is held while the unlock below is requested.
    // The result is the same order as with beginUnlockAsync: lock first, then unlock.
    ASSERT_TRUE(c.beginLockAsync());
    passphrase = "a long passphrase";
    ASSERT_TRUE(c.beginPassphraseActionAsync(Action::Unlock, passphrase));
    release = true;
    bool locked = false;
    ASSERT_TRUE(waitFor([&] { return c.pollLockResult(locked); }));
    ASSERT_TRUE(waitFor([&] { return c.pollPassphraseAction(action, changed); }));
    EXPECT_EQ(action, Action::Unlock);
    EXPECT_TRUE(changed.ok);
    const auto commands = lib().executedCommands();
    EXPECT_LT(std::find(commands.begin(), commands.end(), "lock"), std::find(commands.begin(), commands.end(), "unlock"));

    // Refused while the wallet is locked; the status shows locked, so it stays a refusal.
    passphrase = "wrong";
    // The fake does not look at the passphrase. It refuses because the unlock above cleared
    // walletLocked, while the fixed status text still reports a locked wallet, and that
    // combination is what a wrong passphrase looks like to the controller.
    ASSERT_TRUE(c.beginPassphraseActionAsync(Action::Unlock, passphrase));
    ASSERT_TRUE(waitFor([&] { return c.pollPassphraseAction(action, changed); }));
    EXPECT_FALSE(changed.ok);
}

TEST_F(ControllerTest, PassphraseChangesAndKeyImportNeedAnOpenWallet) {
    auto& c = make();
    std::string passphrase = "pw";
    EXPECT_FALSE(c.beginPassphraseActionAsync(LiteWalletController::PassphraseAction::Encrypt, passphrase));
    EXPECT_TRUE(passphrase.empty());
    std::string key = "secret-extended-key-1";
    EXPECT_FALSE(c.beginImportKeyAsync(key));
    EXPECT_TRUE(key.empty());
    // Checked after both refusals, so it covers the passphrase change and the import together.
    EXPECT_TRUE(lib().executedCommands().empty());
}

}  // namespace
}  // namespace zentara::wallet
