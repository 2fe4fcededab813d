/*
 * Follows a console command both ways: a typed line is split into a method and a JSON array of
 * parameters, and a result text is split into lines, each with a kind for display. Fold counts are
 * then worked out from the texts of those lines alone. A line that cannot be parsed yields an
 * error text, a blank one yields neither command nor error.
 */
#include "ui/pages/console_parser.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

using nlohmann::json;

TEST(ConsoleParser, WordsBecomeTypedParameters) {
    // Words that are not recognised stay strings: null, True and inf, and also 1e400, which is
    // beyond the range of a double. 007 and +5 become the integers 7 and 5.
    ParsedConsoleCommand parsed = ParseConsoleCommand("x null True inf 1e400 007 +5 1e5");
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.method, "x");
    EXPECT_EQ(parsed.params, json::parse(R"(["null","True","inf","1e400",7,5,100000.0])"));
    // nlohmann::json compares integers and floats by value, so the comparison above would accept
    // 100000 as an integer too; the type needs its own check.
    EXPECT_TRUE(parsed.params[6].is_number_float());
    EXPECT_TRUE(parsed.params[4].is_number_integer());
    EXPECT_TRUE(parsed.error.empty());
}

TEST(ConsoleParser, TableOfCommandLines) {
    struct Case {
        const char* line;
        const char* method;
        const char* params;
    };
    // Quotes keep a number a string and let a word hold blanks, even the method. A closing quote
    // ends the argument, so "a"b gives two, while a missing one lets the text run to the end of
    // the line. The 20-digit number does not fit 64 bits and becomes the float 1e20.
    const Case cases[] = {
        {"getblockhash 1000000", "getblockhash", "[1000000]"},
        {"getblockhash \"1000000\"", "getblockhash", "[\"1000000\"]"},
        {"setgenerate true 4", "setgenerate", "[true,4]"},
        {"settxfee 0.0001", "settxfee", "[0.0001]"},
        {"x 99999999999999999999", "x", "[1e20]"},
        {"z_getoperationstatus [\"opid-00000000-abc1-2345-6789-000000000abc\"]", "z_getoperationstatus",
         "[[\"opid-00000000-abc1-2345-6789-000000000abc\"]]"},
        {"createrawtransaction [{\"txid\":\"0000000000abc123\",\"vout\":0}] {\"RyourAddr\":1.0}",
         "createrawtransaction", "[[{\"txid\":\"0000000000abc123\",\"vout\":0}],{\"RyourAddr\":1.0}]"},
        {"z_sendmany \"RfromAddr\" [{\"address\":\"zs1toAddr\",\"amount\":1.0}]", "z_sendmany",
         "[\"RfromAddr\",[{\"address\":\"zs1toAddr\",\"amount\":1.0}]]"},
        {"x [1, 2, 3]", "x", "[[1,2,3]]"},
        {"x \"\" 'a b'", "x", "[\"\",\"a b\"]"},
        {"\"get info\"", "get info", "[]"},
        {"x \"a\"b", "x", "[\"a\",\"b\"]"},
        {"x \"unclosed text", "x", "[\"unclosed text\"]"},
        {"x \"", "x", "[\"\"]"},
    };
    for (const Case& c : cases) {
        ParsedConsoleCommand parsed = ParseConsoleCommand(c.line);
        EXPECT_TRUE(parsed.ok) << c.line;
        EXPECT_EQ(parsed.method, c.method) << c.line;
        EXPECT_EQ(parsed.params, json::parse(c.params)) << c.line;
    }
}

TEST(ConsoleParser, BrokenJsonNamesTheArgumentAndSendsNothing) {
    ParsedConsoleCommand open = ParseConsoleCommand("foo [1, 2");
    EXPECT_FALSE(open.ok);
    // Arguments count from 1 and the method is left out, so the first word after foo is argument
    // 1.
    EXPECT_EQ(open.error, "Argument 1 is not valid JSON: [1, 2");

    // The closer inside the quoted text ends the group early.
    ParsedConsoleCommand early = ParseConsoleCommand("foo 1 [\"a]b\"]");
    EXPECT_FALSE(early.ok);
    EXPECT_EQ(early.error, "Argument 2 is not valid JSON: [\"a]");

    // The library can be told to skip comments in JSON; here they make the argument invalid.
    ParsedConsoleCommand comment = ParseConsoleCommand("foo {/*c*/}");
    EXPECT_FALSE(comment.ok);
}

TEST(ConsoleParser, BlankLineIsNoCommand) {
    for (const char* line : {"", "   ", " \t "}) {
        ParsedConsoleCommand parsed = ParseConsoleCommand(line);
        EXPECT_FALSE(parsed.ok);
        // An empty error tells a blank line from a broken one, both of which have ok false. The
        // parameters are still an empty array, not null.
        EXPECT_TRUE(parsed.error.empty());
        EXPECT_TRUE(parsed.params.is_array());
        EXPECT_TRUE(parsed.params.empty());
    }
}

TEST(ConsolePrinter, PlainAndErrorResults) {
    auto none = FormatConsoleResult("null", false);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].text, "(no result)");
    EXPECT_EQ(none[0].kind, ResultPlain);

    auto number = FormatConsoleResult("42", false);
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].kind, ResultPlain);

    // The flag decides on the error prefix and kind, not the text.
    auto error = FormatConsoleResult("Method not found", true);
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(error[0].text, "Error: Method not found");
    EXPECT_EQ(error[0].kind, ResultError);

    EXPECT_TRUE(FormatConsoleResult("", false).empty());
    // The final line break ends the second line and does not open a third, empty one.
    EXPECT_EQ(FormatConsoleResult("a\nb\n", false).size(), 2u);
}

TEST(ConsolePrinter, ObjectLinesAndFoldCounts) {
    const std::string text =
        "{\n"
        "    \"blocks\": 12,\n"
        "    \"list\": [\n"
        "        1,\n"
        "        2\n"
        "    ],\n"
        "    \"name\": \"zen\"\n"
        "}";
    auto lines = FormatConsoleResult(text, false);
    ASSERT_EQ(lines.size(), 8u);
    // The start of a line after its indent sets the kind: "list": [ counts as a key although it
    // opens a block, and the closer with its comma counts as a bracket.
    const std::int32_t kinds[] = {ResultBracket, ResultKey, ResultKey, ResultLiteral,
                                  ResultLiteral, ResultBracket, ResultKey, ResultBracket};
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].kind, kinds[i]) << i;
        texts.push_back(lines[i].text);
    }
    EXPECT_EQ(lines[1].text, "    \"blocks\": 12,");
    // A count takes in every line after the opener down to its closer, the closer included: the
    // outer brace has 7, the list has 3 (two numbers and the bracket). Other lines get 0.
    EXPECT_EQ(CountFoldChildren(texts), (std::vector<std::int32_t>{7, 0, 3, 0, 0, 0, 0, 0}));
}

TEST(ConsolePrinter, StringsLiteralsAndShortBlocks) {
    // A literal is recognised with or without its trailing comma, whereas a lone comma or a bare x
    // is plain.
    auto lines = FormatConsoleResult("[\n  \"a\",\n  true,\n  null\n,\n  x\n]", false);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].kind, ResultString);
    EXPECT_EQ(lines[2].kind, ResultLiteral);
    EXPECT_EQ(lines[3].kind, ResultLiteral);
    EXPECT_EQ(lines[4].kind, ResultPlain);
    EXPECT_EQ(lines[5].kind, ResultPlain);

    EXPECT_EQ(CountFoldChildren({"[]"}), (std::vector<std::int32_t>{0}));
    // An opener followed directly by its closer has nothing to hide, so it gets 0. Below, a blank
    // line inside a block counts like any other (3), and a block that is not closed gets 0.
    EXPECT_EQ(CountFoldChildren({"[", "]"}), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(CountFoldChildren({"{", "  \"a\": 1", "  ", "}"}), (std::vector<std::int32_t>{3, 0, 0, 0}));
    EXPECT_EQ(CountFoldChildren({"{", "  \"a\": 1"}), (std::vector<std::int32_t>{0, 0}));
}

}  // namespace
}  // namespace zentara::ui
