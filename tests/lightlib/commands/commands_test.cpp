/*
 * Sends text commands through dispatch_command to a wallet client that talks to a simulated light
 * server, and compares the replies, often byte for byte. The fixture gives each test its own
 * server and a freshly restored client, so nothing carries over between tests. Within a test the
 * state does carry over: encryption, height, notes and files left by one command decide the next
 * reply, so the order of the calls is part of what is checked. The last tests run commands on
 * several threads and compare a series of replies with a golden file.
 */
#include "lightlib/commands/command.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "lightlib/commands/help_texts.h"
#include "lightlib/lightwallet/fault.h"
#include "lightlib/lightclient/client_support.h"
#include "support/test_env.h"

namespace commands {
namespace {

using lightclient::Json;
using zentara::sim::lightd::LightServer;

// The members depend on their order: config is made from server, so server has to be declared
// before it. Destruction runs the other way, so the fixture lets go of its client before the
// config and the server.
class Commands : public ::testing::Test {
protected:
    // The golden replies date their entries by the blocks.
    static zentara::sim::lightd::ServerOptions scripted() {
        zentara::sim::lightd::ServerOptions options;
        options.scripted_times = true;
        return options;
    }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, which is why run can
        // dereference client without a check.
        client = lightclient::test::restore(config);
        ASSERT_TRUE(client);
        // Retries pause for one millisecond, so that tests which provoke server faults stay quick.
        client->set_retry_pause(lightclient::RetryPause{std::chrono::milliseconds(1)});
    }
    // Needs a client: a test that resets it has to open another before its next call.
    std::string run(const std::string& cmd, std::vector<std::string> args = {}) {
        return dispatch_command(cmd, args, *client);
    }
    std::string long_help(const char* name) { return std::string(help_text(name).long_help); }

    lightclient::test::TestDataHome home;
    LightServer server{scripted()};
    lightclient::LightClientConfig config = lightclient::test::connect(server);
    std::shared_ptr<lightclient::LightClient> client;
};

// The refusal repeats the name as it was typed, and names are not trimmed: " sync" with its
// leading space is unknown although sync exists.
TEST_F(Commands, NamesAreFoundWithoutRegardToAsciiCase) {
    EXPECT_EQ(run("foo"), "Unknown command : foo. Type 'help' for a list of commands");
    EXPECT_EQ(run("FOO"), "Unknown command : FOO. Type 'help' for a list of commands");
    EXPECT_EQ(run(""), "Unknown command : . Type 'help' for a list of commands");
    EXPECT_EQ(run(" sync"), "Unknown command :  sync. Type 'help' for a list of commands");
    // The simulated chain ends at 120, so a reply of 99 also shows that height answers from the
    // wallet as it stands and does not sync first.
    for (const char* name : {"height", "HEIGHT", "Height"}) {
        EXPECT_EQ(run(name), "{\n  \"height\": 99\n}") << name;
    }
    EXPECT_EQ(run("height", {"true"}), run("height"));
    // Only the name is matched without regard to case. The argument is taken as written, so ALL is
    // refused where all is accepted.
    EXPECT_EQ(run("NOTES", {"ALL"}), "Invalid argument \"ALL\". Specify 'all' to include unspent notes");
}

TEST_F(Commands, HelpListsEveryCommandOrShowsOne) {
    const auto listing = run("help");
    // The listing has no newline at its end, so its lines are the newlines plus one: 28 + 1 = 29,
    // the heading and 28 commands. A new command changes this number.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n') + 1, 29);
    EXPECT_EQ(listing.rfind("Available commands:\n", 0), 0u);
    EXPECT_NE(listing.find("\nsend - Send PELLIN to the given address"), std::string::npos);
    EXPECT_NE(listing.back(), '\n');
    EXPECT_EQ(run("help", {"sync"}), "Sync the light client with the server\nUsage:\nsync\n");
    // The argument of help is looked up as written, unlike the name of a command that is run.
    EXPECT_EQ(run("help", {"SEND"}), "Command SEND not found");
    EXPECT_EQ(run("help", {"a", "b"}), long_help("help"));
}

TEST_F(Commands, UsageTexts) {
    struct Case {
        std::string cmd;
        std::vector<std::string> args;
        std::string reply;
    };
    // For send, a lone argument is read as JSON, two or three are address, amount and memo, and
    // any other number gets the help. Replies are compared whole, so it matters that some refusals
    // put one newline before the help and others two. Heights must be a number from end to end,
    // which is why "100 200" fails.
    const Case cases[] = {
        {"send", {"{}"}, "Couldn't parse argument as array\n" + long_help("send")},
        {"send", {R"([{"address": "zs1x"}])"}, "Error: Need 'address' and 'amount'\n\n" + long_help("send")},
        {"send", {}, long_help("send")},
        {"send", {"a", "1", "m", "x"}, long_help("send")},
        {"send", {"a", "-500"}, "Couldn't parse amount: invalid digit found in string"},
        {"send", {"a", ""}, "Couldn't parse amount: cannot parse integer from empty string"},
        {"send", {"a", "99999999999999999999"}, "Couldn't parse amount: number too large to fit in target type"},
        {"send", {"t1whatever", "500", "hello"}, "Can't send a memo to the non-shielded address t1whatever"},
        {"clear", {"abc"}, "Error: invalid height 'abc'"},
        {"clear", {"100 200"}, "Error: invalid height '100 200'"},
        {"rescan", {"from the start"}, "Error: invalid height 'from the start'"},
        {"rescan", {"-1"}, "Error: invalid height '-1'"},
        {"lock", {"x"}, "Extra arguments to lock. Did you mean 'encrypt'?\n\n" + long_help("lock")},
        {"import", {}, "Insufficient arguments\n\n" + long_help("import")},
        {"import", {"a", "b", "c"}, "Insufficient arguments\n\n" + long_help("import")},
        {"timport", {}, "Insufficient arguments\n\n" + long_help("timport")},
        {"new", {}, "No address type specified\n" + long_help("new")},
        {"vossel", {"zs", "x"}, "No address type specified\n" + long_help("vossel")},
        {"notes", {"a", "b"}, "List all sapling notes and utxos in the wallet"},
        {"export", {"a", "b"}, long_help("export")},
        {"encrypt", {}, long_help("encrypt")},
        {"decrypt", {"a", "b"}, long_help("decrypt")},
        {"unlock", {}, long_help("unlock")},
        {"new", {"z"}, "{\n  \"error\": \"Unrecognized address type: z\"\n}"},
        {"new", {"ZS"}, "{\n  \"error\": \"Unrecognized address type: ZS\"\n}"},
        {"vossel", {"R"}, "{\n  \"error\": \"Unrecognized address type: R\"\n}"},
        {"import", {"xyz"},
         "Error: 'xyz' was not recognized as either a spending key or a viewing key because it didn't start with "
         "either 'secret-extended-key-main' or 'zxviews'"},
        {"send", {"[]"}, "{\n  \"error\": \"Need at least one destination address\",\n  \"status\": \"failed\"\n}"},
        {"send", {R"([{"address": "zs1x", "amount": 1, "from": 5}])"},
         "Error: 'from' must be an address text\n" + long_help("send")},
        {"send", {R"([{"address": "zs1x", "amount": 1, "from": "zs1a"}, {"address": "zs1y", "amount": 1, "from": "zs1b"}])"},
         "Error: the payments of one send name different 'from' addresses\n" + long_help("send")},
        // The source reaches the wallet, from whichever entry names it.
        {"send", {R"([{"address": "zs1x", "amount": 1}, {"address": "zs1y", "amount": 1, "from": "zs1a"}])"},
         "{\n  \"error\": \"Invalid source address: 'zs1a'\",\n  \"status\": \"failed\"\n}"},
    };
    // All rows run in order on one wallet, so a row that changed it, for example by encrypting it,
    // would alter the replies of the rows after it.
    for (const auto& c : cases) EXPECT_EQ(run(c.cmd, c.args), c.reply) << c.cmd;
    // Well-formed JSON with a value of the wrong type or sign gets no reply text: the exception
    // leaves dispatch_command, and its caller has to catch it.
    EXPECT_THROW(run("send", {R"([{"address": 5, "amount": 1}])"}), std::exception);
    EXPECT_THROW(run("send", {R"([{"address": "zs1", "amount": -1}])"}), std::exception);
    // Address and amount in one argument count as a lone argument and so are parsed as JSON. Only
    // the start of the reply is compared, as the rest is the parser's own wording.
    EXPECT_EQ(run("send", {"zs1 500"}).rfind("Couldn't understand JSON: ", 0), 0u);
}

// "seed <passphrase>" reads the phrase of an encrypted wallet, locked or not, and unlocks nothing.
TEST_F(Commands, TheSeedWithThePassphraseShowsALockedWalletsPhrase) {
    const auto plain = Json::parse(run("seed"));
    ASSERT_TRUE(plain.contains("seed"));
    // While the wallet is not encrypted, the argument plays no part and the phrase is shown
    // anyway.
    EXPECT_EQ(Json::parse(run("seed", {"ignored"}))["seed"], plain["seed"]);
    // Encrypting locks the wallet at once, so the seed calls that follow meet a locked wallet
    // without a separate lock.
    ASSERT_EQ(run("encrypt", {"two words"}), "{\n  \"result\": \"success\"\n}");
    EXPECT_EQ(run("seed", {"two"}), "{\n  \"error\": \"Decryption failed. Is your password correct?\"\n}");
    const auto shown = Json::parse(run("seed", {"two words"}));
    EXPECT_EQ(shown["seed"], plain["seed"]);
    EXPECT_EQ(shown["birthday"], plain["birthday"]);
    EXPECT_EQ(run("encryptionstatus"), "{\n  \"encrypted\": true,\n  \"locked\": true\n}");
    EXPECT_EQ(run("seed", {"a", "b"}), long_help("seed"));
}

// A wallet file sealed the old way (SHA-256 twice) is sealed again with Argon2id by the unlock,
// which saves it at once and leaves the wallet unlocked.
TEST_F(Commands, AnUnlockOfAnOldFileSavesItSealedWithArgon2idAndStaysUnlocked) {
    const auto path = lightclient::wallet_path(config);
    // The running client is let go before its file is replaced, so that the wallet used from here
    // on is the one read from the planted file.
    client.reset();
    std::filesystem::remove(path);
    zentara::test::writeFile(path, zentara::test::readFile(
                                       zentara::test::fixturePath("lightwallet/wallet_v9_sealed_double_sha256_pass_word.dat")));
    auto opened = lightclient::LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<lightclient::LightClient>>(opened));
    client = std::get<std::shared_ptr<lightclient::LightClient>>(opened);
    // The first byte tells the two forms of the file apart: 9 in the fixture, 11 once the unlock
    // has saved it again.
    EXPECT_EQ(zentara::test::readFile(path)[0], 9);

    EXPECT_EQ(run("unlock", {"pass"}),
              "{\n  \"result\": \"error\",\n  \"error\": \"Decryption failed. Is your password correct?\"\n}");
    EXPECT_EQ(zentara::test::readFile(path)[0], 9) << "a refused unlock writes nothing";
    EXPECT_EQ(run("unlock", {"pass word"}), "{\n  \"result\": \"success\"\n}");
    EXPECT_EQ(run("encryptionstatus"), "{\n  \"encrypted\": true,\n  \"locked\": false\n}");
    const auto saved = zentara::test::readFile(path);
    EXPECT_EQ(saved[0], 11);
    EXPECT_EQ(zentara::test::readFile(lightclient::wallet_companion(config, "dat.bak"))[0], 11)
        << "the backup keeps no copy sealed the old way";
    EXPECT_EQ(client->wallet().read()->key_derivation().method, lightwallet::KeyDerivation::Method::Argon2id13);
    // A seed call without a passphrase works only on a wallet that is not locked, so this also
    // proves that the unlock lasted through the save.
    EXPECT_EQ(Json::parse(run("seed"))["seed"], lightclient::test::phrase());

    // Opened again from disk: the new sealing, the same passphrase, nothing more to upgrade.
    client.reset();
    auto again = lightclient::LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<lightclient::LightClient>>(again));
    client = std::get<std::shared_ptr<lightclient::LightClient>>(again);
    EXPECT_EQ(run("unlock", {"pass word"}), "{\n  \"result\": \"success\"\n}");
    // The whole file is compared and not just its first byte, so a second sealing that changed any
    // other byte would show here.
    EXPECT_EQ(zentara::test::readFile(path), saved);
}

// A command that saves the wallet within itself says in its reply what those saves did to the
// files (here a folder with a file that stood at the backup's temporary name, moved aside), once:
// the save after it has nothing more to say. `new` keeps its array, and its save's events come
// with the next save's reply.
TEST_F(Commands, ACommandThatSavesWithinSaysWhatItsSavesDidToTheFilesOnce) {
    namespace fs = std::filesystem;
    const auto path = lightclient::wallet_path(config);
    // The exact reply shows that no wallet_files entry is pending before the first folder is
    // planted.
    ASSERT_EQ(run("save"), "{\n  \"result\": \"success\"\n}");
    const fs::path in_the_way = lightclient::wallet_companion(config, "dat.bak.tmp");
    // A folder with a file in it cannot be overwritten by opening its name for writing, nor
    // replaced by renaming a file onto it, so a save that needs this name has to deal with it
    // first.
    const auto plant = [&] {
        fs::create_directory(in_the_way);
        zentara::test::writeFile(in_the_way / "photo.jpg", "the user's");
    };
    // Gives the new path only if exactly one move is reported. No entry, or several, gives an
    // empty string, which then fails the check of the path's beginning.
    const auto moved_aside = [&](const Json& reply) {
        const auto files = reply.find("wallet_files");
        if (files == reply.end() || !files->contains("moved_aside")) return std::string();
        const auto& moved = (*files)["moved_aside"];
        return moved.size() == 1 ? moved[0].get<std::string>() : std::string();
    };
    struct Case {
        const char* name;
        std::function<std::string()> command;
        // True where the reply is an object, which has room for a wallet_files entry. The reply of
        // new is an array, so its events are looked for in the save that follows.
        bool told_in_its_reply;
    };
    const std::vector<Case> cases{
        {"rescan", [&] { return run("rescan"); }, true},
        {"new", [&] { return run("new", {"R"}); }, false},
        // Last: the wallet stays encrypted.
        {"an unlock that seals again",
         [&] {
             // The folder is planted only after the wallet has been opened, so it is the save
             // within the unlock that meets it, not the reading of the file.
             client.reset();
             fs::remove(path);
             zentara::test::writeFile(path, zentara::test::readFile(zentara::test::fixturePath(
                                                "lightwallet/wallet_v9_sealed_double_sha256_pass_word.dat")));
             auto opened = lightclient::LightClient::read_from_disk(config);
             client = std::get<std::shared_ptr<lightclient::LightClient>>(opened);
             plant();
             return run("unlock", {"pass word"});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The unlock case plants the folder itself, at the right moment between opening and
        // unlocking.
        if (std::string(c.name) != "an unlock that seals again") plant();
        const Json reply = Json::parse(c.command());
        if (c.told_in_its_reply) {
            ASSERT_TRUE(reply.is_object()) << reply.dump();
            EXPECT_EQ(reply.value("result", ""), "success") << reply.dump();
        } else {
            ASSERT_TRUE(reply.is_array()) << reply.dump();
        }
        // This save has two roles: after new it must report the move, and after the other commands
        // it must have nothing left to report.
        const Json saved = Json::parse(run("save"));
        const std::string kept = moved_aside(c.told_in_its_reply ? reply : saved);
        // Only the fixed beginning of the new name is compared; what follows ".kept-" is left
        // open.
        EXPECT_EQ(kept.rfind(in_the_way.string() + ".kept-", 0), 0u) << reply.dump() << saved.dump();
        EXPECT_EQ(zentara::test::readFile(fs::path(kept) / "photo.jpg"), "the user's");
        EXPECT_FALSE(fs::exists(in_the_way));
        if (c.told_in_its_reply) {
            EXPECT_FALSE(saved.contains("wallet_files")) << "told once: " << saved.dump();
        }
        EXPECT_FALSE(Json::parse(run("save")).contains("wallet_files")) << "told once";
        // Clears the kept folder away, so that each round starts without leftovers.
        fs::remove_all(kept);
    }
}

TEST_F(Commands, WalletChangesAnswerResultObjects) {
    EXPECT_EQ(run("encryptionstatus"), "{\n  \"encrypted\": false,\n  \"locked\": false\n}");
    EXPECT_EQ(run("lock"), "{\n  \"result\": \"error\",\n  \"error\": \"Wallet is not encrypted\"\n}");
    EXPECT_EQ(run("encrypt", {"two words"}), "{\n  \"result\": \"success\"\n}");
    EXPECT_EQ(run("encryptionstatus"), "{\n  \"encrypted\": true,\n  \"locked\": true\n}");
    // Encrypting has locked the wallet, so the commands that need its secrets are refused until
    // the unlock below.
    EXPECT_EQ(run("seed"), "{\n  \"error\": \"Wallet is locked\"\n}");
    EXPECT_EQ(run("export"), "{\n  \"error\": \"Wallet is locked\"\n}");
    EXPECT_EQ(run("new", {"zs"}), "{\n  \"error\": \"Wallet is locked\"\n}");
    EXPECT_EQ(run("unlock", {"two"}),
              "{\n  \"result\": \"error\",\n  \"error\": \"Decryption failed. Is your password correct?\"\n}");
    EXPECT_EQ(run("unlock", {"two words"}), "{\n  \"result\": \"success\"\n}");
    // Unlocked is not the same as decrypted: the secrets can be read again, but a new key is
    // refused until decrypt has removed the encryption.
    EXPECT_EQ(run("new", {"zs"}),
              "{\n  \"error\": \"Error creating new address: Error: Can't add key while wallet is encrypted\"\n}");
    EXPECT_EQ(run("decrypt", {"two words"}), "{\n  \"result\": \"success\"\n}");
    const auto added = Json::parse(run("new", {"R"}));
    ASSERT_TRUE(added.is_array());
    // A new address goes to the end of the list, so the last entry has to be the one just
    // returned.
    EXPECT_EQ(Json::parse(run("addresses"))["t_addresses"].back(), added[0]);
    EXPECT_EQ(run("quit"), "");
    EXPECT_EQ(run("save"), "{\n  \"result\": \"success\"\n}");
    const auto vossel = Json::parse(run("vossel", {"zs"}));
    EXPECT_EQ(vossel[0].get<std::string>().rfind("zs1", 0), 0u);
    // The count is still one although vossel has just returned a zs1 address: that address is not
    // listed here, and both earlier tries of new with zs were refused.
    EXPECT_EQ(Json::parse(run("addresses"))["z_addresses"].size(), 1u);
}

// A send's reply says what became of it: "status" "sent" with the transaction's id; "unknown" with
// the wallet's own id and what left it open; "failed" with the reason alone.
TEST_F(Commands, ASendsReplySaysWhetherItWasSentFailedOrIsNotKnown) {
    // A note for each send that gets as far as the broadcast.
    for (int note = 0; note < 3; ++note) {
        server.queue_sapling_payment(lightclient::test::first_zaddr(*client), 100000);
        server.mine_block();
    }
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_EQ(Json::parse(run("sync")).value("result", ""), "success");
    // Each a payment of its own: the same payment again while one whose fate is not known may
    // still be mined sends that one again.
    const auto send = [&](int amount) {
        // With an amount of 20000 this gives an array of one object whose amount is the bare
        // number 20000, the form that send takes as its lone argument.
        const std::string payment =
            R"([{"address": ")" + server.own_address() + R"(", "amount": )" + std::to_string(amount) + "}]";
        ::testing::internal::CaptureStdout();
        // What the send prints on standard output is captured and dropped, so that it does not
        // clutter the test's own output.
        const std::string reply = run("send", {payment});
        ::testing::internal::GetCapturedStdout();
        return Json::parse(reply);
    };

    const Json sent = send(20000);
    // Exactly two entries, status and txid, so a payment that went out carries no error text.
    EXPECT_EQ(sent.size(), 2u) << sent.dump();
    EXPECT_EQ(sent.value("status", ""), "sent");
    EXPECT_EQ(sent.value("txid", "").size(), 64u);

    // The server now answers with an id other than the wallet's own. The wallet cannot tell from
    // that whether its transaction was taken, so the reply has to be unknown and not failed.
    server.set_send_fault(zentara::sim::lightd::SendFault::OtherId);
    const Json unknown = send(20000);
    EXPECT_EQ(unknown.value("status", ""), "unknown") << unknown.dump();
    EXPECT_EQ(unknown.value("txid", "").size(), 64u);
    EXPECT_NE(unknown.value("txid", ""), sent.value("txid", "")) << "a transaction of its own";
    EXPECT_NE(unknown.value("error", "").find("another transaction"), std::string::npos) << unknown.dump();

    server.clear_faults();
    // The earlier fault is cleared first, so that the cut connection alone explains the failure.
    // The transaction never reaches the server, hence a reason but no txid.
    server.cut();
    const Json failed = send(30000);
    server.regrow();
    EXPECT_EQ(failed.value("status", ""), "failed") << failed.dump();
    EXPECT_FALSE(failed.contains("txid"));
    EXPECT_EQ(failed.value("error", "").rfind("transport error", 0), 0u) << failed.dump();
}

TEST_F(Commands, SyncStatusAndSync) {
    // The value of syncing is the text "false" in quotes, not a JSON boolean, and readers of the
    // reply have to compare it as text.
    EXPECT_EQ(run("syncstatus"), "{\n  \"syncing\": \"false\"\n}");
    const auto synced = Json::parse(run("sync"));
    EXPECT_EQ(synced["result"], "success");
    // latest_block is given when the sync moved the wallet, here from 99 to 120. The second sync
    // has nothing to fetch and answers with the result alone.
    EXPECT_EQ(synced["latest_block"], 120);
    EXPECT_EQ(run("SYNC"), "{\n  \"result\": \"success\"\n}");
    // A leading plus sign is accepted in a height. Afterwards the wallet stands at 99 again, as it
    // did when freshly restored.
    EXPECT_EQ(run("clear", {"+100"}), "{\n  \"result\": \"success\"\n}");
    EXPECT_EQ(run("height"), "{\n  \"height\": 99\n}");
    EXPECT_EQ(Json::parse(run("saplingtree")), Json({{"error", "Couldn't get a block height!"}}));
    const auto info = Json::parse(run("info"));
    EXPECT_EQ(info["chain_name"], "main");
    // This height is the server's: info says 120 while the wallet itself is back at 99.
    EXPECT_EQ(info["latest_block_height"], 120);
}

// A tip the server names and never delivers: the sync says how far it got, the status keeps the
// tip it was not given until the wallet has a tip that is not above it again, and the commands
// that sync first still answer with the wallet as it stands.
TEST_F(Commands, ATipNeverDeliveredIsInTheSyncsReplyAndTheStatus) {
    // The chain ends at 120 and the server names a tip 10 above it, so the sync stops at 120 and
    // reports 130 as the tip it was not given.
    server.set_tip_above_chain(10);
    const auto synced = Json::parse(run("sync"));
    EXPECT_EQ(synced["result"], "incomplete");
    EXPECT_EQ(synced["latest_block"], 120);
    EXPECT_EQ(synced["server_tip"], 130);
    EXPECT_EQ(run("syncstatus"), "{\n  \"syncing\": \"false\",\n  \"synced_blocks\": 120,\n  \"server_tip\": 130\n}");
    EXPECT_EQ(Json::parse(run("balance"))["zbalance"], 0);
    EXPECT_EQ(run("height"), "{\n  \"height\": 120\n}");
    server.clear_faults();
    // The wallet already holds block 120, so once the server names its real tip, this sync has
    // nothing to fetch and only clears the gap from the status.
    EXPECT_EQ(run("sync"), "{\n  \"result\": \"success\"\n}");
    EXPECT_EQ(run("syncstatus"), "{\n  \"syncing\": \"false\"\n}");
}

}  // namespace
}  // namespace commands

namespace commands {
namespace {

// Commands from several threads at once share one client: syncs, saves, wallet changes and
// reads all come to an end.
TEST_F(Commands, CommandsOnSeveralThreadsAllFinish) {
    server.queue_sapling_payment(lightclient::test::first_zaddr(*client), 50000);
    server.mine_block();
    const std::vector<std::pair<std::string, std::vector<std::string>>> work = {
        {"sync", {}}, {"balance", {}}, {"save", {}}, {"list", {}}, {"encryptionstatus", {}},
        {"new", {"R"}}, {"notes", {"all"}}, {"height", {}}, {"quit", {}}, {"addresses", {}},
    };
    std::vector<std::thread> threads;
    std::atomic<int> finished{0};
    for (int round = 0; round < 3; ++round) {
        for (const auto& [cmd, args] : work) {
            // cmd and args are copied into each thread's lambda, because the loop moves on while
            // the thread may still be using them. The counter and the fixture outlive the threads
            // and are shared by reference.
            threads.emplace_back([&, cmd = cmd, args = args] {
                dispatch_command(cmd, args, *client);
                ++finished;
            });
        }
        // The tip moves up while commands of this round may still be running, so syncs can meet a
        // chain that grows under them.
        server.set_tip_height(server.tip_height() + 2);
    }
    for (auto& thread : threads) thread.join();
    // Ten commands in three rounds make 30. The count goes up only after dispatch_command has
    // returned.
    EXPECT_EQ(finished.load(), 30);
    // balance syncs first, so this reads the settled state: the payment has to be counted once,
    // however many syncs ran side by side.
    EXPECT_EQ(Json::parse(run("balance"))["zbalance"], 50000);
    // One new per round adds three of these nine, so an address lost between threads would show in
    // the count.
    EXPECT_EQ(Json::parse(run("addresses"))["t_addresses"].size(), 9u);
}

}  // namespace
}  // namespace commands

namespace commands {
namespace {

// Transaction ids carry the simulator's random note values; everything else of a restored
// wallet on the scripted chain is fixed.
std::string mask_txids(const std::string& reply) {
    // The pattern includes both quotes, so only a whole string of 64 lowercase hex digits is
    // masked, not a longer text that contains one. It is static so that it is compiled once.
    static const std::regex txid(R"("[0-9a-f]{64}")");
    return std::regex_replace(reply, txid, "\"<txid>\"");
}

TEST_F(Commands, GoldenRepliesOfAScriptedWallet) {
    server.queue_sapling_payment(lightclient::test::first_zaddr(*client), 300000, *sapling::Memo::fromText("first"));
    server.mine_block();
    server.queue_transparent_payment(lightclient::test::first_taddr(*client), 40000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 5);
    std::string replies = "balance:\n" + run("balance") + "\nnotes:\n" + run("notes") + "\nnotes all:\n" +
                          run("notes", {"all"});
    // An own send not yet mined, made at the wallet's height.
    {
        // The block ends the write access before list runs, since that command needs the same
        // wallet.
        auto wallet = client->wallet().write();
        // 127 is the height the wallet has reached: the chain's 120, two mined blocks and five
        // more.
        auto pending = lightwallet::WalletTx::make(127, 1700000000, lightwallet::TxId{0x42});
        pending.outgoing_metadata.push_back({"zs1recipient", 100000, *sapling::Memo::fromText("thanks")});
        wallet->mempool_txs_for_test().write()->emplace(pending.txid, pending);
    }
    replies += "\nlist:\n" + run("list") + "\n";
    const auto golden = zentara::test::fixturePath("lightclient/scripted_wallet_replies.txt");
    // With the variable set to any value, the golden file is written from this run and then read
    // back. The temporary stream closes at the end of the statement, so the text is on disk before
    // it is opened for reading.
    if (std::getenv("ZENTARA_UPDATE_GOLDEN")) std::ofstream(golden) << mask_txids(replies);
    // If the file cannot be opened, expected stays empty and the comparison fails.
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(mask_txids(replies), expected.str());
}

}  // namespace
}  // namespace commands
