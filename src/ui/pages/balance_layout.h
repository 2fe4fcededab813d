#pragma once

#include <imgui.h>

#include "ui/pages/balance_draw.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/wallet_pages_host.h"
#include "ui/schema/color_value.h"
#include "ui/theme/color_palette.h"

// What the ten balance layouts are built from: the frame they start with, the blocks above and
// below their own, and the measures and pieces the card and row layouts share.
namespace zentara::ui::balance {

inline constexpr float kPi = 3.14159265f;

// The animation step and the frame's measures; with `topMarginSection` the section's
// "top-margin" gap when it is 0 or more.
LayoutFrame BeginLayoutFrame(WalletPagesHost& host, const char* topMarginSection);

// What a layout reads once as it starts: the frame (with its scale and draw list again, for
// short names), the wallet, the balances as the animation shows them, the palette and the
// layout scale.
struct LayoutStart {
    LayoutFrame frame;
    const WalletState& state;
    const DisplayedBalances& shown;
    const ColorPalette& palette;
    float s;
    float L;
    ImDrawList* draw;
};
LayoutStart BeginLayout(WalletPagesHost& host, const char* topMarginSection);

// The address list and the recent transactions under a layout, the list `tableHeightSection`
// "address-table-height" x s high, or what is left above the recent-transactions reserve.
void BottomSection(WalletPagesHost& host, const LayoutFrame& frame, const char* tableHeightSection);
// The layout's own block, `height` high across the frame, then the card gap and the bottom
// section.
void EndLayout(WalletPagesHost& host, const LayoutFrame& frame, const char* section, float height);
// The sync bar under the layout's own block, then the card gap and the bottom section.
void EndLayoutWithSyncBar(WalletPagesHost& host, const LayoutFrame& frame, const char* section);

// "Total Balance", the total with its ticker, the fiat value, the sync bar and a card gap.
void TotalHeroBlock(WalletPagesHost& host, const LayoutFrame& frame);
// The section's "top-margin" (`fallback` x vf when unset) above the total hero block.
void TopHeroBlock(WalletPagesHost& host, const LayoutFrame& frame, const char* section, float fallback);

// A block's height: the section's `heightKey` times the scale, never below `content`, when the
// schema sets it; else the largest of `flexible`, the section's `minKey` (`minFallback` when
// unset) times the scale, and `content`.
float BlockHeight(const char* section, const char* heightKey, float content, float flexible, const char* minKey,
                  float minFallback, float s);
// The section's "card-padding", else `token` x the layout scale.
float CardPadding(const char* section, float token);
// The gap kept between a sparkline and its box: the section's "sparkline-pad" x s, 4 x s unset.
float SparklinePad(const char* section, float s);
// The price history across the box, green while the day rises and red while it falls.
void PriceSparkline(ImDrawList* draw, ImVec2 min, ImVec2 max, const WalletState& state, int alpha);

// A ring sector between two radii: an arc stroked as wide as the ring, so no seams show.
void RingSector(ImDrawList* draw, ImVec2 centre, float inner, float outer, float from, float to, PackedColor color);

}  // namespace zentara::ui::balance
