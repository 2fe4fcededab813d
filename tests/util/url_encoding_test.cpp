/*
 * Pins that encoding leaves only unreserved characters bare, and that decoding keeps a plus sign
 * and an incomplete escape as they stand.
 */
#include "util/url_encoding.h"

#include <string>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

TEST(UrlCoding, EncodeAndDecode) {
    EXPECT_EQ(urlEncode("aZ09-._~ +&=%/"), "aZ09-._~%20%2B%26%3D%25%2F");
    EXPECT_EQ(urlEncode(std::string("\0\xFF", 2)), "%00%FF");
    EXPECT_EQ(urlDecode("%41%6a%6A+%2b%"), "Ajj +%");
    EXPECT_EQ(urlDecode("%4"), "%4");
    EXPECT_EQ(urlDecode("%%41"), "%A");
    EXPECT_EQ(urlDecode("%00"), std::string("\0", 1));
}

}  // namespace
}  // namespace zentara::util
