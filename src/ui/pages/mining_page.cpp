#include "ui/pages/mining_page.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <imgui_internal.h>

#include "data/settings.h"
#include "ui/pages/mining_widgets.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/logger.h"
#include "wallet/lite_connection_config.h"

namespace zentara::ui {

using namespace network_pages;

namespace {


float clampf(float value, float low, float high) { return std::max(low, std::min(value, high)); }

void renderPayoutWarning(const MiningFrame& frame) {
    const std::string payout = wallet::trimCopy(frame.page->payout);
    if (!IsForeignPayout(payout, frame.state->addresses)) return;
    ImGui::Dummy(ImVec2(0, frame.margin));
    Typography::instance().textColored(TypeStyle::Caption, GetColorPalette().warning, tr("mining_payout_foreign"));
}

// The Mine button is greyed out without a miner; the page says why without a hover.
void renderMinerMissing(const MiningFrame& frame) {
    if (frame.minerFound || frame.state->poolMining) return;
    ImGui::Dummy(ImVec2(0, frame.margin));
    Typography::instance().textColored(TypeStyle::Caption, GetColorPalette().warning,
                                       tr(NoMinerKey(frame.host->staysOnThisComputer())));
}

void renderStatusLine(const MiningFrame& frame) {
    const WalletState& state = *frame.state;
    if (!frame.page->poolModeActive || !state.poolMining || !state.minerOutput.empty()) return;
    const ColorPalette& palette = GetColorPalette();
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    ImFont* caption = styleFont(TypeStyle::Caption);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const std::string dot = glyph(0xF34A);
    text(frame.draw, icons, at, WithAlpha(state.minerConnected ? palette.success : palette.error, 200), dot);
    std::string label = tr("mining_connecting");
    if (state.minerConnected) label = state.minerPool.empty() ? tr("mining_connected") : state.minerPool;
    const float x = at.x + measure(icons, dot).x + 4 * frame.dpi;
    text(frame.draw, caption, ImVec2(x, at.y + (icons->FontSize - caption->FontSize) * 0.5f),
         palette.onSurfaceMedium, label);
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, caption->FontSize + 4 * frame.dpi));
}

void renderBody(MiningPageHost& host) {
    MiningPageState& page = MiningState();
    const WalletState& state = host.state();
    Settings* settings = host.settings();
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const ResponsiveLayoutValues& layout = ResponsiveLayout;
    const float dpi = Typography::instance().dpiScale;

    MiningFrame frame;
    frame.host = &host;
    frame.page = &page;
    frame.state = &state;
    frame.dpi = dpi;
    frame.hScale = clampf(available.x / (layout.refWidth * dpi), layout.minHScale, layout.maxHScale);
    frame.vScale = clampf(available.y / (layout.refHeight * dpi), layout.minVScale, layout.maxVScale);
    frame.spacing = 12 * dpi;
    frame.margin = 8 * dpi;
    frame.maxThreads = MaxMiningThreads();
    frame.glass = GlassPanelSpec{8 * dpi, 18, 30, 1};

    InitialiseThreadCount(host, page, frame.maxThreads);
    FollowMinerThreads(host, page, frame.maxThreads);
    frame.draw = ImGui::GetWindowDrawList();
    if (!settings) return;
    LoadMiningSettings(host, page);
    if (!page.poolModeActive) {
        page.poolModeActive = true;
        settings->pool_mode = true;
        settings->save();
    }
    frame.minerFound = host.minerFound();
    // Without a miner there is nothing to update: the release feed is read when the user opens
    // the update dialog to install one, never on its own.
    if (page.latestMinerVersion.empty() && frame.minerFound && !host.staysOnThisComputer()) {
        page.latestMinerVersion = host.latestMinerRelease(settings->xmrig_version);
    }
    AutofillPayout(host, page);
    CommitPoolSettings(host, page, ImGui::IsAnyItemActive());
    frame.miningActive = IsMiningActive(page.poolModeActive, state.poolMining, state.generate);

    MiningBenchmark& benchmark = MiningBenchmarkRecord();
    if (benchmark.isRunning()) {
        CarryOutBenchmarkStep(host, page,
                              StepMiningBenchmark(benchmark, ImGui::GetIO().DeltaTime, state.minerHashrate10s));
    }

    const float budgetMin = std::max(0.0f, UISchema::instance().element("tabs.mining", "card-budget-min").size);
    const float budget = std::max(available.y - 3 * frame.spacing * 4, budgetMin);
    frame.chartHeight = std::max(60 * dpi, budget * 0.22f);
    frame.controlsHeight = std::max(80 * dpi, budget * 0.26f);

    RenderPoolSettingsPanel(frame);
    renderPayoutWarning(frame);
    renderMinerMissing(frame);
    RenderMiningControls(frame);
    RenderMiningStatsPanel(frame);
    RenderEarningsPanel(frame);
    renderStatusLine(frame);
}

}  // namespace

MiningPageState& MiningState() {
    return CurrentPageStates().get<MiningPageState>([] {
        MiningPageState initial;
        copyInto(initial.poolUrl, DefaultPoolEndpoint());
        copyInto(initial.payout, "x");
        return initial;
    });
}

void LoadMiningSettings(MiningPageHost& host, MiningPageState& page) {
    const Settings* settings = host.settings();
    if (page.settingsLoaded || !settings) return;
    page.poolModeActive = settings->pool_mode;
    copyInto(page.poolUrl, settings->pool_url);
    copyInto(page.payout, settings->pool_worker);
    page.settingsLoaded = true;
}

void InitialiseThreadCount(MiningPageHost& host, MiningPageState& page, int maximum) {
    if (page.threadCountInitialised) return;
    const WalletState& state = host.state();
    const Settings* settings = host.settings();
    if (state.generate) {
        page.threadCount = ClampThreads(state.genProcLimit, maximum);
    } else if (settings && settings->pool_threads > 0) {
        page.threadCount = ClampThreads(settings->pool_threads, maximum);
    } else {
        page.threadCount = 1;
    }
    page.threadCountInitialised = true;
}

void FollowMinerThreads(MiningPageHost& host, MiningPageState& page, int maximum) {
    const Settings* settings = host.settings();
    if (!settings || !settings->mine_when_idle || !settings->idle_thread_scaling) return;
    if (page.threadDragActive || IsMiningBenchmarkRunning()) return;
    const WalletState& state = host.state();
    if (page.poolModeActive && state.poolMining) {
        const int started = host.minerStartedThreads();
        const int threads = started > 0 ? started : state.minerThreads;
        if (threads > 0) page.threadCount = ClampThreads(threads, maximum);
    } else if (state.generate && state.genProcLimit > 0) {
        page.threadCount = ClampThreads(state.genProcLimit, maximum);
    }
}

void AutofillPayout(MiningPageHost& host, MiningPageState& page) {
    const WalletState& state = host.state();
    if (!ShouldAutofillPayout(page.payout, page.payoutAutoFilled) || state.addresses.empty()) return;
    copyInto(page.payout, FirstShieldedAddress(state.addresses));
    page.settingsDirty = true;
    page.payoutAutoFilled = true;
}

void CommitPoolSettings(MiningPageHost& host, MiningPageState& page, bool itemActive) {
    Settings* settings = host.settings();
    if (!page.settingsDirty || itemActive || !settings) return;
    const std::string url = wallet::trimCopy(page.poolUrl);
    const std::string worker = wallet::trimCopy(page.payout);
    copyInto(page.poolUrl, url);
    copyInto(page.payout, worker);
    settings->pool_url = url;
    settings->pool_worker = worker;
    settings->save();
    page.settingsDirty = false;
    if (host.state().poolMining) {
        host.stopPoolMining();
        host.startPoolMining(page.threadCount);
    }
}

void CarryOutBenchmarkStep(MiningPageHost& host, MiningPageState& page, const MiningBenchmarkStep& step) {
    if (step.stopMiner) host.stopPoolMining();
    if (step.saveThreads) {
        page.threadCount = step.savedThreads;
        if (Settings* settings = host.settings()) {
            settings->pool_threads = step.savedThreads;
            settings->save();
        }
    }
    if (step.startMiner) host.startPoolMining(step.startThreads);
    if (step.inconclusive) warningToast(tr("grpc_benchmark_inconclusive"));
}

void ApplyThreadCount(MiningPageHost& host, MiningPageState& page, int threads) {
    page.threadCount = threads;
    if (Settings* settings = host.settings()) {
        settings->pool_threads = threads;
        settings->save();
    }
    const WalletState& state = host.state();
    if (state.generate) host.startMining(threads);
    if (page.poolModeActive && state.poolMining) {
        host.stopPoolMining();
        host.startPoolMining(threads);
    }
}

void PressBenchmarkStart(MiningPageHost& host, MiningPageState& page, int maximum) {
    if (page.payout[0] == '\0' || !host.minerFound()) return;
    MiningBenchmark& benchmark = MiningBenchmarkRecord();
    if (!page.benchmarkArmed) {
        benchmark.reset();
        benchmark.buildCandidates(maximum);
        page.benchmarkArmed = true;
        warningToast(BenchmarkDurationText(benchmark));
        return;
    }
    page.benchmarkArmed = false;
    benchmark.restartAfter = host.state().poolMining;
    benchmark.savedThreads = page.threadCount;
    benchmark.state = MiningBenchmark::StartStep;
}

void CancelMiningBenchmark(MiningPageHost* host) {
    MiningBenchmark& benchmark = MiningBenchmarkRecord();
    if (!benchmark.isRunning()) return;
    const bool restart = benchmark.restartAfter;
    const int saved = benchmark.savedThreads;
    benchmark.reset();
    if (!host) return;
    host->stopPoolMining();
    if (restart && saved > 0) host->startPoolMining(saved);
}

void PressBenchmarkCancel(MiningPageHost& host) {
    MiningBenchmark& benchmark = MiningBenchmarkRecord();
    host.stopPoolMining();
    if (benchmark.restartAfter) host.startPoolMining(benchmark.savedThreads);
    benchmark.reset();
}

void PressMineButton(MiningPageHost& host, MiningPageState& page) {
    if (IsMiningBenchmarkRunning()) {
        host.stopPoolMining();
        EndMiningBenchmarkWithMiner();
        return;
    }
    if (host.state().poolMining) {
        host.stopPoolMining();
    } else {
        host.startPoolMining(page.threadCount);
    }
}

void EndMiningBenchmarkWithMiner() {
    MiningBenchmark& benchmark = MiningBenchmarkRecord();
    if (!benchmark.isRunning()) return;
    benchmark.reset();
    warningToast(tr("mining_benchmark_ended_with_miner"));
}

void ResetPoolDefaults(MiningPageHost& host, MiningPageState& page) {
    copyInto(page.poolUrl, DefaultPoolEndpoint());
    copyInto(page.payout, FirstShieldedAddress(host.state().addresses));
    page.settingsDirty = true;
}

void RefreshPoolStats(MiningPageHost& host) {
    if (host.staysOnThisComputer()) return;
    host.requestPoolStatsRefresh();
    if (host.settings() && host.settings()->pool_select_mode == 1) host.requestAutoBalance();
}

void SelectPoolSelectMode(MiningPageHost& host, bool autoBalance) {
    Settings* settings = host.settings();
    if (!settings || (settings->pool_select_mode == 1) == autoBalance) return;
    if (autoBalance && host.staysOnThisComputer()) return;
    settings->pool_select_mode = autoBalance ? 1 : 0;
    settings->save();
    if (autoBalance) host.requestAutoBalance();
}

void RenderMiningTab(MiningPageHost& host) {
    ImGui::BeginChild("##MiningScroll", ImGui::GetContentRegionAvail(), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
    // Dear ImGui 1.86 has no error-recovery state; the stacks are unwound by hand below.
    ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    const int idDepth = window ? window->IDStack.Size : 0;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const int colorDepth = g.ColorStack.Size;
    const int styleDepth = g.StyleVarStack.Size;
    const int fontDepth = g.FontStack.Size;
    const int windowDepth = g.CurrentWindowStack.Size;
    const int disabledDepth = g.DisabledStackSize;
    const int groupDepth = g.GroupStack.Size;
    try {
        renderBody(host);
    } catch (const std::exception& error) {
        util::Logger::instance().log("[MiningTab] Exception: %s\n", error.what());
    } catch (...) {
        util::Logger::instance().log("[MiningTab] Unknown exception\n");
    }
    while (g.CurrentWindowStack.Size > windowDepth) {
        if (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow) {
            ImGui::EndChild();
        } else {
            ImGui::End();
        }
    }
    while (g.GroupStack.Size > groupDepth) ImGui::EndGroup();
    while (g.DisabledStackSize > disabledDepth) ImGui::EndDisabled();
    if (ImGuiWindow* current = ImGui::GetCurrentWindow()) {
        while (current->IDStack.Size > idDepth) ImGui::PopID();
    }
    if (g.ColorStack.Size > colorDepth) ImGui::PopStyleColor(g.ColorStack.Size - colorDepth);
    if (g.StyleVarStack.Size > styleDepth) ImGui::PopStyleVar(g.StyleVarStack.Size - styleDepth);
    while (g.FontStack.Size > fontDepth) ImGui::PopFont();
    ImGui::EndChild();
}

}  // namespace zentara::ui
