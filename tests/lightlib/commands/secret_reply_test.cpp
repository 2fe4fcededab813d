#include "lightlib/commands/secret_reply.h"

#include <gtest/gtest.h>

namespace commands {
namespace {

using Json = nlohmann::ordered_json;

bool anyStringLeft(const Json& value) {
    if (value.is_string()) return !value.get_ref<const std::string&>().empty();
    if (!value.is_structured()) return false;
    for (const auto& item : value) {
        if (anyStringLeft(item)) return true;
    }
    return false;
}

// The text is the one the general writer gives, and nothing of the strings stays in the value.
TEST(SecretReply, WritesWhatDumpWritesAndWipesTheStrings) {
    const Json cases[] = {
        Json::array(),
        Json::object(),
        Json{{"seed", "abandon ability able"}, {"birthday", 116}},
        Json::array({Json{{"address", "zs1a"}, {"private_key", "secret-extended-key-main1qqqq"}, {"viewing_key", "v"}},
                     Json{{"address", "t1b"}, {"private_key", ""}}}),
        Json{{"nested", {{"deep", Json::array({1, -2, 3.5, true, nullptr, "q\"uote\\\n\x01"})}}}},
        Json{{"utf8", "caf\xC3\xA9 \xF0\x9F\x98\x80"}, {"broken", "a\xFF" "b\xC3"}},
        // Each cut-short sequence becomes one replacement character, and a byte that cannot
        // continue one is read again.
        Json::array({"\xE0\x80", "\xE2\x82", "\xE2\x82" "A", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0\xAF",
                     "\xF0\x9F\x98", "\x80\xBF", "\xF0\x9F\x98\x80\xF0", "\x7F\x1F\x08"}),
        Json{{"k\xFF" "ey", {{"\"", 0}}}, {"numbers", {0, -1, 18446744073709551615ull, 1e300, 0.1}}},
        Json(std::string(3000, 'k')),
    };
    for (const Json& original : cases) {
        for (const int indent : {-1, 2}) {
            Json value = original;
            const std::string expected = original.dump(indent, ' ', false, Json::error_handler_t::replace);
            const std::string written = dump_secret(value, indent);
            EXPECT_EQ(written, expected);
            // Sized once, never grown (a short text stays inside the string object).
            EXPECT_TRUE(written.size() < 16 || written.capacity() == written.size()) << expected;
            EXPECT_FALSE(anyStringLeft(value)) << expected;
        }
    }
}

}  // namespace
}  // namespace commands
