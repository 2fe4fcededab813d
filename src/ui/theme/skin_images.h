#pragma once

#include <string_view>

namespace zentara::ui {

// Whether an image name of a skin stays inside the skin's image folder: a relative path none
// of whose components is "..". A skin is data from anywhere, so its names must not steer the
// image loader at other files.
bool isImageNameInsideFolder(std::string_view name);

}  // namespace zentara::ui
