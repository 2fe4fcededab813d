#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentara::ui {

class DialogHost;

// The label dialog's icons are the named icons (named_icons.h), in their order.
// The table index of a name, -1 when it is empty or not in the table.
int FindAddressIcon(std::string_view name);
// The glyph of a name as UTF-8; null when unknown or drawn from the pickaxe font.
const char* AddressIconGlyph(std::string_view name);
// The table indices whose name holds the search text (any case); all for an empty search.
std::vector<int> FilterAddressIcons(std::string_view search);

// Gives one of the wallet's addresses a label and an icon, stored in the settings on save.
class AddressLabelDialog {
public:
    static void show(DialogHost& host, const std::string& address, bool shielded);
    static void hide();
    static bool isOpen();
    static void render();

    // The form's actions, as the widgets do them.
    static void setLabel(std::string_view label);
    static std::string label();
    static void setSearch(std::string_view search);
    static void selectIcon(int index);
    static int selectedIcon();
    static void save();
};

}  // namespace zentara::ui
