#include "util/release_feed.h"

#include <nlohmann/json.hpp>

#include "util/ascii.h"

namespace zentara::util {

namespace {

using json = nlohmann::json;

void readString(const json& object, const char* key, std::string& field) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) field = it->get<std::string>();
}

template <class Release>
Release releaseFromJson(const json& value) {
    Release release;
    if (!value.is_object()) return release;
    readString(value, "tag_name", release.tag);
    readString(value, "name", release.name);
    readString(value, "body", release.body);
    if (const auto it = value.find("prerelease"); it != value.end() && it->is_boolean()) {
        release.prerelease = it->get<bool>();
    }
    readString(value, "published_at", release.publishedAt);
    if (const auto assets = value.find("assets"); assets != value.end() && assets->is_array()) {
        for (const auto& item : *assets) {
            if (!item.is_object()) continue;
            typename decltype(release.assets)::value_type asset;
            readString(item, "name", asset.name);
            readString(item, "browser_download_url", asset.downloadUrl);
            // Floating-point sizes are not sizes.
            if (const auto size = item.find("size"); size != item.end() && size->is_number_integer()) {
                asset.size = size->get<int64_t>();
            }
            if (!asset.name.empty() && !asset.downloadUrl.empty()) release.assets.push_back(std::move(asset));
        }
    }
    release.valid = !release.tag.empty();
    return release;
}

}  // namespace

template <class Product>
int BasicRelease<Product>::findAssetFor(const std::string& platformTag) const {
    if (platformTag.empty()) return -1;
    const std::string suffix = "-" + asciiLowerCopy(platformTag) + ".zip";
    for (size_t i = 0; i < assets.size(); ++i) {
        const std::string name = asciiLowerCopy(assets[i].name);
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <class Product>
int BasicRelease<Product>::findSignatureAsset(const BasicReleaseAsset<Product>& archive) const {
    if (archive.name.empty()) return -1;
    for (size_t i = 0; i < assets.size(); ++i) {
        if (assets[i].name == archive.name + ".sig" || assets[i].name == archive.name + ".minisig") {
            return static_cast<int>(i);
        }
    }
    return -1;
}

FeedPaths feedPathsFor(const std::string& repository) {
    const std::string base = "/api/v1/repos/" + repository + "/releases";
    return {base + "?limit=50", base + "/latest"};
}

template <class Release>
std::vector<Release> parseReleaseList(const std::string& text) {
    std::vector<Release> releases;
    try {
        const json value = json::parse(text);
        if (!value.is_array()) return releases;
        for (const auto& item : value) {
            if (item.is_object()) {
                const auto draft = item.find("draft");
                if (draft != item.end() && draft->is_boolean() && draft->get<bool>()) continue;
            }
            Release release = releaseFromJson<Release>(item);
            if (release.valid) releases.push_back(std::move(release));
        }
    } catch (const std::exception&) {
        // What was read before the fault stands.
    }
    return releases;
}

template <class Release>
Release parseRelease(const std::string& text) {
    Release release;
    try {
        release = releaseFromJson<Release>(json::parse(text));
        if (!release.valid) release.error = "release JSON has no tag_name";
    } catch (const std::exception& error) {
        release = Release{};
        release.error = std::string("failed to parse release JSON: ") + error.what();
    }
    return release;
}

std::string extractVersion(const std::string& text) {
    const size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos) return text;
    size_t end = first;
    int dots = 0;
    while (end < text.size()) {
        const char c = text[end];
        if (c >= '0' && c <= '9') {
            ++end;
        } else if (c == '.' && dots < 2) {
            ++dots;
            ++end;
        } else {
            break;
        }
    }
    if (dots < 2) return text;
    const std::string version = text.substr(first, end - first);
    if (first > 0 && (text[first - 1] == 'v' || text[first - 1] == 'V')) return "v" + version;
    return version;
}

template struct BasicRelease<MinerProduct>;
template struct BasicRelease<NodeProduct>;
template std::vector<XmrigRelease> parseReleaseList<XmrigRelease>(const std::string&);
template std::vector<DaemonRelease> parseReleaseList<DaemonRelease>(const std::string&);
template XmrigRelease parseRelease<XmrigRelease>(const std::string&);
template DaemonRelease parseRelease<DaemonRelease>(const std::string&);

}  // namespace zentara::util
