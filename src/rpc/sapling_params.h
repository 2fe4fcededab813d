#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zentara::rpc {

// (file name, expected SHA-256 as 64 lower-case hexadecimal digits)
using SaplingParamList = std::vector<std::pair<std::string, std::string>>;

// The two parameter files of the set in use (sapling::parameters::inUse(), which the light
// library proves with): the published ones when a Zcash parameter folder holds them whole, else
// the ones this build carries (digests taken when it was built).
SaplingParamList saplingParamTable();

// True when every listed file in `folder` is present and matches its digest. A passing check
// leaves size and write-time stamps in ".sapling_verified", which lets the next check skip the
// hashing while they still match.
bool verifySaplingParams(const std::string& folder, const SaplingParamList& params);

// verifySaplingParams of the set in use where the program writes it out for the node:
// the "zentara" folder inside the application folder.
bool verifyDaemonSaplingParams();

}  // namespace zentara::rpc
