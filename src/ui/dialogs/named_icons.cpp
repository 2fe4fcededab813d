/*
 * Holds the fixed icon table and the lookups over it: by name, by index, by translated label and
 * by search text. The table is built once, on first use, and is then only read, so pointers into
 * it stay good until the program ends. A second list holds the glyph texts in the same order, so
 * one index means the same icon in both. Searching tries the stored name first and the translated
 * label after it.
 */
#include "ui/dialogs/named_icons.h"

#include "i18n/i18n.h"
#include "ui/widgets/utf8_text.h"

namespace zentara::ui {

// The position of a row is its index for NamedIconText, so inserting or moving a row shifts the
// later indexes. The names are kept in settings: after a rename, FindNamedIcon returns null for
// the old name.
const std::vector<NamedIcon>& NamedIcons() {
    static const std::vector<NamedIcon> icons = {
    {"savings", 0xE2EB},
    {"account_balance", 0xE84F},
    {"account_balance_wallet", 0xE850},
    {"wallet", 0xF8FF},
    {"payments", 0xEF63},
    {"credit_card", 0xE870},
    {"local_atm", 0xE53E},
    {"diamond", 0xEAD5},
    {"attach_money", 0xE227},
    {"currency_bitcoin", 0xEBC5},
    {"currency_exchange", 0xEB70},
    {"balance", 0xEAF6},
    {"calculate", 0xEA5F},
    {"trending_up", 0xE8E5},
    {"euro", 0xEA15},
    {"leaderboard", 0xF20C},
    {"paid", 0xF041},
    {"sell", 0xF05B},
    {"receipt", 0xE8B0},
    {"percent", 0xEB58},
    {"price_change", 0xF04A},
    {"price_check", 0xF04B},
    {"toll", 0xE8E0},
    {"money", 0xE57D},
    {"show_chart", 0xE6E1},
    {"candlestick_chart", 0xEAD4},
    {"bar_chart", 0xE26B},
    {"pie_chart", 0xE6C4},
    {"area_chart", 0xE770},
    {"stacked_bar_chart", 0xE9E6},
    {"waterfall_chart", 0xEA00},
    {"scatter_plot", 0xE268},
    {"query_stats", 0xE4FC},
    {"speed", 0xE9E4},
    {"donut_large", 0xE917},
    {"pickaxe", 0x0000},
    {"hardware", 0xEA59},
    {"construction", 0xEA3C},
    {"handyman", 0xF10B},
    {"build", 0xE869},
    {"carpenter", 0xF1F8},
    {"plumbing", 0xF107},
    {"home_repair_service", 0xF100},
    {"precision_manufacturing", 0xF049},
    {"factory", 0xEBBC},
    {"warehouse", 0xEBB8},
    {"inventory", 0xE179},
    {"recycling", 0xE760},
    {"oil_barrel", 0xEC15},
    {"offline_bolt", 0xE932},
    {"thunderstorm", 0xEBDB},
    {"terminal", 0xEB8E},
    {"storage", 0xE1DB},
    {"memory", 0xE322},
    {"developer_board", 0xE30D},
    {"shield", 0xE9E0},
    {"security", 0xE32A},
    {"lock", 0xE897},
    {"swap_horiz", 0xE8D4},
    {"verified", 0xEF76},
    {"verified_user", 0xE8E8},
    {"key", 0xE73C},
    {"badge", 0xEA67},
    {"store", 0xE8D1},
    {"storefront", 0xEA12},
    {"shopping_bag", 0xF1CC},
    {"business", 0xE0AF},
    {"work", 0xE8F9},
    {"real_estate_agent", 0xE73A},
    {"gavel", 0xE90E},
    {"local_shipping", 0xE558},
    {"home", 0xE88A},
    {"apartment", 0xEA40},
    {"cottage", 0xE587},
    {"landscape", 0xE3F7},
    {"account_circle", 0xE853},
    {"face", 0xE87C},
    {"manage_accounts", 0xF02E},
    {"groups", 0xF233},
    {"mood", 0xE7F2},
    {"rocket_launch", 0xEB9B},
    {"flight", 0xE539},
    {"directions_car", 0xE531},
    {"travel_explore", 0xE2DB},
    {"explore", 0xE87A},
    {"location_on", 0xE0C8},
    {"map", 0xE55B},
    {"luggage", 0xF235},
    {"anchor", 0xF1CD},
    {"public", 0xE80B},
    {"language", 0xE894},
    {"forest", 0xEA99},
    {"park", 0xEA63},
    {"water_drop", 0xE798},
    {"beach_access", 0xEB3E},
    {"energy_savings_leaf", 0xEC1A},
    {"solar_power", 0xEC0F},
    {"favorite", 0xE87D},
    {"star", 0xE838},
    {"celebration", 0xEA65},
    {"casino", 0xEB40},
    {"auto_awesome", 0xE65F},
    {"emoji_events", 0xEA23},
    {"military_tech", 0xEA3F},
    {"flag", 0xE153},
    {"bolt", 0xEA0B},
    {"tungsten", 0xF07D},
    {"lightbulb", 0xE0F0},
    {"insights", 0xF092},
    {"hub", 0xE9F4},
    {"token", 0xEA25},
    {"electric_bolt", 0xEC1C},
    {"science", 0xEA4B},
    {"biotech", 0xEA3A},
    {"category", 0xE574},
    {"label", 0xE892},
    {"school", 0xE80C},
    {"local_hospital", 0xE548},
    {"local_florist", 0xE545},
    {"coffee", 0xEFEF},
    {"restaurant", 0xE56C},
    {"wine_bar", 0xF1E8},
    {"liquor", 0xEA60},
    {"outdoor_grill", 0xEA47},
    {"nightlife", 0xEA62},
    {"sports_bar", 0xF1F3},
    {"pets", 0xE91D},
    {"fitness_center", 0xEB43},
    {"spa", 0xEB4C},
    {"self_improvement", 0xEA78},
    {"psychology", 0xEA4A},
    {"sports_soccer", 0xEA2F},
    {"sports_esports", 0xEA28},
    {"hiking", 0xE50A},
    {"palette", 0xE40A},
    {"museum", 0xEA36},
    {"church", 0xEAAE},
    {"surfing", 0xE515},
    {"redeem", 0xE8B1},
    {"handshake", 0xEBCB},
    {"healing", 0xE3F3},
    {"volunteer", 0xEA70},
    {"stadium", 0xEB90},
    {"temple_buddhist", 0xEAB3},
    {"theater_comedy", 0xEA66},
    {"watch", 0xE334},
    };
    return icons;
}

// Scans the table from the top and returns a pointer into it, which the caller must not free.
const NamedIcon* FindNamedIcon(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const NamedIcon& icon : NamedIcons()) {
        if (name == icon.name) return &icon;
    }
    return nullptr;
}

const char* NamedIconText(std::size_t index) {
    // The texts are encoded once and kept, because callers receive bare c_str() pointers that must
    // outlive the call. Building them anew each time would leave those pointers dangling.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (const NamedIcon& each : NamedIcons()) {
            std::string text;
            const unsigned code = each.glyph;
            // A zero glyph adds no bytes, but its empty text is still appended below. Skipping it
            // would move each later icon down by one: "pickaxe" is index 35, and "hardware" must
            // stay at 36.
            if (code == 0) {
            } else if (code < 0x80) {
                text.push_back(static_cast<char>(code));
            } else if (code < 0x800) {
                text.push_back(static_cast<char>(0xC0 | (code >> 6)));
                text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else {
                // Three-byte UTF-8 for code points from 0x800 to 0xFFFF: 4 bits, then 6, then 6.
                // For "savings", 0xE2EB gives 0xEE, 0x8B, 0xAB.
                text.push_back(static_cast<char>(0xE0 | (code >> 12)));
                text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            }
            out.push_back(std::move(text));
        }
        return out;
    }();
    // The bounds test has to come first, since texts[index] is read only when the index is in
    // range. An empty text becomes null, so a caller has one value to test for "no glyph here".
    if (index >= texts.size() || texts[index].empty()) return nullptr;
    return texts[index].c_str();
}

// The translation key is "icon_" plus the stored name, such as "icon_savings", so a new row brings
// a new key with it.
const char* NamedIconLabel(const NamedIcon& icon) {
    const std::string key = std::string("icon_") + icon.name;
    return tr(key.c_str());
}

bool NamedIconMatches(const NamedIcon& icon, std::string_view query) {
    if (query.empty()) return true;
    std::string lower(query);
    // Only ASCII capitals are lowered, and the bytes of other UTF-8 characters pass unchanged.
    // That is enough here because the stored names are lower-case ASCII.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (std::string_view(icon.name).find(lower) != std::string_view::npos) return true;
    // The label catches what the name can't: "currency e" is not in "currency_exchange" because of
    // the underscore, but it is in the label "Currency exchange". Both sides are put in upper
    // case, so case doesn't count.
    return UpperCaseText(NamedIconLabel(icon)).find(UpperCaseText(query)) != std::string::npos;
}

}  // namespace zentara::ui
