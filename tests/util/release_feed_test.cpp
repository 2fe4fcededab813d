#include <gtest/gtest.h>

#include <string>

#include "util/release_feed.h"

namespace zentara::util {
namespace {

TEST(ReleaseFeed, TheListKeepsValidNonDraftReleasesInFeedOrder) {
    const auto releases = parseReleaseList<XmrigRelease>(R"([
        {"draft": true, "tag_name": "v9"},
        {"tag_name": "v6.22.1", "name": "Miner 6.22.1", "body": "notes", "prerelease": true,
         "published_at": "2026-11-02T10:00:00Z",
         "assets": [{"name": "a-linux-x64.zip", "browser_download_url": "https://x/a", "size": 12},
                    {"name": "b", "browser_download_url": "https://x/b", "size": 1.5},
                    {"name": "c", "browser_download_url": "https://x/c", "size": "12"},
                    {"name": "", "browser_download_url": "https://x/d"},
                    {"name": "e"}, "string", 5]},
        {"tag_name": ""},
        {"tag_name": "v6.22.0", "draft": "true"},
        {"tag_name": 7},
        {"tag_name": "v6.22.1"}
    ])");
    ASSERT_EQ(releases.size(), 3u);
    const XmrigRelease& first = releases[0];
    EXPECT_TRUE(first.valid);
    EXPECT_EQ(first.tag, "v6.22.1");
    EXPECT_EQ(first.name, "Miner 6.22.1");
    EXPECT_EQ(first.body, "notes");
    EXPECT_TRUE(first.prerelease);
    EXPECT_EQ(first.publishedAt, "2026-11-02T10:00:00Z");
    ASSERT_EQ(first.assets.size(), 3u);
    EXPECT_EQ(first.assets[0].size, 12);
    EXPECT_EQ(first.assets[1].size, 0);
    EXPECT_EQ(first.assets[2].size, 0);
    EXPECT_EQ(releases[1].tag, "v6.22.0");  // a draft given as a string is no draft
    EXPECT_FALSE(releases[1].prerelease);
    EXPECT_EQ(releases[2].tag, "v6.22.1");  // repeated tags stay

    for (const char* text : {"", "not json", "{}", "[]", "[{\"tag_name\":\"v1\"}"}) {
        EXPECT_TRUE(parseReleaseList<DaemonRelease>(text).empty()) << text;
    }
}

TEST(ReleaseFeed, TheLatestReleaseSaysWhyItIsMissing) {
    const auto latest = parseRelease<XmrigRelease>(R"({"tag_name":"v1.0.0","draft":true})");
    EXPECT_TRUE(latest.valid);
    EXPECT_TRUE(latest.error.empty());

    EXPECT_EQ(parseRelease<XmrigRelease>("[]").error, "release JSON has no tag_name");
    EXPECT_EQ(parseRelease<DaemonRelease>(R"({"tag_name":""})").error, "release JSON has no tag_name");
    for (const char* text : {"", "{\"tag_name\":\"v1"}) {
        const auto release = parseRelease<DaemonRelease>(text);
        EXPECT_FALSE(release.valid);
        EXPECT_EQ(release.error.rfind("failed to parse release JSON: ", 0), 0u) << release.error;
        EXPECT_TRUE(release.tag.empty());
    }
}

TEST(ReleaseFeed, ExtractVersion) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"v1.2.3", "v1.2.3"}, Case{"V2.0.1-rc1", "v2.0.1"}, Case{"xmrig 6.21.0", "6.21.0"},
                          Case{"node-1.0.0", "1.0.0"}, Case{"1.2.3.4", "1.2.3"}, Case{"1.2.", "1.2."},
                          Case{"release 1.2", "release 1.2"}, Case{"2024 build v1.2.3", "2024 build v1.2.3"},
                          Case{"abc", "abc"}, Case{"", ""}}) {
        EXPECT_EQ(extractVersion(c.in), c.out) << c.in;
    }
}

TEST(ReleaseFeed, ArchiveAndSignatureAssets) {
    XmrigRelease release;
    release.assets = {{"znt-xmrig-6.22.1-linux-x64.zip.sig", "u1", 0}, {"znt-xmrig-linux-x64.zip.bak", "u2", 0},
                      {"xmrig-linux-x64.ZIP", "u3", 0},               {"xmriglinux-x64.zip", "u4", 0},
                      {"xmrig-linux-x64.zip.minisig", "u5", 0},       {"xmrig-linux-x64.zip.sig", "u6", 0}};
    EXPECT_EQ(release.findAssetFor("linux-x64"), 2);
    EXPECT_EQ(release.findAssetFor("LINUX-X64"), 2);
    EXPECT_EQ(release.findAssetFor(""), -1);
    EXPECT_EQ(release.findAssetFor("linux-amd64"), -1);
    EXPECT_EQ(release.findSignatureAsset({"xmrig-linux-x64.ZIP", "u3", 0}), -1);  // names compare exactly
    EXPECT_EQ(release.findSignatureAsset({"xmrig-linux-x64.zip", "u", 0}), 4);  // the first companion wins
    EXPECT_EQ(release.findSignatureAsset({"", "u", 0}), -1);

    EXPECT_EQ(feedPathsFor("Zentara/znt-xmrig").list, "/api/v1/repos/Zentara/znt-xmrig/releases?limit=50");
    EXPECT_EQ(feedPathsFor("Zentara/zentara").latest, "/api/v1/repos/Zentara/zentara/releases/latest");
}

}  // namespace
}  // namespace zentara::util
