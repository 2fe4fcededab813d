// The first run's own rules, apart from drawing: the words, the tiles, Skip and the wipe.
#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "ui/shell/lite_first_run.h"

namespace zentara::ui {
namespace {

// Joins distinct words with single spaces, so phraseOf(3) gives "w0 w1 w2". No word repeats, so a
// word names exactly one tile in the tests that look tiles up by their text.
std::string phraseOf(int words) {
    std::string phrase;
    for (int i = 0; i < words; ++i) phrase += (i ? " " : "") + std::string("w") + std::to_string(i);
    return phrase;
}

TEST(LiteFirstRunFlow, ThePhraseIsSplitAtRunsOfWhiteSpaceAndTheExportIsWiped) {
    LiteFirstRunFlow flow;
    std::string empty;
    // An empty export is refused and the stage stays at Welcome, so a failed export cannot open
    // the backup screen with nothing to show.
    EXPECT_FALSE(flow.takePhrase(empty, 5));
    EXPECT_EQ(flow.stage, LiteFirstRunFlow::Welcome);

    std::string exported = "  able\tbaker \n\n charlie  ";
    ASSERT_TRUE(flow.takePhrase(exported, 1234));
    // The phrase is taken from the caller's own string, which is left empty. That is why the tests
    // pass a named, mutable string rather than a literal.
    EXPECT_TRUE(exported.empty());
    EXPECT_EQ(flow.words, (std::vector<std::string>{"able", "baker", "charlie"}));
    EXPECT_EQ(flow.birthday, 1234u);
    EXPECT_EQ(flow.stage, LiteFirstRunFlow::Backup);

    // A list that grew would have freed the words it held before, unwiped.
    std::string twentyFour = phraseOf(24);
    // A second phrase is accepted although the stage is already Backup.
    ASSERT_TRUE(flow.takePhrase(twentyFour, 0));
    EXPECT_EQ(flow.words.capacity(), 24u);
}

TEST(LiteFirstRunFlow, TilesAreTheWordsShuffledAndOnlyTheNextWordAdvances) {
    LiteFirstRunFlow flow;
    std::string phrase = phraseOf(24);
    ASSERT_TRUE(flow.takePhrase(phrase, 0));
    // The fixed seed repeats the same order from run to run with a given standard library; the
    // check below that the order differs from the phrase relies on it.
    std::mt19937 shuffle(7);
    // Armed by hand so that the disarming done by beginConfirm shows.
    flow.skipArmed = true;
    flow.beginConfirm(shuffle);
    EXPECT_EQ(flow.stage, LiteFirstRunFlow::Confirm);
    EXPECT_FALSE(flow.skipArmed);
    ASSERT_EQ(flow.tiles.size(), 24u);
    std::vector<std::string> tiled;
    for (const auto& tile : flow.tiles) {
        EXPECT_FALSE(tile.used);
        tiled.push_back(tile.word);
    }
    EXPECT_NE(tiled, flow.words) << "shuffled";
    // Equal sorted lists prove that the tiles are a permutation of the phrase, with no word lost,
    // doubled or added. The words are sorted in a copy because flow.words must keep the phrase's
    // order: the taps below are judged against it.
    std::sort(tiled.begin(), tiled.end());
    std::vector<std::string> sorted = flow.words;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(tiled, sorted);

    // Finds the tile now showing a word, since the shuffle decides where it lies. An absent word
    // would give tiles.size(), one past the last tile.
    const auto indexOf = [&](const std::string& word) {
        return static_cast<size_t>(std::find_if(flow.tiles.begin(), flow.tiles.end(),
                                                [&](const auto& tile) { return tile.word == word; }) -
                                   flow.tiles.begin());
    };
    // A wrong word leaves the position alone and starts a penalty of 1.5 s: tapped at 100.0, it
    // runs until 101.5.
    EXPECT_FALSE(flow.tap(indexOf("w1"), 100.0));
    EXPECT_EQ(flow.position, 0);
    EXPECT_DOUBLE_EQ(flow.penaltyUntil, 101.5);
    // 102.0 lies past the penalty's end at 101.5, so the right word counts again.
    EXPECT_TRUE(flow.tap(indexOf("w0"), 102.0));
    // Tapping a used tile is not treated as a mistake: the penalty stays at 101.5 instead of
    // moving to 104.5.
    EXPECT_FALSE(flow.tap(indexOf("w0"), 103.0)) << "a used tile counts for nothing";
    EXPECT_EQ(flow.position, 1);
    EXPECT_DOUBLE_EQ(flow.penaltyUntil, 101.5);
    // Index 99 lies beyond the 24 tiles and is refused rather than read.
    EXPECT_FALSE(flow.tap(99, 104.0));
    // The remaining 23 words share one time stamp, so correct taps need no pause between them.
    for (int i = 1; i < 24; ++i) ASSERT_TRUE(flow.tap(indexOf("w" + std::to_string(i)), 105.0));
    EXPECT_TRUE(flow.confirmed());
}

// A tap is judged by the tile's word, not by the place in the phrase that the tile came from;
// otherwise a user could not tell which of two equal tiles is right.
TEST(LiteFirstRunFlow, EqualWordsAreInterchangeable) {
    LiteFirstRunFlow flow;
    std::string phrase = "echo delta echo";
    ASSERT_TRUE(flow.takePhrase(phrase, 0));
    std::mt19937 shuffle(1);
    flow.beginConfirm(shuffle);
    std::vector<size_t> echoes;
    size_t delta = 0;
    // push_back returns void, so the other branch is cast to void to give both sides of the
    // conditional the same type.
    for (size_t i = 0; i < flow.tiles.size(); ++i) (flow.tiles[i].word == "echo" ? echoes.push_back(i) : void(delta = i));
    ASSERT_EQ(echoes.size(), 2u);
    // The second echo tile first, then the first one in third place.
    EXPECT_TRUE(flow.tap(echoes[1], 0));
    EXPECT_TRUE(flow.tap(delta, 0));
    EXPECT_TRUE(flow.tap(echoes[0], 0));
    EXPECT_TRUE(flow.confirmed());
}

// Skipping takes two presses with no change of stage between them: the first returns false and
// arms, the second returns true.
TEST(LiteFirstRunFlow, SkipArmsThenSkipsAndBackDisarms) {
    LiteFirstRunFlow flow;
    std::string phrase = phraseOf(24);
    ASSERT_TRUE(flow.takePhrase(phrase, 0));
    EXPECT_FALSE(flow.pressSkip());
    EXPECT_TRUE(flow.skipArmed);
    std::mt19937 shuffle(3);
    // Entering Confirm drops the arming from the press above, so the next press arms anew instead
    // of skipping.
    flow.beginConfirm(shuffle);
    EXPECT_FALSE(flow.pressSkip());
    flow.backToBackup();
    EXPECT_FALSE(flow.skipArmed);
    EXPECT_EQ(flow.stage, LiteFirstRunFlow::Backup);
    EXPECT_FALSE(flow.pressSkip());
    EXPECT_TRUE(flow.pressSkip());
}

TEST(LiteFirstRunFlow, FinishAndLeavingTheRestoreScreenWipeWhatWasTyped) {
    LiteFirstRunFlow flow;
    std::string phrase = phraseOf(24);
    ASSERT_TRUE(flow.takePhrase(phrase, 9));
    std::mt19937 shuffle(5);
    flow.beginConfirm(shuffle);
    // The result is ignored because the shuffle decides whether tile 0 holds the first word;
    // either outcome leaves progress or a penalty behind before the wipe.
    flow.tap(0, 0);
    const std::string typed = "abandon abandon art";
    // Copies the 19 characters without a terminator. The check after leaving looks at the whole
    // buffer, so zeroing just its first byte would not pass.
    std::copy(typed.begin(), typed.end(), flow.seedInput.begin());
    flow.stage = LiteFirstRunFlow::Restore;
    flow.restore.error = "no server";
    flow.leaveRestore();
    EXPECT_TRUE(std::all_of(flow.seedInput.begin(), flow.seedInput.end(), [](char c) { return c == 0; }));
    EXPECT_TRUE(flow.restore.error.empty());
    EXPECT_EQ(flow.stage, LiteFirstRunFlow::Welcome);

    // Typed again because leaveRestore has cleared the buffer; finish must be seen to wipe it by
    // itself.
    std::copy(typed.begin(), typed.end(), flow.seedInput.begin());
    // Non-zero values throughout, like the birthday 9 given to takePhrase, so that the resets
    // checked below cannot pass on defaults.
    flow.restore = {"failed", true, 300};
    flow.creating = true;
    flow.finish();
    EXPECT_TRUE(flow.phrase.empty());
    EXPECT_TRUE(flow.words.empty());
    EXPECT_TRUE(flow.tiles.empty());
    EXPECT_EQ(flow.birthday, 0u);
    EXPECT_EQ(flow.position, 0);
    EXPECT_FALSE(flow.creating);
    EXPECT_FALSE(flow.restore.restoring);
    EXPECT_EQ(flow.restore.birthday, 0);
    EXPECT_TRUE(std::all_of(flow.seedInput.begin(), flow.seedInput.end(), [](char c) { return c == 0; }));
}

}  // namespace
}  // namespace zentara::ui
