/*
 * Checks the byte-level helpers under the tree encodings: CompactSize lengths and Option tags.
 * Reading is strict, so a number has one accepted form and a tag one of two values, and failures
 * are compared by message. Writing is checked separately for the shortest form.
 */
#include "sapling/tree/serialize.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

// An engaged value means the read must succeed with it; error is compared when value is empty.
struct CompactCase {
    const char* hex;
    std::optional<std::uint64_t> value;
    const char* error;
};

TEST(SerializeTest, CompactSizeReading) {
    // Multi-byte numbers are little-endian: fe00001002 is 0x02100000 = 34603008, the largest
    // accepted, and one more is too large. fdfc00 is refused because 252 fits in a single byte,
    // and feffff0000 because 65535 fits the fd form.
    const CompactCase cases[] = {
        {"fc", 252, ""},
        {"fdfd00", 253, ""},
        {"fdffff", 65535, ""},
        {"fe00000100", 65536, ""},
        {"fe00001002", 34603008, ""},
        {"fe01001002", std::nullopt, "CompactSize too large"},
        {"fdfc00", std::nullopt, "non-canonical CompactSize"},
        {"feffff0000", std::nullopt, "non-canonical CompactSize"},
        {"ff0000000000000000", std::nullopt, "non-canonical CompactSize"},
        {"ff0000000001000000", std::nullopt, "CompactSize too large"},
        {"fd01", std::nullopt, "failed to fill whole buffer"},
        {"", std::nullopt, "failed to fill whole buffer"},
    };
    for (const CompactCase& c : cases) {
        const auto bytes = test::fromHex(c.hex);
        SpanReader in(bytes);
        const auto v = readCompactSize(in);
        if (c.value) {
            ASSERT_TRUE(v.ok()) << c.hex;
            EXPECT_EQ(v.value(), *c.value);
        } else {
            ASSERT_FALSE(v.ok()) << c.hex;
            EXPECT_EQ(v.error().message, c.error) << c.hex;
        }
    }
}

TEST(SerializeTest, CompactSizeWritingUsesTheShortestForm) {
    // The writer applies no upper limit: 34603009 and 2^32 are written here although the reader
    // refuses both.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "00"}, {252, "fc"}, {253, "fdfd00"}, {65535, "fdffff"}, {65536, "fe00000100"},
        {34603009, "fe01001002"}, {0x100000000ULL, "ff0000000001000000"},
    };
    for (const auto& [n, hex] : cases) {
        std::vector<std::uint8_t> out;
        writeCompactSize(out, n);
        EXPECT_EQ(test::toHex(out), hex);
    }
}

TEST(SerializeTest, OptionTags) {
    // 0 stands for absent, 1 for present and -1 for a tag that must be refused.
    for (const auto& [byte, expected] : {std::pair<std::uint8_t, int>{0, 0}, {1, 1}, {2, -1}, {255, -1}}) {
        const std::uint8_t b[] = {byte};
        SpanReader in(b);
        const auto tag = readOptionTag(in);
        if (expected < 0) {
            ASSERT_FALSE(tag.ok());
            EXPECT_EQ(tag.error().message, "non-canonical Option<T>");
            EXPECT_EQ(tag.error().kind, ReadErrorKind::InvalidInput);
        } else {
            ASSERT_TRUE(tag.ok());
            EXPECT_EQ(tag.value(), expected == 1);
        }
    }
}

}  // namespace
}  // namespace sapling
