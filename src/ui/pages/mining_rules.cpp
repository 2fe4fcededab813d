#include "ui/pages/mining_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "address/address.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/balance_rules.h"
#include "ui/schema/ui_schema.h"
#include "util/service_defaults.h"

namespace zentara::ui {

namespace {

template <class... Args>
std::string printed(const char* format, Args... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

double businessFigure(const char* key, double fallback) {
    const float size = UISchema::instance().element("business", key).size;
    return size > 0 ? size : fallback;
}

}  // namespace

std::string FormatTrimmedNumber(double value) {
    std::string text = printed("%.2f", value);
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

double EstimateHoursPerBlock(double localHashrate, double networkHashrate) {
    if (localHashrate <= 0 || networkHashrate <= 0) return 0;
    const double share = localHashrate / networkHashrate;
    if (share <= 0) return 0;
    return 1.0 / (share * 24.0);
}

std::string FormatBlockTimeEstimate(double hours) {
    if (hours <= 0) return "N/A";
    if (hours < 1) return printed("~%.0f min", hours * 60);
    if (hours < 24) return printed("~%.1f hrs", hours);
    if (hours < 168) return printed("~%.1f days", hours / 24);
    return printed("~%.1f weeks", hours / 168);
}

std::string effectivePoolWorker(const std::string& worker, const std::string& firstFallback,
                                const std::string& secondFallback) {
    if (!worker.empty() && worker != "x") return worker;
    if (!firstFallback.empty()) return firstFallback;
    return secondFallback;
}

bool ShouldAutofillPayout(const std::string& payout, bool alreadyFilled) {
    if (alreadyFilled) return false;
    return payout.empty() || payout == "x";
}

std::string FirstShieldedAddress(const std::vector<AddressInfo>& rows) {
    for (const auto& row : rows) {
        if (row.type == "shielded" && !row.address.empty() && row.isMine) return row.address;
    }
    return {};
}

bool ContainsString(const std::vector<std::string>& list, const std::string& text) {
    if (text.empty()) return false;
    return std::find(list.begin(), list.end(), text) != list.end();
}

const char* DefaultPoolEndpoint() { return util::defaults::kPoolUrl.data(); }

int MaxMiningThreads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

int ClampThreads(int requested, int maximum) {
    maximum = std::max(maximum, 1);
    return std::max(std::min(requested, maximum), 1);
}

bool IsMiningActive(bool poolMode, bool poolMinerActive, bool nodeGenerating) {
    return poolMode ? poolMinerActive : (poolMinerActive || nodeGenerating);
}

std::vector<int> ThreadCells(int maximum) {
    int step = 1;
    if (maximum > 96) {
        step = 8;
    } else if (maximum >= 49) {
        step = 4;
    } else if (maximum >= 25) {
        step = 2;
    }
    std::vector<int> cells{1};
    for (int value = step; value < maximum; value += step) {
        if (value >= 2) cells.push_back(value);
    }
    if (maximum > 1) cells.push_back(maximum);
    return cells;
}

MinerRamFigures SchemaMinerRamFigures() {
    MinerRamFigures figures;
    figures.baseMb = businessFigure("ram-base-mb", figures.baseMb);
    figures.datasetMb = businessFigure("ram-dataset-mb", figures.datasetMb);
    figures.cacheMb = businessFigure("ram-cache-mb", figures.cacheMb);
    figures.perThreadMb = businessFigure("ram-per-thread-mb", figures.perThreadMb);
    return figures;
}

double EstimateMinerRamGb(int threads, const MinerRamFigures& figures) {
    return (figures.baseMb + figures.datasetMb + figures.cacheMb + threads * figures.perThreadMb) / 1024.0;
}

bool IsForeignPayout(const std::string& payout, const std::vector<AddressInfo>& rows) {
    if (rows.empty()) return false;
    const bool addressShaped = payout.size() > 10 && (payout.rfind("zs", 0) == 0 || payout[0] == 'R');
    if (!addressShaped) return false;
    return std::none_of(rows.begin(), rows.end(), [&](const AddressInfo& row) { return row.address == payout; });
}

bool IsUsablePayout(const std::string& payout) { return payout == "x" || address::isValidAddress(payout); }

MineBlock MineButtonBlock(bool poolMinerActive, bool nodeGenerating, bool minerFound, const std::string& payout) {
    if (poolMinerActive) return MineBlock::None;
    if (nodeGenerating) return MineBlock::SoloMining;
    if (!minerFound) return MineBlock::NoMiner;
    if (payout.empty() || !IsUsablePayout(payout)) return MineBlock::NeedsPayout;
    return MineBlock::None;
}

const char* MineButtonTooltipKey(MineBlock block, bool miningActive, bool staysOnThisComputer) {
    switch (block) {
        case MineBlock::SoloMining:
            return "mining_stop_solo_for_pool";
        case MineBlock::NoMiner:
            return NoMinerKey(staysOnThisComputer);
        case MineBlock::NeedsPayout:
            return "mining_pool_needs_payout_tooltip";
        case MineBlock::None:
            break;
    }
    return miningActive ? "stop_mining" : "start_mining";
}

const char* NoMinerKey(bool staysOnThisComputer) {
    return staysOnThisComputer ? "mining_no_miner_local" : "mining_no_miner";
}

MiningHeaderPlacement PlaceMiningHeader(float left, float right, float leftPartEnd, float stepperWidth,
                                        float rightGroupWidth, float gap) {
    const float earliest = leftPartEnd + gap;
    const float centred = std::max(earliest, left + (right - left - stepperWidth) * 0.5f);
    const float room = right - rightGroupWidth - gap;
    MiningHeaderPlacement placement;
    placement.stepperLeft = centred;
    if (centred + stepperWidth <= room) return placement;
    placement.stepperLeft = std::max(earliest, room - stepperWidth);
    if (placement.stepperLeft + stepperWidth <= room) return placement;
    placement.stepperLeft = centred;
    placement.rightGroupBelow = true;
    return placement;
}

std::string PoolPayoutFor(const std::string& worker, const std::vector<AddressInfo>& rows) {
    std::string transparent;
    for (const auto& row : rows) {
        if (row.type == "transparent" && !row.address.empty() && row.isMine) {
            transparent = row.address;
            break;
        }
    }
    return effectivePoolWorker(worker, FirstShieldedAddress(rows), transparent);
}

std::string ShownMiningAddress(const std::string& worker, const std::vector<AddressInfo>& rows) {
    std::string payout = PoolPayoutFor(worker, rows);
    if (!address::isValidAddress(payout)) payout.clear();
    return payout;
}

PoolStartChoice ChoosePoolStart(const std::string& poolUrl, const std::string& poolAlgo, const std::string& worker,
                                bool tls, bool hugePages, const std::vector<AddressInfo>& rows, int threads,
                                int maximumThreads) {
    PoolStartChoice choice;
    choice.threads = ClampThreads(threads, maximumThreads);
    choice.url = poolUrl;
    choice.algorithm = util::poolAlgorithmFor(poolUrl, poolAlgo);
    choice.tls = tls;
    choice.hugePages = hugePages;
    choice.payout = PoolPayoutFor(worker, rows);
    if (choice.payout.empty()) {
        choice.refusal = tr("mining_no_payout_address");
    } else if (!IsUsablePayout(choice.payout)) {
        choice.refusal = tr("mining_payout_not_an_address");
    } else {
        choice.ok = true;
    }
    return choice;
}

ChartRange HashrateChartRange(const std::vector<double>& samples) {
    if (samples.empty()) return {0, 1};
    const double lo = *std::min_element(samples.begin(), samples.end());
    double hi = *std::max_element(samples.begin(), samples.end());
    if (hi <= lo) hi = lo + 1;
    return {std::max(0.0, lo - 0.1 * (hi - lo)), hi + 0.1 * (hi - lo)};
}

std::string IdleDelayLabel(int seconds) {
    return seconds < 60 ? formatText(tr("duration_s"), seconds) : formatText(tr("duration_m"), seconds / 60);
}

std::string FormatUptime(int64_t seconds) {
    if (seconds < 1) return tr("grpc_na");
    const auto s = static_cast<long long>(seconds);
    if (s >= 3600) return formatText(tr("duration_h_m"), s / 3600, (s % 3600) / 60);
    return formatText(tr("duration_m_s"), s / 60, s % 60);
}

std::string PoolRowStatsText(const util::KnownPool& pool, const util::PoolStats* stats) {
    const std::string rate = stats && stats->ok ? FormatHashrate(stats->hashrate) : "\xE2\x80\x94";
    double fee = -1;
    if (stats && stats->feePercent >= 0) {
        fee = stats->feePercent;
    } else if (pool.feePercent >= 0) {
        fee = pool.feePercent;
    }
    if (fee < 0) return rate;
    return formatText(tr("grpc_hashrate_fee"), rate, FormatTrimmedNumber(fee));
}

EarningKind ClassifyEarning(const TransactionInfo& row) {
    if (isMinedTx(row.type)) return EarningKind::Solo;
    if (isReceiveTx(row.type) && row.memo.find("Mining Pool payout") != std::string::npos) return EarningKind::Pool;
    return EarningKind::None;
}

EarningsSummary SummarizeEarnings(const std::vector<TransactionInfo>& rows, int filter, bool poolMode,
                                  int64_t startOfToday) {
    EarningsSummary summary;
    const int64_t startOfYesterday = startOfToday - 86400;
    for (const auto& row : rows) {
        const EarningKind kind = ClassifyEarning(row);
        if (kind == EarningKind::None || (kind == EarningKind::Solo && filter == 1)) continue;
        const double amount = row.amount < 0 ? -row.amount : row.amount;
        ++summary.allCount;
        summary.allSum += amount;
        if (row.time >= startOfToday) {
            ++summary.todayCount;
            summary.todaySum += amount;
        } else if (row.time >= startOfYesterday) {
            ++summary.yesterdayCount;
            summary.yesterdaySum += amount;
        }
        const bool pageKind = poolMode ? kind == EarningKind::Pool : kind == EarningKind::Solo;
        if (pageKind && summary.recent.size() <= 3) {
            summary.recent.push_back(
                {row.time, amount, row.confirmations, row.confirmations > 99, row.txid, kind == EarningKind::Pool});
        }
    }
    return summary;
}

int64_t LocalStartOfDay(int64_t now) {
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

std::string FormatEarningsCount(int count) {
    return "(" + formatText(I18n::instance().translatePlural("txs_count", count), count) + ")";
}

std::string FormatEarningAge(int64_t ageSeconds) {
    const auto age = static_cast<long long>(ageSeconds);
    const auto counted = [](const char* key, long long count) {
        return formatText(I18n::instance().translatePlural(key, count), count);
    };
    if (age <= 59) return counted("time_seconds_ago", age);
    if (age <= 3599) return counted("time_minutes_ago", age / 60);
    if (age >= 86400) return counted("time_days_ago", age / 86400);
    return counted("time_hours_ago", age / 3600);
}

std::vector<int> ParseVersionNumbers(const std::string& text) {
    std::string rest = text;
    if (!rest.empty() && (rest[0] == 'v' || rest[0] == 'V')) rest.erase(0, 1);
    rest = rest.substr(0, rest.find('-'));
    std::vector<int> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = rest.find('.', start);
        numbers.push_back(std::atoi(rest.substr(start, dot - start).c_str()));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return numbers;
}

int CompareVersionNumbers(const std::vector<int>& installed, const std::vector<int>& latest) {
    const std::size_t length = std::max(installed.size(), latest.size());
    for (std::size_t i = 0; i < length; ++i) {
        const int a = i < installed.size() ? installed[i] : 0;
        const int b = i < latest.size() ? latest[i] : 0;
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

MinerVersionRow DescribeMinerVersion(const std::string& installed, const std::string& latest) {
    MinerVersionRow row;
    const std::string updateLabel =
        latest.empty() ? std::string(tr("xmrig_update_button")) : std::string(tr("xmrig_update_short")) + " " + latest;
    if (installed.empty()) {
        row.buttonLabel = updateLabel;
    } else if (latest.empty()) {
        row.buttonLabel = tr("xmrig_update_button");
    } else if (CompareVersionNumbers(ParseVersionNumbers(installed), ParseVersionNumbers(latest)) < 0) {
        row.updateAvailable = true;
        row.buttonLabel = updateLabel;
    } else {
        row.upToDate = true;
        row.buttonLabel = tr("xmrig_releases");
    }
    row.currentText = std::string(tr("xmrig_current")) + " " + (installed.empty() ? tr("xmrig_none") : installed);
    return row;
}

}  // namespace zentara::ui
