#pragma once

#include <string>

#include <imgui.h>

#include "model/wallet_state.h"
#include "services/pool_stats.h"
#include "services/this_computer.h"
#include "ui/pages/mining_benchmark.h"
#include "ui/pages/mining_rules.h"
#include "ui/widgets/glass_panel.h"

namespace zentara {
class Settings;
}

namespace zentara::ui {

// What the mining page reads from and asks of the application; UI thread only.
class MiningPageHost {
public:
    virtual ~MiningPageHost() = default;
    virtual const WalletState& state() const = 0;
    virtual ::zentara::Settings* settings() const = 0;
    virtual void startPoolMining(int threads) = 0;
    virtual void stopPoolMining() = 0;
    // Solo mining: in this edition only its warning toast.
    virtual void startMining(int threads) = 0;
    // The thread count the running miner was started with; 0 before the first start.
    virtual int minerStartedThreads() const = 0;
    // The installed miner's version found by running it; empty until known.
    virtual std::string minerVersionString() = 0;
    // A miner executable is there to start (carried, installed by the update dialog, or on
    // the PATH).
    virtual bool minerFound() = 0;
    // The latest miner release; the first call starts the check. Empty until it answered.
    virtual std::string latestMinerRelease(const std::string& installedVersion) = 0;
    virtual void openMinerUpdateDialog() = 0;
    virtual services::PoolStatsSnapshot poolStatsSnapshot() const = 0;
    // A statistics pass now, in either pool selection mode.
    virtual void requestPoolStatsRefresh() = 0;
    // Auto-balance applies a pool after its next pass.
    virtual void requestAutoBalance() = 0;
    virtual double daemonMemoryUsage() = 0;
    virtual std::string daemonMemorySource() const = 0;
    // The wallet uses only light servers on this computer: the controls that read a service off
    // it (the miner's releases, the pools' statistics) are greyed out.
    virtual bool staysOnThisComputer() const = 0;
    // A payout's page on the block explorer, or why there is none (the rule of every explorer
    // button).
    virtual services::ExplorerLink transactionExplorer(const std::string& txid) const = 0;
};

// A saved entry's remove zone: the first click arms the row, a second click on the armed row
// removes it; an armed row goes back to unarmed after 3 seconds.
struct ArmedDelete {
    int row = -1;
    double at = 0;
};

struct DrawnRect {
    ImVec2 min;
    ImVec2 max;
};

// Where the controls card's header row put its parts in the last frame drawn.
struct MiningHeaderRects {
    DrawnRect card;
    DrawnRect title;    // title, thread count and memory estimate
    DrawnRect stepper;  // fewer, input, more
    DrawnRect right;    // idle mining, benchmark and miner version, from the right edge
};

// The page's statics (they outlive the page and the wallet; never saved).
struct MiningPageState {
    char poolUrl[256] = {};
    char payout[256] = {};
    bool settingsLoaded = false;
    bool poolModeActive = false;
    bool settingsDirty = false;
    bool payoutAutoFilled = false;
    std::string latestMinerVersion;
    std::string cachedMinerVersion;
    int threadCount = 0;
    bool threadCountInitialised = false;
    bool threadDragActive = false;
    bool benchmarkArmed = false;
    bool showPoolLog = false;
    int earningsFilter = 0;
    ArmedDelete pendingPoolUrlDelete;
    ArmedDelete pendingPayoutDelete;
    MiningHeaderRects header;
};
MiningPageState& MiningState();

// The steps of the page body that need no window, in the order the body runs them.
void LoadMiningSettings(MiningPageHost& host, MiningPageState& page);
void InitialiseThreadCount(MiningPageHost& host, MiningPageState& page, int maximum);
void FollowMinerThreads(MiningPageHost& host, MiningPageState& page, int maximum);
void AutofillPayout(MiningPageHost& host, MiningPageState& page);
// Stores the edited buffers (trimmed) once nothing is being edited; restarts a running miner.
void CommitPoolSettings(MiningPageHost& host, MiningPageState& page, bool itemActive);
void CarryOutBenchmarkStep(MiningPageHost& host, MiningPageState& page, const MiningBenchmarkStep& step);
// A thread count chosen on the card: saved, and a running miner restarted with it.
void ApplyThreadCount(MiningPageHost& host, MiningPageState& page, int threads);
// The benchmark's start button: the first click arms it with a duration toast, the second runs.
// Without a miner it does nothing (the button is greyed out and says why).
void PressBenchmarkStart(MiningPageHost& host, MiningPageState& page, int maximum);
void PressBenchmarkCancel(MiningPageHost& host);
// The start/stop button: a start mines with the page's thread count; a stop stops the miner, and
// a benchmark running on it ends with it (it shows the button as stop while it runs), saying so.
void PressMineButton(MiningPageHost& host, MiningPageState& page);
// The miner stopped by itself under a running benchmark: the run ends with it, saying so.
void EndMiningBenchmarkWithMiner();
// "Reset Defaults": the default pool and the first owned shielded address.
void ResetPoolDefaults(MiningPageHost& host, MiningPageState& page);
// The pools' Refresh: a statistics pass in both modes. Auto-balance and the refresh read the
// pools' services, so a wallet that stays on this computer does neither.
void RefreshPoolStats(MiningPageHost& host);
void SelectPoolSelectMode(MiningPageHost& host, bool autoBalance);
void ExpireArmedDelete(ArmedDelete& armed, double now);
// True when the click removes the row.
bool ClickRemoveZone(ArmedDelete& armed, int row, double now);

// The bookmark buttons: an entry is saved once; "x" is never saved as a payout.
void SavePoolUrl(::zentara::Settings& settings, const std::string& url);
void SavePayoutAddress(::zentara::Settings& settings, const std::string& payout);

void RenderMiningTab(MiningPageHost& host);

// Leaving the page mid-run, as the cancel button: the benchmark ends, and the miner is stopped
// and started again with the count from before only when it ran before.
void CancelMiningBenchmark(MiningPageHost* host);

// What the panels share of one frame.
struct MiningFrame {
    MiningPageHost* host = nullptr;
    MiningPageState* page = nullptr;
    const WalletState* state = nullptr;
    ImDrawList* draw = nullptr;
    float dpi = 1;
    float hScale = 1;
    float vScale = 1;
    float spacing = 12;
    float margin = 8;
    float chartHeight = 60;
    float controlsHeight = 80;
    int maxThreads = 1;
    bool miningActive = false;
    bool minerFound = true;
    GlassPanelSpec glass;
};
void RenderPoolSettingsPanel(const MiningFrame& frame);
void RenderMiningControls(const MiningFrame& frame);
void RenderMiningStatsPanel(const MiningFrame& frame);
void RenderEarningsPanel(const MiningFrame& frame);
void RenderHashrateChart(ImDrawList* draw, const ImVec2& min, const ImVec2& max, const std::vector<double>& samples,
                         float dpi);

}  // namespace zentara::ui
