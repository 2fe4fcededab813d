// Any text as the release server's answers: reading never throws, every release kept has a tag
// and every asset kept a name and an address, the asset lookups stay inside the list, and a
// version read from any text is never longer than the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "services/updater.h"
#include "util/release_feed.h"

namespace {

using zentara::fuzz::require;

template <class Release>
void checkRelease(const Release& release, const std::string& platformTag) {
    for (const auto& asset : release.assets) require(!asset.name.empty() && !asset.downloadUrl.empty());
    const int archive = release.findAssetFor(platformTag);
    require(archive >= -1 && archive < static_cast<int>(release.assets.size()));
    if (archive < 0) return;
    const int signature = release.findSignatureAsset(release.assets[static_cast<std::size_t>(archive)]);
    require(signature >= -1 && signature < static_cast<int>(release.assets.size()) && signature != archive);
}

template <class Release>
void readAnswers(const std::string& text, const std::string& platformTag) {
    for (const Release& release : zentara::util::parseReleaseList<Release>(text)) {
        require(release.valid && !release.tag.empty());
        checkRelease(release, platformTag);
    }
    const Release latest = zentara::util::parseRelease<Release>(text);
    require(latest.valid == !latest.tag.empty());
    require(latest.valid || !latest.error.empty());
    checkRelease(latest, platformTag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zentara::util;
    const std::string text(reinterpret_cast<const char*>(data), size);
    readAnswers<XmrigRelease>(text, zentara::services::XmrigUpdater::platformAssetTag());
    readAnswers<DaemonRelease>(text, zentara::services::DaemonUpdater::platformAssetTag());
    const std::string version = extractVersion(text);
    require(version.size() <= text.size());
    require(extractVersion(version) == version);
    return 0;
}
