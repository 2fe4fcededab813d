/*
 * Turns a server address into a checked URI, asks that server which chain it serves, and maps the
 * chain to the folder holding its wallet, backup and log. The chain name links the two halves:
 * `create` fills it in from the server's reply, or `create_unconnected` takes it from the caller,
 * and the path functions derive the folder from it. No state is kept between calls; the
 * environment and the disk are read afresh. Asking for a path creates the folder and can throw
 * ConfigError, while `chain_with_wallet` only looks.
 */
#include "lightlib/lightclient/config.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "lightlib/grpcconnector/connection.h"
#include "lightlib/grpcconnector/log.h"
#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightclient/checkpoints/checkpoints.h"
#include "lightlib/lightclient/file_io.h"

namespace lightclient {
namespace {

constexpr const char* kFolderName = "hollinzentaralite";
constexpr const char* kWalletFile = "hollinzentaralite-wallet.dat";
constexpr const char* kLogFile = "hollinzentaralite-wallet.debug.log";

// The authority of "scheme://authority[/...]", and whether it names a port.
struct Authority {
    // A view into the string given to `authority_of`, so it must not be used once that string
    // changes.
    std::string_view text;
    std::size_t end = 0;  // offset just past it in the whole text
    bool has_port = false;
    bool has_host = false;
};

std::optional<Authority> authority_of(std::string_view uri) {
    const auto scheme_end = uri.find("://");
    if (scheme_end == std::string_view::npos || scheme_end == 0) return std::nullopt;
    const auto start = scheme_end + 3;
    auto end = uri.find_first_of("/?#", start);
    if (end == std::string_view::npos) end = uri.size();
    Authority a;
    a.text = uri.substr(start, end - start);
    a.end = end;
    std::string_view host = a.text;
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // The colons inside an IPv6 literal are no port separator; one right after the bracket is.
        // "[::1]:9067" has its bracket at 4 and a colon at 5, which gives a port and the host
        // "::1".
        a.has_port = close + 1 < host.size() && host[close + 1] == ':';
        host = host.substr(1, close - 1);
    } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
        a.has_port = true;
        host = host.substr(0, colon);
    }
    a.has_host = !host.empty();
    return a;
}

// Main has no subfolder, so its files lie directly in the folder that also contains the other
// chains' subfolders.
std::string chain_subfolder(const std::string& chain_name) {
    if (chain_name == "main") return "";
    if (chain_name == "test") return "testnet3";
    if (chain_name == "regtest") return "regtest";
    throw ConfigError("Unknown chain " + chain_name);
}

// A variable set to the empty string counts as unset, so an empty XDG_DATA_HOME falls through to
// HOME.
std::optional<std::filesystem::path> app_data_folder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg);
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> server_uri(std::optional<std::string_view> address) {
    if (!address) return std::string(kDefaultServer);
    std::string uri(*address);
    if (uri.rfind("http", 0) != 0) uri = "http://" + uri;
    auto authority = authority_of(uri);
    if (!authority || !authority->has_host) return std::nullopt;
    if (!authority->has_port) {
        uri.insert(authority->end, ":443");
        // The insertion may move the string's storage, so the old views are replaced by parsing
        // again. This also rejects text after a bracket: "[::1]x" becomes "[::1]x:443", where no
        // colon follows the bracket directly.
        authority = authority_of(uri);
        if (!authority || !authority->has_port) return std::nullopt;
    }
    // The last word belongs to the parser that `create` uses too, so an address accepted here also
    // parses there.
    const auto parsed = grpcconnector::parse_server_uri(uri);
    if (!parsed || parsed->host.empty()) return std::nullopt;
    return uri;
}

// The activation height stays 0 until a server supplies it. The chain name is not checked here; an
// unknown one throws when a path is asked for.
LightClientConfig create_unconnected(const std::string& chain_name) {
    LightClientConfig config;
    config.chain_name = chain_name;
    config.sapling_activation_height = 0;
    config.anchor_offset = kAnchorOffset;
    config.no_cert_verification = false;
    return config;
}

std::variant<ConnectedConfig, std::string> create(const std::string& server, bool no_cert_verification) {
    const auto parsed = grpcconnector::parse_server_uri(server);
    if (!parsed || parsed->host.empty()) return std::string("Invalid server address " + server);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const auto port = std::to_string(parsed->port);
    // The addresses found are thrown away: the lookup serves to report an unresolvable host with
    // its own error before any request is made.
    const int rc = ::getaddrinfo(parsed->host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) return std::string(grpcconnector::kUnresolvedServer);
    const bool any = found != nullptr;
    ::freeaddrinfo(found);
    if (!any) return std::string(grpcconnector::kUnresolvedServer);

    auto info = grpcconnector::get_info(server, no_cert_verification);
    if (grpcconnector::is_error(info)) return grpcconnector::error_text(info);
    const auto& reply = std::get<grpcconnector::LightdInfo>(info);
    ConnectedConfig connected;
    connected.config.server = server;
    connected.config.chain_name = reply.chain_name;
    connected.config.sapling_activation_height = reply.sapling_activation_height;
    connected.config.consensus_branch_id = reply.consensus_branch_id;
    connected.config.anchor_offset = kAnchorOffset;
    connected.config.no_cert_verification = no_cert_verification;
    connected.latest_block_height = reply.block_height;
    return connected;
}

std::filesystem::path data_dir(const LightClientConfig& config) {
    const auto subfolder = chain_subfolder(config.chain_name);
    const auto base = app_data_folder();
    if (!base) throw ConfigError("Couldn't determine app data directory!");
    auto folder = *base / kFolderName;
    if (!subfolder.empty()) folder /= subfolder;
    std::error_code ec;
    // A folder that already exists is no error, so repeated calls pass through here.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        grpcconnector::print_err("Couldn't create zcash directory!\n" + ec.message() + "\n");
        throw ConfigError("Couldn't create zcash directory!");
    }
    // The folder holds the wallet and its backups: readable by the user alone.
    std::error_code ignored;
    // Both levels are set because a test chain's folder lies inside the main one; for main the two
    // paths are the same. A failure here does not stop the caller.
    std::filesystem::permissions(*base / kFolderName, std::filesystem::perms::owner_all, ignored);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    return folder;
}

std::filesystem::path wallet_path(const LightClientConfig& config) { return data_dir(config) / kWalletFile; }

std::filesystem::path log_path(const LightClientConfig& config) { return data_dir(config) / kLogFile; }

// Creates the data folder as a side effect, and throws as `data_dir` does.
bool wallet_exists(const LightClientConfig& config) {
    const auto w = wallet_path(config);
    return own_file_at(w, w);
}

bool name_to_open(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    // A link whose target is gone still counts as present, since the link itself is examined. A
    // name whose status cannot be read counts as absent.
    if (ec || !std::filesystem::exists(status)) return false;
    if (status.type() != std::filesystem::file_type::directory) return true;
    // A folder that cannot be listed counts as having content.
    return !std::filesystem::is_empty(path, ec) || ec;
}

// With wallets on several chains the first in the list wins, so main hides the others. Paths are
// built here and not through `data_dir`, which would create the folders.
std::optional<std::string> chain_with_wallet() {
    const auto base = app_data_folder();
    if (!base) return std::nullopt;
    for (const char* chain : {"main", "test", "regtest"}) {
        auto folder = *base / kFolderName;
        if (const auto sub = chain_subfolder(chain); !sub.empty()) folder /= sub;
        // A wallet whose file is gone but whose backup is there opens too: the opening recovers it.
        if (name_to_open(folder / kWalletFile) || name_to_open(folder / (std::string(kWalletFile) + ".bak"))) {
            return std::string(chain);
        }
    }
    return std::nullopt;
}

// The extension is given without its leading dot and replaces ".dat": "dat.bak" yields the wallet
// file's name plus ".bak", the same name `chain_with_wallet` looks for.
std::filesystem::path wallet_companion(const LightClientConfig& config, std::string_view extension) {
    auto path = wallet_path(config);
    path.replace_extension(extension);
    return path;
}

// Empty when the chain has no checkpoint at or below the height; the caller then needs another
// source for the tree. The height returned may be lower than the one asked for.
std::optional<InitialState> initial_state(const LightClientConfig& config, std::uint64_t height) {
    const auto row = checkpoints::closest_checkpoint(config.chain_name, height);
    if (!row) return std::nullopt;
    return InitialState{row->height, std::string(row->block_hash), std::string(row->tree)};
}

}  // namespace lightclient
