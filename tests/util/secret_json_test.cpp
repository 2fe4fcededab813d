/*
 * Holds SecretJson to the behaviour of nlohmann::json, which serves as the reference both for
 * which texts are accepted and for what a decoded string contains. The first test compares only
 * the verdicts; the second walks one parsed document through its nodes.
 */
#include "util/secret_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zentara::util {
namespace {

// What is JSON and what is not is decided as the program's general JSON reader decides it.
TEST(SecretJson, ReadsWhatAJsonReaderAccepts) {
    // In the raw literals the backslashes reach the reader as JSON escapes, while the plain ones
    // hold the bytes themselves. The last entries probe UTF-8: a cut-off sequence, an overlong
    // slash, an encoded surrogate, a value above U+10FFFF, a stray byte and a leading byte-order
    // mark.
    const char* cases[] = {
        R"({"a": [1, -2.5e3, true, false, null, "x"], "b": {}})",
        "  [ ]  ",
        R"("\u00e9\ud83d\ude00\n\t\"\\\/")",
        "0",
        "-0.0E+1",
        R"({"a":1,})",
        "[1,]",
        "[1 2]",
        R"({"a" 1})",
        "01",
        "1.",
        "+1",
        ".5",
        "tru",
        R"("\x")",
        R"("\ud83d")",
        R"("\ude00")",
        "\"a\nb\"",
        "\"open",
        "[1]]",
        "",
        "{} {}",
        R"({"seed": "word word", "birthday": 116})",
        "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"",
        "\"\xC3\"",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xFF\"",
        "\xEF\xBB\xBF[1]",
    };
    for (const char* text : cases) {
        // No verdict is written down; a new case needs only its text.
        EXPECT_EQ(SecretJson::read(text).has_value(), nlohmann::json::accept(text)) << text;
    }
}

TEST(SecretJson, MembersAndStringsAsAJsonReaderGivesThem) {
    const std::string text =
        R"([{"address": "zs1a", "private_key": "k\u00e9y\"1\"", "viewing_key": "v", "n": 18446744073709551615},)"
        R"( {"addr\u0065ss": "t1b", "n": -1, "m": 1.5}])";
    const nlohmann::json expected = nlohmann::json::parse(text);
    const auto doc = SecretJson::read(text);
    ASSERT_TRUE(doc);
    const SecretJson::Node& root = doc->root();
    ASSERT_EQ(root.kind, SecretJson::Kind::Array);
    ASSERT_EQ(root.items.size(), 2u);
    const SecretJson::Node& first = root.items[0];
    EXPECT_EQ(doc->string(*doc->member(first, "private_key")), expected[0]["private_key"].get<std::string>());
    EXPECT_TRUE(doc->stringEquals(*doc->member(first, "address"), "zs1a"));
    // "zs1" is a prefix of "zs1a", so this fails if only the shorter length is compared.
    EXPECT_FALSE(doc->stringEquals(*doc->member(first, "address"), "zs1"));
    // This is 2^64 - 1, the largest value that fits; a detour through a double would round it.
    EXPECT_EQ(doc->unsignedValue(*doc->member(first, "n")), 18446744073709551615ULL);
    EXPECT_EQ(doc->member(first, "missing"), nullptr);
    const SecretJson::Node& second = root.items[1];
    EXPECT_TRUE(doc->stringEquals(*doc->member(second, "address"), "t1b")) << "names are unescaped too";
    // A negative or fractional number gives no value instead of a converted one.
    EXPECT_FALSE(doc->unsignedValue(*doc->member(second, "n")));
    EXPECT_FALSE(doc->unsignedValue(*doc->member(second, "m")));
    EXPECT_EQ(doc->raw(*doc->member(second, "m")), "1.5");
    EXPECT_EQ(doc->member(root, "address"), nullptr) << "an array has no members";
    EXPECT_EQ(doc->string(*doc->member(second, "n")), "") << "a number is no string";
}

}  // namespace
}  // namespace zentara::util
