/*
 * Draws the status bar and its alert popup in ImGui's immediate mode, rebuilding both from the
 * view on each call. The left part flows from item to item, and the place where it ends limits the
 * right part, which is positioned from the version text leftwards. Wording and rules such as the
 * connection kind, the sync rate and the unread level come from the status text functions; the
 * code here picks colours, gaps and fallbacks. StatusBarState must outlive the frame, because it
 * carries the rate estimate and the mark up to which alerts count as seen.
 */
#include "ui/shell/status_bar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/relative_time.h"
#include "ui/schema/ui_schema.h"
#include "ui/shell/glyphs.h"
#include "ui/shell/schema_metric.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/toast_pill.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

constexpr const char* kStatusBar = "components.status-bar";
constexpr const char* kVersion = "1.1.1";

// These colours are fixed and do not follow the theme. Some serve several sections: kWarmupText
// also colours the sync text, and kWitnessText the rescan, key import and background work.
const ImVec4 kWarmupText(1.0f, 0.8f, 0.0f, 1.0f);
const ImVec4 kWitnessText(0.6f, 0.8f, 1.0f, 1.0f);
const ImVec4 kMiningText(0.3f, 0.8f, 0.3f, 1.0f);
const ImVec4 kNodeMissingText(1.0f, 0.5f, 0.5f, 1.0f);
const ImVec4 kLockedText(1.0f, 0.7f, 0.3f, 1.0f);
const ImVec4 kUnlockedText(0.3f, 0.8f, 0.3f, 1.0f);

// A glyph of the small icon font; a drawn circle while the icon fonts are not loaded.
void glyph(unsigned codepoint, const ImVec4& color) {
    const float size = ImGui::GetFontSize();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 centre(at.x + size * 0.5f, at.y + size * 0.5f);
    const ImU32 packed = ImGui::ColorConvertFloat4ToU32(color);
    if (!ui::DrawGlyph(ImGui::GetWindowDrawList(), ui::ShellFont(ui::FontSlot::IconSmall), codepoint, centre, packed)) {
        ImGui::GetWindowDrawList()->AddCircleFilled(centre, size * 0.3f, packed);
    }
    // Drawing on the draw list moves no cursor, so this empty item reserves the square. Without it
    // the SameLine of the callers would attach to whatever item came before the glyph.
    ImGui::Dummy(ImVec2(size, size));
}

void dot(const ImVec4& color) { glyph(0xEF4A, color); }

}  // namespace

bool RenderStatusBar(const StatusBarView& view, StatusBarState& bar, float s) {
    const WalletState& wallet = view.wallet;
    bool helpClicked = false;
    ui::UISchema& schema = ui::UISchema::instance();
    const ui::WindowStyle style = schema.window(kStatusBar, "window");
    // Schema sizes are unscaled and get multiplied by s here. A height of zero or less counts as
    // not set and becomes 24 units.
    const float height = style.height > 0 ? style.height * s : 24 * s;
    const float padX = style.paddingX * s;
    const float padY = style.paddingY * s;
    const float iconGap = ui::SchemaSize(kStatusBar, "icon-text-gap", 4) * s;
    const float sectionGap = ui::SchemaSize(kStatusBar, "section-gap", 12) * s;
    const float separatorGap = ui::SchemaSize(kStatusBar, "separator-gap", 12) * s;
    const ui::LabelStyle textStyle = schema.label(kStatusBar, "text-style");
    // Only a negative opacity counts as not set; 0 is a real value and makes the text invisible.
    const float textOpacity = textStyle.opacity >= 0 ? textStyle.opacity : 0.6f;
    const float dotOpacity = [&] {
        const float value = schema.element(kStatusBar, "connection-dot").opacity;
        return value >= 0 ? value : 1.0f;
    }();

    // The padding and two colours pushed here are popped after EndChild, and the text colour
    // pushed inside the child before it. A return in between would leave ImGui's stacks
    // unbalanced, so the result waits in helpClicked until the end.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(padX, padY));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0, 0, 0, 0));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (ui::IsBackdropActive()) flags |= ImGuiWindowFlags_NoBackground;
    ImGui::BeginChild("##StatusBar", ImVec2(0, height), false, flags);
    ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    // Scaling the alpha dims just the text drawn in the default colour; TextColored calls bring
    // their own.
    text.w *= textOpacity;
    ImGui::PushStyleColor(ImGuiCol_Text, text);
    // Centres a text line in the space below the top padding: height 24, padY 4 and a font of 14
    // give (24 - 4 - 14) / 2 + 4 = 7. When the font is too tall for a positive result, the cursor
    // stays where ImGui put it.
    const float offset = (height - padY - ImGui::GetFontSize()) / 2 + padY;
    if (offset > 0) ImGui::SetCursorPosY(offset);
    const ImVec2 top = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddLine(top, ImVec2(top.x + ImGui::GetWindowWidth(), top.y),
                                        ui::SchemaColor("var(--status-divider)", IM_COL32(255, 255, 255, 20)));

    const ImVec4 disabled = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    // Begins and ends on the current line, so it needs an item before it and the next section must
    // draw one after it. Each optional section calls it inside its own condition, which keeps a
    // stray bar from showing for a hidden section.
    auto separator = [&] {
        ImGui::SameLine(0, sectionGap);
        ImGui::TextColored(disabled, "|");
        ImGui::SameLine(0, separatorGap);
    };

    const bool loading = view.walletLoading;
    const ConnectionLine connection = connectionLine(wallet, loading, view.idleServer);
    switch (connection.kind) {
        case ConnectionLine::Kind::Loading:
        case ConnectionLine::Kind::WarmingUp:
            // Read from its file, a wallet has no height or sync of its own to show yet.
            dot(ImVec4(1.0f, 0.7f, 0.0f, dotOpacity));
            ImGui::SameLine(0, iconGap);
            ImGui::TextColored(kWarmupText, "%s", connection.text.c_str());
            break;
        case ConnectionLine::Kind::Connected:
            dot(ImVec4(0.2f, 0.8f, 0.2f, dotOpacity));
            ImGui::SameLine(0, iconGap);
            ImGui::TextUnformatted(connection.text.c_str());
            break;
        case ConnectionLine::Kind::NoWallet:
            dot(ImVec4(0.8f, 0.2f, 0.2f, dotOpacity));
            ImGui::SameLine(0, iconGap);
            ImGui::TextUnformatted(connection.text.c_str());
            // connectionLine leaves the server text empty while nobody has asked the server, and
            // then this second section is dropped.
            if (!connection.server.empty()) {
                separator();
                // NotAsked never gets here because its text is empty, so the last colour is left
                // for a server that does not answer.
                const ImVec4 color = view.idleServer == IdleServerState::Answers    ? kUnlockedText
                                     : view.idleServer == IdleServerState::Checking ? disabled
                                                                                     : kNodeMissingText;
                ImGui::TextColored(color, "%s", connection.server.c_str());
            }
            break;
    }

    if (!loading) {
        separator();
        ImGui::TextUnformatted(formatText(tr("sb_block"), wallet.blocks).c_str());
    }
    // The spending lock, where the user looks while sending: an encrypted wallet's keys are open
    // or sealed (a light wallet seals them again at the save after every send).
    if (!loading && wallet.connected && wallet.encryptionKnown && wallet.encrypted) {
        separator();
        const bool locked = wallet.locked;
        glyph(locked ? 0xE897 : 0xE898, locked ? kLockedText : kUnlockedText);
        ImGui::SameLine(0, iconGap);
        ImGui::TextColored(locked ? kLockedText : kUnlockedText, "%s",
                           tr(locked ? "lite_spending_locked" : "lite_spending_unlocked"));
    }

    // One clock reading, in seconds, serves the animations and the sync rate of this frame.
    const double now = ImGui::GetTime();
    // At most one of these sections shows, in this order: a known rescan phase, a plain rescan,
    // then the sync. The sync rate is observed in the last branch alone, so it takes no samples
    // while a rescan is shown or the wallet loads.
    if (loading) {
        // Nothing is being followed yet.
    } else if (wallet.rescanPhaseKnown) {
        const char* label = wallet.rescanPhase == 2 ? tr("sb_witness_cache") : tr("sb_building_witnesses");
        separator();
        // Up to 1 % the number would say little, so moving dots show that work goes on; above it a
        // progress of 0.42 prints as 42%. The plain rescan below follows the same rule.
        if (wallet.rescanPhaseProgress > 0.01f) {
            ImGui::TextColored(kWitnessText, "%s %.0f%%", label, wallet.rescanPhaseProgress * 100.0f);
        } else {
            ImGui::TextColored(kWitnessText, "%s%s", label, animatedEllipsis(now));
        }
    } else if (wallet.rescanning) {
        separator();
        if (wallet.rescanProgress > 0.01f) {
            ImGui::TextColored(kWitnessText, "%s",
                               formatText(tr("sb_rescanning_pct"), wallet.rescanProgress * 100.0f).c_str());
        } else {
            ImGui::TextColored(kWitnessText, "%s%s", tr("sb_rescanning"), animatedEllipsis(now));
        }
    } else if (wallet.syncing) {
        // The longest chain is the goal once it is known; until then the headers stand in.
        const int target = wallet.longestChain > 0 ? wallet.longestChain : wallet.headers;
        // A wallet ahead of the goal must not show a negative rest: goal 1000 and height 1003 give
        // 0 blocks left.
        const int left = std::max(target - wallet.blocks, 0);
        // The estimator works from the time between calls and remembers its last sample, so it has
        // to be the one kept in bar, not a fresh object per frame.
        const double rate = bar.syncRate.observe(wallet.blocks, now);
        separator();
        ImGui::TextColored(kWarmupText, "%s", syncingText(wallet.verificationProgress, left, rate).c_str());
    }

    if (view.importingKeys) {
        separator();
        // The alpha swings between 0.2 and 1.0, about once every 1.6 seconds (2 * pi / 4).
        const float pulse = 0.6f + 0.4f * static_cast<float>(std::sin(now * 4.0));
        // Without the icon font the code point has nothing to draw it, so the section starts with
        // its text.
        if (ImFont* icon = ui::ShellFont(ui::FontSlot::IconSmall)) {
            ImGui::PushFont(icon);
            ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.0f, pulse), "\xEE\xBD\xA4");
            ImGui::PopFont();
            ImGui::SameLine(0, 4);
        }
        ImGui::TextColored(kWitnessText, "%s%s", tr("sb_importing_keys"), animatedEllipsis(now));
    }

    if (wallet.connected && wallet.networkHashrate > 0) {
        separator();
        ImGui::TextUnformatted(networkHashrateText(wallet.networkHashrate).c_str());
    }
    if (wallet.generate || wallet.poolMining) {
        separator();
        glyph(0xEA3C, kMiningText);
        ImGui::SameLine(0, iconGap);
        // Pool mining wins when both flags are set: the rate is then the miner's figure, not the
        // local one.
        const double rate = wallet.poolMining ? wallet.minerHashrate10s : wallet.localHashrate;
        ImGui::TextColored(kMiningText, "%s", formatText(tr("sb_mining_hs"), rate).c_str());
    }
    if (view.backgroundWork) {
        separator();
        const float pulse = 0.6f + 0.4f * std::sin(3.0f * static_cast<float>(now));
        glyph(0xE163, ImVec4(0.6f, 0.8f, 1.0f, pulse));
        ImGui::SameLine(0, iconGap);
        // The text is requested only while backgroundWork is set, so a caller that sets the flag
        // must also supply the function; calling an empty std::function throws.
        ImGui::TextColored(kWitnessText, "%s%s", view.backgroundWorkText().c_str(), animatedEllipsis(now));
    }

    // Right side, from the version leftwards: the status text (or the node notice), the bell.
    const std::string version = formatText("v%s", kVersion);
    const float windowWidth = ImGui::GetWindowWidth();
    // Window coordinates, as SetCursorPosX takes them: the version ends padX before the right edge
    // whatever its width.
    const float versionX = windowWidth - ImGui::CalcTextSize(version.c_str()).x - padX;
    // Returning to the line of the last left section makes cursorX the end of the left part, from
    // which the free room is measured.
    ImGui::SameLine();
    const float cursorX = ImGui::GetCursorPosX();
    float rightBoundary = versionX;
    const std::string& rightText = view.rightText;
    // The connection already has its words on the left; the right side does not repeat them.
    if (!rightText.empty() && rightText != tr("connected") && rightText != "Connected") {
        // With the version at 1000, the left part ending at 600 and a gap of 12, the text may take
        // 376. The minimum of 24 units keeps the width handed to TruncateToWidth positive when the
        // left part is crowded.
        const float room = std::max(24 * s, versionX - cursorX - 2 * sectionGap);
        const std::string shown = ui::TruncateToWidth(rightText, ImGui::GetFont(), ImGui::GetFontSize(), room);
        const float width = ImGui::CalcTextSize(shown.c_str()).x;
        // From here on rightBoundary is the left edge of what the right side has taken, and the
        // bell is placed from it. The maximum keeps the text at least one gap clear of the left
        // part.
        rightBoundary = std::max(cursorX + sectionGap, versionX - width - sectionGap);
        ImGui::SetCursorPosX(rightBoundary);
        ImGui::TextColored(disabled, "%s", shown.c_str());
        ImGui::SameLine();
    } else if (view.nodeStatusText().find("Error") != std::string::npos) {
        const char* notice = tr("sb_daemon_not_found");
        rightBoundary = versionX - ImGui::CalcTextSize(notice).x - sectionGap;
        ImGui::SetCursorPosX(rightBoundary);
        ImGui::TextColored(kNodeMissingText, "%s", notice);
        ImGui::SameLine();
    }

    // The bell with the unread-alert dot and the recent-alerts popup.
    ui::Notifications& notifications = ui::Notifications::instance();
    ImFont* iconFont = ui::ShellFont(ui::FontSlot::IconSmall);
    // The loaded icon font sets the button size; without it the text font does, so the fallback
    // drawings keep a sensible size.
    const float glyphSize = iconFont ? iconFont->FontSize : ImGui::GetFontSize();
    const ImVec2 bellSize(glyphSize + 10 * s, glyphSize + 4 * s);
    ImGui::SetCursorPosX(rightBoundary - bellSize.x - sectionGap);
    // Centres the button in the bar's height and never starts above its top. This moves the line's
    // vertical position, which is why the version sets it again further down.
    ImGui::SetCursorPosY(std::max(0.0f, (height - bellSize.y) * 0.5f));
    const ImVec2 bellMin = ImGui::GetCursorScreenPos();
    // The invisible button supplies only the click, the hover and the space. Background, bell and
    // dot are painted over its rectangle afterwards, in that order, so that the dot ends up on
    // top.
    const bool bellClicked = ImGui::InvisibleButton("##AlertBell", bellSize);
    const bool bellHovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const ImVec2 bellMax(bellMin.x + bellSize.x, bellMin.y + bellSize.y);
    if (bellHovered) {
        draw->AddRectFilled(bellMin, bellMax, palette.divider, 4 * s);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::SetTooltip("%s", tr("alerts_history_tooltip"));
    }
    const ImVec2 bellCentre((bellMin.x + bellMax.x) * 0.5f, (bellMin.y + bellMax.y) * 0.5f);
    const ImU32 bellColor = bellHovered ? palette.onSurface : palette.onSurfaceMedium;
    // The glyph tells an empty history from one with entries; whether any of them is unread is
    // shown by the dot alone.
    if (!ui::DrawGlyph(draw, iconFont, notifications.history.empty() ? 0xE7F5 : 0xE7F4, bellCentre, bellColor)) {
        draw->AddCircle(bellCentre, glyphSize * 0.35f, bellColor, 16, 1.5f * s);
    }
    // The levels keep the order of the history, because unreadAlertLevel takes the unread ones
    // from the end of the list. The newest entry must therefore stay last.
    std::vector<int> levels;
    levels.reserve(notifications.history.size());
    for (const ui::NotificationEntry& entry : notifications.history) levels.push_back(static_cast<int>(entry.level));
    const int unread = unreadAlertLevel(levels, notifications.pushCount, bar.alertsSeen);
    if (unread >= 0) {
        // A negative level draws no dot. Errors and warnings have their own colours, and all other
        // levels share the information colour.
        const ImU32 dotColor = unread == 3   ? palette.error
                               : unread == 2 ? palette.warning
                                             : ui::ToastAccentColor(ui::NotificationLevel::Info);
        draw->AddCircleFilled(ImVec2(bellMax.x - 3 * s, bellMin.y + 3 * s), 3 * s, dotColor);
    }
    if (bellClicked) {
        // Taking over the push count marks every alert so far as seen, so the dot is gone on the
        // next frame. An alert pushed later raises the count and lights it again, even while the
        // popup is open.
        bar.alertsSeen = notifications.pushCount;
        ImGui::OpenPopup("##AlertHistoryPopup");
    }
    // The pivot (1, 1) pins the popup's lower right corner just above the bell, so it grows up and
    // to the left instead of off the foot of the window.
    ImGui::SetNextWindowPos(ImVec2(bellMax.x, bellMin.y - 4 * s), ImGuiCond_Always, ImVec2(1, 1));
    // Equal minimum and maximum fix the width at 320 units, while the height follows the content
    // up to 360.
    ImGui::SetNextWindowSizeConstraints(ImVec2(320 * s, 0), ImVec2(320 * s, 360 * s));
    if (ImGui::BeginPopup("##AlertHistoryPopup")) {
        RenderAlertHistory(bar, s);
        ImGui::EndPopup();
    }

    // Help, left of the bell: opens the FAQ window.
    ImGui::SameLine();
    // Placed from the bell's corner in screen coordinates, so both buttons share their height and
    // size and move together when the right text changes.
    ImGui::SetCursorScreenPos(ImVec2(bellMin.x - sectionGap - bellSize.x, bellMin.y));
    ui::IconButtonStyle helpStyle;
    helpStyle.textColor = palette.onSurfaceMedium;
    helpStyle.hoverTextColor = palette.onSurface;
    helpStyle.hoverFillColor = palette.divider;
    helpStyle.rounding = 4 * s;
    helpStyle.handCursor = true;
    helpStyle.tooltip = tr("faq_open_tooltip");
    // The icon needs the icon font; without it a question mark in the current font takes its
    // place.
    if (ui::IconButton("##HelpFaq", iconFont ? "\xEE\xA2\x87" : "?", iconFont ? iconFont : ImGui::GetFont(), bellSize,
                        helpStyle)) helpClicked = true;

    ImGui::SameLine();
    ImGui::SetCursorPosX(versionX);
    // The two buttons left the cursor at their own height; this brings the version back to the
    // text line of the left part.
    ImGui::SetCursorPosY(offset > 0 ? offset : ImGui::GetCursorPosY());
    ImGui::TextUnformatted(version.c_str());

    ImGui::PopStyleColor();
    ImGui::EndChild();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    return helpClicked;
}

void RenderAlertHistory(StatusBarState& bar, float s) {
    const float pad = 8 * s;
    ui::Notifications& notifications = ui::Notifications::instance();
    const ui::ColorPalette& palette = ui::GetColorPalette();
    ImFont* iconFont = ui::ShellFont(ui::FontSlot::IconSmall);
    const float glyphSize = iconFont ? iconFont->FontSize : ImGui::GetFontSize();
    // Read before anything is drawn, so it is the full inner width; the clear button and the
    // wrapping of the messages are both measured from it.
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec4 disabled = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);

    ImGui::Dummy(ImVec2(0, pad));
    ImGui::SetCursorPosX(pad);
    ImGui::TextColored(disabled, "%s", tr("alerts_recent"));
    if (!notifications.history.empty()) {
        // Puts the button on the title's line, its right edge one pad before the end of the
        // content.
        ImGui::SameLine(width - (glyphSize + pad));
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 size(glyphSize, glyphSize + 4 * s);
        const bool clear = ImGui::InvisibleButton("##ClearAlerts", size);
        const bool hovered = ImGui::IsItemHovered();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        if (hovered) {
            draw->AddRectFilled(min, ImVec2(min.x + size.x, min.y + size.y), palette.divider, 4 * s);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ImGui::SetTooltip("%s", tr("alerts_clear"));
        }
        const ImVec2 centre(min.x + size.x * 0.5f, min.y + size.y * 0.5f);
        const ImU32 color = hovered ? palette.onSurface : palette.onSurfaceMedium;
        if (!ui::DrawGlyph(draw, iconFont, 0xE0B8, centre, color)) {
            draw->AddLine(ImVec2(centre.x - 4 * s, centre.y - 4 * s), ImVec2(centre.x + 4 * s, centre.y + 4 * s), color);
            draw->AddLine(ImVec2(centre.x - 4 * s, centre.y + 4 * s), ImVec2(centre.x + 4 * s, centre.y - 4 * s), color);
        }
        if (clear) {
            // The code goes on with the emptied list, so the same frame already shows the "none"
            // text. Moving alertsSeen along leaves nothing unread.
            notifications.history.clear();
            bar.alertsSeen = notifications.pushCount;
        }
    }
    ImGui::Separator();
    if (notifications.history.empty()) {
        ImGui::SetCursorPosX(pad);
        ImGui::TextColored(disabled, "%s", tr("alerts_none"));
        ImGui::Dummy(ImVec2(0, pad));
        return;
    }
    // Each entry adds 60 units until the list reaches 300: three alerts get 180, five or more get
    // 300 and scroll when their rows need more.
    ImGui::BeginChild("##AlertRows", ImVec2(0, std::min(300 * s, 60 * s * notifications.history.size())));
    // Indexed by the level number, like levelColors below; a new level needs an entry at the same
    // place in both arrays and a wider clamp.
    static constexpr unsigned kLevelGlyphs[] = {0xE88E, 0xE86C, 0xE002, 0xE000};
    // An information in the toast's own information colour: a skin's primary colour may be its
    // error red, and the list would show a copy's notice as a failure.
    const ImU32 levelColors[] = {ui::ToastAccentColor(ui::NotificationLevel::Info), palette.success, palette.warning,
                                 palette.error};
    // Walks from the end because the newest entry is last. The index serves as the ImGui id, which
    // keeps rows with equal texts apart.
    for (int i = static_cast<int>(notifications.history.size()) - 1; i >= 0; --i) {
        const ui::NotificationEntry& entry = notifications.history[static_cast<std::size_t>(i)];
        ImGui::PushID(i);
        // Keeps a level outside 0 to 3 from reading past the two arrays.
        const int level = std::clamp(static_cast<int>(entry.level), 0, 3);
        ImGui::SetCursorPosX(pad);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (!ui::DrawGlyph(ImGui::GetWindowDrawList(), iconFont, kLevelGlyphs[level],
                       ImVec2(at.x + glyphSize * 0.5f, at.y + glyphSize * 0.5f), levelColors[level])) {
            ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + glyphSize * 0.5f, at.y + glyphSize * 0.5f),
                                                        glyphSize * 0.3f, levelColors[level]);
        }
        ImGui::Dummy(ImVec2(glyphSize, glyphSize));
        ImGui::SameLine(0, 6 * s);
        // Wrapped by the program's own rule: an amount never breaks after its point.
        const std::string message = ui::WrappedText(entry.message, ImGui::GetFont(), ImGui::GetFontSize(),
                                                    std::max(1.0f, width - pad - ImGui::GetCursorPosX()));
        ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.onSurface));
        // Printed without a format string, so a percent sign in a message stays as it is.
        ImGui::TextUnformatted(message.data(), message.data() + message.size());
        ImGui::PopStyleColor();
        // Lines up the action and the time under the message: the pad, the glyph and the gap of 6
        // units that the first line used.
        const float indent = glyphSize + pad + 6 * s;
        // An action without a label, or a label without an action, draws no link.
        if (entry.action && !entry.actionLabel.empty()) {
            ImGui::SetCursorPosX(indent);
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(palette.primary), "%s", entry.actionLabel.c_str());
            if (ImGui::IsItemHovered()) {
                const ImVec2 min = ImGui::GetItemRectMin();
                const ImVec2 max = ImGui::GetItemRectMax();
                ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max, palette.primary);
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            }
            if (ImGui::IsItemClicked()) {
                // The action is copied because it may push or clear alerts, which can invalidate
                // the reference to the entry. The id and the child are closed here since the
                // return skips the closing calls below; the caller still ends the popup. Running
                // the action last means that no row is read after it.
                const auto action = entry.action;
                ImGui::PopID();
                ImGui::EndChild();
                ImGui::CloseCurrentPopup();
                action();
                return;
            }
        }
        ImGui::SetCursorPosX(indent);
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(palette.onSurfaceDisabled), "%s",
                           formatRelativeTimeShort(entry.timestamp).c_str());
        ImGui::Dummy(ImVec2(0, 2 * s));
        ImGui::PopID();
    }
    ImGui::EndChild();
}

}  // namespace zentara::ui
