#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zentara::rpc {

enum class AuthSource : std::int32_t { Missing = 0, Config = 1, Cookie = 2 };

// Where and how to log in to the full node; plain value, copied freely.
struct ConnectionConfig {
    std::string host = "127.0.0.1";
    std::string port = "21769";
    std::string rpcuser;
    std::string rpcpassword;
    std::string datadir;
    std::string proxy;            // carried, used by no connection
    bool use_tls = false;
    bool allow_plaintext = false; // carried, used by no decision
    AuthSource auth_source = AuthSource::Missing;
    std::string error;            // why autoDetectConfig stopped early

    // True when the connection would cross the network unencrypted.
    bool isRemotePlaintext() const;
};

// The network's seed nodes, in the order a new ZENTARA.conf lists them.
inline constexpr std::array<const char*, 3> kSeedNodeHosts = {"seed.zentara.network", "node1.zentara.network",
                                                               "node2.zentara.network"};

// The node's data folder (<data>/Pellin/ZENTARA, no trailing separator); empty when unknown.
std::string getDaemonDataDir();
std::string getDaemonConfPath();

ConnectionConfig parseConfFile(const std::string& path);
// Writes a new ZENTARA.conf with random credentials, private (0600) from its creation. Never
// replaces a file: false when one exists at `path`, also one that appeared meanwhile.
bool createDefaultConf(const std::string& path);
bool ensureExportDir(const std::string& path);
bool ensureEncryptionFlags(const std::string& path);

bool readCookie(const std::string& datadir, std::string& user, std::string& password);
bool applyCookie(ConnectionConfig& config, const std::string& datadir);
bool fallbackToCookie(const ConnectionConfig& source, ConnectionConfig& target);

// Finds, creates or amends ZENTARA.conf and reads the credentials (the .cookie when the file
// holds no password).
ConnectionConfig autoDetectConfig();

bool isLocalhost(const std::string& host);
const char* authSourceName(AuthSource source);

}  // namespace zentara::rpc
