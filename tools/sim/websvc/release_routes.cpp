// The release server's feed (Gitea's release interface) for the miner and node repositories.
// Tests script the releases; the simulator answers lists and "latest" as Gitea does.
#include <memory>
#include <mutex>

#include <httplib.h>

#include "web_server.h"

namespace websvc {

namespace {

constexpr const char* kRepositories[] = {"Zentara/znt-xmrig", "Zentara/zentara"};

struct ReleaseStore {
    std::mutex mutex;
    std::map<std::string, json> releases;  // repository -> array, newest first
};

Reply jsonReply(const json& value, int status = 200) { return {status, value.dump(), "application/json", ""}; }

}  // namespace

void addReleaseRoutes(WebServer& server) {
    auto store = std::make_shared<ReleaseStore>();
    for (const std::string repository : kRepositories) {
        const std::string base = "/api/v1/repos/" + repository + "/releases";
        server.addRoute(base, [store, repository](const httplib::Request& req) {
            size_t limit = 30;
            if (req.has_param("limit")) limit = std::stoul(req.get_param_value("limit"));
            std::lock_guard lock(store->mutex);
            json page = json::array();
            for (const auto& release : store->releases[repository]) {
                if (page.size() >= limit) break;
                page.push_back(release);
            }
            return jsonReply(page);
        });
        // Gitea's latest is the newest release that is neither a draft nor a pre-release.
        server.addRoute(base + "/latest", [store, repository](const httplib::Request&) {
            std::lock_guard lock(store->mutex);
            for (const auto& release : store->releases[repository]) {
                if (release.value("draft", false) || release.value("prerelease", false)) continue;
                return jsonReply(release);
            }
            return jsonReply({{"message", "The target couldn't be found."}}, 404);
        });
    }
    server.addControl(
        "releases",
        [store](const json& body) -> json {
            const std::string repository = body.at("repository").get<std::string>();
            std::lock_guard lock(store->mutex);
            store->releases[repository] = body.value("releases", json::array());
            return {{"ok", true}};
        },
        [store] {
            std::lock_guard lock(store->mutex);
            store->releases.clear();
        });
}

}  // namespace websvc
