#pragma once

// Where the light client runs: the server address rule, the server's chain and parameters
// (the record itself is the wallet's, since the wallet keeps a copy), the data folder and
// its files, and the library's own log file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "lightlib/lightwallet/config.h"

namespace lightclient {

// Conditions the library cannot go on from (no data folder, an unknown chain); the command
// entry reports them as its fault reply, the initialise entries as "Error: " and the text.
class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& what) : std::runtime_error(what) {}
};

// The light server used when no address is given.
inline constexpr const char* kDefaultServer = "https://lite.zentara.org:443";

// An address without "http" in front gains "http://"; one without a port gains ":443".
// Nothing when the result is not a URI with a host.
std::optional<std::string> server_uri(std::optional<std::string_view> address);

LightClientConfig create_unconnected(const std::string& chain_name);

struct ConnectedConfig {
    LightClientConfig config;
    std::uint64_t latest_block_height = 0;
};
// Resolves the server's host and asks the server for its chain; an error text on failure.
std::variant<ConnectedConfig, std::string> create(const std::string& server, bool no_cert_verification);

// `${XDG_DATA_HOME:-$HOME/.local/share}/hollinzentaralite[/testnet3|/regtest]`, created on
// every call; throws ConfigError.
std::filesystem::path data_dir(const LightClientConfig& config);
std::filesystem::path wallet_path(const LightClientConfig& config);
std::filesystem::path log_path(const LightClientConfig& config);
// Whether the wallet's own file stands at its name (nothing else that stands there counts).
bool wallet_exists(const LightClientConfig& config);
// Whether something stands at `path` that an open must look at: a file, a link, a FIFO, a
// folder with content (an empty folder holds nothing). A link is not followed.
bool name_to_open(const std::filesystem::path& path);
// The first of "main", "test" and "regtest" whose data folder holds something to open at the
// wallet file's or its backup's name; no folder is made on the way.
std::optional<std::string> chain_with_wallet();
// The wallet file's companions: "dat.tmp", "dat.bak".
std::filesystem::path wallet_companion(const LightClientConfig& config, std::string_view extension);

struct InitialState {
    std::uint64_t height = 0;
    std::string block_hash;
    std::string tree;
};
// The chain's checkpoint at or below `height`.
std::optional<InitialState> initial_state(const LightClientConfig& config, std::uint64_t height);

}  // namespace lightclient
