/*
 * Adds one route to an HTTP server supplied by the caller, which looks up a tree-state fault by
 * name and sets it on the light server; that server is captured by reference and must outlive the
 * route.
 */
#include "tools/sim/lightd/control_tree_state.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "tools/sim/lightd/tree_state.h"

namespace zentara::sim::lightd {

void add_tree_state_control(httplib::Server& http, LightServer& server) {
    http.Post("/control/tree-state", [&server](const httplib::Request& req, httplib::Response& res) {
        using json = nlohmann::ordered_json;
        // With exceptions off, bad JSON becomes a discarded value. That is no object, so it ends
        // in the same 400 as an unknown name.
        const json body = json::parse(req.body, nullptr, false);
        const json* name = body.is_object() && body.contains("fault") ? &body["fault"] : nullptr;
        const auto fault = name && name->is_string() ? tree_state_fault_named(name->get<std::string>()) : std::nullopt;
        if (!fault) {
            res.status = 400;
            res.set_content(
                json{{"error", "\"fault\" must be \"none\", \"wrong-hash\", \"unparsable-tree\" or \"wrong-height\""}}
                    .dump(),
                "application/json");
            return;
        }
        server.set_tree_state_fault(*fault);
        res.set_content(json{{"fault", std::string(tree_state_fault_name(*fault))}}.dump(), "application/json");
    });
}

}  // namespace zentara::sim::lightd
