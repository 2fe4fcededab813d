// The simulator's control channel over HTTP, and the amounts it reads and writes.

#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/unary.h"
#include "lightlib/grpcconnector/worker_pool.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/transaction/transaction.h"
#include "tools/sim/lightd/control.h"
#include "tools/sim/lightd/transaction.h"
#include "sapling/transparent/encoding.h"
#include "tools/sim/lightd/sapling_output.h"

namespace zentara::sim::lightd {
namespace {

using json = nlohmann::json;

// Amounts are whole mottis, 100000000 to one ZNTA, so the parser has to turn decimal text into an
// exact integer.
TEST(SimControl, ZntaAmounts) {
    // An empty `mottis` means the text must be refused; that keeps a refusal apart from "0", which
    // is a valid amount of 0.
    struct Case {
        const char* text;
        std::optional<std::uint64_t> mottis;
    };
    // The eighth decimal is worth 1 motti, so a ninth, as in "1.123456789", is refused rather than
    // rounded. The upper bound is inclusive: "21000000" parses to 2100000000000000, and one motti
    // more is refused. A digit may be missing on one side of the point (".5", "1."), but not on
    // both.
    const Case cases[] = {
        {"1.5", 150000000},       {"10", 1000000000},          {"0.00000001", 1},
        {".5", 50000000},         {"1.", 100000000},           {"21000000", 2100000000000000},
        {"0", 0},                 {"21000000.00000001", {}},   {"1.123456789", {}},
        {"1e3", {}},              {"-1", {}},                  {" 1", {}},
        {"1,5", {}},              {"", {}},                    {".", {}},
        {"999999999", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_znta(c.text), c.mottis) << c.text;
    }
    // Formatting drops trailing zeros, and the point with them when no fraction is left: 849990000
    // gives "8.4999", 1000000000 gives "10".
    EXPECT_EQ(format_znta(150000000), "1.5");
    EXPECT_EQ(format_znta(1000000000), "10");
    EXPECT_EQ(format_znta(1), "0.00000001");
    EXPECT_EQ(format_znta(849990000), "8.4999");
}

// The bytes of a transaction id as the channel writes it (reversed, in hexadecimal).
Hash32 txid_of(const std::string& text) {
    Hash32 txid{};
    // The bound `2 * i + 1` makes sure a full pair of digits is there before it is read. Short
    // text therefore leaves the low-index bytes zero, and an odd last digit is ignored.
    for (std::size_t i = 0; i < txid.size() && 2 * i + 1 < text.size(); ++i) {
        // The first pair of digits goes to the last byte, which undoes the reversal of the text
        // form. `std::stoi` throws if a pair does not begin with a hexadecimal digit, which ends
        // the test as a failure.
        txid[txid.size() - 1 - i] = static_cast<std::uint8_t>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
    }
    return txid;
}

// A simulator, its control channel and an HTTP client for that channel, built together for one
// test. Tests reach the simulator either through `get` and `post` or directly through `server`.
struct Channel {
    // Port 0 leaves the choice of the control port to the system, so the client has to ask
    // `control.port()` for the number that was picked.
    explicit Channel(ServerOptions options = {}) : server(options), control(server, 0), client("127.0.0.1", control.port()) {
        // A payment's proofs take seconds, more on a busy machine.
        client.set_read_timeout(120, 0);
    }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // Without a reply the result is a null json; the HTTP status is not looked at, so requests
    // that may be refused go through `post`.
    json get(const std::string& path) {
        auto result = client.Get(path.c_str());
        EXPECT_TRUE(result) << path;
        return result ? json::parse(result->body) : json();
    }
    // Returns the status beside the body so that a test can check a refusal and its text. Status
    // 0, which no HTTP reply carries, stands for no reply.
    std::pair<int, json> post(const std::string& path, const json& body) {
        auto result = client.Post(path.c_str(), body.dump(), "application/json");
        EXPECT_TRUE(result) << path;
        if (!result) return {0, json()};
        return {result->status, json::parse(result->body)};
    }

    // The order of these members matters: `control` is built on `server`, and `client` needs the
    // port of `control`. Destruction runs the other way, so the control channel is gone before the
    // server it refers to.
    LightServer server;
    ControlChannel control;
    httplib::Client client;
};

TEST(SimControl, StateMineAndReceived) {
    ServerOptions options;
    options.funds = 5000000000;
    Channel channel(options);
    const json state = channel.get("/control/state");
    EXPECT_EQ(state["uri"], channel.server.uri());
    EXPECT_EQ(state["address"], channel.server.own_address());
    // `rfind` with position 0 can match only at the very start, so a result of 0 means the address
    // begins with "zs1".
    EXPECT_EQ(state["address"].get<std::string>().rfind("zs1", 0), 0u);
    EXPECT_EQ(state["tip"], 120);
    EXPECT_EQ(state["balance"], 5000000000u) << "the funds";

    // A new simulator stands at height 120, so three blocks bring the tip to 123.
    auto [status, mined] = channel.post("/control/mine", {{"blocks", 3}});
    EXPECT_EQ(status, 200);
    EXPECT_EQ(mined["tip"], 123);

    EXPECT_EQ(channel.get("/control/received")["notes"], json::array()) << "its own funds are not received";
    // What a stranger pays the simulator, with a memo.
    const Hash32 txid = channel.server.queue_sapling_payment(own_key().defaultAddress().second, 150000000,
                                                             *sapling::Memo::fromText("thanks"));
    // The payment is only queued until a block is mined; this block is number 124, the height the
    // note must report.
    channel.server.mine_block();
    const json notes = channel.get("/control/received")["notes"];
    // An ASSERT, since the lines below index `notes[0]` and make no sense on an empty list.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["txid"], sapling::txidToText(txid));
    EXPECT_EQ(notes[0]["height"], 124);
    EXPECT_EQ(notes[0]["mottis"], 150000000);
    EXPECT_EQ(notes[0]["memo"], "thanks");
    // The received note adds to the starting funds: 5000000000 + 150000000 = 5150000000.
    EXPECT_EQ(channel.get("/control/state")["balance"], 5150000000u);

    // Several outputs, each with its memo, leave in one transaction.
    const std::string seed = "a payee's seed of 32 bytes or more";
    // The payee's key is made here, outside the simulator, so that the test holds the viewing key
    // needed to open the outputs later. The seed has 34 characters, taken as raw bytes.
    const auto payee = *sapling::ExtendedSpendingKey::master(
        std::span(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
    const std::string to =
        sapling::encodePaymentAddress(sapling::kMainnetPrefixes.paymentAddress, payee.defaultAddress().second);
    // An output of 0 mottis is accepted because it carries a memo, and the two ways of giving an
    // amount may be mixed in one request. The sum is 0 + 50000000, as "0.5" ZNTA is 50000000
    // mottis.
    auto [paid_status, paid] = channel.post(
        "/control/pay", {{"outputs", {{{"address", to}, {"mottis", 0}, {"memo", "header"}},
                                      {{"address", to}, {"znta", "0.5"}, {"memo", "payload"}}}}});
    ASSERT_EQ(paid_status, 200) << paid.dump();
    EXPECT_EQ(paid["mottis"], 50000000);
    // Paying mines a block by itself: the tip was 124 and no `mine_block` call came between.
    EXPECT_EQ(paid["height"], 125);
    // The channel gives the id as reversed text, so it goes through `txid_of` to get back the byte
    // order the server looks up.
    const auto outputs = channel.server.decrypt_outputs(txid_of(paid["txid"].get<std::string>()),
                                                        payee.expandedSpendingKey().fullViewingKey().ivk());
    ASSERT_TRUE(outputs.has_value());
    ASSERT_EQ(outputs->size(), 2u);
    // The outputs may stand in either order within the transaction. The value of the first one
    // tells which it is: 0 mottis belongs to "header", so the joined text must then be
    // "headerpayload". A memo that is not text counts as empty and fails the comparison.
    EXPECT_EQ(outputs->at(0).memo.text().value_or("") + outputs->at(1).memo.text().value_or(""),
              outputs->at(0).value == 0 ? "headerpayload" : "payloadheader");
}

TEST(SimControl, RefusedRequestsSayWhy) {
    // Default options give this simulator no funds, which is what lets the rows about uncovered
    // payments be refused.
    Channel channel;
    const std::string own = channel.server.own_address();
    // `error` is looked for anywhere within the answer's text, so a row needs to give only the
    // telling part of the message.
    struct Case {
        const char* path;
        json body;
        const char* error;
    };
    // Some rows also fix the order of the checks. A memo of 513 bytes is refused for its length
    // although the funds are missing too, so length is checked before funds. An output of 0 mottis
    // with a memo passes the amount check and fails on the fee. Brace depth matters to
    // nlohmann::json: `{{"address", own}}` is an object, and one more pair of braces makes it a
    // list holding that object, which is why the seventh row is not a list of outputs.
    const Case cases[] = {
        {"/control/pay", {{"address", "zs1notanaddress"}, {"znta", "1"}}, "not a Sapling address of the main chain"},
        {"/control/pay", {{"address", own}}, "give the amount as \"znta\" or \"mottis\""},
        {"/control/pay", {{"address", own}, {"znta", "1,5"}}, "not an amount of ZNTA: 1,5"},
        {"/control/pay", {{"address", own}, {"mottis", -5}}, "\"mottis\" must be a whole number"},
        {"/control/pay", {{"address", own}, {"mottis", 0}}, "the amount must be more than 0, or carry a memo"},
        {"/control/pay", {{"outputs", json::array()}}, "\"outputs\" must be a list of outputs"},
        {"/control/pay", {{"outputs", {{"address", own}}}}, "\"outputs\" must be a list of outputs"},
        {"/control/pay", {{"outputs", {{{"address", own}, {"mottis", 0}, {"memo", "m"}}, {{"address", own}}}}},
         "give the amount as \"znta\" or \"mottis\""},
        {"/control/pay", {{"outputs", {{{"address", own}, {"mottis", 0}, {"memo", 5}}}}}, "\"memo\" must be a text"},
        {"/control/pay", {{"outputs", {{{"address", own}, {"mottis", 0}, {"memo", "m"}}}}},
         "do not cover 0 mottis and the fee (0 mottis"},
        {"/control/pay", {{"address", own}, {"znta", "1"}, {"memo", std::string(513, 'm')}}, "longer than 512 bytes"},
        {"/control/pay", {{"address", own}, {"znta", "1"}}, "do not cover 100000000 mottis and the fee (0 mottis"},
        {"/control/mine", {{"blocks", 0}}, "\"blocks\" must be 1 to 1000"},
    };
    for (const auto& c : cases) {
        // The rows share the same checks, so the request body is attached to any failure to show
        // which row it came from, including a failure inside `post`.
        SCOPED_TRACE(c.body.dump());
        const auto [status, answer] = channel.post(c.path, c.body);
        EXPECT_EQ(status, 400);
        // A missing "error" key yields an empty string, in which the expected text cannot be
        // found, so an answer without a reason fails here too.
        EXPECT_NE(answer.value("error", std::string()).find(c.error), std::string::npos) << answer.dump();
    }
    // Sent through the client itself because `post` takes a json value and could not produce this
    // cut-off text.
    auto broken = channel.client.Post("/control/pay", "{\"address\":", "application/json");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 400);
    EXPECT_EQ(channel.server.tip_height(), 120u) << "nothing was mined";
}

// A fixed port that is taken fails the start, for the gRPC port and the control channel alike,
// rather than sharing the port with whoever holds it.
TEST(SimControl, TakenPortsAreRefused) {
    // `first` must stay alive to the end of the test, since it holds the two ports the others try
    // to take.
    Channel first;
    ServerOptions same;
    same.port = first.server.port();
    EXPECT_THROW(LightServer second(same), std::runtime_error);
    // This server runs on its own port, so the control port is the one thing that can clash in the
    // next line.
    LightServer other;
    EXPECT_THROW(ControlChannel(other, first.control.port()), std::runtime_error);
}

// The blocks a client gets for heights `start` to `end`, or the error text of the download. After
// a failed download the library's consumer may still hand over blocks it had queued, so what it
// fills is shared with it rather than living on this frame.
std::variant<std::vector<grpcconnector::CompactBlock>, std::string> fetch_blocks(const std::string& uri,
                                                                                  std::uint64_t start,
                                                                                  std::uint64_t end) {
    // The mutex is needed because the library may run the callback on another thread while this
    // function reads the blocks.
    struct Collected {
        std::mutex mutex;
        std::vector<grpcconnector::CompactBlock> blocks;
    };
    auto collected = std::make_shared<Collected>();
    const auto done = grpcconnector::get_block_range(uri, start, end, false,
                                                     [collected](std::vector<std::uint8_t> bytes, std::uint64_t) {
                                                         // Bytes that do not decode as a block are left out
                                                         // without an error, so callers that expect a full
                                                         // range check the number of blocks as well.
                                                         auto block = grpcconnector::decode<grpcconnector::CompactBlock>(bytes);
                                                         std::lock_guard lock(collected->mutex);
                                                         if (auto* b = std::get_if<grpcconnector::CompactBlock>(&block)) {
                                                             collected->blocks.push_back(*b);
                                                         }
                                                     });
    // On a failed download the blocks that did arrive are dropped; a caller sees either the whole
    // list or the error text.
    if (grpcconnector::is_error(done)) return grpcconnector::error_text(done);
    std::lock_guard lock(collected->mutex);
    // The result is copied while the lock is still held, so a late callback cannot change the list
    // during the copy.
    return collected->blocks;
}

// A successful download gives a placeholder text, so a test looking for an error message fails
// with something readable instead of an exception.
std::string error_of(const std::variant<std::vector<grpcconnector::CompactBlock>, std::string>& fetched) {
    const auto* error = std::get_if<std::string>(&fetched);
    return error ? *error : std::string("<no error>");
}

// Block messages carry their hashes as byte lists, so the simulator's hashes are brought to that
// type for comparison. The byte order stays the same, unlike in `txid_of`.
Bytes hash_bytes(const Hash32& hash) { return Bytes(hash.begin(), hash.end()); }

// The faults a test or a person sets on a running simulator, each with what a client sees.
TEST(SimControlFaults, EachFaultIsWhatAClientMeets) {
    Channel channel;
    const std::string uri = channel.server.uri();
    // Sets a fault that must be accepted and hands back the answer, whose "tip" and "cut" some
    // steps below look at. Refusals are tested through `channel.post` directly.
    auto fault = [&](const json& body) {
        const auto [status, answer] = channel.post("/control/fault", body);
        EXPECT_EQ(status, 200) << answer.dump();
        return answer;
    };

    fault({{"fault", "garbage"}});
    EXPECT_NE(error_of(fetch_blocks(uri, 110, 112)).find("Error fetching blocks"), std::string::npos);
    EXPECT_FALSE(grpcconnector::is_error(grpcconnector::get_latest_block(uri, false))) << "only the blocks";
    fault({{"fault", "clear"}});
    // `std::get<0>` throws if the download failed, so this also proves that clearing the fault
    // worked. Both ends of the range count: 110 to 112 is 3 blocks.
    ASSERT_EQ(std::get<0>(fetch_blocks(uri, 110, 112)).size(), 3u);

    fault({{"fault", "stream_error"}, {"after", 2}});
    const std::string broken = error_of(fetch_blocks(uri, 110, 115));
    EXPECT_NE(broken.find("Unavailable"), std::string::npos) << broken;
    EXPECT_NE(broken.find("the stream broke"), std::string::npos) << broken;
    fault({{"fault", "clear"}});

    // A forged block, on every request, while the chain and its neighbours stay as they were.
    const json forged = fault({{"fault", "forged_block"}, {"height", 115}});
    EXPECT_EQ(forged["tip"], 120);
    // The second round shows that the fault is not used up by the first request.
    for (int round = 0; round < 2; ++round) {
        const auto blocks = std::get<0>(fetch_blocks(uri, 114, 116));
        ASSERT_EQ(blocks.size(), 3u);
        // The forged block differs in both its own hash and its link back, while block 116 still
        // names the chain's block 115. A client that follows the links therefore meets a break on
        // either side of height 115.
        EXPECT_EQ(blocks[0].hash, hash_bytes(channel.server.block_hash(114)));
        EXPECT_NE(blocks[1].hash, hash_bytes(channel.server.block_hash(115)));
        EXPECT_NE(blocks[1].prev_hash, hash_bytes(channel.server.block_hash(114)));
        EXPECT_EQ(blocks[2].prev_hash, hash_bytes(channel.server.block_hash(115)));
    }
    fault({{"fault", "clear"}});
    EXPECT_EQ(std::get<0>(fetch_blocks(uri, 115, 115)).front().hash, hash_bytes(channel.server.block_hash(115)));

    // Blocks without their headers, as many real servers send them: GetBlock's unless another
    // method is named; the hashes stay those of the chain.
    const auto served = [&](std::uint64_t height) {
        auto block = grpcconnector::get_block(uri, false, height);
        EXPECT_FALSE(grpcconnector::is_error(block)) << height;
        return grpcconnector::is_error(block) ? grpcconnector::CompactBlock{} : std::get<grpcconnector::CompactBlock>(block);
    };
    // Checked before the fault is set, as an empty header later means something only if there was
    // one to begin with.
    EXPECT_FALSE(served(115).header.empty());
    fault({{"fault", "no_header"}});
    EXPECT_TRUE(served(115).header.empty());
    EXPECT_EQ(served(115).hash, hash_bytes(channel.server.block_hash(115)));
    EXPECT_EQ(served(115).prev_hash, hash_bytes(channel.server.block_hash(114)));
    EXPECT_FALSE(std::get<0>(fetch_blocks(uri, 115, 115)).front().header.empty()) << "the range keeps its headers";
    fault({{"fault", "no_header"}, {"method", "GetBlockRange"}});
    EXPECT_TRUE(std::get<0>(fetch_blocks(uri, 115, 115)).front().header.empty());
    fault({{"fault", "clear"}});
    EXPECT_FALSE(served(115).header.empty());
    EXPECT_FALSE(std::get<0>(fetch_blocks(uri, 115, 115)).front().header.empty());
    const auto [refusedStatus, refusedMethod] =
        channel.post("/control/fault", {{"fault", "no_header"}, {"method", "GetTreeState"}});
    EXPECT_EQ(refusedStatus, 400);
    EXPECT_EQ(refusedMethod.value("error", std::string()), "\"method\" must be GetBlock or GetBlockRange");

    // A stall holds the call until the fault is cleared.
    fault({{"fault", "stall"}, {"method", "GetLatestBlock"}});
    // The call needs a thread of its own, since it blocks until the fault is cleared;
    // `std::launch::async` guarantees one.
    auto waiting = std::async(std::launch::async, [&] { return grpcconnector::get_latest_block(uri, false); });
    // Still waiting after 300 ms is taken as the sign that the call is held.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    fault({{"fault", "clear"}});
    // 60 seconds is just an upper limit; the wait ends as soon as the call returns. It comes
    // before `get()`, which has no time limit.
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const auto tip = waiting.get();
    ASSERT_FALSE(grpcconnector::is_error(tip));
    EXPECT_EQ(std::get<grpcconnector::BlockId>(tip).height, 120u);

    // Cut: nobody listens on the port; regrow: the same port and chain again.
    const auto port = channel.server.port();
    // The cut closes the gRPC port only: the control channel still answers this request and the
    // one that regrows the server.
    EXPECT_EQ(fault({{"fault", "cut"}})["cut"], true);
    const auto gone = grpcconnector::get_latest_block(uri, false);
    ASSERT_TRUE(grpcconnector::is_error(gone));
    EXPECT_EQ(grpcconnector::error_text(gone).rfind("Error getting latest block ", 0), 0u);
    EXPECT_NE(grpcconnector::error_text(gone).find("transport error"), std::string::npos);
    // The chain can grow while nobody can reach it. The block mined here, 121, is the tip that
    // clients see after the regrow.
    channel.server.mine_block();
    EXPECT_EQ(fault({{"fault", "regrow"}})["cut"], false);
    EXPECT_EQ(channel.server.port(), port);
    const auto back = grpcconnector::get_latest_block(uri, false);
    ASSERT_FALSE(grpcconnector::is_error(back)) << grpcconnector::error_text(back);
    EXPECT_EQ(std::get<grpcconnector::BlockId>(back).height, 121u);

    const auto [status, refused] = channel.post("/control/fault", {{"fault", "meteor"}});
    EXPECT_EQ(status, 400);
    EXPECT_NE(refused.value("error", std::string()).find("\"fault\" must be"), std::string::npos);
}

// GetTransaction's faults: another real transaction of the chain in place of the one asked, or
// a reply that carries none.
TEST(SimControlFaults, TheTransactionFaultAnswersAnotherTransactionOrNone) {
    Channel channel;
    const std::string uri = channel.server.uri();
    const auto to = own_key().defaultAddress().second;
    // The two payments go into blocks of their own, `first` into 121 and `last` into 122, so a
    // height is enough to tell which part of the chain an answer came from.
    const Hash32 first = channel.server.queue_sapling_payment(to, 1000);
    channel.server.mine_block();
    const Hash32 last = channel.server.queue_sapling_payment(to, 2000);
    channel.server.mine_block();
    // The id and height of what the server answers for `asked`; an id of zeros for no transaction.
    const auto answered = [&](const Hash32& asked) -> std::pair<Hash32, std::uint64_t> {
        // Looks the answer up in the simulator's own chain, which proves that a substituted
        // transaction is one the chain really holds and gives its height.
        const auto reply = grpcconnector::get_transaction(uri, asked, false);
        EXPECT_FALSE(grpcconnector::is_error(reply)) << grpcconnector::error_text(reply);
        if (grpcconnector::is_error(reply)) return {};
        const auto& bytes = std::get<grpcconnector::Bytes>(reply);
        // An empty reply is a successful call without a transaction, so it must not be treated as
        // an error.
        if (bytes.empty()) return {};
        const auto tx = sapling::Transaction::fromBytes(bytes);
        EXPECT_TRUE(tx) << tx.error().message;
        if (!tx) return {};
        const auto mined = channel.server.find_transaction(tx.value().txid());
        EXPECT_TRUE(mined.has_value()) << "a transaction of the chain";
        return {tx.value().txid(), mined ? mined->height : 0};
    };
    ASSERT_EQ(answered(first), std::make_pair(first, std::uint64_t{121}));

    EXPECT_EQ(channel.post("/control/fault", {{"fault", "transaction"}, {"answer", "other"}}).first, 200);
    for (int round = 0; round < 2; ++round) {
        const auto [txid, height] = answered(first);
        EXPECT_NE(txid, first);
        EXPECT_EQ(height, 122u) << "the next block's filler follows the first payment";
    }
    // The substitute is the next transaction in chain order and wraps at the end: asking for the
    // last one, in block 122, gives one from block 100.
    EXPECT_EQ(answered(last).second, 100u) << "after the chain's last transaction comes its first";

    EXPECT_EQ(channel.post("/control/fault", {{"fault", "transaction"}, {"answer", "empty"}}).first, 200);
    EXPECT_EQ(answered(first), std::make_pair(Hash32{}, std::uint64_t{0}));

    const auto [status, refused] = channel.post("/control/fault", {{"fault", "transaction"}, {"answer", "none"}});
    EXPECT_EQ(status, 400);
    EXPECT_EQ(refused.value("error", std::string()), "\"answer\" must be other or empty");
    EXPECT_EQ(channel.post("/control/fault", {{"fault", "clear"}}).first, 200);
    EXPECT_EQ(answered(first).first, first);
    EXPECT_EQ(answered(last).first, last);
}

// A tip above the chain: GetLatestBlock and GetLightdInfo name it, nothing delivers it.
TEST(SimControlFaults, ATipAboveTheChainIsNamedAndNeverServed) {
    Channel channel;
    const std::string uri = channel.server.uri();
    // On an error the lambdas return an empty value after recording the failure, so the test goes
    // on to its other checks.
    const auto named = [&] {
        const auto tip = grpcconnector::get_latest_block(uri, false);
        EXPECT_FALSE(grpcconnector::is_error(tip));
        return grpcconnector::is_error(tip) ? grpcconnector::BlockId{} : std::get<grpcconnector::BlockId>(tip);
    };
    const auto info_tip = [&] {
        const auto info = grpcconnector::get_info(uri, false);
        EXPECT_FALSE(grpcconnector::is_error(info));
        return grpcconnector::is_error(info) ? 0 : std::get<grpcconnector::LightdInfo>(info).block_height;
    };
    const json set = channel.post("/control/fault", {{"fault", "tip_above"}}).second;
    EXPECT_EQ(set["tip"], 120) << "the chain stays as it is";
    // Without "blocks" the named tip lies 10 above the chain: 120 + 10 = 130.
    EXPECT_EQ(named().height, 130u);
    EXPECT_NE(named().hash, hash_bytes(channel.server.block_hash(120)));
    EXPECT_EQ(info_tip(), 130u);
    // A range reaching past the chain is no error; it ends early at the chain's own tip. From 115
    // to 120 that is 6 blocks, not the 16 asked for.
    const auto blocks = std::get<0>(fetch_blocks(uri, 115, 130));
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks.back().height, 120u);
    // A single block is different: height 125 is below the named tip of 130 but not in the chain,
    // and asking for it fails.
    EXPECT_TRUE(grpcconnector::is_error(grpcconnector::get_block(uri, false, 125)));

    EXPECT_EQ(channel.post("/control/fault", {{"fault", "tip_above"}, {"blocks", 3}}).first, 200);
    EXPECT_EQ(named().height, 123u);
    channel.server.mine_block();
    // The distance is kept, not the height: with 3 blocks above, the named tip moves from 123 to
    // 124 when the chain grows to 121.
    EXPECT_EQ(named().height, 124u) << "always above the chain's own tip";
    // The values just outside each end of the accepted range.
    for (const int blocks : {0, 1001}) {
        const auto [status, refused] = channel.post("/control/fault", {{"fault", "tip_above"}, {"blocks", blocks}});
        EXPECT_EQ(status, 400) << blocks;
        EXPECT_EQ(refused.value("error", std::string()), "\"blocks\" must be 1 to 1000");
    }
    EXPECT_EQ(channel.post("/control/fault", {{"fault", "clear"}}).first, 200);
    EXPECT_EQ(named().height, 121u);
    EXPECT_EQ(named().hash, hash_bytes(channel.server.block_hash(121)));
    EXPECT_EQ(info_tip(), 121u);
}

// A transparent payment in no block: GetAddressTxids serves it for its address at the height
// asked (the tip by default), within the ranges that hold that height, while no block of the
// chain holds it and GetTransaction does not know it.
TEST(SimControlFaults, ATransparentPaymentInNoBlockIsServedForItsAddressOnly) {
    Channel channel;
    const std::string uri = channel.server.uri();
    const std::uint8_t prefix[] = {0x1C, 0xB8};
    sapling::transparent::Hash160 key_hash{};
    key_hash.fill(0x42);
    const std::string address = sapling::transparent::p2pkhAddress(key_hash, prefix);
    // Refilling the hash does not touch `address`, which is already text. The two addresses differ
    // in their key hash alone.
    key_hash.fill(0x43);
    const std::string other = sapling::transparent::p2pkhAddress(key_hash, prefix);
    // A payment that does get mined, in block 121, serves as the comparison: it must be served
    // before, during and after the fault.
    const Hash32 mined = channel.server.queue_transparent_payment(address, 1000);
    channel.server.mine_block();
    // (id, height, value paid to `to`) of each transaction served for `to` in the range.
    struct Served {
        Hash32 txid{};
        std::uint64_t height = 0;
        std::int64_t value = 0;
    };
    // Asks for the transactions of `to` over gRPC and reads each from its raw bytes, so the id and
    // value come from the transaction itself.
    const auto served = [&](const std::string& to, std::uint64_t start, std::uint64_t end) {
        std::vector<Served> out;
        const auto script = p2pkh_script(to);
        const auto done = grpcconnector::get_address_txids(
            uri, to, start, end, false, [&](std::vector<std::uint8_t> bytes, std::uint64_t height) {
                const auto tx = sapling::Transaction::fromBytes(bytes);
                // ASSERT leaves only this callback; the transaction is then missing from the
                // result and the size checks notice it.
                ASSERT_TRUE(tx) << tx.error().message;
                std::int64_t value = 0;
                // Only outputs locked to this address count, so anything the transaction pays
                // elsewhere stays out of the value.
                for (const auto& vout : tx.value().vout) value += vout.scriptPubKey == *script ? vout.value : 0;
                out.push_back(Served{tx.value().txid(), height, value});
            });
        EXPECT_FALSE(grpcconnector::is_error(done)) << grpcconnector::error_text(done);
        return out;
    };
    ASSERT_EQ(served(address, 100, 121).size(), 1u);

    const auto [status, answer] =
        channel.post("/control/fault", {{"fault", "transparent_in_no_block"}, {"address", address}, {"znta", "3"}});
    ASSERT_EQ(status, 200) << answer.dump();
    EXPECT_EQ(answer["tip"], 121);
    const auto both = served(address, 100, 121);
    // Both lie at height 121, and the mined one is expected first.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].txid, mined);
    EXPECT_EQ(sapling::txidToText(both[1].txid), answer["txid"]);
    const Hash32 unmined = both[1].txid;
    EXPECT_EQ(both[1].height, 121u);
    EXPECT_EQ(both[1].value, 300000000);
    EXPECT_TRUE(served(address, 100, 120).empty()) << "a range below its height does not hold it";
    EXPECT_TRUE(served(other, 100, 121).empty());
    EXPECT_FALSE(channel.server.find_transaction(unmined)) << "no block holds it";
    EXPECT_TRUE(grpcconnector::is_error(grpcconnector::get_transaction(uri, unmined, false)));
    const auto block = grpcconnector::get_block(uri, false, 121);
    ASSERT_FALSE(grpcconnector::is_error(block));
    for (const auto& tx : std::get<grpcconnector::CompactBlock>(block).vtx) EXPECT_NE(tx.hash, hash_bytes(unmined));

    // At a height of its own, in the ranges that hold it.
    EXPECT_EQ(channel.post("/control/fault",
                           {{"fault", "transparent_in_no_block"}, {"address", address}, {"mottis", 5}, {"height", 110}})
                  .first,
              200);
    // The mined payment at 121 lies outside 105 to 115, so the single result must be the one set
    // at height 110.
    const auto low = served(address, 105, 115);
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(low[0].height, 110u);
    EXPECT_EQ(low[0].value, 5);

    const json payment = {{"fault", "transparent_in_no_block"}, {"address", address}, {"mottis", 5}};
    // Four copies of a valid request, each then broken in one place, so a refusal can only come
    // from that place: a bad address, no amount, an amount of 0, and a height of 122 when the tip
    // is 121.
    std::vector<json> refused(4, payment);
    refused[0]["address"] = "zs1nothing";
    refused[1].erase("mottis");
    refused[2]["mottis"] = 0;
    refused[3]["height"] = 122;  // above the tip
    for (const json& bad : refused) EXPECT_EQ(channel.post("/control/fault", bad).first, 400) << bad.dump();
    EXPECT_EQ(channel.post("/control/fault", {{"fault", "clear"}}).first, 200);
    const auto cleared = served(address, 100, 121);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].txid, mined);
}

// A server cut while a call is stalled ends that call at once, and the simulator stops cleanly
// while cut.
TEST(SimControlFaults, ACutEndsStalledCallsAndACutServerStops) {
    // Held by pointer so that the test can destroy the whole simulator at a chosen moment, while
    // it is still cut.
    auto channel = std::make_unique<Channel>();
    const std::string uri = channel->server.uri();
    // The stall lasts an hour, far beyond the 60 seconds waited below, so only the cut can explain
    // the call ending in time.
    channel->server.set_stall("GetLatestBlock", 0, std::chrono::hours(1));
    auto waiting = std::async(std::launch::async, [&] { return grpcconnector::get_latest_block(uri, false); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    channel->server.cut();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(grpcconnector::is_error(waiting.get()));
    // The server was never regrown, so this runs the shutdown from the cut state.
    channel.reset();
}

}  // namespace
}  // namespace zentara::sim::lightd
