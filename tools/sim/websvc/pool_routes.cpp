// The pool statistics interface in its two layouts, with fixed figures tests can assert.
#include <httplib.h>

#include "web_server.h"

namespace websvc {

void addPoolRoutes(WebServer& server) {
    server.addRoute("/api/stats", [](const httplib::Request& req) {
        json body;
        if (req.has_param("layout") && req.get_param_value("layout") == "1") {
            body = {{"pools",
                     json::array({{{"id", "zentara"},
                                   {"poolStats", {{"poolHashrate", 2500}, {"connectedMiners", 4}}},
                                   {"poolFeePercent", 0.5}}})}};
        } else {
            body = {{"pools", {{"zentara", {{"hashrate", 1500}, {"poolFee", 1.0}, {"miners", 12}}}}}};
        }
        return Reply{200, body.dump(), "application/json", ""};
    });
}

}  // namespace websvc
