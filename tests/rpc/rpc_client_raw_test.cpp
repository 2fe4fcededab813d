/*
 * Checks callRaw(), which returns a node's answer as display text instead of a JSON value. Most
 * tests queue a one-time fault for a made-up method, so the simulator sends an exact body and
 * status, and then compare the text or the error. Others use the simulator's own methods, read the
 * trace report or call without a connection. The simulator is shared and reset before each test,
 * while the client is new and connected in SetUp.
 */
#include <gtest/gtest.h>

#include "node_sim_fixture.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"

namespace zentara::rpc {
namespace {


// The base SetUp must come first: its reset would otherwise wipe the record of the connect and any
// state it left.
class RpcClientRawTest : public test::NodeSimSuite {
protected:
    void SetUp() override {
        NodeSimSuite::SetUp();
        ASSERT_TRUE(connectClient());
    }
};

struct DisplayCase {
    const char* name;
    std::string body;
    std::string display;
};

TEST_F(RpcClientRawTest, DisplayTexts) {
    const DisplayCase cases[] = {
        {"text without quotes", "{\"result\":\"abc\",\"error\":null}", "abc"},
        {"node member order", "{\"result\":{\"b\":1,\"a\":2},\"error\":null}", "{\n    \"b\": 1,\n    \"a\": 2\n}"},
        {"nested", "{\"result\":[{\"z\":\"\\u00e9\"}]}", "[\n    {\n        \"z\": \"\xc3\xa9\"\n    }\n]"},
        {"null result", "{\"result\":null,\"error\":null}", "null"},
        {"missing result", "{\"id\":1}", "null"},
        {"null document", "null", "null"},
        {"number", "{\"result\":12.5}", "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->fault({{"method", "probe"}, {"times", 1}, {"body", c.body}});
        EXPECT_EQ(client_.callRaw("probe"), c.display);
    }
}

struct RawErrorCase {
    const char* name;
    int status;
    std::string body;
    std::string what;
};

// The status decides the form: with 200 the message gets the prefix "RPC error: ", with 500 it
// stands alone, and without a usable message the HTTP status is named.
TEST_F(RpcClientRawTest, ErrorsArePlainRuntimeErrors) {
    const RawErrorCase cases[] = {
        {"200 empty message", 200, "{\"error\":{\"code\":-1,\"message\":\"\"}}", "RPC error: "},
        {"200 text error", 200, "{\"error\":\"boom\"}", "RPC error: \"boom\""},
        {"200 error without message keeps order", 200, "{\"error\":{\"z\":1,\"code\":-3}}", "RPC error: {\"z\":1,\"code\":-3}"},
        {"500 with message", 500, "{\"result\":null,\"error\":{\"code\":-5,\"message\":\"Invalid address\"}}", "Invalid address"},
        {"500 code only", 500, "{\"error\":{\"code\":-5}}", "RPC error: HTTP 500"},
        {"500 text error", 500, "{\"error\":\"x\"}", "RPC error: HTTP 500"},
        {"401 empty", 401, "", "RPC error: HTTP 401"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->fault({{"method", "probe"}, {"times", 1}, {"status", c.status}, {"body", c.body}});
        try {
            client_.callRaw("probe");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.what);
            // callRaw() reports failures without a code, so a handler for RpcError does not catch
            // them.
            EXPECT_EQ(dynamic_cast<const RpcError*>(&error), nullptr);
        }
    }
}

// An array as the whole document is neither result nor error; the JSON library's own exception
// passes through to the caller.
TEST_F(RpcClientRawTest, NonObjectDocumentsRaiseTheJsonTypeError) {
    sim_->fault({{"method", "probe"}, {"times", 1}, {"body", "[1]"}});
    try {
        client_.callRaw("probe");
        FAIL();
    } catch (const json::type_error& error) {
        EXPECT_NE(std::string(error.what()).find("cannot use operator[] with a string argument with array"),
                  std::string::npos);
    }
}

TEST_F(RpcClientRawTest, RealMethodsOfTheNodeAndTheTraceReport) {
    std::vector<std::string> labels;
    // The callback is global and refers to a local vector, so it has to be removed before the test
    // returns.
    setRpcTraceCallback([&](const std::string& source, const std::string&) { labels.push_back(source); });
    setRpcTraceEnabled(true);
    std::string hash;
    {
        RpcSourceScope scope("Console tab / User command");
        hash = client_.callRaw("getblockhash", json::array({3}));
    }
    // Switched off before the next request, so that exactly one label is recorded.
    setRpcTraceEnabled(false);
    setRpcTraceCallback(nullptr);
    EXPECT_EQ(hash.size(), 64u);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], "Console tab / User command");

    const std::string block = client_.callRaw("getblock", json::array({hash}));
    // The hash has to be the first member, which holds only when the node's order is kept; sorted
    // keys would put others before it.
    EXPECT_EQ(block.rfind("{\n    \"hash\": \"" + hash + "\"", 0), 0u) << block;
    EXPECT_THROW(client_.callRaw("nosuchmethod"), std::runtime_error);
}

TEST(RpcClientRawNoNode, NotConnected) {
    RPCClient client;
    try {
        client.callRaw("getinfo");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Not connected");
    }
}

}  // namespace
}  // namespace zentara::rpc
