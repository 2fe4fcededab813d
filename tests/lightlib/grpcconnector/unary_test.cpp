/*
 * Runs the unary calls against a simulated light server inside the test process and compares
 * results, error texts and the raw requests the server recorded with fixed expectations. A test
 * first shapes the server (tip height, canned reply, status, stall), then calls a client function
 * with server.uri(). Queries return a result that is either a value or an error text, so is_error
 * comes before std::get. Sending returns a SendReply instead, whose fate says whether the server
 * may have kept the transaction. Call limits are set by a free function and not passed per call,
 * so they outlast the call that needed them.
 */
#include "lightlib/grpcconnector/unary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lightlib/grpcconnector/connection.h"
#include "sapling/transaction/transaction.h"
#include "sapling/tree/commitment_tree.h"
#include "sim_support.h"
#include "support/test_env.h"
#include "tools/sim/lightd/sapling_output.h"
#include "tools/sim/lightd/server.h"

namespace grpcconnector {
namespace {

using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;
using namespace std::chrono_literals;

// Two lowercase digits per byte, high half first, in the order the bytes are stored: {0x0A, 0xFF}
// gives "0aff". Empty input gives an empty text.
std::string hex_of(const Bytes& bytes) {
    std::string out;
    for (auto b : bytes) {
        out += "0123456789abcdef"[b >> 4];
        out += "0123456789abcdef"[b & 15];
    }
    return out;
}

// GoogleTest builds a new fixture object for each test, so every test here has a server of its
// own, with an empty request list and the default chain whose tip is at 120.
class GrpcUnaryCalls : public ::testing::Test {
protected:
    // Also runs after a failed ASSERT. Without it the ten-minute connect limit or the five-second
    // send deadline set below would carry over to later tests in the same process.
    void TearDown() override { set_call_limits(CallLimits{}); }
    LightServer server{ServerOptions{}};
};

TEST_F(GrpcUnaryCalls, LatestBlockIsTheTip) {
    server.set_tip_height(150);
    auto tip = get_latest_block(server.uri(), false);
    // ASSERT and not EXPECT: going on with an error would make the std::get below throw instead of
    // reporting the error text.
    ASSERT_FALSE(is_error(tip)) << error_text(tip);
    EXPECT_EQ(std::get<BlockId>(tip).height, 150u);
    const auto hash = server.block_hash(150);
    EXPECT_EQ(std::get<BlockId>(tip).hash, Bytes(hash.begin(), hash.end()));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GetLatestBlock");
    EXPECT_TRUE(requests[0].request.empty()) << "an empty message travels as zero bytes";
}

TEST_F(GrpcUnaryCalls, InfoAndCoinsupplyCarryEveryField) {
    // No server setup is needed: the expected heights are those of the default chain, with Sapling
    // active from 100 and the tip at 120.
    auto info = get_info(server.uri(), false);
    ASSERT_FALSE(is_error(info)) << error_text(info);
    const auto& i = std::get<LightdInfo>(info);
    EXPECT_EQ(i.chain_name, "main");
    EXPECT_EQ(i.sapling_activation_height, 100u);
    EXPECT_EQ(i.consensus_branch_id, "76b809bb");
    EXPECT_EQ(i.block_height, 120u);
    EXPECT_TRUE(i.taddr_support);
    EXPECT_EQ(i.longestchain, 120u);
    EXPECT_EQ(i.notarized, 110u);

    auto supply = get_coinsupply(server.uri(), false);
    ASSERT_FALSE(is_error(supply)) << error_text(supply);
    EXPECT_EQ(std::get<Coinsupply>(supply).coin, "ZNTA");
    EXPECT_EQ(std::get<Coinsupply>(supply).height, 120u);
}

TEST_F(GrpcUnaryCalls, UnknownFieldsInRepliesAreIgnored) {
    // Protobuf readers must step over field numbers they do not know, so that a server may add
    // fields without breaking older clients.
    server.set_unknown_fields(true);
    auto info = get_info(server.uri(), false);
    ASSERT_FALSE(is_error(info)) << error_text(info);
    EXPECT_EQ(std::get<LightdInfo>(info).chain_name, "main");
}

TEST_F(GrpcUnaryCalls, MalformedRepliesGiveTheDecodeErrorWithItsPath) {
    struct Case {
        Bytes reply;
        std::string inner;
    };
    // 0x22 is field 4 with a length (4 << 3 | 2); its two bytes are not UTF-8, as 0xC3 needs a
    // continuation byte and 0x28 is none. In the second reply field 1 announces nine bytes and one
    // follows.
    const Case cases[] = {
        {{0x22, 0x02, 0xC3, 0x28},
         "failed to decode Protobuf message: LightdInfo.chain_name: invalid string value: data is not UTF-8 encoded"},
        {{0x0A, 0x09, 'v'}, "failed to decode Protobuf message: LightdInfo.version: buffer underflow"},
    };
    for (const auto& c : cases) {
        server.set_raw_replies("GetLightdInfo", {c.reply});
        auto info = get_info(server.uri(), false);
        ASSERT_TRUE(is_error(info));
        // The server sent a message here, not a failure status: Internal is how the client reports
        // a reply it cannot decode.
        EXPECT_EQ(error_text(info), "grpc-status: Internal, grpc-message: \"" + c.inner + "\"");
    }
}

TEST_F(GrpcUnaryCalls, SendTransactionAnswers) {
    struct Case {
        std::int32_t code;
        std::string message;
        SendFate fate;
        std::string expected;
    };
    // A code other than zero makes the whole reply the error text, with the message in quotes even
    // when empty. With code zero the message is the txid, and one pair of enclosing quotes is
    // dropped only if both are there: "\"abc" stays as it is, and so does a single quote, which
    // cannot be both ends.
    const Case cases[] = {
        {-26, "bad", SendFate::NotTaken, "Error: SendResponse { error_code: -26, error_message: \"bad\" }"},
        {-25, "", SendFate::NotTaken, "Error: SendResponse { error_code: -25, error_message: \"\" }"},
        {0, "\"abc\"", SendFate::Accepted, "abc"},
        {0, "abc", SendFate::Accepted, "abc"},
        {0, "\"\"", SendFate::Accepted, ""},
        {0, "\"abc", SendFate::Accepted, "\"abc"},
        {0, "\"", SendFate::Accepted, "\""},
    };
    // These bytes need not be a real transaction, since the reply set for each case is given
    // whatever was sent.
    const Bytes tx = {1, 2, 3};
    for (const auto& c : cases) {
        server.set_send_reply(c.code, c.message);
        EXPECT_EQ(send_transaction(server.uri(), false, tx), (SendReply{c.fate, c.expected})) << c.message;
    }
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // 0x0A is field 1 with a length, 0x03 that length, then the three bytes. Every case sends the
    // same transaction, so looking at the last request is enough.
    EXPECT_EQ(requests.back().request, (Bytes{0x0A, 0x03, 1, 2, 3})) << "the request carries data alone";
}

TEST_F(GrpcUnaryCalls, AcceptedTransactionIsMinedIntoTheNextBlock) {
    sapling::Transaction tx;
    tx.vout.push_back({5000, {{0x51}}});
    const auto bytes = tx.toBytes();
    const auto txid = tx.txid();
    EXPECT_EQ(send_transaction(server.uri(), false, bytes), (SendReply{SendFate::Accepted, sapling::txidToText(txid)}));
    // The default tip is 120, and accepting the transaction mines one block at once.
    EXPECT_EQ(server.tip_height(), 121u);
    const auto mined = server.find_transaction(txid);
    ASSERT_TRUE(mined.has_value());
    EXPECT_EQ(mined->height, 121u);

    // The same bytes a second time. NotTaken speaks of this send alone: the transaction is in
    // block 121 already, through the first one.
    EXPECT_EQ(send_transaction(server.uri(), false, bytes),
              (SendReply{SendFate::NotTaken,
                         "Error: SendResponse { error_code: -27, error_message: \"transaction already in block chain\" }"}));
    EXPECT_EQ(send_transaction(server.uri(), false, Bytes{9, 9}),
              (SendReply{SendFate::NotTaken, "Error: SendResponse { error_code: -22, error_message: \"TX decode failed\" }"}));
}

TEST_F(GrpcUnaryCalls, TransactionWithoutARealProofIsRefusedAsANodeDoes) {
    // A real note, commitment and ciphertexts, but the proof is random bytes.
    const auto output = zentara::sim::lightd::make_sapling_output(zentara::sim::lightd::filler_address(), 5000,
                                                                  sapling::Memo::empty(), std::nullopt);
    ASSERT_TRUE(output.has_value());
    sapling::Transaction tx;
    // The value balance is what the spends bring less what the outputs take. With no spend and one
    // output of 5000 it is -5000, so the amounts agree and the proof is what is left to refuse.
    tx.valueBalance = -5000;
    tx.shieldedOutputs.push_back(*output);
    EXPECT_EQ(send_transaction(server.uri(), false, tx.toBytes()),
              (SendReply{SendFate::NotTaken, "Error: SendResponse { error_code: -26, error_message: \"16: "
                                             "bad-txns-sapling-output-description-invalid\" }"}));
    EXPECT_EQ(server.tip_height(), 120u) << "nothing is mined";
    EXPECT_FALSE(server.find_transaction(tx.txid()).has_value());
}

TEST(GrpcSendWithoutKeys, ServerWithoutParameterFilesAnswersInternal) {
    ServerOptions options;
    // An empty folder of its own, so that the server finds no key file. It fails even though this
    // transaction has no shielded part, and the message names the spend file.
    options.params_dir = zentara::test::makeTempDir("no-params").string();
    LightServer server(options);
    sapling::Transaction tx;
    tx.vout.push_back({5000, {{0x51}}});
    // A server's internal failure says nothing of whether it kept the transaction.
    EXPECT_EQ(send_transaction(server.uri(), false, tx.toBytes()),
              (SendReply{SendFate::Unknown, "grpc-status: Internal, grpc-message: \"no verifying key can be read from " +
                                                options.params_dir + "/sapling-spend.params\""}));
    EXPECT_EQ(server.tip_height(), 120u);
}

// A spend's anchor is checked before its proof: an anchor the chain has had (the empty tree's
// root or a block's) gets as far as the proof, which is filler here; any other is refused as
// unknown, also a root that a reorganisation took away.
TEST_F(GrpcUnaryCalls, AnchorsAreTheRootsTheChainHasHad) {
    const auto output = zentara::sim::lightd::make_sapling_output(zentara::sim::lightd::filler_address(), 5000,
                                                                  sapling::Memo::empty(), std::nullopt);
    ASSERT_TRUE(output.has_value());
    // Sends a transaction whose single spend claims the given anchor. The points are borrowed from
    // the output made above, and the proof is left at its default.
    const auto spend_at = [&](const sapling::Hash256& anchor) {
        sapling::Transaction tx;
        sapling::SpendDescription spend;
        spend.cv = output->cv;  // points that decode, so that only the anchor and the proof decide
        spend.rk = output->ephemeralKey;
        spend.anchor = anchor;
        spend.nullifier = anchor;
        tx.shieldedSpends.push_back(spend);
        return send_transaction(server.uri(), false, tx.toBytes());
    };
    // Has to be read before the reorganisation: afterwards tree_root(115) answers for the block
    // that replaced this one.
    const auto reorged_away = server.tree_root(115);
    server.reorg_from(112);
    ASSERT_NE(server.tree_root(115), reorged_away) << "new blocks, new outputs, new roots";
    struct Case {
        std::string what;
        sapling::Hash256 anchor;
        std::string reason;
    };
    // Every case is refused with code -26 and NotTaken, so only the reason tells them apart: 16
    // means that the anchor passed and the proof failed, 18 that the anchor was not known. The
    // roots at 100 and 120 are read after the reorganisation and so belong to the present chain.
    const Case cases[] = {
        {"the empty tree", sapling::CommitmentTree{}.root().bytes, "16: bad-txns-sapling-spend-description-invalid"},
        {"an old block", server.tree_root(100), "16: bad-txns-sapling-spend-description-invalid"},
        {"the tip", server.tree_root(120), "16: bad-txns-sapling-spend-description-invalid"},
        {"a reorganised block", reorged_away, "18: bad-txns-shielded-requirements-not-met"},
        {"no root at all", sapling::Hash256{7}, "18: bad-txns-shielded-requirements-not-met"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(spend_at(c.anchor),
                  (SendReply{SendFate::NotTaken, "Error: SendResponse { error_code: -26, error_message: \"" + c.reason + "\" }"}));
    }
}

TEST_F(GrpcUnaryCalls, TreeStateAndBlockAtAHeight) {
    auto state = get_tree_state(server.uri(), false, 110);
    ASSERT_FALSE(is_error(state)) << error_text(state);
    const auto& tree_state = std::get<TreeState>(state);
    EXPECT_EQ(tree_state.network, "main");
    EXPECT_EQ(tree_state.height, 110u);
    // The tree state carries the block hash as text in display order, while get_block below
    // returns the plain hash bytes in stored order.
    EXPECT_EQ(tree_state.hash, sapling::txidToText(server.block_hash(110))) << "display order";
    EXPECT_EQ(tree_state.time, server.block_time(110));
    EXPECT_EQ(tree_state.sapling_tree, hex_of(server.tree_bytes(110)));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GetTreeState");
    // 0x08 is field 1 as a varint. 110 fits the seven bits of one byte; a height from 128 on would
    // take two.
    EXPECT_EQ(requests[0].request, (Bytes{0x08, 110}));

    auto block = get_block(server.uri(), false, 110);
    ASSERT_FALSE(is_error(block)) << error_text(block);
    const auto hash = server.block_hash(110);
    EXPECT_EQ(std::get<CompactBlock>(block).hash, Bytes(hash.begin(), hash.end()));

    // One above the default tip of 120, the lowest height the server has no block for.
    auto beyond = get_tree_state(server.uri(), false, 121);
    ASSERT_TRUE(is_error(beyond));
    EXPECT_EQ(error_text(beyond), "grpc-status: NotFound, grpc-message: \"block not found\"");
}

TEST_F(GrpcUnaryCalls, UnimplementedMethodGivesTheStatusText) {
    server.set_unimplemented("GetCoinsupply");
    auto supply = get_coinsupply(server.uri(), false);
    ASSERT_TRUE(is_error(supply));
    // rfind with position 0 can match only at the very start, so this is a test for the prefix;
    // the rest of the status text is left open.
    EXPECT_EQ(error_text(supply).rfind("grpc-status: Unimplemented", 0), 0u) << error_text(supply);
}

TEST_F(GrpcUnaryCalls, UnreachableServerFailsPromptlyWithTheTransportError) {
    // Must be in place before the call, or the line the call logs would be missed.
    test::LogCapture log;
    const test::ClosedPort closed;
    const std::string uri = closed.uri();
    CallLimits limits;
    // Far above the one-minute bound checked below, so a call that waited for this limit instead
    // of noticing the refusal would fail the test.
    limits.connect_timeout = 10min;
    set_call_limits(limits);
    const auto started = std::chrono::steady_clock::now();
    auto tip = get_latest_block(uri, false);
    // A refused connection is not waited out to the connect limit, however busy the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1min);
    ASSERT_TRUE(is_error(tip));
    EXPECT_EQ(error_text(tip).rfind("Error getting latest block transport error", 0), 0u) << error_text(tip);
    EXPECT_EQ(log.count(error_text(tip)), 1u) << "the same text goes to the log";

    // The same failure through another call: get_info gives the bare transport error, while
    // get_latest_block puts "Error getting latest block" in front of it.
    auto info = get_info(uri, false);
    ASSERT_TRUE(is_error(info));
    EXPECT_EQ(error_text(info).rfind("transport error", 0), 0u);
}

TEST_F(GrpcUnaryCalls, MissingReplyMessageIsInternal) {
    // No message, then status 0, which is OK. The call ends well as far as the server is
    // concerned, but a unary call needs one reply, so the client has to turn this into an error
    // itself.
    server.set_stream_error("GetLatestBlock", 0, 0, "");
    auto tip = get_latest_block(server.uri(), false);
    ASSERT_TRUE(is_error(tip));
    EXPECT_EQ(error_text(tip), "Error getting latest block grpc-status: Internal, grpc-message: \"Missing response message.\"");
}

TEST_F(GrpcUnaryCalls, ServerStatusIsPassedOn) {
    // No message, then status 14, which is Unavailable; the client gives the code by name and
    // keeps the server's message.
    server.set_stream_error("GetLightdInfo", 0, 14, "node is warming up");
    auto info = get_info(server.uri(), false);
    ASSERT_TRUE(is_error(info));
    EXPECT_EQ(error_text(info), "grpc-status: Unavailable, grpc-message: \"node is warming up\"");
}

TEST_F(GrpcUnaryCalls, StalledServerMeetsTheDeadline) {
    CallLimits limits;
    // Only the deadline for sending is shortened; the other limits keep their defaults.
    limits.send_deadline = 5s;
    set_call_limits(limits);
    // The stall ends with the call.
    server.set_stall("SendTransaction", 0, 10min);
    const auto started = std::chrono::steady_clock::now();
    auto result = send_transaction(server.uri(), false, Bytes{1});
    const auto took = std::chrono::steady_clock::now() - started;
    // One second below the deadline, to leave room for how the two clocks are read and rounded.
    EXPECT_GE(took, 4s) << "ended by the deadline, not before it";
    EXPECT_LT(took, 1min);
    EXPECT_EQ(result.fate, SendFate::Unknown) << "the server had the request: it may take it yet";
    EXPECT_EQ(result.text.rfind("grpc-status: DeadlineExceeded", 0), 0u) << result.text;
}

// Only what surely left nothing with the server is "not taken": no connection at all, or a
// refusal in the reply. Once the request went out, a call that ends with a status (a refusal
// status too: the simulator takes the transaction before it ends the call with one), or a reply
// cut off or garbled, leaves the fate open.
TEST_F(GrpcUnaryCalls, ASendIsNotTakenOnlyWhenTheServerSurelyKeptNothing) {
    const test::ClosedPort closed;
    const auto refused = send_transaction(closed.uri(), false, Bytes{1});
    EXPECT_EQ(refused.fate, SendFate::NotTaken);
    EXPECT_EQ(refused.text.rfind("transport error", 0), 0u) << refused.text;
    // The other way to have no connection: names under .invalid are reserved and never resolve, so
    // no request can have gone out.
    EXPECT_EQ(send_transaction("http://light.server.invalid:9067", false, Bytes{1}).fate, SendFate::NotTaken);

    const int codes[] = {
        3,   // InvalidArgument
        9,   // FailedPrecondition
        12,  // Unimplemented
        7,   // PermissionDenied
        16,  // Unauthenticated
        11,  // OutOfRange
        14,  // Unavailable
        13,  // Internal
        2,   // Unknown
        6,   // AlreadyExists: it may be there already
        1,   // Cancelled
    };
    for (const int code : codes) {
        server.set_stream_error("SendTransaction", 0, code, "no");
        const auto reply = send_transaction(server.uri(), false, Bytes{1});
        EXPECT_EQ(reply.fate, SendFate::Unknown) << code;
        EXPECT_NE(reply.text.find("no"), std::string::npos) << code << ": " << reply.text;
    }
    server.clear_faults();
    // Field 1 with a length of 33554431 (four varint bytes) and nothing after it. The server did
    // answer, but the answer cannot tell whether it accepted.
    server.set_raw_replies("SendTransaction", {Bytes{0x0a, 0xff, 0xff, 0xff, 0x0f}});
    EXPECT_EQ(send_transaction(server.uri(), false, Bytes{1}).fate, SendFate::Unknown) << "a reply that does not read";
    server.clear_faults();
    server.set_unimplemented("SendTransaction");
    EXPECT_EQ(send_transaction(server.uri(), false, Bytes{1}).fate, SendFate::Unknown)
        << "a status after the request went out, whatever it says";
    // The faults set for SendTransaction would otherwise answer this call too. Without them the
    // simulator judges the single byte itself and refuses it with an error code inside a normal
    // reply.
    server.clear_faults();
    const auto answered = send_transaction(server.uri(), false, Bytes{1});
    EXPECT_EQ(answered.fate, SendFate::NotTaken) << "the server's own refusal in its reply: " << answered.text;
}

TEST_F(GrpcUnaryCalls, TwoCallsAtOnceUseTwoConnections) {
    // Both start as errors, so a thread that never stored its result fails the checks below.
    Result<LightdInfo> first = ErrorText{"not run"};
    Result<BlockId> second = ErrorText{"not run"};
    // Each thread writes only its own result, and both are read after the joins, so no lock is
    // needed.
    std::thread a([&] { first = get_info(server.uri(), false); });
    std::thread b([&] { second = get_latest_block(server.uri(), false); });
    a.join();
    b.join();
    EXPECT_FALSE(is_error(first));
    EXPECT_FALSE(is_error(second));
    // Two connections for two calls: neither call waits for the other's connection or shares it.
    EXPECT_EQ(server.connection_count(), 2u);
}

TEST(GrpcSendMessage, TxidUnquoting) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Quotes go only as a pair around the text. A lone quote, or one at a single end, is part of
    // the message and stays.
    const Case cases[] = {{"\"ab\"", "ab"}, {"ab", "ab"}, {"\"\"", ""}, {"\"", "\""}, {"\"ab", "\"ab"}, {"ab\"", "ab\""}};
    for (const auto& c : cases) EXPECT_EQ(txid_from_send_message(c.in), c.out);
}

}  // namespace
}  // namespace grpcconnector
