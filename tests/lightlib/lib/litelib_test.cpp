#include "lightlib/lib/litelib.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "lightlib/lightclient/client_support.h"
#include "lightlib/lightwallet/prover/embedded_files.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/note/memo.h"
#include "support/memory_scan.h"
#include "support/name_lookups.h"
#include "support/test_env.h"

namespace litelib {
namespace {

using zentara::sim::lightd::LightServer;
using namespace std::chrono_literals;

// Takes a returned text and hands the library's copy back.
std::string take(char* text) {
    if (!text) return "<null>";
    std::string copy = text;
    litelib_free_string(text);
    return copy;
}

std::string execute(const std::string& cmd, const std::string& args = "") {
    return take(litelib_execute(cmd.c_str(), args.c_str()));
}

std::string read_log(const lightclient::test::TestDataHome& home) {
    std::ifstream in(home.wallet_folder() / "hollinzentaralite-wallet.debug.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Ends every subscription and waits until `monitors` shut-down clients' monitors have
// stopped, so that no detached thread is left working while the test process ends.
void stop_monitors(LightServer& server, const lightclient::test::TestDataHome& home, std::size_t monitors) {
    litelib_shutdown();
    zentara::test::waitFor([&] {
        server.end_mempool_streams();
        return count_of(read_log(home), "Mempool monitor shutting down") >= monitors;
    });
    EXPECT_EQ(count_of(read_log(home), "Mempool monitor shutting down"), monitors);
    std::this_thread::sleep_for(50ms);
}

TEST(Litelib, NothingRunsBeforeAClientIsMade) {
    EXPECT_EQ(execute("height"), "Error: Light Client is not initialized");
    EXPECT_EQ(execute("help"), "Error: Light Client is not initialized");
    litelib_shutdown();
    litelib_free_string(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(litelib_initialize_from_seed(false, "http://127.0.0.1:1", nullptr, 0, 0, false), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Server or seed is null\n");
    EXPECT_EQ(take(litelib_password_hash("abc")), "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
    EXPECT_EQ(execute("height"), "Error: Light Client is not initialized");
}

TEST(Litelib, BadServerTextsAreErrorsNotAborts) {
    lightclient::test::TestDataHome home;
    for (const char* server : {"https://", "", "http://:9067"}) {
        const auto reply = take(litelib_initialize_new(false, server));
        EXPECT_EQ(reply.rfind("Error: ", 0), 0u) << server << ": " << reply;
        EXPECT_EQ(take(litelib_initialize_existing(false, server)).rfind("Error: ", 0), 0u) << server;
        EXPECT_FALSE(litelib_check_server(server));
    }
    for (const int answer : {EAI_NONAME, EAI_AGAIN}) {
        zentara::test::refuseNamesOffThisComputerWith(answer);
        EXPECT_EQ(take(litelib_initialize_new(false, "no-such-host.invalid:9067")), "Error: Couldn't resolve server!")
            << gai_strerror(answer);
    }
    zentara::test::refuseNamesOffThisComputerWith(EAI_NONAME);
    EXPECT_FALSE(litelib_wallet_exists("main"));
    EXPECT_FALSE(litelib_wallet_exists("beta"));

    // A reachable server, but nowhere to keep the wallet.
    LightServer server;
    const std::string saved_home = ::getenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(take(litelib_initialize_new(false, server.uri().c_str())),
              "Error: Couldn't determine app data directory!");
    const auto phrase = lightclient::test::phrase();
    EXPECT_EQ(take(litelib_initialize_from_seed(false, server.uri().c_str(), phrase.c_str(), 0, 0, false)),
              "Error: Couldn't determine app data directory!");
    ::setenv("HOME", saved_home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    EXPECT_EQ(execute("height"), "Error: Light Client is not initialized");
}

TEST(Litelib, ANewWalletAnswersItsSeedAndServesCommands) {
    lightclient::test::TestDataHome home;
    LightServer server;
    EXPECT_TRUE(litelib_check_server(server.uri().c_str()));
    const auto seed = nlohmann::json::parse(take(litelib_initialize_new(false, server.uri().c_str())));
    EXPECT_EQ(seed["birthday"], 116) << "the tip less the anchor offset";
    const auto words = seed["seed"].get<std::string>();
    EXPECT_EQ(std::count(words.begin(), words.end(), ' '), 23);
    EXPECT_TRUE(litelib_wallet_exists("main"));

    // A second new wallet is refused, and the first client stays in place.
    // The wallet starts from the server's tree state at its birthday.
    EXPECT_EQ(take(litelib_initialize_new(false, server.uri().c_str())),
              "Error: Cannot create a new wallet from seed, because a wallet already exists");
    EXPECT_EQ(execute("height"), "{\n  \"height\": 116\n}");
    // The argument text reaches the command whole.
    EXPECT_EQ(execute("clear", "100 200"), "Error: invalid height '100 200'");
    EXPECT_EQ(execute("foo"), "Unknown command : foo. Type 'help' for a list of commands");
    // Bytes that are not UTF-8 arrive as replacement characters.
    EXPECT_EQ(execute("help", "a\xff\xc3("), "Command a\xEF\xBF\xBD\xEF\xBF\xBD( not found");
    EXPECT_EQ(execute("help", "\xe2\x82\xac"), "Command \xe2\x82\xac not found");
    EXPECT_EQ(execute("send", "zs1abc 500").rfind("Couldn't understand JSON: ", 0), 0u);
    // An internal fault of a command is the fault reply, and the client goes on.
    EXPECT_EQ(execute("send", R"([{"address": 5, "amount": 1}])").rfind("Error: litelib_execute", 0), 0u);
    EXPECT_EQ(take(litelib_execute("height", nullptr)).rfind("Error: litelib_execute", 0), 0u);
    litelib_shutdown();
    EXPECT_EQ(execute("height"), "{\n  \"height\": 116\n}");
    EXPECT_EQ(take(litelib_initialize_existing(false, server.uri().c_str())), "OK");
    EXPECT_EQ(execute("encrypt", "two words"), "{\n  \"result\": \"success\"\n}");
    EXPECT_EQ(execute("unlock", "two words"), "{\n  \"result\": \"success\"\n}");
    stop_monitors(server, home, 2);
}

// The log file is the one the process's first client installed: run alone, as ctest does.
TEST(Litelib, AReplacedClientStopsItsMempoolMonitor) {
    lightclient::test::TestDataHome home;
    LightServer server;
    const auto phrase = lightclient::test::phrase();
    EXPECT_EQ(take(litelib_initialize_from_seed(false, server.uri().c_str(), phrase.c_str(), 0, 0, false)), "OK");
    zentara::test::waitFor([&] { return server.request_count("GetMempoolStream") >= 1; });
    ASSERT_EQ(server.request_count("GetMempoolStream"), 1u);
    EXPECT_EQ(take(litelib_initialize_existing(false, server.uri().c_str())), "OK");
    // The old monitor sees its flag once its subscription ends.
    server.end_mempool_streams();
    zentara::test::waitFor([&] { return read_log(home).find("Mempool monitor shutting down") != std::string::npos; });
    EXPECT_EQ(count_of(read_log(home), "Mempool monitor shutting down"), 1u);
    // Only the new client's monitor subscribed again (after the second initialise).
    std::this_thread::sleep_for(200ms);
    EXPECT_LE(server.request_count("GetMempoolStream"), 2u);
    stop_monitors(server, home, 2);
}

nlohmann::json json_of(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }

// A wallet file opens while its server is away: its balance, history, addresses and seed are
// there, every sync says why it cannot run, and once the server is back the sync goes on
// without the wallet being opened again.
TEST(Litelib, AWalletOpensWithoutItsServerAndSyncsOnceItAnswers) {
    lightclient::test::TestDataHome home;
    LightServer server;
    const std::string uri = server.uri();
    const auto phrase = lightclient::test::phrase();
    ASSERT_EQ(take(litelib_initialize_from_seed(false, uri.c_str(), phrase.c_str(), 100, 0, false)), "OK");
    const auto address = json_of(execute("addresses"))["z_addresses"][0].get<std::string>();
    server.queue_sapling_payment(*sapling::decodePaymentAddress("zs", address), 250000,
                                 *sapling::Memo::fromText("before the outage"));
    server.mine_block();
    ASSERT_EQ(json_of(execute("sync"))["latest_block"], 121);
    ASSERT_EQ(execute("save"), "{\n  \"result\": \"success\"\n}");

    server.cut();
    ASSERT_EQ(take(litelib_initialize_existing(false, uri.c_str())), "OK") << "the wallet opens without its server";
    const auto balance = json_of(execute("balance"));
    ASSERT_TRUE(balance.is_object()) << execute("balance");
    EXPECT_EQ(balance["zbalance"], 250000);
    const auto history = json_of(execute("list"));
    ASSERT_TRUE(history.is_array());
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["memo"], "before the outage");
    EXPECT_EQ(json_of(execute("addresses"))["z_addresses"][0], address);
    EXPECT_EQ(json_of(execute("seed"))["seed"], phrase);
    EXPECT_EQ(json_of(execute("height"))["height"], 121);
    const auto offline = execute("sync");
    EXPECT_NE(offline.find("transport error"), std::string::npos) << offline;

    server.mine_block();
    server.regrow();
    const auto synced = json_of(execute("sync"));
    ASSERT_TRUE(synced.is_object()) << synced;
    EXPECT_EQ(synced["latest_block"], 122);
    EXPECT_EQ(json_of(execute("height"))["height"], 122);
    stop_monitors(server, home, 2);
}

// A wallet that never synced opens offline as well, and its first sync starts from the chain's
// activation height the server gives once it answers.
TEST(Litelib, ANeverSyncedWalletOpenedOfflineSyncsFromTheServersActivation) {
    lightclient::test::TestDataHome home;
    LightServer server;
    const std::string uri = server.uri();
    // Without the server's tree state the new wallet keeps no block at all.
    server.set_unimplemented("GetTreeState");
    ASSERT_EQ(json_of(take(litelib_initialize_new(false, uri.c_str())))["birthday"], 116);
    EXPECT_EQ(json_of(execute("height"))["height"], 99);
    server.cut();
    ASSERT_EQ(take(litelib_initialize_existing(false, uri.c_str())), "OK");
    EXPECT_EQ(json_of(execute("balance"))["zbalance"], 0);
    server.regrow();
    const auto synced = json_of(execute("sync"));
    ASSERT_TRUE(synced.is_object()) << synced;
    EXPECT_EQ(synced["latest_block"], 120);
    EXPECT_EQ(json_of(execute("height"))["height"], 120);
    stop_monitors(server, home, 2);
}

// Standard output on a full device, as the program's stdout log is when the disk fills: the
// progress and notice lines are lost, the commands are not, and once the device takes lines
// again the library's lines come through.
TEST(Litelib, CommandsWorkWhileStandardOutputCannotBeWritten) {
    lightclient::test::TestDataHome home;
    zentara::sim::lightd::ServerOptions options;
    options.tip_height = 400;  // more than 100 blocks to scan: the sync prints its progress
    options.filler_every = 25;
    LightServer server(options);
    const auto phrase = lightclient::test::phrase();

    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(saved, 0);
    ASSERT_GE(full, 0);
    ASSERT_GE(::dup2(full, STDOUT_FILENO), 0);
    const auto opened = take(litelib_initialize_from_seed(false, server.uri().c_str(), phrase.c_str(), 0, 0, false));
    const auto sync_reply = execute("sync");
    const auto balance_reply = execute("balance");
    const auto hash = take(litelib_password_hash("abc"));
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(full);

    EXPECT_EQ(opened, "OK");
    const auto synced = json_of(sync_reply);
    const auto balance = json_of(balance_reply);
    ASSERT_TRUE(synced.is_object()) << sync_reply;
    EXPECT_EQ(synced["result"], "success");
    EXPECT_EQ(synced["latest_block"], 400);
    ASSERT_TRUE(balance.is_object()) << balance_reply;
    EXPECT_EQ(balance["zbalance"], 0);
    EXPECT_EQ(hash, "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
    EXPECT_TRUE(std::cout.good());

    server.set_tip_height(600);
    testing::internal::CaptureStdout();
    const auto again = json_of(execute("sync"));
    const auto printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(again["latest_block"], 600) << again;
    EXPECT_NE(printed.find("Syncing 401/600"), std::string::npos) << printed;
    stop_monitors(server, home, 1);
}

// What opening, creating or restoring a wallet writes reaches the log file, the first call of
// the process included (each test runs alone, as ctest runs it: the first call installs the log).
TEST(Litelib, ANewWalletsFirstLinesReachTheLogFile) {
    lightclient::test::TestDataHome home;
    LightServer server;
    server.set_unimplemented("GetTreeState");
    ASSERT_EQ(json_of(take(litelib_initialize_new(false, server.uri().c_str())))["birthday"], 116);
    const auto log = read_log(home);
    EXPECT_NE(log.find("The light server's tree state at height 116 is not used ("), std::string::npos) << log;
    EXPECT_NE(log.find("INFO::Sapling parameters: "), std::string::npos) << log;
    EXPECT_NE(log.find("Created new wallet with a new seed!"), std::string::npos) << log;
    stop_monitors(server, home, 1);
}

TEST(Litelib, ARestoreOverAWalletLogsWhereThePreviousOneWent) {
    lightclient::test::TestDataHome home;
    LightServer server;
    ASSERT_TRUE(lightclient::test::restore(lightclient::test::connect(server), 0, 2));
    const auto phrase = lightclient::test::phrase();
    const auto reply =
        json_of(take(litelib_initialize_from_seed(false, server.uri().c_str(), phrase.c_str(), 0, 0, true)));
    ASSERT_EQ(reply["result"], "OK") << reply;
    const auto log = read_log(home);
    EXPECT_NE(log.find("WARN::Moved the previous wallet file aside to " +
                       (home.wallet_folder() / "hollinzentaralite-wallet.dat.replaced-").string()),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("INFO::Sapling parameters: "), std::string::npos) << log;
    stop_monitors(server, home, 1);
}

TEST(Litelib, AnOpenFromTheBackupLogsWhatItKeptAndWhereFrom) {
    lightclient::test::TestDataHome home;
    LightServer server;
    {
        auto client = lightclient::test::restore(lightclient::test::connect(server));
        ASSERT_TRUE(client);
        ASSERT_FALSE(client->save());
    }
    const auto w = home.wallet_folder() / "hollinzentaralite-wallet.dat";
    std::ofstream(w, std::ios::binary | std::ios::trunc) << "damaged";
    const auto reply = json_of(take(litelib_initialize_existing(false, server.uri().c_str())));
    ASSERT_TRUE(reply.is_object()) << reply;
    const auto log = read_log(home);
    EXPECT_NE(log.find("WARN::Kept " + w.string() + " as " + w.string() + ".corrupt-"), std::string::npos) << log;
    EXPECT_NE(log.find("INFO::Wallet recovered from backup"), std::string::npos) << log;
    EXPECT_NE(log.find("INFO::Read wallet with birthday "), std::string::npos) << log;
    stop_monitors(server, home, 1);
}

// Parameter files found and not used are named in the log with the reason: a short file alone
// in one folder, this build's own pair (as the program writes it out) in the other.
TEST(Litelib, TheLogSaysWhichParameterFilesWereFoundAndWhyTheyWereNotUsed) {
    lightclient::test::TestDataHome home;
    const auto data_params = home.path() / "ZcashParams";
    const auto home_params = std::filesystem::path(::getenv("HOME")) / ".zcash-params";
    std::filesystem::create_directories(data_params);
    std::filesystem::create_directories(home_params);
    std::ofstream(data_params / "sapling-spend.params", std::ios::binary) << "short";
    for (const char* name : {"sapling-spend.params", "sapling-output.params"}) {
        const auto bytes = lightwallet::embedded_files::get(name);
        ASSERT_TRUE(bytes);
        std::ofstream(home_params / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
    LightServer server;
    ASSERT_TRUE(json_of(take(litelib_initialize_new(false, server.uri().c_str()))).is_object());
    const auto log = read_log(home);
    const auto spend = (data_params / "sapling-spend.params").string();
    for (const std::string& line : std::vector<std::string>{
             "Sapling parameter file " + spend + " found but not used: 5 bytes, not the published file's 47958396",
             "Sapling parameter file " + spend + " found but not used: found without sapling-output.params beside it",
             "Sapling parameter file " + (home_params / "sapling-spend.params").string() +
                 " found but not used: this build's own file, not the published one",
         }) {
        EXPECT_NE(log.find("INFO::" + line + "\n"), std::string::npos) << line << "\n" << log;
    }
    stop_monitors(server, home, 1);
}

// A copy kept aside while the wallet was plain still holds the seed in the clear after `encrypt`:
// the reply names it, and so does every open of the encrypted wallet while it is there.
TEST(Litelib, EncryptAndOpenNameTheCopiesThatStillHoldTheSeedInTheClear) {
    lightclient::test::TestDataHome home;
    LightServer server;
    const auto phrase = lightclient::test::phrase();
    ASSERT_EQ(take(litelib_initialize_from_seed(false, server.uri().c_str(), phrase.c_str(), 0, 0, false)), "OK");
    ASSERT_EQ(execute("save"), "{\n  \"result\": \"success\"\n}");
    const auto w = home.wallet_folder() / "hollinzentaralite-wallet.dat";
    const auto copy = home.wallet_folder() / "hollinzentaralite-wallet.dat.corrupt-1700000000";
    std::filesystem::copy_file(w, copy);

    const auto encrypted = json_of(execute("encrypt", "two words"));
    EXPECT_EQ(encrypted, nlohmann::json({{"result", "success"}, {"plain_copies", {copy.string()}}}));
    ASSERT_EQ(execute("save"), "{\n  \"result\": \"success\"\n}");
    const auto opened = json_of(take(litelib_initialize_existing(false, server.uri().c_str())));
    EXPECT_EQ(opened, nlohmann::json({{"result", "OK"}, {"wallet_files", {{"plain_copies", {copy.string()}}}}}));
    stop_monitors(server, home, 2);
}

// Without a wallet file there is nothing to open offline: the server's failure is the answer.
TEST(Litelib, NoWalletFileAndNoServerIsTheServersError) {
    lightclient::test::TestDataHome home;
    LightServer server;
    const std::string uri = server.uri();
    server.cut();
    const auto reply = take(litelib_initialize_existing(false, uri.c_str()));
    EXPECT_EQ(reply.rfind("Error: transport error", 0), 0u) << reply;
    EXPECT_EQ(execute("height"), "Error: Light Client is not initialized");
}

// A profile whose wallet file is gone but whose backup is there has a wallet: opening it
// recovers the file from the backup and says so in its reply.
TEST(Litelib, AWalletWithOnlyItsBackupExistsAndOpensSayingWhereFrom) {
    lightclient::test::TestDataHome home;
    LightServer server;
    const auto phrase = lightclient::test::phrase();
    EXPECT_EQ(take(litelib_initialize_from_seed(false, server.uri().c_str(), phrase.c_str(), 0, 0, false)), "OK");
    EXPECT_EQ(execute("save"), "{\n  \"result\": \"success\"\n}");
    const auto w = home.wallet_folder() / "hollinzentaralite-wallet.dat";
    const auto b = home.wallet_folder() / "hollinzentaralite-wallet.dat.bak";
    ASSERT_TRUE(std::filesystem::exists(b));
    std::filesystem::remove(w);

    EXPECT_TRUE(litelib_wallet_exists("main"));
    const auto reply = nlohmann::json::parse(take(litelib_initialize_existing(false, server.uri().c_str())));
    EXPECT_EQ(reply["result"], "OK");
    EXPECT_EQ(reply["wallet_files"], nlohmann::json({{"restored_from", b.string()}}));
    EXPECT_TRUE(std::filesystem::exists(w));
    // Opened again, nothing happened to the files: the plain answer.
    EXPECT_EQ(take(litelib_initialize_existing(false, server.uri().c_str())), "OK");
    stop_monitors(server, home, 3);
}

// Each string value of the member `name` in a reply, looked at where the library wrote it.
std::vector<std::string_view> values_of(const char* reply, std::string_view name) {
    std::vector<std::string_view> values;
    const std::string_view text(reply);
    const std::string quoted = "\"" + std::string(name) + "\":";
    for (auto at = text.find(quoted); at != std::string_view::npos; at = text.find(quoted, at + 1)) {
        const auto open = text.find('"', at + quoted.size());
        const auto close = text.find('"', open + 1);
        if (close > open + 1) values.push_back(text.substr(open + 1, close - open - 1));
    }
    return values;
}

// A seed or a key leaves the library only in its reply: once the caller hands that back, no copy
// of it is left anywhere in the process.
TEST(Litelib, SeedsAndKeysLeaveNoCopyOnceTheirRepliesAreFreed) {
    lightclient::test::TestDataHome home;
    LightServer server;
    zentara::test::MemoryNeedle needle;
    char* created = litelib_initialize_new(false, server.uri().c_str());
    ASSERT_EQ(values_of(created, "seed").size(), 1u) << "a seed reply";
    needle.addPhrase(values_of(created, "seed").front());
    litelib_free_string(created);
    ASSERT_EQ(execute("new", "zs").rfind("[", 0), 0u);
    ASSERT_EQ(execute("new", "R").rfind("[", 0), 0u);

    char* seed = litelib_execute("seed", "");
    EXPECT_EQ(values_of(seed, "seed").size(), 1u);
    litelib_free_string(seed);
    char* keys = litelib_execute("export", "");
    const auto exported = values_of(keys, "private_key");
    ASSERT_EQ(exported.size(), 4u) << "two shielded and two transparent keys";
    for (const std::string_view key : exported) needle.addKey(key);
    litelib_free_string(keys);

    const std::vector<std::string> found = needle.findInOwnMemory();
    EXPECT_TRUE(found.empty()) << found.size() << " copies, the first at " << found.front();
    stop_monitors(server, home, 1);
}

}  // namespace
}  // namespace litelib
