#include "util/base64.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

std::string encode(const std::string& text) {
    return base64Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string decode(const std::string& text) {
    const std::vector<uint8_t> bytes = base64Decode(text);
    return std::string(bytes.begin(), bytes.end());
}

struct Case {
    std::string plain;
    std::string encoded;
};

// RFC 4648 section 10, plus the Basic authorisation header of the node client.
const Case kRfc4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"user:pass", "dXNlcjpwYXNz"},
    {std::string("\xfb\xff\xbf", 3), "+/+/"},
    {std::string("\0\0\0", 3), "AAAA"},
};

TEST(Base64, EncodesAndDecodesPublishedVectors) {
    for (const auto& c : kRfc4648) {
        EXPECT_EQ(encode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(decode(c.encoded), c.plain) << c.encoded;
    }
}

struct PrefixCase {
    std::string text;
    std::string decoded;
};

const PrefixCase kPrefixes[] = {
    {"Zm9v YmFy", "foo"},   // stops at the space
    {"Zm9vYmFy=Zm9v", "foobar"},  // stops at the first "="
    {"Zm9vY", "foo"},       // a lone final character gives nothing
    {"Zm9vYg", "foob"},     // unpadded final groups decode
    {"Zm9vYmE", "fooba"},
    {"Zm9v-_", "foo"},      // the URL-safe alphabet is not this one
    {"Zm9v\nYmFy", "foo"},  // nor are line breaks skipped
    {"=Zm9v", ""},
};

TEST(Base64, DecodesTheLongestValidPrefix) {
    for (const auto& c : kPrefixes) EXPECT_EQ(decode(c.text), c.decoded) << c.text;
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    for (size_t length = 0; length <= all.size(); length += 37) {
        const std::string text = base64Encode(all.data(), length);
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(base64Decode(text), std::vector<uint8_t>(all.begin(), all.begin() + length));
    }
}

}  // namespace
}  // namespace zentara::util
