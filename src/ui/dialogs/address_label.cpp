#include "ui/dialogs/address_label.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/header_dialog_draw.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/smooth_scroll.h"
#include "ui/widgets/text_widgets.h"
#include "util/format/text_format.h"

namespace zentara::ui {

using namespace header;

const std::vector<AddressIcon>& AddressIconTable() {
    static const std::vector<AddressIcon> table{
    {"savings", "\xEE\x8B\xAB"},
    {"account_balance", "\xEE\xA1\x8F"},
    {"account_balance_wallet", "\xEE\xA1\x90"},
    {"wallet", "\xEF\xA3\xBF"},
    {"payments", "\xEE\xBD\xA3"},
    {"credit_card", "\xEE\xA1\xB0"},
    {"local_atm", "\xEE\x94\xBE"},
    {"diamond", "\xEE\xAB\x95"},
    {"attach_money", "\xEE\x88\xA7"},
    {"currency_bitcoin", "\xEE\xAF\x85"},
    {"currency_exchange", "\xEE\xAD\xB0"},
    {"balance", "\xEE\xAB\xB6"},
    {"calculate", "\xEE\xA9\x9F"},
    {"trending_up", "\xEE\xA3\xA5"},
    {"euro", "\xEE\xA8\x95"},
    {"leaderboard", "\xEF\x88\x8C"},
    {"paid", "\xEF\x81\x81"},
    {"sell", "\xEF\x81\x9B"},
    {"receipt", "\xEE\xA2\xB0"},
    {"percent", "\xEE\xAD\x98"},
    {"price_change", "\xEF\x81\x8A"},
    {"price_check", "\xEF\x81\x8B"},
    {"toll", "\xEE\xA3\xA0"},
    {"money", "\xEE\x95\xBD"},
    {"show_chart", "\xEE\x9B\xA1"},
    {"candlestick_chart", "\xEE\xAB\x94"},
    {"bar_chart", "\xEE\x89\xAB"},
    {"pie_chart", "\xEE\x9B\x84"},
    {"area_chart", "\xEE\x9D\xB0"},
    {"stacked_bar_chart", "\xEE\xA7\xA6"},
    {"waterfall_chart", "\xEE\xA8\x80"},
    {"scatter_plot", "\xEE\x89\xA8"},
    {"query_stats", "\xEE\x93\xBC"},
    {"speed", "\xEE\xA7\xA4"},
    {"donut_large", "\xEE\xA4\x97"},
    {"pickaxe", nullptr},
    {"hardware", "\xEE\xA9\x99"},
    {"construction", "\xEE\xA8\xBC"},
    {"handyman", "\xEF\x84\x8B"},
    {"build", "\xEE\xA1\xA9"},
    {"carpenter", "\xEF\x87\xB8"},
    {"plumbing", "\xEF\x84\x87"},
    {"home_repair_service", "\xEF\x84\x80"},
    {"precision_manufacturing", "\xEF\x81\x89"},
    {"factory", "\xEE\xAE\xBC"},
    {"warehouse", "\xEE\xAE\xB8"},
    {"inventory", "\xEE\x85\xB9"},
    {"recycling", "\xEE\x9D\xA0"},
    {"oil_barrel", "\xEE\xB0\x95"},
    {"offline_bolt", "\xEE\xA4\xB2"},
    {"thunderstorm", "\xEE\xAF\x9B"},
    {"terminal", "\xEE\xAE\x8E"},
    {"storage", "\xEE\x87\x9B"},
    {"memory", "\xEE\x8C\xA2"},
    {"developer_board", "\xEE\x8C\x8D"},
    {"shield", "\xEE\xA7\xA0"},
    {"security", "\xEE\x8C\xAA"},
    {"lock", "\xEE\xA2\x97"},
    {"swap_horiz", "\xEE\xA3\x94"},
    {"verified", "\xEE\xBD\xB6"},
    {"verified_user", "\xEE\xA3\xA8"},
    {"key", "\xEE\x9C\xBC"},
    {"badge", "\xEE\xA9\xA7"},
    {"store", "\xEE\xA3\x91"},
    {"storefront", "\xEE\xA8\x92"},
    {"shopping_bag", "\xEF\x87\x8C"},
    {"business", "\xEE\x82\xAF"},
    {"work", "\xEE\xA3\xB9"},
    {"real_estate_agent", "\xEE\x9C\xBA"},
    {"gavel", "\xEE\xA4\x8E"},
    {"local_shipping", "\xEE\x95\x98"},
    {"home", "\xEE\xA2\x8A"},
    {"apartment", "\xEE\xA9\x80"},
    {"cottage", "\xEE\x96\x87"},
    {"landscape", "\xEE\x8F\xB7"},
    {"account_circle", "\xEE\xA1\x93"},
    {"face", "\xEE\xA1\xBC"},
    {"manage_accounts", "\xEF\x80\xAE"},
    {"groups", "\xEF\x88\xB3"},
    {"mood", "\xEE\x9F\xB2"},
    {"rocket_launch", "\xEE\xAE\x9B"},
    {"flight", "\xEE\x94\xB9"},
    {"directions_car", "\xEE\x94\xB1"},
    {"travel_explore", "\xEE\x8B\x9B"},
    {"explore", "\xEE\xA1\xBA"},
    {"location_on", "\xEE\x83\x88"},
    {"map", "\xEE\x95\x9B"},
    {"luggage", "\xEF\x88\xB5"},
    {"anchor", "\xEF\x87\x8D"},
    {"public", "\xEE\xA0\x8B"},
    {"language", "\xEE\xA2\x94"},
    {"forest", "\xEE\xAA\x99"},
    {"park", "\xEE\xA9\xA3"},
    {"water_drop", "\xEE\x9E\x98"},
    {"beach_access", "\xEE\xAC\xBE"},
    {"energy_savings_leaf", "\xEE\xB0\x9A"},
    {"solar_power", "\xEE\xB0\x8F"},
    {"favorite", "\xEE\xA1\xBD"},
    {"star", "\xEE\xA0\xB8"},
    {"celebration", "\xEE\xA9\xA5"},
    {"casino", "\xEE\xAD\x80"},
    {"auto_awesome", "\xEE\x99\x9F"},
    {"emoji_events", "\xEE\xA8\xA3"},
    {"military_tech", "\xEE\xA8\xBF"},
    {"flag", "\xEE\x85\x93"},
    {"bolt", "\xEE\xA8\x8B"},
    {"tungsten", "\xEF\x81\xBD"},
    {"lightbulb", "\xEE\x83\xB0"},
    {"insights", "\xEF\x82\x92"},
    {"hub", "\xEE\xA7\xB4"},
    {"token", "\xEE\xA8\xA5"},
    {"electric_bolt", "\xEE\xB0\x9C"},
    {"science", "\xEE\xA9\x8B"},
    {"biotech", "\xEE\xA8\xBA"},
    {"category", "\xEE\x95\xB4"},
    {"label", "\xEE\xA2\x92"},
    {"school", "\xEE\xA0\x8C"},
    {"local_hospital", "\xEE\x95\x88"},
    {"local_florist", "\xEE\x95\x85"},
    {"coffee", "\xEE\x95\x81"},
    {"restaurant", "\xEE\x95\xAC"},
    {"wine_bar", "\xEF\x87\xA8"},
    {"liquor", "\xEE\xA9\xA0"},
    {"outdoor_grill", "\xEE\xA9\x87"},
    {"nightlife", "\xEE\xA9\xA2"},
    {"sports_bar", "\xEF\x87\xB3"},
    {"pets", "\xEE\xA4\x9D"},
    {"fitness_center", "\xEE\xAD\x83"},
    {"spa", "\xEE\xAD\x8C"},
    {"self_improvement", "\xEE\xA9\xB8"},
    {"psychology", "\xEE\xA9\x8A"},
    {"sports_soccer", "\xEE\xA8\xAF"},
    {"sports_esports", "\xEE\xA8\xA8"},
    {"hiking", "\xEE\x94\x8A"},
    {"palette", "\xEE\x90\x8A"},
    {"museum", "\xEE\xA8\xB6"},
    {"church", "\xEE\xAA\xAE"},
    {"surfing", "\xEE\x94\x95"},
    {"redeem", "\xEE\xA2\xB1"},
    {"handshake", "\xEE\xAF\x8B"},
    {"healing", "\xEE\x8F\xB3"},
    {"volunteer", "\xEE\xA9\xB0"},
    {"stadium", "\xEE\xAE\x90"},
    {"temple_buddhist", "\xEE\xAA\xB3"},
    {"theater_comedy", "\xEE\xA9\xA6"},
    {"watch", "\xEE\x8C\xB4"},
    };
    return table;
}

int FindAddressIcon(std::string_view name) {
    if (name.empty()) return -1;
    const std::vector<AddressIcon>& table = AddressIconTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (name == table[i].name) return static_cast<int>(i);
    }
    return -1;
}

const char* AddressIconGlyph(std::string_view name) {
    const int index = FindAddressIcon(name);
    return index < 0 ? nullptr : AddressIconTable()[index].glyph;
}

std::vector<int> FilterAddressIcons(std::string_view search) {
    std::string lower(search);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    std::vector<int> listed;
    const std::vector<AddressIcon>& table = AddressIconTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (lower.empty() || std::string_view(table[i].name).find(lower) != std::string_view::npos) {
            listed.push_back(static_cast<int>(i));
        }
    }
    return listed;
}

namespace {

struct State {
    bool open = false;
    DialogHost* host = nullptr;
    std::string address;
    bool shielded = false;
    std::array<char, 128> label{};
    std::array<char, 64> search{};
    int selected = -1;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void AddressLabelDialog::show(DialogHost& host, const std::string& address, bool shielded) {
    State& s = state();
    s.open = true;
    s.host = &host;
    s.address = address;
    s.shielded = shielded;
    s.selected = -1;
    s.search.fill(0);
    CopyToBuffer(s.label, host.addressLabel(address));
    s.selected = FindAddressIcon(host.addressIcon(address));
}

void AddressLabelDialog::hide() { state().open = false; }
bool AddressLabelDialog::isOpen() { return state().open; }
void AddressLabelDialog::setLabel(std::string_view label) { CopyToBuffer(state().label, label); }
std::string AddressLabelDialog::label() { return state().label.data(); }
void AddressLabelDialog::setSearch(std::string_view search) { CopyToBuffer(state().search, search); }
void AddressLabelDialog::selectIcon(int index) { state().selected = index; }
int AddressLabelDialog::selectedIcon() { return state().selected; }

void AddressLabelDialog::save() {
    State& s = state();
    if (!s.host) return;
    s.host->setAddressLabel(s.address, TrimBlanks(s.label.data()));
    const bool known = s.selected >= 0 && s.selected < static_cast<int>(AddressIconTable().size());
    s.host->setAddressIcon(s.address, known ? AddressIconTable()[s.selected].name : "");
    s.open = false;
}

void AddressLabelDialog::render() {
    State& s = state();
    if (!s.open || !s.host) return;
    const float dp = DialogScale();
    const ColorPalette& palette = GetColorPalette();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    if (!BeginOverlayDialog(StandardOverlay(Tr("set_label"), &s.open, 660.0f, "addrlabel", 0.8f))) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const bool selectedAtStart = s.selected >= 0;
    // The line the buttons never rise above, so the dialog keeps its height while filtering.
    const float reserved = 0.65f * viewport->Size.y - style.WindowPadding.y - ImGui::GetFrameHeight();

    StyledText(TypeStyle::Caption, palette.onSurfaceMedium, Tr(s.shielded ? "shielded_address" : "transparent_address"));
    ImGui::Spacing();
    StyledText(TypeStyle::Caption, palette.onSurfaceDisabled,
               (s.address.size() > 42 ? util::truncateKeepEnds(s.address, 20, 16) : s.address).c_str());
    ImGui::Spacing();
    ImGui::Spacing();
    StyledText(TypeStyle::Subtitle2, palette.onSurface, Tr("label"));
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##AddrLabel", Tr("label_placeholder"), s.label.data(), s.label.size());
    ImGui::Spacing();
    ImGui::Spacing();
    StyledText(TypeStyle::Subtitle2, palette.onSurface, Tr("choose_icon"));
    ImGui::Spacing();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##IconSearch", Tr("search_icons"), s.search.data(), s.search.size());
    ImGui::Spacing();

    ImFont* iconFont = IconFont(1) ? IconFont(1) : StyleFont(TypeStyle::Body1);
    const float glyphSize = FontSize(iconFont) * (iconFont ? iconFont->Scale : 1.0f);
    const float cell = 16 * dp + glyphSize;
    const float cellGap = 4 * dp;
    const float available = ImGui::GetContentRegionAvail().x;
    const int columns = std::max(1, static_cast<int>(available / (cellGap + cell)));
    const std::vector<int> listed = FilterAddressIcons(s.search.data());
    const float gridTop = ImGui::GetCursorPosY();
    const float clearRow = selectedAtStart ? ImGui::GetFontSize() + style.ItemSpacing.y : 0.0f;
    const float gridHeight = std::max(reserved - 3 * style.ItemSpacing.y - clearRow - gridTop, 2 * cell);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, 0u);
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 11 * dp);
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarRounding, 5.5f * dp);
    ImGui::BeginChild("##IconGrid", ImVec2(available, gridHeight), false, ImGuiWindowFlags_NoScrollWithMouse);
    ApplySmoothScroll(12.0f);
    if (listed.empty()) StyledText(TypeStyle::Caption, palette.onSurfaceDisabled, Tr("no_icons_found"));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const std::vector<AddressIcon>& table = AddressIconTable();
    for (std::size_t n = 0; n < listed.size(); ++n) {
        const int index = listed[n];
        if (n % columns != 0) ImGui::SameLine(0, cellGap);
        ImGui::PushID(index);
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + cell, min.y + cell);
        if (ImGui::InvisibleButton("##icon", ImVec2(cell, cell))) s.selected = index;
        const bool hovered = ImGui::IsItemHovered();
        if (hovered) ThemedTooltip("%s", table[index].name);
        PackedColor color = palette.onSurfaceMedium;
        if (index == s.selected) {
            draw->AddRectFilled(min, max, Alpha(palette.primary, 0x28), 6 * dp);
            draw->AddRect(min, max, Alpha(palette.primary, 0x78), 6 * dp, 0, 1.5f * dp);
            color = palette.primary;
        } else if (hovered) {
            draw->AddRectFilled(min, max, IM_COL32(255, 255, 255, 0x14), 6 * dp);
            color = palette.onSurface;
        }
        ImFont* font = table[index].glyph ? iconFont : Typography::instance().iconFontForSize(glyphSize);
        const char* glyph = table[index].glyph ? table[index].glyph : "\xEE\x80\x81";
        const ImVec2 size = font ? font->CalcTextSizeA(glyphSize, FLT_MAX, 0, glyph) : ImVec2(glyphSize, glyphSize);
        draw->AddText(font, glyphSize, ImVec2(min.x + (cell - size.x) * 0.5f, min.y + (cell - size.y) * 0.5f), color, glyph);
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    if (ImGui::GetCursorPosY() < gridTop + gridHeight) ImGui::SetCursorPosY(gridTop + gridHeight);

    if (selectedAtStart) {
        ImGui::Spacing();
        if (TactileSmallButton(Tr("clear_icon"), StyleFont(TypeStyle::Button))) s.selected = -1;
    }
    ImGui::Spacing();
    ImGui::Spacing();
    ImGui::Spacing();
    if (ImGui::GetCursorPosY() < reserved) ImGui::SetCursorPosY(reserved);

    ImFont* button = StyleFont(TypeStyle::Button);
    auto widthOf = [&](const char* label) {
        const float text = button ? button->CalcTextSizeA(button->FontSize, FLT_MAX, 0, label).x : ImGui::CalcTextSize(label).x;
        return std::max(text + 24 * dp + 2 * style.FramePadding.x, 120 * dp);
    };
    const float cancelWidth = widthOf(Tr("cancel"));
    const float saveWidth = widthOf(Tr("save"));
    const float gap = Md();
    const float start = ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - cancelWidth - saveWidth - gap) * 0.5f);
    ImGui::SetCursorPosX(start);
    bool cancel = TactileButton(Tr("cancel"), ImVec2(cancelWidth, 0), button);
    ImGui::SameLine(0, gap);
    bool doSave = TactileButton(Tr("save"), ImVec2(saveWidth, 0), button);
    EndOverlayDialog();
    if (cancel) s.open = false;
    if (doSave) save();
}

}  // namespace zentara::ui
