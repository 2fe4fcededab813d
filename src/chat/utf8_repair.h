#pragma once

#include <string>
#include <string_view>

namespace zentara::chat {

// The text with every ill-formed UTF-8 sequence (stray continuation bytes, overlong forms,
// surrogates, code points above U+10FFFF, cut-off sequences) replaced by U+FFFD, one per
// maximal ill-formed subpart as Unicode recommends. Valid text comes back unchanged.
std::string replaceInvalidUtf8(std::string_view text);

// Whether the text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace zentara::chat
