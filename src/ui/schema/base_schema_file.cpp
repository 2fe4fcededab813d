#include "ui/schema/base_schema_file.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "ui/schema/ui_schema.h"
#include "util/config_setup.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::ui {

std::string baseSchemaPath() { return util::getExecutableDir() + "/res/themes/ui.toml"; }

bool refreshBaseSchemaFile(const std::string& path, std::string_view carried) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return true;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size == carried.size()) return true;
    DEBUG_LOG("[INFO] ui.toml on disk (%ju bytes) differs from embedded (%zu bytes) — updating\n",
              static_cast<std::uintmax_t>(ec ? 0 : size), carried.size());
    std::error_code writeError;
    if (platform::writeFileAtomic(path, carried, writeError)) return true;
    DEBUG_LOG("[UISchema] Could not update %s (%s); the built-in schema is used instead\n", path.c_str(),
              writeError.message().c_str());
    return false;
}

bool loadBaseSchema(UISchema& schema, const std::string& path, std::string_view carried) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // A stale copy that cannot be replaced would show an older look than this build's; the
    // carried text is the base then.
    if (exists && refreshBaseSchemaFile(path, carried) && schema.load(path)) return true;
    return schema.loadFromString(carried, "embedded");
}

bool loadBaseSchema() {
    return loadBaseSchema(UISchema::instance(), baseSchemaPath(), util::builtInUiSchema());
}

}  // namespace zentara::ui
