#include "services/node_keys.h"

#include <cstddef>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"
#include "util/file_ops.h"
#include "util/format/time_format.h"

namespace zentara::services {

namespace {

// An address, its key and the lines around them: a Sapling spending key is about 300 characters.
constexpr std::size_t kRoomPerKey = 512;

const char* methodOf(NodeKey kind) {
    switch (kind) {
        case NodeKey::ShieldedSpending:
            return "z_exportkey";
        case NodeKey::ShieldedViewing:
            return "z_exportviewingkey";
        case NodeKey::TransparentPrivate:
            break;
    }
    return "dumpprivkey";
}

void appendSection(rpc::RPCClient* client, const char* header, const char* method,
                   const std::vector<std::string>& addresses, std::string& text, int& exported) {
    if (addresses.empty()) return;
    text += header;
    text += "\n\n";
    for (const std::string& address : addresses) {
        rpc::RpcSourceScope source("Settings / Export all keys");
        try {
            if (!client) throw std::runtime_error("Not connected");
            std::string key = client->callSensitiveString(method, nlohmann::json::array({address}));
            // Appended piece by piece: a joined temporary would be one more copy of the key
            // that nothing wipes.
            text += "# Address: ";
            text += address;
            text += "\n";
            text += key;
            text += "\n\n";
            ++exported;
            rpc::wipeString(key);
        } catch (const std::exception&) {
            // A refused key (locked wallet, no spending key) leaves the address out.
        }
    }
}

}  // namespace

NodeKeyResult::~NodeKeyResult() { rpc::wipeString(key); }

NodeKeyResult FetchNodeKey(rpc::RPCClient* client, const std::string& address, NodeKey kind) {
    NodeKeyResult result;
    const bool viewing = kind == NodeKey::ShieldedViewing;
    rpc::RpcSourceScope source(viewing ? "Settings / Export viewing key" : "Settings / Export key");
    try {
        if (!client) throw std::runtime_error("Not connected");
        result.key = client->callSensitiveString(methodOf(kind), nlohmann::json::array({address}));
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

KeyFileResult ExportAllKeysToFile(rpc::RPCClient* client, const std::vector<std::string>& shielded,
                                  const std::vector<std::string>& transparent, const std::string& path,
                                  std::time_t generated) {
    KeyFileResult result;
    result.total = static_cast<int>(shielded.size() + transparent.size());
    std::string text = "# Zentara Wallet - Private Keys Export\n# Generated: " + util::formatLocalTime(generated) +
                       "\n# KEEP THIS FILE SECURE!\n\n";
    // Room for every key at once, so that growing the text leaves no unwiped earlier buffer.
    text.reserve(text.size() + 128 + (shielded.size() + transparent.size()) * kRoomPerKey);
    appendSection(client, "# === Z-Addresses (Shielded) ===", "z_exportkey", shielded, text, result.exported);
    appendSection(client, "# === T-Addresses (Transparent) ===", "dumpprivkey", transparent, text, result.exported);
    result.path = path;
    if (!path.empty() && result.exported > 0) result.written = util::writeFileAtomic(path, text);
    rpc::wipeString(text);
    return result;
}

}  // namespace zentara::services
