#pragma once

#include <imgui.h>

#include <string>
#include <string_view>

#include "i18n/i18n.h"
#include "ui/pages/wallet_pages_host.h"
#include "ui/schema/color_value.h"

// Drawing helpers shared by the balance layouts and their widgets.
namespace zentara::ui::balance {

// The schema element's size (-1 when missing), and with the fallback for negative values.
float Size(std::string_view section, std::string_view key);
float SizeOr(std::string_view section, std::string_view key, float fallback);
// The sync bar's height in pixels (3 when unset).
float SyncBarHeight();

float Scale();    // display scale times the user font scale
float DpiScale();
float Token(char which);  // spacing token: 'x' xs, 's' sm, 'm' md, 'l' lg, 'L' xl, 'X' xxl

ImFont* Font(int style);
float FontSize(int style);
ImVec2 TextSize(ImFont* font, float size, std::string_view text);
PackedColor Resolve(std::string_view text, PackedColor fallback);
PackedColor Alpha(PackedColor color, int alpha);
void Text(ImDrawList* draw, ImFont* font, float size, ImVec2 pos, PackedColor color, std::string_view text);
// A widget label: the translated text, "##" and a fixed id, so its ImGui id never changes with
// the language.
std::string LabelWithId(const char* key, const char* id);
// Fades the alpha of the vertices after `start` towards the panel's top and bottom edges.
void FadeVertexEdges(ImDrawList* draw, int start, float top, float bottom, float fade, bool fadeTop, bool fadeBottom);

// The values every balance layout computes when it starts.
struct LayoutFrame {
    ImVec2 avail;   // W0 x H0
    float s = 1;
    float hf = 1;
    float vf = 1;
    float rounding = 8;
    float gap = 8;
    bool compact = false;
    ImDrawList* draw = nullptr;
};

// A glass card with the wallet pages' look.
void Card(ImDrawList* draw, ImVec2 min, ImVec2 max, float rounding);
// A filled rounded rectangle clipped to the strip [min.x, min.x + width] (a card's accent edge).
void AccentEdge(ImDrawList* draw, ImVec2 min, ImVec2 max, float rounding, float width, PackedColor color);
// A sync bar over the card's bottom edge, clipped to the card's rounded shape.
void CardSyncBar(ImDrawList* draw, ImVec2 min, ImVec2 max, float rounding, const WalletState& state);

// The current time in Unix seconds (tests may pin it).
int64_t NowSeconds();
extern int64_t (*NowSecondsSource)();

}  // namespace zentara::ui::balance
