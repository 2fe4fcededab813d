#include "util/paths.h"

#include <filesystem>

#include "platform/paths.h"

namespace zentara::util {

namespace {

std::string underDataHome(const char* suffix) {
    return platform::dataHome() + suffix;
}

}  // namespace

std::string getHomeDir() {
    return platform::homeDir();
}

std::string getDataDir() {
    return underDataHome("/Pellin/ZENTARA/");
}

std::string getDaemonDataDir() {
    return getDataDir();
}

std::string getLiteWalletDir() {
    return underDataHome("/hollinzentaralite/");
}

std::string getLiteWalletFile(const std::string& chainName) {
    std::string folder = getLiteWalletDir();
    if (chainName == "test") folder += std::string(kLiteTestnetFolder) + "/";
    if (chainName == "regtest") folder += std::string(kLiteRegtestFolder) + "/";
    return folder + kLiteWalletFileName;
}

std::string getAppDataDir() {
    return underDataHome("/VantorMorvelLite/");
}

std::string getConfigDir() {
    return (std::filesystem::path(platform::dataHome()) / "VantorMorvelLite").string();
}

std::string getExecutableDir() {
    const auto program = platform::executablePath();
    if (!program) return ".";
    const std::size_t slash = program->rfind('/');
    if (slash == std::string::npos) return ".";
    return program->substr(0, slash);
}

std::string getResourceDir() {
    return getExecutableDir();
}

}  // namespace zentara::util
