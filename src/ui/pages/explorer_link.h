#pragma once

// The block explorer links of the wallet pages: the rule the dialogs share with them.
#include "services/this_computer.h"

namespace zentara::ui {

using services::ExplorerLink;
using services::ExplorerLinkFor;

}  // namespace zentara::ui
