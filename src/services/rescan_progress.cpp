// Rescan and witness-rebuild progress read from the node's console output.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "services/network_refresh_service.h"

namespace zentara::services {

namespace {

bool contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

// Compares ASCII codes directly, so the result does not depend on the locale and a negative char
// is no problem, as it would be for std::isdigit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDigitOrDot(char c) { return isDigit(c) || c == '.'; }

// Copies the run because strtof needs a terminated string and a string_view has no terminator.
// Parsing stops at the first character that does not fit, so "1.2.3" gives 1.2, while "." gives
// nothing.
std::optional<float> toFloat(std::string_view run) {
    if (run.empty()) return std::nullopt;
    const std::string text(run);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || errno == ERANGE) return std::nullopt;
    return value;
}

// Parses as long and then checks the int range, so a digit run too large for int gives nothing
// instead of a wrapped number.
std::optional<int> toInt(std::string_view run) {
    if (run.empty()) return std::nullopt;
    const std::string text(run);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

// The run of allowed characters that starts at `from`.
template <typename Allowed>
std::string_view runAfter(std::string_view line, size_t from, Allowed allowed) {
    // `from` may equal the line's length, which gives an empty run that toInt and toFloat turn
    // into no value; beyond the length substr would throw.
    size_t end = from;
    while (end < line.size() && allowed(line[end])) ++end;
    return line.substr(from, end - from);
}

// The run of allowed characters that ends just before `to`.
template <typename Allowed>
std::string_view runBefore(std::string_view line, size_t to, Allowed allowed) {
    size_t begin = to;
    while (begin > 0 && allowed(line[begin - 1])) --begin;
    return line.substr(begin, to - begin);
}

// Reads the numbers on both sides of the first slash after the match, allowing other characters
// between them and the slash. "Reading blocks for witness rebuild: 250 / 1000" gives a total of
// 1000 and 750 remaining.
void readDoneAndTotal(std::string_view line, size_t matchStart, NetworkRefreshService::RescanProgress& progress) {
    const size_t slash = line.find('/', matchStart);
    if (slash == std::string_view::npos) return;
    size_t doneEnd = slash;
    while (doneEnd > matchStart && !isDigit(line[doneEnd - 1])) --doneEnd;
    size_t doneBegin = doneEnd;
    while (doneBegin > matchStart && isDigit(line[doneBegin - 1])) --doneBegin;
    size_t totalBegin = slash + 1;
    while (totalBegin < line.size() && !isDigit(line[totalBegin])) ++totalBegin;
    const auto done = toInt(line.substr(doneBegin, doneEnd - doneBegin));
    const auto total = toInt(runAfter(line, totalBegin, isDigit));
    // Both numbers are checked before either field is written, so an implausible pair such as
    // 12/10 leaves the values of earlier lines untouched.
    if (!done || !total || *total <= 0 || *done < 0 || *done > *total) return;
    progress.totalBlocks = *total;
    progress.blocksRemaining = *total - *done;
}

// Folds one line into the progress. The tests are not exclusive, so a line can match several, and
// a field is changed only when its text is found; later lines therefore overwrite earlier ones and
// statusLine ends as the last line that set it.
void examine(std::string_view line, NetworkRefreshService::RescanProgress& progress) {
    const auto status = [&] { progress.statusLine = std::string(line); };

    if (contains(line, "Rescanning from height") || contains(line, "Rescanning last")) {
        progress.rescanning = true;
        status();
    }
    if (contains(line, "Still rescanning")) {
        progress.rescanning = true;
        constexpr std::string_view kProgress = "Progress=";
        if (const size_t at = line.find(kProgress); at != std::string_view::npos) {
            // The node prints a fraction here, so "Progress=0.25" becomes 25 percent.
            if (auto f = toFloat(runAfter(line, at + kProgress.size(), isDigitOrDot))) progress.rescanPercent = *f * 100.0f;
        }
        status();
    }
    if (contains(line, "Rescanning...")) {
        progress.rescanning = true;
        if (const size_t percent = line.find('%'); percent != std::string_view::npos && percent != 0) {
            // This form already carries a percentage, so it is not scaled: "Rescanning... 42.5%"
            // is read backwards from the percent sign and gives 42.5.
            if (auto f = toFloat(runBefore(line, percent, isDigitOrDot))) progress.rescanPercent = *f;
        }
        status();
    }
    if (contains(line, "Done rescanning") || contains(line, "Rescan complete")) progress.rescanComplete = true;
    if (contains(line, " rescan ")) {
        // Lines are split at the newline only, so a carriage return or padding may still follow
        // and would hide the "ms" ending.
        std::string_view trimmed = line;
        while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\r' || trimmed.back() == '\n')) {
            trimmed.remove_suffix(1);
        }
        // A timing line marks the end of a rescan: " rescan 1530ms" counts, but a line with the
        // word and no digit before "ms" does not. The size test keeps the index of that digit in
        // range.
        if (trimmed.size() > 2 && trimmed.ends_with("ms") && isDigit(trimmed[trimmed.size() - 3])) {
            progress.rescanComplete = true;
        }
    }
    constexpr std::string_view kBuilding = "Building Witnesses for block";
    if (const size_t at = line.find(kBuilding); at != std::string_view::npos) {
        progress.buildingWitnesses = true;
        // Searching from the match and reading backwards takes the count next to the word, not the
        // block number: "block 5000, 120 remaining" gives 120.
        if (const size_t remaining = line.find(" remaining", at); remaining != std::string_view::npos) {
            if (auto n = toInt(runBefore(line, remaining, isDigit))) progress.blocksRemaining = *n;
        }
        status();
    }
    if (const size_t at = line.find("Reading blocks for witness rebuild:"); at != std::string_view::npos) {
        progress.buildingWitnesses = true;
        readDoneAndTotal(line, at, progress);
        status();
    }
    if (contains(line, "note witness cache") && contains(line, "thread(s)")) {
        progress.buildingWitnesses = true;
        progress.witnessCacheBuilding = true;
        status();
    }
    constexpr std::string_view kSetting = "Setting Initial Sapling Witness for tx ";
    if (const size_t at = line.find(kSetting); at != std::string_view::npos) {
        progress.buildingWitnesses = true;
        const size_t idStart = at + kSetting.size();
        const size_t comma = line.find(',', idStart);
        // The id runs up to the comma; without a comma, or with nothing before it, no id is
        // recorded, though the line still counts as witness building.
        if (comma != std::string_view::npos && comma > idStart) {
            progress.witnessTxids.emplace_back(line.substr(idStart, comma - idStart));
            constexpr std::string_view kOf = " of ";
            if (const size_t of = line.find(kOf, comma); of != std::string_view::npos) {
                if (auto n = toInt(runAfter(line, of + kOf.size(), isDigit))) {
                    // Keeps the largest total seen over the lines: "tx abc, 3 of 10" gives 10, and
                    // a later "of 4" does not lower it.
                    progress.maxWitnessTxCount = std::max(progress.maxWitnessTxCount, *n);
                }
            }
        }
        status();
    }
}

}  // namespace

// Works through the output in order with one shared progress record. A last line without a newline
// is examined too, and empty output returns the defaults.
NetworkRefreshService::RescanProgress NetworkRefreshService::parseRescanProgress(const std::string& output) {
    RescanProgress progress;
    std::string_view rest = output;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        examine(rest.substr(0, end), progress);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return progress;
}

}  // namespace zentara::services
