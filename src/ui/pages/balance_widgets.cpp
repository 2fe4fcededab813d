/*
 * Turns the wallet state held by the host into ImGui draw calls, while the arithmetic, the choice
 * of rows and the wording come from the balance rules. The animated figures live in the one object
 * behind SharedDisplayedBalances: the lerp update advances it and the hero line reads its total,
 * so a hero drawn before the update shows the previous step. Most shapes go to the draw list at
 * absolute screen positions, which leaves the layout cursor alone, so a Dummy then claims their
 * space. The sparkline works from the rectangle it is given and neither reads nor moves the
 * cursor.
 */
#include "ui/pages/balance_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/settings.h"
#include "model/nav_page.h"
#include "ui/pages/balance_draw.h"
#include "ui/pages/balance_rules.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "ui/widgets/widget_state.h"

namespace zentara::ui {

using namespace balance;

// Moves the shared figures one step towards the wallet's balances. At the default speed of 8 and
// 60 frames a second, a step covers 8/60, about 13%, of the distance left.
void UpdateBalanceLerp(WalletPagesHost* app) {
    float speed = SizeOr("tabs.balance", "balance-lerp-speed", 8.0f);
    // The step is capped at the whole distance, so 999 lands every figure in one frame as soon as
    // the frame lasts about a millisecond. The settings pointer may be null, and then the animated
    // speed stays.
    if (app->settings() && app->settings()->reduce_motion) speed = 999.0f;
    // An idle window draws only every few seconds: a counter on its way keeps it drawing.
    if (StepBalanceLerp(SharedDisplayedBalances(), app->state(), speed, ImGui::GetIO().DeltaTime)) AnimationActive = true;
}

// A negative `textSize` takes the sizes from the theme fonts; zero or more sets the total's size
// and the line height directly and the ticker to 0.6 of it, so 40 gives a 40 high line with a
// ticker of 24.
void RenderBalanceHero(WalletPagesHost* app, ImDrawList* drawList, float textSize) {
    const WalletState& state = app->state();
    const ColorPalette& palette = GetColorPalette();
    ImFont* totalFont = Font(TypeStyle::Subtitle1);
    ImFont* captionFont = Font(TypeStyle::Caption);
    const float s = Scale();
    const float totalSize = textSize >= 0 ? textSize : totalFont->FontSize;
    const float lineHeight = textSize >= 0 ? textSize : totalFont->FontSize + 4 * s;
    const float tickerSize = textSize >= 0 ? 0.6f * textSize : captionFont->FontSize;

    // Without a logo texture no space is reserved, and the total starts at the left edge.
    if (ImTextureID logo = app->coinLogoTexture()) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        drawList->AddImage(logo, at, ImVec2(at.x + lineHeight, at.y + lineHeight));
        ImGui::Dummy(ImVec2(lineHeight + LayoutScale() * Token('s'), lineHeight));
        ImGui::SameLine();
    }
    const std::string total = FormatCoins(SharedDisplayedBalances().total);
    // Taken after the logo's SameLine; the ticker and the fiat text derive their height from this
    // point.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    DrawTextWithShadow(drawList, totalFont, totalSize, top, palette.onSurface, total);
    ImGui::Dummy(ImVec2(TextSize(totalFont, totalSize, total).x, lineHeight));
    ImGui::SameLine();

    // Lines up the bottoms of the small and the large text: with a line of 40 and a ticker of 24
    // it starts 16 below the top.
    const ImVec2 tickerAt(ImGui::GetCursorScreenPos().x, top.y + lineHeight - tickerSize);
    Text(drawList, captionFont, tickerSize, tickerAt, palette.onSurfaceMedium, "ZNTA");
    ImGui::Dummy(ImVec2(TextSize(captionFont, tickerSize, "ZNTA").x + LayoutScale() * Token('l'), lineHeight));
    ImGui::SameLine();

    // Uses the wallet's real total, not the animated one, so the fiat figure already stands at its
    // final value while the coins are still counting.
    const std::string fiat = FormatFiatShort(state.totalBalance * state.market.priceUsd);
    Text(drawList, captionFont, tickerSize, ImVec2(ImGui::GetCursorScreenPos().x, tickerAt.y), palette.onSurfaceDisabled,
         fiat);
    // Ends the line the last SameLine left open; without it the next widget would land on the hero
    // line.
    ImGui::NewLine();
}

// When no progress is to be shown it returns before the Dummy, so the bar takes no height and the
// content below moves up.
void RenderSyncBar(WalletPagesHost* app, ImDrawList* drawList) {
    const WalletState& state = app->state();
    if (!ShowsSyncProgress(state)) return;
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = SyncBarHeight();
    const float rounding = Scale();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    drawList->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ContrastTintColor(15), rounding);
    // The clamp keeps the filled part inside the track whatever progress is reported: 0.25 of a
    // 400 wide track fills 100, and 1.2 fills 400.
    const float fraction = static_cast<float>(std::clamp(state.verificationProgress, 0.0, 1.0));
    if (fraction > 0) {
        drawList->AddRectFilled(at, ImVec2(at.x + fraction * width, at.y + height), Alpha(GetColorPalette().warning, 200),
                                rounding);
    }
    ImGui::Dummy(ImVec2(width, height));
}

void DrawSparkline(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, const std::vector<double>& samples,
                   PackedColor color, float thickness) {
    const std::vector<ImVec2> points = SparklinePoints(min, max, samples);
    // Fewer than two samples give no points, and then nothing is drawn.
    if (points.size() < 2) return;
    drawList->AddPolyline(points.data(), static_cast<int>(points.size()), color, ImDrawFlags_None, thickness);
}

namespace {

// Sends and moves to an own address share a glyph; the icon colour chosen in the row loop tells
// them apart. A type that is none of the three tested gets the last glyph.
const char* typeGlyph(const std::string& type) {
    if (isSendTx(type) || isSelfTx(type)) return "\xEE\x82\xB2";  // U+E0B2
    if (isReceiveTx(type)) return "\xEE\x82\xB5";  // U+E0B5
    return "\xEE\xA8\xBC";                         // U+EA3C
}

}  // namespace

// `availableHeight` covers the header and the rows together. `vFactor` scales the row height,
// `hFactor` the horizontal margins and the icon size, each with a lower bound or a schema default
// behind it.
void RenderSharedRecentTransactions(WalletPagesHost* app, float availableHeight, float hFactor, float vFactor) {
    const WalletState& state = app->state();
    const ColorPalette& palette = GetColorPalette();
    const Typography& typography = Typography::instance();
    UISchema& schema = UISchema::instance();
    const float s = Scale();

    // Measured before the spacer, so that the header height subtracted from the room for rows
    // includes it.
    const float headerTop = ImGui::GetCursorPosY();
    ImGui::Dummy(ImVec2(0, LayoutScale() * Token('s')));
    typography.textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("recent_transactions"));
    ImGui::SameLine();
    const ButtonStyle buttonStyle = schema.button("tabs.balance", "action-button");
    // The font falls back twice: an unnamed one to the schema's "button", an unresolved one to the
    // theme's button style, so PushFont gets a font the lookup found or the theme's own.
    ImFont* buttonFont = schema.fontByName(buttonStyle.font.empty() ? "button" : buttonStyle.font);
    if (!buttonFont) buttonFont = Font(TypeStyle::Button);
    ImGui::PushFont(buttonFont);
    char viewAll[128];
    // ImGui hides what follows "##" but counts it in the ID, which keeps this button apart from
    // another one with the same label.
    std::snprintf(viewAll, sizeof viewAll, "%s##recent_view_all", tr("view_all"));
    const bool clicked = ImGui::SmallButton(viewAll);
    // Reads the rectangle and state of the last item, so it has to follow the button before
    // anything else is submitted.
    DrawTactileOverlay(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                       ImGui::GetStyle().FrameRounding, ImGui::IsItemActive(), ImGui::IsItemHovered());
    ImGui::PopFont();
    if (clicked) app->setCurrentPage(History);
    ImGui::Spacing();
    const float headerHeight = ImGui::GetCursorPosY() - headerTop;

    const float rowHeight = SizeOr("tabs.balance", "recent-tx-row-height", 22.0f) * vFactor;
    // Keeps rows legible when the layout shrinks them: 22 at a `vFactor` of 0.5 would be 11, but
    // at scale 1 the pitch stays 18.
    const float rowPitch = std::max(rowHeight, 18.0f * s);
    const float listMin = std::max(rowHeight, Size("tabs.balance", "recent-tx-row-min-height"));
    const float remaining = ImGui::GetContentRegionAvail().y;
    const float childHeight = std::max({remaining, availableHeight, listMin});
    ImGui::BeginChild("##BalanceSharedRecentRows", ImVec2(0, childHeight), false, ImGuiWindowFlags_NoBackground);
    if (state.transactions.empty()) {
        typography.textColored(TypeStyle::Caption, palette.onSurfaceDisabled, tr("no_transactions_yet"));
        // BeginChild needs its EndChild on this early way out too.
        ImGui::EndChild();
        return;
    }
    // Rows that the space left under the header cannot show whole are not started.
    const float room = std::min(availableHeight - headerHeight, remaining);
    // The header is already taken off `room`, hence the 0. With 120 available, a header of 30 and
    // 95 remaining, the room is 90, and a pitch of 22 gives 4 rows; with 50 remaining it gives 2.
    const int rows = RecentRowCount(room, 0, rowPitch, state.transactions.size());
    const int addressChars = static_cast<int>(SizeOr("tabs.balance", "recent-tx-addr-trunc", 20.0f));
    const float L = LayoutScale();
    ImFont* caption = Font(TypeStyle::Caption);
    const float captionSize = caption->FontSize;
    ImFont* iconFont = Typography::instance().iconFont(0);
    if (!iconFont) iconFont = Font(TypeStyle::Body2);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const PackedColor hoverTint = ContrastTintColor(15);
    const float hoverRounding = SizeOr("tabs.balance", "row-hover-rounding", 4.0f);
    const float iconRadius = std::max(Size("tabs.balance", "recent-tx-icon-size") * hFactor,
                                      Size("tabs.balance", "recent-tx-icon-min-size"));
    const float amountMargin = std::max(Size("tabs.balance", "amount-right-margin") * hFactor,
                                        Size("tabs.balance", "amount-right-min-margin"));
    const float timeMargin = SizeOr("tabs.balance", "recent-tx-time-margin", 4.0f) * hFactor;

    // The order comes as indices, so the model's own list stays unsorted and is read in place.
    for (std::size_t index : NewestTransactions(state.transactions, static_cast<std::size_t>(rows))) {
        const TransactionInfo& tx = state.transactions[index];
        const RecentTxRow row = BuildRecentTxRow(tx, addressChars);
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        const float right = pos.x + ImGui::GetContentRegionAvail().x;
        const float textY = pos.y + 2 * s;
        const float midY = pos.y + rowPitch / 2;
        const ImVec2 rowMax(right, pos.y + rowPitch);
        const bool hovered = IsRectHoveredOutsideOverlay(pos, rowMax, true);
        if (hovered) draw->AddRectFilled(pos, rowMax, hoverTint, hoverRounding);

        // The order of the tests matters: an expired send is still of a send type, so the
        // struck-out case has to come first to turn it grey.
        const PackedColor iconColor = row.struckOut          ? palette.onSurfaceDisabled
                                      : isSelfTx(tx.type)    ? palette.onSurfaceMedium
                                      : isSendTx(tx.type)    ? palette.error
                                      : isReceiveTx(tx.type) ? palette.success
                                                             : palette.warning;
        const char* glyph = typeGlyph(tx.type);
        const ImVec2 glyphSize = TextSize(iconFont, iconFont->FontSize, glyph);
        Text(draw, iconFont, iconFont->FontSize,
             ImVec2(pos.x + L * Token('m') - glyphSize.x / 2, midY - glyphSize.y / 2), iconColor, glyph);
        const float labelX = pos.x + L * Token('m') + 2 * iconRadius + L * Token('s');
        Text(draw, caption, captionSize, ImVec2(labelX, textY), palette.onSurfaceMedium, row.typeLabel);
        const float gap = L * Token('m');
        // The row is laid out from the right: time, then amount, and the address gets what is
        // left. With `right` 400, a time 50 wide and a margin of 4, the time starts at 346; with a
        // gap of 12 and an amount margin of 40 the amount ends at 334 rather than 360, and an
        // amount 80 wide starts at 254.
        const float timeLeft = right - TextSize(caption, captionSize, row.timeText).x - timeMargin;
        const float amountWidth = TextSize(caption, captionSize, row.amountText).x;
        const float amountX = RecentAmountRight(right, amountMargin, timeLeft, gap) - amountWidth;
        const float addressX = labelX + TextSize(caption, captionSize, row.typeLabel).x + gap;
        // A long label in a narrow layout shortens the address rather than running under the amount.
        const std::string address = TruncateToWidth(row.address, caption, captionSize, amountX - gap - addressX);
        Text(draw, caption, captionSize, ImVec2(addressX, textY), palette.onSurfaceDisabled, address);
        // An expired send took nothing: its amount greyed and struck through, as History shows it.
        const PackedColor amountColor = row.struckOut ? palette.onSurfaceDisabled
                                        : row.moved   ? palette.onSurfaceMedium
                                        : row.incoming ? palette.success
                                                       : palette.error;
        Text(draw, caption, captionSize, ImVec2(amountX, textY), amountColor, row.amountText);
        if (row.struckOut) {
            const float strikeY = textY + captionSize * 0.55f;
            draw->AddLine(ImVec2(amountX, strikeY), ImVec2(amountX + amountWidth, strikeY), amountColor, 1.0f);
        }
        Text(draw, caption, captionSize, ImVec2(timeLeft, textY), palette.onSurfaceDisabled, row.timeText);
        if (hovered) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) app->setCurrentPage(History);
        }
        // The draw calls above did not move the cursor; this brings the next row down.
        ImGui::Dummy(ImVec2(0, rowPitch));
    }
    ImGui::EndChild();
}

}  // namespace zentara::ui
