/*
 * Checks the table of address icons and the dialog that gives an address a label and an icon.
 * Icons are handled by their index in the table but stored by name, so the tests go from name to
 * index and back, and search by stored name and by translated label. The dialog is driven through
 * static calls in the order show, edit, save or hide, and reads and writes its values through a
 * host that keeps them in two maps. The dialog's state and the chosen language are shared by the
 * whole process, so tests put them back when they finish.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "test_host.h"
#include "ui/dialogs/address_label.h"
#include "ui/dialogs/named_icons.h"

namespace zentara::ui {
namespace {

// Stands in for the wallet's stored labels and icons. An address with no entry reads as an empty
// string, and the const getters use at() because operator[] would insert one. The maps are public
// so that a test can seed and inspect them directly.
class LabelHost : public test::DialogTestHost {
public:
    std::string addressLabel(const std::string& address) const override { return labels.count(address) ? labels.at(address) : ""; }
    std::string addressIcon(const std::string& address) const override { return icons.count(address) ? icons.at(address) : ""; }
    void setAddressLabel(const std::string& address, const std::string& label) override { labels[address] = label; }
    void setAddressIcon(const std::string& address, const std::string& icon) override { icons[address] = icon; }
    std::map<std::string, std::string> labels;
    std::map<std::string, std::string> icons;
};

// Turns filter results into names, so a failure prints words and not positions. The indices must
// come from the table; they are not range-checked.
std::vector<std::string> names(const std::vector<int>& indices) {
    std::vector<std::string> out;
    for (int i : indices) out.push_back(NamedIcons()[i].name);
    return out;
}

TEST(AddressIcons, TheTableFiltersByNameInTableOrder) {
    EXPECT_EQ(NamedIcons().size(), 146u);
    // The donut chart's stored name does not say "chart"; its shown one does.
    const std::vector<std::string> charts{"show_chart",  "candlestick_chart", "bar_chart",       "pie_chart",
                                          "area_chart", "stacked_bar_chart", "waterfall_chart", "donut_large"};
    EXPECT_EQ(names(FilterAddressIcons("chart")), charts);
    EXPECT_EQ(names(FilterAddressIcons("CHART")), charts);
    EXPECT_TRUE(FilterAddressIcons("no such icon").empty());
    EXPECT_EQ(FilterAddressIcons("").size(), 146u);
    // Lookup by name is exact and case-sensitive, giving -1 when nothing matches, unlike the
    // filter, which ignores case. The 146 icons have indices 0 to 145.
    EXPECT_EQ(FindAddressIcon("savings"), 0);
    EXPECT_EQ(FindAddressIcon("watch"), 145);
    EXPECT_EQ(FindAddressIcon("Savings"), -1);
    EXPECT_STREQ(AddressIconGlyph("savings"), "\xEE\x8B\xAB");
    // The icon "pickaxe" is in the table, as the dialog test below saves it, but has no glyph
    // text. A caller must therefore handle null even for a listed name.
    EXPECT_EQ(AddressIconGlyph("pickaxe"), nullptr);
}

// Each icon's tooltip names what it shows in the user's language, and the search finds it by that
// name too, whatever its case.
TEST(AddressIcons, EveryIconHasANameInTheUsersLanguage) {
    // The same entry is used under three languages: its label is looked up at each call, not fixed
    // in the table.
    const NamedIcon& exchange = NamedIcons()[static_cast<std::size_t>(FindAddressIcon("currency_exchange"))];
    EXPECT_STREQ(NamedIconLabel(exchange), "Currency exchange");
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_STREQ(NamedIconLabel(exchange), "Обмен валют");
    for (const NamedIcon& icon : NamedIcons()) {
        const std::string label = NamedIconLabel(icon);
        EXPECT_NE(label, icon.name) << "no name for " << icon.name;
        EXPECT_EQ(label.find('_'), std::string::npos) << icon.name;
    }
    // Upper-case Cyrillic must match the lower-case label, so folding ASCII letters alone is not
    // enough. The stored English name goes on matching under Russian too.
    EXPECT_EQ(names(FilterAddressIcons("КОШЕЛ")), std::vector<std::string>{"wallet"});
    EXPECT_EQ(names(FilterAddressIcons("бумажник")), std::vector<std::string>{"account_balance_wallet"});
    EXPECT_EQ(names(FilterAddressIcons("currency_ex")), std::vector<std::string>{"currency_exchange"});
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    EXPECT_STREQ(NamedIconLabel(exchange), "Geldwechsel");
    // The language is a process-wide setting, and later tests expect English texts.
    I18n::instance().loadLanguage("en");
}

TEST(AddressLabelDialog, OpensWithTheStoredValuesAndSavesTrimmedOnes) {
    LabelHost host;
    host.labels["zs1a"] = "Old";
    host.icons["zs1a"] = "not-an-icon";
    AddressLabelDialog::show(host, "zs1a", true);
    EXPECT_EQ(AddressLabelDialog::label(), "Old");
    // A stored name that is not in the table opens as no selection. Saving then writes an empty
    // name over it, so the unknown value does not survive.
    EXPECT_EQ(AddressLabelDialog::selectedIcon(), -1);
    AddressLabelDialog::setLabel("  Savings  ");
    AddressLabelDialog::save();
    EXPECT_EQ(host.labels["zs1a"], "Savings");
    EXPECT_EQ(host.icons["zs1a"], "");
    EXPECT_FALSE(AddressLabelDialog::isOpen());

    host.icons["t1b"] = "diamond";
    AddressLabelDialog::show(host, "t1b", false);
    EXPECT_EQ(AddressLabelDialog::label(), "");
    EXPECT_EQ(AddressLabelDialog::selectedIcon(), FindAddressIcon("diamond"));
    // Trimming leaves nothing of a label made of blanks, tabs and line ends, and it is saved as
    // empty.
    AddressLabelDialog::setLabel(" \t\r\n ");
    AddressLabelDialog::selectIcon(FindAddressIcon("pickaxe"));
    AddressLabelDialog::save();
    EXPECT_EQ(host.labels["t1b"], "");
    EXPECT_EQ(host.icons["t1b"], "pickaxe");

    AddressLabelDialog::show(host, "t1b", false);
    AddressLabelDialog::setLabel(std::string(200, 'x'));
    // Text over the limit is cut to 127 bytes, not refused.
    EXPECT_EQ(AddressLabelDialog::label().size(), 127u);
    // Closes without saving, so the static dialog is not left open for the next test.
    AddressLabelDialog::hide();
}

}  // namespace
}  // namespace zentara::ui
