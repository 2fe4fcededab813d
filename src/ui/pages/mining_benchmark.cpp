#include "ui/pages/mining_benchmark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "i18n/i18n.h"
#include "i18n/relative_time.h"
#include "i18n/text_format.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {

namespace {

constexpr float kMinStabilizeSeconds = 90;
constexpr float kMaxStabilizeSeconds = 300;
constexpr float kWindowSeconds = 10;
constexpr float kMeasureSeconds = 30;
constexpr float kCoolSeconds = 5;
constexpr float kStabilizeGuessSeconds = 195;

}  // namespace

void MiningBenchmark::reset() { *this = MiningBenchmark{}; }

void MiningBenchmark::buildCandidates(int maximum) {
    candidates.clear();
    const int first = maximum < 4 ? 1 : maximum / 2;
    for (int threads = first; threads <= maximum; ++threads) candidates.push_back(threads);
}

float MiningBenchmark::averageStabilizeSeconds() const {
    return index > 0 ? totalStabilizeSeconds / static_cast<float>(index) : kStabilizeGuessSeconds;
}

float MiningBenchmark::totalEstimatedSeconds() const {
    const int n = static_cast<int>(candidates.size());
    if (n <= 0) return 0;
    const float i = static_cast<float>(index);
    const float per = index > 0 ? totalStabilizeSeconds / i + kMeasureSeconds : kStabilizeGuessSeconds + kMeasureSeconds;
    return 35 * i + totalStabilizeSeconds + static_cast<float>(n - index) * per +
           kCoolSeconds * static_cast<float>(std::max(n - index - 1, 0));
}

float MiningBenchmark::progress() const {
    const float total = totalEstimatedSeconds();
    if (candidates.empty() || total <= 0) return 0;
    return std::min(1.0f, (35 * static_cast<float>(index) + totalStabilizeSeconds + phaseSeconds) / total);
}

int MiningBenchmark::currentCandidate() const {
    return index >= 0 && index < static_cast<int>(candidates.size()) ? candidates[static_cast<std::size_t>(index)] : 0;
}

int MiningBenchmark::remainingSeconds() const {
    float target = kMeasureSeconds;
    if (state == Stabilizing) target = averageStabilizeSeconds();
    if (state == Cooling) target = kCoolSeconds;
    const int n = static_cast<int>(candidates.size());
    const float rest = std::max(target - phaseSeconds, 0.0f) +
                       static_cast<float>(n - index - 1) * (averageStabilizeSeconds() + kMeasureSeconds + kCoolSeconds);
    return static_cast<int>(std::max(rest, 0.0f));
}

MiningBenchmarkStep StepMiningBenchmark(MiningBenchmark& b, float deltaSeconds, double hashrate) {
    MiningBenchmarkStep step;
    if (!b.isRunning()) return step;
    b.phaseSeconds += deltaSeconds;
    switch (b.state) {
        case MiningBenchmark::StartStep:
            if (b.index < static_cast<int>(b.candidates.size())) {
                b.state = MiningBenchmark::Stabilizing;
                step.stopMiner = true;
                step.startMiner = true;
                step.startThreads = b.currentCandidate();
                b.phaseSeconds = 0;
                b.previousWindowAverage = 0;
                b.windowSum = 0;
                b.windowSamples = 0;
                b.windowSeconds = 0;
                b.stableWindows = 0;
                b.measureSum = 0;
                b.measureSamples = 0;
            } else {
                b.state = MiningBenchmark::Done;
            }
            break;
        case MiningBenchmark::Stabilizing: {
            const bool outOfTime = b.phaseSeconds >= kMaxStabilizeSeconds;
            bool stable = false;
            if (hashrate > 0) {
                b.windowSum += hashrate;
                ++b.windowSamples;
            }
            b.windowSeconds += deltaSeconds;
            if (b.phaseSeconds >= kMinStabilizeSeconds && b.windowSeconds >= kWindowSeconds && b.windowSamples > 0) {
                const double average = b.windowSum / b.windowSamples;
                if (b.previousWindowAverage > 0) {
                    if (std::fabs(average - b.previousWindowAverage) / b.previousWindowAverage < 0.05) {
                        ++b.stableWindows;
                        stable = b.stableWindows > 2;
                    } else {
                        b.stableWindows = 0;
                    }
                }
                b.windowSum = 0;
                b.windowSamples = 0;
                b.windowSeconds = 0;
                b.previousWindowAverage = average;
            }
            if (stable || outOfTime) {
                b.totalStabilizeSeconds += b.phaseSeconds;
                b.state = MiningBenchmark::Measuring;
                b.phaseSeconds = 0;
                b.measureSum = 0;
                b.measureSamples = 0;
            }
            break;
        }
        case MiningBenchmark::Measuring:
            if (hashrate > 0) {
                b.measureSum += hashrate;
                ++b.measureSamples;
            }
            if (b.phaseSeconds >= kMeasureSeconds) {
                const double average = b.measureSamples > 0 ? b.measureSum / b.measureSamples : 0;
                b.results.push_back({b.currentCandidate(), average});
                // Strictly greater: on a tie the smaller count stays best.
                if (average > b.bestHashrate) {
                    b.bestThreads = b.currentCandidate();
                    b.bestHashrate = average;
                }
                b.state = MiningBenchmark::StepDone;
                b.phaseSeconds = 0;
            }
            break;
        case MiningBenchmark::StepDone:
            step.stopMiner = true;
            ++b.index;
            if (b.index < static_cast<int>(b.candidates.size())) {
                b.state = MiningBenchmark::Cooling;
                b.phaseSeconds = 0;
                break;
            }
            b.state = MiningBenchmark::Done;
            if (b.bestThreads > 0) {
                step.saveThreads = true;
                step.savedThreads = b.bestThreads;
                if (b.restartAfter) {
                    step.startMiner = true;
                    step.startThreads = b.bestThreads;
                }
            } else {
                step.inconclusive = true;
                b.inconclusive = true;
            }
            break;
        case MiningBenchmark::Cooling:
            if (b.phaseSeconds >= kCoolSeconds) {
                b.state = MiningBenchmark::StartStep;
                b.phaseSeconds = 0;
            }
            break;
        default:
            break;
    }
    return step;
}

MiningBenchmark& MiningBenchmarkRecord() { return CurrentPageStates().get<MiningBenchmark>(); }

bool IsMiningBenchmarkRunning() { return MiningBenchmarkRecord().isRunning(); }

std::string BenchmarkProgressText(const MiningBenchmark& b) {
    const char* key = "mining_benchmark_testing";
    if (b.state == MiningBenchmark::Cooling) {
        key = "mining_benchmark_cooling";
    } else if (b.state == MiningBenchmark::Stabilizing && b.phaseSeconds >= kMinStabilizeSeconds) {
        key = "mining_benchmark_stabilizing";
    }
    const char* label = tr(key);
    const int remaining = b.remainingSeconds();
    const int step = b.index + 1;
    const int count = static_cast<int>(b.candidates.size());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %d/%d (", step, count);
    return label + std::string(buffer) + BenchmarkThreadsText(b.currentCandidate()) + ") ~" +
           formatShortDuration(remaining);
}

std::string BenchmarkThreadsText(int threads) { return formatText(tr("mining_threads_short"), threads); }

std::string BenchmarkDurationText(const MiningBenchmark& b) {
    const int seconds = static_cast<int>(b.totalEstimatedSeconds() + 0.5f);
    return formatText(tr("grpc_benchmark_takes_secs"), seconds);
}

}  // namespace zentara::ui
