#include "data/json_store.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "util/file_ops.h"
#include "util/logger.h"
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

JsonStoreFile readJsonStoreFile(const std::string& path, const JsonStoreTexts& texts) {
    auto& log = util::Logger::instance();
    JsonStoreFile file;
    std::ifstream in(path);
    if (!in.is_open()) {
        return file;
    }
    file.found = true;
    const auto failed = [&](const std::exception& e) {
        file.error = e.what();
        if (!texts.parseFailed.empty()) {
            log.log("%.*s: %s\n", static_cast<int>(texts.parseFailed.size()), texts.parseFailed.data(), e.what());
        }
    };
    try {
        nlohmann::json doc;
        in >> doc;
        file.doc = std::move(doc);
    } catch (const nlohmann::json::parse_error& e) {
        failed(e);
        in.close();
        if (const auto moved = quarantineFile(path)) {
            log.log("Quarantined %.*s to %s\n", static_cast<int>(texts.quarantined.size()), texts.quarantined.data(),
                    moved->c_str());
        }
    } catch (const std::exception& e) {
        failed(e);
    }
    return file;
}

bool writeJsonStoreFile(const std::string& path, const nlohmann::json& doc, std::string_view store) {
    auto& log = util::Logger::instance();
    const int storeLength = static_cast<int>(store.size());
    try {
        const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
        if (!util::writeFileAtomic(path, text)) {
            log.log("Could not write %.*s: %s\n", storeLength, store.data(), path.c_str());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        log.log("Error saving %.*s: %s\n", storeLength, store.data(), e.what());
        return false;
    }
}

}  // namespace zentara::data
