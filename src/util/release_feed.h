#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentara::util {

// The two products published on the release server; they only tell their records apart.
struct MinerProduct {};
struct NodeProduct {};

template <class Product>
struct BasicReleaseAsset {
    std::string name;         // never empty in a record read from the feed
    std::string downloadUrl;  // never empty in a record read from the feed
    int64_t size = 0;         // as the feed states it; 0 when not given
};

template <class Product>
struct BasicRelease {
    bool valid = false;  // `tag` is not empty
    std::string tag;
    std::string name;
    std::string body;  // the release notes, which carry the published checksums
    bool prerelease = false;
    std::string publishedAt;
    std::vector<BasicReleaseAsset<Product>> assets;
    std::string error;  // why a latest-release answer gave no release

    // The archive for a platform: the first asset whose lower-cased name ends in
    // "-" + tag + ".zip"; -1 when there is none or the tag is empty.
    int findAssetFor(const std::string& platformTag) const;
    // The first asset named after the archive with ".sig" or ".minisig" added; -1 when none.
    int findSignatureAsset(const BasicReleaseAsset<Product>& archive) const;
};

using XmrigReleaseAsset = BasicReleaseAsset<MinerProduct>;
using XmrigRelease = BasicRelease<MinerProduct>;
using DaemonReleaseAsset = BasicReleaseAsset<NodeProduct>;
using DaemonRelease = BasicRelease<NodeProduct>;

// Feed paths below the release server's base address.
struct FeedPaths {
    std::string list;    // one page of at most 50 releases, newest first
    std::string latest;  // the newest release
};
FeedPaths feedPathsFor(const std::string& repository);

// The releases of a list answer in feed order, drafts and releases without a tag dropped.
// Never fails: an unreadable text gives what was read before the fault (nothing).
template <class Release>
std::vector<Release> parseReleaseList(const std::string& text);

// The release of a latest answer; `valid` false with a reason in `error` when there is none.
template <class Release>
Release parseRelease(const std::string& text);

// The dotted version in a tag or a program's version line ("V2.0.1-rc1" -> "v2.0.1",
// "1.2.3.4" -> "1.2.3"); the text itself when it holds none.
std::string extractVersion(const std::string& text);

// Beside an installed miner: which release put it there, so the start-up extraction of the
// carried miner leaves it alone.
inline constexpr const char* kInstalledMinerRecord = "xmrig.installed";

}  // namespace zentara::util
