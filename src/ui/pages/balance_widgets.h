#pragma once

#include <imgui.h>

#include <vector>

#include "ui/pages/wallet_pages_host.h"
#include "ui/schema/color_value.h"

// The pieces every balance layout shares: the animated balances, the hero line, the sync bar,
// the price sparkline and the recent transactions.
namespace zentara::ui {

void UpdateBalanceLerp(WalletPagesHost* app);
void RenderBalanceHero(WalletPagesHost* app, ImDrawList* drawList, float textSize);
void RenderSyncBar(WalletPagesHost* app, ImDrawList* drawList);
void DrawSparkline(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, const std::vector<double>& samples,
                   PackedColor color, float thickness);
void RenderSharedRecentTransactions(WalletPagesHost* app, float availableHeight, float hFactor, float vFactor);

}  // namespace zentara::ui
