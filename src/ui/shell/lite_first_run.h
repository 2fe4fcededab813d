#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace zentara::wallet {
class LiteWalletController;
}

namespace zentara::ui {

// The light wallet's first run: welcome, the new recovery phrase, the tap-to-confirm check and
// the restore form. This is its state between frames; RenderLiteFirstRun draws it.
// Everything that held a word of the phrase is wiped when it is let go.
struct LiteFirstRunFlow {
    enum Stage : int32_t { Welcome = 0, Backup = 1, Confirm = 2, Restore = 3 };

    struct Tile {
        std::string word;
        bool used = false;
    };

    struct RestoreState {
        std::string error;
        bool restoring = false;
        int32_t birthday = 0;
    };

    LiteFirstRunFlow() = default;
    ~LiteFirstRunFlow() { finish(); }
    LiteFirstRunFlow(const LiteFirstRunFlow&) = delete;
    LiteFirstRunFlow& operator=(const LiteFirstRunFlow&) = delete;

    // Keeps the new wallet's phrase and its birthday and goes to the backup screen; `phrase`
    // is wiped. False, with nothing kept, for an empty phrase.
    bool takePhrase(std::string& phrase, uint64_t birthday);
    // "I've written it down": the words shuffled into tiles, none used, from the first word.
    void beginConfirm(std::mt19937& shuffle);
    // A tap on tile `index` at `now` (seconds): the next word advances the position, any other
    // tile shows the hint until now + 1.5. True when the tap was the next word.
    bool tap(size_t index, double now);
    bool confirmed() const { return !words.empty() && position == static_cast<int32_t>(words.size()); }
    // "Back" from the confirmation: the tiles are made again on the next confirmation.
    void backToBackup();
    // "Skip" once arms it; the second press skips. True on the press that skips.
    bool pressSkip();
    // Leaving the restore screen: the typed phrase is wiped.
    void leaveRestore();
    // The end of the flow, whichever way: every secret wiped, every list emptied.
    void finish();

    Stage stage = Welcome;
    bool creating = false;
    bool exporting = false;  // the new wallet's phrase is being read on the controller's worker
    bool skipArmed = false;
    std::array<char, 512> seedInput{};
    RestoreState restore;
    std::string phrase;
    uint64_t birthday = 0;
    std::vector<std::string> words;
    std::vector<Tile> tiles;
    int32_t position = 0;
    double penaltyUntil = 0;
};

// Wipes every word and tile text, then empties both lists.
void wipeWords(std::vector<std::string>& words, std::vector<LiteFirstRunFlow::Tile>& tiles);

// What the first run works with besides its state: the light wallet's controller, whether no
// open, create or restore job ran when this frame took its results, and the App's actions.
struct LiteFirstRunHost {
    wallet::LiteWalletController& lite;
    bool lifecycleIdle = true;
    std::function<bool()> walletExists;
    std::function<void(const std::string& secret)> copySecret;  // copied, cleared again later
    std::function<void()> showSettings;
    std::function<void()> finish;  // the flow ends, whichever way
};

// The first run's modal in the middle of the main viewport, opened while it has something to
// show: a wallet file that exists already ends the welcome before it begins.
void RenderLiteFirstRun(LiteFirstRunFlow& flow, const LiteFirstRunHost& host);
// Closes the first run's modal when it is the one open.
void CloseLiteFirstRunPopup();

}  // namespace zentara::ui
