#pragma once

#include <string>
#include <vector>

namespace zentara::test {

// Linked into a test program, this takes over the process's name lookups (getaddrinfo, which
// libcurl, the light library and the C library's resolver all go through) and answers them as
// a computer without a network does: a name of this computer (localhost, a loopback address)
// is looked up as usual, any other is refused at once, without asking a name server, and kept.
// What would have asked a name server, or named an address off this computer, in order.
std::vector<std::string> namesLookedUpOffThisComputer();

// How such a name is refused: EAI_NONAME ("no such host") unless a test names another resolver
// answer, such as EAI_AGAIN, which a computer without a name server gives. Kept for the process.
void refuseNamesOffThisComputerWith(int code);

}  // namespace zentara::test
