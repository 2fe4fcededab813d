/*
 * Draws the address list of the balance page: the title, a filter row, two buttons that create
 * addresses, a scrolling glass panel of rows and a count line. RenderSharedAddressList gathers and
 * filters the rows anew each frame, then passes them to renderRows, which paints them by hand on
 * the draw list and tests the mouse itself. What must last between frames (filter text, check
 * boxes, selection, the press or drag in progress) lives in the one AddressListState that
 * SharedAddressListState returns. A left press on a row is only recorded; applyRelease decides in
 * a later frame whether it was a copy, a reorder or a transfer.
 */
#include "ui/pages/address_list.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/balance_draw.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/send_form_state.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/render/scroll_fade.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "ui/widgets/widget_state.h"
#include "util/format/text_format.h"
#include "util/logger.h"

namespace zentara::ui {

using namespace balance;

namespace {

constexpr const char* kSection = "tabs.balance";
// These glyphs lie in Unicode's private use area, so they mean something only in the icon font;
// ordinary text fonts have no agreed picture for them.
constexpr const char* kStarFilled = "\xEE\xA0\xB8";   // U+E838
constexpr const char* kStarOutline = "\xEE\xA0\xBA";  // U+E83A
constexpr const char* kEyeOpen = "\xEE\xA3\xB4";      // U+E8F4
constexpr const char* kEyeCrossed = "\xEE\xA3\xB5";   // U+E8F5
constexpr const char* kShieldGlyph = "\xEE\xA7\xA0";  // U+E9E0
constexpr const char* kCircleGlyph = "\xEE\xBD\x8A";  // U+EF4A
constexpr const char* kPickaxeGlyph = "\xEE\x80\x81"; // U+E001

// The colours that renderRows needs beyond the general palette, looked up once per call rather
// than once per row.
struct ListColors {
    PackedColor shielded, transparent, favoriteFill, favoriteBorder, favoriteIcon, favoriteOutline;
    PackedColor buttonFill, buttonFillHover, buttonBorder, buttonBorderHover, rowHover, rowSelect, divider;
};

// Pairs each theme variable with a built-in colour, for example an amber of alpha 40 for the
// favourite fill. Nothing is cached here, unlike in balanceShadow: renderRows calls this in every
// frame it draws.
ListColors resolveColors() {
    const ColorPalette& p = GetColorPalette();
    const auto rgba = [](int r, int g, int b, int a) { return packColor(r, g, b, a); };
    ListColors c{};
    c.shielded = Resolve("var(--accent-shielded)", p.success);
    c.transparent = Resolve("var(--accent-transparent)", p.warning);
    c.favoriteFill = Resolve("var(--favorite-fill)", rgba(255, 200, 50, 40));
    c.favoriteBorder = Resolve("var(--favorite-border)", rgba(255, 200, 50, 100));
    c.favoriteIcon = Resolve("var(--favorite-icon)", rgba(255, 200, 50, 255));
    c.favoriteOutline = Resolve("var(--favorite-outline)", rgba(255, 200, 50, 120));
    c.buttonFill = Resolve("var(--row-button-fill)", rgba(255, 255, 255, 12));
    c.buttonFillHover = Resolve("var(--row-button-fill-hover)", rgba(255, 255, 255, 25));
    c.buttonBorder = Resolve("var(--row-button-border)", rgba(255, 255, 255, 25));
    c.buttonBorderHover = Resolve("var(--row-button-border-hover)", rgba(255, 255, 255, 50));
    c.rowHover = Resolve("var(--row-hover)", rgba(255, 255, 255, 15));
    c.rowSelect = Resolve("var(--row-select)", rgba(255, 255, 255, 20));
    c.divider = Resolve("var(--sidebar-divider)", rgba(255, 255, 255, 15));
    return c;
}

// The balance's shadow colour, resolved again after a schema reload.
PackedColor balanceShadow() {
    // The starting value ~0u stands for "not resolved yet": it differs from an ordinary generation
    // number, so the first call resolves the colour and later calls reuse it until the number
    // changes.
    static uint32_t generation = ~0u;
    static PackedColor shadow = 0;
    if (generation != UISchema::instance().generation()) {
        generation = UISchema::instance().generation();
        shadow = Resolve("var(--text-shadow)", packColor(0, 0, 0, 120));
    }
    return shadow;
}

// Measures the glyph at the font's own size and steps back by half of it. A glyph 20 wide and 24
// high centred on (100, 50) is drawn from (90, 38).
void centredGlyph(ImDrawList* draw, ImFont* font, const char* glyph, ImVec2 centre, PackedColor color) {
    const ImVec2 size = TextSize(font, font->FontSize, glyph);
    Text(draw, font, font->FontSize, ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), color, glyph);
}

// A favourite or hide button; true when clicked.
bool rowButton(ImDrawList* draw, ImFont* iconFont, ImVec2 min, float size, const char* glyph, PackedColor fill,
               PackedColor border, PackedColor glyphColor, bool hovered, float s) {
    const ImVec2 max(min.x + size, min.y + size);
    draw->AddRectFilled(min, max, fill, 6 * s);
    draw->AddRect(min, max, border, 6 * s, 0, s);
    centredGlyph(draw, iconFont, glyph, ImVec2(min.x + size / 2, min.y + size / 2), glyphColor);
    // Acts on the press, not on the release, because IsMouseClicked is true just in the frame the
    // button goes down. No Dear ImGui item is created, so the caller must pass a hovered that was
    // tested against this same square and must itself keep the press from reaching the row below.
    return hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

// Must run directly after the last check box is drawn, since it reads that item's rectangle to
// learn where the filters end.
void renderHeaderButtons(WalletPagesHost& app, AddressListState& list, float hFactor) {
    UISchema& schema = UISchema::instance();
    const float s = Scale();
    const ButtonStyle style = schema.button(kSection, "address-button");
    // A style width or gap of zero or less counts as unset. With both unset and a scale of 1, the
    // two buttons take 2 * 140 + 8 = 288 pixels.
    const float w = (style.width > 0 ? style.width : 140.0f) * s;
    const float total = 2 * w + (style.gap > 0 ? style.gap : 8.0f) * s;
    const float windowWidth = ImGui::GetWindowWidth();
    float x = AddressButtonsX(windowWidth, total, SizeOr(kSection, "button-row-right-margin", 16),
                              Size(kSection, "buttons-position") * hFactor, Size(kSection, "min-buttons-position"));
    // Never over the check boxes: right after them when the buttons fit there, else a line lower.
    const float afterFilters = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetStyle().ItemSpacing.x;
    // With a total of 288 in a window 800 wide and x at 496: filters that end at 450 leave the
    // buttons at 496; filters that end at 505 push them to 505, as 793 still fits; at 520 they
    // would reach 808, so no SameLine is called and they start on the next line.
    if (x >= afterFilters) {
        ImGui::SameLine(x);
    } else if (afterFilters + total <= windowWidth) {
        ImGui::SameLine(afterFilters);
    }
    ImFont* font = schema.fontByName(style.font.empty() ? "button" : style.font);
    // Nothing can be created while syncing, nor while no wallet answers, nor in an encrypted
    // wallet, whose reason shows over the buttons.
    const bool disabled = app.state().syncing || !app.canCreateAddresses();
    // Stays empty when the app can create addresses, so buttons that are greyed out merely because
    // of syncing show no tooltip.
    const std::string reason = app.canCreateAddresses() ? std::string() : app.newAddressBlockReason();
    const auto explain = [&reason] {
        // A disabled item does not normally count as hovered, hence the flag. The test looks at
        // the last item drawn, so explain has to be called right after each button and before the
        // next one.
        if (!reason.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            ThemedWrappedTooltip(reason, 360 * Scale());
        }
    };
    // The condition was stored once above, so this call and EndDisabled stay paired even if a
    // click below changes the app's state in between.
    if (disabled) ImGui::BeginDisabled();
    // While a request is running the button only shows moving dots. Its result is ignored, so a
    // click cannot start a second request.
    if (list.generatingZAddress) {
        const std::string dots(util::progressDots(ImGui::GetTime()));
        char label[64];
        std::snprintf(label, sizeof label, "%s%s##shared_z", tr("generating"), dots.c_str());
        TactileButton(label, ImVec2(w, 0), font);
    } else if (TactileButton(LabelWithId("new_z_address", "shared_z").c_str(), ImVec2(w, 0), font)) {
        // Set before the call: should the callback run at once, its reset comes last. In the other
        // order the flag would stay on and the button would show the dots for good.
        list.generatingZAddress = true;
        // A refusal the App has told the user of comes back empty. The new row holds nothing,
        // which "Hide zero balances" hides: the toast is the sign that it was made.
        app.createNewZAddress([](const std::string& address) {
            // The callback captures nothing and looks the state up when it runs, so it does not
            // depend on the list reference of this frame. The flag is cleared before the test for
            // an empty address, which makes the button usable again after a refusal too.
            SharedAddressListState().generatingZAddress = false;
            if (address.empty()) return;
            DEBUG_LOG("Created new z-address: %s\n", address.c_str());
            Notifications::instance().success(tr("new_shielded_created"));
        });
    }
    explain();
    ImGui::SameLine();
    if (TactileButton(LabelWithId("new_t_address", "shared_t").c_str(), ImVec2(w, 0), font)) {
        app.createNewTAddress([](const std::string& address) {
            if (address.empty()) return;
            DEBUG_LOG("Created new t-address: %s\n", address.c_str());
            Notifications::instance().success(tr("new_transparent_created"));
        });
    }
    explain();
    if (disabled) ImGui::EndDisabled();
}

// The popup belongs to the last item drawn, so this has to follow the row's invisible button
// inside the same PushID. When the menu is closed it returns at once, and EndAcrylicPopup is
// reached only after a successful begin.
void renderRowMenu(WalletPagesHost& app, AddressListState& list, const AddressListRow& row) {
    if (!ImGuiAcrylic::BeginAcrylicPopupContextItem("AddressContext", 0, GetThemeColors().popup())) return;
    // Escape closes the whole menu: left to Dear ImGui it closes only an open submenu, which the
    // pointer resting on its item opens again at once.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) ImGui::CloseCurrentPopup();
    const std::string& address = row.address();
    if (ImGui::MenuItem(tr("copy_address"))) {
        ImGui::SetClipboardText(address.c_str());
        // These two fields make renderRows show the "copied" text over this row. Unlike a left
        // click, copying from the menu leaves the selection as it was.
        list.pointer.copied = address;
        list.pointer.copiedTime = static_cast<float>(ImGui::GetTime());
    }
    if (ImGui::MenuItem(tr("send_from_this_address"))) {
        SetSendFromAddress(address);
        app.setCurrentPage(1);
    }
    ImGui::Separator();
    // The last argument greys the entry out when the app has no such dialog, so the entry stays
    // visible but cannot be chosen. The key export and QR entries work the same way.
    if (ImGui::MenuItem(tr("set_label"), nullptr, false, app.hasAddressLabelDialog())) {
        app.showAddressLabelDialog(*row.info, row.shielded);
    }
    if (ImGui::MenuItem(tr(row.mining ? "unmark_mining_address" : "mark_mining_address"))) {
        app.setAddressMining(address, !row.mining);
    }
    if (ImGui::MenuItem(tr("export_private_key"), nullptr, false, app.hasKeyExportDialog())) {
        app.showKeyExportDialog(address, 0);
    }
    // The row type is tested before MenuItem is called, so on a transparent row this entry is not
    // drawn at all rather than greyed out. The last argument, 1 here and 0 above, tells the dialog
    // which of the two keys is meant.
    if (row.shielded && ImGui::MenuItem(tr("export_viewing_key"), nullptr, false, app.hasKeyExportDialog())) {
        app.showKeyExportDialog(address, 1);
    }
    if (ImGui::MenuItem(tr("show_qr_code"), nullptr, false, app.hasQrDialog())) {
        app.showQrDialog(address, tr(row.shielded ? "z_address" : "t_address"));
    }
    ImGui::Separator();
    // A hidden row gets the restore entry whatever its balance. For other rows the menu offers
    // hiding only below 1e-9, a margin that takes rounding noise for zero but not a balance of
    // 0.00000001.
    if (row.hidden) {
        if (ImGui::MenuItem(tr("restore_address"))) app.unhideAddress(address);
    } else if (row.info->balance < 1e-9) {
        if (ImGui::MenuItem(tr("hide_address"))) app.hideAddress(address);
    }
    if (ImGui::MenuItem(tr(row.favorite ? "remove_favorite" : "favorite_address"))) {
        if (row.favorite) {
            app.unfavoriteAddress(address);
        } else {
            app.favoriteAddress(address);
        }
    }
    ImGui::Separator();
    if (ImGui::BeginMenu(tr("portfolio_add_to"))) {
        ::zentara::Settings* settings = app.settings();
        // Counts the entries really drawn, so the "no entries" line appears both when there are no
        // settings and when none of the entries is offered for this wallet.
        std::size_t listed = 0;
        if (settings) {
            const std::vector<::zentara::Settings::PortfolioEntry>& entries = settings->portfolio_entries;
            // Each i is an index into the full list, not a position among the offered ones, and
            // that index is what TogglePortfolioAddress receives.
            for (std::size_t i : OfferedPortfolioEntries(entries, app.walletHash())) {
                // Two entries may have the same label, or none and so the same default text; the
                // index keeps their Dear ImGui ids apart.
                ImGui::PushID(static_cast<int>(i));
                const ::zentara::Settings::PortfolioEntry& entry = entries[i];
                const bool ticked =
                    std::find(entry.addresses.begin(), entry.addresses.end(), address) != entry.addresses.end();
                const std::string label = entry.label.empty() ? tr("portfolio_new_entry") : entry.label;
                if (ImGui::MenuItem(label.c_str(), nullptr, ticked)) {
                    // Replaces the whole vector, after which the entry reference may point to
                    // freed memory: read nothing through it below this line. The label is a copy
                    // and is not affected.
                    settings->portfolio_entries = TogglePortfolioAddress(entries, i, address);
                    settings->save();
                }
                ImGui::PopID();
                ++listed;
            }
        }
        if (listed == 0) ImGui::MenuItem(tr("portfolio_no_entries"), nullptr, false, false);
        ImGui::EndMenu();
    }
    ImGuiAcrylic::EndAcrylicPopup();
}

// Carries out what ResolveAddressRelease makes of the finished press. The positions passed in must
// be those of the current frame, as they are compared with where the mouse is now.
void applyRelease(WalletPagesHost& app, AddressPointerState& pointer, const std::vector<AddressListRow>& rows,
                  float rowsTop, float rowHeight) {
    const AddressReleaseAction action = ResolveAddressRelease(pointer, rows, rowsTop, rowHeight,
                                                              ImGui::GetIO().MousePos.y, app.hasTransferDialog());
    switch (action.kind) {
        case AddressReleaseAction::Kind::Copy:
            ImGui::SetClipboardText(action.address.c_str());
            // A plain click also selects the row, so the keyboard can go on from it.
            pointer.selected = action.address;
            pointer.copied = action.address;
            pointer.copiedTime = static_cast<float>(ImGui::GetTime());
            break;
        case AddressReleaseAction::Kind::Reorder:
            // The rows of this frame were built before this call, so a new order can show from the
            // next frame at the earliest.
            app.setAddressOrder(action.order);
            break;
        case AddressReleaseAction::Kind::Transfer:
            app.openTransferDialog(action.transfer);
            break;
        case AddressReleaseAction::Kind::None:
            break;
    }
    // Runs for every outcome, None included. renderRows calls applyRelease whenever a press is
    // recorded and the button is up, so a press left standing would be carried out again in the
    // next frame.
    pointer.endPress();
}

// Works in three steps whose order matters: first it settles the press or drag left by earlier
// frames, then it draws the rows and records new presses, and last it handles the keys. A row's
// place is plain arithmetic, its index times rowHeight below origin, so all rows must have the
// same height.
void renderRows(WalletPagesHost& app, AddressListState& list, const std::vector<AddressListRow>& rows, float rounding,
                float hFactor) {
    AddressPointerState& pointer = list.pointer;
    const WalletState& state = app.state();
    const ColorPalette& palette = GetColorPalette();
    const ListColors colors = resolveColors();
    const float s = Scale();
    const float L = LayoutScale();
    ImFont* body2 = Font(TypeStyle::Body2);
    ImFont* caption = Font(TypeStyle::Caption);
    ImFont* iconFont = Typography::instance().iconFont(0);
    // Without an icon font the body font takes its place, so the code below can use iconFont
    // without testing it again.
    if (!iconFont) iconFont = body2;
    // Two lines of text plus spacing. With font sizes 16 and 12, Token('l') 8, Token('m') 4 and a
    // layout scale of 1, a row is 16 + 12 + 8 + 2 * 4 = 44 high.
    const float rowHeight = body2->FontSize + caption->FontSize + (Token('l') + 2 * Token('m')) * L;
    const float padding = ResponsiveLayout.cardInnerPadding * s;
    const float iconSize = std::max(Size(kSection, "address-icon-size") * hFactor, Size(kSection, "address-icon-min-size"));
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float mouseY = ImGui::GetIO().MousePos.y;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const int frame = ImGui::GetFrameCount();

    // A press whose release the list did not see (the page was left) is forgotten, never
    // turned into a copy later.
    if (!pointer.pressed.empty() && pointer.lastRowsFrame != frame - 1) pointer.endPress();
    // Comes after the check for a missed frame, so only a press followed without a gap is carried
    // out. It tests that the button is up rather than waiting for a release event.
    if (!pointer.pressed.empty() && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        applyRelease(app, pointer, rows, origin.y, rowHeight);
    }
    // Each frame of a drag starts without a target, and the row under the pointer sets it again
    // below. Without this, a pointer that has left the rows would keep its last target. A release
    // was handled just above and so still saw the target of the previous frame.
    if (pointer.dragging && ImGui::IsMouseDown(ImGuiMouseButton_Left)) pointer.dropTarget.clear();
    // Must stay below the comparison with frame - 1; set earlier, it would end every press at
    // once. Frames in which no rows are drawn, such as when the filter matches nothing, leave it
    // behind, and that drops the press.
    pointer.lastRowsFrame = frame;
    list.rowsX = origin.x;
    list.rowsTop = origin.y;
    list.rowHeight = rowHeight;

    // Used unless the schema's address column gives a truncate value above zero.
    int addressTruncate = 32;
    const TableStyle table = UISchema::instance().table(kSection, "address-table");
    if (auto column = table.columns.find("address"); column != table.columns.end() && column->second.truncate > 0) {
        addressTruncate = column->second.truncate;
    }
    const bool backdrop = IsBackdropActive();
    const float now = static_cast<float>(ImGui::GetTime());

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AddressListRow& row = rows[i];
        const std::string& address = row.address();
        // laidTop is the row's slot and top is where it is painted; they differ only for the
        // dragged row. With origin.y 100 and height 44, row 2 has its slot at 188. Pressed at 200
        // it is held 12 below its edge, so with the mouse at 150 it is painted at 138 while its
        // slot stays open.
        const float laidTop = origin.y + static_cast<float>(i) * rowHeight;
        const bool dragged = pointer.dragging && pointer.pressed == address;
        const float top = dragged ? mouseY - pointer.grabOffsetY : laidTop;
        const ImVec2 rowMin(origin.x, top);
        const ImVec2 rowMax(origin.x + width, top + rowHeight);
        // Hidden is tested before the type, so a hidden row is grey whether it is shielded or
        // transparent.
        const PackedColor accent = row.hidden ? palette.onSurfaceDisabled
                                   : row.shielded ? colors.shielded
                                                  : colors.transparent;
        const char* typeText = tr(row.shielded ? "shielded" : "transparent");

        if (dragged) {
            draw->AddRectFilled(ImVec2(rowMin.x - 2 * s, rowMin.y - 2 * s), ImVec2(rowMax.x + 2 * s, rowMax.y + 2 * s),
                                packColor(0, 0, 0, 30), 6 * s);
            draw->AddRectFilled(rowMin, rowMax, packColor(30, 30, 40, 120), 4 * s);
            const int target = FindAddressRow(rows, pointer.dropTarget);
            const std::string shortAddress = util::truncateMiddle(address, 32);
            if (target < 0 || pointer.dropBetween) {
                ThemedTooltip("%s\n%s\n\n%s", shortAddress.c_str(), typeText, tr("address_reorder_hint"));
            } else {
                ThemedTooltip("%s\n%s\n\n%s %s", shortAddress.c_str(), typeText, tr("transfer_to"),
                              util::truncateMiddle(rows[static_cast<std::size_t>(target)].address(), 32).c_str());
            }
        }
        if (row.favorite) {
            draw->AddRect(ImVec2(rowMin.x + 2 * s, rowMin.y + 2 * s), ImVec2(rowMax.x - 2 * s, rowMax.y - 2 * s),
                          colors.favoriteOutline, 4 * s, 0, 1.5f * s);
        }
        const bool selected = pointer.selected == address && !dragged;
        if (selected) {
            ImDrawFlags corners = ImDrawFlags_RoundCornersAll;
            float barRounding = 2 * s;
            // Rounds the bar where it meets the panel's own corners. A single row has to be tested
            // first: it is both first and last, and the i == 0 case alone would leave its lower
            // corner square. Rows in the middle keep the small rounding on all corners.
            if (rows.size() == 1) {
                corners = ImDrawFlags_RoundCornersLeft;
                barRounding = rounding;
            } else if (i == 0) {
                corners = ImDrawFlags_RoundCornersTopLeft;
                barRounding = rounding;
            } else if (i + 1 == rows.size()) {
                corners = ImDrawFlags_RoundCornersBottomLeft;
                barRounding = rounding;
            }
            draw->AddRectFilled(rowMin, ImVec2(rowMin.x + 3 * s, rowMax.y), accent, barRounding, corners);
            draw->AddRectFilled(rowMin, rowMax, colors.rowSelect, 4 * s);
        }
        bool hovered = false;
        // The dragged row moves with the pointer, so it is left out of the hover test; otherwise
        // it would be found as its own drop target.
        if (!dragged) {
            hovered = IsRectHoveredOutsideOverlay(rowMin, rowMax, true);
            if (hovered && pointer.dragging) {
                pointer.dropTarget = address;
                pointer.dropBetween = DropsBetween(mouseY, laidTop, rowHeight);
                const PackedColor primary = palette.primary;
                if (pointer.dropBetween) {
                    // Puts the line on the nearer edge. With laidTop 188, height 44 and the mouse
                    // at 200, the share is 12 / 44 = 0.27, so the line is drawn at the top of the
                    // row.
                    const float y = (mouseY - laidTop) / rowHeight < 0.5f ? rowMin.y : rowMax.y;
                    draw->AddLine(ImVec2(rowMin.x, y), ImVec2(rowMax.x, y), Alpha(primary, 230), 2.5f * s);
                    draw->AddCircleFilled(ImVec2(rowMin.x, y), 3 * s, Alpha(primary, 230));
                } else {
                    draw->AddRectFilled(rowMin, rowMax, Alpha(primary, 40), 4 * s);
                    draw->AddRect(rowMin, rowMax, Alpha(primary, 140), 4 * s, 0, 2 * s);
                }
            } else if (hovered && !pointer.dragging) {
                // A selected row already has its own fill, and a hover fill on top would brighten
                // it further.
                if (!selected) draw->AddRectFilled(rowMin, rowMax, colors.rowHover, 4 * s);
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            }
        }
        const AddressRowLayout layout = ComputeAddressRowLayout(origin.x, top, width, rowHeight, padding, iconSize,
                                                                Token('m') * L, Token('s') * L);
        // From here on the dragged row is skipped: it is shown as an empty plate with a tooltip,
        // and has no buttons, text, invisible item or menu while it moves.
        if (!dragged) {
            // Records that one of the two small buttons used the click. They lie inside the row,
            // so without this the same press would also start a row press and copy the address on
            // release.
            bool buttonTook = false;
            const float b = layout.buttonSize;
            const auto buttonRect = [&](ImVec2 at) { return IsRectHoveredOutsideOverlay(at, ImVec2(at.x + b, at.y + b), true); };
            const bool favHovered = buttonRect(layout.favoriteButton);
            const PackedColor favGlyph = row.favorite ? colors.favoriteIcon
                                         : favHovered ? palette.onSurface
                                                      : palette.onSurfaceDisabled;
            if (rowButton(draw, iconFont, layout.favoriteButton, b, row.favorite ? kStarFilled : kStarOutline,
                          row.favorite ? colors.favoriteFill : favHovered ? colors.buttonFillHover : colors.buttonFill,
                          row.favorite ? colors.favoriteBorder : favHovered ? colors.buttonBorderHover : colors.buttonBorder,
                          favGlyph, favHovered, s)) {
                buttonTook = true;
                if (row.favorite) {
                    app.unfavoriteAddress(address);
                } else {
                    app.favoriteAddress(address);
                }
            }
            if (favHovered) ThemedTooltip("%s", tr(row.favorite ? "remove_favorite" : "favorite_address"));
            const bool hideHovered = buttonRect(layout.hideButton);
            // The eye shows what a click will do, open to restore and crossed to hide, whereas the
            // star shows the present state, filled for a favourite.
            if (rowButton(draw, iconFont, layout.hideButton, b, row.hidden ? kEyeOpen : kEyeCrossed,
                          hideHovered ? colors.buttonFillHover : colors.buttonFill,
                          hideHovered ? colors.buttonBorderHover : colors.buttonBorder,
                          hideHovered ? palette.onSurface : palette.onSurfaceDisabled, hideHovered, s)) {
                buttonTook = true;
                if (row.hidden) {
                    app.unhideAddress(address);
                } else {
                    app.hideAddress(address);
                }
            }
            if (hideHovered) ThemedTooltip("%s", tr(row.hidden ? "restore_address" : "hide_address"));

            const ImVec2 iconCentre(layout.iconX + iconSize, layout.textTop + body2->FontSize / 2);
            // Tried in order: the pickaxe, if a font for it at this size is found, then a glyph
            // the app knows by name, then the shield or circle. Both a null and an empty name lead
            // to that last choice, which alone is drawn in the accent colour.
            ImFont* pickaxe = row.icon == "pickaxe" ? Typography::instance().iconFontForSize(iconFont->FontSize) : nullptr;
            const char* named = row.icon.empty() ? nullptr : app.addressIconGlyph(row.icon);
            if (pickaxe) {
                centredGlyph(draw, pickaxe, kPickaxeGlyph, iconCentre, palette.onSurfaceMedium);
            } else if (named && *named) {
                centredGlyph(draw, iconFont, named, iconCentre, palette.onSurfaceMedium);
            } else {
                centredGlyph(draw, iconFont, row.shielded ? kShieldGlyph : kCircleGlyph, iconCentre, accent);
            }

            char firstLine[64];
            std::snprintf(firstLine, sizeof firstLine, "%s%s%s", typeText, row.hidden ? tr("hidden_tag") : "",
                          row.mining ? tr("mining_tag") : "");
            const float captionSize = caption->FontSize;
            Text(draw, caption, captionSize, ImVec2(layout.textX, layout.textTop), accent, firstLine);
            const std::string balance = FormatCoins(row.info->balance);
            const float balanceWidth = TextSize(body2, body2->FontSize, balance).x;
            if (!row.label.empty()) {
                const float labelX = layout.textX + TextSize(caption, captionSize, firstLine).x + Token('l') * L;
                // The label gets what is left between the type text and the balance. With
                // textRight 600, a balance 90 wide, a gap of 4 and labelX 220 that is 286 pixels.
                // At zero or less the label is dropped so that it does not run into the balance.
                const float room = layout.textRight - balanceWidth - Token('m') * L - labelX;
                if (room > 0) {
                    Text(draw, caption, captionSize, ImVec2(labelX, layout.textTop), palette.onSurfaceMedium,
                         TruncateToWidth(row.label, caption, captionSize, room));
                }
            }
            const float addressY = layout.textTop + body2->FontSize + Token('x') * L;
            std::string shownAddress = address;
            // The full address is shown when it fits the text column; otherwise its middle is cut
            // out, which keeps both ends readable.
            if (TextSize(caption, captionSize, address).x > layout.textRight - layout.textX) {
                shownAddress = util::truncateMiddle(address, addressTruncate);
            }
            Text(draw, caption, captionSize, ImVec2(layout.textX, addressY), palette.onSurfaceMedium, shownAddress);
            const PackedColor balanceColor = (row.hidden || row.info->balance <= 0) ? palette.onSurfaceDisabled
                                             : row.shielded ? colors.shielded
                                                            : palette.onSurface;
            const ImVec2 balanceAt(layout.textRight - balanceWidth, layout.textTop);
            // The shadow is drawn one pixel down and to the right, and before the balance, so that
            // the balance lies on top of it.
            if (backdrop) {
                Text(draw, body2, body2->FontSize, ImVec2(balanceAt.x + 1, balanceAt.y + 1), balanceShadow(), balance);
            }
            Text(draw, body2, body2->FontSize, balanceAt, balanceColor, balance);
            const std::string fiat = FormatFiatValue(row.info->balance, state.market.priceUsd);
            if (!fiat.empty()) {
                const float fiatWidth = TextSize(caption, captionSize, fiat).x;
                Text(draw, caption, captionSize, ImVec2(layout.textRight - fiatWidth, addressY), palette.onSurfaceDisabled,
                     fiat);
            }
            if (pointer.copied == address) {
                // The text fades out evenly over one second: after 0.25 seconds its alpha is 0.75
                // * 255, cut to 191. Once the second is over the address is cleared and the test
                // above fails from then on.
                const float elapsed = now - pointer.copiedTime;
                if (elapsed < 1.0f) {
                    const char* copied = tr("copied");
                    const ImVec2 size = TextSize(caption, captionSize, copied);
                    Text(draw, caption, captionSize,
                         ImVec2((rowMin.x + rowMax.x - size.x) / 2, (rowMin.y + rowMax.y - size.y) / 2),
                         Alpha(palette.success, static_cast<int>((1.0f - elapsed) * 255)), copied);
                } else {
                    pointer.copied.clear();
                }
            }
            // Only records the press. Whether it becomes a click or a drag is open until the
            // button is released or the mouse has moved far enough.
            if (hovered && !pointer.dragging && !buttonTook && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                pointer.dragging = false;
                pointer.pressed = address;
                pointer.pressMouseY = mouseY;
                pointer.grabOffsetY = mouseY - laidTop;
            }
            // Small movements of the hand stay below the threshold, so the release still counts as
            // a click. The target is cleared here so that the drag does not begin with one from an
            // earlier gesture.
            if (pointer.pressed == address && !pointer.dragging && ImGui::IsMouseDown(ImGuiMouseButton_Left) &&
                DragThresholdPassed(pointer.pressMouseY, mouseY, s)) {
                pointer.dragging = true;
                pointer.dropTarget.clear();
            }

            // The id comes from the address and not from the index, so an open menu stays with its
            // address when the order changes. It also keeps the equal names "##addr" and
            // "AddressContext" apart from row to row.
            ImGui::PushID(address.c_str());
            ImGui::SetCursorScreenPos(ImVec2(origin.x, laidTop));
            // The row itself is only paint, so this item gives Dear ImGui something to hang the
            // tooltip and the right-click menu on. It covers the slot at laidTop.
            ImGui::InvisibleButton("##addr", ImVec2(width, rowHeight));
            if (ImGui::IsItemHovered() && !pointer.dragging) ThemedTooltip("%s", address.c_str());
            renderRowMenu(app, list, row);
            ImGui::PopID();

            // No divider follows the last row or a selected one. The line begins past the icon, at
            // the padding plus twice iconSize.
            if (i + 1 < rows.size() && !selected) {
                const float y = laidTop + rowHeight;
                draw->AddLine(ImVec2(origin.x + padding + 2 * iconSize, y), ImVec2(origin.x + width - Token('l') * L, y),
                              colors.divider, 1.0f);
            }
        }
    }
    // Puts the cursor exactly below the last slot, so the scroll height is the row count times
    // rowHeight. Without it the height would include item spacing, and would come out short when
    // the last row is being dragged and has placed no item.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + static_cast<float>(rows.size()) * rowHeight));

    // J and K are also letters to type, so the keys are ignored while a text field such as the
    // filter has the keyboard, as well as during a drag or with Ctrl held.
    if (pointer.dragging || ImGui::GetIO().WantTextInput || ImGui::GetIO().KeyCtrl) return;
    int step = 0;
    // In Dear ImGui 1.86 IsKeyPressed takes the backend's own key index, which for SDL2 is the
    // scancode; J and K therefore go by place on the keyboard, not by the letter printed there.
    // The second argument lets a held key repeat. If both directions are pressed, down wins.
    if (ImGui::IsKeyPressed(SDL_SCANCODE_UP, true) || ImGui::IsKeyPressed(SDL_SCANCODE_K, true)) step = -1;
    if (ImGui::IsKeyPressed(SDL_SCANCODE_DOWN, true) || ImGui::IsKeyPressed(SDL_SCANCODE_J, true)) step = 1;
    if (step != 0) {
        if (auto next = MoveAddressSelection(rows, pointer.selected, step)) pointer.selected = *next;
    }
    // Looked up after the move, so Enter and F2 act on the new selection. A selected address that
    // the filter has removed is not found, and both keys then do nothing.
    const int selected = FindAddressRow(rows, pointer.selected);
    if (selected < 0) return;
    const AddressListRow& row = rows[static_cast<std::size_t>(selected)];
    if (ImGui::IsKeyPressed(SDL_SCANCODE_RETURN, true) || ImGui::IsKeyPressed(SDL_SCANCODE_KP_ENTER, true)) {
        ImGui::SetClipboardText(row.address().c_str());
        pointer.copied = row.address();
        pointer.copiedTime = now;
    }
    if (ImGui::IsKeyPressed(SDL_SCANCODE_F2, true) && app.hasAddressLabelDialog()) {
        app.showAddressLabelDialog(*row.info, row.shielded);
    }
}

void centredDisabledText(const char* text) {
    ImGui::SetCursorPosX((ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(text).x) / 2 + ImGui::GetCursorPosX());
    // Passing the text through "%s" keeps a percent sign in a translation from being read as a
    // format.
    ImGui::TextDisabled("%s", text);
}

}  // namespace

// Both the drawing code and the callback of a new z-address reach the state through here, so they
// must get the same object.
AddressListState& SharedAddressListState() { return CurrentPageStates().get<AddressListState>(); }

// The app pointer is used without a test and must not be null. A bottomReserve of zero or less
// means that height alone sets the panel's size.
void RenderSharedAddressList(WalletPagesHost* app, float height, float width, float rounding, float hFactor,
                             float /*vFactor*/, float bottomReserve) {
    AddressListState& list = SharedAddressListState();
    const WalletState& state = app->state();
    const ColorPalette& palette = GetColorPalette();
    UISchema& schema = UISchema::instance();
    const float s = Scale();

    Typography::instance().text(TypeStyle::H6, tr("your_addresses"));
    ImGui::Spacing();
    std::vector<AddressListRow> all = GatherAddressRows(*app);
    // Built before the filter controls are drawn, so a changed filter takes effect in the next
    // frame. The unfiltered rows are kept as well, because an empty result has to be explained
    // from them.
    const std::vector<AddressListRow> rows = BuildAddressRows(all, list.searchText, list.hideZeroBalances, list.showHidden);

    const InputStyle search = schema.input(kSection, "search-input");
    // Negative values count as unset here, while zero is taken as given. With the defaults and
    // hFactor 1, 600 pixels of space give a field of 180, and 1000 give 250, where the maximum
    // takes over.
    const float ratio = search.widthRatio < 0 ? 0.3f : search.widthRatio;
    const float maxWidth = search.maxWidth < 0 ? 250.0f : search.maxWidth;
    ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x * ratio, maxWidth * hFactor));
    ImGui::InputTextWithHint("##AddrSearch", tr("filter"), list.searchText, sizeof list.searchText);
    ImGui::SameLine(0, Token('l') * LayoutScale());
    ImGui::Checkbox(LabelWithId("hide_zero_balances", "hide0_v2").c_str(), &list.hideZeroBalances);
    const int hiddenCount = app->hiddenAddressCount();
    if (hiddenCount > 0) {
        ImGui::SameLine(0, Token('l') * LayoutScale());
        const std::string label = formatText(tr("show_hidden"), hiddenCount) + "##show_hidden";
        ImGui::Checkbox(label.c_str(), &list.showHidden);
    } else {
        // With nothing hidden the check box is not drawn. If the flag stayed on, the user could
        // not turn it off, and the next address to be hidden would remain in view.
        list.showHidden = false;
    }
    renderHeaderButtons(*app, list, hFactor);
    ImGui::Dummy(ImVec2(0, Token('x') * LayoutScale()));

    float panelHeight = height;
    // With height 500, 420 pixels left and 40 reserved, the panel is 380 high. The next line keeps
    // it at 40 scaled pixels or more, even if that reaches into the reserve.
    if (bottomReserve > 0) panelHeight = std::min(panelHeight, ImGui::GetContentRegionAvail().y - bottomReserve);
    panelHeight = std::max(panelHeight, 40 * s);

    ImDrawList* host = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    DrawGlassPanel(host, p, ImVec2(p.x + width, p.y + panelHeight), GlassPanelSpec{rounding, 18, 30, 1.0f});
    // Taken after the glass panel is drawn, so the fade at the end leaves the panel's own vertices
    // alone.
    const int hostStart = host->VtxBuffer.Size;

    const float L = LayoutScale();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Token('l') * L, Token('s') * L));
    ImGui::BeginChild("AddressList", ImVec2(width, panelHeight), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
    ApplySmoothScroll(12.0f);
    ImDrawList* child = ImGui::GetWindowDrawList();
    const int childStart = child->VtxBuffer.Size;
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    bool drewRows = false;
    // Tested before the rows, so a lost connection hides them even when some were gathered.
    if (!state.connected) {
        ImGui::Dummy(ImVec2(0, 16 * s));
        centredDisabledText(tr("not_connected"));
    } else if (rows.empty()) {
        // Places the notice a quarter of the way down: 400 free pixels move it by 100. The lower
        // bound of 60 keeps some distance in a very small panel.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(60 * s, ImGui::GetContentRegionAvail().y) * 0.25f);
        // Judges from the unfiltered rows and the current filters. A hiddenCount above zero means
        // that the text contains a number and needs the matching plural form.
        const EmptyAddressListNotice notice = DescribeEmptyAddressList(all, list.searchText, list.showHidden);
        if (notice.hiddenCount > 0) {
            centredDisabledText(formatText(I18n::instance().translatePlural(notice.key, notice.hiddenCount),
                                           notice.hiddenCount).c_str());
        } else {
            centredDisabledText(tr(notice.key));
        }
        if (notice.offerShowAll) {
            const std::string label = std::string(tr("addr_list_show_all")) + "##addr_show_all";
            // Adds the frame padding on both sides, which is how Dear ImGui sizes a button, so the
            // centring below fits the real width. The bound of zero keeps the button from starting
            // left of the cursor in a narrow panel.
            const float buttonWidth = ImGui::CalcTextSize(tr("addr_list_show_all")).x + 2 * ImGui::GetStyle().FramePadding.x;
            ImGui::Dummy(ImVec2(0, Token('s') * L));
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - buttonWidth) / 2));
            if (ImGui::Button(label.c_str())) {
                // Undoes both check box filters for the next frame; the search text is left as
                // typed.
                list.hideZeroBalances = false;
                list.showHidden = true;
            }
        }
    } else {
        renderRows(*app, list, rows, rounding, hFactor);
        drewRows = true;
    }
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    // The scroll functions answer for the current window, so they must be read before EndChild.
    // Without rows both values are zero and neither edge fades.
    const float scroll = drewRows ? ImGui::GetScrollY() : 0;
    const float maxScroll = drewRows ? ImGui::GetScrollMaxY() : 0;
    ImGui::EndChild();
    ImGui::PopStyleVar();

    // The smaller of 18% of the panel and roughly 1.2 rows. A panel 400 high allows 72; font sizes
    // 16 and 12 with tokens 8 and 4 give 1.2 * 40 = 48, which is used.
    const float fade = std::min(0.18f * panelHeight, 1.2f * (Font(TypeStyle::Body2)->FontSize + Font(TypeStyle::Caption)->FontSize +
                                                             (Token('l') + Token('m')) * L));
    // An edge fades only if more than a pixel of content lies beyond it. With maxScroll 300, a
    // scroll of 299.5 counts as the end and the bottom stays sharp.
    const bool fadeTop = scroll > 1;
    const bool fadeBottom = maxScroll > 0 && scroll < maxScroll - 1;
    // Works on vertices already in the draw lists, from the stored start indexes on, so it must
    // come after everything that should fade.
    FadeVertexEdges(child, childStart, p.y, p.y + panelHeight, fade, fadeTop, fadeBottom);
    FadeVertexEdges(host, hostStart, p.y, p.y + panelHeight, fade, fadeTop, fadeBottom);

    ImGui::Dummy(ImVec2(0, Token('s') * L));
    // Counts all addresses of the wallet, hidden ones included, while rows.size() counts those
    // that passed the filters: 3 matches among 12 addresses give 3 and 12. The total also selects
    // the plural form.
    const int total = static_cast<int>(state.shieldedAddresses.size() + state.transparentAddresses.size());
    Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceDisabled,
                                       formatText(I18n::instance().translatePlural("showing_x_of_y", total), static_cast<int>(rows.size()), total));
}

}  // namespace zentara::ui
