#include "lightlib/grpcconnector/messages.h"

#include <gtest/gtest.h>

#include "service.pb.h"

namespace grpcconnector {
namespace {

namespace rpc = ::cash::z::wallet::sdk::rpc;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string string_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

template <class Message>
std::string decode_error(const Bytes& input) {
    auto result = decode<Message>(input);
    if (auto* error = std::get_if<wire::DecodeError>(&result)) return error->to_string();
    return "(decoded)";
}

TEST(GrpcMessages, RequestWireBytes) {
    struct Case {
        Bytes encoded;
        Bytes expected;
    };
    TxFilter filter;
    for (int i = 0; i < 32; ++i) filter.hash.push_back(static_cast<std::uint8_t>(i));
    Bytes filter_bytes = {0x1A, 0x20};
    filter_bytes.insert(filter_bytes.end(), filter.hash.begin(), filter.hash.end());
    RawTransaction raw{{0xAB, 0xCD}, 0};

    const Case cases[] = {
        {encode(BlockRange{BlockId{5, {}}, BlockId{10, {}}}), {0x0A, 0x02, 0x08, 0x05, 0x12, 0x02, 0x08, 0x0A}},
        {encode(BlockRange{BlockId{0, {}}, BlockId{10, {}}}), {0x0A, 0x00, 0x12, 0x02, 0x08, 0x0A}},
        {encode(filter), filter_bytes},
        {encode(raw), {0x0A, 0x02, 0xAB, 0xCD}},
        {encode(ChainSpec{}), {}},
        {encode(Empty{}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.encoded, c.expected);
}

TEST(GrpcMessages, CompactBlockReencodesOnlyWhatIsSet) {
    CompactBlock block;
    block.height = 7;
    block.hash = Bytes(32, 0x11);
    block.prev_hash = Bytes(32, 0x22);
    block.time = 99;
    const Bytes bytes = encode(block);
    rpc::CompactBlock theirs;
    ASSERT_TRUE(theirs.ParseFromString(string_of(bytes)));
    EXPECT_EQ(theirs.height(), 7u);
    EXPECT_EQ(theirs.time(), 99u);
    EXPECT_EQ(theirs.vtx_size(), 0);
    EXPECT_EQ(bytes.size(), 2u + 34u + 34u + 2u);
    EXPECT_TRUE(encode(CompactBlock{}).empty());

    CompactTx tx;
    tx.hash = Bytes(32, 1);
    EXPECT_EQ(encode(tx)[0], 0x12) << "index 0 is left out";
}

TEST(GrpcMessages, AgreesWithGeneratedCodeBothWays) {
    rpc::CompactBlock theirs;
    theirs.set_protoversion(1);
    theirs.set_height(123456);
    theirs.set_hash(std::string(32, 'h'));
    theirs.set_prevhash(std::string(32, 'p'));
    theirs.set_time(1600000000);
    for (int t = 0; t < 3; ++t) {
        auto* tx = theirs.add_vtx();
        tx->set_index(static_cast<std::uint64_t>(t));
        tx->set_hash(std::string(32, static_cast<char>('a' + t)));
        tx->set_fee(1000);
        tx->add_spends()->set_nf(std::string(32, 'n'));
        for (int o = 0; o < 2; ++o) {
            auto* out = tx->add_outputs();
            out->set_cmu(std::string(32, 'c'));
            out->set_epk(std::string(32, 'e'));
            out->set_ciphertext(std::string(52, 'x'));
        }
    }
    const std::string wire_bytes = theirs.SerializeAsString();
    auto ours = decode<CompactBlock>(bytes_of(wire_bytes));
    ASSERT_TRUE(std::holds_alternative<CompactBlock>(ours));
    const auto& block = std::get<CompactBlock>(ours);
    EXPECT_EQ(block.vtx.size(), 3u);
    EXPECT_EQ(block.vtx[2].outputs[1].ciphertext.size(), 52u);
    EXPECT_EQ(string_of(encode(block)), wire_bytes);

    LightdInfo info;
    info.version = "v1";
    info.vendor = "v";
    info.taddr_support = true;
    info.chain_name = "main";
    info.sapling_activation_height = 100;
    info.consensus_branch_id = "76b809bb";
    info.block_height = 5;
    info.difficulty = 6;
    info.longestchain = 7;
    info.notarized = 8;
    rpc::LightdInfo their_info;
    ASSERT_TRUE(their_info.ParseFromString(string_of(encode(info))));
    EXPECT_EQ(their_info.chainname(), "main");
    EXPECT_EQ(their_info.notarized(), 8u);
    EXPECT_EQ(their_info.SerializeAsString(), string_of(encode(info)));

    rpc::SendResponse their_send;
    their_send.set_errorcode(-26);
    their_send.set_errormessage("bad");
    auto send = decode<SendResponse>(bytes_of(their_send.SerializeAsString()));
    ASSERT_TRUE(std::holds_alternative<SendResponse>(send));
    EXPECT_EQ(std::get<SendResponse>(send).error_code, -26);
    EXPECT_EQ(string_of(encode(std::get<SendResponse>(send))), their_send.SerializeAsString());
}

TEST(GrpcMessages, TreeStateAgreesWithGeneratedCodeBothWays) {
    rpc::TreeState theirs;
    theirs.set_network("main");
    theirs.set_height(1700000);
    theirs.set_hash("0000000001f1b3eb1f2a1b4d7f1d47cbb4b5b9e0b0d7a33a7d5f08cb3a8b1e2c");
    theirs.set_time(1650000000);
    theirs.set_saplingtree("01a1b2c3d4e5f6a1b2c3d4e5f6a1b2c3d4e5f6a1b2c3d4e5f6a1b2c3d4e5f6a1b20000");
    auto ours = decode<TreeState>(bytes_of(theirs.SerializeAsString()));
    ASSERT_TRUE(std::holds_alternative<TreeState>(ours));
    const auto& state = std::get<TreeState>(ours);
    EXPECT_EQ(state.network, "main");
    EXPECT_EQ(state.height, 1700000u);
    EXPECT_EQ(state.hash, theirs.hash());
    EXPECT_EQ(state.time, 1650000000u);
    EXPECT_EQ(state.sapling_tree, theirs.saplingtree());
    EXPECT_EQ(string_of(encode(state)), theirs.SerializeAsString());

    // A time sent as bytes, and a tree that is no text, are refused with their paths.
    EXPECT_EQ(decode_error<TreeState>({0x22, 0x01, 0x00}),
              "failed to decode Protobuf message: TreeState.time: "
              "invalid wire type: LengthDelimited (expected Varint)");
    EXPECT_EQ(decode_error<TreeState>({0x2A, 0x01, 0xFF}),
              "failed to decode Protobuf message: TreeState.sapling_tree: "
              "invalid string value: data is not UTF-8 encoded");
}

TEST(GrpcMessages, EmptyBodyDecodesToDefaults) {
    auto id = decode<BlockId>(Bytes{});
    ASSERT_TRUE(std::holds_alternative<BlockId>(id));
    EXPECT_EQ(std::get<BlockId>(id).height, 0u);
    auto send = decode<SendResponse>(Bytes{});
    ASSERT_TRUE(std::holds_alternative<SendResponse>(send));
    EXPECT_EQ(std::get<SendResponse>(send), SendResponse{});
}

TEST(GrpcMessages, DecodeErrorsCarryTheirFieldPaths) {
    struct Case {
        const char* name;
        std::string (*decode)(const Bytes&);
        Bytes input;
        std::string expected;
    };
    const Case cases[] = {
        {"non-UTF-8 chain name", decode_error<LightdInfo>, {0x22, 0x02, 0xFF, 0xFE},
         "failed to decode Protobuf message: LightdInfo.chain_name: invalid string value: data is not UTF-8 encoded"},
        {"string sent as varint", decode_error<LightdInfo>, {0x08, 0x01},
         "failed to decode Protobuf message: LightdInfo.version: invalid wire type: Varint (expected LengthDelimited)"},
        {"length past the end", decode_error<RawTransaction>, {0x0A, 0x05, 0x01},
         "failed to decode Protobuf message: RawTransaction.data: buffer underflow"},
        {"bad varint between the fields of an output", decode_error<CompactBlock>,
         // vtx { outputs { cmu: 1 byte, then a key that never ends } }
         {0x3A, 0x06, 0x2A, 0x04, 0x0A, 0x01, 0x00, 0x80},
         "failed to decode Protobuf message: CompactTx.outputs: CompactBlock.vtx: invalid varint"},
        {"transaction overruns its length", decode_error<CompactBlock>,
         // vtx of length 2 whose hash field claims 2 bytes
         {0x3A, 0x02, 0x12, 0x02, 0x00, 0x00},
         "failed to decode Protobuf message: CompactBlock.vtx: delimited length exceeded"},
        {"truncated key at the top level", decode_error<BlockId>, {0x08, 0x05, 0x80},
         "failed to decode Protobuf message: invalid varint"},
        {"tag zero", decode_error<BlockId>, {0x00}, "failed to decode Protobuf message: invalid tag value: 0"},
        {"stray end group", decode_error<BlockId>, {0x7C}, "failed to decode Protobuf message: unexpected end group tag"},
        {"send response code as string", decode_error<SendResponse>, {0x0A, 0x00},
         "failed to decode Protobuf message: SendResponse.error_code: invalid wire type: LengthDelimited (expected Varint)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.decode(c.input), c.expected) << c.name;
}

TEST(GrpcMessages, UnknownFieldsAreSkipped) {
    // height 9, then unknown field 15 as a varint and as a length-delimited value
    const Bytes input = {0x08, 0x09, 0x78, 0x01, 0x7A, 0x02, 'z', 'z'};
    auto id = decode<BlockId>(input);
    ASSERT_TRUE(std::holds_alternative<BlockId>(id));
    EXPECT_EQ(std::get<BlockId>(id).height, 9u);
}

TEST(GrpcMessages, RepeatedSingularFieldKeepsTheLastValue) {
    auto id = decode<BlockId>(Bytes{0x08, 0x01, 0x08, 0x02});
    ASSERT_TRUE(std::holds_alternative<BlockId>(id));
    EXPECT_EQ(std::get<BlockId>(id).height, 2u);
}

TEST(GrpcMessages, SendResponseDebugForm) {
    struct Case {
        SendResponse response;
        std::string expected;
    };
    const Case cases[] = {
        {{-26, "bad"}, "SendResponse { error_code: -26, error_message: \"bad\" }"},
        {{-25, ""}, "SendResponse { error_code: -25, error_message: \"\" }"},
        {{7, "say \"no\"\n"}, "SendResponse { error_code: 7, error_message: \"say \\\"no\\\"\\n\" }"},
    };
    for (const auto& c : cases) EXPECT_EQ(debug_string(c.response), c.expected);
}

}  // namespace
}  // namespace grpcconnector
