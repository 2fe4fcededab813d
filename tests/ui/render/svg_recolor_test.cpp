/*
 * Checks how SVG text is recoloured to a theme: a colour is parsed to a packed value, its luma
 * sorts it into the light or dark part, and the matching theme colour is written back.
 */
#include "ui/render/svg_recolor.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

// Red sits in the lowest byte and alpha in the highest, so the packed digits read in reverse order
// to the SVG text.
constexpr std::uint32_t kDark = 0xFF302010u;   // #102030
constexpr std::uint32_t kLight = 0x80F0E0D0u;  // #D0E0F0, alpha ignored

TEST(SvgRecolor, ParsesPlainColours) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"#fff", 0xFFFFFFFFu},          {"#102030", 0xFF302010u},       {" rgb(255, 0, 0) ", 0xFF0000FFu},
        {"rgb(100%,0%,0%)", 0xFF0000FFu}, {"White", 0xFFFFFFFFu},         {"black", 0xFF000000u},
    };
    for (const Case& c : cases) {
        const auto color = ParseSvgColor(c.text);
        ASSERT_TRUE(color) << c.text;
        EXPECT_EQ(*color, c.expected) << c.text;
    }
    // These give no value instead of a default colour, which lets paints such as none or a
    // gradient reference stay as they are.
    for (const char* text : {"none", "url(#g)", "#12", "rgb(1,2)", "currentColor", ""})
        EXPECT_FALSE(ParseSvgColor(text)) << text;
}

TEST(SvgRecolor, LumaAboveSixTenthsIsTheLightPart) {
    // The limit is exclusive: 153 / 255 is still dark, 154 / 255 is light.
    EXPECT_TRUE(IsLightSvgPart(0xFFFFFFFFu));
    EXPECT_FALSE(IsLightSvgPart(0xFF999999u));  // 153/255 = 0.6 exactly
    EXPECT_TRUE(IsLightSvgPart(0xFF9A9A9Au));
    EXPECT_NEAR(PackedLuma(0xFF0000FFu), 0.299f, 1e-6f);
}

TEST(SvgRecolor, RewritesFillsAndStrokesButNotGradients) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A root without a fill gets the dark colour, because SVG would otherwise paint its shapes
    // black. Names that merely start alike, such as stroke-width and fill-opacity, must stay
    // untouched.
    const Case cases[] = {
        {"<svg fill=\"none\"><path fill=\"#fff\" stroke='black'/></svg>",
         "<svg fill=\"none\"><path fill=\"#D0E0F0\" stroke='#102030'/></svg>"},
        {"<svg><rect style=\"fill:#eee;stroke-width:2;stroke: red\"/></svg>",
         "<svg fill=\"#102030\"><rect style=\"fill:#D0E0F0;stroke-width:2;stroke:#102030\"/></svg>"},
        {"<svg fill=\"red\"><rect fill=\"url(#g)\" fill-opacity=\"0.5\"/></svg>",
         "<svg fill=\"#102030\"><rect fill=\"url(#g)\" fill-opacity=\"0.5\"/></svg>"},
        {"<svg><style>.a{fill:#FFFFFF}</style></svg>", "<svg fill=\"#102030\"><style>.a{fill:#D0E0F0}</style></svg>"},
    };
    for (const Case& c : cases) EXPECT_EQ(RecolorSvgText(c.in, kDark, kLight), c.out) << c.in;
}

}  // namespace
}  // namespace zentara::ui
