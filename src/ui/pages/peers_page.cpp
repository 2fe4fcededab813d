/*
 * Draws the peers tab: two cards of figures, a row with two tabs and a refresh button, and a
 * scrolling list of connected or banned peers. RenderPeersTab fills one PageLayout per frame and
 * hands it to the drawing functions, which read the wallet state from the host and send bans,
 * unbans and refreshes back to it. Selected rows and the chosen tab live in PeersPageState. Rows
 * are painted on the page's draw list while their click areas belong to the inner list window, so
 * positions come from that window's cursor. The remaining functions turn raw node values into
 * texts and classes.
 */
#include "ui/pages/peers_page.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "model/wallet_rows.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/mining_widgets.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/render/scroll_fade.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/format/text_format.h"
#include "util/format/time_format.h"

namespace zentara::ui {

using namespace network_pages;

namespace {

// Shown for an unknown value. renderCards also compares formatted texts with it to tell that a
// formatter had nothing to show.
constexpr const char* kDash = "\xE2\x80\x94";
constexpr unsigned kCheckGlyph = 0xE5CA;
constexpr unsigned kRefreshGlyph = 0xE5D5;
constexpr unsigned kSeedGlyph = 0xF205;
constexpr unsigned kNoPeersGlyph = 0xE1E2;
constexpr unsigned kNotConnectedGlyph = 0xE2C1;
constexpr unsigned kNoBansGlyph = 0xE14B;
constexpr int64_t kDaySeconds = 86400;

// The network's seed nodes (documentation addresses of this deployment).
constexpr const char* kSeedNodes[] = {"203.0.113.10", "203.0.113.24", "198.51.100.7", "192.0.2.45",
                                           "198.51.100.21", "203.0.113.77", "192.0.2.130", "198.51.100.190"};

// Reads a size from the schema's peers section. Zero and negative sizes count as not set and give
// the fallback, so a skin can shrink an element but cannot set its size to exactly 0 here.
float peersSize(const char* key, float fallback) {
    const float size = UISchema::instance().element("tabs.peers", key).size;
    return size > 0 ? size : fallback;
}

PackedColor pingColor(double milliseconds) {
    const ColorPalette& palette = GetColorPalette();
    switch (ClassifyPing(milliseconds)) {
        case PingLevel::Good:
            return palette.success;
        case PingLevel::Slow:
            return palette.warning;
        // Bad leaves the switch and shares the return below it, so the function returns a colour
        // whatever the level is.
        case PingLevel::Bad:
            break;
    }
    return palette.error;
}

// The measures, draw list and panel look of one frame. RenderPeersTab replaces all the defaults
// before passing it on; `draw` is null until then, so no drawing function may be called with a
// fresh PageLayout.
struct PageLayout {
    float s = 1;
    float hs = 1;
    float p = 12;
    float g = 8;
    float rg = 8;
    Spacing sp{2, 4, 8, 12, 16};
    ImDrawList* draw = nullptr;
    GlassPanelSpec glass;
};

// Paints a caption with its value below. An empty value means unknown: it becomes a dash in the
// disabled colour, and `color` is then ignored. The value starts one caption height plus the xs
// gap under `y`; renderCards repeats that sum to place extras beside a value, so the two must
// change together.
void statField(const PageLayout& l, float x, float y, const char* label, const std::string& value, PackedColor color) {
    const ColorPalette& palette = GetColorPalette();
    ImFont* caption = styleFont(TypeStyle::Caption);
    ImFont* subtitle = styleFont(TypeStyle::Subtitle1);
    text(l.draw, caption, ImVec2(x, y), palette.onSurfaceMedium, label);
    const ImVec2 at(x, y + caption->FontSize + l.sp.xs);
    if (value.empty()) {
        text(l.draw, subtitle, at, palette.onSurfaceDisabled, kDash);
    } else {
        text(l.draw, subtitle, at, color, value);
    }
}

// Turns zero and negative numbers into an empty string, which statField then shows as a dash
// instead of a misleading 0.
std::string positive(int value) { return value > 0 ? std::to_string(value) : std::string(); }

// Everything here is painted at computed positions, which does not move the layout cursor. The
// space the cards take is therefore claimed at the end, in one step.
void renderCards(PeersPageHost& host, const PageLayout& l, float width, const PeerSummary& summary) {
    const WalletState& state = host.state();
    const ColorPalette& palette = GetColorPalette();
    ImFont* overline = styleFont(TypeStyle::Overline);
    ImFont* caption = styleFont(TypeStyle::Caption);
    ImFont* subtitle = styleFont(TypeStyle::Subtitle1);
    const float titleHeight = overline->FontSize + l.sp.sm;
    const float figure = caption->FontSize + l.sp.xs + subtitle->FontSize;
    const float rowStep = figure + l.sp.sm + l.s;
    // Five rows and the four gaps between them, plus half the padding above and below. The second
    // card has only four rows but uses the same height, so both cards end on one line.
    const float cardHeight = l.p / 2 + titleHeight + 5 * figure + 4 * (l.sp.sm + l.s) + l.p / 2;
    const float cardWidth = (width - l.g) / 2;
    const ImVec2 origin = ImGui::GetCursorScreenPos();

    for (int card = 0; card < 2; ++card) {
        const float left = origin.x + card * (cardWidth + l.g);
        DrawGlassPanel(l.draw, ImVec2(left, origin.y), ImVec2(left + cardWidth, origin.y + cardHeight), l.glass);
        text(l.draw, overline, ImVec2(left + l.p, origin.y + l.p / 2), palette.primary,
             tr(card == 0 ? "peers_blockchain" : "peers_upper"));
        const int rows = card == 0 ? 5 : 4;
        // Dividers go between rows only: five rows get four lines and four rows get three. Each
        // lies half the small gap below its row's value.
        for (int k = 1; k < rows; ++k) {
            const float y = origin.y + l.p / 2 + titleHeight + (k - 1) * rowStep + figure + l.sp.sm / 2;
            l.draw->AddLine(ImVec2(left + l.rg / 2, y), ImVec2(left + cardWidth - l.rg / 2, y),
                            WithAlpha(palette.onSurface, 15), l.s);
        }
    }
    // Maps a field to its top left corner. Cards and columns count from 0 but rows from 1, so row
    // 1 sits directly under the title. Column 1 starts halfway across the card's inner width.
    auto cell = [&](int card, int row, int column) {
        const float left = origin.x + card * (cardWidth + l.g) + l.p + column * (cardWidth - 2 * l.p) / 2;
        return ImVec2(left, origin.y + l.p / 2 + titleHeight + (row - 1) * rowStep);
    };

    // Blockchain card.
    ImVec2 at = cell(0, 1, 0);
    // A height of zero or less means it is not known yet, so no count of remaining blocks is
    // worked out from it.
    if (state.blocks <= 0) {
        statField(l, at.x, at.y, tr("peers_blocks"), "", palette.onSurface);
    } else {
        // With 90 blocks and a longest chain of 100, ten are left and the note appears. A result
        // of zero or less counts as caught up and shows the height alone.
        const int left = BlocksLeft(state.blocks, state.longestChain, state.headers);
        if (left > 0) {
            // The trailing space is measured along with the digits, which puts the note one space
            // after the number.
            const std::string height = format("%d ", state.blocks);
            statField(l, at.x, at.y, tr("peers_blocks"), height, palette.onSurface);
            const float valueY = at.y + caption->FontSize + l.sp.xs;
            // The note uses the smaller caption font, so half the difference in font size is added
            // to centre it against the value.
            text(l.draw, caption,
                 ImVec2(at.x + measure(subtitle, height).x, valueY + (subtitle->FontSize - caption->FontSize) / 2),
                 palette.warning, formatText(I18n::instance().translatePlural("peers_blocks_left", left), left));
        } else {
            statField(l, at.x, at.y, tr("peers_blocks"), format("%d", state.blocks), palette.onSurface);
        }
    }
    // The mining height is preferred as the node's own position, with the plain block height as
    // fallback. With no mining height, 90 blocks and a longest chain of 100, the longest chain
    // shows as a warning; once the two are equal it shows as success.
    const int reference = state.miningBlocks > 0 ? state.miningBlocks : state.blocks;
    const PackedColor longestColor = state.longestChain > reference ? palette.warning : palette.success;
    const std::string longest = positive(state.longestChain);
    at = cell(0, 1, 1);
    statField(l, at.x, at.y, tr("peers_longest_chain"), longest, longestColor);
    at = cell(0, 2, 0);
    statField(l, at.x, at.y, tr("peers_hashrate"),
              state.networkHashrate > 0 ? FormatHashrate(state.networkHashrate) : std::string(), palette.success);
    at = cell(0, 2, 1);
    statField(l, at.x, at.y, tr("difficulty"), state.difficulty > 0 ? format("%.4f", state.difficulty) : std::string(),
              palette.onSurface);
    at = cell(0, 3, 0);
    statField(l, at.x, at.y, tr("peers_notarized"), positive(state.notarized), palette.onSurface);
    at = cell(0, 3, 1);
    statField(l, at.x, at.y, tr("peers_protocol"), positive(state.protocolVersion), palette.onSurface);
    at = cell(0, 4, 0);
    const std::string version = FormatNodeVersion(state.daemonVersion);
    // FormatNodeVersion returns the dash for an unknown version. Passing an empty string instead
    // lets statField paint it in the disabled colour like other unknown values; the memory field
    // below does the same.
    statField(l, at.x, at.y, tr("peers_version"), version == kDash ? "" : version, palette.onSurface);
    at = cell(0, 4, 1);
    const std::string memory = FormatNodeMemory(state.daemonMemoryMb);
    statField(l, at.x, at.y, tr("peers_memory"), memory == kDash ? "" : memory, palette.onSurface);
    at = cell(0, 5, 0);
    statField(l, at.x, at.y, tr("peers_longest"), longest, longestColor);
    at = cell(0, 5, 1);
    const std::string shortHash = ShortBlockHash(state.bestBlockHash);
    statField(l, at.x, at.y, tr("peers_best_block"), shortHash, palette.onSurface);
    if (!state.bestBlockHash.empty()) {
        const ImVec2 value(at.x, at.y + caption->FontSize + l.sp.xs);
        const float textWidth = measure(subtitle, shortHash).x;
        // The click area is laid over text that is already painted, so the cursor is saved here
        // and put back afterwards. Without that, the item would shift the layout that follows.
        const ImVec2 keep = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(value);
        const bool clicked =
            ImGui::InvisibleButton("##BestBlockCopy", ImVec2(textWidth + l.sp.sm, subtitle->FontSize + 2 * l.s));
        // This asks about the last submitted item, so no other item may be added between the
        // button and this test.
        if (ImGui::IsItemHovered()) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ThemedTooltip("%s %s", tr("peers_click_copy"), state.bestBlockHash.c_str());
            const float y = value.y + subtitle->FontSize + l.s;
            l.draw->AddLine(ImVec2(value.x, y), ImVec2(value.x + textWidth, y), WithAlpha(palette.onSurface, 60), l.s);
        }
        if (clicked) {
            // Copies the whole hash, although only the shortened form is painted and measured.
            ImGui::SetClipboardText(state.bestBlockHash.c_str());
            Notifications::instance().info(tr("peers_hash_copied"));
        }
        ImGui::SetCursorScreenPos(keep);
    }

    // Peers card.
    at = cell(1, 1, 0);
    statField(l, at.x, at.y, tr("peers_connected"), format("%d", summary.count), palette.onSurface);
    at = cell(1, 1, 1);
    statField(l, at.x, at.y, tr("peers_in_out"), format("%d / %d", summary.inbound, summary.outbound),
              palette.onSurface);
    at = cell(1, 2, 0);
    // The count must be tested first: with no peers, 0 of 0 would otherwise pass as all encrypted
    // and earn the tick.
    const bool allTls = summary.count > 0 && summary.tls == summary.count;
    const std::string tls = summary.count > 0 ? format("%d / %d", summary.tls, summary.count) : std::string();
    statField(l, at.x, at.y, "TLS", tls, allTls ? palette.success : palette.onSurface);
    if (allTls) {
        const float valueY = at.y + caption->FontSize + l.sp.xs;
        // The tick is placed by the measured width of the value, so it follows the text when the
        // counts grow from one digit to two.
        text(l.draw, iconFont(0, TypeStyle::Body2), ImVec2(at.x + measure(subtitle, tls).x + 4 * l.s, valueY),
             palette.success, glyph(kCheckGlyph));
    }
    at = cell(1, 2, 1);
    statField(l, at.x, at.y, tr("peers_avg_ping"), format("%.0f ms", summary.averagePingMs),
              pingColor(summary.averagePingMs));
    at = cell(1, 3, 0);
    statField(l, at.x, at.y, tr("peers_received"), FormatByteCount(summary.bytesReceived), palette.onSurface);
    at = cell(1, 3, 1);
    statField(l, at.x, at.y, tr("peers_sent"), FormatByteCount(summary.bytesSent), palette.onSurface);
    at = cell(1, 4, 0);
    statField(l, at.x, at.y, tr("peers_p2p_port"), positive(state.p2pPort), palette.onSurface);
    at = cell(1, 4, 1);
    statField(l, at.x, at.y, tr("peers_banned"), format("%zu", state.bannedPeers.size()),
              state.bannedPeers.empty() ? palette.onSurface : palette.warning);

    // Returns to the top of the cards and claims their full area as one item, then the gap.
    // RenderPeersTab reads the cursor after this call to work out the height left for the list.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, cardHeight));
    ImGui::Dummy(ImVec2(0, l.g));
}

// Centres an icon and a message in the space left in the current window. If the block is taller
// than that space, the offset is held at 0, so it starts at the cursor instead of above it. The
// final Dummy claims its height in the layout.
void notConnectedBlock() {
    const ColorPalette& palette = GetColorPalette();
    ImFont* xl = iconFont(3, TypeStyle::H3);
    ImFont* subtitle = styleFont(TypeStyle::Subtitle1);
    const std::string icon = glyph(kNotConnectedGlyph);
    const std::string message = tr("not_connected");
    const ImVec2 iconSize = measure(xl, icon);
    const ImVec2 messageSize = measure(subtitle, message);
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const float dpi = Typography::instance().dpiScale;
    const float blockHeight = iconSize.y + (iconSize.y > 0 ? 8 * dpi : 0) + messageSize.y;
    const float top = cursor.y + std::max(0.0f, (available.y - blockHeight) * 0.5f);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    text(draw, xl, ImVec2(cursor.x + (available.x - iconSize.x) * 0.5f, top), WithAlpha(palette.onSurface, 70), icon);
    text(draw, subtitle, ImVec2(cursor.x + (available.x - messageSize.x) * 0.5f, top + iconSize.y + 8 * dpi),
         palette.onSurfaceMedium, message);
    ImGui::Dummy(ImVec2(available.x, blockHeight));
}

// Draws one two-line row per peer, then submits an invisible button for the click, context menu
// and tooltip. Painting goes to `pageDraw`, whose clip area is not that of the list window, so the
// fade in RenderPeersTab has to hide rows scrolled past the panel's edges.
void peerRows(PeersPageHost& host, const PageLayout& l, ImDrawList* pageDraw) {
    const std::vector<PeerInfo>& peers = host.state().peers;
    PeersPageState& page = PeersState();
    const ColorPalette& palette = GetColorPalette();
    ImFont* body = styleFont(TypeStyle::Body2);
    ImFont* caption = styleFont(TypeStyle::Caption);
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    for (std::size_t i = 0; i < peers.size(); ++i) {
        const PeerInfo& peer = peers[i];
        // The rows reuse the same item names, so the index keeps their identifiers apart. The
        // matching PopID at the end of the loop must be reached for every row.
        ImGui::PushID(static_cast<int>(i));
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        const float m = l.sp.lg;
        const float w = ImGui::GetContentRegionAvail().x - 2 * m;
        const float h = body->FontSize + caption->FontSize + l.sp.lg;
        const ImVec2 rowMin(cursor.x + m, cursor.y);
        const ImVec2 rowMax(rowMin.x + w, rowMin.y + h);
        const float y1 = cursor.y + l.sp.sm;
        const float y2 = y1 + body->FontSize + l.sp.xs;
        const float dotX = cursor.x + m + l.p + peersSize("ping-dot-x-offset", 4) * l.s;
        const float dotRadius = peersSize("ping-dot-radius-base", 2.5f) + peersSize("ping-dot-radius-scale", 1) * l.hs;
        // The address never starts under the dot, whatever offsets a skin gives.
        const float ax = std::max(cursor.x + m + l.p + peersSize("address-x-offset", 14) * l.s,
                                  dotX + dotRadius + l.sp.sm);
        // Selection wins over hover, so a selected row under the mouse keeps its stronger fill and
        // accent bar.
        if (static_cast<int>(i) == page.selectedPeerRow) {
            pageDraw->AddRectFilled(rowMin, rowMax, IM_COL32(255, 255, 255, 20), peersSize("row-selection-rounding", 4) * l.s);
            pageDraw->AddRectFilled(rowMin, ImVec2(rowMin.x + peersSize("row-accent-width", 3) * l.s, rowMax.y),
                                    palette.primary, peersSize("row-accent-rounding", 2) * l.s);
        } else if (hovered(rowMin, rowMax)) {
            pageDraw->AddRectFilled(rowMin, rowMax, IM_COL32(255, 255, 255, 15), peersSize("row-selection-rounding", 4) * l.s);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        // The ping arrives in seconds: 0.12 becomes 120 ms, which ClassifyPing rates as Slow.
        const double pingMs = peer.pingtime * 1000;
        const PackedColor ping = pingColor(pingMs);
        pageDraw->AddCircleFilled(ImVec2(dotX, y1 + body->FontSize / 2), dotRadius, ping);
        // Room on the right is kept for the direction pill and a four-digit ping, so the address
        // cannot run under them. With the row ending at 400, xl 16, a ping width of 30 and sm 4,
        // the address is clipped at 318.
        const float clipRight = rowMax.x - 3 * l.sp.xl - measure(caption, "0000ms").x - l.sp.sm;
        pageDraw->PushClipRect(ImVec2(ax, rowMin.y), ImVec2(clipRight, rowMax.y), true);
        text(pageDraw, body, ImVec2(ax, y1), palette.onSurface, peer.addr);
        pageDraw->PopClipRect();
        if (IsSeedNodeHost(PeerHostFromAddress(peer.addr))) {
            // The seed mark follows the address directly, but a long address cannot push it past
            // the clip edge; it then sits over the end of the clipped text. The port is cut before
            // the lookup because the seed set holds bare hosts.
            const float x = std::min(clipRight - icons->FontSize, ax + measure(body, peer.addr).x + l.sp.sm);
            text(pageDraw, icons, ImVec2(x, y1 + (body->FontSize - icons->FontSize) / 2),
                 WithAlpha(palette.success, 200), glyph(kSeedGlyph));
        }
        const std::string direction = tr(peer.inbound ? "peers_dir_in" : "peers_dir_out");
        const PackedColor role = peer.inbound ? palette.success : palette.secondary;
        const float dirWidth = measure(caption, direction).x;
        // The first line is placed from the right: the direction text first, then the pill around
        // it, then the ping to the left of the pill. A longer translation of the direction
        // therefore moves the ping along with it.
        const float tx = rowMax.x - dirWidth - l.sp.xl;
        const float pillPad = peersSize("dir-pill-padding", 4) * l.s;
        const float pillTop = y1 + peersSize("dir-pill-y-offset", 1) * l.s;
        const float pillBottom = y1 + caption->FontSize + peersSize("dir-pill-y-bottom", 3) * l.s;
        pageDraw->AddRectFilled(ImVec2(tx - pillPad, pillTop), ImVec2(tx + dirWidth + pillPad, pillBottom),
                                WithAlpha(role, 30), peersSize("dir-pill-rounding", 3) * l.s);
        // Centred in the pill: y1 + 2 with the usual offsets, and still inside it with others.
        const float pillTextY = (pillTop + pillBottom - caption->FontSize) / 2;
        text(pageDraw, caption, ImVec2(tx, pillTextY), WithAlpha(role, 200), direction);
        const std::string pingText = format("%.0fms", pingMs);
        text(pageDraw, caption, ImVec2(tx - pillPad - l.sp.sm - measure(caption, pingText).x, pillTextY), ping,
             pingText);

        // `cr` is the right limit for the second line and moves left when a ban score is shown.
        // From 388, a score text 60 wide starts at 328, and with a gap of 12 the limit becomes
        // 316.
        float cr = rowMax.x - l.sp.lg;
        std::string banText;
        float banX = 0;
        if (peer.banscore >= 1) {
            banText = formatText(tr("peers_ban_score"), peer.banscore);
            banX = cr - measure(caption, banText).x;
            cr = banX - l.sp.lg;
        }
        const bool hasTls = !peer.tls_cipher.empty();
        // The badge grows with the horizontal scale, but its minimum is a plain pixel value that
        // is not scaled.
        const float badgeWidth = std::max(peersSize("tls-badge-width", 28) * l.hs, peersSize("tls-badge-min-width", 20));
        const std::string noTls = tr("peers_no_tls");
        // Keeps room for the badge or the no-TLS text, whichever this peer gets. The limit never
        // falls left of the text start, so a narrow row yields an empty clip area, not an inverted
        // one.
        const float subClip = std::max(ax, cr - (hasTls ? badgeWidth : measure(caption, noTls).x) - l.sp.sm);
        pageDraw->PushClipRect(ImVec2(ax, rowMin.y), ImVec2(subClip, rowMax.y), true);
        text(pageDraw, caption, ImVec2(ax, y2), palette.onSurfaceDisabled, peer.subver);
        pageDraw->PopClipRect();
        // The badge follows a short client name directly and stops at the clip limit for a long
        // one.
        const float bx = std::min(subClip + l.sp.sm, ax + measure(caption, peer.subver).x + l.sp.sm);
        if (hasTls) {
            pageDraw->AddRectFilled(ImVec2(bx, y2), ImVec2(bx + badgeWidth, y2 + caption->FontSize + 2 * l.s),
                                    WithAlpha(palette.success, 25), peersSize("tls-badge-rounding", 3) * l.s);
            text(pageDraw, caption, ImVec2(bx + 4 * l.s, y2 + l.s), WithAlpha(palette.success, 200), "TLS");
        } else {
            text(pageDraw, caption, ImVec2(bx, y2), WithAlpha(palette.error, 140), noTls);
        }
        if (!banText.empty()) {
            // Scores from 1 to 50 show as a warning; 51 and above show as an error.
            text(pageDraw, caption, ImVec2(banX, y2), peer.banscore <= 50 ? palette.warning : palette.error, banText);
        }

        // This item also moves the layout cursor down to the next row. Dear ImGui does not accept
        // an invisible button of zero width, hence the minimum of 1 when the window is very
        // narrow.
        if (ImGui::InvisibleButton("##peerRow", ImVec2(std::max(1.0f, w), h))) page.selectedPeerRow = static_cast<int>(i);
        if (ImGuiAcrylic::BeginAcrylicPopupContextItem(nullptr, 0, GetThemeColors().popup())) {
            ImGui::TextUnformatted(formatText(tr("peers_peer_label"), peer.addr).c_str());
            ImGui::Separator();
            if (ImGui::MenuItem(tr("copy_address"))) ImGui::SetClipboardText(peer.addr.c_str());
            if (ImGui::MenuItem(tr("peers_copy_ip"))) ImGui::SetClipboardText(PeerHostFromAddress(peer.addr).c_str());
            ImGui::Separator();
            // The ban goes through BanPeerFor24h, which cuts the port, so it applies to the host
            // and not to one connection.
            if (ImGui::MenuItem(tr("peers_ban_24h"))) BanPeerFor24h(host, peer);
            ImGuiAcrylic::EndAcrylicPopup();
        }
        if (ImGui::IsItemHovered()) {
            // The padding has to be pushed before the tooltip window begins, because a window
            // takes its padding at that moment. Both pushes are undone by the single pop of two
            // after the tooltip ends.
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8 * l.s, 4 * l.s));
            ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 3));
            ImGui::BeginTooltip();
            if (ImGui::BeginTable("##PeerTT", 2, ImGuiTableFlags_SizingFixedFit)) {
                auto row = [](const char* key, const std::string& value) {
                    ImGui::TableNextRow();
                    ImGui::TableSetColumnIndex(0);
                    // The translated labels may carry a printf placeholder. TooltipLabel keeps
                    // only the part before it, since the value has its own column here.
                    ImGui::TextDisabled("%s", TooltipLabel(tr(key)).c_str());
                    ImGui::TableSetColumnIndex(1);
                    ImGui::TextUnformatted(value.c_str());
                };
                row("peers_tt_id", format("%d", peer.id));
                row("peers_tt_services", peer.services);
                row("peers_tt_start_height", format("%d", peer.startingheight));
                row("peers_tt_sent", format("%lld bytes", static_cast<long long>(peer.bytessent)));
                row("peers_tt_received", format("%lld bytes", static_cast<long long>(peer.bytesrecv)));
                row("peers_tt_synced", format("%d / %d", peer.synced_headers, peer.synced_blocks));
                if (hasTls) row("peers_tt_tls_cipher", peer.tls_cipher);
                ImGui::EndTable();
            }
            ImGui::EndTooltip();
            ImGui::PopStyleVar(2);
        }
        // The line is drawn at the cursor left by the row's button and is omitted after the last
        // row.
        if (i + 1 < peers.size()) {
            const float y = ImGui::GetCursorScreenPos().y;
            pageDraw->AddLine(ImVec2(cursor.x + l.p + 18 * l.s, y), ImVec2(cursor.x + w - l.p, y),
                              IM_COL32(255, 255, 255, 15), 1);
        }
        ImGui::PopID();
    }
}

// Draws one line per ban with its expiry and an unban button. Unlike a peer row, each row holds
// two overlapping concerns, a real button and a selectable area, so the cursor is set by hand
// several times and finally moved to the next row.
void banRows(PeersPageHost& host, const PageLayout& l, ImDrawList* pageDraw) {
    // A copy of the list: unbanning is called from inside the loop, and `ban` and the row count
    // stay valid even if the host changes its own list during that call.
    const std::vector<BannedPeer> bans = host.state().bannedPeers;
    PeersPageState& page = PeersState();
    const ColorPalette& palette = GetColorPalette();
    ImFont* caption = styleFont(TypeStyle::Caption);
    for (std::size_t i = 0; i < bans.size(); ++i) {
        const BannedPeer& ban = bans[i];
        ImGui::PushID(static_cast<int>(i));
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        const float bx0 = cursor.x + l.p;
        const float w = ImGui::GetContentRegionAvail().x - 2 * l.p;
        const float h = caption->FontSize + peersSize("banned-row-height-padding", 12) * l.s;
        const float ty = cursor.y + l.sp.xs;
        const ImVec2 rowMin(bx0, cursor.y);
        const ImVec2 rowMax(bx0 + w, cursor.y + h);
        const float rounding = peersSize("banned-row-rounding", 4) * l.s;
        if (static_cast<int>(i) == page.selectedBannedRow) {
            pageDraw->AddRectFilled(rowMin, rowMax, IM_COL32(255, 255, 255, 20), rounding);
            pageDraw->AddRectFilled(rowMin, ImVec2(rowMin.x + peersSize("row-accent-width", 3) * l.s, rowMax.y),
                                    WithAlpha(palette.error, 200), peersSize("banned-accent-rounding", 2) * l.s);
        } else if (hovered(rowMin, rowMax)) {
            pageDraw->AddRectFilled(rowMin, rowMax, IM_COL32(255, 255, 255, 15), rounding);
        }
        const float dotX = bx0 + l.p + peersSize("ban-dot-x-offset", 4) * l.s;
        const float dotRadius = peersSize("ban-dot-radius-base", 2) + peersSize("ban-dot-radius-scale", 1) * l.hs;
        pageDraw->AddCircleFilled(ImVec2(dotX, ty + 0.4f * caption->FontSize), dotRadius, WithAlpha(palette.error, 200));
        const float addressX =
            std::max(bx0 + l.p + peersSize("banned-address-x-offset", 14) * l.s, dotX + dotRadius + l.sp.sm);
        text(pageDraw, caption, ImVec2(addressX, ty), palette.onSurfaceDisabled, ban.address);
        ImFont* buttonFont = UISchema::instance().fontByName("button");
        // The font is pushed before the label is measured, so the width belongs to the font the
        // button is drawn with. It is popped right after the button.
        ImGui::PushFont(buttonFont ? buttonFont : styleFont(TypeStyle::Button));
        // The button ends inside the row and the expiry date stays clear of it, in any language.
        const float buttonWidth = ImGui::CalcTextSize(tr("peers_unban")).x + 2 * ImGui::GetStyle().FramePadding.x;
        // Takes the further left of the skin's offset and the place where the whole button fits.
        // With the row ending at 400, xl 16, factor 3.5, a button 70 wide and sm 4, these are 344
        // and 326, so it starts at 326.
        const float buttonX = std::min(rowMax.x - l.sp.xl * peersSize("unban-btn-right-offset-multiplier", 3.5f),
                                       rowMax.x - buttonWidth - l.sp.sm);
        const std::string expiry = BanExpiryText(ban);
        // The date is right aligned, so its width is subtracted last. Continuing the same numbers
        // with lg 12, its right end is the smaller of 320 and 314.
        const float expiryX = std::min(rowMax.x - 5 * l.sp.xl, buttonX - l.sp.lg) - measure(caption, expiry).x;
        text(pageDraw, caption, ImVec2(expiryX, ty), palette.onSurfaceDisabled, expiry);
        ImGui::SetCursorScreenPos(ImVec2(buttonX, ty - 1));
        const bool unban = ImGui::Button(tr("peers_unban"));
        ImGui::PopFont();
        DrawTactileOverlay(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                           ImGui::GetStyle().FrameRounding, ImGui::IsItemActive(), ImGui::IsItemHovered());
        if (unban) host.unbanPeer(ban);
        // Goes back to the row's start so that the selectable area covers the row from its left
        // edge, not from behind the button.
        ImGui::SetCursorScreenPos(rowMin);
        // The selectable area stops before the unban button, even when a long translation makes
        // that button wider than the usual reserve. Otherwise the two would compete for the same
        // clicks.
        const float reserve = std::max(peersSize("banned-row-btn-reserve", 70) * l.s, rowMax.x - buttonX);
        if (ImGui::InvisibleButton("##bannedRow", ImVec2(std::max(1.0f, w - reserve), h))) {
            page.selectedBannedRow = static_cast<int>(i);
        }
        if (ImGuiAcrylic::BeginAcrylicPopupContextItem(nullptr, 0, GetThemeColors().popup())) {
            if (ImGui::MenuItem(tr("copy_address"))) ImGui::SetClipboardText(ban.address.c_str());
            if (ImGui::MenuItem(tr("peers_unban"))) host.unbanPeer(ban);
            ImGuiAcrylic::EndAcrylicPopup();
        }
        // The items above left the cursor at heights of their own, so the next row's position is
        // set from this row's start and height.
        ImGui::SetCursorScreenPos(ImVec2(cursor.x, cursor.y + h));
        if (i + 1 < bans.size()) {
            pageDraw->AddLine(ImVec2(cursor.x + l.p + 8 * l.s, cursor.y + h), ImVec2(cursor.x + w - l.p, cursor.y + h),
                              IM_COL32(255, 255, 255, 15), 1);
        }
        ImGui::PopID();
    }
    // Moving the cursor alone does not extend a window's content. This empty item makes the last
    // row count towards the scroll range.
    ImGui::Dummy(ImVec2(0, 0));
}

// Paints the button at the right end of the tab row, then lays an invisible button over it. While
// a request is running it shows a spinner and a pulsing label, and clicks have no effect.
void refreshButton(PeersPageHost& host, const PageLayout& l, float left, float width, float rowTop, float rowHeight) {
    const ColorPalette& palette = GetColorPalette();
    const bool busy = host.peersRefreshInFlight();
    ImFont* med = iconFont(1, TypeStyle::Body1);
    ImFont* overline = styleFont(TypeStyle::Overline);
    const float z = med->FontSize;
    const std::string label = tr(busy ? "peers_refreshing" : "peers_refresh");
    // The wider of the two labels sets the width, so the button neither jumps nor resizes when a
    // refresh starts or ends. The label shown is centred in that width further down.
    const float lw = std::max(measure(overline, tr("peers_refreshing")).x, measure(overline, tr("peers_refresh")).x);
    const float bw = z + l.sp.sm + l.sp.xs + lw + l.sp.sm;
    const float bh = 2 * l.sp.sm + std::max(overline->FontSize, z);
    const ImVec2 min(left + width - bw - l.sp.sm, rowTop + (rowHeight - bh) / 2);
    const ImVec2 max(min.x + bw, min.y + bh);
    const bool isHovered = hovered(min, max);
    const double t = ImGui::GetTime();
    // A copy, so the changed fill does not leak into the panels drawn later with the shared look.
    GlassPanelSpec look = l.glass;
    if (busy) {
        // The sine is mapped to 0..1, which moves the alpha between 15 and 40 about every 1.6
        // seconds. Low-spec mode uses a fixed value near the middle instead of animating.
        look.fillAlpha = IsLowSpecMode() ? 27 : static_cast<int>(15 + 25 * (0.5 + 0.5 * std::sin(4 * t)));
    } else {
        look.fillAlpha = isHovered ? 30 : 18;
    }
    DrawGlassPanel(l.draw, min, max, look);
    if (!busy && isHovered) l.draw->AddRectFilled(min, max, WithAlpha(palette.primary, 20), l.rg);
    const ImVec2 c(min.x + l.sp.sm + z / 2, min.y + bh / 2);
    if (busy) {
        const float rho = z / 2;
        const float w = std::max(0.18f * rho, 1.5f);
        l.draw->AddCircle(c, rho, WithAlpha(palette.primary, 40), 0, w);
        // The start angle makes a full turn every 1.4 seconds. Subtracting a quarter turn puts the
        // zero point at the top of the circle, as screen angles start at the right.
        const double a0 = std::fmod(2 * M_PI * t / 1.4, 2 * M_PI) - M_PI / 2;
        const double q = std::fmod(t, 1.333);
        // The arc grows from 0.1 to 0.85 of a circle in the first half of the cycle and shrinks
        // back in the second. At q = 0.333 it covers 0.475 of the circle.
        const double f = q < 0.666 ? 0.1 + 0.75 * q / 0.666 : 0.1 + 0.75 * (1.333 - q) / 0.666;
        // Longer arcs get more points, from 3 to 27 before the two ends are added. For 0.475 this
        // gives 15, so the loop sets 17 points joined by 16 steps.
        const int n = static_cast<int>(32 * f);
        const double step = 2 * M_PI * f / (n + 1);
        for (int i = 0; i <= n + 1; ++i) {
            const double a = a0 + i * step;
            l.draw->PathLineTo(ImVec2(c.x + rho * static_cast<float>(std::cos(a)), c.y + rho * static_cast<float>(std::sin(a))));
        }
        // Strokes the collected points as an open line and empties the path, leaving none behind
        // for later drawing on this list.
        l.draw->PathStroke(palette.primary, 0, w);
    } else {
        const std::string icon = glyph(kRefreshGlyph);
        const ImVec2 size = measure(med, icon);
        text(l.draw, med, ImVec2(c.x - size.x / 2, c.y - size.y / 2),
             isHovered ? palette.onSurface : palette.onSurfaceMedium, icon);
    }
    PackedColor labelColor = isHovered ? palette.onSurface : WithAlpha(palette.onSurface, 160);
    if (busy) {
        labelColor = WithAlpha(palette.primary,
                               IsLowSpecMode() ? 214 : static_cast<int>(120 + 135 * (0.5 + 0.5 * std::sin(3 * t))));
    }
    const float labelWidth = measure(overline, label).x;
    text(l.draw, overline, ImVec2(min.x + l.sp.sm + z + l.sp.xs + (lw - labelWidth) / 2, c.y - overline->FontSize / 2),
         labelColor, label);
    ImGui::PushID("##peersRefresh");
    ImGui::SetCursorScreenPos(min);
    // The button comes first in the condition so that it is submitted even while busy; the hover
    // test below depends on it being the last item. Only the click is dropped during a running
    // refresh.
    if (ImGui::InvisibleButton("##btn", ImVec2(bw, bh)) && !busy) {
        host.refreshPeerInfo();
        host.refreshNow();
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (!busy) ThemedTooltip("%s", tr("peers_refresh_tooltip"));
    }
    ImGui::PopID();
}

}  // namespace

// Returns a reference, so a click that sets the tab or a selected row changes the held state and
// not a copy.
PeersPageState& PeersState() { return CurrentPageStates().get<PeersPageState>(); }

// Cuts the port from a peer address. "[a::b]:80" gives "a::b", and "host:80" gives "host". An
// address without a port, or an empty one, comes back unchanged. The seed lookup, the copy-IP
// entry and the ban all use this form.
std::string PeerHostFromAddress(const std::string& address) {
    if (address.empty()) return address;
    if (address[0] == '[') {
        const auto close = address.rfind("]:");
        // Searching for the bracket together with its colon finds the port separator, not a colon
        // within the address. The length leaves out the opening bracket.
        return close == std::string::npos ? address : address.substr(1, close - 1);
    }
    // Two or more colons without brackets: a bare IPv6 address, which has no port to cut.
    if (std::count(address.begin(), address.end(), ':') >= 2) return address;
    const auto colon = address.rfind(':');
    return colon == std::string::npos ? address : address.substr(0, colon);
}

// An end time of 0 marks a ban without an end and gets its own text instead of being formatted as
// a date.
std::string BanExpiryText(const BannedPeer& row) {
    return row.banned_until == 0 ? tr("peers_ban_never") : formatBannedUntil(row);
}

// The number packs its parts in pairs of decimal digits, and the last pair is dropped. So 1020350
// becomes 1.2.3. Zero or less means the version is not known.
std::string FormatNodeVersion(int version) {
    if (version <= 0) return kDash;
    return format("%d.%d.%d", version / 1000000, (version / 10000) % 100, (version / 100) % 100);
}

// Units are powers of 1024 and the limits are tested from the largest down. Each constant is one
// below its unit, so exactly 1048576 bytes already reads 1.0 MB. Kilobytes are rounded to whole
// numbers: 1536 bytes reads 2 KB.
std::string FormatByteCount(int64_t bytes) {
    const auto n = static_cast<long long>(bytes);
    if (n > 1073741823) return format("%.1f GB", static_cast<double>(n) / 1073741824.0);
    if (n > 1048575) return format("%.1f MB", static_cast<double>(n) / 1048576.0);
    if (n < 1024) return format("%lld B", n);
    return format("%.0f KB", static_cast<double>(n) / 1024.0);
}

// Shows 1536 as 1.5 GB and 512 as 512 MB. Zero and negative values mean there is no reading and
// give the dash that renderCards looks for.
std::string FormatNodeMemory(double megabytes) {
    if (megabytes >= 1024) return format("%.1f GB", megabytes / 1024);
    if (megabytes > 0) return format("%.0f MB", megabytes);
    return kDash;
}

std::string ShortBlockHash(const std::string& hash) {
    return util::truncateKeepEnds(hash, 6, 6);
}

// Measures against the longest chain when it is known, otherwise against the header count. The
// result can be negative when the height is ahead of that number, so callers must test for more
// than zero.
int BlocksLeft(int height, int longestChain, int headers) {
    return longestChain > 0 ? longestChain - height : headers - height;
}

// Limits belong to the slower class: exactly 100 ms is Slow and exactly 500 ms is Bad. The rows
// and the average on the card both use these limits through pingColor.
PingLevel ClassifyPing(double milliseconds) {
    if (milliseconds < 100) return PingLevel::Good;
    if (milliseconds < 500) return PingLevel::Slow;
    return PingLevel::Bad;
}

// Adds up counts, traffic and pings in one pass. Pings are summed in seconds and converted at the
// end: 0.05 and 0.15 give an average of 100 ms. Without peers the division is skipped and the
// average keeps its initial value.
PeerSummary SummarizePeers(const std::vector<PeerInfo>& peers) {
    PeerSummary summary;
    double pingSeconds = 0;
    for (const auto& peer : peers) {
        ++summary.count;
        peer.inbound ? ++summary.inbound : ++summary.outbound;
        if (!peer.tls_cipher.empty()) ++summary.tls;
        summary.bytesReceived += peer.bytesrecv;
        summary.bytesSent += peer.bytessent;
        pingSeconds += peer.pingtime;
    }
    if (summary.count > 0) summary.averagePingMs = pingSeconds / summary.count * 1000;
    return summary;
}

// Keeps the text before the first percent sign and trims the blanks left at its end, so "Sent: %d"
// becomes "Sent:". Text without a percent sign is kept whole apart from trailing blanks.
std::string TooltipLabel(const std::string& text) {
    std::string label = text.substr(0, text.find('%'));
    while (!label.empty() && (label.back() == ' ' || label.back() == '\t')) label.pop_back();
    return label;
}

void BanPeerFor24h(PeersPageHost& host, const PeerInfo& peer) {
    host.banPeer(PeerHostFromAddress(peer.addr), kDaySeconds);
}

bool IsSeedNodeHost(const std::string& host) {
    // The set is built once, on the first call, and reused for each row of every frame. Matching
    // is exact, so the caller must pass a host without port or brackets.
    static const std::unordered_set<std::string> seeds(std::begin(kSeedNodes), std::end(kSeedNodes));
    return seeds.count(host) > 0;
}

// Lays the tab out from top to bottom: cards, tab row, panel, then the clear button. The order
// matters, because each part starts where the previous one left the cursor and the list takes the
// height that remains.
void RenderPeersTab(PeersPageHost& host) {
    const WalletState& state = host.state();
    PeersPageState& page = PeersState();
    // The outer window never scrolls, so the cards and tabs stay in place and only the inner list
    // moves. Its EndChild at the bottom must run on every path, whatever BeginChild returned.
    ImGui::BeginChild("##PeersScroll", ImGui::GetContentRegionAvail(), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                          ImGuiWindowFlags_NoBackground);
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const float windowTop = ImGui::GetCursorScreenPos().y;
    PageLayout l;
    l.s = UiScale();
    l.hs = HorizontalScaleFor(available.x) * l.s;
    l.p = ResponsiveLayout.cardInnerPadding * l.s;
    l.g = ResponsiveLayout.cardGap * l.s;
    l.rg = ResponsiveLayout.glassRounding * l.s;
    l.sp = scaledSpacing();
    l.draw = ImGui::GetWindowDrawList();
    l.glass = GlassPanelSpec{l.rg, 18, 30, 1};
    const PeerSummary summary = SummarizePeers(state.peers);
    const float x0 = ImGui::GetCursorScreenPos().x;

    renderCards(host, l, available.x, summary);

    ImFont* body = styleFont(TypeStyle::Body2);
    const float tabHeight = body->FontSize + 2 * l.sp.md + l.sp.sm;
    // Subtracts what the cards used, a row for the clear button and the margins, whether or not
    // that button is shown. With 600 available, 250 used, a frame height of 24 and sm 4, 318
    // remain; a tab row of 40 leaves 278 for the list.
    const float remaining = available.y - (ImGui::GetCursorScreenPos().y - windowTop) -
                            (ImGui::GetFrameHeight() + l.sp.sm) - l.sp.sm;
    // In a short window the two lower limits take over. If only 30 remained, 60 less a tab row of
    // 40 would give 20, and the minimum panel height of 60 would apply.
    const float listHeight = std::max(std::max(remaining, 60.0f) - tabHeight, peersSize("peer-panel-min-height", 60));
    const float rowTop = ImGui::GetCursorScreenPos().y;
    const ColorPalette& palette = GetColorPalette();
    const std::string tabs[2] = {formatText(tr("peers_connected_count"), static_cast<int>(state.peers.size())),
                                 formatText(tr("peers_banned_count"), static_cast<int>(state.bannedPeers.size()))};
    float tabX = x0 + l.p;
    for (int i = 0; i < 2; ++i) {
        // Compares two truth values, so the first tab is active when bans are hidden and the
        // second when they are shown.
        const bool active = (i == 1) == page.showBanned;
        const float tabWidth = measure(body, tabs[i]).x;
        text(l.draw, body, ImVec2(tabX, rowTop + l.sp.md / 2), active ? palette.onSurface : palette.onSurfaceDisabled,
             tabs[i]);
        if (active) {
            const float barY = rowTop + l.sp.md / 2 + body->FontSize + 3 * l.s;
            l.draw->AddRectFilled(ImVec2(tabX, barY), ImVec2(tabX + tabWidth, barY + 2 * l.s), palette.primary, l.s);
        }
        ImGui::SetCursorScreenPos(ImVec2(tabX, rowTop));
        // The identifiers are fixed names and not the visible labels, because those contain counts
        // that change while the page is open.
        if (ImGui::InvisibleButton(i == 0 ? "##tabConn" : "##tabBan", ImVec2(std::max(1.0f, tabWidth), tabHeight))) {
            page.showBanned = i == 1;
        }
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        tabX += tabWidth + l.sp.xl;
    }
    refreshButton(host, l, windowPos.x, available.x, rowTop, tabHeight);

    const ImVec2 panelMin(windowPos.x, rowTop + tabHeight);
    const ImVec2 panelMax(panelMin.x + available.x, panelMin.y + listHeight);
    ImGui::SetCursorScreenPos(panelMin);
    DrawGlassPanel(l.draw, panelMin, panelMax, l.glass);
    // Taken after the panel is drawn, so the later fade leaves its background alone and affects
    // only the rows painted on the page's list.
    const int pageVertexStart = l.draw->VtxBuffer.Size;
    ImGui::BeginChild("##PeersList", ImVec2(available.x, listHeight), false,
                      ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    ApplySmoothScroll(12);
    ImDrawList* listDraw = ImGui::GetWindowDrawList();
    const int listVertexStart = listDraw->VtxBuffer.Size;
    // Both values stay 0 for the empty and not-connected messages, which switches off both fades
    // for them.
    float scroll = 0;
    float scrollMax = 0;
    ImGui::Dummy(ImVec2(0, l.sp.sm));
    if (!page.showBanned) {
        // The connection is tested before the list, so a lost connection is reported as such and
        // not as having no peers. The bans tab keeps the same order.
        if (!state.connected) {
            RenderEmptyState(glyph(kNotConnectedGlyph).c_str(), tr("not_connected"), nullptr);
        } else if (state.peers.empty()) {
            RenderEmptyState(glyph(kNoPeersGlyph).c_str(), tr("peers_no_connected"), nullptr);
        } else {
            scroll = ImGui::GetScrollY();
            scrollMax = ImGui::GetScrollMaxY();
            peerRows(host, l, l.draw);
        }
    } else if (!state.connected) {
        notConnectedBlock();
    } else if (state.bannedPeers.empty()) {
        RenderEmptyState(glyph(kNoBansGlyph).c_str(), tr("peers_no_banned"), nullptr);
    } else {
        scroll = ImGui::GetScrollY();
        scrollMax = ImGui::GetScrollMaxY();
        banRows(host, l, l.draw);
    }
    ImGui::Dummy(ImVec2(0, l.sp.sm));
    ImGui::EndChild();

    // Rows scrolled outside the panel fade out at its edges.
    const float band =
        std::min(0.18f * listHeight, 3 * (page.showBanned ? styleFont(TypeStyle::Caption) : body)->FontSize);
    // An edge fades only when there is content beyond it. The margin of one pixel keeps a list
    // resting at its start or end fully opaque.
    const bool fadeTop = scroll > 1;
    const bool fadeBottom = scrollMax > 0 && scroll < scrollMax - 1;
    // Both lists need the fade, since rows are painted on the page's list and the unban buttons on
    // the inner one. It has to run before the clear button is drawn, or that button's vertices
    // would fade as well.
    fadeListEdges(l.draw, pageVertexStart, panelMin.y, panelMax.y, band, fadeTop, fadeBottom);
    fadeListEdges(listDraw, listVertexStart, panelMin.y, panelMax.y, band, fadeTop, fadeBottom);

    ImGui::SetCursorScreenPos(ImVec2(x0, panelMax.y));
    ImGui::Dummy(ImVec2(0, l.sp.sm));
    if (page.showBanned && !state.bannedPeers.empty()) {
        // Without a connection the button stays visible but cannot be clicked. The disabled state
        // must be closed by the EndDisabled below, after the overlay is drawn.
        ImGui::BeginDisabled(!state.connected);
        ImFont* buttonFont = UISchema::instance().fontByName("button");
        ImGui::PushFont(buttonFont ? buttonFont : styleFont(TypeStyle::Button));
        const bool clear = ImGui::Button(tr("peers_clear_all_bans"));
        ImGui::PopFont();
        DrawTactileOverlay(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                           ImGui::GetStyle().FrameRounding, ImGui::IsItemActive(), ImGui::IsItemHovered());
        if (clear) host.clearBans();
        ImGui::EndDisabled();
    }
    ImGui::EndChild();
}

}  // namespace zentara::ui
