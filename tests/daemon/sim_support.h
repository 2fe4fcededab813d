#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/process.h"
#include "support/test_env.h"

namespace zentara::test {

// A node data folder for the simulator: ZENTARA.conf with credentials and `port` (from
// test::fixedLoopbackPort(): the node reads its port there before it listens).
std::filesystem::path makeNodeDataDir(const std::string& hint, int port);
// Gives the node of `dataDir` another port for its next start.
void writeNodeConf(const std::filesystem::path& dataDir, int port);

// What became of a node simulator started on the port of its ZENTARA.conf in `dataDir`.
enum class NodeStart {
    Serving,    // it answers there
    PortTaken,  // another program had the port: it ended, its log says so; try another
    NoAnswer,   // neither, within the wait for what must come
};
NodeStart waitForNodeOn(int port, const std::filesystem::path& dataDir);

// A node simulator started as a process of its own, not by the program under test, with a fresh
// data folder named after `hint` and `extraArgs` after its -datadir; on another port when another
// program had one. `outcome` is Serving when it answers, whatever else went wrong says why.
struct ForeignNode {
    std::optional<platform::Process> process;
    std::error_code error;  // why it could not be started
    NodeStart outcome = NodeStart::NoAnswer;
    int port = 0;
    std::filesystem::path dataDir;
};
ForeignNode startForeignNode(const std::string& hint, const std::vector<std::string>& extraArgs = {});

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
