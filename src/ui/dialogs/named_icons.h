#pragma once

#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

namespace zentara::ui {

// One named Material icon: the name stored in the settings (address labels, contact avatars)
// and its code point in the icon font; 0 for "pickaxe", which the pickaxe font draws.
struct NamedIcon {
    const char* name;
    ImWchar glyph;
};
// The 146 icons in the order of the icon grids.
const std::vector<NamedIcon>& NamedIcons();
// Null when the name is empty or not in the table (names compare byte for byte).
const NamedIcon* FindNamedIcon(std::string_view name);
// The UTF-8 text of the glyph of the icon at a table index; null for the pickaxe and past the end.
const char* NamedIconText(std::size_t index);
// What the icon shows, in the user's language ("Currency exchange" for "currency_exchange"): its
// tooltip in the icon grids.
const char* NamedIconLabel(const NamedIcon& icon);
// Whether a search for `query` finds the icon: in its stored name, whatever the case, or in what
// NamedIconLabel calls it. An empty query finds every icon.
bool NamedIconMatches(const NamedIcon& icon, std::string_view query);

}  // namespace zentara::ui
