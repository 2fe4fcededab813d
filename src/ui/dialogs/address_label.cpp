/*
 * Shows the dialog that gives an address a label and an icon, and hands the result to the
 * DialogHost. show() fills one shared state from the host, render() lets the user edit it frame by
 * frame, and save() writes it back; closing any other way leaves the host unchanged. While the
 * dialog is open the icon is an index into NamedIcons(), but the host is asked and told by name.
 * Until show() has supplied a host, render() and save() do nothing.
 */
#include "ui/dialogs/address_label.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/header_dialog_draw.h"
#include "ui/dialogs/named_icons.h"
#include "ui/render/scroll_fade.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"
#include "util/ascii.h"
#include "util/format/text_format.h"

namespace zentara::ui {

using namespace header;

// The index is the distance from the start of the table, so FindNamedIcon() has to return a
// pointer into that same table. The first icon gives 0, which is why callers test for a negative
// value and not for zero.
int FindAddressIcon(std::string_view name) {
    const NamedIcon* icon = FindNamedIcon(name);
    return icon ? static_cast<int>(icon - NamedIcons().data()) : -1;
}

// Null for an unknown name. A known icon can have no text either, a case render() covers with a
// stand-by glyph.
const char* AddressIconGlyph(std::string_view name) {
    const int index = FindAddressIcon(name);
    return index < 0 ? nullptr : NamedIconText(static_cast<std::size_t>(index));
}

// Returns table indices in table order, not positions in the result, so a selection stays right
// while the search text changes.
std::vector<int> FilterAddressIcons(std::string_view search) {
    std::vector<int> listed;
    const std::vector<NamedIcon>& table = NamedIcons();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (NamedIconMatches(table[i], search)) listed.push_back(static_cast<int>(i));
    }
    return listed;
}

namespace {

// The buffers have a fixed size for ImGui's text inputs, which keep one byte for the terminator:
// at most 127 bytes of label, fewer characters when they are not ASCII. `host` is not owned and
// must outlive the open dialog.
struct State {
    bool open = false;
    DialogHost* host = nullptr;
    std::string address;
    bool shielded = false;
    std::array<char, 128> label{};
    std::array<char, 64> search{};
    int selected = -1;
};

State& state() { return CurrentPageStates().get<State>(); }

}  // namespace

// Showing again replaces any unsaved edits. An icon name missing from the table leaves the
// selection at -1, and saving then passes an empty name.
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
// Takes the index unchecked; save() tests the range before using it.
void AddressLabelDialog::selectIcon(int index) { state().selected = index; }
int AddressLabelDialog::selectedIcon() { return state().selected; }

void AddressLabelDialog::save() {
    State& s = state();
    if (!s.host) return;
    // The label is trimmed, so "  Rent " is stored as "Rent" and one made of spaces alone becomes
    // empty.
    s.host->setAddressLabel(s.address, util::trimWhitespace(s.label.data()));
    // An index outside the table, -1 included, is saved as an empty icon name.
    const bool known = s.selected >= 0 && s.selected < static_cast<int>(NamedIcons().size());
    s.host->setAddressIcon(s.address, known ? NamedIcons()[s.selected].name : "");
    s.open = false;
}

void AddressLabelDialog::render() {
    State& s = state();
    if (!s.open || !s.host) return;
    const float dp = DialogScale();
    const ColorPalette& palette = GetColorPalette();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    if (!BeginOverlayDialog(StandardOverlay(tr("set_label"), &s.open, 660.0f, "addrlabel", 0.8f))) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    // Read once, before the grid can change the selection. The space kept for the clear button and
    // the button itself must agree within a frame, or the layout would jump on a click.
    const bool selectedAtStart = s.selected >= 0;
    // The line the buttons never rise above, so the dialog keeps its height while filtering.
    const float reserved = 0.65f * viewport->Size.y - style.WindowPadding.y - ImGui::GetFrameHeight();

    StyledText(TypeStyle::Caption, palette.onSurfaceMedium, tr(s.shielded ? "shielded_address" : "transparent_address"));
    ImGui::Spacing();
    StyledText(TypeStyle::Caption, palette.onSurfaceDisabled,
               (s.address.size() > 42 ? util::truncateKeepEnds(s.address, 20, 16) : s.address).c_str());
    ImGui::Spacing();
    ImGui::Spacing();
    StyledText(TypeStyle::Subtitle2, palette.onSurface, tr("label"));
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##AddrLabel", tr("label_placeholder"), s.label.data(), s.label.size());
    ImGui::Spacing();
    ImGui::Spacing();
    StyledText(TypeStyle::Subtitle2, palette.onSurface, tr("choose_icon"));
    ImGui::Spacing();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##IconSearch", tr("search_icons"), s.search.data(), s.search.size());
    ImGui::Spacing();

    ImFont* iconFont = IconFont(1) ? IconFont(1) : StyleFont(TypeStyle::Body1);
    const float glyphSize = FontSize(iconFont) * (iconFont ? iconFont->Scale : 1.0f);
    const float cell = 16 * dp + glyphSize;
    const float cellGap = 4 * dp;
    const float available = ImGui::GetContentRegionAvail().x;
    // 600 available with cells of 40 and gaps of 4 gives 600 / 44, so 13 columns. The minimum of 1
    // also keeps the modulo below from dividing by zero in a very narrow window.
    const int columns = std::max(1, static_cast<int>(available / (cellGap + cell)));
    const std::vector<int> listed = FilterAddressIcons(s.search.data());
    const float gridTop = ImGui::GetCursorPosY();
    const float clearRow = selectedAtStart ? ImGui::GetFontSize() + style.ItemSpacing.y : 0.0f;
    // The grid takes what is left above the reserved line after the three spacings and the clear
    // button. With 604 reserved, spacing 8, a clear row of 24 and the grid starting at 260, that
    // is 604 - 24 - 24 - 260 = 296. It never gets lower than two cells.
    const float gridHeight = std::max(reserved - 3 * style.ItemSpacing.y - clearRow - gridTop, 2 * cell);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, 0u);
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 11 * dp);
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarRounding, 5.5f * dp);
    // The child's own wheel scrolling is off because ApplySmoothScroll() handles it. EndChild()
    // must follow whatever BeginChild() returns.
    ImGui::BeginChild("##IconGrid", ImVec2(available, gridHeight), false, ImGuiWindowFlags_NoScrollWithMouse);
    ApplySmoothScroll(12.0f);
    if (listed.empty()) StyledText(TypeStyle::Caption, palette.onSurfaceDisabled, tr("no_icons_found"));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const std::vector<NamedIcon>& table = NamedIcons();
    for (std::size_t n = 0; n < listed.size(); ++n) {
        const int index = listed[n];
        if (n % columns != 0) ImGui::SameLine(0, cellGap);
        // Every button shares the label "##icon", so the table index makes its ID unique and keeps
        // it the same while the list is filtered.
        ImGui::PushID(index);
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + cell, min.y + cell);
        // The click is taken before the drawing, so the new icon is highlighted in the same frame.
        if (ImGui::InvisibleButton("##icon", ImVec2(cell, cell))) s.selected = index;
        const bool hovered = ImGui::IsItemHovered();
        if (hovered) ThemedTooltip("%s", NamedIconLabel(table[index]));
        PackedColor color = palette.onSurfaceMedium;
        if (index == s.selected) {
            draw->AddRectFilled(min, max, Alpha(palette.primary, 0x28), 6 * dp);
            draw->AddRect(min, max, Alpha(palette.primary, 0x78), 6 * dp, 0, 1.5f * dp);
            color = palette.primary;
        } else if (hovered) {
            draw->AddRectFilled(min, max, IM_COL32(255, 255, 255, 0x14), 6 * dp);
            color = palette.onSurface;
        }
        // An icon without text gets a fixed glyph from the typography's icon font, at the same
        // size so the grid stays even.
        const char* text = NamedIconText(static_cast<std::size_t>(index));
        ImFont* font = text ? iconFont : Typography::instance().iconFontForSize(glyphSize);
        const char* glyph = text ? text : "\xEE\x80\x81";
        const ImVec2 size = font ? font->CalcTextSizeA(glyphSize, FLT_MAX, 0, glyph) : ImVec2(glyphSize, glyphSize);
        draw->AddText(font, glyphSize, ImVec2(min.x + (cell - size.x) * 0.5f, min.y + (cell - size.y) * 0.5f), color, glyph);
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    // Moves the cursor to the grid's lower edge if it ended up higher, so what follows keeps its
    // place.
    if (ImGui::GetCursorPosY() < gridTop + gridHeight) ImGui::SetCursorPosY(gridTop + gridHeight);

    if (selectedAtStart) {
        ImGui::Spacing();
        // Only the selection in the dialog is cleared; the host's icon stays until the dialog is
        // saved.
        if (TactileSmallButton(tr("clear_icon"), StyleFont(TypeStyle::Button))) s.selected = -1;
    }
    ImGui::Spacing();
    ImGui::Spacing();
    ImGui::Spacing();
    // Fills up to the reserved line when the content is short; taller content pushes the buttons
    // down.
    if (ImGui::GetCursorPosY() < reserved) ImGui::SetCursorPosY(reserved);

    ImFont* button = StyleFont(TypeStyle::Button);
    // At a scale of 1 with frame padding 8, a text 100 wide gives 100 + 24 + 16 = 140, while one
    // 40 wide gives 80 and is raised to the minimum of 120.
    auto widthOf = [&](const char* label) {
        const float text = button ? button->CalcTextSizeA(button->FontSize, FLT_MAX, 0, label).x : ImGui::CalcTextSize(label).x;
        return std::max(text + 24 * dp + 2 * style.FramePadding.x, 120 * dp);
    };
    const float cancelWidth = widthOf(tr("cancel"));
    const float saveWidth = widthOf(tr("save"));
    const float gap = Md();
    // Centres the pair of buttons; if they are wider than the dialog, the offset stops at 0 and
    // they start at the left edge.
    const float start = ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - cancelWidth - saveWidth - gap) * 0.5f);
    ImGui::SetCursorPosX(start);
    bool cancel = TactileButton(tr("cancel"), ImVec2(cancelWidth, 0), button);
    ImGui::SameLine(0, gap);
    bool doSave = TactileButton(tr("save"), ImVec2(saveWidth, 0), button);
    EndOverlayDialog();
    // The clicks are acted on after the overlay is ended, so the frame is drawn in full with the
    // state it began with. save() closes the dialog itself.
    if (cancel) s.open = false;
    if (doSave) save();
}

}  // namespace zentara::ui
