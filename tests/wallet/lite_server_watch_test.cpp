// The light-server watch over a clock of the test's own: silence, stalls, bad data, an offline
// start and the recovery, each judged against a threshold of 30 seconds.
#include "wallet/lite_server_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zentara::wallet {
namespace {

using Clock = LiteServerWatch::Clock;
using std::chrono::seconds;

// The first two texts stand for a server that was not heard, the last two for one that answered
// with something wrong. The cases below rest on that split, so a reworded text must stay on its
// side of isLiteServerSilence.
constexpr const char* kRefused = "Error getting latest block transport error: Connection refused";
constexpr const char* kOutOfTime = "Error fetching blocks grpc-status: DeadlineExceeded, grpc-message: \"\"";
constexpr const char* kGarbage = "Error fetching blocks grpc-status: Internal, grpc-message: \"unexpected end\"";
constexpr const char* kForged = "The server sent a block above height 120 that does not fit its own chain. Aborting.";

TEST(LiteServerWatch, SilenceTextsAreToldFromBadAnswers) {
    for (const char* silent : {kRefused, kOutOfTime, "transport error", "Couldn't resolve server!",
                               "grpc-status: Unavailable, grpc-message: \"the stream broke\""}) {
        EXPECT_TRUE(isLiteServerSilence(silent)) << silent;
    }
    // A gRPC status alone does not mean silence: Internal is an answer, while DeadlineExceeded and
    // Unavailable are not. The empty text counts as an answer too.
    for (const char* answered : {kGarbage, kForged, "Reorg has exceeded 100 blocks. Aborting.", ""}) {
        EXPECT_FALSE(isLiteServerSilence(answered)) << answered;
    }
}

// Each case: what happens at which second after the wallet opened, and what the watch says at
// the end.
struct Step {
    // Seconds after the reset. Steps run in list order and are not sorted, so they are written in
    // rising time; two may share a second.
    int at;
    std::function<void(LiteServerWatch&, Clock::time_point)> event;
};
struct Case {
    const char* what;
    std::vector<Step> steps;
    int judgedAt;
    LiteServerHealth expected;
};

auto answer() {
    return [](LiteServerWatch& w, Clock::time_point t) { w.noteAnswer(t); };
}
auto heights(std::uint64_t wallet, std::uint64_t tip) {
    return [=](LiteServerWatch& w, Clock::time_point t) { w.noteHeights(wallet, tip, t); };
}
// The lambda keeps the pointer and not a copy of the text, so the text must outlive the case;
// string constants do.
auto failure(const char* text) {
    return [=](LiteServerWatch& w, Clock::time_point t) { w.noteFailure(text, t); };
}

// Offline is for a server that has not answered since the reset; once it has, silence gives
// NotAnswering instead. Bad data outlasts silence: garbage at second 1 still shows at 40.
TEST(LiteServerWatch, JudgesByTimeAndByWhatTheServerSaid) {
    // With 30 seconds as the limit, a wallet left at 100 of 120 since second 0 is stalled at 31,
    // although the last answer came at 30. The moving wallet is judged at 60 with its only noted
    // answer at 0, so its rise to 115 at 40 must count as a sign of life. After the rollback to
    // 110, the 115 at second 20 counts as progress; measured against the old 120 it would not, and
    // the judgement at 40 would change.
    const Case cases[] = {
        {"a synced wallet whose server answers", {{0, heights(120, 120)}, {0, answer()}, {28, answer()}}, 50,
         LiteServerHealth::Answering},
        {"no answer for more than the threshold", {{0, heights(120, 120)}, {0, answer()}}, 31,
         LiteServerHealth::NotAnswering},
        {"no answer for less than the threshold", {{0, heights(120, 120)}, {0, answer()}}, 29,
         LiteServerHealth::Answering},
        {"behind the tip, answering, but no progress",
         {{0, heights(100, 120)}, {0, answer()}, {10, answer()}, {20, answer()}, {30, answer()}}, 31,
         LiteServerHealth::NotAnswering},
        {"behind the tip and moving",
         {{0, heights(100, 120)}, {0, answer()}, {20, heights(110, 120)}, {40, heights(115, 120)}}, 60,
         LiteServerHealth::Answering},
        {"a refused call after the last answer shows at once",
         {{0, heights(120, 120)}, {0, answer()}, {5, failure(kRefused)}}, 6, LiteServerHealth::NotAnswering},
        {"an answer after a refused call ends it",
         {{0, heights(120, 120)}, {0, answer()}, {5, failure(kRefused)}, {7, answer()}}, 8,
         LiteServerHealth::Answering},
        {"a forged block keeps the wallet behind: bad data although the server answers",
         {{0, heights(120, 122)}, {0, answer()}, {5, failure(kForged)}, {7, answer()}}, 8,
         LiteServerHealth::BadData},
        {"garbage, then the wallet moves on", {{0, heights(120, 122)}, {0, answer()}, {5, failure(kGarbage)},
                                               {9, heights(122, 122)}},
         10, LiteServerHealth::Answering},
        {"a stall after garbage is still bad data",
         {{0, heights(120, 120)}, {0, answer()}, {1, failure(kGarbage)}}, 40, LiteServerHealth::BadData},
        {"opened without the server: offline from the first failed call", {{0, heights(121, 0)}, {1, failure(kRefused)}},
         2, LiteServerHealth::Offline},
        {"opened offline and the server came back", {{0, heights(121, 0)}, {1, failure(kRefused)}, {40, answer()}}, 41,
         LiteServerHealth::Answering},
        {"opened offline, back, blocks came, then silence",
         {{0, heights(121, 0)}, {1, failure(kRefused)}, {40, answer()}, {40, heights(121, 122)}, {45, heights(122, 122)}},
         80, LiteServerHealth::NotAnswering},
        {"a rollback lowers the height to make progress from",
         {{0, heights(120, 122)}, {0, answer()}, {2, heights(110, 122)}, {20, heights(115, 122)}}, 40,
         LiteServerHealth::Answering},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiteServerWatch watch;
        // A start away from the clock's epoch keeps every noted time apart from a default-made
        // time point.
        const auto start = Clock::time_point{} + seconds(1000);
        watch.reset(start);
        for (const auto& step : c.steps) step.event(watch, start + seconds(step.at));
        EXPECT_EQ(watch.health(start + seconds(c.judgedAt)), c.expected);
    }
}

TEST(LiteServerWatch, TheThresholdIsAParameterAndAReopenStartsOver) {
    LiteServerWatch quick(std::chrono::milliseconds(200));
    EXPECT_EQ(quick.threshold(), std::chrono::milliseconds(200));
    EXPECT_EQ(LiteServerWatch().threshold(), std::chrono::seconds(30));
    const auto start = Clock::time_point{} + seconds(5);
    quick.reset(start);
    quick.noteAnswer(start);
    // Silence runs from the answer noted at the start: 150 ms is under the limit of 200, 250 is
    // over it.
    EXPECT_EQ(quick.health(start + std::chrono::milliseconds(150)), LiteServerHealth::Answering);
    EXPECT_EQ(quick.health(start + std::chrono::milliseconds(250)), LiteServerHealth::NotAnswering);
    quick.noteFailure(kRefused, start + seconds(1));
    EXPECT_TRUE(quick.everAnswered());
    // The reset forgets the answer and the refused call alike. Nothing has been heard at that
    // moment, yet the health is Answering and not Offline.
    quick.reset(start + seconds(2));
    EXPECT_FALSE(quick.everAnswered());
    EXPECT_EQ(quick.health(start + seconds(2)), LiteServerHealth::Answering);
}

}  // namespace
}  // namespace zentara::wallet
