/*
 * Gives the dialogs their shared look and small helpers, from overlay options and message rows to
 * toasts, string wiping and file paths. The drawing helpers place their items at the cursor of a
 * window the caller has already begun, and pop the fonts and colours they push before they return.
 * PrimaryButtonColors is the exception: its colours hold for as long as the object lives. No state
 * is kept here between calls; palette, fonts and toasts come from shared program-wide objects.
 */
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"

#include <imgui.h>
#include <sodium.h>

#include <algorithm>

#include "i18n/i18n.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/paths.h"

namespace zentara::ui {

namespace {

constexpr const char* kCheckCircleGlyph = "\xEE\xA1\xAC";  // U+E86C
constexpr const char* kWarningGlyph = "\xEE\x80\x82";      // U+E002

}  // namespace

// The caller chooses title, flag, width, suffix and estimate; the rest is fixed here so that the
// dialogs look alike. The options are returned by value and can still be adjusted before the
// overlay is begun.
OverlayDialogOptions StandardOverlay(const char* title, bool* open, float width, const char* idSuffix,
                                     float estimateRatio) {
    OverlayDialogOptions options;
    options.title = title;
    options.open = open;
    options.kind = 1;
    options.width = width;
    options.height = 0;
    options.scrimAlpha = 0.92f;
    options.estimateRatio = estimateRatio;
    options.idSuffix = idSuffix;
    return options;
}

void WarningRow(const char* text) {
    const ImVec4 warning = ImGui::ColorConvertU32ToFloat4(GetColorPalette().warning);
    Typography& type = Typography::instance();
    ImFont* icon = type.iconFont(2);
    // H5 stands in for a missing icon font. If that is missing too nothing is pushed, and the pop
    // tests the same pointer, which keeps the font stack balanced.
    if (!icon) icon = type.font(TypeStyle::H5);
    // Taken before the push, because GetFontSize() reports the font that is current.
    const float textHeight = ImGui::GetFontSize();
    if (icon) ImGui::PushFont(icon);
    ImGui::TextColored(warning, "%s", kWarningGlyph);
    const float iconHeight = ImGui::GetFontSize();
    if (icon) ImGui::PopFont();
    ImGui::SameLine();
    // Centres the first text line on a taller icon: an icon of 24 beside text of 16 moves it down
    // by 4.
    if (iconHeight > textHeight) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (iconHeight - textHeight) * 0.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, warning);
    ui::TextWrappedWhole(text);
    ImGui::PopStyleColor();
}

// With 400 available a button of 100 moves right by 150; one wider than the space starts at the
// cursor.
bool CenteredButton(const char* label, float width, ImFont* font) {
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - width) * 0.5f));
    return TactileButton(label, ImVec2(width, 0), font);
}

PrimaryButtonColors::PrimaryButtonColors() {
    const ColorPalette& palette = GetColorPalette();
    // The alpha bits are cleared first, since OR alone would leave an opaque colour opaque. 0xCD
    // is about 80% and 0xEB about 92%, so hovering, at the palette's own alpha, stands out from
    // both.
    ImGui::PushStyleColor(ImGuiCol_Button, (palette.primary & ~IM_COL32_A_MASK) | (0xCDu << IM_COL32_A_SHIFT));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, palette.primary);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, (palette.primary & ~IM_COL32_A_MASK) | (0xEBu << IM_COL32_A_SHIFT));
}

// Pops the three colours of the constructor. ImGui's colour stack is last in, first out, so
// colours pushed during the object's life have to be popped before it ends.
PrimaryButtonColors::~PrimaryButtonColors() { ImGui::PopStyleColor(3); }

// Growing to the capacity does not reallocate, so the bytes wiped are those of the buffer in use.
// sodium_memzero is used because a compiler may drop a plain memset on memory that is not read
// again.
void WipeString(std::string& text) {
    // What an earlier, longer content left beyond the end is wiped as well.
    text.resize(text.capacity());
    sodium_memzero(text.data(), text.size());
    text.clear();
}

float DialogScale() { return UiScale(); }

// A slash or a dot name could lead out of the folder the name is joined to. A zero byte is refused
// because C file functions stop there: "a", zero, "b" would open "a".
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Joins without a separator, so the folder has to end in a slash, and does not check the name;
// IsPlainFileName() is a separate test.
std::string AppFilePath(std::string_view name) { return util::getAppDataDir() + std::string(name); }

void ToastWarning(const std::string& text) {
    Notifications::instance().push(text, NotificationLevel::Warning, Notifications::durationFor("duration-warning", 3.5f));
}

void ToastError(const std::string& text) {
    Notifications::instance().push(text, NotificationLevel::Error, Notifications::durationFor("duration-error", 4.0f));
}

void ToastSuccess(const std::string& text, float seconds) {
    Notifications::instance().push(text, NotificationLevel::Success, seconds);
}

void SuccessPathBlock(const char* boxId, const char* successText, const std::string& path) {
    const ColorPalette& palette = GetColorPalette();
    const ImVec4 success = ImGui::ColorConvertU32ToFloat4(palette.success);
    Typography& type = Typography::instance();
    ImFont* icon = type.iconFont(0);
    if (!icon) icon = type.font(TypeStyle::Body2);
    if (icon) ImGui::PushFont(icon);
    ImGui::TextColored(success, "%s", kCheckCircleGlyph);
    if (icon) ImGui::PopFont();
    ImGui::SameLine(0, 4 * DialogScale());
    ImGui::TextColored(success, "%s", successText);
    CopyablePathBox(boxId, path);
}

// A path reads as the file manager shows it: spaces put into it would name another file.
void CopyablePathBox(const char* boxId, const std::string& path) {
    const float padding = ImGui::GetStyle().FramePadding.x;
    const float available = ImGui::GetContentRegionAvail().x;
    // A path 200 wide with a padding of 8 gets a box of 200 + 24 + 2 = 226. A longer path is held
    // to the available width, and the box is then not shifted.
    const float width = std::min(available, ImGui::CalcTextSize(path.c_str()).x + 2 * (padding + 4) + 2);
    if (available > width) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (available - width) * 0.5f);
    if (CopyableTextBox(boxId, path, width, 0, true)) ImGui::SetClipboardText(path.c_str());
    // Refers to the item drawn last, so it has to follow the text box directly.
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ThemedTooltip("%s", tr("copy"));
    }
}

void ErrorLine(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.8f, 0.3f, 0.3f, 1.0f));
    ui::TextWrappedWhole(text);
    ImGui::PopStyleColor();
}

void CenteredButtonPair(const char* first, bool firstEnabled, const char* second, bool* firstPressed,
                        bool* secondPressed) {
    TactileButtonPair(first, firstEnabled, second, firstPressed, secondPressed, 130 * DialogScale());
}

// The program's own folder of node and miner programs, where both updaters install.
std::string DialogHost::executablesDir() const { return util::getAppDataDir() + "daemon/"; }

}  // namespace zentara::ui
