#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/wallet_state.h"
#include "util/pool_catalog.h"

// The mining page's rules: formatting, thread cells, payout choice, pool rows, earnings and
// miner versions. Plain functions of plain values, tested without a window.
namespace zentara::ui {

// "12.50" -> "12.5", "3.00" -> "3"; two decimals before the cut.
std::string FormatTrimmedNumber(double value);
// Hours until the local rate finds a block at 24 network blocks an hour; 0 when unknown.
double EstimateHoursPerBlock(double localHashrate, double networkHashrate);
std::string FormatBlockTimeEstimate(double hours);

// The worker when set and not "x", else the first fallback when set, else the second.
std::string effectivePoolWorker(const std::string& worker, const std::string& firstFallback,
                                const std::string& secondFallback);
bool ShouldAutofillPayout(const std::string& payout, bool alreadyFilled);
// The first shielded address the wallet owns: rewards never go to a watch-only address.
std::string FirstShieldedAddress(const std::vector<AddressInfo>& rows);
bool ContainsString(const std::vector<std::string>& list, const std::string& text);
const char* DefaultPoolEndpoint();
int MaxMiningThreads();
int ClampThreads(int requested, int maximum);
bool IsMiningActive(bool poolMode, bool poolMinerActive, bool nodeGenerating);

// The thread grid: 1, the multiples of the step below the maximum, then the maximum.
std::vector<int> ThreadCells(int maximum);
// The miner's memory figures in MB ("business" section of the schema).
struct MinerRamFigures {
    double baseMb = 500;
    double datasetMb = 2080;
    double cacheMb = 256;
    double perThreadMb = 2;
};
MinerRamFigures SchemaMinerRamFigures();
// What the miner needs with `threads` threads, in GB.
double EstimateMinerRamGb(int threads, const MinerRamFigures& figures);

// Longer than 10 characters and starting with "zs" or "R", and none of the wallet's rows.
bool IsForeignPayout(const std::string& payout, const std::vector<AddressInfo>& rows);
// "x" or a valid address: the miner can be started with it.
bool IsUsablePayout(const std::string& payout);

// Why the Mine button cannot start the miner (it can always stop a running one), in the order
// the user has to mend them.
enum class MineBlock { None, SoloMining, NoMiner, NeedsPayout };
MineBlock MineButtonBlock(bool poolMinerActive, bool nodeGenerating, bool minerFound, const std::string& payout);
// The Mine button's tooltip: the block's reason, else start or stop.
const char* MineButtonTooltipKey(MineBlock block, bool miningActive, bool staysOnThisComputer);
// Where a miner comes from when there is none: the update dialog, or, for a wallet that stays
// on this computer and so downloads none, a miner the user puts on the PATH.
const char* NoMinerKey(bool staysOnThisComputer);

// The controls card's header row: the title and counts from the left edge, the fewer/input/more
// group centred, and a group laid out leftwards from the right edge (idle mining, benchmark,
// miner version). The centred group slides left to make room; when even that leaves the two
// groups touching, the right-hand group takes a row of its own below.
struct MiningHeaderPlacement {
    float stepperLeft = 0;
    bool rightGroupBelow = false;
};
MiningHeaderPlacement PlaceMiningHeader(float left, float right, float leftPartEnd, float stepperWidth,
                                        float rightGroupWidth, float gap);

// What a pool start hands the miner, or why it is refused.
struct PoolStartChoice {
    bool ok = false;
    std::string refusal;  // the error toast when refused
    std::string url;
    std::string algorithm;
    std::string payout;
    int threads = 1;
    bool tls = false;
    bool hugePages = true;
};
// Where a pool start pays: the worker when set and not "x", else the wallet's own shielded
// address, else its own transparent one; empty when the wallet owns neither.
std::string PoolPayoutFor(const std::string& worker, const std::vector<AddressInfo>& rows);
// The page's "Mining address": the payout a start would hand the miner, nothing when that is
// no address (a rig name, which the start refuses).
std::string ShownMiningAddress(const std::string& worker, const std::vector<AddressInfo>& rows);
// The pool, algorithm and payout of "pool_url", "pool_algo" and "pool_worker".
PoolStartChoice ChoosePoolStart(const std::string& poolUrl, const std::string& poolAlgo, const std::string& worker,
                                bool tls, bool hugePages, const std::vector<AddressInfo>& rows, int threads,
                                int maximumThreads);

// An idle-mining wait in the user's language: "30s" below a minute, else "2m".
std::string IdleDelayLabel(int seconds);

// The language's "no value" ("grpc_na") below a second, minutes and seconds below an hour, else
// hours and minutes, in the language's units.
std::string FormatUptime(int64_t seconds);

// The hashrate chart's vertical range: a tenth of the samples' spread beyond each end, never
// below zero.
struct ChartRange {
    double min = 0;
    double max = 0;
};
ChartRange HashrateChartRange(const std::vector<double>& samples);
// The right-aligned text of a pool row: the hash rate (or a dash) and the fee when known.
std::string PoolRowStatsText(const util::KnownPool& pool, const util::PoolStats* stats);

enum class EarningKind { None, Solo, Pool };
EarningKind ClassifyEarning(const TransactionInfo& row);

struct RecentEarning {
    int64_t time = 0;
    double amount = 0;
    int32_t confirmations = 0;
    bool mature = false;
    std::string txid;
    bool isPool = false;
};

struct EarningsSummary {
    int todayCount = 0;
    double todaySum = 0;
    int yesterdayCount = 0;
    double yesterdaySum = 0;
    int allCount = 0;
    double allSum = 0;
    std::vector<RecentEarning> recent;  // at most 4, in the stored order
};
// `filter` 1 counts pool earnings only; the recent list holds the page's kind (pool rows in
// pool mode). `startOfToday` is local midnight in Unix seconds.
EarningsSummary SummarizeEarnings(const std::vector<TransactionInfo>& rows, int filter, bool poolMode,
                                  int64_t startOfToday);
int64_t LocalStartOfDay(int64_t now);
// A sum's count beside it, "(3 transactions)", in the language's plural.
std::string FormatEarningsCount(int count);
// "time_seconds_ago" .. "time_days_ago" with the age in the unit.
std::string FormatEarningAge(int64_t ageSeconds);

// "v6.22.2" -> 6, 22, 2; the part after "-" is dropped; never empty.
std::vector<int> ParseVersionNumbers(const std::string& text);
// -1 when `installed` is older, 0 when equal, +1 when newer.
int CompareVersionNumbers(const std::vector<int>& installed, const std::vector<int>& latest);

struct MinerVersionRow {
    std::string buttonLabel;
    std::string currentText;  // "Current: 6.21.0" or "Current: none"
    bool upToDate = false;
    bool updateAvailable = false;
};
MinerVersionRow DescribeMinerVersion(const std::string& installed, const std::string& latest);

}  // namespace zentara::ui
