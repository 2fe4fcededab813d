/*
 * Draws the about tab, the bar for unsaved settings and the confirmation dialogs of the settings
 * page, and carries out their saves, reloads and resets. SettingsPageState links them: the reset
 * button only raises a flag there, and renderConfirmationDialogs, called separately, shows the
 * question while the flag is up, acts on the answer and lowers it. SettingsPageContext brings the
 * settings and the optional live parts, which are tested for null before use. The layout is placed
 * by hand from the cursor position, so the order of drawing and measuring matters.
 */
#include <SDL_version.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "services/this_computer.h"
#include "ui/pages/about_links.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/settings_page_parts.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/skin_manager.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {

namespace about_links {

const char* LibraryLine() {
    // Static, so the returned pointer stays valid after the call; callers share this one buffer,
    // and each call writes the same text into it.
    static char line[256];
    std::snprintf(line, sizeof(line), "SDL%d  \xC2\xB7  Dear ImGui %s  \xC2\xB7  GPL-3.0", SDL_MAJOR_VERSION,
                  IMGUI_VERSION);
    return line;
}

}  // namespace about_links

namespace settings_page {

namespace {

// In the language, but for the names of the libraries and their authors.
std::vector<std::string> credits() {
    // One translated pattern serves both libraries, filled with the name and then the author. The
    // list is built anew on each call, so no text from an earlier language is held here.
    const char* library = tr("about_credit_library");
    return {tr("about_credit_zcash"),
            tr("about_credit_zentara"),
            tr("about_credit_community"),
            formatText(library, "Dear ImGui", "Omar Cornut"),
            formatText(library, "SDL", "Sam Lantinga"),
            formatText(tr("about_credit_chat"), "PellinChat", "libsodium", "secp256k1")};
}

void header(const SettingsPageContext& context, float inner) {
    const Metrics& m = metrics();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float box = 60.0f * m.s;
    // Room for the logo and a gap to its right; without a logo the text starts at the left edge.
    const float indent = context.logo ? m.lg * m.v + box : 0.0f;
    // Guarded because ImGui takes an indent of 0 to mean its default spacing, which would shift
    // the text even with no logo.
    if (indent > 0) ImGui::Indent(indent);
    Typography& type = Typography::instance();
    type.textColored(TypeStyle::Subtitle1, GetColorPalette().onSurface, "VantorMorvelLite");
    ImGui::SameLine(0, m.sm * m.v);
    char version[256];
    std::snprintf(version, sizeof(version), "v%s", zentara::Settings::kVersion);
    type.textColored(TypeStyle::Body2, IM_COL32(255, 255, 255, 128), version);
    // The font may be missing. The pop below repeats the same test, so pushes and pops stay in
    // balance.
    if (ImFont* body = type.font(TypeStyle::Body2)) ImGui::PushFont(body);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(GetColorPalette().onSurfaceMedium));
    // The wrap position counts from the window's left edge, so the indent comes off the width to
    // make lines end at the card's inner right edge.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + inner - indent);
    ImGui::TextUnformatted(tr("settings_about_text"));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    if (type.font(TypeStyle::Body2)) ImGui::PopFont();
    type.textColored(TypeStyle::Caption, IM_COL32(255, 255, 255, 102), about_links::LibraryLine());
    if (indent > 0) ImGui::Unindent(indent);
    // Measured after the text, because the logo is centred against the text's real height; that is
    // why the logo is drawn last though it stands first.
    const float blockHeight = ImGui::GetCursorScreenPos().y - origin.y;
    // Text shorter than the logo's box is padded to its height, so the divider does not cut
    // through the logo.
    if (blockHeight < box) ImGui::Dummy(ImVec2(0, box - blockHeight));
    if (context.logo) {
        // A height below 1 counts as square, which avoids a division by zero. Otherwise the longer
        // side fills the box: at scale 1 a 200 by 100 logo has aspect 2 and is drawn 60 by 30, and
        // beside a text block 60 high it starts 15 below the top.
        const float aspect = context.logoHeight < 1 ? 1.0f : float(context.logoWidth) / float(context.logoHeight);
        const ImVec2 size = aspect >= 1 ? ImVec2(box, box / aspect) : ImVec2(box * aspect, box);
        const float height = std::max(box, blockHeight);
        const ImVec2 min(origin.x + (box - size.x) * 0.5f, origin.y + (height - size.y) * 0.5f);
        // The draw list does not move the cursor, so the layout goes on from below the text.
        ImGui::GetWindowDrawList()->AddImage(context.logo, min, ImVec2(min.x + size.x, min.y + size.y));
    }
    ImGui::Dummy(ImVec2(0, m.md * m.v));
    const float y = ImGui::GetCursorScreenPos().y;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(origin.x, y), ImVec2(origin.x + inner, y), GetColorPalette().divider, 1.0f);
    ImGui::Dummy(ImVec2(0, m.md * m.v));
}

void linkButtons(const SettingsPageContext& context, float column) {
    // A null `url` marks the entry that raises the FAQ flag instead of opening a page; a null
    // `tip` means no tooltip.
    struct Link {
        const char* id;
        const char* key;
        const char* glyph;
        const char* url;
        const char* tip;
    };
    const Link links[] = {{"##aboutweb", "website", "\xEE\xA0\x8B", about_links::kWebsite, "tt_website"},
                          {"##aboutsrc", "about_source", "\xEE\xA1\xAF", about_links::kSource, nullptr},
                          {"##aboutbug", "report_bug", "\xEE\xA1\xA8", about_links::kIssues, "tt_report_bug"},
                          {"##aboutfaq", "faq", "\xEE\xAE\x8B", nullptr, "faq_open_tooltip"}};
    const float gap = 8.0f * metrics().s;
    const float startX = ImGui::GetCursorPosX();
    float used = 0.0f;
    for (const Link& link : links) {
        const float width = PillButtonWidth(tr(link.key), link.glyph);
        // `used` is the width taken on the current row. With a column of 300, a gap of 8 and
        // buttons of 120, 110 and 100, the second brings it to 238; the third would need 346, so
        // it starts a new row and `used` becomes 100.
        if (used > 0.0f && used + gap + width <= column) {
            ImGui::SameLine(0, gap);
            used += gap + width;
        } else {
            ImGui::SetCursorPosX(startX);
            used = width;
        }
        if (PillButton(link.id, tr(link.key), link.glyph, PillButtonVariant::Tonal)) {
            if (link.url) {
                util::openUrl(link.url);
            } else if (context.faqOpen) {
                *context.faqOpen = true;
            }
        }
        // Has to follow its button directly, before another item is drawn, since the tooltip
        // belongs to the last item.
        if (link.tip) tooltipKey(link.tip);
    }
}

// Draws the left column to its end, goes back up to `origin.y` for the right one, and continues
// below the taller of the two.
void columns(const SettingsPageContext& context, float inner) {
    const Metrics& m = metrics();
    const float column = (inner - m.lg * m.v) / 2.0f;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ColorPalette& palette = GetColorPalette();
    Typography& type = Typography::instance();

    type.textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("about_credits"));
    ImGui::Dummy(ImVec2(0, m.sm * m.v));
    if (ImFont* body = type.font(TypeStyle::Body2)) ImGui::PushFont(body);
    const float radius = 2.5f * m.s;
    // Clears the alpha byte of the theme colour and puts 210 of 255 in its place; the colour
    // itself is kept.
    const ImU32 dot = (palette.primary & ~IM_COL32_A_MASK) | (ImU32(210) << IM_COL32_A_SHIFT);
    for (const std::string& line : credits()) {
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        // Half a font height down centres the dot on the first line of text, also when the credit
        // wraps onto more lines.
        ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(pos.x + radius, pos.y + ImGui::GetFontSize() * 0.5f), radius,
                                                    dot);
        ImGui::SetCursorScreenPos(ImVec2(pos.x + 2 * radius + 8.0f * m.s, pos.y));
        // The text starts 13 units in at scale 1 (a dot 5 wide and 8 of space), and the same 13
        // come off the wrap width, so long lines end at the column's edge.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + column - (2 * radius + 8.0f * m.s));
        ImGui::TextUnformatted(line.c_str());
        ImGui::PopTextWrapPos();
        // Puts x back to the dot's column while y stays below the wrapped text; the next pass
        // reads its start from here.
        ImGui::SetCursorScreenPos(ImVec2(pos.x, ImGui::GetCursorScreenPos().y));
        ImGui::Dummy(ImVec2(0, m.sm * m.v));
    }
    if (type.font(TypeStyle::Body2)) ImGui::PopFont();
    const float leftBottom = ImGui::GetCursorScreenPos().y;

    const float rightX = origin.x + column + m.lg * m.v;
    ImGui::SetCursorScreenPos(ImVec2(rightX, origin.y));
    // The group holds the left edge at `rightX` for each new line, which would otherwise fall back
    // under the left column. It also makes the whole column one item, whose rectangle gives
    // `rightBottom`.
    ImGui::BeginGroup();
    type.textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("about_license"));
    ImGui::Dummy(ImVec2(0, m.sm * m.v));
    if (ImFont* caption = type.font(TypeStyle::Caption)) ImGui::PushFont(caption);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 0.6f));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + column);
    ImGui::TextUnformatted(tr("about_license_text"));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    if (type.font(TypeStyle::Caption)) ImGui::PopFont();
    ImGui::Dummy(ImVec2(0, m.lg * m.v));
    linkButtons(context, column);
    ImGui::EndGroup();
    const float rightBottom = ImGui::GetItemRectMax().y;
    ImGui::SetCursorScreenPos(ImVec2(origin.x, std::max(leftBottom, rightBottom)));
    ImGui::Dummy(ImVec2(0, m.md * m.v));
}

void saveAndReset(SettingsPageState& state, const SettingsPageContext& context, float inner) {
    const float gap = 8.0f * metrics().s;
    if (PillButton("##aboutsave", tr("save_settings"), "\xEE\x85\xA1", PillButtonVariant::Tonal)) {
        saveWithToast(state, context);
    }
    tooltipKey("tt_save_settings");
    // Both buttons are measured with the same label and glyph they are drawn with; if one changes,
    // its measurement must change too. At widths 150 and 120 the pair needs 278, so an inner width
    // of 250 leaves the second button on its own line.
    const float both = PillButtonWidth(tr("save_settings"), "\xEE\x85\xA1") + gap +
                       PillButtonWidth(tr("reset_to_defaults"), "\xEE\xA2\xB3");
    if (both <= inner) ImGui::SameLine(0, gap);
    if (PillButton("##aboutreset", tr("reset_to_defaults"), "\xEE\xA2\xB3", PillButtonVariant::Text)) {
        // Nothing is reset here; resetWithToast runs once the dialog is confirmed.
        state.confirmResetDefaults = true;
    }
    tooltipKey("tt_reset_settings");
}

}  // namespace

void saveWithToast(const SettingsPageState& state, const SettingsPageContext& context) {
    if (SaveSettingsPageState(state, context.settings)) {
        Notifications::instance().success(tr(SaveToastKey(true)));
    } else {
        Notifications::instance().error(tr(SaveToastKey(false)));
    }
}

void reloadWithToast(SettingsPageState& state, const SettingsPageContext& context) {
    // Without settings there is nothing to go back to, so the page keeps its edits and no toast
    // appears.
    if (!context.settings) return;
    LoadSettingsPageState(state, context);
    Notifications::instance().info(tr("settings_reloaded"));
}

// The settings object is reset first, then the page state is loaded from it, then the skin manager
// and console switches, which hold values of their own, are brought in line. Loading earlier would
// fill the page with the old values.
void resetWithToast(SettingsPageState& state, const SettingsPageContext& context) {
    if (!context.settings) return;
    // Without a light wallet controller the reset is treated as that of a node wallet.
    const bool light = context.liteWallet && context.liteWallet->lightModeAllowed();
    ResetPageSettings(*context.settings, services::StaysOnThisComputer(context.settings, light));
    LoadSettingsPageState(state, context);
    SkinManager::instance().setGradientBackground(state.simpleBackground);
    SkinManager::instance().setActiveSkin(context.settings->skin_id);
    if (context.consoleAccents) *context.consoleAccents = context.settings->console_line_accents;
    if (context.consoleTextColors) *context.consoleTextColors = context.settings->console_text_color;
    // A failed save does not take the reset back: the defaults are already in force in memory, and
    // the error toast tells that they were not written.
    if (context.settings->save()) {
        Notifications::instance().success(tr("settings_reset_done"));
    } else {
        Notifications::instance().error(tr(SaveToastKey(false)));
    }
}

void renderUnsavedBar(SettingsPageState& state, const SettingsPageContext& context) {
    // Returns before drawing, so the bar takes no space while page and settings agree.
    if (!context.settings || !HasUnsavedSettings(state, *context.settings)) return;
    const Metrics& m = metrics();
    const ColorPalette& palette = GetColorPalette();
    const char* saveLabel = tr("save_settings");
    const char* discardLabel = tr("settings_discard_changes");
    const float gap = 8.0f * m.s;
    // The discard button has no glyph, hence the null both here and where it is drawn.
    const float buttons = PillButtonWidth(saveLabel, "\xEE\x85\xA1") + gap + PillButtonWidth(discardLabel, nullptr);
    const float height = ImGui::GetFrameHeight() + 2.0f * m.sm * m.v;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 end(origin.x + m.contentWidth, origin.y + height);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The masks join the warning colour with an alpha alone: 34 of 255 for the fill, 120 for the
    // border below.
    draw->AddRectFilled(origin, end, (palette.warning & ~IM_COL32_A_MASK) | (IM_COL32(0, 0, 0, 34) & IM_COL32_A_MASK),
                        m.rounding);
    draw->AddRect(origin, end, (palette.warning & ~IM_COL32_A_MASK) | (IM_COL32(0, 0, 0, 120) & IM_COL32_A_MASK),
                  m.rounding);
    const std::string notice = tr("settings_unsaved_changes");
    ImFont* body = Typography::instance().font(TypeStyle::Body2);
    const float size = body ? body->FontSize : ImGui::GetFontSize();
    // Three paddings: left of the text, between text and buttons, and right of the buttons. A
    // width of 600 with buttons of 220 and padding 16 leaves 332.
    const float textRoom = m.contentWidth - buttons - 3.0f * m.cardPadding;
    // Clips a long translation before it runs under the buttons. The floor of 0 keeps a narrow
    // window from turning the rectangle inside out.
    draw->PushClipRect(origin, ImVec2(origin.x + m.cardPadding + std::max(0.0f, textRoom), end.y), true);
    const ImVec2 textSize = body ? body->CalcTextSizeA(size, FLT_MAX, 0, notice.c_str()) : ImGui::CalcTextSize(notice.c_str());
    // A null font here makes ImGui use the current one, which matches the size and measurement
    // chosen above for that case.
    draw->AddText(body, size, ImVec2(origin.x + m.cardPadding, origin.y + (height - textSize.y) * 0.5f), palette.onSurface,
                  notice.c_str());
    draw->PopClipRect();
    ImGui::SetCursorScreenPos(ImVec2(end.x - m.cardPadding - buttons, origin.y + m.sm * m.v));
    // A click changes the state in the middle of the frame; the bar is still drawn to its end, and
    // the test at the top decides again in the next frame.
    if (PillButton("##unsavedsave", saveLabel, "\xEE\x85\xA1", PillButtonVariant::Tonal)) saveWithToast(state, context);
    ImGui::SameLine(0, gap);
    if (PillButton("##unsaveddiscard", discardLabel, nullptr, PillButtonVariant::Text)) reloadWithToast(state, context);
    ImGui::SetCursorScreenPos(ImVec2(origin.x, end.y + m.sm * m.v));
    // Moving the cursor alone does not extend the window's content; an item of zero height does,
    // so the bar counts in the layout and when scrolling.
    ImGui::Dummy(ImVec2(m.contentWidth, 0));
}

void renderAboutTab(SettingsPageState& state, const SettingsPageContext& context) {
    GlassSection card;
    beginCard(card, nullptr);
    // One padding off each side; the three parts below share this width, so their right edges line
    // up.
    const float inner = metrics().contentWidth - 2.0f * metrics().cardPadding;
    header(context, inner);
    columns(context, inner);
    saveAndReset(state, context, inner);
    endCard(card);
}

void ShowClearHistoryOutcome(ClearHistoryResult result) {
    Notifications& toasts = Notifications::instance();
    switch (result) {
        case ClearHistoryResult::Cleared:
            toasts.success(tr("settings_ztx_cleared"));
            break;
        case ClearHistoryResult::NotFound:
            toasts.info(tr("settings_ztx_not_found"));
            break;
        case ClearHistoryResult::Failed:
            toasts.error(tr("ztx_history_delete_failed"));
            break;
    }
}

void renderConfirmationDialogs(SettingsPageState& state, const SettingsPageContext& context) {
    // The look shared by the three dialogs. A true result means the dialog has begun: the caller
    // fills it and must then call EndOverlayDialog.
    auto dialog = [](const char* titleKey, bool* open, float width) {
        OverlayDialogOptions options;
        options.title = tr(titleKey);
        options.open = open;
        options.kind = 1;
        options.acrylicScrim = options.bare = options.plainTitle = true;
        options.width = width;
        options.height = 0.0f;
        options.scrimAlpha = 0.94f;
        options.estimateRatio = 0.85f;
        return BeginOverlayDialog(options);
    };
    // The flag is tested first, so a dialog nobody asked for is never begun.
    if (state.confirmClearZtx && dialog("confirm_clear_ztx_title", &state.confirmClearZtx, 480)) {
        IconLabel(tr("warning"), ImVec4(1.0f, 0.6f, 0.0f, 1.0f));
        ImGui::Spacing();
        ui::TextWrappedWhole(tr("confirm_clear_ztx_warning1"));
        ImGui::Spacing();
        ui::TextWrappedWhole(tr("confirm_clear_ztx_warning2"));
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
        bool cancel = false;
        bool confirm = false;
        // ImGui hides what follows "##" but includes it in the id, so the button's id differs from
        // that of another button with the same visible words.
        const std::string clear = std::string(tr("clear_anyway")) + "##clear_ztx_btn";
        OverlayDialogButtons(tr("cancel"), clear.c_str(), true, &cancel, &confirm);
        if (cancel) state.confirmClearZtx = false;
        if (confirm) {
            ShowClearHistoryOutcome(ClearZtxHistory(ZtxHistoryPath()));
            // Closes whatever the outcome was, since the toast has already told it.
            state.confirmClearZtx = false;
        }
        EndOverlayDialog();
    }
    if (state.confirmResetDefaults && dialog("confirm_reset_title", &state.confirmResetDefaults, 480)) {
        IconLabel(tr("warning"), ImVec4(1.0f, 0.8f, 0.2f, 1.0f));
        ImGui::Spacing();
        ui::TextWrappedWhole(tr("confirm_reset_msg"));
        ImGui::Spacing();
        ui::TextWrappedWhole(tr("confirm_reset_kept"));
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
        bool cancel = false;
        bool confirm = false;
        const std::string cancelLabel = std::string(tr("cancel")) + "##reset_cancel";
        const std::string confirmLabel = std::string(tr("reset_confirm_btn")) + "##reset_confirm";
        OverlayDialogButtons(cancelLabel.c_str(), confirmLabel.c_str(), true, &cancel, &confirm);
        if (confirm) resetWithToast(state, context);
        // Lowered after the reset, which reloads the page state, so the dialog closes whatever
        // that load did to the flag.
        if (cancel || confirm) state.confirmResetDefaults = false;
        EndOverlayDialog();
    }
    if (state.confirmLiteRedownload && dialog("confirm_lite_redownload_title", &state.confirmLiteRedownload, 500)) {
        IconLabel(tr("warning"), ImVec4(1.0f, 0.8f, 0.2f, 1.0f));
        ImGui::Spacing();
        ui::TextWrappedWhole(tr("confirm_lite_redownload_msg"));
        // The translation goes through "%s", so a percent sign in it is not read as a format.
        ImGui::TextColored(ImVec4(0.3f, 0.8f, 0.3f, 1.0f), "%s", tr("confirm_lite_redownload_safe"));
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
        bool cancel = false;
        bool confirm = false;
        const std::string cancelLabel = std::string(tr("cancel")) + "##lite_redl_cancel";
        const std::string confirmLabel = std::string(tr("lite_redownload_blocks")) + "##lite_redl_confirm";
        OverlayDialogButtons(cancelLabel.c_str(), confirmLabel.c_str(), false, &cancel, &confirm);
        // The callback may be unset; confirming then just closes the dialog.
        if (confirm && context.startLiteRescan) context.startLiteRescan();
        if (cancel || confirm) state.confirmLiteRedownload = false;
        EndOverlayDialog();
    }
}

}  // namespace settings_page

}  // namespace zentara::ui
