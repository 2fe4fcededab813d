/*
 * Draws two groups of settings controls with immediate-mode ImGui: a security card and a pair of
 * explorer and options cards. The security card passes one inner width down to the light-wallet
 * rows, the auto-lock combo and the PIN buttons, which are stacked in that order. The auto-lock
 * combo writes to the settings object and saves it on the spot, while the URL fields and
 * checkboxes change the page state and leave storing it to other code. PIN actions are callbacks
 * supplied by the context, so this code decides which of them to offer and never handles a PIN
 * itself.
 */
#include <algorithm>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/about_links.h"
#include "ui/pages/explorer_link.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/settings_page_parts.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"
#include "util/format/amount_text.h"

namespace zentara::ui::settings_page {

namespace {

// The combo takes what the label leaves of the row, but never less than the configured minimum.
// With inner 500, a label of 90 and a gap of 12 it gets 398; on a very narrow card the minimum
// wins and the row may run past inner.
void autoLockRow(const SettingsPageContext& context, float inner) {
    const Metrics& m = metrics();
    ImGui::Dummy(ImVec2(0, m.sm * m.v));
    ImGui::AlignTextToFramePadding();
    Typography::instance().textColored(TypeStyle::Caption, GetColorPalette().onSurfaceMedium, tr("settings_auto_lock"));
    ImGui::SameLine(0, m.md * m.v);
    const float label = ImGui::CalcTextSize(tr("settings_auto_lock")).x;
    ImGui::SetNextItemWidth(std::max(inner - label - m.md * m.v, pageValue("security-combo-width", 120)));
    zentara::Settings* settings = context.settings;
    // Without a settings object the row is still drawn, described as a timeout of 0.
    const AutoLockChoice choice = DescribeAutoLock(settings ? settings->auto_lock_timeout : 0);
    if (ImGui::BeginCombo("##autolock", choice.preview.c_str())) {
        // kAutoLockSeconds and kAutoLockKeys are read with the same index, so an entry added to
        // one needs its partner at the same position in the other.
        for (int i = 0; i < static_cast<int>(std::size(kAutoLockSeconds)); ++i) {
            // The null test comes after Selectable, so the entries are drawn either way and a pick
            // without settings simply changes nothing.
            if (ImGui::Selectable(tr(kAutoLockKeys[i]), i == choice.index) && settings) {
                settings->auto_lock_timeout = kAutoLockSeconds[i];
                settings->save();
            }
        }
        // ImGui wants EndCombo only when BeginCombo returned true, so it stays inside the branch.
        ImGui::EndCombo();
    }
    tooltipKey("tt_auto_lock");
}

// Shows one of three things: for an unencrypted wallet at most a faint note, with a PIN vault the
// change and remove buttons plus a status text, otherwise the set button plus a hint.
void pinRows(const SettingsPageContext& context, float inner) {
    const Metrics& m = metrics();
    if (!context.walletEncrypted) {
        // A null key means there is nothing to tell, and the function then returns without taking
        // up any space.
        if (const char* note = PinGateNoteKey(context.walletEncrypted, context.walletEncryptionKnown)) {
            ImGui::Dummy(ImVec2(0, m.sm * m.v));
            ImGui::AlignTextToFramePadding();
            ImGui::TextColored(ImVec4(1, 1, 1, 0.3f), "%s", tr(note));
        }
        return;
    }
    // All three labels are measured, even those not shown, so the buttons keep one size whether or
    // not a PIN is set, and in every language.
    float widest = 0.0f;
    for (const char* key : {"settings_set_pin", "settings_change_pin", "settings_remove_pin"}) {
        widest = std::max(widest, ImGui::CalcTextSize(tr(key)).x);
    }
    // Half of the row less one gap is the upper limit, so two buttons always fit side by side.
    // With inner 400, gap 8, minimum 130, padding 24 and widest label 100, the text asks for 148
    // and the limit is 196, so the width is 148.
    const float width = std::min((inner - m.sm * m.v) / 2.0f,
                                 std::max(pageValue("wallet-btn-min-width", 130),
                                          2.0f * pageValue("wallet-btn-padding", 24) + widest));
    ImFont* font = UISchema::instance().fontByName("button");
    ImGui::Dummy(ImVec2(0, m.xs * m.v));
    // An empty callback greys the button out, and the second test of open keeps an empty
    // std::function from being called, which would throw.
    const auto button = [&](const char* key, const std::function<void()>& open, const char* tip) {
        ImGui::BeginDisabled(!open);
        if (TactileButton(tr(key), ImVec2(width, 0), font) && open) open();
        ImGui::EndDisabled();
        tooltipKey(tip);
    };
    if (context.hasPinVault) {
        button("settings_change_pin", context.openPinChange, "tt_change_pin");
        ImGui::SameLine(0, m.sm * m.v);
        button("settings_remove_pin", context.openPinRemove, "tt_remove_pin");
        ImGui::SameLine(0, m.md * m.v);
        const ImVec4 green(0.3f, 1.0f, 0.5f, 1.0f);
        // Without an icon font the glyph is left out and the text alone carries the status. Push
        // and pop sit in the same branch to keep the font stack balanced.
        if (ImFont* icon = Typography::instance().iconFont(0)) {
            ImGui::PushFont(icon);
            ImGui::TextColored(green, "\xEE\x82\xBC");
            ImGui::PopFont();
            ImGui::SameLine(0, m.xs * m.v);
        }
        ImGui::TextColored(green, "%s", tr("settings_pin_active"));
    } else {
        button("settings_set_pin", context.openPinSetup, "tt_set_pin");
        ImGui::SameLine(0, m.md * m.v);
        ImGui::TextColored(ImVec4(1, 1, 1, 0.5f), "%s", tr("settings_quick_unlock_pin"));
    }
}

}  // namespace

// The card must be opened before the rows and closed after them. The width passed down is the
// content width less the padding on both sides, for example 1000 - 2 * 20 = 960.
void renderSecurityRows(SettingsPageState& state, const SettingsPageContext& context) {
    GlassSection card;
    beginCard(card, nullptr);
    const float inner = metrics().contentWidth - 2.0f * metrics().cardPadding;
    Typography::instance().textColored(TypeStyle::Overline, GetColorPalette().onSurfaceMedium, tr("wallet"));
    ImGui::Dummy(ImVec2(0, metrics().xs * metrics().v));
    renderLiteWalletRows(state, context, inner);
    autoLockRow(context, inner);
    pinRows(context, inner);
    endCard(card);
}

// The settings are const here and serve just to work out the explorer link; edits go into state.
void renderExplorerTab(SettingsPageState& state, bool lightMode, const zentara::Settings* settings) {
    const Metrics& m = metrics();
    const float inner = m.contentWidth - 2.0f * m.cardPadding;
    GlassSection urls;
    beginCard(urls, "explorer_urls_hdr");
    {
        ImFont* body = Typography::instance().font(TypeStyle::Body2);
        if (body) ImGui::PushFont(body);
        // The wider of the two labels sets the column, so both input fields start at the same x
        // and end at the card's inner edge.
        const float labelWidth =
            std::max(ImGui::CalcTextSize(tr("address_url")).x, ImGui::CalcTextSize(tr("transaction_url")).x) + m.md * m.v;
        const float x0 = ImGui::GetCursorPosX();
        // Taking the buffer as a reference to a 256-byte array keeps sizeof at 256 instead of the
        // size of a pointer, and a buffer of another size will not compile. InputText reserves a
        // byte for the terminator, so a URL holds at most 255 bytes.
        const auto row = [&](const char* key, const char* id, char (&buffer)[256], const char* tip) {
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(tr(key));
            ImGui::SameLine(x0 + labelWidth);
            ImGui::SetNextItemWidth(inner - labelWidth);
            ImGui::InputText(id, buffer, sizeof(buffer));
            tooltipKey(tip);
        };
        row("transaction_url", "##TxExplorer", state.txExplorerUrl, "tt_tx_url");
        ImGui::Dummy(ImVec2(0, m.sm * m.v));
        row("address_url", "##AddrExplorer", state.addressExplorerUrl, "tt_addr_url");
        if (body) ImGui::PopFont();
    }
    endCard(urls);
    ImGui::Dummy(ImVec2(0, m.cardGap));
    GlassSection options;
    beginCard(options, "wallet_options_hdr");
    {
        ImFont* body = Typography::instance().font(TypeStyle::Body2);
        if (body) ImGui::PushFont(body);
        const float x0 = ImGui::GetCursorPosX();
        // The light wallet pays its one fee whatever is chosen, so the choice is not offered there.
        ImGui::BeginDisabled(lightMode);
        ImGui::Checkbox(TranslatedLabelId("custom_fees", "custom_fees").c_str(), &state.allowCustomFees);
        ImGui::EndDisabled();
        // ImGui reports a disabled item as not hovered unless this flag is given, so without it
        // the explanation would never appear.
        if (lightMode && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            ThemedTooltip("%s", formatText(tr("tt_custom_fees_light"), util::formatMottisShort(util::kNetworkFeeMottis)).c_str());
        } else {
            tooltipKey("tt_custom_fees");
        }
        // The price checkbox names every service it turns on, so in a narrow card or a longer
        // language it takes a line of its own.
        const ImGuiStyle& style = ImGui::GetStyle();
        // The width the checkbox will need has to be known before it is drawn: a square box of
        // frame height, the inner spacing and the label.
        const float pricesWidth =
            ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(tr("fetch_prices")).x;
        // Item rectangles are in screen coordinates while x0 is relative to the window, hence the
        // subtraction. With x0 20 and inner 600 the limit is 620: a line ending at 200 plus a gap
        // of 16 has room for a checkbox of 380 (596), but one of 420 (636) wraps.
        const float feesEnd = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
        if (feesEnd + m.lg * m.v + pricesWidth <= x0 + inner) {
            ImGui::SameLine(0, m.lg * m.v);
        } else {
            ImGui::Dummy(ImVec2(0, m.sm * m.v));
        }
        ImGui::Checkbox(TranslatedLabelId("fetch_prices", "fetch_prices").c_str(), &state.fetchPrices);
        tooltipKey("tt_fetch_prices");
        const float buttonWidth = ImGui::CalcTextSize(tr("block_explorer")).x + 2.0f * ImGui::GetStyle().FramePadding.x;
        // Measured from the price checkbox, so the button follows it on whichever line it landed,
        // by the same fitting test.
        const float lineEnd = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
        if (lineEnd + m.lg * m.v + buttonWidth <= x0 + inner) {
            ImGui::SameLine(0, m.lg * m.v);
        } else {
            ImGui::Dummy(ImVec2(0, m.sm * m.v));
        }
        // The public explorer knows only the public chain: greyed out, as every explorer button,
        // for a wallet that stays on this computer.
        const ExplorerLink explorer = ExplorerLinkFor(settings, lightMode, about_links::kBlockExplorer, "");
        ImGui::BeginDisabled(explorer.unavailableKey != nullptr);
        // The link is opened only when no reason for its absence is set, the same condition that
        // greys the button out.
        if (TactileButton(tr("block_explorer"), ImVec2(0, 0), UISchema::instance().fontByName("button")) &&
            !explorer.unavailableKey) {
            util::openUrl(explorer.url);
        }
        ImGui::EndDisabled();
        if (explorer.unavailableKey && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            ThemedTooltip("%s", tr(explorer.unavailableKey));
        } else {
            tooltipKey("tt_block_explorer");
        }
        if (body) ImGui::PopFont();
    }
    endCard(options);
}

}  // namespace zentara::ui::settings_page
