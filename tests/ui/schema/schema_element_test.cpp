/*
 * Covers the rules for turning single TOML values into fields, and the element reader that sorts a
 * whole table with them. The readers leave the field as it was when they refuse a value, so each
 * case starts from a marker value and looks for it afterwards. The element reader sends known keys
 * to fixed fields and other texts and numbers to two maps.
 */
#include "ui/schema/schema_element.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

toml::table parse(std::string_view text) { return toml::parse(text); }

TEST(ElementValueRules, NumberAcceptsFloatsAndExactIntegers) {
    struct Case {
        const char* toml;
        bool accepted;
        float value;
    };
    // 9007199254740992 is 2 to the power 53, up to which a double holds every integer exactly. One
    // more has no exact double, so it is refused and the field keeps its 7.
    const Case cases[] = {
        {"v = 1.5", true, 1.5f},
        {"v = 1", true, 1.0f},
        {"v = 9007199254740992", true, 9007199254740992.0f},
        {"v = -9007199254740992", true, -9007199254740992.0f},
        {"v = 9007199254740993", false, 7.0f},
        {"v = true", false, 7.0f},
        {"v = \"3\"", false, 7.0f},
        {"w = 3", false, 7.0f},
    };
    for (const Case& c : cases) {
        float field = 7.0f;
        EXPECT_EQ(element_value::readNumber(parse(c.toml), "v", field), c.accepted) << c.toml;
        EXPECT_EQ(field, c.value) << c.toml;
    }
}

TEST(ElementValueRules, CountAcceptsIntegersBooleansAndIntegralFloats) {
    struct Case {
        const char* toml;
        std::int32_t value;
    };
    // Booleans count here as 1 and 0, although the number reader refuses them. 4294967297 is 2 to
    // the power 32 plus 1, so 1 remains. Fractions, infinities, NaN and floats far out of range
    // leave the 99.
    const Case cases[] = {
        {"v = 12", 12},      {"v = 12.0", 12},         {"v = true", 1},     {"v = false", 0},
        {"v = 12.5", 99},    {"v = \"12\"", 99},       {"v = inf", 99},     {"v = nan", 99},
        {"v = 4294967297", 1},  // low 32 bits
        {"v = 1e300", 99},
    };
    for (const Case& c : cases) {
        std::int32_t field = 99;
        element_value::readCount(parse(c.toml), "v", field);
        EXPECT_EQ(field, c.value) << c.toml;
    }
}

TEST(ElementValueRules, PairTakesTwoElementsOrOneNumber) {
    struct Case {
        const char* toml;
        float first;
        float second;
    };
    // With two or more elements each half is read on its own, so [2, "x"] sets only the first and
    // a third element is ignored. A lone number fills both halves, but an array of one sets
    // neither.
    const Case cases[] = {
        {"v = [10, 6]", 10, 6},      {"v = [10, 6, 3]", 10, 6}, {"v = 8", 8, 8},
        {"v = [10]", -1, -1},        {"v = [2, \"x\"]", 2, -1}, {"v = \"8\"", -1, -1},
        {"v = [\"x\", 4.5]", -1, 4.5},
    };
    for (const Case& c : cases) {
        float first = -1, second = -1;
        element_value::readPair(parse(c.toml), "v", first, second);
        EXPECT_EQ(first, c.first) << c.toml;
        EXPECT_EQ(second, c.second) << c.toml;
    }
}

TEST(SchemaElement, FixedKeysMapsAndDroppedKinds) {
    SchemaElement e;
    // The boolean is dropped without a trace. The integer too large for an exact double still gets
    // its entry as a number, but with the value 0. A key held by a fixed field, such as size,
    // isn't repeated in the map.
    readSchemaElement(parse("size = 8\nflag = true\nlabel = \"x\"\nbig = 9007199254740993\n"), e);
    EXPECT_EQ(e.size, 8.0f);
    // -1 marks a fixed number that the text did not set.
    EXPECT_EQ(e.thickness, -1.0f);
    EXPECT_EQ(e.radius, -1.0f);
    EXPECT_EQ(e.opacity, -1.0f);
    EXPECT_EQ(e.height, -1.0f);
    ASSERT_EQ(e.textProperties.size(), 1u);
    EXPECT_EQ(e.textProperties.at("label"), "x");
    ASSERT_EQ(e.numberProperties.size(), 1u);
    EXPECT_EQ(e.numberProperties.at("big"), 0.0f);
}

TEST(SchemaElement, HeaderTitleExample) {
    SchemaElement e;
    readSchemaElement(parse("font = \"subtitle1\"\nsize = 12.0\npad-x = 8.0\npad-y = 10.0\nlogo-gap = 4.0\n"
                            "opacity = 0.7\noffset-y = -2.0\n"),
                      e);
    EXPECT_EQ(e.size, 12.0f);
    EXPECT_FLOAT_EQ(e.opacity, 0.7f);
    EXPECT_EQ(e.textProperties.at("font"), "subtitle1");
    // Of the seven keys, size and opacity go to fixed fields and font to the text map, which
    // leaves pad-x, pad-y, logo-gap and offset-y.
    EXPECT_EQ(e.numberProperties.size(), 4u);
    EXPECT_EQ(e.numberProperties.at("offset-y"), -2.0f);
    EXPECT_EQ(e.numberProperties.at("pad-x"), 8.0f);
}

TEST(SchemaElement, FixedKeyOfWrongKindGoesNowhere) {
    SchemaElement e;
    // A fixed key whose value is of the wrong kind must not slip into the map for the kind it has.
    readSchemaElement(parse("color = 5\nsize = \"big\"\n"), e);
    EXPECT_TRUE(e.color.empty());
    EXPECT_EQ(e.size, -1.0f);
    EXPECT_TRUE(e.textProperties.empty());
    EXPECT_TRUE(e.numberProperties.empty());
}

}  // namespace
}  // namespace zentara::ui
