/*
 * Checks how text and raw bytes are rendered as quoted, escaped literals.
 */
#include "lightlib/grpcconnector/debug_format.h"

#include <gtest/gtest.h>

namespace grpcconnector {
namespace {

TEST(GrpcDebugFormat, QuotedEscapes) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // Valid UTF-8 passes through, control characters without a short escape become hex in braces,
    // and the invalid byte FF turns into the replacement character, EF BF BD.
    const Case cases[] = {
        {"abc", "\"abc\""},
        {"", "\"\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\t\r\n", "\"\\t\\r\\n\""},
        {std::string("a\0b", 3), "\"a\\0b\""},
        {"it's", "\"it's\""},
        {"\x01\x7f", "\"\\u{1}\\u{7f}\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"\xFF", "\"\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) EXPECT_EQ(debug_quoted(c.input), c.expected) << c.input;
}

TEST(GrpcDebugFormat, QuotedBytes) {
    const std::uint8_t bytes[] = {'o', 'k', 0x00, 0xFF, '"'};
    EXPECT_EQ(debug_quoted_bytes(bytes), "b\"ok\\0\\xff\\\"\"");
}

}  // namespace
}  // namespace grpcconnector
