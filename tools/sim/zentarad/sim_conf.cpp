#include "sim_conf.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentarad {

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool truthy(const std::string& value) {
    return value == "1" || value == "true" || value == "yes" || value == "on";
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME")) {
        base = std::string(home) + "/.local/share";
    } else {
        return "";
    }
    return base + "/Pellin/ZENTARA";
}

int toInt(const std::string& text, int fallback) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return fallback;
    return static_cast<int>(value);
}

}  // namespace

std::string loadSimConfig(const std::vector<std::string>& args, SimConfig& out) {
    std::map<std::string, std::string> options;
    for (const auto& arg : args) {
        if (arg.size() < 2 || arg[0] != '-') continue;
        std::string body = arg.substr(arg[1] == '-' ? 2 : 1);
        const auto eq = body.find('=');
        if (eq == std::string::npos) {
            options[body] = "1";
        } else {
            options[body.substr(0, eq)] = body.substr(eq + 1);
        }
    }

    out.datadir = options.count("datadir") ? options["datadir"] : defaultDataDir();
    if (out.datadir.empty()) return "Error: no data directory";
    struct stat st {};
    if (::stat(out.datadir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "Error: Specified data directory \"" + out.datadir + "\" does not exist.";
    }
    out.confPath = options.count("conf") ? options["conf"] : out.datadir + "/ZENTARA.conf";

    std::ifstream in(out.confPath);
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        out.conf[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    // Command-line settings win over the file, as with the real node.
    for (const auto& [key, value] : options) {
        if (key.rfind("sim", 0) != 0 && key != "datadir" && key != "conf") out.conf[key] = value;
    }

    out.rpcUser = out.conf.count("rpcuser") ? out.conf["rpcuser"] : "";
    out.rpcPassword = out.conf.count("rpcpassword") ? out.conf["rpcpassword"] : "";
    if (out.conf.count("rpcport")) out.rpcPort = toInt(out.conf["rpcport"], out.rpcPort);
    out.experimentalFeatures = out.conf.count("experimentalfeatures") && truthy(out.conf["experimentalfeatures"]);
    out.encryptionAllowed = out.experimentalFeatures && out.conf.count("developerencryptwallet") &&
                            truthy(out.conf["developerencryptwallet"]);
    out.exportDir = out.conf.count("exportdir") ? out.conf["exportdir"] : "";

    if (options.count("simwarmup")) out.warmupCalls = toInt(options["simwarmup"], 0);
    if (options.count("simwarmupmessage")) out.warmupMessage = options["simwarmupmessage"];
    if (options.count("simblocks")) out.initialBlocks = toInt(options["simblocks"], out.initialBlocks);
    if (options.count("simseed")) out.seed = std::strtoull(options["simseed"].c_str(), nullptr, 10);
    if (options.count("simmaturity")) out.coinbaseMaturity = toInt(options["simmaturity"], out.coinbaseMaturity);
    if (options.count("simopstep")) out.opStepMs = toInt(options["simopstep"], out.opStepMs);
    if (options.count("simblockinterval")) out.blockIntervalMs = toInt(options["simblockinterval"], out.blockIntervalMs);
    if (out.initialBlocks < 1) out.initialBlocks = 1;
    out.useMnemonic = out.conf.count("usemnemonic") && truthy(out.conf["usemnemonic"]);
    out.noMnemonic = options.count("simnomnemonic") > 0;
    out.ignoreTerm = options.count("simignoreterm") > 0;
    if (options.count("simexit")) {
        const std::string& spec = options["simexit"];
        const auto colon = spec.find(':');
        out.exitAfterMs = toInt(spec.substr(0, colon), -1);
        if (colon != std::string::npos) out.exitCode = toInt(spec.substr(colon + 1), 0);
    }
    return "";
}

bool writePrivateFile(const std::string& path, const std::string& content, bool exclusive) {
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

std::string writeCookie(const SimConfig& config, const std::string& password) {
    const std::string path = config.datadir + "/.cookie";
    writePrivateFile(path, "__cookie__:" + password, false);
    return path;
}

}  // namespace zentarad
