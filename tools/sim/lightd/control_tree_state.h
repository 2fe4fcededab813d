#pragma once

// The control channel's tree-state fault:
//   POST /control/tree-state  {"fault": "none" | "wrong-hash" | "unparsable-tree" | "wrong-height"}
//                             -> {"fault"}
// GetTreeState answers wrongly that way until "none".

#include "tools/sim/lightd/server.h"

namespace httplib {
class Server;
}

namespace zentara::sim::lightd {

void add_tree_state_control(httplib::Server& http, LightServer& server);

}  // namespace zentara::sim::lightd
