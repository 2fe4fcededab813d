#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentara {

// The ban list built into the program: every connection to the node bans its entries. As
// shipped it holds only comments.
extern const std::string_view kDefaultBanlistText;

// The entries of a ban list text: one IP or subnet a line, trimmed of spaces and tabs (and of
// one carriage return at the end). A line whose first non-blank character is "#" is a comment;
// anything after an address belongs to the entry, so the node judges it.
std::vector<std::string> parseBanlist(std::string_view text);

}  // namespace zentara
