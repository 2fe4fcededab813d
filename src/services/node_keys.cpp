/*
 * Keys are fetched from the node one address at a time, or read out of a JSON reply, and either
 * handed back singly or gathered into one text that becomes a key file. Both file exports build
 * that text alike: opening lines with space reserved, a shielded section, a transparent section,
 * then a single write. Strings holding keys are wiped once their last use is over, so the order of
 * append, write and wipe matters. A single fetch reports failure as an error text, a file export
 * through its counts and `written`.
 */
#include "services/node_keys.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "address/address.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"
#include "util/file_ops.h"
#include "util/format/time_format.h"
#include "util/secret_json.h"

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

constexpr const char* kShieldedHeader = "# === Z-Addresses (Shielded) ===";
constexpr const char* kTransparentHeader = "# === T-Addresses (Transparent) ===";

// Appended piece by piece: a joined temporary would be one more copy of the key that nothing wipes.
void appendKey(std::string& text, const std::string& address, const std::string& key) {
    // The fixed pieces come to 14 characters, which leaves 498 of the 512 in kRoomPerKey for the
    // address and the key.
    text += "# Address: ";
    text += address;
    text += "\n";
    text += key;
    text += "\n\n";
}

void appendHeader(std::string& text, const char* header) {
    text += header;
    text += "\n\n";
}

// The file's first lines, with room for `keys` keys at once, so that growing the text leaves no
// unwiped earlier buffer.
std::string startKeyFile(std::time_t generated, std::size_t keys) {
    std::string text = "# Zentara Wallet - Private Keys Export\n# Generated: " + util::formatLocalTime(generated) +
                       "\n# KEEP THIS FILE SECURE!\n\n";
    // For 3 keys this asks for 128 + 3 * 512 = 1664 characters past the opening lines. The 128
    // cover both section headers, which take 71 with their line ends.
    text.reserve(text.size() + 128 + keys * kRoomPerKey);
    return text;
}

void appendSection(rpc::RPCClient* client, const char* header, const char* method,
                   const std::vector<std::string>& addresses, std::string& text, int& exported) {
    if (addresses.empty()) return;
    // The header goes in before the first call, so a section whose keys are all refused still
    // shows it if the other section brought a key.
    appendHeader(text, header);
    for (const std::string& address : addresses) {
        rpc::RpcSourceScope source("Settings / Export all keys");
        try {
            // Thrown inside the try, so without a client each address is left out like a refused
            // one and `exported` does not move.
            if (!client) throw std::runtime_error("Not connected");
            std::string key = client->callSensitiveString(method, nlohmann::json::array({address}));
            appendKey(text, address, key);
            ++exported;
            rpc::wipeString(key);
        } catch (const std::exception&) {
            // A refused key (locked wallet, no spending key) leaves the address out.
        }
    }
}

}  // namespace

// The declared copy operations and destructor leave the type without implicit moves: even
// std::move copies the key, and the source keeps its own until this runs.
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
    std::string text = startKeyFile(generated, shielded.size() + transparent.size());
    appendSection(client, kShieldedHeader, "z_exportkey", shielded, text, result.exported);
    appendSection(client, kTransparentHeader, "dumpprivkey", transparent, text, result.exported);
    result.path = path;
    // When no key came nothing is written, so a failed export cannot replace an earlier file at
    // `path` with bare headers.
    if (!path.empty() && result.exported > 0) result.written = util::writeFileAtomic(path, text);
    rpc::wipeString(text);
    return result;
}

KeyFileResult WriteLightKeyFile(std::string& reply, bool includeShielded, bool includeTransparent,
                                const std::string& path, std::time_t generated) {
    KeyFileResult result;
    result.path = path;
    // Read where it lies: a general JSON reader leaves copies of every key in buffers it frees.
    const std::optional<util::SecretJson> answer = util::SecretJson::read(reply);
    // A reply that cannot be read may still contain keys, so it is wiped on this way out too; both
    // counts stay 0.
    if (!answer || answer->root().kind != util::SecretJson::Kind::Array) {
        rpc::wipeString(reply);
        return result;
    }
    // Refers into `answer`, which reads `reply` in place, so an entry holds good only until
    // `reply` is wiped.
    struct Entry {
        std::string_view address;
        const util::SecretJson::Node* key;  // null: the wallet has no spending key for it
    };
    std::vector<Entry> shielded;
    std::vector<Entry> transparent;
    for (const util::SecretJson::Node& item : answer->root().items) {
        const util::SecretJson::Node* named = answer->member(item, "address");
        if (!named || named->kind != util::SecretJson::Kind::String) continue;
        const util::SecretJson::Node* key = answer->member(item, "private_key");
        // The node's span includes both quotes: an empty string spans 2 characters and counts as
        // no key.
        const bool hasKey = key && key->kind == util::SecretJson::Kind::String && key->end - key->begin > 2;
        // Addresses are Bech32 or Base58: their text between the quotes is the address.
        const std::string_view raw = answer->raw(*named);
        const Entry entry{raw.substr(1, raw.size() - 2), hasKey ? key : nullptr};
        const bool isShielded = address::isSaplingAddress(std::string(entry.address));
        if (isShielded && includeShielded) shielded.push_back(entry);
        if (!isShielded && includeTransparent) transparent.push_back(entry);
    }
    // Entries without a key count here but not in `exported`: three included addresses, one of
    // them keyless, give total 3 and exported 2.
    result.total = static_cast<int>(shielded.size() + transparent.size());
    std::string text = startKeyFile(generated, shielded.size() + transparent.size());
    for (const auto& [header, entries] : {std::pair{kShieldedHeader, &shielded}, std::pair{kTransparentHeader, &transparent}}) {
        if (entries->empty()) continue;
        appendHeader(text, header);
        for (const Entry& entry : *entries) {
            if (!entry.key) continue;
            std::string key = answer->string(*entry.key);
            appendKey(text, std::string(entry.address), key);
            rpc::wipeString(key);
            ++result.exported;
        }
    }
    // The last entry has been read by now; wiping earlier would blank the addresses and keys the
    // loop still needs.
    rpc::wipeString(reply);
    if (!path.empty() && result.exported > 0) result.written = util::writeFileAtomic(path, text);
    rpc::wipeString(text);
    return result;
}

}  // namespace zentara::services
