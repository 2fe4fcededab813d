#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/test_env.h"

namespace zentara::test {

// A loopback port nothing listens on right now.
int unusedPort();

// A node data folder for the simulator: ZENTARA.conf with credentials and `port`.
std::filesystem::path makeNodeDataDir(const std::string& hint, int port);

// POST /control/<what> to a node simulator on `port`.
bool postNodeControl(int port, const std::string& what, const nlohmann::json& body);

// Runs the current test from a working folder holding a `zentarad` (and `xmrig`) link to the
// simulators, as a user who keeps the node beside the wallet; the old folder comes back after.
class SimWorkingFolder {
public:
    SimWorkingFolder();
    ~SimWorkingFolder();
    const std::filesystem::path& path() const { return folder_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

}  // namespace zentara::test
