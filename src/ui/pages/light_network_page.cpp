/*
 * Draws the lite wallet's server tab and carries out what is clicked there. Each frame
 * RenderLiteNetworkTab copies the settings and probe results it needs into a CardContext, from
 * which the status card and the server cards are drawn. Clicks go to small functions that change
 * the settings, save them and, when the choice of server changes, have the host rebuild the
 * wallet. Probe requests are parked in the page state and started once the probe is idle, so the
 * render function has to keep running for a waiting request to go out.
 */
#include "ui/pages/light_network_page.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/mining_widgets.h"
#include "ui/render/theme_effect_renderers.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "wallet/lite_connection_config.h"
#include "wallet/lite_error_text.h"

namespace zentara::ui {

using namespace network_pages;

namespace {

constexpr const char* kMiddleDot = "  \xC2\xB7  ";
constexpr const char* kEmDash = "\xE2\x80\x94";
constexpr unsigned kHideGlyph = 0xE8F5;
constexpr unsigned kUnhideGlyph = 0xE8F4;

float dp() { return Typography::instance().dpiScale * userFontScale; }

// The limits sit in ClassifyLatency; anything it calls VerySlow leaves the switch and takes the
// error colour.
PackedColor latencyColor(int milliseconds) {
    const ColorPalette& palette = GetColorPalette();
    switch (ClassifyLatency(milliseconds)) {
        case LatencyLevel::Fast:
            return palette.success;
        case LatencyLevel::Slow:
            return palette.warning;
        case LatencyLevel::VerySlow:
            break;
    }
    return palette.error;
}

// What one frame of the page hands its cards.
struct CardContext {
    // Set by RenderLiteNetworkTab before any card is drawn; renderServerCard dereferences it
    // without a check.
    LiteNetworkPageHost* host = nullptr;
    bool random = false;
    std::string stickyUrl;
    std::map<std::string, services::LiteServerProbeResult> results;
    std::set<std::string> probedUrls;  // the servers the wallet may use; no other is contacted
    // The sizes below are unscaled defaults; RenderLiteNetworkTab replaces each with its value
    // multiplied by the current scale, so at a scale of 1.5 the height becomes 87.
    float dp = 1;
    float height = 58;
    float hideWidth = 44;
    float padding = 12;
    float gapAfter = 8;
};

void renderStatusCard(LiteNetworkPageHost& host, const CardContext& context) {
    const WalletState& state = host.state();
    const ColorPalette& palette = GetColorPalette();
    const float d = context.dp;
    const float available = ImGui::GetContentRegionAvail().x;
    const float width = std::min(available, 1000 * d);
    const float height = 56 * d;
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    // The card is at most 1000 scaled units wide and centred in what is left: with 1200 available
    // at scale 1 it starts 100 to the right of the cursor.
    const ImVec2 min(cursor.x + (available - width) * 0.5f, cursor.y);
    const ImVec2 max(min.x + width, min.y + height);
    ImDrawList* list = ImGui::GetWindowDrawList();
    DrawGlassPanel(list, min, max, GlassPanelSpec{8 * d, 18, 30, 1});

    const char* stateKey = "lite_net_disconnected";
    PackedColor dot = palette.onSurfaceDisabled;
    // Syncing counts only while connected, so a wallet that lost its connection in the middle of a
    // sync shows as disconnected. The progress bar below uses the same condition.
    if (state.connected && state.syncing) {
        stateKey = "lite_net_syncing";
        dot = palette.warning;
    } else if (state.connected) {
        stateKey = "lite_net_synced";
        dot = palette.success;
    }
    list->AddCircleFilled(ImVec2(min.x + 17 * d, min.y + 17 * d), 5 * d, dot);
    text(list, styleFont(TypeStyle::Subtitle2), ImVec2(min.x + 30 * d, min.y + 9 * d), palette.onSurface, tr(stateKey));

    ImFont* caption = styleFont(TypeStyle::Caption);
    const std::string server = LiteStatusServerText(context.random, context.stickyUrl, context.results);
    // Right-aligned by measuring the text first, which keeps the right margin fixed whatever the
    // server name's length.
    text(list, caption, ImVec2(max.x - 12 * d - measure(caption, server).x, min.y + 12 * d), palette.onSurfaceMedium,
         server);
    text(list, caption, ImVec2(min.x + 12 * d, min.y + 32 * d), palette.onSurfaceMedium,
         LiteSyncLine(state, host.liteOpenError()));

    if (state.connected && state.syncing) {
        const float barWidth = width - 24 * d;
        const ImVec2 barMin(min.x + 12 * d, max.y - 6 * d);
        list->AddRectFilled(barMin, ImVec2(barMin.x + barWidth, barMin.y + 2.5f * d),
                            WithAlpha(palette.onSurface, 25), 1.25f * d);
        // Clamped so that a progress value outside 0 to 1 cannot draw the fill beyond its track.
        const double progress = std::clamp(state.verificationProgress, 0.0, 1.0);
        if (progress > 0) {
            list->AddRectFilled(barMin,
                                ImVec2(barMin.x + barWidth * static_cast<float>(progress), barMin.y + 2.5f * d),
                                palette.primary, 1.25f * d);
        }
    }
    // Draw list calls do not move the layout cursor, so this reserves the card's area; without it
    // the next widget would be placed on top of the card.
    ImGui::Dummy(ImVec2(available, height));
    ImGui::Spacing();
}

void renderServerCard(const CardContext& context, const Settings::LiteServer& server, bool hidden) {
    const ColorPalette& palette = GetColorPalette();
    const float d = context.dp;
    const std::string host = services::urlHostPort(server.url);
    const bool official = wallet::isDefaultLiteServer(server.url);
    // In random mode no card is marked as in use, even though the settings still hold the last
    // chosen URL.
    const bool inUse = !context.random && server.url == context.stickyUrl;
    const auto found = context.results.find(server.url);
    // A server the wallet does not use is not probed; an earlier result of it would be stale.
    const bool probed = context.probedUrls.count(server.url) > 0;
    // Null means there is no result to show, either because the server is not probed or because
    // its answer is not in yet. The reach text further down tells these two cases apart.
    const services::LiteServerProbeResult* result = found == context.results.end() || !probed ? nullptr : &found->second;

    const float available = ImGui::GetContentRegionAvail().x;
    const float width = std::min(available, 1000 * d);
    const float height = context.height;
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const ImVec2 min(cursor.x + (available - width) * 0.5f, cursor.y);
    const ImVec2 max(min.x + width, min.y + height);
    ImDrawList* list = ImGui::GetWindowDrawList();
    DrawGlassPanel(list, min, max, GlassPanelSpec{8 * d, inUse ? 34 : 18, 30, 1});
    if (inUse) {
        const ThemeEffects& fx = ThemeEffects::instance();
        if (fx.enabled) effects::drawGlowPulse(fx, list, min, max, 8 * d);
        const double t = ImGui::GetTime();
        // The border pulses between alpha 75 and 150: the sine is scaled to 0.5 to 1.0 and
        // multiplied by 150. One cycle takes about 3.1 seconds, and at t = 0 the alpha is 112.
        const int alpha = static_cast<int>((std::sin(2 * t) * 0.25 + 0.75) * 150);
        list->AddRect(min, max, WithAlpha(palette.primary, alpha), 8 * d, 0, 1.6f * d);
    }

    // The two button labels below are the same on every card, so the URL in the ID stack is what
    // keeps their ImGui IDs apart. It needs the matching PopID at the end.
    ImGui::PushID(server.url.c_str());
    ImGui::SetCursorScreenPos(min);
    // The click area stops short of the hide strip, so a click there does not also select the
    // server. The minimum of 1 is needed because ImGui does not accept an invisible button of zero
    // width.
    ImGui::InvisibleButton("##litecard_", ImVec2(std::max(1.0f, width - context.hideWidth), height));
    const bool cardHovered = hovered(min, ImVec2(max.x - context.hideWidth, max.y));
    // A hidden card can only be unhidden, and a card whose server is not probed cannot be selected
    // either; the hide strip works on both.
    if (!hidden && probed) {
        if (cardHovered) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            if (!inUse) list->AddRectFilled(min, max, WithAlpha(palette.onSurface, 8), 8 * d);
        }
        // IsItemClicked refers to the last submitted item, so this test has to run before the hide
        // button is submitted.
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) SelectLiteServerCard(*context.host, server.url);
    }
    // A disabled card takes no click; it says how the server is turned on.
    if (!probed && cardHovered && context.host->settings()) {
        ThemedWrappedTooltip(formatText(tr("lite_net_disabled_tip"), context.host->settings()->path), 440 * d);
    }

    const float pad = context.padding;
    ImFont* subtitle = styleFont(TypeStyle::Subtitle2);
    ImFont* caption = styleFont(TypeStyle::Caption);
    // Right edge shared by the badge and the reach text, left of the hide strip: a card 1000 wide
    // at scale 1 gives 1000 - 44 - 12 = 944 from its left side.
    const float right = min.x + width - context.hideWidth - pad;
    text(list, subtitle, ImVec2(min.x + pad + 4 * d, min.y + 9 * d), palette.onSurface,
         LiteServerLabel(server.label, server.label_key));
    std::string hostLine = host;
    // The address is appended only when it differs from the host text, so a server configured by
    // bare IP does not show it twice.
    if (result && !result->primaryIp.empty() && result->primaryIp != host) hostLine += kMiddleDot + result->primaryIp;
    text(list, caption, ImVec2(min.x + pad + 4 * d, min.y + 9 * d + subtitle->FontSize + 3 * d),
         palette.onSurfaceMedium, hostLine);

    const std::string badge = tr(official ? "lite_net_official" : "lite_net_custom");
    const float badgeWidth = measure(caption, badge).x;
    // Laid out from right to left: the badge is fitted to its text and ends at the shared right
    // edge, and the in-use text is then placed 10 units before the badge.
    const ImVec2 badgeMin(right - badgeWidth - 12 * d, min.y + 8 * d);
    const ImVec2 badgeMax(right, badgeMin.y + caption->FontSize + 2 * d);
    const PackedColor role = official ? palette.primary : palette.secondary;
    list->AddRectFilled(badgeMin, badgeMax, WithAlpha(role, official ? 40 : 30), 4 * d);
    text(list, caption, ImVec2(badgeMin.x + 6 * d, badgeMin.y + 1 * d), WithAlpha(role, official ? 230 : 220), badge);
    if (inUse) {
        const std::string inUseText = tr("lite_net_in_use");
        text(list, caption, ImVec2(badgeMin.x - 10 * d - measure(caption, inUseText).x, badgeMin.y + 1 * d),
             palette.success, inUseText);
    }

    // Checking is the starting assumption and stays when the server is probed but has no result
    // yet. The disabled case is tested first, then a reachable server shows its latency and an
    // unreachable one shows offline.
    std::string reach = tr("lite_net_checking");
    PackedColor reachColor = palette.onSurfaceDisabled;
    if (!probed) {
        reach = tr("lite_net_disabled");
    } else if (result && result->reachable) {
        reach = LiteLatencyText(result->latencyMs);
        reachColor = latencyColor(result->latencyMs);
    } else if (result) {
        reach = tr("lite_net_offline");
        reachColor = palette.error;
    }
    const float reachWidth = measure(caption, reach).x;
    const ImVec2 reachPos(right - reachWidth, min.y + height * 0.5f + 2 * d);
    text(list, caption, reachPos, reachColor, reach);
    // The dot needs a result, so cards that are disabled or still being checked show the text
    // alone.
    if (result) {
        list->AddCircleFilled(ImVec2(reachPos.x - 4 * d - 3.5f * d, reachPos.y + caption->FontSize * 0.5f), 3.5f * d,
                              reachColor);
    }

    const ImVec2 hideMin(max.x - context.hideWidth, min.y);
    ImGui::SetCursorScreenPos(hideMin);
    ImGui::InvisibleButton("##litehide_", ImVec2(context.hideWidth, height));
    const bool hideHovered = hovered(hideMin, max);
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    const std::string icon = glyph(hidden ? kUnhideGlyph : kHideGlyph);
    const ImVec2 iconSize = measure(icons, icon);
    text(list, icons,
         ImVec2(hideMin.x + (context.hideWidth - iconSize.x) * 0.5f, min.y + (height - iconSize.y) * 0.5f),
         hideHovered ? palette.onSurface : palette.onSurfaceDisabled, icon);
    if (hideHovered) handTooltip(tr(hidden ? "lite_net_unhide" : "lite_net_hide"));
    // Toggles the stored flag, not the card being drawn: the tab iterates over copies, so the card
    // changes section on the next frame.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && context.host->settings()) {
        SetLiteServerHidden(*context.host->settings(), server.url, !hidden);
    }
    ImGui::PopID();

    // The card may have been centred, so the cursor goes back to the original left edge before the
    // gap is reserved; otherwise the next card would start from the hide strip's position.
    ImGui::SetCursorScreenPos(ImVec2(cursor.x, max.y));
    ImGui::Dummy(ImVec2(available, context.gapAfter));
}

// The height of 0 lets ImGui size the button from the font and frame padding. The overlay reads
// the rectangle and the active and hovered state of the last item, so no other item may be
// submitted between the button and the overlay.
bool tactileButton(const char* label, float width) {
    ImGui::PushFont(styleFont(TypeStyle::Button));
    const bool pressed = ImGui::Button(label, ImVec2(width, 0));
    ImGui::PopFont();
    DrawTactileOverlay(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                       ImGui::GetStyle().FrameRounding, ImGui::IsItemActive(), ImGui::IsItemHovered());
    return pressed;
}

}  // namespace

LiteNetworkPageState& LiteNetworkState() { return CurrentPageStates().get<LiteNetworkPageState>(); }

// Upper limits are exclusive: 99 is Fast, 100 and 499 are Slow, 500 is VerySlow.
LatencyLevel ClassifyLatency(int milliseconds) {
    if (milliseconds < 100) return LatencyLevel::Fast;
    if (milliseconds < 500) return LatencyLevel::Slow;
    return LatencyLevel::VerySlow;
}

std::vector<std::string> LiteServerUrls(const Settings& settings) {
    const auto& lite = settings.lite_wallet;
    std::vector<std::string> urls;
    for (const auto& server : lite.servers) {
        // The chosen server counts as usable even when it is disabled. With A enabled, B disabled
        // but chosen and C disabled, the result is A and B; in random mode B drops out too,
        // because IsStickyLiteServer is then false.
        if (server.enabled || IsStickyLiteServer(settings, server.url)) urls.push_back(server.url);
    }
    return urls;
}

// True only for a server that is in the list and may not be used. A URL that is not in the list
// gives false, so this is not a test for whether a server is known.
bool IsDisabledLiteServer(const Settings& settings, const std::string& url) {
    const auto& servers = settings.lite_wallet.servers;
    const bool configured = std::any_of(servers.begin(), servers.end(), [&](const auto& s) { return s.url == url; });
    const std::vector<std::string> usable = LiteServerUrls(settings);
    return configured && std::find(usable.begin(), usable.end(), url) == usable.end();
}

bool IsStickyLiteServer(const Settings& settings, const std::string& url) {
    const auto& lite = settings.lite_wallet;
    // Mode 0 is the fixed choice and mode 1 the random one. Both URLs are trimmed, so stray blanks
    // around a stored address do not break the match.
    return lite.server_selection_mode == 0 && !url.empty() && wallet::trimCopy(url) == wallet::trimCopy(lite.sticky_server_url);
}

void ProbeLiteServers(const Settings& settings, services::LiteServerProbe& probe, LiteNetworkPageState& page) {
    // A new request replaces one still waiting, so repeated requests during a running probe lead
    // to a single further run with the newest list.
    page.queuedProbe = LiteServerUrls(settings);
    StartQueuedProbe(probe, page);
}

void StartQueuedProbe(services::LiteServerProbe& probe, LiteNetworkPageState& page) {
    // Called again on each frame of the tab, so a request made while the probe was busy starts on
    // the first frame that finds it idle.
    if (!page.queuedProbe || probe.running()) return;
    std::vector<std::string> urls = std::move(*page.queuedProbe);
    // Moving the list out leaves the optional engaged. Without this reset the request would count
    // as waiting forever and be started again and again with a moved-from list.
    page.queuedProbe.reset();
    probe.start(std::move(urls));
}

// Adds the server typed into the form. A refused URL leaves the fields as they are and sets an
// error; a URL that is already listed changes nothing but clears the error, and the typed text
// stays. The fields are emptied only after a successful add.
void SubmitLiteServerAdd(LiteNetworkPageHost& host) {
    Settings* settings = host.settings();
    if (!settings) return;
    LiteNetworkPageState& page = LiteNetworkState();
    const std::string url = wallet::trimCopy(page.addUrl);
    const std::string label = wallet::trimCopy(page.addLabel);
    if (!wallet::isAllowedLiteServerUrl(url)) {
        page.addError = tr("lite_net_invalid_url");
        return;
    }
    auto& servers = settings->lite_wallet.servers;
    if (std::any_of(servers.begin(), servers.end(), [&](const auto& s) { return s.url == url; })) {
        page.addError.clear();
        return;
    }
    // The server must be in the settings before ProbeLiteServers is called, since that builds its
    // list from them. An empty label is replaced by the URL, so the card still has a title.
    servers.push_back(Settings::LiteServer{url, label.empty() ? url : label, true});
    settings->save();
    ProbeLiteServers(*settings, host.liteServerProbe(), page);
    page.addUrl[0] = '\0';
    page.addLabel[0] = '\0';
    page.addError.clear();
}

void SelectLiteServerCard(LiteNetworkPageHost& host, const std::string& url) {
    // In random mode a click on the remembered server does go through, because IsStickyLiteServer
    // is false there; that click is then what returns to the fixed choice.
    Settings* settings = host.settings();
    // The server in use is chosen already: nothing to save, and no reason to reload the wallet.
    if (!settings || IsDisabledLiteServer(*settings, url) || IsStickyLiteServer(*settings, url)) return;
    // Mode and URL are both set and saved before the rebuild, so the wallet is not rebuilt while
    // only half of the choice is in the settings.
    settings->lite_wallet.server_selection_mode = 0;
    settings->lite_wallet.sticky_server_url = url;
    settings->save();
    host.rebuildLiteWallet(true);
}

// Hiding affects only the display: the choice of server, the probing and the wallet are left
// alone, so a server can be hidden while in use.
void SetLiteServerHidden(Settings& settings, const std::string& url, bool hidden) {
    if (hidden) {
        settings.lite_wallet.hidden_servers.insert(url);
    } else {
        settings.lite_wallet.hidden_servers.erase(url);
    }
    settings.save();
}

void SetLiteRandomMode(LiteNetworkPageHost& host, bool random) {
    Settings* settings = host.settings();
    if (!settings) return;
    // The chosen URL is kept when random mode is turned on, so turning it off again goes back to
    // the same server.
    settings->lite_wallet.server_selection_mode = random ? 1 : 0;
    settings->save();
    host.rebuildLiteWallet(true);
}

bool AnyConfiguredServerHidden(const Settings& settings) {
    // Goes through the configured servers instead of testing whether the hidden set is empty, as a
    // URL left in that set without a matching server has no card to reveal.
    const auto& servers = settings.lite_wallet.servers;
    return std::any_of(servers.begin(), servers.end(),
                       [&](const auto& s) { return settings.lite_wallet.hidden_servers.count(s.url) > 0; });
}

// Random mode wins over any stored URL, and a dash stands for no choice at all. The latency is
// added only for a reachable result, so an offline or unchecked server shows its host alone.
std::string LiteStatusServerText(bool random, const std::string& stickyUrl,
                                 const std::map<std::string, services::LiteServerProbeResult>& results) {
    if (random) return tr("lite_net_random_server");
    if (stickyUrl.empty()) return kEmDash;
    std::string out = services::urlHostPort(stickyUrl);
    const auto found = results.find(stickyUrl);
    if (found != results.end() && found->second.reachable) {
        out += kMiddleDot + LiteLatencyText(found->second.latencyMs);
    }
    return out;
}

std::string LiteSyncLine(const WalletState& state, const std::string& openError) {
    const char* label = tr("lite_net_sync_label");
    if (state.connected && state.syncing) {
        // A progress of 0.425 at block 850 of 2000 ends the line with 42.5% and 850 / 2000.
        return format("%s: %.1f%%  \xC2\xB7  %d / %d", label, state.verificationProgress * 100, state.blocks,
                      state.longestChain);
    }
    if (state.connected) return formatText(tr("lite_net_synced_block"), label, tr("lite_net_synced"), state.blocks);
    // Reached only when not connected: the reason the wallet failed to open is shown if there is
    // one, otherwise the text for no wallet.
    return format("%s: %s", label, openError.empty() ? tr("lite_net_no_wallet") : wallet::liteErrorText(openError).c_str());
}

std::string LiteServerLabel(const std::string& label, const std::string& labelKey) {
    // The label is translated only while it still equals the English text of its key; a label the
    // user has changed is shown as stored.
    if (labelKey.empty() || englishText(labelKey) != std::optional<std::string_view>(label)) return label;
    // A text with conversions would be filled with nothing.
    if (englishSignature(labelKey) != std::optional<std::string_view>("")) return label;
    return tr(labelKey.c_str());
}

std::string LiteLatencyText(int milliseconds) { return formatText(tr("lite_net_latency_ms"), milliseconds); }

void RenderLiteNetworkTab(LiteNetworkPageHost& host) {
    Settings* settings = host.settings();
    if (!settings) return;
    LiteNetworkPageState& page = LiteNetworkState();
    services::LiteServerProbe& probe = host.liteServerProbe();
    // The first probe is requested once per page state, not on each frame. Demo results replace
    // real ones, so with them no probe is started here.
    if (!page.probeStarted && !page.demoResults) {
        ProbeLiteServers(*settings, probe, page);
        page.probeStarted = true;
    }
    if (!page.demoResults) StartQueuedProbe(probe, page);

    CardContext context;
    context.host = &host;
    // Taken once, so the status card and all server cards of a frame show the same results even if
    // the probe finishes meanwhile.
    context.results = page.demoResults ? *page.demoResults : probe.results();
    context.random = settings->lite_wallet.server_selection_mode == 1;
    context.stickyUrl = settings->lite_wallet.sticky_server_url;
    for (std::string& url : LiteServerUrls(*settings)) context.probedUrls.insert(std::move(url));
    const float d = dp();
    context.dp = d;
    context.height = 58 * d;
    context.hideWidth = 44 * d;
    context.padding = 12 * d;
    context.gapAfter = 8 * d;
    const ColorPalette& palette = GetColorPalette();

    Typography& type = Typography::instance();
    type.text(TypeStyle::H6, tr("lite_net_title"));
    type.textColored(TypeStyle::Caption, palette.onSurfaceMedium, tr("lite_net_intro"));
    ImGui::Spacing();
    renderStatusCard(host, context);

    // The checkbox flips this local copy. The rest of the frame keeps drawing with context.random,
    // and the new mode shows from the next frame on.
    bool random = context.random;
    if (ImGui::Checkbox(tr("lite_net_use_random"), &random)) SetLiteRandomMode(host, random);
    // Leaves room at the right for the 100-unit button plus a margin of 10.
    ImGui::SameLine(ImGui::GetContentRegionAvail().x - 110 * d);
    // A waiting request counts as probing too, so the button stays disabled until that run has
    // ended. The value is fixed before the click is handled, which keeps BeginDisabled and the
    // label consistent within the frame.
    const bool probing = !page.demoResults && (probe.running() || page.queuedProbe.has_value());
    ImGui::BeginDisabled(probing);
    if (tactileButton(tr(probing ? "lite_net_checking" : "lite_net_refresh"), 100 * d)) {
        ProbeLiteServers(*settings, probe, page);
    }
    ImGui::EndDisabled();
    if (context.random) type.textColored(TypeStyle::Caption, palette.primary, tr("lite_net_random_active"));
    ImGui::Spacing();

    // Width left for the two inputs after the 80-unit add button and 16 units for gaps, shared 60
    // to 40. With 1096 available at scale 1 that is 1000, giving 600 and 400, which the caps cut
    // to 550 and 300.
    const float rest = ImGui::GetContentRegionAvail().x - 80 * d - 16 * d;
    ImGui::SetNextItemWidth(std::min(0.6f * rest, 550 * d));
    ImGui::InputTextWithHint("##LiteAddUrl", tr("lite_net_add_url_hint"), page.addUrl, sizeof page.addUrl);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::min(0.4f * rest, 300 * d));
    ImGui::InputTextWithHint("##LiteAddLabel", tr("lite_net_add_label_hint"), page.addLabel, sizeof page.addLabel);
    ImGui::SameLine();
    if (tactileButton(tr("lite_net_add"), 80 * d)) SubmitLiteServerAdd(host);
    if (!page.addError.empty()) type.textColored(TypeStyle::Caption, palette.error, page.addError);
    ImGui::Spacing();

    // Only the cards are inside the scrolling child, so the status, the add form and its error
    // stay in view. EndChild is needed whatever BeginChild returns.
    ImGui::BeginChild("##LiteServerScroll", ImVec2(0, 0), false, ImGuiWindowFlags_NoBackground);
    // The cards may change the lists; a frame draws a copy.
    const std::vector<Settings::LiteServer> servers = settings->lite_wallet.servers;
    const std::set<std::string> hiddenUrls = settings->lite_wallet.hidden_servers;
    for (const auto& server : servers) {
        if (!hiddenUrls.count(server.url)) renderServerCard(context, server, false);
    }
    // Reads the live settings while the loops use the copies: after a first server is hidden the
    // checkbox can appear in the same frame, but the card joins the hidden section in the next.
    if (AnyConfiguredServerHidden(*settings)) {
        ImGui::Spacing();
        ImGui::Checkbox(tr("lite_net_show_hidden"), &page.showHidden);
        if (page.showHidden) {
            type.textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("lite_net_hidden_section"));
            ImGui::Spacing();
            for (const auto& server : servers) {
                if (hiddenUrls.count(server.url)) renderServerCard(context, server, true);
            }
        }
    }
    ImGui::EndChild();
}

}  // namespace zentara::ui
