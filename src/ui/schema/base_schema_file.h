#pragma once

#include <string>
#include <string_view>

namespace zentara::ui {

class UISchema;

// The base schema file beside the program: the program folder + "/res/themes/ui.toml".
std::string baseSchemaPath();

// Brings a base schema file that exists on disk up to the text this build carries: when its
// size differs from the carried text's, the file is replaced atomically. A program folder that
// cannot be written is no error. Returns false when the file on disk is stale and stays so.
bool refreshBaseSchemaFile(const std::string& path, std::string_view carried);

// The start-up load of the base: the file (after the refresh above), else the carried text
// under the source name "embedded". False only when neither loads.
bool loadBaseSchema(UISchema& schema, const std::string& path, std::string_view carried);
bool loadBaseSchema();

}  // namespace zentara::ui
