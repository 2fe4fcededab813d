#include "rpc/connection_config.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "rpc/rpc_client.h"
#include "util/ascii.h"
#include "util/file_ops.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::rpc {

namespace {

constexpr char kDefaultHost[] = "127.0.0.1";
constexpr char kDefaultPort[] = "21769";
constexpr char kCredentialAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool readBool(std::string value) {
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value == "1" || value == "true" || value == "yes" || value == "on";
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string randomCredential(std::size_t length) {
    if (sodium_init() < 0) {
        DEBUG_LOG("Failed to initialize libsodium for RPC credential generation\n");
        return "";
    }
    std::string out(length, '\0');
    for (char& c : out) c = kCredentialAlphabet[randombytes_uniform(sizeof kCredentialAlphabet - 1)];
    return out;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The next line of `text` from `at` into `line` (without its line feed); false after the last.
bool nextLine(const std::string& text, std::size_t& at, std::string& line) {
    if (at >= text.size()) return false;
    const auto end = std::min(text.find('\n', at), text.size());
    line.assign(text, at, end - at);
    at = end + 1;
    return true;
}

// Adds to the end of the node's conf only where it is the program's own file (platform::readOwnFile):
// the whole text is written anew and renamed over the name (platform::replaceOwnFile), so the
// name is never opened for writing and a link, a second name of another file or a FIFO planted
// there is neither written through nor moved.
bool appendToOwnFile(const std::string& path, const std::string& text) {
    std::optional<std::string> whole = platform::readOwnFile(path);
    if (!whole) return false;
    whole->append(text);
    std::error_code ec;
    const bool written = platform::replaceOwnFile(path, *whole, ec);
    wipeString(*whole);
    return written;
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

bool ConnectionConfig::isRemotePlaintext() const {
    return !use_tls && !isLocalhost(host);
}

std::string getDaemonDataDir() {
    std::string folder = util::getDataDir();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string getDaemonConfPath() {
    return getDaemonDataDir() + "/ZENTARA.conf";
}

ConnectionConfig parseConfFile(const std::string& path) {
    ConnectionConfig config;
    // A FIFO or a folder at the name is no conf, and is never waited on.
    auto text = platform::readFile(path);
    if (!text) return config;
    std::string line;
    for (std::size_t at = 0; nextLine(*text, at, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The line has lost its line feed; a carriage return ends it too.
        const std::string_view whole(line);
        const std::string key(util::trimmedRight(whole.substr(0, eq)));
        const std::string value(util::trimmedRight(util::trimmedLeft(whole.substr(eq + 1), util::kLineBlanks)));
        if (key == "rpcuser") {
            config.rpcuser = value;
        } else if (key == "rpcpassword") {
            config.rpcpassword = value;
        } else if (key == "rpcport") {
            config.port = value;
        } else if (key == "rpchost" || key == "rpcconnect") {
            config.host = value;
        } else if (key == "proxy") {
            config.proxy = value;
        } else if (key == "rpctls" || key == "rpcssl" || key == "use_tls" || key == "rpcuse_tls") {
            config.use_tls = readBool(value);
        } else if (key == "rpcallowplaintext") {
            config.allow_plaintext = readBool(value);
        }
    }
    wipeString(line);
    wipeString(*text);
    if (!config.rpcuser.empty() || !config.rpcpassword.empty()) config.auth_source = AuthSource::Config;
    return config;
}

bool createDefaultConf(const std::string& path) {
    std::string user = randomCredential(16);
    std::string password = user.empty() ? std::string() : randomCredential(32);
    if (user.empty() || password.empty()) {
        DEBUG_LOG("Failed to generate secure RPC credentials for config file: %s\n", path.c_str());
        wipeString(user);
        return false;
    }

    std::string content = "# Zentara configuration file\n# Auto-generated by Zentara Wallet\n\n";
    content += "rpcuser=" + user + "\n";
    content += "rpcpassword=" + password + "\n";
    content += std::string("rpcport=") + kDefaultPort + "\n";
    content += "server=1\ntxindex=1\n";
    content += "exportdir=" + getDaemonDataDir() + "\n";
    content += "experimentalfeatures=1\ndeveloperencryptwallet=1\n";
    for (const char* host : kSeedNodeHosts) content += std::string("addnode=") + host + "\n";
    wipeString(user);
    wipeString(password);

    // The whole file is written privately under a temporary name and then linked into place:
    // a link never replaces an existing file, so two callers cannot end up with different
    // credentials, and nobody ever reads a half-written file.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) {
        wipeString(content);
        DEBUG_LOG("Failed to create config file: %s\n", path.c_str());
        return false;
    }
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    wipeString(content);
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        DEBUG_LOG("Failed to create config file: %s\n", path.c_str());
        return false;
    }
    const int linked = ::link(temp.c_str(), path.c_str());
    const int error = errno;
    ::unlink(temp.c_str());
    if (linked != 0) {
        if (error == EEXIST) {
            DEBUG_LOG("Config file already exists, keeping it: %s\n", path.c_str());
        } else {
            DEBUG_LOG("Failed to create config file: %s\n", path.c_str());
        }
        return false;
    }
    DEBUG_LOG("Created default config file: %s\n", path.c_str());
    return true;
}

bool ensureExportDir(const std::string& path) {
    auto text = platform::readFile(path);
    if (!text) return false;
    std::string line;
    bool present = false;
    for (std::size_t at = 0; !present && nextLine(*text, at, line);) {
        present = startsWith(line, "exportdir=") || startsWith(line, "exportdir =");
    }
    wipeString(line);
    wipeString(*text);
    if (present) return true;
    if (!appendToOwnFile(path, "\n# Export directory for wallet backups (required for z_exportwallet)\nexportdir=" +
                                   getDaemonDataDir() + "\n")) {
        DEBUG_LOG("Failed to open config for appending exportdir: %s\n", path.c_str());
        return false;
    }
    DEBUG_LOG("Added exportdir to config: %s\n", path.c_str());
    return true;
}

bool ensureEncryptionFlags(const std::string& path) {
    auto text = platform::readFile(path);
    if (!text) return false;
    bool experimental = false;
    bool encryption = false;
    std::string line;
    for (std::size_t at = 0; nextLine(*text, at, line);) {
        if (startsWith(line, "experimentalfeatures=") || startsWith(line, "experimentalfeatures =")) {
            experimental = true;
        }
        if (startsWith(line, "developerencryptwallet=") || startsWith(line, "developerencryptwallet =")) {
            encryption = true;
        }
    }
    wipeString(line);
    wipeString(*text);
    if (experimental && encryption) return true;
    std::string added = "\n# Enable wallet encryption support\n";
    if (!experimental) added += "experimentalfeatures=1\n";
    if (!encryption) added += "developerencryptwallet=1\n";
    if (!appendToOwnFile(path, added)) {
        DEBUG_LOG("Failed to open config for appending encryption flags: %s\n", path.c_str());
        return false;
    }
    DEBUG_LOG("Added encryption flags to config: %s\n", path.c_str());
    return true;
}

bool readCookie(const std::string& datadir, std::string& user, std::string& password) {
    if (datadir.empty()) return false;
    const std::string path = datadir + "/.cookie";
    auto text = platform::readFile(path);
    if (!text) return false;
    std::string line;
    std::size_t at = 0;
    nextLine(*text, at, line);
    wipeString(*text);
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
        wipeString(line);
        return false;
    }
    std::string name = line.substr(0, colon);
    std::string secret = line.substr(colon + 1);
    wipeString(line);
    while (!secret.empty() && (secret.back() == '\r' || secret.back() == '\n')) secret.pop_back();
    if (secret.empty() || name.empty()) {
        wipeString(secret);
        return false;
    }
    user = std::move(name);
    password = std::move(secret);
    DEBUG_LOG("Read auth cookie from: %s (user=%s)\n", path.c_str(), user.c_str());
    return true;
}

bool applyCookie(ConnectionConfig& config, const std::string& datadir) {
    std::string user;
    std::string password;
    if (!readCookie(datadir, user, password)) return false;
    config.rpcuser = std::move(user);
    wipeString(config.rpcpassword);
    config.rpcpassword = std::move(password);
    config.auth_source = AuthSource::Cookie;
    if (config.datadir.empty()) config.datadir = datadir;
    return true;
}

bool fallbackToCookie(const ConnectionConfig& source, ConnectionConfig& target) {
    if (source.auth_source == AuthSource::Cookie) return false;
    const std::string folder = source.datadir.empty() ? getDaemonDataDir() : source.datadir;
    ConnectionConfig copy = source;
    if (!applyCookie(copy, folder)) return false;
    target = std::move(copy);
    return true;
}

ConnectionConfig autoDetectConfig() {
    ConnectionConfig config;
    const std::string folder = getDaemonDataDir();
    if (!util::ensureDirectory(folder, &config.error)) {
        DEBUG_LOG("[ERROR] autoDetectConfig: %s\n", config.error.c_str());
        return config;
    }
    const std::string confPath = getDaemonConfPath();
    bool haveFile = pathExists(confPath);
    if (!haveFile) {
        if (createDefaultConf(confPath)) {
            config = parseConfFile(confPath);
            config.datadir = folder;
        } else {
            // Another caller may have created it since the check: read theirs, as one found.
            haveFile = pathExists(confPath);
        }
    }
    if (haveFile) {
        ensureExportDir(confPath);
        ensureEncryptionFlags(confPath);
        config = parseConfFile(confPath);
        config.datadir = folder;
    }

    if (config.rpcpassword.empty() && applyCookie(config, folder)) {
        DEBUG_LOG("Using .cookie authentication (no rpcpassword in config)\n");
    }
    if (config.host.empty()) config.host = kDefaultHost;
    if (config.port.empty()) config.port = kDefaultPort;
    return config;
}

bool isLocalhost(const std::string& hostText) {
    std::string host = hostText;
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost" || host == "localhost." || host == "::1" || host == "0:0:0:0:0:0:0:1") return true;

    int parts = 0;
    int firstValue = -1;
    std::size_t i = 0;
    while (true) {
        std::size_t digits = 0;
        int value = 0;
        while (i < host.size() && std::isdigit(static_cast<unsigned char>(host[i]))) {
            value = value * 10 + (host[i] - '0');
            ++digits;
            ++i;
            if (digits > 3) return false;
        }
        if (digits == 0 || value > 255) return false;
        if (parts == 0) firstValue = value;
        ++parts;
        if (i == host.size()) break;
        if (host[i] != '.') return false;
        ++i;
    }
    return parts == 4 && firstValue == 127;
}

const char* authSourceName(AuthSource source) {
    switch (source) {
        case AuthSource::Config: return "config";
        case AuthSource::Cookie: return "cookie";
        case AuthSource::Missing: return "missing";
    }
    return "unknown";
}

}  // namespace zentara::rpc
