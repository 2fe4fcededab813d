/*
 * Turns a typed console line into a method with JSON parameters, and a result text into tagged,
 * foldable display lines. On the way in, TokenizeConsoleLine splits the line and
 * ParseConsoleCommand picks a JSON type for each later word. On the way out, FormatConsoleResult
 * and CountFoldChildren work line by line on the text's layout and never parse the JSON. No state
 * is kept between calls.
 */
#include "ui/pages/console_parser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "util/ascii.h"

namespace zentara::ui {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t leadingSpaces(const std::string& line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return n;
}

nlohmann::json convertWord(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    if (!text.empty()) {
        const char* begin = text.c_str();
        char* end = nullptr;
        // strtoll and strtod report overflow only through errno and never reset it, so it is
        // cleared before each call.
        errno = 0;
        long long integer = std::strtoll(begin, &end, 10);
        // The end test demands that the whole word was read: "12ab" stays text.
        if (errno == 0 && end == begin + text.size()) return static_cast<std::int64_t>(integer);
        errno = 0;
        double number = std::strtod(begin, &end);
        // An integer too large for 64 bits lands here as a double, as does "1e3", which becomes
        // 1000.0. The words "nan" and "inf" stay text, since JSON has no such numbers.
        if (errno == 0 && end == begin + text.size() && std::isfinite(number)) return number;
    }
    return text;
}

std::int32_t classifyJsonLine(const std::string& line) {
    std::string_view rest = util::trimmedLeft(line, util::kLineBlanks);
    if (rest.empty()) return ResultPlain;
    char first = rest.front();
    if (first == '[' || first == ']' || first == '{' || first == '}') return ResultBracket;
    // A line such as "height": 5 is a key, and an array element such as "abc", is a string.
    if (first == '"') return rest.find("\":") != std::string_view::npos ? ResultKey : ResultString;
    if ((first >= '0' && first <= '9') || first == '-') return ResultLiteral;
    for (std::string_view word : {"true,", "false,", "true", "false", "null,", "null"})
        if (rest == word) return ResultLiteral;
    return ResultPlain;
}

}  // namespace

std::vector<ConsoleToken> TokenizeConsoleLine(const std::string& line) {
    std::vector<ConsoleToken> tokens;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n) break;
        ConsoleToken token;
        char c = line[i];
        if (c == '"' || c == '\'') {
            token.quoted = true;
            std::size_t close = line.find(c, i + 1);
            if (close == std::string::npos) {
                // An unclosed quote takes the rest of the line as its text.
                token.text = line.substr(i + 1);
                i = n;
            } else {
                token.text = line.substr(i + 1, close - i - 1);
                i = close + 1;
            }
        } else if (c == '[' || c == '{') {
            const char closer = c == '[' ? ']' : '}';
            int depth = 0;
            std::size_t j = i;
            for (; j < n; ++j) {
                // Only the opening bracket's own kind is counted, so the braces in [{"a":1}] do
                // not affect where the group ends.
                if (line[j] == c) ++depth;
                else if (line[j] == closer && --depth == 0) break;
            }
            if (j < n) {
                token.text = line.substr(i, j - i + 1);
                i = j + 1;
            } else {
                token.text = line.substr(i);
                i = n;
            }
        } else {
            std::size_t j = i;
            while (j < n && !isBlank(line[j])) ++j;
            token.text = line.substr(i, j - i);
            i = j;
        }
        // An empty quoted word is kept because parameters are positional: in getbalance "" 1 the 1
        // must stay second.
        if (!token.text.empty() || token.quoted) tokens.push_back(std::move(token));
    }
    return tokens;
}

ParsedConsoleCommand ParseConsoleCommand(const std::string& line) {
    ParsedConsoleCommand parsed;
    std::vector<ConsoleToken> tokens = TokenizeConsoleLine(line);
    // A blank line comes back with ok false and an empty error.
    if (tokens.empty()) return parsed;
    parsed.method = tokens.front().text;
    parsed.ok = true;
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        const ConsoleToken& token = tokens[k];
        if (token.quoted) {
            parsed.params.push_back(token.text);
        } else if (token.text.front() == '[' || token.text.front() == '{') {
            // The arguments turn off exceptions and comments, so bad JSON yields a discarded
            // value, tested next.
            nlohmann::json value = nlohmann::json::parse(token.text, nullptr, false, false);
            if (value.is_discarded()) {
                parsed.ok = false;
                // Token 0 is the method, so k is already the argument's number counted from 1.
                parsed.error = "Argument " + std::to_string(k) + " is not valid JSON: " + token.text;
                return parsed;
            }
            parsed.params.push_back(std::move(value));
        } else {
            parsed.params.push_back(convertWord(token.text));
        }
    }
    return parsed;
}

std::vector<ConsoleResultLine> FormatConsoleResult(const std::string& text, bool isError) {
    std::vector<ConsoleResultLine> lines;
    if (isError) {
        // An error stays one entry even when it holds line feeds.
        lines.push_back({"Error: " + text, ResultError});
        return lines;
    }
    const std::string shown = text == "null" ? std::string("(no result)") : text;
    const bool json = !shown.empty() && (shown.front() == '[' || shown.front() == '{');
    std::size_t start = 0;
    while (start < shown.size()) {
        std::size_t end = shown.find('\n', start);
        if (end == std::string::npos) end = shown.size();
        std::string piece = shown.substr(start, end - start);
        std::int32_t kind = json ? classifyJsonLine(piece) : ResultPlain;
        lines.push_back({std::move(piece), kind});
        // Inner empty lines are kept, but a final line feed adds none: "a\n\nb\n" gives "a", ""
        // and "b".
        start = end + 1;
    }
    return lines;
}

std::vector<std::int32_t> CountFoldChildren(const std::vector<std::string>& lines) {
    std::vector<std::int32_t> counts(lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::size_t last = line.find_last_not_of(" \t");
        if (last == std::string::npos || (line[last] != '[' && line[last] != '{')) continue;
        const char closer = line[last] == '[' ? ']' : '}';
        const std::size_t indent = leadingSpaces(line);
        for (std::size_t l = i + 1; l < lines.size(); ++l) {
            const std::string& next = lines[l];
            if (next.find_first_not_of(" \t") == std::string::npos) continue;
            // Nested blocks are indented deeper, so their closers are passed over here.
            if (leadingSpaces(next) != indent) continue;
            if (util::trimmedLeft(next, util::kLineBlanks).front() != closer) continue;
            // An opener, one inner line and the closer give 2. A closer directly below its opener
            // gives 1, which leaves the count at 0.
            if (l - i >= 2) counts[i] = static_cast<std::int32_t>(l - i);
            break;
        }
    }
    return counts;
}

}  // namespace zentara::ui
