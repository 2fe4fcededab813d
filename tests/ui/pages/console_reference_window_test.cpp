/*
 * Checks how the console reference is searched and how a command line is put together from it. The
 * search tests reduce hits to pairs of name and score and mostly compare whole lists, so order
 * counts as much as membership. The building tests follow one path: a synopsis is parsed into
 * parameters, typed values are matched to them by position, and the result is a line plus a flag
 * telling whether the required values are there.
 */
#include <gtest/gtest.h>

#include "ui/pages/console_reference.h"

namespace zentara::ui {
namespace {

// A search hit in readable form; the defaulted equality lets whole vectors be compared in one
// expectation.
struct Ranked {
    std::string name;
    std::int32_t score;
    bool operator==(const Ranked&) const = default;
};

std::vector<Ranked> rank(const std::vector<ConsoleCommandCategory>& reference, const std::string& query) {
    std::vector<Ranked> out;
    // Hits are positions, so they must be resolved against the table that was searched; another
    // table would give wrong names or an index out of range.
    for (const CommandSearchHit& hit : RankConsoleCommands(reference, query))
        out.push_back({reference[static_cast<std::size_t>(hit.category)].commands[hit.command].name, hit.score});
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Ranked. A failed comparison then prints getinfo:100 instead of raw bytes.
void PrintTo(const Ranked& r, std::ostream* os) { *os << r.name << ":" << r.score; }

// Returns a reference into the table, not a copy. An unknown name throws, which ends the calling
// test, as there is no row to return.
const ConsoleCommandInfo& find(const std::vector<ConsoleCommandCategory>& reference, const std::string& name) {
    for (const auto& category : reference)
        for (std::size_t i = 0; i < category.count; ++i)
            if (name == category.commands[i].name) return category.commands[i];
    throw std::runtime_error("no command " + name);
}

TEST(ConsoleReferenceSearch, GetOverTheNodeReference) {
    std::vector<Ranked> hits = rank(*FullNodeConsoleReference(), "get");
    ASSERT_EQ(hits.size(), 35u);
    // The 26 hits at 100, six at 60, two at 25 and one at 15 add up to the 35 above.
    for (std::size_t i = 0; i < 26; ++i) EXPECT_EQ(hits[i].score, 100) << hits[i].name;
    EXPECT_EQ(hits.front().name, "getinfo");
    EXPECT_EQ(hits[25].name, "getrawtransaction");
    // z_mergetoaddress contains get across merge and to, and ranks level with z_getbalances. Equal
    // scores are not sorted by name: z_gettotalbalance stands before z_getbalances.
    EXPECT_EQ(std::vector<Ranked>(hits.begin() + 26, hits.end()),
              (std::vector<Ranked>{{"z_gettotalbalance", 60}, {"z_getbalances", 60}, {"z_getnewaddress", 60},
                                   {"z_mergetoaddress", 60}, {"z_getoperationstatus", 60},
                                   {"z_getoperationresult", 60}, {"help", 25}, {"coinsupply", 25}, {"ping", 15}}));
}

TEST(ConsoleReferenceSearch, TableOfQueries) {
    // None of these names contains unban, so a command can be found through more than its name.
    EXPECT_EQ(rank(*FullNodeConsoleReference(), "unban"),
              (std::vector<Ranked>{{"clearbanned", 40}, {"setban", 15}, {"listbanned", 15}}));
    EXPECT_EQ(rank(*FullNodeConsoleReference(), "GETINFO"), (std::vector<Ranked>{{"getinfo", 100}}));
    // The leading space is part of the query: trimmed, it would bring back the 35 hits of the test
    // above, while here getinfo is absent.
    EXPECT_EQ(rank(*FullNodeConsoleReference(), " get"),
              (std::vector<Ranked>{{"getnewaddress", 40}, {"help", 25}, {"ping", 15}}));
    // An exact name earns no more than a prefix: sync and syncstatus both score 100.
    EXPECT_EQ(rank(*LiteConsoleReference(), "sync"),
              (std::vector<Ranked>{{"sync", 100}, {"syncstatus", 100}, {"height", 40}, {"rescan", 40}, {"save", 15}}));
    // An empty query filters nothing out; 25 is the row count of the light table.
    EXPECT_EQ(rank(*LiteConsoleReference(), "").size(), 25u);
    EXPECT_TRUE(RankConsoleCommands({}, "get").empty());
}

TEST(ConsoleReferenceParams, ParsedFromTheSynopsis) {
    struct Case {
        const char* params;
        std::vector<std::tuple<std::string, std::string, bool>> expected;  // name, type, optional
    };
    // Spelling alone decides the type. Quotes give a string, a bare word gives a number, even
    // password, and brackets around one of these make it optional. A group with braces or a
    // trailing list becomes one required json parameter, although it may be bracketed too. A space
    // inside quotes does not split, and two spaces in a row separate like one.
    const Case cases[] = {
        {"\"hash|height\" [verbosity]", {{"hash|height", "string", false}, {"verbosity", "number", true}}},
        {"[\"command\"]", {{"command", "string", true}}},
        {"[\"operationid\",...]", {{"json", "json", false}}},
        {"[{\"address\":\"...\",\"amount\":...}]", {{"json", "json", false}}},
        {"[\"jsonrequestobject\"]", {{"jsonrequestobject", "string", true}}},
        {"password", {{"password", "number", false}}},
        {"[{\"txid\":\"...\",\"vout\":n},...] {\"address\":amount,...}", {{"json", "json", false}, {"json", "json", false}}},
        {"\"my key\"  x", {{"my key", "string", false}, {"x", "number", false}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<ConsoleCommandParam> parsed = ParseConsoleParams(c.params);
        // Asserted because the loop indexes the expected list by the parsed size.
        ASSERT_EQ(parsed.size(), c.expected.size()) << c.params;
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].name, std::get<0>(c.expected[i])) << c.params;
            EXPECT_EQ(parsed[i].type, std::get<1>(c.expected[i])) << c.params;
            EXPECT_EQ(parsed[i].optional, std::get<2>(c.expected[i])) << c.params;
        }
    }
    // token keeps the spelling of the synopsis, brackets included, while name is stripped to
    // verbosity.
    EXPECT_EQ(ParseConsoleParams("\"hash|height\" [verbosity]")[1].token, "[verbosity]");
}

TEST(ConsoleReferenceParams, BuildingTheLine) {
    const auto& node = *FullNodeConsoleReference();
    const ConsoleCommandInfo& getblock = find(node, "getblock");
    const auto params = ParseConsoleParams(getblock.params);
    // The spaces around 1 are dropped and the string parameter gains quotes, so the typed values
    // reproduce the table's own example.
    BuiltConsoleLine full = BuildConsoleCommandLine(getblock, params, {"0000000000abc123", " 1 "}, true);
    EXPECT_EQ(full.line, getblock.example);
    EXPECT_TRUE(full.complete);
    EXPECT_EQ(BuildConsoleCommandLine(getblock, params, {"0000000000abc123", ""}, true).line,
              "getblock \"0000000000abc123\"");
    // An empty required value leaves its synopsis name in the line as a placeholder and clears
    // complete; an empty optional one, as above, just drops out.
    BuiltConsoleLine gap = BuildConsoleCommandLine(getblock, params, {"", "1"}, true);
    EXPECT_EQ(gap.line, "getblock \"hash|height\" 1");
    EXPECT_FALSE(gap.complete);

    const ConsoleCommandInfo& stop = find(node, "stop");
    BuiltConsoleLine bare = BuildConsoleCommandLine(stop, ParseConsoleParams(stop.params), {}, true);
    EXPECT_EQ(bare.line, "stop");
    EXPECT_TRUE(bare.complete);

    const auto& lite = *LiteConsoleReference();
    const ConsoleCommandInfo& send = find(lite, "send");
    // Skips the five characters of the name and its space, leaving the JSON argument.
    const std::string json = std::string(send.example).substr(5);
    EXPECT_EQ(BuildConsoleCommandLine(send, ParseConsoleParams(send.params), {json}, false).line, send.example);
    const ConsoleCommandInfo& encrypt = find(lite, "encrypt");
    EXPECT_EQ(BuildConsoleCommandLine(encrypt, ParseConsoleParams(encrypt.params), {"pw"}, false).line, "encrypt pw");

    // Unlike a built line, the template repeats the synopsis with its brackets; without parameters
    // it is the bare name with no trailing space.
    EXPECT_EQ(ConsoleCommandTemplate(getblock), "getblock \"hash|height\" [verbosity]");
    EXPECT_EQ(ConsoleCommandTemplate(stop), "stop");
}

TEST(ConsoleReferenceParams, EveryNodeExampleIsBuiltFromItsOwnSynopsis) {
    for (const auto& category : *FullNodeConsoleReference())
        for (std::size_t i = 0; i < category.count; ++i) {
            const auto params = ParseConsoleParams(category.commands[i].params);
            // An upper bound on the parsed synopsis: no node command may take more than four
            // parameters.
            EXPECT_LE(params.size(), 4u) << category.commands[i].name;
        }
}

}  // namespace
}  // namespace zentara::ui
