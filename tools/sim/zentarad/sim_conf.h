#pragma once

#include <map>
#include <string>
#include <vector>

namespace zentarad {

// What the simulator takes from its command line and from ZENTARA.conf in its data folder.
struct SimConfig {
    std::string datadir;
    std::string confPath;
    std::map<std::string, std::string> conf;  // last value of every key of ZENTARA.conf
    std::string rpcUser;
    std::string rpcPassword;
    int rpcPort = 21769;
    int warmupCalls = 0;          // -simwarmup: calls answered with the warm-up error first
    std::string warmupMessage = "Loading block index...";
    int initialBlocks = 200;      // -simblocks: chain height at start
    unsigned long long seed = 1;  // -simseed: makes addresses, keys and hashes repeatable
    int coinbaseMaturity = 100;   // -simmaturity
    int opStepMs = 150;           // -simopstep: time an operation spends queued and executing
    int blockIntervalMs = 2000;   // -simblockinterval: block time while generating
    bool experimentalFeatures = false;
    bool encryptionAllowed = false;
    std::string exportDir;
    bool useMnemonic = false;     // -usemnemonic=1: the wallet has a seed phrase (z_exportmnemonic)
    bool noMnemonic = false;      // -simnomnemonic: an older node without z_exportmnemonic
    int exitAfterMs = -1;         // -simexit=MS:CODE: the process ends by itself after MS
    int exitCode = 0;
    bool ignoreTerm = false;      // -simignoreterm: SIGTERM is logged and ignored
};

// Parses "-key=value" arguments and the configuration file they point at. Returns an error
// text, empty on success.
std::string loadSimConfig(const std::vector<std::string>& args, SimConfig& out);

// The cookie the node writes when the configuration holds no password ("__cookie__:<hex>").
std::string writeCookie(const SimConfig& config, const std::string& password);

// Writes `content` to a file readable by its owner only from the moment it exists (0600; an
// existing file is emptied and narrowed to 0600). With `exclusive` an existing file is refused.
bool writePrivateFile(const std::string& path, const std::string& content, bool exclusive);

}  // namespace zentarad
