#include "lightlib/lightclient/client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "client_support.h"
#include "lightlib/lightclient/file_io.h"
#include "sapling/transparent/bip39.h"

namespace lightclient {
namespace {

using zentara::sim::lightd::LightServer;
namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(const fs::path& path) { return std::get<0>(read_file(path)); }

void write_bytes(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<fs::path> files_starting(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

unsigned mode_of(const fs::path& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class LightClientFiles : public ::testing::Test {
protected:
    test::TestDataHome home;
    LightServer server;
    LightClientConfig config = test::connect(server);
    fs::path w = wallet_path(config);
    fs::path b = wallet_companion(config, "dat.bak");
};

TEST_F(LightClientFiles, ANewWalletIsSavedAndNeverReplacesAnother) {
    auto created = LightClient::create_new(config, 120);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(created)) << std::get<std::string>(created);
    EXPECT_TRUE(fs::exists(w));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(mode_of(w), 0600u);
    const auto first = bytes_of(w);

    auto again = LightClient::create_new(config, 120);
    ASSERT_TRUE(std::holds_alternative<std::string>(again));
    EXPECT_EQ(std::get<std::string>(again), "Cannot create a new wallet from seed, because a wallet already exists");
    auto restored = LightClient::new_from_phrase(test::phrase(), config, 0, 0, false);
    ASSERT_TRUE(std::holds_alternative<std::string>(restored));
    EXPECT_EQ(std::get<std::string>(restored), "Cannot create a new wallet from seed, because a wallet already exists");
    EXPECT_EQ(bytes_of(w), first);

    // The second save keeps the first file as the backup.
    auto client = std::get<std::shared_ptr<LightClient>>(created);
    ASSERT_FALSE(client->save());
    EXPECT_EQ(bytes_of(b), first);
    EXPECT_EQ(mode_of(b), 0600u);
    EXPECT_FALSE(fs::exists(wallet_companion(config, "dat.tmp")));
}

TEST_F(LightClientFiles, OpeningRecoversFromTheBackupAndKeepsADamagedFileAside) {
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    ASSERT_FALSE(client->save());
    const auto good = bytes_of(w);

    // File missing, backup present.
    fs::remove(w);
    auto opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(opened)) << std::get<std::string>(opened);
    EXPECT_EQ(bytes_of(w), good);

    // File damaged, backup good.
    write_bytes(w, "damaged");
    opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(opened)) << std::get<std::string>(opened);
    EXPECT_EQ(bytes_of(w), good);
    auto aside = files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes_of(aside[0]), std::vector<std::uint8_t>({'d', 'a', 'm', 'a', 'g', 'e', 'd'}));
    fs::remove(aside[0]);

    // Both damaged: the original is kept aside, not overwritten by the backup.
    write_bytes(w, "original");
    write_bytes(b, "backup");
    opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    aside = files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes_of(aside[0]), std::vector<std::uint8_t>({'o', 'r', 'i', 'g', 'i', 'n', 'a', 'l'}));
    EXPECT_EQ(mode_of(aside[0]), 0600u);
    // Again within the same second: both originals are kept.
    write_bytes(w, "second");
    opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    std::set<std::string> kept;
    for (const auto& path : files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.corrupt-")) {
        const auto bytes = bytes_of(path);
        kept.insert(std::string(bytes.begin(), bytes.end()));
    }
    EXPECT_TRUE(kept.count("original"));
    EXPECT_TRUE(kept.count("second"));

    // Neither.
    fs::remove(w);
    fs::remove(b);
    opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_EQ(std::get<std::string>(opened), "Cannot read wallet. No file at " + w.string());
}

TEST_F(LightClientFiles, ARestoreOverAnotherWalletMovesItAside) {
    auto first = test::restore(config, 0, 1);
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->save());
    const auto old_wallet = bytes_of(w);
    auto second = test::restore(config, 0, 2, true);
    ASSERT_TRUE(second);
    ASSERT_FALSE(second->save());
    ASSERT_FALSE(second->save());
    const auto aside = files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.replaced-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes_of(aside[0]), old_wallet);
    EXPECT_EQ(mode_of(aside[0]), 0600u);
    EXPECT_NE(bytes_of(b), old_wallet);
}

bool contains(const std::vector<std::uint8_t>& haystack, const std::vector<std::uint8_t>& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST_F(LightClientFiles, AfterEncryptAndSaveNoFileHoldsTheSeedInClear) {
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    ASSERT_FALSE(client->save());
    ASSERT_FALSE(client->save());
    const auto seed = *sapling::transparent::entropyFromMnemonic(test::phrase());
    ASSERT_TRUE(contains(bytes_of(w), seed));
    ASSERT_TRUE(contains(bytes_of(b), seed));
    {
        auto wallet = client->wallet().write();
        ASSERT_FALSE(wallet->encrypt("pass word"));
    }
    ASSERT_FALSE(client->save());
    for (const auto& entry : fs::directory_iterator(w.parent_path())) {
        if (entry.is_regular_file()) {
            EXPECT_FALSE(contains(bytes_of(entry.path()), seed)) << entry.path();
        }
    }
    // An unlocked wallet is locked again by the save.
    {
        auto wallet = client->wallet().write();
        ASSERT_FALSE(wallet->unlock("pass word"));
    }
    ASSERT_FALSE(client->save());
    EXPECT_FALSE(client->wallet().read()->is_unlocked());
    ASSERT_FALSE(client->save());
    for (const auto& entry : fs::directory_iterator(w.parent_path())) {
        if (entry.is_regular_file()) {
            EXPECT_FALSE(contains(bytes_of(entry.path()), seed)) << entry.path();
        }
    }
}

}  // namespace
}  // namespace lightclient
