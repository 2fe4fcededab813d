/*
 * Checks RPCClient against a simulated node: connecting, calls and their errors, warm-up, aborts,
 * time limits, sensitive results, callbacks and tracing. Most tests queue a fault on the
 * simulator, make the call and compare the value, exception, log line or recorded request. A fault
 * is used up by the calls it matches, so it must be set just before the call it is meant for. The
 * simulator is shared by the suite and reset before each test; each test has its own client that
 * starts unconnected.
 */
#include "rpc/rpc_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "log_counts.h"
#include "node_sim_fixture.h"
#include "rpc/rpc_trace.h"
#include "support/closed_port.h"
#include "support/stalls.h"
#include "support/test_env.h"

namespace zentara::rpc {
namespace {

using test::LogCapture;

// Takes members without the outer braces and adds the id that the client sends with its requests.
std::string envelopeWith(const std::string& inner) {
    return "{" + inner + ",\"id\":\"VantorMorvel\"}";
}

using RpcClientTest = test::NodeSimSuite;

// The request is compared byte for byte, so a change in member order, content type or id fails
// here. The single recorded call shows that connecting costs one request.
TEST_F(RpcClientTest, ConnectSendsTheExactRequestAndLogsTheVersion) {
    LogCapture log;
    sim_->fault({{"method", "getinfo"}, {"times", 1}, {"body", envelopeWith("\"result\":{\"version\":1030000},\"error\":null")}});
    ASSERT_TRUE(connectClient());
    EXPECT_TRUE(client_.isConnected());
    EXPECT_FALSE(client_.isWarmingUp());
    // Only the inner result is kept as the node's info, without the envelope.
    EXPECT_EQ(client_.lastInfo(), json({{"version", 1030000}}));
    EXPECT_TRUE(containsMessage(log, "Connected to zentarad v1030000\n"));

    const json calls = sim_->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["http_method"], "POST");
    EXPECT_EQ(calls[0]["path"], "/");
    EXPECT_EQ(calls[0]["auth"], "Basic dTpw");
    EXPECT_EQ(calls[0]["content_type"], "text/plain");
    EXPECT_EQ(calls[0]["body"], "{\"id\":\"VantorMorvel\",\"jsonrpc\":\"1.0\",\"method\":\"getinfo\",\"params\":[]}");
}

TEST_F(RpcClientTest, ConnectAgainstTheSimulatedNodeKeepsItsInfo) {
    ASSERT_TRUE(connectClient());
    const json info = client_.lastInfo();
    EXPECT_EQ(info["version"], 1030000);
    // No fault is set, so both numbers come from the simulator's own chain and have to agree.
    EXPECT_EQ(client_.call("getblockcount").get<int>(), info["blocks"].get<int>());
    EXPECT_EQ(client_.lastConnectError(), "");
}

TEST_F(RpcClientTest, CallsBeforeConnectAndAfterDisconnectAreNotConnected) {
    try {
        client_.call("getinfo");
        FAIL() << "call went out without a connection";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Not connected");
        // A missing connection is a plain runtime_error; RpcError is kept for answers from the
        // server.
        EXPECT_EQ(dynamic_cast<const RpcError*>(&error), nullptr);
    }
    ASSERT_TRUE(connectClient());
    client_.disconnect();
    EXPECT_FALSE(client_.isConnected());
    EXPECT_EQ(client_.lastInfo(), json());
    // The inner catch checks the text and throws again, so that the outer macro can check the type
    // as well.
    EXPECT_THROW(
        {
            try {
                client_.callSensitive("z_exportkey");
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Not connected");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(sim_->calls().size(), 1u);  // only the probe went out
}

struct ErrorCase {
    const char* name;
    int status;
    std::string body;
    std::string what;
    std::int32_t code;
};

// A message gets the prefix "RPC error: " with status 200 but stands alone with 500, as the two
// warm-up rows show. An error object with no message, or with an empty one, is shown whole. Where
// a 500 or 401 has no error object, the HTTP status is named. The code is 0 unless it is a whole
// number: -1.5 gives 0.
TEST_F(RpcClientTest, ErrorTable) {
    const ErrorCase cases[] = {
        {"warm-up with 500", 500, envelopeWith("\"result\":null,\"error\":{\"code\":-28,\"message\":\"Loading block index...\"}"),
         "Loading block index...", -28},
        {"warm-up with 200", 200, envelopeWith("\"result\":null,\"error\":{\"code\":-28,\"message\":\"Loading block index...\"}"),
         "RPC error: Loading block index...", -28},
        {"text error", 200, "{\"error\":\"boom\"}", "RPC error: \"boom\"", 0},
        {"error without message", 200, "{\"error\":{\"code\":-5}}", "RPC error: {\"code\":-5}", -5},
        {"empty message", 200, "{\"error\":{\"code\":-5,\"message\":\"\"}}", "RPC error: {\"code\":-5,\"message\":\"\"}", -5},
        {"fractional code", 200, "{\"error\":{\"code\":-1.5,\"message\":\"odd\"}}", "RPC error: odd", 0},
        {"401 empty", 401, "", "RPC error: HTTP 401", 0},
        {"500 not json", 500, "<html>oops</html>", "RPC error: HTTP 500", 0},
        {"500 error without message", 500, "{\"error\":{\"code\":-8}}", "RPC error: {\"code\":-8}", -8},
        {"500 null error", 500, "{\"result\":1,\"error\":null}", "RPC error: HTTP 500", 0},
        {"500 text error", 500, "{\"error\":\"x\"}", "RPC error: HTTP 500", 0},
        {"500 array", 500, "[1,2]", "RPC error: HTTP 500", 0},
    };
    ASSERT_TRUE(connectClient());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->fault({{"method", "probe"}, {"times", 1}, {"status", c.status}, {"body", c.body}});
        try {
            client_.call("probe");
            // Unlike FAIL(), this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const RpcError& error) {
            EXPECT_EQ(std::string(error.what()), c.what);
            EXPECT_EQ(error.code(), c.code);
        }
    }
}

// No faults here: the simulator's own refusals must come through with message and code intact.
TEST_F(RpcClientTest, NodeErrorsOfTheSimulatorReachTheCaller) {
    ASSERT_TRUE(connectClient());
    try {
        client_.call("nosuchmethod");
        FAIL();
    } catch (const RpcError& error) {
        EXPECT_STREQ(error.what(), "Method not found");
        EXPECT_EQ(error.code(), -32601);
    }
    try {
        client_.call("getblockhash", json::array({999999}));
        FAIL();
    } catch (const RpcError& error) {
        EXPECT_STREQ(error.what(), "Block height out of range");
        EXPECT_EQ(error.code(), -8);
    }
}

struct ResultCase {
    const char* name;
    std::string body;
    json expected;
};

// A missing result, and a body that is just null, both give JSON null instead of an error.
TEST_F(RpcClientTest, ResultTable) {
    const ResultCase cases[] = {
        {"number with null error", "{\"result\":5,\"error\":null}", 5},
        {"missing result", "{\"error\":null}", json()},
        {"null document", "null", json()},
        {"object result", "{\"result\":{\"b\":1,\"a\":[true]}}", json({{"a", {true}}, {"b", 1}})},
    };
    ASSERT_TRUE(connectClient());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->fault({{"method", "probe"}, {"times", 1}, {"body", c.body}});
        EXPECT_EQ(client_.call("probe"), c.expected);
    }
}

// A body cut short fails while parsing; an array parses but has no members to look up. Both
// exceptions differ from RpcError, so a caller that handles only that one will miss them.
TEST_F(RpcClientTest, MalformedAnswersRaiseTheJsonLibraryErrors) {
    ASSERT_TRUE(connectClient());
    sim_->fault({{"method", "probe"}, {"times", 1}, {"body", "{\"result\":"}});
    EXPECT_THROW(client_.call("probe"), json::parse_error);
    sim_->fault({{"method", "probe"}, {"times", 1}, {"body", "[1]"}});
    EXPECT_THROW(client_.call("probe"), json::type_error);
}

TEST_F(RpcClientTest, WarmingUpNodeCountsAsConnected) {
    LogCapture log;
    // One warm-up answer is enough for the getinfo inside connect(), so the node is ready for the
    // next call.
    sim_->control("/control/warmup", {{"count", 1}});
    ASSERT_TRUE(connectClient());
    // Connected and warming up hold together: connect() succeeds and the message is kept as
    // status, but there is no info yet.
    EXPECT_TRUE(client_.isConnected());
    EXPECT_TRUE(client_.isWarmingUp());
    EXPECT_EQ(client_.warmupStatus(), "Loading block index...");
    EXPECT_EQ(client_.lastConnectError(), "Loading block index...");
    EXPECT_EQ(client_.lastInfo(), json());
    EXPECT_TRUE(containsMessage(log, "Daemon warming up: Loading block index...\n"));
    // The next call finds the node ready.
    EXPECT_EQ(client_.call("getinfo")["version"], 1030000);
}

// The code is -1 and not the warm-up code -28, so the state must have been recognised by the words
// of the message.
TEST_F(RpcClientTest, WarmUpWordsInOtherErrorsCountAsWarmingUp) {
    sim_->fault({{"method", "getinfo"}, {"times", 1}, {"error", {{"code", -1}, {"message", "Rescanning..."}}}});
    ASSERT_TRUE(connectClient());
    EXPECT_TRUE(client_.isWarmingUp());
    EXPECT_EQ(client_.warmupStatus(), "Rescanning...");
}

// The node did answer, so the handle survives although isConnected() is false. That is why the
// last call gets an RpcError and not "Not connected".
TEST_F(RpcClientTest, RejectedLoginFailsAndIsLogged) {
    LogCapture log;
    EXPECT_FALSE(client_.connect("127.0.0.1", sim_->port(), "u", "wrong", false));
    EXPECT_FALSE(client_.isConnected());
    EXPECT_EQ(client_.lastConnectError(), "RPC error: HTTP 401");
    EXPECT_TRUE(containsMessage(log, "Connection failed: RPC error: HTTP 401\n"));
    // The handle stays: later calls still go out (and are refused again).
    EXPECT_THROW(client_.call("getinfo"), RpcError);
}

TEST_F(RpcClientTest, EmptyInfoObjectFailsWithoutALogLine) {
    LogCapture log;
    sim_->fault({{"method", "getinfo"}, {"times", 1}, {"result", json::object()}});
    EXPECT_FALSE(connectClient());
    EXPECT_FALSE(client_.isConnected());
    // The fragment leaves out the first letter to match "Connected" as well as "Connection
    // failed", so neither line may appear.
    EXPECT_EQ(countContaining(log, "onnect"), 0u);
}

// The abort is a lasting state, not a single event: it ends the running call, and later calls fail
// the same way until clearAbort().
TEST_F(RpcClientTest, AbortRequestEndsCallsUntilCleared) {
    ASSERT_TRUE(connectClient());
    // The answer would come long after the test; the simulator's wait ends when it stops.
    sim_->fault({{"method", "slow"}, {"times", 1}, {"delay_ms", 600000}, {"result", 1}});
    std::string inFlight;
    // The thread writes inFlight and the test reads it only after join(), so it needs no lock. An
    // exception leaving the thread would end the whole program, hence the catch.
    std::thread caller([&] {
        try {
            client_.call("slow");
        } catch (const std::exception& error) {
            inFlight = error.what();
        }
    });
    // Waits until the simulator has recorded the call, so that the abort meets a request under way
    // and not one still to be sent.
    EXPECT_TRUE(test::waitFor([&] {
        const json calls = sim_->calls();
        return std::any_of(calls.begin(), calls.end(), [](const json& c) { return c.value("method", "") == "slow"; });
    })) << "the call is under way";
    const auto asked = std::chrono::steady_clock::now();
    client_.requestAbort();
    caller.join();
    // The answer is ten minutes off, so returning within one minute can only be the work of the
    // abort.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::minutes(1));
    EXPECT_EQ(inFlight, "RPC request failed: Operation was aborted by an application callback");
    try {
        client_.call("getinfo");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "RPC request failed: Operation was aborted by an application callback");
    }
    client_.clearAbort();
    EXPECT_EQ(client_.call("getinfo")["version"], 1030000);
}

TEST_F(RpcClientTest, CallWithTimeoutAppliesToOneCallOnly) {
    // The other calls' limit is ten minutes here: within the minute below, only the call's own
    // two seconds end it.
    client_.setCallTimeout(600);
    ASSERT_TRUE(connectClient());
    sim_->fault({{"method", "slow"}, {"times", 1}, {"delay_ms", 600000}, {"result", 1}});
    // Stays as it is if the call returns normally, so the comparison below then fails with a
    // readable text.
    std::string error = "no error";
    const auto started = std::chrono::steady_clock::now();
    const bool quick = test::returnsWithin(
        std::chrono::minutes(1),
        [&] {
            try {
                client_.callWithTimeout("slow", json::array(), 2);
            } catch (const std::runtime_error& thrown) {
                error = thrown.what();
            }
        },
        [&] { client_.requestAbort(); });
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(quick) << "the call's own limit did not end it";
    EXPECT_EQ(error, "RPC request failed: Timeout was reached");
    // Slightly less than the two seconds, to leave room for timer rounding, yet enough to show
    // that the call did not fail at once.
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    client_.clearAbort();
    // Back to the limit of the other calls: a 4-second answer arrives.
    sim_->fault({{"method", "slow"}, {"times", 1}, {"delay_ms", 4000}, {"result", 2}});
    // Four seconds is longer than the two of the call before, so a limit left over from it would
    // end this one.
    EXPECT_EQ(client_.call("slow"), 2);
}

// callSensitiveString() insists on a string: 42 is refused and not turned into text.
// callSensitive() passes on whatever JSON comes, such as the object at the end.
TEST_F(RpcClientTest, SensitiveStringCalls) {
    ASSERT_TRUE(connectClient());
    sim_->fault({{"method", "z_exportkey"}, {"times", 1}, {"result", "secret-extended-key-main1abc"}});
    EXPECT_EQ(client_.callSensitiveString("z_exportkey", json::array({"zs1"})), "secret-extended-key-main1abc");
    sim_->fault({{"method", "z_exportkey"}, {"times", 1}, {"result", 42}});
    try {
        client_.callSensitiveString("z_exportkey", json::array({"zs1"}));
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "RPC result is not a string");
    }
    sim_->fault({{"method", "z_exportwallet"}, {"times", 1}, {"result", {{"seed", "abandon ability"}}}});
    EXPECT_EQ(client_.callSensitive("z_exportwallet"), json({{"seed", "abandon ability"}}));
}

// The checks directly after each call rely on callAsync() having run its callbacks by the time it
// returns.
TEST_F(RpcClientTest, CallAsyncRoutesFailuresToTheErrorCallbackOrTheLog) {
    ASSERT_TRUE(connectClient());
    std::string error;
    // The request succeeds; the exception comes from the result callback and still ends up in the
    // error callback.
    client_.callAsync(
        "getinfo", json::array(), [](const json&) { throw std::runtime_error("callback broke"); },
        [&error](const std::string& text) { error = text; });
    EXPECT_EQ(error, "callback broke");

    LogCapture log;
    // Both callbacks may be null; the failure is then logged with the name of the method.
    client_.callAsync("nosuchmethod", json::array(), nullptr, nullptr);
    EXPECT_TRUE(containsMessage(log, "RPC error (nosuchmethod): Method not found\n"));
}

TEST_F(RpcClientTest, InvalidUtf8ParamsFailBeforeSending) {
    ASSERT_TRUE(connectClient());
    const std::size_t before = sim_->calls().size();
    // JSON text has to be valid UTF-8, so the library throws while the request is being written
    // out; the unchanged count of calls shows that nothing was sent.
    EXPECT_THROW(client_.call("validateaddress", json::array({std::string("t1\xff\xfe")})), json::type_error);
    EXPECT_EQ(sim_->calls().size(), before);
}

// In a URL these characters would end the host or split it: "/" starts a path, "?" a query, "#" a
// fragment, and what stands before "@" is login data. Blanks and control characters are refused
// too.
TEST_F(RpcClientTest, HostsThatWouldBendTheUrlAreRefused) {
    const char* hosts[] = {"127.0.0.1/evil", "user@127.0.0.1", "127.0.0.1#x", "127.0.0.1?x=1", "127.0.0.1 ", "127.0.\t0.1",
                           "127.0.0.1\n"};
    // A working connection comes first, so that the loop can show a refused host also drops the
    // handle already there.
    ASSERT_TRUE(connectClient());
    for (const char* host : hosts) {
        SCOPED_TRACE(host);
        LogCapture log;
        EXPECT_FALSE(client_.connect(host, sim_->port(), "u", "p", false));
        EXPECT_FALSE(client_.isConnected());
        EXPECT_EQ(countContaining(log, "Connection failed: "), 1u);
        // The old handle went with it: nothing goes out to the previous URL either.
        EXPECT_THROW(client_.call("getinfo"), std::runtime_error);
    }
    // Only the getinfo of the first connect reached the simulator.
    EXPECT_EQ(sim_->calls().size(), 1u);
}

TEST_F(RpcClientTest, OversizedReplyIsCutOff) {
    ASSERT_TRUE(connectClient());
    // 268435456 is 256 * 1024 * 1024; one byte more has to be enough to have the reply cut off.
    sim_->fault({{"method", "huge"}, {"times", 1}, {"body_bytes", 268435456LL + 1}});
    try {
        client_.call("huge");
        FAIL();
    } catch (const std::runtime_error& error) {
        // This is libcurl's text for a write callback that did not accept all its data, which is
        // how the transfer is stopped.
        EXPECT_STREQ(error.what(), "RPC request failed: Failed writing received data to disk/application");
    }
    // The cut-off ends one request only; the same client goes on working.
    EXPECT_EQ(client_.call("getinfo")["version"], 1030000);
}

// The label lasts as long as the RpcSourceScope object: the getinfo sent by connect() carries it,
// while getblockcount, called after the block, is reported with an empty one.
TEST_F(RpcClientTest, EveryRequestIsTracedWithItsLabel) {
    std::vector<std::pair<std::string, std::string>> reports;
    setRpcTraceCallback([&](const std::string& source, const std::string& method) { reports.emplace_back(source, method); });
    setRpcTraceEnabled(true);
    {
        RpcSourceScope scope("Settings / Test connection");
        ASSERT_TRUE(connectClient());
    }
    client_.call("getblockcount");
    setRpcTraceEnabled(false);
    // The callback refers to the local reports vector and must not stay set once the test is over.
    setRpcTraceCallback(nullptr);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], std::make_pair(std::string("Settings / Test connection"), std::string("getinfo")));
    EXPECT_EQ(reports[1], std::make_pair(std::string(), std::string("getblockcount")));
}

TEST_F(RpcClientTest, NobodyListeningFailsQuickly) {
    LogCapture log;
    const test::ClosedPort closed;
    EXPECT_FALSE(client_.connect("127.0.0.1", std::to_string(closed.port()), "u", "p", false));
    // The transport error of the failed connect is kept for the caller to show, in the same form
    // that a failing call throws.
    EXPECT_EQ(client_.lastConnectError(), "RPC request failed: Couldn't connect to server");
}

// Each half fills in the other's argument: a result comes with an empty error text, and an error
// comes with a null value.
TEST(RpcClientSplitUnified, HalvesFeedOneCallback) {
    std::vector<std::pair<json, std::string>> seen;
    auto [onResult, onError] = RPCClient::splitUnified([&](const json& r, const std::string& e) { seen.emplace_back(r, e); });
    onResult(json(3));
    onError("bad");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(json(3), std::string()));
    EXPECT_EQ(seen[1], std::make_pair(json(), std::string("bad")));
    // A null callback still gives two callable functions that do nothing. They are asserted first,
    // since calling an empty std::function throws.
    auto [emptyResult, emptyError] = RPCClient::splitUnified(nullptr);
    ASSERT_TRUE(emptyResult);
    ASSERT_TRUE(emptyError);
    emptyResult(json(1));
    emptyError("ignored");
}

// Strings are overwritten in place and keep their length: "secret" becomes six zero bytes, not an
// empty string. Nested lists and objects are reached as well, while numbers and member names stay.
TEST(RpcClientWipe, EveryStringValueIsZeroedKeysAreKept) {
    json sorted = {{"key", "secret"}, {"list", {"a", 1, {{"inner", "xy"}}}}};
    wipeJsonStrings(sorted);
    EXPECT_EQ(sorted["key"], std::string(6, '\0'));
    EXPECT_EQ(sorted["list"][0], std::string(1, '\0'));
    EXPECT_EQ(sorted["list"][1], 1);
    EXPECT_EQ(sorted["list"][2]["inner"], std::string(2, '\0'));

    // The variant that keeps insertion order is wiped too, and "b" is still first afterwards.
    nlohmann::ordered_json ordered = {{"b", "zz"}, {"a", "q"}};
    wipeJsonStrings(ordered);
    EXPECT_EQ(ordered.begin().key(), "b");
    EXPECT_EQ(ordered["b"], std::string(2, '\0'));
}

}  // namespace
}  // namespace zentara::rpc
