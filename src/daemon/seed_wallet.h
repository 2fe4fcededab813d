#pragma once

#include <functional>
#include <string>

namespace zentara::daemon {

struct SeedWalletCreationResult {
    bool ok = false;
    std::string seedPhrase;  // secret; empty whenever ok is false
    std::string address;
    std::string tempDataDir;  // set only when the folder is left for the caller
    std::string error;

    SeedWalletCreationResult() = default;
    SeedWalletCreationResult(const SeedWalletCreationResult&) = default;
    SeedWalletCreationResult& operator=(const SeedWalletCreationResult&) = default;
    SeedWalletCreationResult(SeedWalletCreationResult&&) noexcept = default;
    SeedWalletCreationResult& operator=(SeedWalletCreationResult&&) noexcept = default;
    ~SeedWalletCreationResult();
};

// Creates a new seed-phrase wallet through a second node of its own: a temporary data folder
// below the application folder, random credentials on a free local port, no networking. Blocks
// the calling thread while the node starts (up to 90 attempts a second apart) and stops.
SeedWalletCreationResult createSeedWalletViaIsolatedNode(bool keepTempDirOnSuccess,
                                                         const std::function<void(const std::string&)>& progress);

// The isolated node's RPC port: the first free one from `first` to `last`; 0 when none is.
int findIsolatedNodePort(int first = 21770, int last = 21899);
// The isolated node's ZENTARA.conf: four lines, each ended by "\n".
std::string isolatedNodeConfig(const std::string& user, const std::string& password, int port);

// The seed-wallet self-test of `main` (ZENTARA_SEED_CREATE_SMOKE=1): prints its progress and
// "[seed-create-smoke] ok=.. words=.. addr=.. err=.." to standard output, never the phrase.
// The program's exit code: 0 on success, else 1.
int runSeedCreateSelfTest();

}  // namespace zentara::daemon
