#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentara::ui {

class DialogHost;

// One icon of the label dialog: the name stored in the settings and its Material glyph (UTF-8);
// "pickaxe" has no glyph of the icon font and is drawn from the pickaxe font.
struct AddressIcon {
    const char* name;
    const char* glyph;
};
// The 146 icons in display order.
const std::vector<AddressIcon>& AddressIconTable();
// The table index of a name, -1 when it is empty or not in the table.
int FindAddressIcon(std::string_view name);
// The glyph of a name; null when unknown or drawn from the pickaxe font.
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
