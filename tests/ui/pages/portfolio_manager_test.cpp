// The manage dialog's logic apart from drawing: the icon grid's cells and layout, the preset
// colours, the outline alpha and the preview card's texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "ui/pages/contacts_avatar.h"
#include "ui/pages/portfolio_model.h"
#include "ui/widgets/font_faces.h"

namespace zentara::ui {
namespace {

TEST(PortfolioIcons, CandidatesWithAndWithoutASearch) {
    const std::vector<std::string> all = PortfolioIconCandidates("");
    ASSERT_EQ(all.size(), 147u);
    EXPECT_EQ(all[0], "");  // the no-icon cell
    EXPECT_EQ(all[1], "savings");
    EXPECT_EQ(all[36], "pickaxe");
    EXPECT_EQ(all.back(), "watch");
    EXPECT_EQ(PortfolioIconCandidates(nullptr), all);

    const std::vector<std::string> charts = {"show_chart",        "candlestick_chart", "bar_chart",      "pie_chart",
                                             "area_chart",        "stacked_bar_chart", "waterfall_chart"};
    EXPECT_EQ(PortfolioIconCandidates("chart"), charts);
    EXPECT_EQ(PortfolioIconCandidates("ChArT"), charts);
    EXPECT_EQ(PortfolioIconCandidates("PICK"), std::vector<std::string>{"pickaxe"});
    EXPECT_TRUE(PortfolioIconCandidates("nothing-like-this").empty());  // and no "none" cell
}

// Every glyph of the table is in the carried Material Icons face; the pickaxe has its own font.
TEST(PortfolioIcons, EveryGlyphIsInTheIconFont) {
    const auto face = CarriedFontData(FontFace::Icons);
    ASSERT_FALSE(face.empty());
    stbtt_fontinfo font;
    ASSERT_TRUE(stbtt_InitFont(&font, face.data(), stbtt_GetFontOffsetForIndex(face.data(), 0)));
    int drawn = 0;
    for (const AvatarIcon& icon : AvatarIcons()) {
        if (icon.glyph == 0) {
            EXPECT_STREQ(icon.name, "pickaxe");
            continue;
        }
        EXPECT_NE(stbtt_FindGlyphIndex(&font, icon.glyph), 0) << icon.name;
        ++drawn;
    }
    EXPECT_EQ(drawn, 145);
}

TEST(PortfolioIcons, GridCellsGapsAndCentring) {
    struct Case {
        float width, dp, cell, indent;
    };
    const Case cases[] = {
        {600, 1, 44.5f, 0},     // (600 − 11 × 6) / 12
        {666, 2, 44.5f, 0},     // gaps scale with dp
        {100, 1, 14, 0},        // too narrow: 14 dp cells, never a negative indent
        {300, 2, 28, 0},        // 14 dp at dp 2 is 28 px; 12 × 28 + 132 > 300
    };
    for (const Case& c : cases) {
        const PortfolioIconGrid grid = ComputePortfolioIconGrid(c.width, c.dp);
        EXPECT_EQ(grid.columns, 12);
        EXPECT_FLOAT_EQ(grid.gap, 6 * c.dp);
        EXPECT_FLOAT_EQ(grid.cell, c.cell) << c.width;
        EXPECT_FLOAT_EQ(grid.indent, c.indent) << c.width;
    }
    // Cells that hit the minimum inside a wider row are centred.
    const PortfolioIconGrid wide = ComputePortfolioIconGrid(240, 1);
    EXPECT_FLOAT_EQ(wide.cell, 14.5f);
    EXPECT_FLOAT_EQ(wide.indent, 0);
}

TEST(PortfolioColors, PresetsInOrderAndCustomColours) {
    const char* hex[25] = {"4F9DFF", "3DDC84", "FFB03D", "FF6B6B", "B07BFF", "4FD6D6", "FF8FC7", "C7CED6", "6C7BFF",
                           "74C0FC", "3DD6F5", "63E6BE", "2FB380", "A8E05F", "B5B84D", "F5C542", "FF9F45", "FF8A65",
                           "E64980", "FF8B94", "E599F7", "9775FA", "B197FC", "B08968", "8FA3B8"};
    for (int i = 0; i < 25; ++i) {
        unsigned r = 0, g = 0, b = 0;
        ASSERT_EQ(std::sscanf(hex[i], "%2x%2x%2x", &r, &g, &b), 3);
        EXPECT_EQ(kPortfolioColors[i], 0xFF000000u | (b << 16) | (g << 8) | r) << hex[i];
        EXPECT_FALSE(IsCustomPortfolioColor(kPortfolioColors[i]));
    }
    EXPECT_FALSE(IsCustomPortfolioColor(0));  // no colour
    EXPECT_TRUE(IsCustomPortfolioColor(0xFF123456u));
}

TEST(PortfolioColors, OutlineAlphaFromPercent) {
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {1, 3}, {25, 64}, {50, 128}, {99, 252}, {100, 255}, {150, 255}};
    for (const auto& [percent, alpha] : cases) EXPECT_EQ(PortfolioOutlineAlpha(percent), alpha) << percent;
}

TEST(PortfolioPreview, TextsFollowTheEditedGroup) {
    WalletState state;
    AddressInfo row;
    row.address = "zs1a";
    row.balance = 2.5;
    state.addresses = {row};
    state.market.priceUsd = 0.5;
    state.market.change24h = -3.2;
    const PackedColor up = 0xFF00FF00u;
    const PackedColor down = 0xFF0000FFu;

    PortfolioEditState edit;
    edit.addresses = {"zs1a"};
    edit.showCoin = true;
    edit.showValue = true;
    edit.show24h = true;
    PortfolioValueTexts texts = BuildPortfolioValueTexts(edit, state, up, down);
    EXPECT_EQ(texts.primary, "2.5000 ZNTA");
    EXPECT_EQ(texts.secondary, "$1.25");
    EXPECT_EQ(texts.change, "-3.20%");
    EXPECT_EQ(texts.changeColor, down);

    edit.showCoin = false;  // the value moves up, nothing second
    texts = BuildPortfolioValueTexts(edit, state, up, down);
    EXPECT_EQ(texts.primary, "$1.25");
    EXPECT_EQ(texts.secondary, "");

    edit.showCoin = true;
    edit.basis = static_cast<int>(PortfolioPriceBasis::Coin);  // coin only: no value, no change
    texts = BuildPortfolioValueTexts(edit, state, up, down);
    EXPECT_EQ(texts.primary, "2.5000 ZNTA");
    EXPECT_EQ(texts.secondary, "");
    EXPECT_EQ(texts.change, "");

    edit.basis = static_cast<int>(PortfolioPriceBasis::Manual);  // a manual price has no market change
    edit.manualPrice = 2;
    std::snprintf(edit.currency, sizeof edit.currency, "EUR");
    texts = BuildPortfolioValueTexts(edit, state, up, down);
    EXPECT_EQ(texts.secondary, "5.00 EUR");
    EXPECT_EQ(texts.change, "");

    edit.basis = static_cast<int>(PortfolioPriceBasis::Usd);
    state.market.change24h = 0;  // an unchanged day shows no change
    EXPECT_EQ(BuildPortfolioValueTexts(edit, state, up, down).change, "");
    state.market.change24h = 1.5;
    EXPECT_EQ(BuildPortfolioValueTexts(edit, state, up, down).changeColor, up);
    state.market.priceUsd = 0;  // no price: the coin amount alone
    texts = BuildPortfolioValueTexts(edit, state, up, down);
    EXPECT_EQ(texts.primary, "2.5000 ZNTA");
    EXPECT_EQ(texts.secondary, "");
}

}  // namespace
}  // namespace zentara::ui
