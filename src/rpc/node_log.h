#pragma once

#include <string>
#include <vector>

namespace zentara::rpc {

// The last lines (at most `maxLines`, oldest first) of the last 16,384 bytes of a log file;
// empty for a missing, empty or unreadable file. Never throws for the file's sake.
std::vector<std::string> readLogTail(const std::string& path, int maxLines);

// readLogTail of the node's debug.log in its data folder.
std::vector<std::string> readDaemonLogTail(int maxLines);

// True when the latest witness-rebuild start marker has no later end marker and nothing in
// `lines` is more than 15 seconds younger than that start.
bool witnessRebuildInLines(const std::vector<std::string>& lines);

// witnessRebuildInLines over the last 120 lines of the node's debug.log.
bool witnessRebuildInProgress();

}  // namespace zentara::rpc
