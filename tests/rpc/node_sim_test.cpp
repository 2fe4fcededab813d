// The node simulator itself, as the other tests rely on it: envelope, authentication, control
// channel, operations, shutdown and its debug.log.
#include "node_sim.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <httplib.h>

#include "rpc/rpc_client.h"
#include "support/fixed_port.h"
#include "support/test_env.h"

namespace zentara::test {
namespace {

using json = nlohmann::json;
using rpc::RPCClient;
using namespace std::chrono_literals;

// Gives each test a simulator process of its own, so settings made through the control channel
// can't leak into the next test. Connecting already sends one getinfo, so the recorded calls start
// with that entry before a test body runs.
class NodeSimTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(client_.connect("127.0.0.1", sim_.port(), "u", "p", false)); }

    // Members are destroyed in reverse order, so the client goes before the process it talks to;
    // keep the simulator declared first.
    NodeSim sim_;
    RPCClient client_;
};

// Three calls are expected: index 0 is the getinfo sent by SetUp, index 1 the getblockhash and
// index 2 the getinfo of the second client's refused connect.
TEST_F(NodeSimTest, RecordsEveryCallWithParamsAndAuthHeader) {
    client_.call("getblockhash", json::array({1}));
    RPCClient stranger;
    stranger.connect("127.0.0.1", sim_.port(), "u", "nope", false);
    const json calls = sim_.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1]["method"], "getblockhash");
    EXPECT_EQ(calls[1]["params"], json::array({1}));
    EXPECT_EQ(calls[1]["status"], 200);
    // HTTP Basic carries user and password in base64, so this shows that a refused login is
    // recorded with the header it sent, not just counted.
    EXPECT_EQ(calls[2]["auth"], "Basic dTpub3Bl");
    EXPECT_EQ(calls[2]["status"], 401);
}

TEST_F(NodeSimTest, ParamsMustBeAnArrayOrNull) {
    // A nullptr here becomes JSON null, which the simulator has to accept like an empty parameter
    // list.
    EXPECT_EQ(client_.call("getblockcount", nullptr).get<int>(), sim_.state()["tip"].get<int>());
    try {
        // Even an empty object is refused: the type of the parameters counts, not whether they
        // hold anything.
        client_.call("getblockcount", json::object());
        FAIL();
    } catch (const rpc::RpcError& error) {
        EXPECT_STREQ(error.what(), "Params must be an array");
        EXPECT_EQ(error.code(), -32600);
    }
}

TEST_F(NodeSimTest, FaultsCountDownAndDelay) {
    // The fault is used up by matching calls: with "times" 2 the first two getblockcount calls
    // fail and the third gets the ordinary answer again.
    sim_.fault({{"method", "getblockcount"}, {"times", 2}, {"error", {{"code", -32601}, {"message", "Method not found"}}}});
    EXPECT_THROW(client_.call("getblockcount"), rpc::RpcError);
    EXPECT_THROW(client_.call("getblockcount"), rpc::RpcError);
    EXPECT_NO_THROW(client_.call("getblockcount"));
    // "*" matches whichever method comes next. The clock is read after the fault is set and before
    // the call, so the measured time covers the whole 300 ms delay.
    sim_.fault({{"method", "*"}, {"times", 1}, {"delay_ms", 300}, {"result", "wrong type"}});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client_.call("getblockcount"), "wrong type");
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
}

TEST_F(NodeSimTest, OperationsMoveFromQueuedToSuccessOrFailure) {
    client_.call("generate", json::array({101}));
    const std::string zaddr = client_.call("z_getnewaddress").get<std::string>();
    // Held queued until looked at, however slowly the machine runs the test; then let go.
    sim_.control("/control/set", {{"op_step_ms", 600000}});
    const json shield = client_.call("z_shieldcoinbase", json::array({"*", zaddr, 0.0001, 50}));
    // The call returns at once with an operation id; the outcome has to be asked for by that id
    // afterwards.
    const std::string opid = shield["opid"].get<std::string>();
    EXPECT_EQ(client_.call("z_getoperationstatus", json::array({json::array({opid})}))[0]["status"], "queued");
    // The shorter step must also reach the operation that is already queued; if it kept the ten
    // minutes set above, the wait below would run out.
    sim_.control("/control/set", {{"op_step_ms", 20}});
    json status;
    // The wait ends on "failed" too, so a failing operation shows up with its dump in the
    // assertion below instead of as a time-out.
    waitFor([&] {
        status = client_.call("z_getoperationstatus", json::array({json::array({opid})}))[0];
        return status["status"] == "success" || status["status"] == "failed";
    });
    ASSERT_EQ(status["status"], "success") << status.dump();
    // A transaction id is 32 bytes, written as 64 hex digits.
    EXPECT_EQ(status["result"]["txid"].get<std::string>().size(), 64u);

    // The error belongs to the operation, not to the request: z_sendmany still hands out an id,
    // and -6 appears only in the operation's result.
    sim_.control("/control/set", {{"op_errors", {{"z_sendmany", {{"code", -6}, {"message", "Insufficient funds"}}}}}});
    const json recipients = json::array({{{"address", zaddr}, {"amount", 0.1}}});
    const std::string failing = client_.call("z_sendmany", json::array({zaddr, recipients})).get<std::string>();
    // An unfinished operation gives an empty list here, so a filled list means it has ended. Note
    // that status now holds the whole array, while above it held the first element.
    waitFor([&] {
        status = client_.call("z_getoperationresult", json::array({json::array({failing})}));
        return !status.empty();
    });
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0]["status"], "failed");
    EXPECT_EQ(status[0]["error"]["code"], -6);
}

TEST_F(NodeSimTest, PeersAndBans) {
    // The count is taken before the ban, so the test does not depend on how many peers the
    // simulator starts with.
    const std::size_t peers = client_.call("getpeerinfo").size();
    client_.call("setban", json::array({"203.0.113.10", "add", 3600}));
    EXPECT_EQ(client_.call("getpeerinfo").size(), peers - 1);
    // A single IPv4 address is listed as a /32 subnet, though it was banned without the suffix.
    EXPECT_EQ(client_.call("listbanned")[0]["address"], "203.0.113.10/32");
    // Banning an address that is already banned is an error and does not renew the ban.
    EXPECT_THROW(client_.call("setban", json::array({"203.0.113.10", "add"})), rpc::RpcError);
    client_.call("clearbanned");
    EXPECT_TRUE(client_.call("listbanned").empty());
}

// Tells apart two refusals a caller has to treat differently: a wallet that has no phrase (-4) and
// a node that does not know the method at all (-32601).
TEST_F(NodeSimTest, TheWalletKindDecidesWhatTheSeedExportAnswers) {
    struct Case {
        const char* kind;
        int code;  // 0: a phrase comes back
        const char* message;
    };
    const Case cases[] = {
        {"phrase", 0, ""},
        {"none", -4, "Wallet is not derived from a mnemonic seed"},
        {"missing", -32601, "Method not found"},
    };
    for (const Case& c : cases) {
        sim_.control("/control/set", {{"mnemonic", c.kind}});
        try {
            const json reply = client_.call("z_exportmnemonic");
            // Reached only when the call did not throw, so it fails for the two cases that expect
            // an error. The catch branch covers the reverse: a throw in the "phrase" case has a
            // code other than 0.
            EXPECT_EQ(c.code, 0) << c.kind;
            // rfind with position 0 tests for a prefix: it looks at the start only and gives 0 on
            // a match.
            EXPECT_EQ(reply["mnemonic"].get<std::string>().rfind("abandon abandon ", 0), 0u) << c.kind;
        } catch (const rpc::RpcError& error) {
            EXPECT_EQ(error.code(), c.code) << c.kind;
            EXPECT_STREQ(error.what(), c.message) << c.kind;
        }
    }
}

// The seed-wallet sweep: every transparent and shielded fund to an address of another wallet,
// found again by that address.
TEST_F(NodeSimTest, AMergeOfAnyAddressIsListedAsSentToItsDestination) {
    const std::string taddr = client_.call("getnewaddress").get<std::string>();
    const std::string zaddr = client_.call("z_getnewaddress").get<std::string>();
    sim_.control("/control/fund", {{"address", taddr}, {"amount", 1.0}, {"confirmations", 2}});
    sim_.control("/control/fund", {{"address", zaddr}, {"amount", 0.5}, {"confirmations", 2}});
    const std::string foreign = "zs1" + std::string(75, 'q');
    // Nothing has been sent to this address yet, so the single entry found later must come from
    // the merge.
    EXPECT_TRUE(client_.call("z_listsentbyaddress", json::array({foreign, 0})).empty());

    const json merge =
        client_.call("z_mergetoaddress", json::array({json::array({"ANY_TADDR", "ANY_ZADDR"}), foreign, 0.0001, 0, 0}));
    ASSERT_TRUE(merge.is_object()) << merge.dump();
    // One funded transparent address and one funded shielded address give one UTXO and one note.
    EXPECT_EQ(merge["mergingUTXOs"], 1);
    EXPECT_EQ(merge["mergingNotes"], 1);
    json status;
    waitFor([&] {
        status = client_.call("z_getoperationstatus", json::array({json::array({merge["opid"]})}))[0];
        return status["status"] == "success" || status["status"] == "failed";
    });
    ASSERT_EQ(status["status"], "success") << status.dump();
    // Nothing may stay behind: the fee is taken out of the merged funds, and the destination is
    // not an address of this wallet.
    EXPECT_EQ(client_.call("z_gettotalbalance", json::array({0}))["total"], "0.00000000");

    const json sent = client_.call("z_listsentbyaddress", json::array({foreign, 0}));
    ASSERT_EQ(sent.size(), 1u) << sent.dump();
    EXPECT_EQ(sent[0]["txid"], status["result"]["txid"]);
    ASSERT_EQ(sent[0]["sends"]["saplingSends"].size(), 1u) << sent.dump();
    EXPECT_EQ(sent[0]["sends"]["saplingSends"][0]["address"], foreign);
    // 1.0 transparent plus 0.5 shielded, less the fee of 0.0001, makes 1.4999.
    EXPECT_EQ(sent[0]["sends"]["saplingSends"][0]["amount"], 1.4999);
}

TEST_F(NodeSimTest, StopMethodEndsTheProcessAndLogsIt) {
    EXPECT_EQ(client_.call("stop"), "Zentara server stopping");
    int status = -1;
    // The log is read only after the process has ended; before that its last line might not be
    // written yet.
    ASSERT_TRUE(sim_.waitExit(kMustComeWithin.count(), &status));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = readFile(sim_.datadir() / "debug.log");
    EXPECT_NE(log.find("Shutdown: done"), std::string::npos);
}

TEST(NodeSimProcess, SigtermEndsItCleanly) {
    NodeSim sim;
    const int status = sim.terminate();
    // A process killed by the signal itself would not count as exited, so this needs the simulator
    // to handle SIGTERM. The -1 that terminate() gives on failure does not pass either.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Tests start simulators side by side on ports picked a moment earlier: a second one on a taken
// port must fail rather than share it, or each test would see part of the other's calls.
TEST(NodeSimProcess, ASecondSimulatorOnATakenPortEndsInsteadOfSharingIt) {
    NodeSim first;
    const int tip = first.state()["tip"];
    const std::filesystem::path datadir = makeTempDir("zentarad-second");
    // The folder and configuration are made by hand because a NodeSim would move to another port
    // when it finds this one taken.
    writeFile(datadir / "ZENTARA.conf", "rpcport=" + first.port() + "\nrpcuser=u\nrpcpassword=p\n");
    const pid_t second = spawnLoopbackServer({NodeSim::binary(), "-datadir=" + datadir.string()}, std::stoi(first.port()));
    EXPECT_EQ(second, -1);
    // Only runs when the expectation above has failed; the extra process is then killed and reaped
    // so that it does not outlive the test.
    if (second > 0) {
        ::kill(second, SIGKILL);
        ::waitpid(second, nullptr, 0);
    }
    // A single request could reach the first simulator by luck even if two shared the port. With
    // twenty, a single block mined elsewhere would leave the tip short.
    for (int i = 0; i < 20; ++i) first.control("/control/mine", {{"blocks", 1}});
    EXPECT_EQ(first.state()["tip"], tip + 20);  // every request reached the first one
}

// A test that aborts must not leave its simulator running (it would hold CTest's output open
// until the time-out): the started program dies with the process that started it, whether the
// test started it itself or the program under test did (plainly, from a thread that has ended).
TEST(NodeSimProcess, AStartedSimulatorDiesWithTheProcessThatStartedIt) {
    for (const bool byTheProgram : {false, true}) {
        SCOPED_TRACE(byTheProgram ? "started by the program" : "started by the test");
        // False when another test's simulator had the port first (then ours ends by itself).
        const auto startAndEndTheStarter = [byTheProgram](std::uint16_t port) {
            const std::filesystem::path datadir = makeTempDir("zentarad-tied");
            writeFile(datadir / "ZENTARA.conf", "rpcport=" + std::to_string(port) + "\nrpcuser=u\nrpcpassword=p\n");
            const std::vector<std::string> args = {NodeSim::binary(), "-datadir=" + datadir.string()};
            // The pipe brings the simulator's process id from the forked starter back to the test.
            int fds[2];
            if (::pipe(fds) != 0) return false;
            // The starter is a process of its own, so it can be killed while the test lives on to
            // watch what happens to the simulator.
            const pid_t test = ::fork();
            if (test < 0) return false;
            if (test == 0) {
                ::close(fds[0]);
                pid_t simulator = -1;
                if (byTheProgram) {
                    std::vector<char*> argv;
                    // posix_spawn takes pointers to non-const char. They point into the strings of
                    // args, which must stay alive and unchanged until the call returns.
                    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
                    argv.push_back(nullptr);
                    // posix_spawn returns an error number, not -1, so anything but 0 is a failure.
                    if (::posix_spawn(&simulator, argv[0], nullptr, nullptr, argv.data(), environ) != 0) simulator = -1;
                } else {
                    simulator = spawnTiedToTest(args);
                }
                // _exit ends the forked copy without running the exit handlers or flushing the
                // buffers it inherited from the test process.
                if (::write(fds[1], &simulator, sizeof simulator) != sizeof simulator) ::_exit(1);
                ::pause();
                ::_exit(0);
            }
            ::close(fds[1]);
            pid_t simulator = -1;
            // The write end was closed just above; if this process kept it open, a starter that
            // ended without writing would leave the read waiting instead of giving end-of-file.
            const bool told = ::read(fds[0], &simulator, sizeof simulator) == static_cast<ssize_t>(sizeof simulator);
            ::close(fds[0]);
            EXPECT_TRUE(told && simulator > 0);
            // Orphaned, it is reaped by whoever adopts it; until then it shows as a zombie.
            const auto gone = [simulator] {
                // In /proc/<pid>/stat the state letter follows the program name, which stands in
                // parentheses and may contain some itself. Searching from the end finds the
                // closing one: in "12 (a) b) Z 1" the last ")" is followed by " Z". An empty text
                // counts as a process that no longer exists.
                const std::string stat = readFile("/proc/" + std::to_string(simulator) + "/stat");
                const auto state = stat.rfind(')');
                return stat.empty() || (state != std::string::npos && stat.compare(state, 3, ") Z") == 0);
            };
            // An answer on the port is not enough, as another test's simulator may hold it; the
            // reported pid has to be the one started here. Parsing without exceptions turns a
            // broken body into a non-object, which counts as no.
            const auto answersAsItself = [port, simulator] {
                httplib::Client client("127.0.0.1", port);
                const auto reply = client.Get("/control/state");
                if (!reply || reply->status != 200) return false;
                const auto state = json::parse(reply->body, nullptr, false);
                return state.is_object() && state.value("pid", -1LL) == static_cast<long long>(simulator);
            };
            const auto lostThePort = [&datadir] {
                return readFile(datadir / "debug.log").find("Unable to bind") != std::string::npos;
            };
            bool served = false;
            // Waits for either outcome, serving or losing the port, so that a lost port does not
            // use up the whole wait. The assignment inside the condition keeps which of the two it
            // was.
            EXPECT_TRUE(waitFor([&] { return (served = answersAsItself()) || lostThePort(); }))
                << "the simulator runs while its starter does";
            ::kill(test, SIGKILL);
            // SIGKILL leaves the starter no chance to stop the simulator itself, so its end must
            // come from the tie between them. Reaping the starter first makes sure it is really
            // gone.
            EXPECT_EQ(::waitpid(test, nullptr, 0), test);
            EXPECT_TRUE(waitFor(gone));
            // False, which asks for another port, is returned only when the simulator never served
            // and its log says that it could not bind.
            return served || !lostThePort();
        };
        EXPECT_NE(startOnFixedPort(startAndEndTheStarter), 0) << "every port tried was taken";
    }
}

// The count of 2 is used up by requests: the getinfo inside connect() takes the first, the
// explicit getinfo takes the second and throws, and the third gets the real answer.
TEST(NodeSimProcess, WarmUpCountFromTheCommandLine) {
    NodeSim::Options options;
    options.extraArgs = {"-simwarmup=2", "-simwarmupmessage=Verifying blocks..."};
    NodeSim sim(options);
    RPCClient client;
    ASSERT_TRUE(client.connect("127.0.0.1", sim.port(), "u", "p", false));
    EXPECT_TRUE(client.isWarmingUp());
    EXPECT_EQ(client.warmupStatus(), "Verifying blocks...");
    EXPECT_THROW(client.call("getinfo"), rpc::RpcError);
    EXPECT_EQ(client.call("getinfo")["version"], 1030000);
}

TEST(NodeSimProcess, CookieAndWalletDumpArePrivate) {
    const std::filesystem::path exports = makeTempDir("exports");
    NodeSim::Options options;
    // With no user and password in the configuration the simulator writes a cookie file to log in
    // with.
    options.user.clear();
    options.password.clear();
    options.extraConf = "exportdir=" + exports.string() + "\n";
    NodeSim sim(options);
    const std::filesystem::path cookie = sim.datadir() / ".cookie";
    // Mode 0600 lets only the owner read and write the file.
    EXPECT_EQ(fileMode(cookie), 0600u);
    const std::string text = readFile(cookie);
    ASSERT_EQ(text.rfind("__cookie__:", 0), 0u);

    RPCClient client;
    // "__cookie__:" has 11 characters, so the password starts at index 11; the prefix check above
    // must hold first. The rest is passed on unchanged.
    ASSERT_TRUE(client.connect("127.0.0.1", sim.port(), "__cookie__", text.substr(11), false));
    const std::string dump = client.call("z_exportwallet", json::array({"backup1"})).get<std::string>();
    EXPECT_EQ(dump, (exports / "backup1").string());
    EXPECT_EQ(fileMode(dump), 0600u);
    // The closing line shows that the dump was written to its end.
    EXPECT_NE(readFile(dump).find("# End of dump"), std::string::npos);
    // A second export under the same name is refused, so an existing dump is not overwritten.
    EXPECT_THROW(client.call("z_exportwallet", json::array({"backup1"})), rpc::RpcError);
}

}  // namespace
}  // namespace zentara::test
