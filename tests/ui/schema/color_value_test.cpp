/*
 * Pins the colour grammar of theme values with tables of texts and the packed number each must
 * give. Resolving a value takes the palette variables and a fallback, and the hex and rgba parsers
 * beneath it are also called directly, because they accept more than the resolver does.
 */
#include "ui/schema/color_value.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

// Differs from every colour expected below, so a refused text can't pass for a parsed one.
constexpr PackedColor kFallback = 0x12345678;

TEST(ColorGrammar, Table) {
    const PaletteVariables vars = {{"--primary", packColor(0xF6, 0x47, 0x40)}};
    struct Case {
        const char* text;
        PackedColor expected;
    };
    // Red is the lowest byte and alpha the highest, so #ff0000 gives 0xFF0000FF. Alpha is scaled
    // by 255 and cut, so 0.5 gives 127 (0x7F) and 0.13 gives 33 (0x21). Values out of range are
    // clamped: 210 as alpha becomes 0xFF, -5 becomes 0 and 300 becomes 0xFF.
    const Case cases[] = {
        {"", kFallback},
        {"transparent", 0x00000000},
        {"Transparent", kFallback},
        {"#ff0000", 0xFF0000FF},
        {"#FF0000FF", 0xFF0000FF},
        {"0XFF000080", 0x800000FF},
        {"#FFF", kFallback},
        {"#GG0000", kFallback},
        {"ff0000", kFallback},
        {"rgba(255,180,140,0.13)", 0x218CB4FF},
        {"rgba(30,14,10,210)", 0xFF0A0E1E},
        {"rgba(1,2,3)", kFallback},
        {"rgba(1 2 3 0.5)", 0x7F030201},
        {"rgba(1,,2,3,1)", kFallback},
        {"rgba(-5,300,10,-1)", 0x000AFF00},
        {"rgb(1,2,3,1)", kFallback},
        {"var(--primary)", 0xFF4047F6},
        {"var( --primary )", 0xFF4047F6},
        {"var(--primary", kFallback},
        {"var(--nope)", kFallback},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveColorValue(vars, c.text, kFallback), c.expected) << c.text;
    }
}

// The resolver refuses the same digits without a prefix.
TEST(ColorGrammar, HexParserAcceptsBareDigits) {
    PackedColor out = 0;
    EXPECT_TRUE(parseHexColor("FF0000", out));
    EXPECT_EQ(out, 0xFF0000FFu);
    EXPECT_FALSE(parseHexColor("", out));
    EXPECT_FALSE(parseHexColor("#12345", out));
}

TEST(ColorGrammar, RgbaParserIgnoresTheWordAndTrailingText) {
    PackedColor out = 0;
    EXPECT_TRUE(parseRgbaColor("anything(10, 20, 30, 1, 99)", out));
    EXPECT_EQ(out, packColor(10, 20, 30, 255));
    EXPECT_FALSE(parseRgbaColor(")1,2,3,4(", out));
}

TEST(LowSpecMode, FlagRoundTrips) {
    EXPECT_FALSE(IsLowSpecMode());
    SetLowSpecMode(true);
    EXPECT_TRUE(IsLowSpecMode());
    // The flag outlives the test, so it is put back for whatever runs next.
    SetLowSpecMode(false);
}

}  // namespace
}  // namespace zentara::ui
