/*
 * Draws the contacts tab once per frame and carries out what the user asks of it.
 * RenderContactsTab refreshes the page state from the settings, filters the address book into a
 * list of entry indices and hands that list to the row or the table renderer. Row buttons and
 * right clicks are recorded as flags and acted on after the list's child window has closed.
 * Selection, search text and display options sit in one PageState reached through page(), so
 * toolbar, rows, popup and keyboard share the same selected index. The edit form and the settings
 * dialog are drawn last.
 */
#include "ui/pages/contacts_page.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/pages/contacts_avatar.h"
#include "ui/render/scroll_fade.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

constexpr const char* kSection = "dialogs.address-book";
constexpr const char* kGlyphAdd = "\xEE\x9F\xBE";       // U+E7FE
constexpr const char* kGlyphEdit = "\xEE\x8F\x89";      // U+E3C9
constexpr const char* kGlyphDelete = "\xEE\xA1\xB2";    // U+E872
constexpr const char* kGlyphCopy = "\xEE\x85\x8D";      // U+E14D
constexpr const char* kGlyphCards = "\xEE\xA3\xA9";     // U+E8E9
constexpr const char* kGlyphList = "\xEE\xA3\xAF";      // U+E8EF
constexpr const char* kGlyphTable = "\xEF\x84\x81";     // U+F101
constexpr const char* kGlyphSettings = "\xEE\xA2\xB8";  // U+E8B8
constexpr const char* kGlyphGlobal = "\xEE\xA0\x8B";    // U+E80B
constexpr const char* kGlyphEmpty = "\xEE\x82\xBA";     // U+E0BA

// State kept between frames. The display options here are working copies: readSettings overwrites
// view, shape, listScale and animate at the start of each frame, so a change lasts only if it is
// also written to Settings.
struct PageState {
    ContactSelection selection;
    // ImGui edits this buffer in place and needs room for the terminating zero, so a query holds
    // at most 127 bytes.
    std::array<char, 128> search{};
    bool settingsDialogOpen = false;
    // Set when the search box is drawn and read later in the same frame by handleKeyboard, so
    // typing in the box does not also drive the list.
    bool searchActive = false;
    ContactsViewMode view = ContactsViewMode::Cards;
    ContactAvatarShape shape = ContactAvatarShape::Circle;
    float listScale = 1.0f;
    bool animate = true;
    // Characters kept at each end of a shortened address. RenderContactsTab refreshes both from
    // the UI schema every frame and falls back to these same two values when the schema gives zero
    // or less.
    int front = 20;
    int back = 17;
};

PageState& page() { return CurrentPageStates().get<PageState>(); }

// Values worked out once per frame and passed down to the drawing helpers. Either font may be
// null, so users of this struct fall back to the current ImGui font or pass the null on to a
// widget.
struct FrameLook {
    float s = 1;
    bool light = false;
    ImFont* actionFont = nullptr;
    ImFont* iconSmall = nullptr;
};

void readSettings(DialogHost& host) {
    PageState& p = page();
    const Settings* settings = host.settings();
    p.listScale = settings ? std::clamp(settings->contacts_list_scale, 0.8f, 1.5f) : 1.0f;
    p.animate = settings ? settings->animate_avatars : true;
    const int shape = settings ? settings->contacts_avatar_shape : 0;
    p.shape = static_cast<ContactAvatarShape>(shape >= 0 && shape < 3 ? shape : 0);
    const int view = settings ? settings->contacts_view_mode : 0;
    p.view = static_cast<ContactsViewMode>(view >= 0 && view <= 2 ? view : 0);
    SetAvatarAnimation(p.animate);
}

void saveSettings(DialogHost& host) {
    if (Settings* settings = host.settings()) settings->save();
}

// Submits a button under an id alone, then paints the icon and the text over it, because the two
// parts use different fonts and a single ImGui label is drawn in one.
bool toolbarButton(const char* id, const char* glyph, const char* text, bool enabled, bool primary, const FrameLook& look) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImFont* icon = look.iconSmall ? look.iconSmall : ImGui::GetFont();
    ImFont* font = look.actionFont ? look.actionFont : ImGui::GetFont();
    const float iconWidth = icon->CalcTextSizeA(icon->FontSize, FLT_MAX, 0, glyph).x;
    const float textWidth = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text).x;
    // With a scale of 1, frame padding of 8, an icon 16 wide and text 60 wide, the width is 16 +
    // 16 + 6 + 60 = 98. The content is 82 wide, so centring it below starts it 8 pixels in, which
    // equals the padding.
    const ImVec2 size(2 * style.FramePadding.x + iconWidth + 6 * look.s + textWidth, ImGui::GetFrameHeight());
    // Created only for a primary button and held until the function returns, so it is still alive
    // when the text colour is read below.
    std::optional<PrimaryButtonColors> colors;
    if (primary) colors.emplace();
    ImGui::BeginDisabled(!enabled);
    // The position has to be taken before the button is submitted, since submitting it moves the
    // cursor.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const bool pressed = TactileButton(id, size);
    // Read inside the disabled block, where ImGui lowers the style alpha, so the hand-drawn icon
    // and text fade along with a disabled button.
    const ImU32 color = ImGui::GetColorU32(ImGuiCol_Text);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float left = pos.x + (size.x - (iconWidth + 6 * look.s + textWidth)) * 0.5f;
    draw->AddText(icon, icon->FontSize, ImVec2(left, pos.y + (size.y - icon->FontSize) * 0.5f), color, glyph);
    draw->AddText(font, font->FontSize, ImVec2(left + iconWidth + 6 * look.s, pos.y + (size.y - font->FontSize) * 0.5f),
                  color, text);
    ImGui::EndDisabled();
    return pressed && enabled;
}

// The address shortened to `avail` pixels: whole when it fits, else halves shrunk from the
// longer side, never below the keep-ends form.
std::string fitAddress(const std::string& address, ImFont* font, float size, float avail, int front, int back) {
    // The shortest form this function returns for a long address, used when no wider cut fits.
    const std::string keepEnds = util::truncateKeepEnds(address, front, back);
    auto width = [&](const std::string& text) { return font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str()).x; };
    if (width(address) <= avail) return address;
    // An address no longer than front + back has no middle to shrink, and a zero or negative width
    // can fit nothing, so both cases skip the search.
    if (avail <= 0 || static_cast<int>(address.size()) <= front + back) return keepEnds;
    // Starts from the whole address split in two; for an odd length the tail gets the extra
    // character. With 78 characters and limits of 20 and 17, the first trial is 39 + 39, then 38 +
    // 39, then 38 + 38, losing one character per round.
    std::size_t head = address.size() / 2;
    std::size_t tail = address.size() - head;
    for (;;) {
        // The separator is a single ellipsis character in UTF-8. It is measured together with both
        // ends, so the result that is returned fits as a whole.
        const std::string trial = util::joinEnds(address, head, tail, "\xE2\x80\xA6");
        if (width(trial) <= avail) return trial;
        // Ends the loop before the kept characters would drop to front + back. With 20 and 17 the
        // last trial keeps 38 characters; if that is still too wide, the keep-ends form is
        // returned even though it may exceed the width.
        if (static_cast<int>(head + tail) - 1 <= front + back) return keepEnds;
        // A tie takes from the head, so the two halves never differ by more than one character.
        if (tail > head) {
            --tail;
        } else {
            --head;
        }
    }
}

// Requests gathered while the list is being drawn. They are carried out only after the loop,
// because deleting an entry inside it would shift the book under the indices and references still
// in use. They carry no index: the renderer sets selectedIndex first, and the action works on the
// selection.
struct RowActions {
    bool copy = false;
    bool edit = false;
    bool remove = false;
    bool contextMenu = false;
};

// A click selects (a double click edits); a right click selects, disarms and asks for the menu.
void rowClicks(DialogHost& host, int index, bool clicked, RowActions& actions) {
    // The right-click test below asks about the last submitted ImGui item, so this function must
    // be called after the row's Selectable and before another item is added.
    ContactSelection& selection = page().selection;
    if (clicked) {
        selection.select(index);
        // Selecting comes first because openContactEdit receives no index and relies on the
        // current selection.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) openContactEdit(host);
    }
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
        selection.selectedIndex = index;
        // Dropping the pending delete means that opening the menu never leaves a row armed by an
        // earlier delete request.
        selection.pendingDeleteIndex = -1;
        actions.contextMenu = true;
    }
}

// Cards and List rows; returns what the row asked for.
void drawRows(DialogHost& host, const std::vector<int>& visible, const FrameLook& look, RowActions& actions) {
    PageState& p = page();
    const AddressBook& book = host.addressBook();
    const ColorPalette& palette = GetColorPalette();
    Typography& type = Typography::instance();
    const bool cards = p.view == ContactsViewMode::Cards;
    const float s = look.s;
    // Avatar radius. Row height follows from it: at scale 1 and list scale 1 the radius is 15, so
    // a card is 16 + 30 = 46 high and a list row 12 + 30 = 42.
    const float r = 15 * s * p.listScale;
    const float h = (cards ? 16 : 12) * s + 2 * r;
    const float gap = cards ? 8 * s : 0;
    ImFont* labelFont = type.font(TypeStyle::Subtitle2);
    ImFont* addressFont = type.font(TypeStyle::Caption);
    if (!labelFont) labelFont = ImGui::GetFont();
    if (!addressFont) addressFont = ImGui::GetFont();
    ImFont* iconSmall = look.iconSmall ? look.iconSmall : ImGui::GetFont();
    // Side of the square click area of one row button: the icon size plus 4 scaled pixels on each
    // side.
    const float b = 8 * s + iconSmall->FontSize;
    ImDrawList* draw = ImGui::GetWindowDrawList();

    // The placeholder is painted straight onto the window's draw list and adds no ImGui items, so
    // it is placed from the window's own position and size and does not affect the scroll range.
    if (visible.empty()) {
        const float areaHeight = ImGui::GetWindowHeight();
        ImFont* large = type.iconFont(2);
        if (!large) large = ImGui::GetFont();
        const float width = ImGui::GetWindowWidth();
        const ImVec2 origin = ImGui::GetWindowPos();
        const float iconWidth = large->CalcTextSizeA(large->FontSize, FLT_MAX, 0, kGlyphEmpty).x;
        draw->AddText(large, large->FontSize, ImVec2(origin.x + (width - iconWidth) * 0.5f, origin.y + 0.32f * areaHeight),
                      palette.onSurfaceDisabled, kGlyphEmpty);
        // The choice depends on the whole book, not on the filtered list: with no entries stored
        // the page says the book is empty, otherwise that nothing matched.
        const char* message = tr(book.entries.empty() ? "address_book_empty" : "contacts_search_no_match");
        ImFont* body = type.font(TypeStyle::Body2);
        if (!body) body = ImGui::GetFont();
        const float textWidth = body->CalcTextSizeA(body->FontSize, FLT_MAX, 0, message).x;
        draw->AddText(body, body->FontSize,
                      ImVec2(origin.x + (width - textWidth) * 0.5f, origin.y + 0.32f * areaHeight + large->FontSize + 8 * s),
                      palette.onSurfaceMedium, message);
        return;
    }

    for (std::size_t row = 0; row < visible.size(); ++row) {
        const int index = visible[row];
        const AddressBook::Entry& entry = book.entries[static_cast<std::size_t>(index)];
        // Ids come from the entry's index in the book and not from its place on screen, so
        // filtering or sorting does not change the id of a row.
        ImGui::PushID(index);
        if (row > 0 && gap > 0) ImGui::Dummy(ImVec2(0, gap - ImGui::GetStyle().ItemSpacing.y));
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const float width = ImGui::GetContentRegionAvail().x;
        const ImVec2 max(min.x + width, min.y + h);
        const bool selected = p.selection.selectedIndex == index;
        // The Selectable serves only for hit testing. Its own highlight colours are made
        // transparent so that the fill drawn below is the only background.
        ImGui::PushStyleColor(ImGuiCol_Header, 0);
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, 0);
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, 0);
        // The overlap flag lets the small buttons submitted later on top of this row receive hover
        // and clicks; without it the row would claim the mouse first.
        const bool clicked = ImGui::Selectable("##it", selected, ImGuiSelectableFlags_AllowDoubleClick |
                                                                     ImGuiSelectableFlags_AllowItemOverlap,
                                               ImVec2(width, h));
        ImGui::PopStyleColor(3);
        const bool hovered = ImGui::IsItemHovered();
        rowClicks(host, index, clicked, actions);
        if (hovered && !selected) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

        if (cards) {
            const ImU32 fill = selected ? WithAlpha(palette.primary, 0x2A)
                                        : WithAlpha(palette.onSurface, hovered ? 0x1A : 0x0C);
            draw->AddRectFilled(min, max, fill, 10 * s);
            if (selected) draw->AddRect(min, max, WithAlpha(palette.primary, 0x96), 10 * s, 0, 1.6f * s);
        } else {
            if (selected || hovered) {
                draw->AddRectFilled(min, max, selected ? WithAlpha(palette.primary, 0x22) : WithAlpha(palette.onSurface, 0x10));
            }
            draw->AddLine(ImVec2(min.x + 12 * s, max.y - 1), ImVec2(max.x - 12 * s, max.y - 1),
                          WithAlpha(palette.onSurface, 0x18));
        }

        const bool shielded = IsShieldedContact(entry.address);
        AvatarLook avatar;
        avatar.scale = s;
        avatar.letterFont = labelFont;
        avatar.iconFont = look.iconSmall;
        // Rows scrolled out of view are still submitted, but their avatars are told not to
        // animate.
        avatar.animate = ImGui::IsRectVisible(min, max);
        avatar.shape = p.shape;
        // These bounds describe a strip as wide as the row is high at the left edge, used by the
        // LeftTab shape. The rounding matches the card's corners so the strip follows its outline.
        avatar.tabMin = min;
        avatar.tabMax = ImVec2(min.x + h, max.y);
        avatar.tabRounding = cards ? 10 * s : 0;
        DrawContactAvatar(draw, ImVec2(min.x + 12 * s + r, (min.y + max.y) * 0.5f), r, entry, shielded,
                          contactBadgeColor(shielded, look.light), look.light, avatar);

        // An entry with no scope counts as global, the same as one marked "global" explicitly. The
        // table view applies the same test.
        const bool global = entry.scope.empty() || entry.scope == "global";
        // Text starts 12 scaled pixels after the avatar. For a card at scale 1 that is 46 + 12 =
        // 58 from the left edge with the tab shape, and 12 + 30 + 12 = 54 with the others.
        const float textLeft = p.shape == ContactAvatarShape::LeftTab ? min.x + h + 12 * s : min.x + 24 * s + 2 * r;
        const float textRight = max.x - 12 * s - 6 * s - 3 * b - (global ? b : 0);
        const float labelSize = labelFont->FontSize * p.listScale;
        const float addressSize = addressFont->FontSize * p.listScale;
        const float top = min.y + (h - (labelSize + 3 * s + addressSize)) * 0.5f;
        // A hovered row skips the shortening and uses the full address; the clip rectangle below
        // cuts off whatever does not fit.
        const std::string address = hovered ? entry.address
                                            : fitAddress(entry.address, addressFont, addressSize, textRight - textLeft,
                                                         p.front, p.back);
        // On a very narrow row textRight can fall left of textLeft. Taking the larger of the two
        // gives an empty clip rectangle rather than an inverted one.
        draw->PushClipRect(ImVec2(textLeft, min.y), ImVec2(std::max(textLeft, textRight), max.y), true);
        draw->AddText(labelFont, labelSize, ImVec2(textLeft, top), palette.onSurface, entry.label.c_str());
        draw->AddText(addressFont, addressSize, ImVec2(textLeft, top + labelSize + 3 * s), palette.onSurfaceMedium,
                      address.c_str());
        draw->PopClipRect();

        float right = max.x - 12 * s;
        if (global) {
            const float glyphWidth = iconSmall->CalcTextSizeA(iconSmall->FontSize, FLT_MAX, 0, kGlyphGlobal).x;
            right = max.x - 12 * s - 6 * s - 3 * b;
            draw->AddText(iconSmall, iconSmall->FontSize,
                          ImVec2(right + (b - glyphWidth) * 0.5f, (min.y + max.y - iconSmall->FontSize) * 0.5f),
                          palette.onSurfaceMedium, kGlyphGlobal);
            right -= 8 * s;
        }
        if (selected || hovered) {
            // The row buttons move the layout cursor to absolute positions. Saving it here and
            // restoring it after the loop makes the next row start below this one.
            const ImVec2 resume = ImGui::GetCursorScreenPos();
            struct Action {
                const char* glyph;
                const char* tip;
                bool* flag;
            };
            // Laid out from right to left, so on screen the order reads copy, edit, delete. Delete
            // must stay at position 0, because the error colour for an armed row is tied to that
            // position.
            const Action list[] = {{kGlyphDelete, "delete", &actions.remove},
                                   {kGlyphEdit, "edit", &actions.edit},
                                   {kGlyphCopy, "copy_address", &actions.copy}};
            for (int i = 0; i < 3; ++i) {
                right -= b;
                const ImVec2 at(right, (min.y + max.y - b) * 0.5f);
                ImGui::SetCursorScreenPos(at);
                ImGui::PushID(100 + i);
                const bool pressed = ImGui::InvisibleButton("##act", ImVec2(b, b));
                const bool over = ImGui::IsItemHovered();
                ImGui::PopID();
                if (over) {
                    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                    ThemedTooltip("%s", tr(list[i].tip));
                }
                ImU32 color = over ? palette.onSurface : palette.onSurfaceMedium;
                if (i == 0 && p.selection.pendingDeleteIndex == index) color = ErrorTextColor();
                const float glyphWidth = iconSmall->CalcTextSizeA(iconSmall->FontSize, FLT_MAX, 0, list[i].glyph).x;
                draw->AddText(iconSmall, iconSmall->FontSize,
                              ImVec2(at.x + (b - glyphWidth) * 0.5f, at.y + (b - iconSmall->FontSize) * 0.5f), color,
                              list[i].glyph);
                if (pressed) {
                    // The flag does not say which row was meant, so the row becomes the selection
                    // before the request is recorded.
                    p.selection.selectedIndex = index;
                    *list[i].flag = true;
                }
                right -= 2 * s;
            }
            ImGui::SetCursorScreenPos(resume);
        }
        ImGui::PopID();
    }
    // A left click on bare list background clears the selection and any pending delete. The item
    // test keeps clicks on rows and their buttons from counting.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsWindowHovered() && !ImGui::IsAnyItemHovered()) {
        p.selection.selectedIndex = -1;
        p.selection.pendingDeleteIndex = -1;
    }
}

void drawTable(DialogHost& host, std::vector<int>& visible, const FrameLook& look, RowActions& actions) {
    PageState& p = page();
    const AddressBook& book = host.addressBook();
    const ColorPalette& palette = GetColorPalette();
    Typography& type = Typography::instance();
    const float s = look.s;
    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Sortable | ImGuiTableFlags_RowBg |
                                  ImGuiTableFlags_ScrollY;
    // ImGui wants EndTable only after BeginTable returned true, so the early return must not call
    // it.
    if (!ImGui::BeginTable("AddressBookTable", 3, flags)) return;
    // Keeps the header row in place while the body scrolls.
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn(tr("label"), ImGuiTableColumnFlags_DefaultSort | ImGuiTableColumnFlags_WidthStretch, 1.5f);
    ImGui::TableSetupColumn(tr("address_label"), ImGuiTableColumnFlags_WidthStretch, 2.6f);
    ImGui::TableSetupColumn(tr("notes"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableHeadersRow();
    // The list is rebuilt on every frame, so the sort runs on every frame too and not just when
    // the header changes. It reorders the caller's vector in place, which lets handleKeyboard step
    // through rows in the order shown.
    if (const ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs(); specs && specs->SpecsCount > 0) {
        SortContactsByColumn(book, visible, specs->Specs[0].ColumnIndex,
                             specs->Specs[0].SortDirection == ImGuiSortDirection_Descending);
    }
    ImFont* caption = type.font(TypeStyle::Caption);
    ImFont* subtitle = type.font(TypeStyle::Subtitle2);
    ImFont* iconSmall = look.iconSmall ? look.iconSmall : ImGui::GetFont();
    for (int index : visible) {
        const AddressBook::Entry& entry = book.entries[static_cast<std::size_t>(index)];
        const bool shielded = IsShieldedContact(entry.address);
        const PackedColor badge = contactBadgeColor(shielded, look.light);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::PushID(index);
        const float line = ImGui::GetTextLineHeight();
        const ImVec2 cell = ImGui::GetCursorScreenPos();
        AvatarLook avatar;
        avatar.scale = s;
        avatar.letterFont = caption ? caption : ImGui::GetFont();
        avatar.iconFont = look.iconSmall;
        avatar.animate = ImGui::IsRectVisible(cell, ImVec2(cell.x + line, cell.y + line));
        // The tab shape needs the bounds of a row strip, which are not set here, so the table
        // shows a square of one text line instead.
        avatar.shape = p.shape == ContactAvatarShape::LeftTab ? ContactAvatarShape::Square : p.shape;
        DrawContactAvatar(ImGui::GetWindowDrawList(), ImVec2(cell.x + line * 0.5f, cell.y + line * 0.5f), line * 0.5f,
                          entry, shielded, badge, look.light, avatar);
        ImGui::Dummy(ImVec2(line, line));
        ImGui::SameLine(0, 6 * s);
        // Spans all columns so that a click anywhere in the row selects it, although it is
        // submitted in the first column.
        const bool clicked = ImGui::Selectable(entry.label.c_str(), p.selection.selectedIndex == index,
                                               ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick);
        rowClicks(host, index, clicked, actions);
        ImGui::TableSetColumnIndex(1);
        if (subtitle) ImGui::PushFont(subtitle);
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(badge), "%s", shielded ? "Z" : "T");
        if (subtitle) ImGui::PopFont();
        ImGui::SameLine(0, 6 * s);
        ImGui::TextUnformatted(util::truncateKeepEnds(entry.address, p.front, p.back).c_str());
        if (ImGui::IsItemHovered()) ThemedTooltip("%s", entry.address.c_str());
        if (entry.scope.empty() || entry.scope == "global") {
            ImGui::SameLine(0, 8 * s);
            ImGui::PushFont(iconSmall);
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(palette.onSurfaceMedium), "%s", kGlyphGlobal);
            ImGui::PopFont();
            if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr("contact_global_badge_tt"));
        }
        ImGui::TableSetColumnIndex(2);
        ImGui::TextUnformatted(entry.notes.c_str());
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void handleKeyboard(DialogHost& host, const std::vector<int>& visible) {
    PageState& p = page();
    // Shortcuts stay off while the search box or another widget is active, while the contact form
    // is open, or when there is nothing to move through. Otherwise an Enter or Delete meant for a
    // text field would also act on the selected contact.
    if (p.searchActive || ImGui::IsAnyItemActive() || ContactFormOpen() || visible.empty()) return;
    // The arrows accept key repeat so that holding one keeps moving. The other shortcuts refuse
    // it, so a held Delete counts as one press and cannot run the delete twice.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow), true)) {
        MoveContactSelection(p.selection, visible, ContactKey::Down);
    } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow), true)) {
        MoveContactSelection(p.selection, visible, ContactKey::Up);
    } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
               ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false)) {
        openContactEdit(host);
    } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete), false)) {
        deleteSelectedContact(host);
    } else if (ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_C), false)) {
        copySelectedContactAddress(host);
    }
}

void settingsDialog(DialogHost& host, const FrameLook& look) {
    PageState& p = page();
    if (!p.settingsDialogOpen) return;
    const float s = look.s;
    const OverlayDialogOptions options = StandardOverlay(tr("contacts_settings_title"), &p.settingsDialogOpen, 460, "contactsettings");
    // When this returns false the dialog has not been started, so EndOverlayDialog is skipped as
    // well.
    if (!BeginOverlayDialog(options)) return;

    const float width = ImGui::GetContentRegionAvail().x;
    // Same formula as the card height in drawRows, so the preview grows with the list scale. At
    // scale 1 a row is 46 high and the panel is 92 + 8 + 20 = 120: two rows, the gap between them,
    // and 10 above and below.
    const float rowHeight = 16 * s + 2 * 15 * s * p.listScale;
    const float panelHeight = 2 * rowHeight + 8 * s + 20 * s;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    DrawGlassPanel(draw, min, ImVec2(min.x + width, min.y + panelHeight));
    // Sample entries that live only for this call and are never added to the address book.
    AddressBook::Entry first;
    first.label = "Ada Lovelace";
    first.address = "zs1preview0shielded0contact0demo0address0q9k";
    AddressBook::Entry second;
    second.label = "Node Ops";
    second.address = "t1PreviewTransparentContactDemoAddr8xQ";
    DrawContactPreviewRow(draw, ImVec2(min.x + 10 * s, min.y + 10 * s), width - 20 * s, first, p.shape, p.listScale, s,
                          look.light, p.front, p.back);
    DrawContactPreviewRow(draw, ImVec2(min.x + 10 * s, min.y + 10 * s + rowHeight + 8 * s), width - 20 * s, second,
                          p.shape, p.listScale, s, look.light, p.front, p.back);
    // The panel and its rows are painted at explicit positions; this item reserves their space so
    // the controls start beneath them.
    ImGui::Dummy(ImVec2(width, panelHeight));

    Settings* settings = host.settings();
    ImGui::TextUnformatted(tr("contacts_avatar_shape"));
    ImGui::SameLine();
    const char* shapes[] = {tr("contacts_shape_circle"), tr("contacts_shape_square"), tr("contacts_shape_tab")};
    const float controlWidth = 210 * s;
    const ImVec2 controlPos(ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x - controlWidth,
                            ImGui::GetCursorScreenPos().y);
    ImFont* caption = Typography::instance().font(TypeStyle::Caption);
    const int picked = SegmentedControl(draw, controlPos, controlWidth, ImGui::GetFrameHeight(), shapes, 3,
                                        static_cast<int>(p.shape), caption ? caption : ImGui::GetFont(),
                                        "##contactsShape", 2 * s);
    ImGui::Dummy(ImVec2(0, ImGui::GetFrameHeight()));
    // A negative result means no pick. Comparing with the current shape avoids saving the settings
    // when the active segment is chosen again.
    if (picked >= 0 && picked != static_cast<int>(p.shape)) {
        p.shape = static_cast<ContactAvatarShape>(picked < 3 ? picked : 0);
        if (settings) {
            settings->contacts_avatar_shape = static_cast<int>(p.shape);
            saveSettings(host);
        }
    }

    ImGui::TextUnformatted(tr("contacts_list_scale"));
    ImGui::SameLine();
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - controlWidth);
    ImGui::SetNextItemWidth(controlWidth);
    float scale = p.listScale;
    if (ImGui::SliderFloat("##contactsScale", &scale, 0.8f, 1.5f, "%.2fx", ImGuiSliderFlags_AlwaysClamp)) {
        // The preview above has already been drawn with the old scale, so a new value shows there
        // from the next frame.
        p.listScale = std::clamp(scale, 0.8f, 1.5f);
        if (settings) {
            settings->contacts_list_scale = p.listScale;
            saveSettings(host);
        }
    }

    ImGui::Dummy(ImVec2(0, 8 * s));
    ImFont* font = look.actionFont ? look.actionFont : ImGui::GetFont();
    const char* done = tr("chat_settings_done");
    const float doneWidth = 28 * s + 2 * ImGui::GetStyle().FramePadding.x +
                            font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, done).x;
    {
        // The extra scope ends the lifetime of the primary colours right after the button, before
        // the dialog is closed.
        const PrimaryButtonColors primary;
        if (CenteredButton(done, doneWidth, font)) p.settingsDialogOpen = false;
    }
    EndOverlayDialog();
}

}  // namespace

// Hands out a reference to the live selection, so a change made through it is what the toolbar,
// the rows and the keyboard see.
ContactSelection& ContactsSelection() { return page().selection; }

// Only raises the flag; the dialog appears when RenderContactsTab reaches settingsDialog. Pressed
// from the toolbar, that happens within the same frame.
void openContactsSettings() { page().settingsDialogOpen = true; }

void deleteSelectedContact(DialogHost& host) {
    // The work is done by the similarly named function with a capital D; this one turns its
    // outcome into a notification. Armed stays silent because the toolbar button then changes its
    // text to a confirmation and the row's delete icon takes the error colour.
    switch (DeleteSelectedContact(host.addressBook(), page().selection)) {
        case DeleteOutcome::Deleted:
            Notifications::instance().success(tr("address_book_deleted"));
            break;
        case DeleteOutcome::SaveFailed:
            Notifications::instance().error(tr("address_book_save_failed"));
            break;
        case DeleteOutcome::Armed:
        case DeleteOutcome::Nothing:
            break;
    }
}

void copySelectedContactAddress(DialogHost& host) {
    const ContactSelection& selection = page().selection;
    const AddressBook& book = host.addressBook();
    // Guards the index below. The toolbar checks validity before drawing its buttons, but the
    // popup and the keyboard shortcut do not, and a delete may have happened since the toolbar's
    // check.
    if (!selection.valid(book)) return;
    ImGui::SetClipboardText(book.entries[static_cast<std::size_t>(selection.selectedIndex)].address.c_str());
    Notifications::instance().push(tr("address_copied"), NotificationLevel::Info,
                                   Notifications::durationFor("duration-info", 1.0f));
}

void RenderContactsTab(DialogHost& host) {
    PageState& p = page();
    // The count covers one frame, so it has to be reset before any avatar is drawn.
    avatarLoadsThisFrame = 0;
    readSettings(host);
    UISchema& schema = UISchema::instance();
    const int front = schema.label(kSection, "address-front-label").truncate;
    const int back = schema.label(kSection, "address-back-label").truncate;
    p.front = front > 0 ? front : 20;
    p.back = back > 0 ? back : 17;
    FrameLook look;
    look.s = UiScale();
    look.light = ContactSurfaceIsLight();
    const ButtonStyle action = schema.button(kSection, "action-button");
    look.actionFont = schema.fontByName(action.font.empty() ? "button" : action.font);
    look.iconSmall = Typography::instance().iconFont(0);
    const float s = look.s;

    AddressBook& book = host.addressBook();
    const std::string walletScope = host.walletScopeId();
    // Done before the list is filtered, so entries whose scope changes here are judged by their
    // new scope in this same frame. With two or more known wallets, or no scope id, the book is
    // left alone.
    if (!walletScope.empty() && host.knownWalletCount() <= 1) book.migrateLegacyScopes(walletScope);

    // The outer child has no scrolling of its own; the list or table inside it scrolls, which
    // keeps the toolbar, search box and count in place.
    ImGui::BeginChild("##ContactsScroll", ImVec2(0, 0), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);

    const bool valid = p.selection.valid(book);
    if (toolbarButton("##ab_add", kGlyphAdd, tr("address_book_add_new"), true, true, look)) openContactAdd();
    ImGui::SameLine();
    if (toolbarButton("##ab_edit", kGlyphEdit, tr("edit"), valid, false, look)) openContactEdit(host);
    ImGui::SameLine();
    // The confirmation text shows only while the pending index is the selected one, so selecting
    // another contact brings back the plain delete label.
    const bool armed = valid && p.selection.pendingDeleteIndex == p.selection.selectedIndex;
    if (toolbarButton("##ab_del", kGlyphDelete, tr(armed ? "address_book_confirm_delete" : "delete"), valid, false, look)) {
        deleteSelectedContact(host);
    }
    ImGui::SameLine();
    if (toolbarButton("##ab_copy", kGlyphCopy, tr("copy_address"), valid, false, look)) copySelectedContactAddress(host);
    ImGui::SameLine();
    const float frame = ImGui::GetFrameHeight();
    // Width of the view switch, a gap and the square settings button, which are pushed to the
    // right edge together. With 400 pixels left, scale 1 and a frame height of 24, the group is
    // 162 wide and moves right by 238. When space runs out the shift is zero, so it never moves
    // back over the buttons.
    const float group = 132 * s + 6 * s + frame;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - group));
    const ImVec2 controlPos = ImGui::GetCursorScreenPos();
    const char* views[] = {kGlyphCards, kGlyphList, kGlyphTable};
    const int view = SegmentedControl(ImGui::GetWindowDrawList(), controlPos, 132 * s, frame, views, 3,
                                      static_cast<int>(p.view), look.iconSmall ? look.iconSmall : ImGui::GetFont(),
                                      "##contactsView", 2 * s);
    if (view >= 0) {
        p.view = static_cast<ContactsViewMode>(view <= 2 ? view : 0);
        if (Settings* settings = host.settings()) {
            settings->contacts_view_mode = static_cast<int>(p.view);
            saveSettings(host);
        }
    }
    ImGui::SetCursorScreenPos(ImVec2(controlPos.x + 132 * s + 6 * s, controlPos.y));
    IconButtonStyle settingsStyle;
    settingsStyle.tooltip = tr("contacts_settings_tip");
    settingsStyle.handCursor = true;
    if (IconButton("##contactsSettings", kGlyphSettings, look.iconSmall, ImVec2(frame, frame), settingsStyle)) {
        openContactsSettings();
    }

    ImGui::SetNextItemWidth(std::min(700 * s, ImGui::GetContentRegionAvail().x));
    ImGui::InputTextWithHint("##ContactSearch", tr("contacts_search_placeholder"), p.search.data(), p.search.size());
    p.searchActive = ImGui::IsItemActive();
    const std::string query = toLowerAscii(p.search.data());

    // Built after the toolbar has run, so a contact deleted there is already gone. The values are
    // indices into the book's entries, not copies.
    std::vector<int> visible = VisibleContacts(book, query, walletScope);
    // The table sorts by its own header choice, so only the other two views use the fixed order by
    // label.
    if (p.view != ContactsViewMode::Table) SortContactsByLabel(book, visible);

    const float lineHeight = ImGui::GetTextLineHeightWithSpacing();
    // Leaves one text line and its spacing for the count below. With 600 pixels available, a line
    // step of 20 and spacing of 4, the list gets 576. The minimum of 120 scaled pixels keeps it
    // usable in a short window.
    const float height = std::max(120 * s, ImGui::GetContentRegionAvail().y - (lineHeight + ImGui::GetStyle().ItemSpacing.y));
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 areaMin = ImGui::GetCursorScreenPos();
    GlassPanelSpec panel;
    panel.rounding = ResponsiveLayout.glassRounding * s;
    panel.fillAlpha = 14;
    panel.borderAlpha = 34;
    panel.borderWidth = 1;
    DrawGlassPanel(ImGui::GetWindowDrawList(), areaMin, ImVec2(areaMin.x + width, areaMin.y + height), panel);

    RowActions actions;
    // Child windows read their padding and background when they begin, so both are pushed before
    // BeginChild. The padding also needs AlwaysUseWindowPadding, since ImGui ignores it for
    // children without a border.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12 * s, 10 * s));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, 0);
    if (p.view == ContactsViewMode::Table) {
        ImGui::BeginChild("##contactTable", ImVec2(width, height), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
        drawTable(host, visible, look, actions);
    } else {
        ImGui::BeginChild("##contactList", ImVec2(width, height), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
        ApplySmoothScroll(12);
        drawRows(host, visible, look, actions);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();

    if (actions.copy) copySelectedContactAddress(host);
    if (actions.edit) openContactEdit(host);
    if (actions.remove) deleteSelectedContact(host);
    // The popup is opened here and not inside the row, because OpenPopup and BeginPopup must see
    // the same ImGui id stack, and the row adds its own ids and a child window.
    if (actions.contextMenu) ImGui::OpenPopup("##contactCtx");
    if (ImGui::BeginPopup("##contactCtx")) {
        if (ImGui::MenuItem(tr("copy_address"))) copySelectedContactAddress(host);
        if (ImGui::MenuItem(tr("edit"))) openContactEdit(host);
        ImGui::Separator();
        if (ImGui::MenuItem(tr("delete"))) deleteSelectedContact(host);
        ImGui::EndPopup();
    }
    handleKeyboard(host, visible);

    // Counts the whole book, regardless of search or wallet scope. The number is used twice: to
    // pick the plural form and to fill in the text.
    const std::size_t total = book.entries.size();
    ImGui::TextUnformatted(formatText(I18n::instance().translatePlural("address_book_count", static_cast<long long>(total)), total).c_str());
    ImGui::EndChild();

    // Drawn after the page's child window has ended, so neither the form nor the settings dialog
    // is nested inside it.
    RenderContactForm(host, walletScope);
    settingsDialog(host, look);
}

}  // namespace zentara::ui
