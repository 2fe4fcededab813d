#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The files the program carries (the Sapling parameters, the node's address map and the miner
// when the build carries them, the skin images) and their extraction into the daemon directory,
// from which the node and the miner run.
namespace zentara::daemon {

// One file the program carries inside itself: read-only contents that live for the whole run.
struct EmbeddedResource {
    const unsigned char* data = nullptr;
    uint64_t size = 0;
    const char* name = nullptr;  // file name without a folder
};

inline constexpr const char* kSpendParams = "sapling-spend.params";
inline constexpr const char* kOutputParams = "sapling-output.params";
inline constexpr const char* kAsmap = "asmap.dat";
inline constexpr const char* kMinerName = "xmrig";
inline constexpr const char* kDaemonName = "zentarad";

bool hasEmbeddedResources();
// The carried file of that exact name (resource table, then images); null when none.
const EmbeddedResource* getEmbeddedResource(const std::string& name);
// The resource table: parameters, map, miner (those the build carries) and two images.
const std::vector<EmbeddedResource>& resourceTable();

// <config>/zentara: the node, the miner, the parameter files and the address map.
std::string getDaemonDirectory();
bool needsExtraction();
// Writes out every carried file that is missing or stale; true when every write succeeded.
bool extractEmbeddedResources();
bool forceExtractXmrig();
std::string getXmrigPath();
std::string getDaemonPath();
std::string emptyPath();

// Missing, unreadable or of another size than the carried file (a null or empty one never is).
bool needsUpdate(const EmbeddedResource* resource, const std::string& path);
// Writes the file whole (through a temporary renamed over the target, so a running copy keeps
// its own file); executables get 0700, everything else 0600.
bool extractResource(const EmbeddedResource* resource, const std::string& path);

// The same operations over a given table and folder; the ones above use the built-in table and
// the daemon directory.
bool needsExtraction(const std::vector<EmbeddedResource>& table, const std::string& dir);
bool extractEmbeddedResources(const std::vector<EmbeddedResource>& table, const std::string& dir);

// A miner the updater installed: its install record beside it names its size and digest, and
// the file still has them. Such a miner is never replaced by the carried one.
bool minerMatchesInstallRecord(const std::string& dir);

// What the daemon directory's node executable is: size, modification time and the version text
// found among its bytes. The file is read, never run.
struct DaemonExecutableInfo {
    bool exists = false;
    std::string path;
    uint64_t sizeBytes = 0;
    std::string version;
    int64_t modifiedTime = 0;
};
DaemonExecutableInfo getDaemonExecutableInfo();
DaemonExecutableInfo inspectExecutable(const std::string& path);
// "v1.2.3" or "v1.2.3-a1b2c3" (six or more hex digits after the hyphen); empty when none.
std::string scanVersion(const std::string& bytes);

}  // namespace zentara::daemon
