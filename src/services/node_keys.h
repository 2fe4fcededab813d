#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace zentara::rpc {
class RPCClient;
}

// The wallet's secret keys as the node holds them: one key for the key export dialog, or every
// key into one file for the export of all keys (also from the light wallet's answer). Each runs
// on the calling thread (the RPC worker's).
namespace zentara::services {

// Which key of an address: a transparent private key ("dumpprivkey"), a shielded spending key
// ("z_exportkey") or a shielded viewing key ("z_exportviewingkey").
enum class NodeKey { TransparentPrivate, ShieldedSpending, ShieldedViewing };

// The key is wiped when the result goes, so every copy taken of it cleans up after itself.
struct NodeKeyResult {
    NodeKeyResult() = default;
    NodeKeyResult(const NodeKeyResult&) = default;
    NodeKeyResult& operator=(const NodeKeyResult&) = default;
    ~NodeKeyResult();

    std::string key;  // secret
    std::string error;
};
// One node call for the key, traced as "Settings / Export key" or "Settings / Export viewing key".
NodeKeyResult FetchNodeKey(rpc::RPCClient* client, const std::string& address, NodeKey kind);

struct KeyFileResult {
    int exported = 0;
    int total = 0;
    std::string path;
    bool written = false;
};
// One node call per address ("z_exportkey", then "dumpprivkey"), refused addresses skipped;
// the key file is written atomically (0600) at `path` only when a key came and a path is given.
// `generated` dates the file.
KeyFileResult ExportAllKeysToFile(rpc::RPCClient* client, const std::vector<std::string>& shielded,
                                  const std::vector<std::string>& transparent, const std::string& path,
                                  std::time_t generated);
// The same key file from the light wallet's answer to "export" (a JSON list of {"address",
// "private_key"}): the included addresses in the answer's order, shielded ones first; an entry
// without a private key counts as refused. `reply` is wiped, and so is every key taken from it.
KeyFileResult WriteLightKeyFile(std::string& reply, bool includeShielded, bool includeTransparent,
                                const std::string& path, std::time_t generated);

}  // namespace zentara::services
