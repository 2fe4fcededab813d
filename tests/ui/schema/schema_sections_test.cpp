/*
 * Checks which parts of a theme document become palette variables, elements or global styles. Some
 * cases pass a parsed table straight to readTheme, others load a whole document from text, and
 * both then query the schema. The kind of section decides how deep tables are followed and whether
 * a bare value becomes an element.
 */
#include <gtest/gtest.h>

#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace zentara::ui {
namespace {

TEST(SchemaTheme, PaletteReaderForms) {
    UISchema schema;
    std::vector<std::string> lines;
    util::Logger::instance().setCallback([&](const std::string& line) { lines.push_back(line); });
    schema.readTheme(toml::parse(R"T(
name = "T"
dark = 0
[palette]
--bare = "FF0000"
--rgb4 = "rgb(1, 2, 3, 1)"
--short = "#FFF"
--clear = "transparent"
--ref = "var(--bare)"
--num = 5
[elevation]
--bare = "#00FF00"
--soft = "rgba(0,0,0,0.5)"
)T"));
    util::Logger::instance().setCallback(nullptr);
    const PaletteVariables& vars = schema.paletteVars();
    // The elevation table is applied after the palette, so its green replaces the red given under
    // the same name.
    EXPECT_EQ(vars.at("--bare"), 0xFF00FF00u);
    EXPECT_EQ(vars.at("--rgb4"), packColor(1, 2, 3, 255));
    EXPECT_EQ(vars.at("--clear"), 0u);
    EXPECT_FALSE(vars.contains("--short"));
    // A palette entry can't refer to another one, even to one defined above it.
    EXPECT_FALSE(vars.contains("--ref"));
    EXPECT_FALSE(vars.contains("--num"));
    // An rgba text under elevation adds nothing, although the palette accepts that form.
    EXPECT_FALSE(vars.contains("--soft"));
    EXPECT_FALSE(schema.dark());
    EXPECT_EQ(schema.themeName(), "T");
    int warnings = 0;
    for (const auto& line : lines) warnings += line.find("unparseable palette color") != std::string::npos;
    // Four entries are refused in all, but only two of them produce this warning.
    EXPECT_EQ(warnings, 2);
}

TEST(SchemaTheme, DarkOfWrongKindKeepsValue) {
    UISchema schema;
    schema.readTheme(toml::parse("dark = false"));
    // A text leaves the false from the line before, while a number counts as true unless it is
    // zero.
    schema.readTheme(toml::parse("dark = \"no\""));
    EXPECT_FALSE(schema.dark());
    schema.readTheme(toml::parse("dark = 2"));
    EXPECT_TRUE(schema.dark());
}

TEST(SchemaSections, FlatEntriesBecomeElements) {
    UISchema schema;
    ASSERT_TRUE(schema.loadFromString(R"T(
[style]
int = 8
hex = "#FFF"
word = "transparent"
pair = [8, 4]
one = [3]
flag = true
[style.border-radius]
window = 12
[inline-dialogs]
about = { width = 400, inner = { size = 2 } }
[inline-dialogs.export-key]
width = 500
)T",
                                      "text"));
    struct Case {
        const char* section;
        const char* name;
        bool exists;
    };
    // A one-number array and a boolean make no element. A table inside an element gets a dotted
    // name of its own, as in about.inner.
    const Case cases[] = {
        {"style", "int", true},  {"style", "hex", true},  {"style", "word", true},   {"style", "pair", true},
        {"style", "one", false}, {"style", "flag", false}, {"style", "border-radius", true},
        {"inline-dialogs", "about", true}, {"inline-dialogs", "about.inner", true},
        {"inline-dialogs", "export-key", true},
    };
    for (const Case& c : cases) EXPECT_EQ(schema.findNode(c.section, c.name) != nullptr, c.exists) << c.name;
    // The kind of a bare value picks its field: a number becomes the size, a text starting with #
    // the colour, another text the font, and a pair the width and height. The colour is stored as
    // written, not resolved.
    EXPECT_EQ(schema.element("style", "int").size, 8.0f);
    EXPECT_EQ(schema.element("style", "hex").color, "#FFF");
    EXPECT_EQ(schema.element("style", "word").textProperties.at("font"), "transparent");
    EXPECT_EQ(schema.element("style", "pair").numberProperties.at("width"), 8.0f);
    EXPECT_EQ(schema.element("style", "pair").height, 4.0f);
    // A table under style is one element, and its unknown number keys land in the number map.
    EXPECT_EQ(schema.element("style", "border-radius").numberProperties.at("window"), 12.0f);
}

TEST(SchemaSections, NestedPathsGoOneLevelDown) {
    UISchema schema;
    ASSERT_TRUE(schema.loadFromString(R"T(
[tabs.balance]
connection-status-height = 4
classic = { top-margin = { size = 6 }, deep = { deeper = { size = 1 } } }
[tabs.send.send-button]
width = 180
[tabs.send.send-button."@compact"]
width = 140
)T",
                                      "text"));
    // Below a tab an element and the tables directly inside it are stored, but classic.deep.deeper
    // lies one level too far. A bare number there makes no element, unlike under style, and the
    // tab itself is a section, not an element. The compact variant is stored under its button as
    // send-button.@compact.
    EXPECT_NE(schema.findNode("tabs.balance", "classic"), nullptr);
    EXPECT_NE(schema.findNode("tabs.balance", "classic.top-margin"), nullptr);
    EXPECT_EQ(schema.findNode("tabs.balance", "classic.deep.deeper"), nullptr);
    EXPECT_EQ(schema.findNode("tabs.balance", "connection-status-height"), nullptr);
    EXPECT_NE(schema.findNode("tabs.send", "send-button.@compact"), nullptr);
    EXPECT_EQ(schema.findNode("tabs", "balance"), nullptr);
}

TEST(SchemaSections, GlobalsAreReadKeyByKeyAndSurviveLaterDocuments) {
    UISchema schema;
    ASSERT_TRUE(schema.loadFromString("[globals.label]\nopacity = 0.5\nfont = \"body2\"\n", "a"));
    ASSERT_TRUE(schema.loadFromString("[globals.label]\nfont = \"body1\"\n", "b"));
    const LabelStyle label = schema.label("x", "y");
    // The second document names only the font, so the opacity from the first one stays. No element
    // x.y exists, so the label shows the global style alone.
    EXPECT_EQ(label.opacity, 0.5f);
    EXPECT_EQ(label.font, "body1");
}

}  // namespace
}  // namespace zentara::ui
