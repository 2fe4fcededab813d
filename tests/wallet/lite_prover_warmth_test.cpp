/*
 * Feeds the warmth a series of window frames with made-up times and checks the step it answers
 * with: prepare, let go or nothing. Preparing needs both a shown form and an open wallet. Hiding
 * the form starts a pause before letting go, while losing the wallet lets go at once.
 */
#include "wallet/lite_prover_warmth.h"

#include <gtest/gtest.h>

#include <vector>

namespace zentara::wallet {
namespace {

using Step = LiteProverWarmth::Step;
using namespace std::chrono_literals;

// Frames of the window, each with what the user sees and the step the warmth takes.
struct Frame {
    // Time since the start of the case. Times must not go backwards, and the table's frames at 1s
    // and then at the pause length rely on a pause longer than one second.
    std::chrono::milliseconds at;
    bool formShown;
    bool walletOpen;
    Step expected;
};

TEST(LiteProverWarmth, DecodedAsTheFormOpensWithAWalletAndLetGoAWhileAfterItCloses) {
    const auto after = LiteProverWarmth::kLetGoAfter;
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // Returning cancels the running pause. In that case the form closes again at after + 1s, so
    // nothing happens at after * 2 and the release comes at after * 2 + 1s.
    const Case cases[] = {
        {"opened once, kept while shown",
         {{0ms, true, true, Step::Prepare}, {1ms, true, true, Step::Nothing}, {after * 3, true, true, Step::Nothing}}},
        {"no wallet yet: nothing until it opens",
         {{0ms, true, false, Step::Nothing}, {5s, true, true, Step::Prepare}}},
        {"closed: let go after the pause, not before",
         {{0ms, true, true, Step::Prepare},
          {1s, false, true, Step::Nothing},
          {1s + after - 1ms, false, true, Step::Nothing},
          {1s + after, false, true, Step::LetGo},
          {1s + after * 2, false, true, Step::Nothing}}},
        {"back within the pause: kept, and the pause starts again",
         {{0ms, true, true, Step::Prepare},
          {1s, false, true, Step::Nothing},
          {after, true, true, Step::Nothing},
          {after + 1s, false, true, Step::Nothing},
          {after * 2, false, true, Step::Nothing},
          {after * 2 + 1s, false, true, Step::LetGo},
          {after * 2 + 2s, true, true, Step::Prepare}}},
        {"the wallet closes: let go at once",
         {{0ms, true, true, Step::Prepare}, {1s, true, false, Step::LetGo}, {2s, true, false, Step::Nothing}}},
        {"never shown: never decoded", {{0ms, false, true, Step::Nothing}, {after * 2, false, true, Step::Nothing}}},
    };
    // Frames are offsets from a fixed point, so no test waits for real time.
    const auto start = LiteProverWarmth::Clock::time_point{} + 1h;
    for (const auto& c : cases) {
        LiteProverWarmth warmth;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_EQ(warmth.update(f.formShown, f.walletOpen, start + f.at), f.expected) << c.name << ", frame " << i;
        }
    }
}

// Closing does not wait for the pause. A second close finds nothing kept, so a release is asked
// for once per preparation.
TEST(LiteProverWarmth, ClosingLetsGoOnlyWhatIsKept) {
    LiteProverWarmth warmth;
    EXPECT_EQ(warmth.close(), Step::Nothing);
    const auto now = LiteProverWarmth::Clock::now();
    ASSERT_EQ(warmth.update(true, true, now), Step::Prepare);
    EXPECT_TRUE(warmth.warm());
    EXPECT_EQ(warmth.close(), Step::LetGo);
    EXPECT_FALSE(warmth.warm());
    EXPECT_EQ(warmth.close(), Step::Nothing);
}

}  // namespace
}  // namespace zentara::wallet
