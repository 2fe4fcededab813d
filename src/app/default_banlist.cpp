/*
 * Holds the ban list compiled into the program and turns such text into entries, consuming it line
 * by line from the front.
 */
#include "app/default_banlist.h"

#include "util/ascii.h"

namespace zentara {

const std::string_view kDefaultBanlistText =
    "# Default Ban List \xE2\x80\x94 Zentara Wallet\n"
    "# IPs listed here are banned automatically when the wallet connects.\n"
    "# One IP or subnet per line. Comments start with #. Blank lines are ignored.\n"
    "#\n"
    "# Examples:\n"
    "#   192.168.1.100\n"
    "#   10.0.0.0/8\n"
    "#   203.0.113.42\n"
    "#\n"
    "# Rebuild the wallet after editing this file.\n";

std::vector<std::string> parseBanlist(std::string_view text) {
    std::vector<std::string> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline still counts: the empty view then ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = util::trimmed(line, util::kLineBlanks);
        if (line.empty() || line.front() == '#') continue;
        entries.emplace_back(line);
    }
    return entries;
}

}  // namespace zentara
