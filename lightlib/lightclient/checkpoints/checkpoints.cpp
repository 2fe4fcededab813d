/*
 * Turns embedded text rows into checkpoints and finds the one nearest below a height. Each line is
 * parsed by small helpers that consume a string_view from the front, and a line that fails at any
 * step is dropped whole. The rows of both chains are parsed once and kept, and their hash and tree
 * remain views into the text they came from.
 */
#include "lightlib/lightclient/checkpoints/checkpoints.h"

#include <algorithm>
#include <charconv>

#include "embedded/lightlib_checkpoint_rows.h"

namespace checkpoints {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// `"text"` at the front of `rest`; advances past it.
std::optional<std::string_view> quoted(std::string_view& rest) {
    rest = trim(rest);
    if (rest.empty() || rest.front() != '"') return std::nullopt;
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    const auto value = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    return value;
}

bool take(std::string_view& rest, char c) {
    rest = trim(rest);
    if (rest.empty() || rest.front() != c) return false;
    rest.remove_prefix(1);
    return true;
}

bool is_hex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<Checkpoint> parse_row(std::string_view line) {
    std::string_view rest = line;
    if (!take(rest, '(')) return std::nullopt;
    rest = trim(rest);
    Checkpoint row;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), row.height);
    // Fails when no digit comes first or the number overflows the height's type.
    if (ec != std::errc()) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (!take(rest, ',')) return std::nullopt;
    const auto hash = quoted(rest);
    if (!hash || hash->size() != 64 || !is_hex(*hash) || !take(rest, ',')) return std::nullopt;
    const auto tree = quoted(rest);
    // An empty tree passes: its size is even and is_hex holds for no characters.
    if (!tree || tree->size() % 2 != 0 || !is_hex(*tree) || !take(rest, ')')) return std::nullopt;
    // Views, not copies: the text given to parse_rows must outlive its rows.
    row.block_hash = *hash;
    row.tree = *tree;
    // What follows the closing parenthesis, such as the comma between rows, is not examined.
    return row;
}

std::string_view carried(std::string_view name) {
    const auto bytes = checkpoints::carried_rows(name);
    if (!bytes) return {};
    return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

}  // namespace

std::vector<Checkpoint> parse_rows(std::string_view text) {
    std::vector<Checkpoint> rows;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const auto line = text.substr(0, newline);
        if (auto row = parse_row(line)) rows.push_back(*row);
        // A last line without a newline has been parsed by now; npos + 1 would wrap to 0 and loop
        // forever.
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return rows;
}

const std::vector<Checkpoint>& chain_checkpoints(std::string_view chain_name) {
    // Initialised on the first call for whatever name, and by one thread even when several arrive
    // together.
    static const std::vector<Checkpoint> main_rows = parse_rows(carried("main.rows"));
    static const std::vector<Checkpoint> test_rows = parse_rows(carried("test.rows"));
    static const std::vector<Checkpoint> none;
    if (chain_name == "main") return main_rows;
    if (chain_name == "test") return test_rows;
    return none;
}

std::optional<Checkpoint> closest_checkpoint(std::string_view chain_name, std::uint64_t height) {
    // The rows are not kept in height order; the first row of the best height wins.
    const Checkpoint* best = nullptr;
    for (const auto& row : chain_checkpoints(chain_name)) {
        if (row.height > height) continue;
        // For heights 500, 100, 300 and a limit of 350, 500 is skipped, 100 is taken, then 300
        // replaces it.
        if (!best || row.height > best->height) best = &row;
    }
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace checkpoints
