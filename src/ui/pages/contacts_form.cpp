/*
 * Draws the dialog that adds or edits a contact and carries its input from the address book to the
 * save. One FormState, held in the current page states, is filled by an opener, edited by
 * RenderContactForm on each frame and copied by formInput when the user submits. The avatar is a
 * single string, "icon:" plus a name, "img:" plus a path, or otherwise a letter badge, and three
 * alternative panels show or change it. While the image picker is open it is drawn instead of the
 * dialog, and importAvatarImage is the callback that receives its path.
 */
#include <imgui.h>

#include <algorithm>
#include <array>

#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/image_picker.h"
#include "ui/pages/contacts_avatar.h"
#include "ui/pages/contacts_avatar_files.h"
#include "ui/pages/contacts_page.h"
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

namespace zentara::ui {

namespace {

// The values double as segment positions in kindSwitch and as the kind argument of
// prefillContactFormForSweep, so their order has to match the glyph and text arrays there.
enum class AvatarKind : int { Badge = 0, Icon = 1, Image = 2 };

// These are private-use code points in UTF-8. They have a shape only in an icon font, so they are
// drawn with one of the icon fonts and not with the text font beside them.
constexpr const char* kGlyphBadge = "\xEE\xA9\xA7";  // U+EA67
constexpr const char* kGlyphIcon = "\xEE\x90\x8A";   // U+E40A
constexpr const char* kGlyphImage = "\xEE\x8F\xB4";  // U+E3F4

// Adding and editing share the same fields; only the two open flags tell them apart, and
// editFormOpen decides when the form is drawn or submitted. The state outlives a closed dialog, so
// an opener has to overwrite what the last use left behind.
struct FormState {
    bool addFormOpen = false;
    bool editFormOpen = false;
    // A one-shot request: the next drawn frame moves the keyboard focus to the label field and
    // clears it.
    bool focusLabelPending = false;
    // ImGui edits these buffers in place. The sizes include the terminating zero, so a label holds
    // at most 127 bytes.
    std::array<char, 128> label{};
    std::array<char, 512> address{};
    std::array<char, 512> notes{};
    bool globalChecked = false;
    // Selects the panel on the right and is never saved. The saved value is avatarText alone, so
    // choosing the image segment without picking a picture still saves an empty avatar.
    AvatarKind avatarKind = AvatarKind::Badge;
    std::string avatarText;
    std::array<char, 64> iconSearch{};
    std::vector<std::string> avatarImagePaths;
    // Starts true so that the first visit to the image panel scans the folder; later scans happen
    // only after something sets it again, not on every frame.
    bool avatarListDirty = true;
    // Index into avatarImagePaths of the thumbnail whose delete dot was clicked once, or -1 for
    // none.
    int armedImageIndex = -1;
};

FormState& form() { return CurrentPageStates().get<FormState>(); }

// rfind with position 0 can match only at the start, so it works as a prefix test. "icon:home"
// gives Icon, while an empty string or an unknown prefix gives Badge.
AvatarKind kindOfAvatar(const std::string& avatar) {
    if (avatar.rfind("icon:", 0) == 0) return AvatarKind::Icon;
    if (avatar.rfind("img:", 0) == 0) return AvatarKind::Image;
    return AvatarKind::Badge;
}

// The flag is cleared whatever the scan finds, so a missing folder leaves an empty list and is not
// searched again on the next frame.
void rescanImages() {
    FormState& f = form();
    f.avatarListDirty = false;
    f.avatarImagePaths = ListAvatarImages(ContactAvatarsFolder());
}

// Builds a temporary address book entry from the unsaved fields and passes it to
// DrawContactAvatar, so the panel follows the typing without touching the book.
void headerPreview(float s, bool light) {
    FormState& f = form();
    const ColorPalette& palette = GetColorPalette();
    Typography& type = Typography::instance();
    ImFont* name = type.font(TypeStyle::Subtitle1);
    ImFont* caption = type.font(TypeStyle::Caption);
    if (!name) name = ImGui::GetFont();
    if (!caption) caption = ImGui::GetFont();
    const float md = 8 * LayoutScale();
    // The taller of the two text lines and the 52-unit avatar sets the height. With both scales at
    // 1 and fonts of 16 and 12, the text needs 30, so the avatar wins and the panel is 16 + 52 =
    // 68 high.
    const float height = 2 * md + std::max(name->FontSize + 2 * LayoutScale() + caption->FontSize, 52 * s);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 max(min.x + width, min.y + height);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    GlassPanelSpec panel;
    panel.rounding = 10 * s;
    DrawGlassPanel(draw, min, max, panel);

    AddressBook::Entry entry;
    entry.label = f.label.data();
    entry.address = f.address.data();
    entry.avatar = f.avatarText;
    // Worked out again from the typed address on each frame, so the badge colour can change while
    // the user types.
    const bool shielded = IsShieldedContact(entry.address);
    AvatarLook look;
    look.scale = s;
    look.letterFont = name;
    look.iconFont = type.iconFont(1);
    look.tabMin = min;
    look.tabMax = ImVec2(min.x + height, max.y);
    look.tabRounding = 10 * s;
    DrawContactAvatar(draw, ImVec2(min.x + md + 26 * s, (min.y + max.y) * 0.5f), 26 * s, entry, shielded,
                      contactBadgeColor(shielded, light), light, look);
    // Skips the margin, the avatar's diameter of 2 * 26 units and a second margin; at scale 1 the
    // text starts 8 + 52 + 8 = 68 from the panel's left edge.
    const float left = min.x + md + 52 * s + md;
    const float right = max.x - md;
    const float top = min.y + (height - (name->FontSize + 2 * LayoutScale() + caption->FontSize)) * 0.5f;
    // The label is drawn at full length and cut off by this clip, whereas the address is shortened
    // to the same width beforehand.
    draw->PushClipRect(ImVec2(left, min.y), ImVec2(right, max.y), true);
    const bool hasLabel = !entry.label.empty();
    draw->AddText(name, name->FontSize, ImVec2(left, top), hasLabel ? palette.onSurface : palette.onSurfaceDisabled,
                  hasLabel ? entry.label.c_str() : tr("contact_preview_name"));
    const std::string address = entry.address.empty()
                                    ? std::string(tr("contact_preview_addr"))
                                    : TruncateToWidth(entry.address, caption, caption->FontSize, right - left);
    draw->AddText(caption, caption->FontSize, ImVec2(left, top + name->FontSize + 2 * LayoutScale()),
                  entry.address.empty() ? palette.onSurfaceDisabled : palette.onSurfaceMedium, address.c_str());
    draw->PopClipRect();
    // Draw list calls do not move the layout cursor, so this item reserves the panel's area for
    // what follows.
    ImGui::Dummy(ImVec2(width, height));
}

// Draws the three-part switch by hand over invisible buttons and, on a change of segment, drops an
// avatar value that belongs to another kind.
void kindSwitch(float s) {
    FormState& f = form();
    const ColorPalette& palette = GetColorPalette();
    ImFont* icon = Typography::instance().iconFont(0);
    if (!icon) icon = ImGui::GetFont();
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = 34 * s;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, ImVec2(min.x + width, min.y + height), WithAlpha(palette.onSurface, 0x14), 17 * s);
    const char* glyphs[] = {kGlyphBadge, kGlyphIcon, kGlyphImage};
    const char* texts[] = {tr("contact_avatar_badge"), tr("contact_avatar_icon"), tr("contact_avatar_image")};
    const float third = width / 3;
    for (int i = 0; i < 3; ++i) {
        const ImVec2 at(min.x + third * static_cast<float>(i), min.y);
        // Each button moves the cursor to a new line, so every segment is placed explicitly. The
        // pushed index then keeps the three equal "##avseg" labels from sharing one ID.
        ImGui::SetCursorScreenPos(at);
        ImGui::PushID(i);
        const bool pressed = ImGui::InvisibleButton("##avseg", ImVec2(third, height));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        const bool current = static_cast<int>(f.avatarKind) == i;
        if (current) {
            draw->AddRectFilled(ImVec2(at.x + 2 * s, at.y + 2 * s), ImVec2(at.x + third - 2 * s, at.y + height - 2 * s),
                                WithAlpha(palette.primary, 0xD2), 15 * s);
        }
        const ImU32 color = current ? palette.onPrimary : (hovered ? palette.onSurface : palette.onSurfaceMedium);
        const float glyphWidth = icon->CalcTextSizeA(icon->FontSize, FLT_MAX, 0, glyphs[i]).x;
        const float textWidth = ImGui::CalcTextSize(texts[i]).x;
        // Centres glyph, gap and text as one group. At scale 1, a segment of 120 with a glyph of
        // 14 and a text of 41 leaves 120 - 14 - 5 - 41 = 60, so 30 on each side.
        const float left = at.x + (third - glyphWidth - 5 * s - textWidth) * 0.5f;
        draw->AddText(icon, icon->FontSize, ImVec2(left, at.y + (height - icon->FontSize) * 0.5f), color, glyphs[i]);
        draw->AddText(ImVec2(left + glyphWidth + 5 * s, at.y + (height - ImGui::GetFontSize()) * 0.5f), color, texts[i]);
        // A click on the segment already in use is ignored; otherwise clicking Badge again would
        // run the clearing below for nothing.
        if (pressed && !current) {
            f.avatarKind = static_cast<AvatarKind>(i);
            // Going from Icon to Image with "icon:home" set clears the text, because it would
            // otherwise be saved although the panel no longer shows it. Badge always clears, as it
            // stands for the empty value.
            const bool keep = (i == 1 && f.avatarText.rfind("icon:", 0) == 0) || (i == 2 && f.avatarText.rfind("img:", 0) == 0);
            if (!keep) f.avatarText.clear();
        }
    }
    // Returns the cursor to the left edge below the strip, since the last button left it
    // elsewhere; the empty item makes ImGui count the new position.
    ImGui::SetCursorScreenPos(ImVec2(min.x, min.y + height));
    ImGui::Dummy(ImVec2(width, 0));
}

// Only illustrates the two default badges and explains them. It never changes the form, because a
// badge needs no value of its own.
void badgeBody(float s, bool light) {
    const ColorPalette& palette = GetColorPalette();
    ImFont* letter = Typography::instance().font(TypeStyle::Subtitle1);
    if (!letter) letter = ImGui::GetFont();
    const float width = ImGui::GetContentRegionAvail().x;
    // Puts 42 percent of the height beyond 160 units above the discs, so the block sits slightly
    // above the middle. At scale 1, 260 available gives 100 spare and 42 on top; in a lower panel
    // the clamp makes it 0.
    const float spare = std::max(0.0f, ImGui::GetContentRegionAvail().y - 160 * s);
    ImGui::Dummy(ImVec2(0, spare * 0.42f));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float r = 24 * s;
    const float centreY = origin.y + r;
    const float middle = origin.x + width * 0.5f;
    // Each centre lies one radius plus 20 units from the middle, 44 at scale 1, which leaves 40
    // units between the discs.
    const struct {
        bool shielded;
        float x;
        const char* caption;
    } discs[] = {{true, middle - 20 * s - r, "contact_avatar_shielded"}, {false, middle + 20 * s + r, "contact_avatar_transparent"}};
    for (const auto& disc : discs) {
        const PackedColor color = contactBadgeColor(disc.shielded, light);
        draw->AddCircleFilled(ImVec2(disc.x, centreY), r, WithAlpha(color, light ? 0x2D : 0x3C), 48);
        draw->AddCircle(ImVec2(disc.x, centreY), r, WithAlpha(color, 0xBE), 48, 1.6f * s);
        const char* text = disc.shielded ? "Z" : "T";
        const ImVec2 extent = letter->CalcTextSizeA(letter->FontSize, FLT_MAX, 0, text);
        draw->AddText(letter, letter->FontSize, ImVec2(disc.x - extent.x * 0.5f, centreY - extent.y * 0.5f), color, text);
        const char* caption = tr(disc.caption);
        const float captionWidth = ImGui::CalcTextSize(caption).x;
        draw->AddText(ImVec2(disc.x - captionWidth * 0.5f, centreY + r + 2 * s), palette.onSurfaceMedium, caption);
    }
    // Covers the discs, the 2-unit gap, one caption line and 8 units of air, so that the hint
    // starts below the hand-drawn part.
    ImGui::Dummy(ImVec2(width, 2 * r + 2 * s + ImGui::GetFontSize() + 8 * s));
    ImGui::PushStyleColor(ImGuiCol_Text, palette.onSurfaceDisabled);
    // The wrap position is measured in window coordinates, hence GetCursorPosX and not the screen
    // position used for drawing.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 8 * s);
    ui::TextWrappedWhole(tr("contact_avatar_badge_hint"));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

// Shows the icons that match the search in a scrolling grid; a click stores the icon's name in
// avatarText, which the header preview reads on the next frame.
void iconBody(float s) {
    FormState& f = form();
    const ColorPalette& palette = GetColorPalette();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##avIconSearch", tr("portfolio_search_icons"), f.iconSearch.data(), f.iconSearch.size());
    // A view into the buffer that the input above has just edited, so the filter takes effect in
    // the same frame.
    const std::string_view query = f.iconSearch.data();
    ImGui::BeginChild("##avIconGrid", ImVec2(0, 0), false);
    const float width = ImGui::GetContentRegionAvail().x;
    // n cells need n - 1 gaps, so one gap is added to the width before dividing by cell plus gap.
    // At scale 1, a width of 300 gives 306 / 60 = 5 columns, and the cells then stretch to (300 -
    // 24) / 5 = 55.2.
    const int columns = std::max(4, static_cast<int>((width + 6 * s) / (60 * s)));
    const float cell = std::max(28 * s, (width - static_cast<float>(columns - 1) * 6 * s) / static_cast<float>(columns));
    ImFont* xl = Typography::instance().iconFont(3);
    // Taken after BeginChild because the child window has its own draw list, which scrolls and
    // clips with the grid.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    int shown = 0;
    const auto& icons = AvatarIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (!NamedIconMatches(icons[i], query)) continue;
        // Counts shown icons and not list positions, so icons the search filters out leave no
        // holes in the rows.
        if (shown % columns != 0) ImGui::SameLine(0, 6 * s);
        ++shown;
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + cell, min.y + cell);
        // The list index keeps an icon's ID the same while the search changes its place in the
        // grid.
        ImGui::PushID(static_cast<int>(i));
        const bool pressed = ImGui::InvisibleButton("##avic", ImVec2(cell, cell));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        const std::string avatar = std::string("icon:") + icons[i].name;
        const bool selected = f.avatarText == avatar;
        ImU32 glyph = palette.onSurfaceMedium;
        if (selected) {
            draw->AddRectFilled(min, max, WithAlpha(palette.primary, 0x28), 6 * s);
            draw->AddRect(min, max, WithAlpha(palette.primary, 0x78), 6 * s, 0, 1.5f * s);
            glyph = palette.primary;
        } else if (hovered) {
            draw->AddRectFilled(min, max, IM_COL32(255, 255, 255, 0x14), 6 * s);
            glyph = palette.onSurface;
        }
        DrawAvatarIconGlyph(draw, icons[i].name, ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f), glyph,
                            xl ? xl : ImGui::GetFont(), cell * 0.5f);
        if (hovered) ThemedTooltip("%s", NamedIconLabel(icons[i]));
        if (pressed) f.avatarText = avatar;
    }
    if (shown == 0) ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(palette.onSurfaceDisabled), "%s", tr("no_icons_found"));
    ImGui::EndChild();
}

// The file goes first: if RemoveAvatarFile refuses, the texture, the choice and the list stay as
// they were. After a removal the cached texture for that path is dropped, and a form that had
// chosen the picture falls back to an empty avatar.
void deleteAvatarImage(const std::string& path) {
    FormState& f = form();
    if (!RemoveAvatarFile(ContactAvatarsFolder(), path)) return;
    dropAvatarTexture(path);
    if (f.avatarText == "img:" + path) f.avatarText.clear();
    f.avatarListDirty = true;
}

// Shows an add tile followed by the imported pictures. A click on a picture chooses it, while the
// dot in its corner needs two clicks to delete the file.
void imageBody(float s) {
    FormState& f = form();
    if (f.avatarListDirty) rescanImages();
    const ColorPalette& palette = GetColorPalette();
    Typography& type = Typography::instance();
    ImFont* xl = type.iconFont(3);
    if (!xl) xl = ImGui::GetFont();
    ImFont* large = type.iconFont(2);
    if (!large) large = ImGui::GetFont();
    ImFont* small = type.iconFont(0);
    if (!small) small = ImGui::GetFont();
    ImGui::BeginChild("##avImgGrid", ImVec2(0, 0), false);
    const float width = ImGui::GetContentRegionAvail().x;
    // Same rule as the icon grid with 80-unit steps: at scale 1, a width of 300 gives 3 columns of
    // (300 - 12) / 3 = 96.
    const int columns = std::max(3, static_cast<int>((width + 6 * s) / (80 * s)));
    const float cell = std::max(48 * s, (width - static_cast<float>(columns - 1) * 6 * s) / static_cast<float>(columns));
    ImDrawList* draw = ImGui::GetWindowDrawList();

    {
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + cell, min.y + cell);
        const bool pressed = ImGui::InvisibleButton("##avadd", ImVec2(cell, cell));
        const bool hovered = ImGui::IsItemHovered();
        draw->AddRectFilled(min, max, WithAlpha(palette.onSurface, hovered ? 0x1E : 0x0E), 6 * s);
        draw->AddRect(min, max, WithAlpha(palette.onSurface, hovered ? 0x6E : 0x37), 6 * s, 0, 1.5f * s);
        const float size = 0.4f * cell;
        const ImVec2 extent = xl->CalcTextSizeA(size, FLT_MAX, 0, "\xEE\x90\xBE");  // U+E43E
        draw->AddText(xl, size, ImVec2((min.x + max.x - extent.x) * 0.5f, (min.y + max.y - extent.y) * 0.5f),
                      hovered ? palette.primary : palette.onSurfaceMedium, "\xEE\x90\xBE");
        if (hovered) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ThemedTooltip("%s", tr("contact_avatar_choose"));
        }
        // The picker keeps the function and the form is updated only when it is called; until then
        // the dialog's state stays as it is.
        if (pressed) ImagePicker::open("", importAvatarImage);
    }

    // The loop only remembers the index, so the file and the selection do not change while the
    // thumbnails are still being drawn.
    int markedForDeletion = -1;
    for (std::size_t i = 0; i < f.avatarImagePaths.size(); ++i) {
        // The add tile fills slot 0, so picture i sits in slot i + 1. With 3 columns, pictures 0
        // and 1 share the first row with the tile and picture 2 starts the next.
        if ((i + 1) % static_cast<std::size_t>(columns) != 0) ImGui::SameLine(0, 6 * s);
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + cell, min.y + cell);
        const std::string& path = f.avatarImagePaths[i];
        const std::string avatar = "img:" + path;
        const bool selected = f.avatarText == avatar;
        const bool armed = f.armedImageIndex == static_cast<int>(i);
        // A cell of 96 at scale 1 gives a radius of 14.4; the 7-unit minimum takes over for cells
        // below about 47.
        const float d = std::max(0.15f * cell, 7 * s);
        const ImVec2 dot(max.x - d - 3 * s, min.y + d + 3 * s);
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        // The dot is not an item of its own but part of the thumbnail's button, so its hit test is
        // done by hand: first the bounding square, which also respects clipping, then the distance
        // to the centre.
        const bool overDot = ImGui::IsMouseHoveringRect(ImVec2(dot.x - d, dot.y - d), ImVec2(dot.x + d, dot.y + d)) &&
                             (mouse.x - dot.x) * (mouse.x - dot.x) + (mouse.y - dot.y) * (mouse.y - dot.y) <= d * d;
        ImGui::PushID(static_cast<int>(i));
        const bool pressed = ImGui::InvisibleButton("##avthumb", ImVec2(cell, cell));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        draw->AddRectFilled(min, max, WithAlpha(palette.onSurface, 0x12), 6 * s);
        // Thumbnails scrolled out of view request no texture, so they do not use up the small
        // number of new pictures decoded per frame.
        const AvatarTextureEntry* entry = ImGui::IsRectVisible(min, max) ? avatarTexture(path) : nullptr;
        if (ImTextureID frame = currentAvatarFrame(entry, true)) {
            ImVec2 uv0, uv1;
            AvatarCropUv(1.0f, entry->width, entry->height, uv0, uv1);
            draw->AddImageRounded(frame, ImVec2(min.x + 2 * s, min.y + 2 * s), ImVec2(max.x - 2 * s, max.y - 2 * s), uv0,
                                  uv1, IM_COL32_WHITE, 5 * s);
        } else {
            const float size = 0.34f * cell;
            const ImVec2 extent = large->CalcTextSizeA(size, FLT_MAX, 0, kGlyphImage);
            draw->AddText(large, size, ImVec2((min.x + max.x - extent.x) * 0.5f, (min.y + max.y - extent.y) * 0.5f),
                          palette.onSurfaceDisabled, kGlyphImage);
        }
        if (selected) {
            draw->AddRect(min, max, WithAlpha(palette.primary, 0xE6), 6 * s, 0, 2.5f * s);
        } else if (hovered) {
            draw->AddRect(min, max, WithAlpha(palette.onSurface, 0x64), 6 * s, 0, 1.5f * s);
        }
        // An armed dot stays visible after the mouse leaves, so the pending deletion can still be
        // seen.
        if (hovered || selected || armed) {
            const ImU32 fill = (overDot && hovered) || armed ? ErrorTextColor() : IM_COL32(0, 0, 0, 0xAF);
            draw->AddCircleFilled(dot, d, fill, 24);
            if (armed) draw->AddCircle(dot, d + 1.5f * s, ErrorTextColor(), 24, 1.5f * s);
            const float glyphSize = 1.35f * d;
            const ImVec2 extent = small->CalcTextSizeA(glyphSize, FLT_MAX, 0, "\xEE\x97\x8D");  // U+E5CD
            draw->AddText(small, glyphSize, ImVec2(dot.x - extent.x * 0.5f, dot.y - extent.y * 0.5f),
                          IM_COL32(255, 255, 255, 0xEB), "\xEE\x97\x8D");
        }
        // The dot is tested before the thumbnail's press. IsMouseClicked reacts when the button
        // goes down and InvisibleButton when it is released, so a release on the dot must not also
        // choose the picture.
        if (hovered && overDot) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ThemedTooltip("%s", tr(armed ? "address_book_confirm_delete" : "delete"));
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                // The first click arms this index and the second marks it for deletion. Clicking
                // another dot moves the arming there, and choosing a picture cancels it.
                if (armed) {
                    markedForDeletion = static_cast<int>(i);
                    f.armedImageIndex = -1;
                } else {
                    f.armedImageIndex = static_cast<int>(i);
                }
            }
        } else if (pressed) {
            f.avatarText = avatar;
            f.armedImageIndex = -1;
        }
    }
    ImGui::EndChild();
    // The argument refers into avatarImagePaths. It stays valid during the call because
    // deleteAvatarImage only sets the dirty flag and the list is rebuilt when this panel is next
    // drawn.
    if (markedForDeletion >= 0) deleteAvatarImage(f.avatarImagePaths[static_cast<std::size_t>(markedForDeletion)]);
}

// Copies the buffers up to their first zero byte, so SaveContact works on a snapshot and not on
// the live fields.
ContactFormInput formInput() {
    const FormState& f = form();
    ContactFormInput input;
    input.label = f.label.data();
    input.address = f.address.data();
    input.notes = f.notes.data();
    input.avatar = f.avatarText;
    input.global = f.globalChecked;
    input.editing = f.editFormOpen;
    return input;
}

}  // namespace

// On any failure the user gets a message and the form keeps its previous avatar; only a finished
// import changes the state.
void importAvatarImage(const std::string& path) {
    const AvatarImport imported = ImportAvatarFile(ContactAvatarsFolder(), path);
    switch (imported.outcome) {
    case AvatarImportOutcome::NotAnImage:
    // Too large for the decoders to load it, which is what the user is told.
    case AvatarImportOutcome::TooLarge: Notifications::instance().error(tr("contact_avatar_bad_image")); return;
    case AvatarImportOutcome::CopyFailed: Notifications::instance().error(tr("contact_avatar_copy_failed")); return;
    case AvatarImportOutcome::Imported: break;
    }
    // Importing the same source again writes to the same path, so a texture cached from the
    // earlier copy would otherwise still be shown.
    dropAvatarTexture(imported.path);
    FormState& f = form();
    f.avatarText = "img:" + imported.path;
    f.avatarKind = AvatarKind::Image;
    // Makes the image panel rescan, so that the new copy appears among the thumbnails.
    f.avatarListDirty = true;
}

// Fills the edit form with fixed sample data and opens it directly, without reading an entry from
// the book as openContactEdit does.
void prefillContactFormForSweep(int kind) {
    FormState& f = form();
    ContactsSelection().selectedIndex = 0;
    CopyToBuffer(f.label, "znta pool payout address");
    CopyToBuffer(f.address, "zs1sweepdemocoldsavingsaddressforuicapture" + std::string(28, '0'));
    CopyToBuffer(f.notes, "mining pool payouts");
    f.globalChecked = true;
    // Kinds outside 0 to 2 fall back to Badge. Only kind 1 also sets a value; kind 2 opens the
    // image panel with nothing chosen.
    f.avatarKind = kind >= 0 && kind < 3 ? static_cast<AvatarKind>(kind) : AvatarKind::Badge;
    f.avatarText = kind == 1 ? "icon:account_balance" : "";
    f.iconSearch.fill(0);
    f.addFormOpen = false;
    f.focusLabelPending = false;
    f.editFormOpen = true;
}

// Closes both forms and the picker and releases its thumbnails. The typed fields are left alone.
void resetContactFormsForSweep() {
    form().editFormOpen = false;
    form().addFormOpen = false;
    ImagePicker::close();
    ImagePicker::releaseThumbs();
}

// Resets the contact fields, because the state still holds whatever the last add or edit left in
// it.
void openContactAdd() {
    FormState& f = form();
    f.label.fill(0);
    f.address.fill(0);
    f.notes.fill(0);
    f.globalChecked = false;
    f.avatarText.clear();
    f.iconSearch.fill(0);
    f.avatarKind = AvatarKind::Badge;
    f.addFormOpen = true;
    f.focusLabelPending = true;
    f.avatarListDirty = true;
}

// Does nothing without a valid selection; the check also has to come before the index is used on
// the entries.
void openContactEdit(DialogHost& host) {
    const ContactSelection& selection = ContactsSelection();
    const AddressBook& book = host.addressBook();
    if (!selection.valid(book)) return;
    const AddressBook::Entry& entry = book.entries[static_cast<std::size_t>(selection.selectedIndex)];
    FormState& f = form();
    CopyToBuffer(f.label, entry.label);
    CopyToBuffer(f.address, entry.address);
    CopyToBuffer(f.notes, entry.notes);
    // An entry with no scope counts as global, just like one marked "global"; any other scope
    // leaves the box unchecked.
    f.globalChecked = entry.scope.empty() || entry.scope == "global";
    f.avatarText = entry.avatar;
    f.avatarKind = kindOfAvatar(entry.avatar);
    f.iconSearch.fill(0);
    f.avatarListDirty = true;
    f.editFormOpen = true;
    f.focusLabelPending = true;
}

// The flags stay set while the image picker takes the dialog's place, so this remains true then.
bool ContactFormOpen() { return form().addFormOpen || form().editFormOpen; }

ContactFormFields ContactFormContents() {
    const FormState& f = form();
    // The values are matched by position, so this order has to follow the members of
    // ContactFormFields.
    return {f.label.data(), f.address.data(), f.notes.data(), f.globalChecked, f.avatarText};
}

// Replaces the contents without opening or closing a form; the avatar kind is derived again so
// that the visible panel agrees with the new value.
void SetContactFormContents(const ContactFormFields& fields) {
    FormState& f = form();
    CopyToBuffer(f.label, fields.label);
    CopyToBuffer(f.address, fields.address);
    CopyToBuffer(f.notes, fields.notes);
    f.globalChecked = fields.global;
    f.avatarText = fields.avatar;
    f.avatarKind = kindOfAvatar(fields.avatar);
}

// Closes the form when the contact reached the book and keeps it open with its contents for the
// other outcomes, so the user can correct the input or try again.
void SubmitContactForm(DialogHost& host, const std::string& walletScope) {
    FormState& f = form();
    // Read once up front, so the message and the flag that gets cleared belong to the same form.
    const bool editing = f.editFormOpen;
    Notifications& toasts = Notifications::instance();
    switch (SaveContact(host.addressBook(), formInput(), walletScope, ContactsSelection().selectedIndex)) {
        case ContactSaveOutcome::Saved:
            toasts.success(tr(editing ? "address_book_updated" : "address_book_added"));
            (editing ? f.editFormOpen : f.addFormOpen) = false;
            break;
        case ContactSaveOutcome::NoScope:
            toasts.error(tr("contact_wallet_loading"));
            break;
        case ContactSaveOutcome::Duplicate:
            toasts.error(tr("address_book_exists"));
            break;
        case ContactSaveOutcome::UpdateRefused:
            toasts.error(tr("address_book_update_failed"));
            break;
        case ContactSaveOutcome::SaveFailed:
            // The contact is in the book; only the file lags behind, so the form closes.
            toasts.error(tr("address_book_save_failed"));
            (editing ? f.editFormOpen : f.addFormOpen) = false;
            break;
    }
}

// Called on each frame. An open picker is drawn alone and the form flags stay untouched, so the
// dialog returns with its contents once the picker closes.
void RenderContactForm(DialogHost& host, const std::string& walletScope) {
    FormState& f = form();
    if (ImagePicker::isOpen()) {
        ImagePicker::render();
        return;
    }
    if (!f.editFormOpen && !f.addFormOpen) return;
    const bool editing = f.editFormOpen;
    const float s = UiScale();
    const bool light = ContactSurfaceIsLight();
    const float lg = 12 * LayoutScale();
    const float sm = 4 * LayoutScale();

    OverlayDialogOptions options = StandardOverlay(tr(editing ? "address_book_edit" : "address_book_add"), editing ? &f.editFormOpen : &f.addFormOpen, 880, editing ? "AddressBookEdit" : "AddressBookAdd");
    // The limit is compared in pixels and then divided by s, since the option takes unscaled
    // units. At s = 1.5 and a viewport height of 900, min(1230, 756) / 1.5 = 504.
    options.height = std::min(820 * s, 0.84f * ImGui::GetMainViewport()->Size.y) / s;
    if (!BeginOverlayDialog(options)) return;

    headerPreview(s, light);
    // ImGui has already added its item spacing below the panel, so that amount is taken off the
    // gap.
    ImGui::Dummy(ImVec2(0, 8 * LayoutScale() - ImGui::GetStyle().ItemSpacing.y));
    const float columnWidth = (ImGui::GetContentRegionAvail().x - lg) / 2;
    // Leaves 44 units plus a small gap below the columns for the button row; at scale 1, 500
    // available gives columns of 448.
    const float columnHeight = std::max(ImGui::GetContentRegionAvail().y - (44 * s + 8 * LayoutScale()), 48 * s);

    ImGui::BeginChild("##contactFormCol", ImVec2(columnWidth, columnHeight), false, ImGuiWindowFlags_NoScrollbar);
    ImGui::TextUnformatted(tr("label"));
    ImGui::SetNextItemWidth(-1);
    // SetKeyboardFocusHere applies to the next widget, so it has to stand directly before the
    // label input. Clearing the flag lets the user move on to other fields.
    if (f.focusLabelPending) {
        ImGui::SetKeyboardFocusHere();
        f.focusLabelPending = false;
    }
    // Both modes edit the same buffer, but ImGui keeps cursor and undo state per ID, so separate
    // IDs stop one form from inheriting the other's.
    ImGui::InputText(editing ? "##EditLabel" : "##AddLabel", f.label.data(), f.label.size());
    ImGui::TextUnformatted(tr("address_label"));
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText(editing ? "##EditAddress" : "##AddAddress", f.address.data(), f.address.size());
    const char* paste = tr("paste");
    const float pasteWidth = ImGui::CalcTextSize(paste).x + 2 * ImGui::GetStyle().FramePadding.x + 24 * s;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - pasteWidth) * 0.5f));
    if (TactileButton(paste, ImVec2(pasteWidth, 0))) {
        // GetClipboardText may return null, and an empty clipboard must not wipe an address
        // already typed.
        if (const char* clip = ImGui::GetClipboardText(); clip && *clip) CopyToBuffer(f.address, clip);
    }
    ImGui::TextUnformatted(tr("notes_optional"));
    // The notes take what is left after the checkbox row and margins. With 300 left, a margin of
    // 12, a frame of 24 and a text line of 20, that is 300 - 24 - 24 - 20 = 232, and never below
    // 60 units.
    const float notesHeight = std::max(ImGui::GetContentRegionAvail().y - 2 * lg - ImGui::GetFrameHeight() -
                                           ImGui::GetTextLineHeightWithSpacing(),
                                       60 * s);
    ImGui::InputTextMultiline(editing ? "##EditNotes" : "##AddNotes", f.notes.data(), f.notes.size(),
                              ImVec2(-1, notesHeight));
    ImGui::Checkbox(tr("contact_global"), &f.globalChecked);
    if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr("contact_global_tt"));
    ImGui::EndChild();

    ImGui::SameLine(0, lg);
    ImGui::BeginChild("##contactAvatarCol", ImVec2(columnWidth, columnHeight), false, ImGuiWindowFlags_NoScrollbar);
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(GetColorPalette().onSurfaceMedium), "%s", tr("contact_avatar"));
    kindSwitch(s);
    ImGui::Dummy(ImVec2(0, sm));
    // Runs after kindSwitch, so a click on a segment changes the panel in the same frame.
    switch (f.avatarKind) {
        case AvatarKind::Badge:
            badgeBody(s, light);
            break;
        case AvatarKind::Icon:
            iconBody(s);
            break;
        case AvatarKind::Image:
            imageBody(s);
            break;
    }
    ImGui::EndChild();

    ImGui::Dummy(ImVec2(0, sm));
    // Both buttons get this one width, measured from the "save" text in add mode too, so the
    // centring below can count it twice.
    const float buttonWidth = std::max(2 * ImGui::GetStyle().FramePadding.x + ImGui::CalcTextSize(tr("save")).x + 28 * s,
                                       110 * s);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                         std::max(0.0f, (ImGui::GetContentRegionAvail().x - (2 * buttonWidth + sm)) * 0.5f));
    // Only an empty field blocks submission here; a label of spaces passes this test.
    ImGui::BeginDisabled(f.label[0] == '\0' || f.address[0] == '\0');
    bool submit = false;
    {
        // The colours object lives only in this block, so it is gone before Cancel is drawn.
        const PrimaryButtonColors primary;
        submit = TactileButton(tr(editing ? "save" : "add"), ImVec2(buttonWidth, 0));
    }
    ImGui::EndDisabled();
    ImGui::SameLine(0, sm);
    if (TactileButton(tr("cancel"), ImVec2(buttonWidth, 0))) (editing ? f.editFormOpen : f.addFormOpen) = false;
    // Saving waits until both buttons are drawn, and still runs before the dialog ends; it may
    // clear the open flag.
    if (submit) SubmitContactForm(host, walletScope);
    EndOverlayDialog();
}

}  // namespace zentara::ui
