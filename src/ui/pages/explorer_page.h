#pragma once

#include <string>

#include <imgui.h>

#include "ui/pages/explorer_state.h"
#include "ui/schema/color_value.h"

namespace zentara::ui {

// One cell of the network card.
struct ExplorerStatRow {
    const char* icon;
    std::string label;
    std::string value;
    std::string sub;
    PackedColor color;
};

void RenderExplorerTab(ExplorerPageHost& host);
void RenderExplorerChainStats(ExplorerPageHost& host, float width);
void RenderExplorerSearchBar(ExplorerPageHost& host, float width);
void RenderRecentBlocks(ExplorerPageHost& host, float width);
void RenderBlockDetailModal(ExplorerPageHost& host);

std::string FitTextToWidth(const std::string& text, ImFont* font, float maxWidth);
void RenderCopyIconButton(const char* id, const std::string& text, float x, float y);

}  // namespace zentara::ui
