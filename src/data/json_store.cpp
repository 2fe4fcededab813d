#include "data/json_store.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "util/paths.h"

namespace zentara::data {

namespace fs = std::filesystem;

std::string appFolderFile(const std::string& fileName) {
    const fs::path dir = fs::path(util::getAppDataDir());
    if (!fs::exists(dir)) {
        fs::create_directories(dir);
    }
    return (dir / fileName).string();
}

std::optional<std::string> quarantineFile(const std::string& path) {
    const std::string target = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    fs::rename(fs::path(path), fs::path(target), ec);
    if (ec) {
        return std::nullopt;
    }
    return target;
}

}  // namespace zentara::data
