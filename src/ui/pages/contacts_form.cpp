#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "i18n/i18n.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/pages/contacts_avatar.h"
#include "ui/pages/contacts_page.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/paths.h"

namespace zentara::ui {

namespace {

enum class AvatarKind : int { Badge = 0, Icon = 1, Image = 2 };

constexpr const char* kGlyphBadge = "\xEE\xA9\xA7";  // U+EA67
constexpr const char* kGlyphIcon = "\xEE\x90\x8A";   // U+E40A
constexpr const char* kGlyphImage = "\xEE\x8F\xB4";  // U+E3F4

struct FormState {
    bool addFormOpen = false;
    bool editFormOpen = false;
    bool focusLabelPending = false;
    std::array<char, 128> label{};
    std::array<char, 512> address{};
    std::array<char, 512> notes{};
    bool globalChecked = false;
    AvatarKind avatarKind = AvatarKind::Badge;
    std::string avatarSpec;
    std::array<char, 64> iconSearch{};
    std::vector<std::string> avatarImagePaths;
    bool avatarListDirty = true;
};

FormState& form() {
    static FormState s;
    return s;
}

const char* tr(const char* key) { return I18n::instance().translate(key); }

template <std::size_t N>
void copyInto(std::array<char, N>& buffer, const std::string& text) {
    buffer.fill(0);
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), N - 1));
}

AvatarKind kindOfSpec(const std::string& spec) {
    if (spec.rfind("icon:", 0) == 0) return AvatarKind::Icon;
    if (spec.rfind("img:", 0) == 0) return AvatarKind::Image;
    return AvatarKind::Badge;
}

bool isAvatarImageName(std::string name) {
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".webp", ".tga",
                                              ".psd", ".pnm", ".ppm", ".pgm", ".pic"};
    name = toLowerAscii(std::move(name));
    for (const char* extension : kExtensions) {
        const std::size_t n = std::strlen(extension);
        if (name.size() > n && name.compare(name.size() - n, n, extension) == 0) return true;
    }
    return false;
}

void rescanImages() {
    FormState& f = form();
    f.avatarListDirty = false;
    f.avatarImagePaths.clear();
    const std::filesystem::path folder = std::filesystem::path(util::getAppDataDir()) / "contact-avatars";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (item.is_regular_file(typeError) && isAvatarImageName(item.path().filename().string())) {
            f.avatarImagePaths.push_back(std::filesystem::absolute(item.path(), typeError).string());
        }
    }
    std::sort(f.avatarImagePaths.begin(), f.avatarImagePaths.end());
}

void headerPreview(float s, bool light) {
    FormState& f = form();
    const ColorPalette& palette = GetColorPalette();
    Typography& type = Typography::instance();
    ImFont* name = type.font(TypeStyle::Subtitle1);
    ImFont* caption = type.font(TypeStyle::Caption);
    if (!name) name = ImGui::GetFont();
    if (!caption) caption = ImGui::GetFont();
    const float md = 8 * LayoutScale();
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
    entry.avatar = f.avatarSpec;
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
    const float left = min.x + md + 52 * s + md;
    const float right = max.x - md;
    const float top = min.y + (height - (name->FontSize + 2 * LayoutScale() + caption->FontSize)) * 0.5f;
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
    ImGui::Dummy(ImVec2(width, height));
}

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
        const float left = at.x + (third - glyphWidth - 5 * s - textWidth) * 0.5f;
        draw->AddText(icon, icon->FontSize, ImVec2(left, at.y + (height - icon->FontSize) * 0.5f), color, glyphs[i]);
        draw->AddText(ImVec2(left + glyphWidth + 5 * s, at.y + (height - ImGui::GetFontSize()) * 0.5f), color, texts[i]);
        if (pressed && !current) {
            f.avatarKind = static_cast<AvatarKind>(i);
            const bool keep = (i == 1 && f.avatarSpec.rfind("icon:", 0) == 0) || (i == 2 && f.avatarSpec.rfind("img:", 0) == 0);
            if (!keep) f.avatarSpec.clear();
        }
    }
    ImGui::SetCursorScreenPos(ImVec2(min.x, min.y + height));
    ImGui::Dummy(ImVec2(width, 0));
}

void badgeBody(float s, bool light) {
    const ColorPalette& palette = GetColorPalette();
    ImFont* letter = Typography::instance().font(TypeStyle::Subtitle1);
    if (!letter) letter = ImGui::GetFont();
    const float width = ImGui::GetContentRegionAvail().x;
    const float spare = std::max(0.0f, ImGui::GetContentRegionAvail().y - 160 * s);
    ImGui::Dummy(ImVec2(0, spare * 0.42f));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float r = 24 * s;
    const float centreY = origin.y + r;
    const float middle = origin.x + width * 0.5f;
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
    ImGui::Dummy(ImVec2(width, 2 * r + 2 * s + ImGui::GetFontSize() + 8 * s));
    ImGui::PushStyleColor(ImGuiCol_Text, palette.onSurfaceDisabled);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 8 * s);
    ImGui::TextWrapped("%s", tr("contact_avatar_badge_hint"));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

void iconBody(float s) {
    FormState& f = form();
    const ColorPalette& palette = GetColorPalette();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##avIconSearch", tr("portfolio_search_icons"), f.iconSearch.data(), f.iconSearch.size());
    const std::string query = toLowerAscii(f.iconSearch.data());
    ImGui::BeginChild("##avIconGrid", ImVec2(0, 0), false);
    const float width = ImGui::GetContentRegionAvail().x;
    const int columns = std::max(4, static_cast<int>((width + 6 * s) / (60 * s)));
    const float cell = std::max(28 * s, (width - static_cast<float>(columns - 1) * 6 * s) / static_cast<float>(columns));
    ImFont* xl = Typography::instance().iconFont(3);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    int shown = 0;
    const auto& icons = AvatarIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (!query.empty() && toLowerAscii(icons[i].name).find(query) == std::string::npos) continue;
        if (shown % columns != 0) ImGui::SameLine(0, 6 * s);
        ++shown;
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + cell, min.y + cell);
        ImGui::PushID(static_cast<int>(i));
        const bool pressed = ImGui::InvisibleButton("##avic", ImVec2(cell, cell));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        const std::string spec = std::string("icon:") + icons[i].name;
        const bool selected = f.avatarSpec == spec;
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
        if (hovered) ThemedTooltip("%s", icons[i].name);
        if (pressed) f.avatarSpec = spec;
    }
    if (shown == 0) ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(palette.onSurfaceDisabled), "%s", tr("no_icons_found"));
    ImGui::EndChild();
}

void imageBody(float s) {
    FormState& f = form();
    if (f.avatarListDirty) rescanImages();
    const ColorPalette& palette = GetColorPalette();
    ImGui::BeginChild("##avImgGrid", ImVec2(0, 0), false);
    const float width = ImGui::GetContentRegionAvail().x;
    const int columns = std::max(3, static_cast<int>((width + 6 * s) / (80 * s)));
    const float cell = std::max(48 * s, (width - static_cast<float>(columns - 1) * 6 * s) / static_cast<float>(columns));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < f.avatarImagePaths.size(); ++i) {
        if (i % static_cast<std::size_t>(columns) != 0) ImGui::SameLine(0, 6 * s);
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + cell, min.y + cell);
        ImGui::PushID(static_cast<int>(i));
        const bool pressed = ImGui::InvisibleButton("##avthumb", ImVec2(cell, cell));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        draw->AddRectFilled(min, max, WithAlpha(palette.onSurface, 0x12), 6 * s);
        const std::string& path = f.avatarImagePaths[i];
        const AvatarTextureEntry* entry = ImGui::IsRectVisible(min, max) ? avatarTexture(path) : nullptr;
        if (ImTextureID frame = currentAvatarFrame(entry, true)) {
            ImVec2 uv0, uv1;
            AvatarCropUv(1.0f, entry->width, entry->height, uv0, uv1);
            draw->AddImageRounded(frame, ImVec2(min.x + 2 * s, min.y + 2 * s), ImVec2(max.x - 2 * s, max.y - 2 * s), uv0,
                                  uv1, IM_COL32_WHITE, 5 * s);
        }
        const std::string spec = "img:" + path;
        if (f.avatarSpec == spec) {
            draw->AddRect(min, max, WithAlpha(palette.primary, 0xE6), 6 * s, 0, 2.5f * s);
        } else if (hovered) {
            draw->AddRect(min, max, WithAlpha(palette.onSurface, 0x64), 6 * s, 0, 1.5f * s);
        }
        if (pressed) f.avatarSpec = spec;
    }
    ImGui::EndChild();
}

ContactFormInput formInput() {
    const FormState& f = form();
    ContactFormInput input;
    input.label = f.label.data();
    input.address = f.address.data();
    input.notes = f.notes.data();
    input.avatar = f.avatarSpec;
    input.global = f.globalChecked;
    input.editing = f.editFormOpen;
    return input;
}

}  // namespace

void openContactAdd() {
    FormState& f = form();
    f.label.fill(0);
    f.address.fill(0);
    f.notes.fill(0);
    f.globalChecked = false;
    f.avatarSpec.clear();
    f.iconSearch.fill(0);
    f.avatarKind = AvatarKind::Badge;
    f.addFormOpen = true;
    f.focusLabelPending = true;
    f.avatarListDirty = true;
}

void openContactEdit(DialogHost& host) {
    const ContactSelection& selection = ContactsSelection();
    const AddressBook& book = host.addressBook();
    if (!selection.valid(book)) return;
    const AddressBook::Entry& entry = book.entries[static_cast<std::size_t>(selection.selectedIndex)];
    FormState& f = form();
    copyInto(f.label, entry.label);
    copyInto(f.address, entry.address);
    copyInto(f.notes, entry.notes);
    f.globalChecked = entry.scope.empty() || entry.scope == "global";
    f.avatarSpec = entry.avatar;
    f.avatarKind = kindOfSpec(entry.avatar);
    f.iconSearch.fill(0);
    f.avatarListDirty = true;
    f.editFormOpen = true;
    f.focusLabelPending = true;
}

bool ContactFormOpen() { return form().addFormOpen || form().editFormOpen; }

ContactFormFields ContactFormContents() {
    const FormState& f = form();
    return {f.label.data(), f.address.data(), f.notes.data(), f.globalChecked, f.avatarSpec};
}

void SetContactFormContents(const ContactFormFields& fields) {
    FormState& f = form();
    copyInto(f.label, fields.label);
    copyInto(f.address, fields.address);
    copyInto(f.notes, fields.notes);
    f.globalChecked = fields.global;
    f.avatarSpec = fields.avatar;
    f.avatarKind = kindOfSpec(fields.avatar);
}

void SubmitContactForm(DialogHost& host, const std::string& walletScope) {
    FormState& f = form();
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

void RenderContactForm(DialogHost& host, const std::string& walletScope) {
    FormState& f = form();
    if (!f.editFormOpen && !f.addFormOpen) return;
    const bool editing = f.editFormOpen;
    const float s = UiScale();
    const bool light = ContactSurfaceIsLight();
    const float lg = 12 * LayoutScale();
    const float sm = 4 * LayoutScale();

    OverlayDialogOptions options;
    options.title = tr(editing ? "address_book_edit" : "address_book_add");
    options.open = editing ? &f.editFormOpen : &f.addFormOpen;
    options.kind = 1;
    options.width = 880;
    options.height = std::min(820 * s, 0.84f * ImGui::GetMainViewport()->Size.y) / s;
    options.scrimAlpha = 0.92f;
    options.estimateRatio = 0.85f;
    options.idSuffix = editing ? "AddressBookEdit" : "AddressBookAdd";
    if (!BeginOverlayDialog(options)) return;

    headerPreview(s, light);
    ImGui::Dummy(ImVec2(0, 8 * LayoutScale() - ImGui::GetStyle().ItemSpacing.y));
    const float columnWidth = (ImGui::GetContentRegionAvail().x - lg) / 2;
    const float columnHeight = std::max(ImGui::GetContentRegionAvail().y - (44 * s + 8 * LayoutScale()), 48 * s);

    ImGui::BeginChild("##contactFormCol", ImVec2(columnWidth, columnHeight), false, ImGuiWindowFlags_NoScrollbar);
    ImGui::TextUnformatted(tr("label"));
    ImGui::SetNextItemWidth(-1);
    if (f.focusLabelPending) {
        ImGui::SetKeyboardFocusHere();
        f.focusLabelPending = false;
    }
    ImGui::InputText(editing ? "##EditLabel" : "##AddLabel", f.label.data(), f.label.size());
    ImGui::TextUnformatted(tr("address_label"));
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText(editing ? "##EditAddress" : "##AddAddress", f.address.data(), f.address.size());
    const char* paste = tr("paste");
    const float pasteWidth = ImGui::CalcTextSize(paste).x + 2 * ImGui::GetStyle().FramePadding.x + 24 * s;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - pasteWidth) * 0.5f));
    if (TactileButton(paste, ImVec2(pasteWidth, 0))) {
        if (const char* clip = ImGui::GetClipboardText(); clip && *clip) copyInto(f.address, clip);
    }
    ImGui::TextUnformatted(tr("notes_optional"));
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
    const float buttonWidth = std::max(2 * ImGui::GetStyle().FramePadding.x + ImGui::CalcTextSize(tr("save")).x + 28 * s,
                                       110 * s);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                         std::max(0.0f, (ImGui::GetContentRegionAvail().x - (2 * buttonWidth + sm)) * 0.5f));
    const ColorPalette& palette = GetColorPalette();
    ImGui::BeginDisabled(f.label[0] == '\0' || f.address[0] == '\0');
    ImGui::PushStyleColor(ImGuiCol_Button, WithAlpha(palette.primary, 0xCD));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, palette.primary);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, WithAlpha(palette.primary, 0xEB));
    const bool submit = TactileButton(tr(editing ? "save" : "add"), ImVec2(buttonWidth, 0));
    ImGui::PopStyleColor(3);
    ImGui::EndDisabled();
    ImGui::SameLine(0, sm);
    if (TactileButton(tr("cancel"), ImVec2(buttonWidth, 0))) (editing ? f.editFormOpen : f.addFormOpen) = false;
    if (submit) SubmitContactForm(host, walletScope);
    EndOverlayDialog();
}

}  // namespace zentara::ui
