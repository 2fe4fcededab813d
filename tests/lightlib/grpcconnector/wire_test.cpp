/*
 * Checks the protobuf wire layer on bare bytes, with no server: varints, field keys, skipping of
 * unknown fields, UTF-8 and the error texts. Reader calls return an empty optional on success and
 * a DecodeError otherwise, so EXPECT_FALSE on a call means that it worked. The descriptions are
 * compared word for word.
 */
#include "lightlib/grpcconnector/wire.h"

#include <gtest/gtest.h>

namespace grpcconnector::wire {
namespace {

TEST(GrpcWire, VarintRoundTripsAtTheEdges) {
    // A varint holds seven bits per byte: 127 is the last value in one byte, 128 the first in two,
    // and the largest 64-bit value takes ten.
    for (std::uint64_t value : {0ull, 1ull, 127ull, 128ull, 300ull, 0xFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull}) {
        Bytes out;
        Writer(out).varint(value);
        Reader reader(out);
        std::uint64_t back = 0;
        EXPECT_FALSE(reader.varint(back));
        EXPECT_EQ(back, value);
        EXPECT_TRUE(reader.empty());
    }
}

TEST(GrpcWire, MalformedKeysAndVarints) {
    struct Case {
        Bytes input;
        std::string description;
    };
    // A tenth byte may add only bit 63, so 0x02 there overflows. Five 0x80 bytes and 0x01 give 1
    // << 35 = 34359738368, a sound varint but too large for a 32-bit key. The low three bits are
    // the wire type (0x0E gives 6) and the rest is the tag.
    const Case cases[] = {
        {{}, "invalid varint"},
        {{0x80}, "invalid varint"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}, "invalid varint"},
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, "invalid key value: 34359738368"},
        {{0x0E}, "invalid wire type value: 6"},
        {{0x0F}, "invalid wire type value: 7"},
        {{0x00}, "invalid tag value: 0"},
    };
    for (const auto& c : cases) {
        Reader reader(c.input);
        std::uint32_t tag = 0;
        WireType type{};
        const auto failure = reader.key(tag, type);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->description, c.description);
    }
}

TEST(GrpcWire, SkipsUnknownFieldsOfEveryType) {
    struct Case {
        Bytes field;  // key already read: the bytes after it
        WireType type;
        std::uint32_t tag;
        std::optional<std::string> error;
    };
    // The tag matters for groups alone, whose end key must carry the same number: 0x7C is 15 << 3
    // | 4, while 0x74 closes group 14.
    const Case cases[] = {
        {{0x96, 0x01}, WireType::Varint, 15, std::nullopt},
        {{1, 2, 3, 4}, WireType::ThirtyTwoBit, 15, std::nullopt},
        {{1, 2, 3}, WireType::ThirtyTwoBit, 15, "buffer underflow"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, WireType::SixtyFourBit, 15, std::nullopt},
        {{0x02, 'a', 'b'}, WireType::LengthDelimited, 15, std::nullopt},
        {{0x05, 'a'}, WireType::LengthDelimited, 15, "buffer underflow"},
        // group 15 holding a varint field 1, closed by end-group 15
        {{0x08, 0x01, 0x7C}, WireType::StartGroup, 15, std::nullopt},
        {{0x08, 0x01, 0x74}, WireType::StartGroup, 15, "unexpected end group tag"},
        {{}, WireType::EndGroup, 15, "unexpected end group tag"},
    };
    for (const auto& c : cases) {
        Reader reader(c.field);
        const auto failure = reader.skip(c.type, c.tag, kRecursionLimit);
        if (c.error) {
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->description, *c.error);
        } else {
            EXPECT_FALSE(failure.has_value()) << failure->description;
            EXPECT_TRUE(reader.empty());
        }
    }
}

TEST(GrpcWire, DeeplyNestedGroupsHitTheRecursionLimit) {
    Bytes input;
    // None of these groups is closed, yet the error must be the depth and not the missing end, so
    // the limit has to be met first.
    for (int i = 0; i < 120; ++i) input.push_back(0x7B);  // start group 15
    Reader reader(input);
    std::uint32_t tag = 0;
    WireType type{};
    ASSERT_FALSE(reader.key(tag, type));
    const auto failure = reader.skip(type, tag, kRecursionLimit);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description, "recursion limit reached");
}

TEST(GrpcWire, WrongWireTypeNamesBothTypes) {
    const auto failure = check_wire_type(WireType::LengthDelimited, WireType::Varint);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description, "invalid wire type: Varint (expected LengthDelimited)");
}

TEST(GrpcWire, Utf8Validation) {
    struct Case {
        Bytes input;
        bool valid;
    };
    // 0xF4 0x90 would start a code point above U+10FFFF, and 0xE2 0x82 lacks its third byte.
    const Case cases[] = {
        {{'m', 'a', 'i', 'n'}, true},
        {{0xC3, 0xA9}, true},
        {{0xF0, 0x9F, 0x98, 0x80}, true},
        {{0xFF}, false},
        {{0xC0, 0x80}, false},        // overlong NUL
        {{0xED, 0xA0, 0x80}, false},  // surrogate
        {{0xF4, 0x90, 0x80, 0x80}, false},
        {{0xE2, 0x82}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_utf8(c.input), c.valid);
}

TEST(GrpcWire, ErrorTextListsThePathInnermostFirst) {
    DecodeError error{"invalid varint", {{"CompactTx", "outputs"}, {"CompactBlock", "vtx"}}};
    EXPECT_EQ(error.to_string(), "failed to decode Protobuf message: CompactTx.outputs: CompactBlock.vtx: invalid varint");
}

TEST(GrpcWire, NegativeInt32TravelsAsTenBytes) {
    Bytes out;
    Writer(out).int32_field(1, -26);
    // A negative int32 is widened to 64 bits first. The low seven bits of -26 are 0x66, or 0xE6
    // with the continuation bit, and the final 0x01 is bit 63.
    EXPECT_EQ(out, (Bytes{0x08, 0xE6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
}

}  // namespace
}  // namespace grpcconnector::wire
