#pragma once

#include <string>

namespace zentara::util {

// Where the program, the full node and the light library keep their files. Every call asks
// again (nothing is cached) and none creates a folder. All lie below the user's data folder,
// ${XDG_DATA_HOME:-$HOME/.local/share}.

// The user's home folder.
std::string getHomeDir();

// The full node's data folder, ending with "/": <data>/Pellin/ZENTARA/.
std::string getDataDir();
// The same folder, where the node's debug.log is read.
std::string getDaemonDataDir();

// The light library's folder, ending with "/": <data>/hollinzentaralite/.
std::string getLiteWalletDir();
// The light wallet file's name, and the folders under getLiteWalletDir of the test chains.
inline constexpr const char* kLiteWalletFileName = "hollinzentaralite-wallet.dat";
inline constexpr const char* kLiteTestnetFolder = "testnet3";
inline constexpr const char* kLiteRegtestFolder = "regtest";
// The light wallet file of a chain ("main", "test" or "regtest"):
// <data>/hollinzentaralite/[testnet3/|regtest/]hollinzentaralite-wallet.dat.
std::string getLiteWalletFile(const std::string& chainName);

// The program's application folder, ending with "/": <data>/VantorMorvelLite/.
std::string getAppDataDir();

// The same folder without the trailing "/": <data>/VantorMorvelLite.
std::string getConfigDir();

// The folder of the running program file (no trailing "/"); "." when it cannot be found.
std::string getExecutableDir();
// The base of the carried "res" tree beside the program: the same folder.
std::string getResourceDir();

}  // namespace zentara::util
