/*
 * Draws two tabs of action tiles on glass panels: one with option switches, diagnostics and tools,
 * the other with import, backup and export. Both lay out their content at explicit screen
 * positions first, in the upper of two draw channels, and track how far down it reaches. The
 * panels are then drawn into the lower channel at that common height, and the merge puts them
 * behind the content. Tiles go through one helper that greys out whatever has no action or is not
 * served in the light edition. Finally each tab hands the space it used back to ImGui's layout.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "i18n/i18n.h"
#include "ui/dialogs/export_all_keys.h"
#include "ui/dialogs/transaction_export.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/settings_page_parts.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"
#include "util/paths.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui::settings_page {

namespace {

// One button in a card. The strings are not copied, so they must outlive the tile; here they are
// literals. An empty action is allowed and yields a greyed-out tile. The id also selects the
// reason shown in the light edition, so renaming it can change whether the tile is available
// there.
struct Tile {
    const char* id;
    const char* key;
    const char* glyph;
    std::function<void()> action;
    const char* tip;
};

// False when there is no light wallet controller at all.
bool lightEdition(const SettingsPageContext& context) {
    return context.liteWallet && context.liteWallet->lightModeAllowed();
}

// A tile the light edition cannot serve is greyed out whatever the App handed over, and says why.
void drawTile(ImDrawList* draw, const Tile& tile, float x, float y, float width, float height, bool light) {
    // A null reason means the tile is available, and outside the light edition no reason is looked
    // up.
    const char* reason = light ? LightEditionTileReason(tile.id) : nullptr;
    const bool live = tile.action && !reason;
    ImGui::BeginDisabled(!live);
    const bool clicked = SettingsActionButton(draw, x, y, width, height, tile.id, tr(tile.key), tile.glyph) && live;
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        // A tile blocked by the edition shows its normal tip with the reason below; one greyed for
        // lack of an action shows just the tip.
        if (reason) {
            ThemedTooltip("%s\n%s", tr(tile.tip), tr(reason));
        } else {
            ThemedTooltip("%s", tr(tile.tip));
        }
    }
    // Run last, after the disabled scope is closed and the hover test has read the tile as the
    // last item, so whatever the action does to ImGui cannot disturb either.
    if (clicked) tile.action();
}

}  // namespace

// The left card holds the switches, the right one two groups of tiles. Each card's inside is split
// into two columns: a content width of 1020 with a card gap of 20 gives cards of 500, padding of
// 20 leaves 460 inside, and a column gap of 20 makes columns of 220.
void renderWalletTab(SettingsPageState& state, const SettingsPageContext& context) {
    const Metrics& m = metrics();
    ImFont* body = Typography::instance().font(TypeStyle::Body2);
    if (body) ImGui::PushFont(body);
    const float cardWidth = (m.contentWidth - m.cardGap) / 2.0f;
    const float inner = cardWidth - 2.0f * m.cardPadding;
    const float column = (inner - m.lg * m.v) / 2.0f;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The panel height is known only once the content is laid out, yet the panels must lie
    // underneath. Content therefore goes into channel 1 now and the panels into channel 0 later.
    // Each split needs its merge before the function returns.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    // Returns the y at which the content below the heading starts, so positions chain from one
    // block to the next.
    const auto heading = [&](const char* key, float x, float y) {
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        Typography::instance().textColored(TypeStyle::Overline, GetColorPalette().onSurfaceMedium, tr(key));
        return ImGui::GetCursorScreenPos().y + m.md * m.v;
    };

    const bool light = lightEdition(context);
    // Options: the first three wait for the page's save; verbose logging is stored at once.
    const float leftX = origin.x + m.cardPadding;
    float y = heading("wallet_options_hdr", leftX, origin.y + m.cardPadding);
    const float rowStep = ImGui::GetFrameHeight() + m.sm * m.v;
    // The value points straight into the page state, so a click on the checkbox changes it without
    // further code.
    struct Option {
        const char* key;
        const char* id;
        bool* value;
        const char* tip;
    };
    const Option options[] = {{"save_z_transactions", "save_ztx", &state.saveShieldedHistory, "tt_save_ztx"},
                              {"auto_shield", "auto_shld", &state.autoShield, "tt_auto_shield"},
                              {"use_tor", "tor", &state.useTor, "tt_tor"},
                              {"verbose_logging", "verbose", &state.verboseLogging, "tt_verbose"}};
    // Widths are collected in the order of the options, and the places are read back by the same
    // index, so that order must hold and there may be no more places than options.
    std::vector<float> widths;
    for (const Option& option : options) {
        widths.push_back(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
                         ImGui::CalcTextSize(tr(option.key)).x);
    }
    const std::vector<OptionPlace> places = PlaceOptionSwitches(widths, column, m.lg * m.v, rowStep);
    float leftBottom = y;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Option& option = options[i];
        ImGui::SetCursorScreenPos(ImVec2(leftX + places[i].x, y + places[i].y));
        const char* reason = light ? LightEditionTileReason(option.id) : nullptr;
        // Greyed, an option shows off: nothing in this edition acts on it, whatever is stored.
        bool off = false;
        ImGui::BeginDisabled(reason != nullptr);
        // A greyed switch is bound to the local false, so neither its display nor a write could
        // touch the stored choice.
        const bool changed = ImGui::Checkbox(TranslatedLabelId(option.key, option.id).c_str(), reason ? &off : option.value);
        ImGui::EndDisabled();
        if (reason && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            ThemedTooltip("%s\n%s", tr(option.tip), tr(reason));
        } else {
            tooltipKey(option.tip);
        }
        // The option is recognised by the address of its field, so this keeps working if the table
        // is reordered.
        if (changed && option.value == &state.verboseLogging) SaveSettingsPageState(state, context.settings);
        // Switches may share a row, so the lowest row end counts rather than the last. With y 100,
        // a step of 30 and offsets 0, 0, 30, 30 the bottom is 160.
        leftBottom = std::max(leftBottom, y + places[i].y + rowStep);
    }

    // Diagnostics and tools.
    const float rightCard = origin.x + cardWidth + m.cardGap;
    const float rightX = rightCard + m.cardPadding;
    const float tileHeight = ImGui::GetFrameHeight() + 12.0f * m.s;
    // Two tiles a row, the row as tall as its longer label needs.
    const auto tiles = [&](const std::vector<Tile>& list, float top) {
        for (std::size_t row = 0; row < list.size(); row += 2) {
            // The running height is passed into each measurement, so the second tile starts from
            // the first one's result. Both are measured before either is drawn, because they share
            // the final height.
            float height = tileHeight;
            for (std::size_t i = row; i < std::min(row + 2, list.size()); ++i) {
                height = SettingsActionButtonHeight(column, tr(list[i].key), list[i].glyph, height);
            }
            for (std::size_t i = row; i < std::min(row + 2, list.size()); ++i) {
                // Rows start at even indexes, so i % 2 is 0 for the left column and 1 for the
                // right.
                const float x = rightX + static_cast<float>(i % 2) * (column + m.lg * m.v);
                drawTile(draw, list[i], x, top, column, height, light);
            }
            top += height + m.sm * m.v;
        }
        return top;
    };
    // Stays empty when the context cannot supply a report, which greys the tile out; an
    // unconditional lambda would count as a live action. The report is built on the click, not on
    // every frame.
    std::function<void()> copyDiagnostics;
    if (context.diagnosticsReport) {
        copyDiagnostics = [&context] {
            ImGui::SetClipboardText(context.diagnosticsReport().c_str());
            Notifications::instance().info(tr("settings_diagnostics_copied"), 4.0f);
        };
    }
    y = heading("wallet_diagnostics_hdr", rightX, origin.y + m.cardPadding);
    y = tiles({{"##wlog", "settings_open_log_folder", "\xEE\x8B\x87", [] { util::openFolder(util::getConfigDir()); },
                "tt_open_log_folder"},
               {"##wdiag", "settings_copy_diagnostics", "\xEE\x85\x8D", copyDiagnostics, "tt_copy_diagnostics"}},
              y);
    y = heading("tools_actions_hdr", rightX, y + m.sm * m.v);
    // Only raises a flag in the page state, so nothing is deleted at this point.
    std::function<void()> clearHistory = [&state] { state.confirmClearZtx = true; };
    y = tiles({{"##waddr", "settings_address_book", "\xEE\x82\xBA", context.openContacts, "tt_address_book"},
               {"##wval", "settings_validate_address", "\xEE\xA1\xAC", context.validateAddress, "tt_validate"},
               {"##wreq", "settings_request_payment", "\xEE\xBD\xAB", context.requestPayment, "tt_request_payment"},
               {"##wshield", "settings_shield_mining", "\xEE\xA7\xA0", context.shieldMining, "tt_shield_mining"},
               {"##wmerge", "settings_merge_to_address", "\xEE\x82\xB3", context.mergeToAddress, "tt_merge"},
               {"##wclear", "settings_clear_ztx", "\xEE\x85\xAC", clearHistory, "tt_clear_ztx"}},
              y);

    // Both panels reach the lower content bottom, so the row reads as one.
    const float bottom = std::max(leftBottom, y) + m.cardPadding;
    draw->ChannelsSetCurrent(0);
    GlassPanelSpec look;
    look.rounding = m.rounding;
    look.fillAlpha = 26;
    look.borderAlpha = 50;
    DrawGlassPanel(draw, origin, ImVec2(origin.x + cardWidth, bottom), look);
    DrawGlassPanel(draw, ImVec2(rightCard, origin.y), ImVec2(rightCard + cardWidth, bottom), look);
    // Merging draws channel 0 first, which puts the panels behind the text and buttons. It must
    // come after the last draw into either channel.
    draw->ChannelsMerge();
    if (body) ImGui::PopFont();
    // The manual positions left the cursor wherever the last item ended. Going back to the origin
    // and placing one dummy over the whole area tells ImGui how much room the tab takes, which
    // scrolling and anything drawn below rely on.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(m.contentWidth, bottom - origin.y + m.sm * m.v));
}

// Three equal cards side by side, each a single column of tiles. With a content width of 1060 and
// gaps of 20 each is 340 wide, starting at 0, 360 and 720, so the last one ends exactly at 1060.
void renderBackupTab(const SettingsPageContext& context) {
    const Metrics& m = metrics();
    ImFont* body = Typography::instance().font(TypeStyle::Body2);
    if (body) ImGui::PushFont(body);
    const float cardWidth = (m.contentWidth - 2.0f * m.cardGap) / 3.0f;
    const float inner = cardWidth - 2.0f * m.cardPadding;
    const float tileHeight = ImGui::GetFrameHeight() + 12.0f * m.s;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);

    std::function<void()> importKey, importViewingKey;
    // One callback serves both tiles, with true choosing the viewing key. It is wrapped only if
    // present, so that without it both actions stay empty and both tiles are greyed.
    if (context.importKey) {
        importKey = [&context] { context.importKey(false); };
        importViewingKey = [&context] { context.importKey(true); };
    }
    // The cards pair with the headings by index, and the order here is the order from left to
    // right.
    const std::vector<Tile> cards[3] = {
        {{"##imp_key", "settings_import_key", "\xEE\x9C\xBC", importKey, "tt_import_key"},
         {"##imp_vk", "settings_import_viewkey", "\xEE\xA3\xB4", importViewingKey, "tt_import_viewkey"}},
        {{"##backup", "settings_backup", "\xEE\xA1\xA4", context.backupWallet, "tt_backup"},
         {"##migrate_seed", "seed_migrate_button", "\xEE\xA3\x94", context.migrateToSeed, "tt_seed_migrate"}},
        {{"##exp_key", "settings_export_key", "\xEE\xA6\xBA", context.exportKey, "tt_export_key"},
         {"##exp_all", "settings_export_all", "\xEE\x85\x89", [] { ExportAllKeysDialog::show(); }, "tt_export_all"},
         {"##exp_csv", "settings_export_csv", "\xEE\xA1\xB3", [] { ExportTransactionsDialog::show(); },
          "tt_export_csv"}}};
    const char* headings[3] = {"backup_col_import", "backup_col_backup", "backup_col_export"};
    float bottom = origin.y;
    for (int i = 0; i < 3; ++i) {
        const float x = origin.x + static_cast<float>(i) * (cardWidth + m.cardGap) + m.cardPadding;
        ImGui::SetCursorScreenPos(ImVec2(x, origin.y + m.cardPadding));
        Typography::instance().textColored(TypeStyle::Overline, GetColorPalette().onSurfaceMedium, tr(headings[i]));
        float y = ImGui::GetCursorScreenPos().y + m.md * m.v;
        // Unlike the paired tiles of the wallet tab, each tile here has a row to itself and so its
        // own height.
        for (const Tile& tile : cards[i]) {
            const float height = SettingsActionButtonHeight(inner, tr(tile.key), tile.glyph, tileHeight);
            drawTile(draw, tile, x, y, inner, height, lightEdition(context));
            y += height + m.sm * m.v;
        }
        // The cards hold different numbers of tiles, so the longest decides. With tiles of 40 and
        // gaps of 8, two tiles take 96 and three take 144, and all panels follow the 144.
        bottom = std::max(bottom, y);
    }

    // The three panels reach the lowest bottom, so the row reads as one.
    bottom += m.cardPadding;
    draw->ChannelsSetCurrent(0);
    GlassPanelSpec look;
    look.rounding = m.rounding;
    look.fillAlpha = 26;
    look.borderAlpha = 50;
    for (int i = 0; i < 3; ++i) {
        // Repeats the column step used for the content but without the padding, so each panel
        // surrounds its own tiles.
        const float x = origin.x + static_cast<float>(i) * (cardWidth + m.cardGap);
        DrawGlassPanel(draw, ImVec2(x, origin.y), ImVec2(x + cardWidth, bottom), look);
    }
    draw->ChannelsMerge();
    if (body) ImGui::PopFont();
    // Reserves the full area as one item, since the tiles were placed by hand; the extra gap at
    // the end separates the row from what follows.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(m.contentWidth, bottom - origin.y + m.sm * m.v));
}

}  // namespace zentara::ui::settings_page
