/*
 * Pins the wallet's byte encodings from both sides: writers are compared with hex literals, and
 * readers get hand-made bytes through a SpanReader and are judged by the value or error they
 * return. Lengths come first, then the optionals, texts and byte vectors, and last the trees and
 * witnesses built from such parts.
 */
#include "lightlib/lightwallet/data/serialize.h"

#include <gtest/gtest.h>

#include "lightlib/lightwallet/data/records.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

using test::hex;

TEST(WalletSerialize, CompactSizeTakesTheShortestFormAndTheReaderItsLimit) {
    struct Case {
        std::uint64_t n;
        std::string bytes;
    };
    // Rows sit on the edges: 252 is the last one-byte value, 253 opens the fd form, 65536 the fe
    // form, and 34603008 (0x02100000, low byte first as 00001002) is the largest length the reader
    // takes.
    for (const auto& c : std::vector<Case>{
             {252, "fc"}, {253, "fdfd00"}, {65535, "fdffff"}, {65536, "fe00000100"}, {34603008, "fe00001002"}}) {
        Bytes out;
        sapling::writeCompactSize(out, c.n);
        EXPECT_EQ(to_hex(out), c.bytes);
        SpanReader in(out);
        auto back = sapling::readCompactSize(in);
        ASSERT_TRUE(back.ok()) << c.n;
        EXPECT_EQ(back.value(), c.n);
    }
    struct Bad {
        std::string bytes;
        std::string message;
    };
    // A value must come in its shortest form: fdfc00 spells 252 in three bytes and is refused. The
    // last row is 2^32, which does need nine bytes, so there it is the limit that refuses.
    for (const auto& c : std::vector<Bad>{{"fe01001002", "CompactSize too large"},
                                          {"fdfc00", "non-canonical CompactSize"},
                                          {"feffff0000", "non-canonical CompactSize"},
                                          {"ff0000000000000000", "non-canonical CompactSize"},
                                          {"ff0000000001000000", "CompactSize too large"}}) {
        const auto bytes = hex(c.bytes);
        SpanReader in(bytes);
        auto read = sapling::readCompactSize(in);
        ASSERT_FALSE(read.ok()) << c.bytes;
        EXPECT_EQ(read.error().message, c.message) << c.bytes;
    }
    // One above the limit is written in the five-byte form and cannot be read back.
    Bytes above;
    sapling::writeCompactSize(above, 34603009);
    EXPECT_EQ(to_hex(above), "fe01001002");
}

TEST(WalletSerialize, OptionalTagsAndTexts) {
    const auto tag2 = hex("02");
    SpanReader in(tag2);
    // The tag itself is refused: nothing follows it, so reading on for a value would give an
    // end-of-input error instead.
    auto read = read_optional<std::uint32_t>(in, read_u32);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "non-canonical Option<T>");

    Bytes empty_text;
    write_text(empty_text, "");
    EXPECT_EQ(empty_text, Bytes(8, 0));

    // Length 2 in eight little-endian bytes, then c3 28: c3 opens a two-byte UTF-8 sequence, but
    // 28 is no continuation byte.
    const auto bad_utf8 = hex("0200000000000000c328");
    SpanReader bad(bad_utf8);
    auto text = read_text(bad);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().kind, sapling::ReadErrorKind::InvalidData);
}

// A damaged length must cost only reads: 2^62 bytes are never reserved, the read ends at the
// input's end.
TEST(WalletSerialize, HugeLengthsFailWithEndOfInputWithoutAllocating) {
    Bytes text_bytes;
    write_u64(text_bytes, std::uint64_t{1} << 62);
    text_bytes.insert(text_bytes.end(), {'a', 'b', 'c'});
    SpanReader text_in(text_bytes);
    auto text = read_text(text_in);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().kind, sapling::ReadErrorKind::UnexpectedEnd);

    Bytes vector_bytes;
    // The largest length readCompactSize accepts, so the failure comes from the absent body and
    // not from the limit.
    sapling::writeCompactSize(vector_bytes, 34603008);
    SpanReader vector_in(vector_bytes);
    auto vec = read_byte_vector(vector_in);
    ASSERT_FALSE(vec.ok());
    EXPECT_EQ(vec.error().kind, sapling::ReadErrorKind::UnexpectedEnd);
}

TEST(WalletSerialize, TreesAndWitnessesInTheLegacyEncoding) {
    sapling::CommitmentTree tree;
    EXPECT_EQ(to_hex(tree.toBytes()), "000000");
    sapling::SaplingNode leaf{};
    leaf.bytes[0] = 5;
    tree.append(leaf);
    EXPECT_EQ(to_hex(tree.toBytes()), "01" + to_hex(leaf.bytes) + "0000");

    struct Case {
        std::string what;
        std::string bytes;
        std::size_t depth;
    };
    const std::string node = to_hex(leaf.bytes);
    const std::string cursor =
        "01"
        "01" +
        node + "0000";
    // The bytes hold the tree, the filled nodes, then the optional cursor, but no depth, so the
    // reader must derive it: with both leaves taken it is 1, an absent parent changes nothing, and
    // one filled node raises it to 2.
    for (const auto& c : std::vector<Case>{
             {"both leaves", "01" + node + "01" + node + "00" + "00" + cursor, 1},
             {"both leaves and an absent parent", "01" + node + "01" + node + "0100" + "00" + cursor, 1},
             {"both leaves and a filled root", "01" + node + "01" + node + "00" + "01" + node + cursor, 2},
         }) {
        const auto bytes = hex(c.bytes);
        SpanReader in(bytes);
        auto witness = read_witness(in);
        ASSERT_TRUE(witness.ok()) << c.what << ": " << witness.error().message;
        EXPECT_EQ(witness->cursorDepth(), c.depth) << c.what;
    }
}

}  // namespace
}  // namespace lightwallet
