/*
 * Handles the text side of the console's input line: masking sensitive arguments, stepping through
 * history and completing with Tab. The functions keep no state; the caller owns the history and
 * the position in it, where -1 means the fresh line. Splitting off the command word is shared, so
 * masking finds a command whatever its letter case or leading blanks.
 */
#include "ui/pages/console_input.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ui/pages/console_lines.h"

namespace zentara::ui {

namespace {

// Node commands with passphrases or keys, and the light library's encrypt, decrypt, unlock,
// seed (passphrases), import and timport (keys).
constexpr std::array<std::string_view, 19> kMaskedCommands = {
    "walletpassphrase", "walletpassphrasechange", "encryptwallet", "importprivkey",
    "importwallet", "importmulti", "z_importkey", "z_importviewingkey", "z_importwallet",
    "signrawtransaction", "magicrecoverkey", "sethdseed", "importmnemonic",
    "encrypt", "decrypt", "unlock", "seed", "import", "timport",
};

constexpr std::size_t kHistoryLimit = 100;
// A listing row is closed once it passes this width, so a row can run over it by part of its last
// word.
constexpr std::size_t kListingWidth = 60;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string FirstWordLower(const std::string& line, std::size_t& end) {
    std::size_t begin = 0;
    while (begin < line.size() && isBlank(line[begin])) ++begin;
    end = begin;
    while (end < line.size() && !isBlank(line[end])) ++end;
    return AsciiLower(std::string_view(line).substr(begin, end - begin));
}

std::string MaskSensitiveArgs(const std::string& line) {
    std::size_t end = 0;
    const std::string word = FirstWordLower(line, end);
    if (std::find(kMaskedCommands.begin(), kMaskedCommands.end(), word) == kMaskedCommands.end()) return line;
    if (line.find_first_not_of(" \t", end) == std::string::npos) return line;
    // The prefix is kept as typed: "  Encrypt abc" becomes "  Encrypt ****".
    return line.substr(0, end) + " ****";
}

// Index 0 is the oldest entry. With 3 entries, Up from -1 gives 2, then 1, 0, and stays at 0; Down
// from 2 returns to -1.
std::int32_t NavigateHistory(std::size_t count, std::int32_t position, bool up) {
    const auto n = static_cast<std::int32_t>(count);
    if (n == 0) return position;
    if (up) {
        if (position == -1) return n - 1;
        return position > 0 ? position - 1 : 0;
    }
    if (position == -1) return -1;
    return position + 1 < n ? position + 1 : -1;
}

void PushConsoleHistory(std::vector<std::string>& history, const std::string& entry) {
    if (entry.empty()) return;
    if (!history.empty() && history.back() == entry) return;
    history.push_back(entry);
    while (history.size() > kHistoryLimit) history.erase(history.begin());
}

ConsoleCompletion CompleteConsoleInput(const std::string& input, const std::vector<std::string>& words) {
    ConsoleCompletion completion;
    if (input.empty()) return completion;
    std::vector<const std::string*> candidates;
    for (const std::string& word : words)
        if (word.compare(0, input.size(), input) == 0) candidates.push_back(&word);
    if (candidates.empty()) return completion;
    if (candidates.size() == 1) {
        completion.replacement = *candidates.front();
        return completion;
    }
    std::string line;
    for (const std::string* candidate : candidates) {
        line += "  " + *candidate;
        if (line.size() > kListingWidth) {
            completion.listing.push_back(std::move(line));
            // A moved-from string has unspecified contents, so it is emptied before the next row
            // is built.
            line.clear();
        }
    }
    if (!line.empty()) completion.listing.push_back(std::move(line));
    // Shrinks to the prefix shared by all candidates: "z_getbalance" and "z_getnewaddress" leave
    // "z_get". It replaces the input only when longer than what was typed.
    std::string common = *candidates.front();
    for (const std::string* candidate : candidates) {
        std::size_t k = 0;
        while (k < common.size() && k < candidate->size() && common[k] == (*candidate)[k]) ++k;
        common.resize(k);
    }
    if (common.size() > input.size()) completion.replacement = common;
    return completion;
}

}  // namespace zentara::ui
