#pragma once

#include <string>
#include <vector>

// The thread benchmark: the miner runs with one candidate thread count after another, the hash
// rate settles, is measured for 30 seconds, and the best count is kept. The step function only
// returns requests; the page carries them out.
namespace zentara::ui {

struct MiningBenchmark {
    enum State : int { Idle = 0, StartStep = 1, Stabilizing = 2, Measuring = 3, StepDone = 4, Cooling = 5, Done = 6 };
    struct Result {
        int threads = 0;
        double hashrate = 0;
    };

    int state = Idle;
    std::vector<int> candidates;
    int index = 0;
    std::vector<Result> results;
    float phaseSeconds = 0;
    double previousWindowAverage = 0;
    double windowSum = 0;
    int windowSamples = 0;
    float windowSeconds = 0;
    int stableWindows = 0;
    double measureSum = 0;
    int measureSamples = 0;
    int bestThreads = 0;
    double bestHashrate = 0;
    bool restartAfter = false;
    int savedThreads = 0;
    float totalStabilizeSeconds = 0;
    bool inconclusive = false;  // the run ended without a positive average

    void reset();
    void buildCandidates(int maximum);
    bool isRunning() const { return state != Idle && state != Done; }
    float averageStabilizeSeconds() const;
    float totalEstimatedSeconds() const;
    float progress() const;
    // Seconds left of the run, as the controls show it.
    int remainingSeconds() const;
    int currentCandidate() const;
};

struct MiningBenchmarkStep {
    bool stopMiner = false;
    bool startMiner = false;
    int startThreads = 0;
    bool saveThreads = false;
    int savedThreads = 0;
    bool inconclusive = false;
};

MiningBenchmarkStep StepMiningBenchmark(MiningBenchmark& benchmark, float deltaSeconds, double hashrate);

// The page's one benchmark record.
MiningBenchmark& MiningBenchmarkRecord();
bool IsMiningBenchmarkRunning();

// "Testing 2/9 (9t) ~5m 12s", in the user's language.
std::string BenchmarkProgressText(const MiningBenchmark& benchmark);
// A thread count as the benchmark's lines show it: "9t".
std::string BenchmarkThreadsText(int threads);
// The duration toast of the first click: "Benchmark takes ~2065s and interrupts mining. ...".
std::string BenchmarkDurationText(const MiningBenchmark& benchmark);

}  // namespace zentara::ui
