#include "services/node_keys.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/memory_scan.h"
#include "support/test_env.h"

namespace zentara::services {
namespace {

// The light wallet's answer to "export" holds every key of the wallet: the key file is made
// from it where it lies, and once the answer and the file's text are wiped no key is left in
// this process's memory (a general JSON reader leaves its copies in the buffers it frees).
TEST(LightKeyFile, TheKeysLeaveNoCopyInMemoryOnceTheFileIsWritten) {
    test::MemoryNeedle needle;
    // Held only in the needle's own memory, which the search skips.
    const char* shieldedKey = needle.hold(
        "secret-extended-key-main1qvq5zj3ppgqqpqzllnvhf5yzjxhnkxnkwcy4ttdvusxrh0ud7mrw8gtl4qlm5tczmu9e8a8jw"
        "kg2w8ehcymm0hjmjpr3q0ytmm7vv5ml2e7s9hmpfz0nn0h9tq2k5fmx5jgwhrx8kxtzvwdmsu0y8hkpgw37ahxq7yjl5r6ygwn"
        "7a0ch4nd5mq7h9fgxsn0cl4cq3m5nzhrxkwnmzy8n9e9k0z4qf2ctq8ylv5z7g2xvx2t6aw4l4t3lglvtrzpknf3u0hw6fc2xmp");
    const char* transparentKey = needle.hold("UsFJj5m4pePbUaEafUMcWsPJuP1CaB6uyXjtAUbg44phBawzMh6R");
    const std::string zaddr = "zs135e4d5emxcfpv20yzafwqgyen3ezne752xz23w5rkshenrll8s2x9p9ad3w9y5kgs705wvsjykl";
    const std::string taddr = "t1Kx8vD2xQwqhH8m3mHjY7rKpM4bLw9sWzE";
    const std::string path = (test::makeTempDir("light-keys") / "keys.txt").string();
    {
        const char* parts[] = {"[{\"address\":\"", zaddr.c_str(), "\",\"private_key\":\"", shieldedKey,
                               "\",\"viewing_key\":\"zxviews1abc\"},{\"address\":\"", taddr.c_str(),
                               "\",\"private_key\":\"", transparentKey, "\"}]"};
        std::size_t size = 0;
        for (const char* part : parts) size += std::strlen(part);
        std::string reply;
        reply.reserve(size);
        for (const char* part : parts) reply += part;
        const KeyFileResult result = WriteLightKeyFile(reply, true, true, path, std::time_t{0});
        EXPECT_EQ(result.exported, 2);
        EXPECT_EQ(result.total, 2);
        EXPECT_TRUE(result.written);
        EXPECT_EQ(reply.find_first_not_of('\0'), std::string::npos) << "the answer is wiped";
    }
    const std::vector<std::string> found = needle.findInOwnMemory();
    EXPECT_TRUE(found.empty()) << found.size() << " copies, the first at " << found.front();
}

}  // namespace
}  // namespace zentara::services
