#include "util/hex.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zentara::util {
namespace {

std::span<const unsigned char> bytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// The base16 test vectors of RFC 4648, section 10 (written there in upper case).
struct Vector {
    std::string bytes;
    std::string upper;
    std::string lower;
};
const Vector kRfc4648[] = {
    {"", "", ""},
    {"f", "66", "66"},
    {"fo", "666F", "666f"},
    {"foo", "666F6F", "666f6f"},
    {"foob", "666F6F62", "666f6f62"},
    {"fooba", "666F6F6261", "666f6f6261"},
    {"foobar", "666F6F626172", "666f6f626172"},
};

TEST(Hex, EncodesThePublishedVectorsInLowerCase) {
    for (const auto& v : kRfc4648) EXPECT_EQ(toHex(bytesOf(v.bytes)), v.lower) << v.bytes;
    const unsigned char edges[] = {0x00, 0x0f, 0xf0, 0xff, 0x9a};
    EXPECT_EQ(toHex(edges, sizeof edges), "000ff0ff9a");
}

TEST(Hex, DecodesThePublishedVectorsInEitherCase) {
    for (const auto& v : kRfc4648) {
        for (const std::string& text : {v.upper, v.lower}) {
            std::vector<unsigned char> out(v.bytes.size(), 0xAA);
            ASSERT_TRUE(fromHexExact(text, out)) << text;
            EXPECT_EQ(std::string(out.begin(), out.end()), v.bytes) << text;
        }
    }
}

TEST(Hex, RefusesEveryTextThatIsNotExactlyTheBytes) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"one digit short", "666f6"},
        {"one byte short", "666f"},
        {"one byte long", "666f6f62"},
        {"not a digit", "666g6f"},
        {"a blank inside", "66 f6f"},
        {"a blank at the end", "666f6 "},
        {"a colon between bytes", "66:6f:6f"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::array<unsigned char, 3> out{};
        EXPECT_FALSE(fromHexExact(c.text, out)) << c.what;
    }
    std::array<unsigned char, 0> none{};
    EXPECT_TRUE(fromHexExact("", none));
    EXPECT_FALSE(fromHexExact("00", none));
}

}  // namespace
}  // namespace zentara::util
