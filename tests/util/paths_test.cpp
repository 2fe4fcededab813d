#include "util/paths.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zentara::util {
namespace {

namespace fs = std::filesystem;

TEST(Paths, FoldersFollowXdgDataHome) {
    setenv("XDG_DATA_HOME", "/tmp/x", 1);
    EXPECT_EQ(getConfigDir(), "/tmp/x/VantorMorvelLite");
    EXPECT_EQ(getAppDataDir(), "/tmp/x/VantorMorvelLite/");
    EXPECT_EQ(getDataDir(), "/tmp/x/Pellin/ZENTARA/");
    EXPECT_EQ(getDaemonDataDir(), "/tmp/x/Pellin/ZENTARA/");
    EXPECT_EQ(getLiteWalletDir(), "/tmp/x/hollinzentaralite/");
    EXPECT_EQ(getLiteWalletFile("main"), "/tmp/x/hollinzentaralite/hollinzentaralite-wallet.dat");
    EXPECT_EQ(getLiteWalletFile("test"), "/tmp/x/hollinzentaralite/testnet3/hollinzentaralite-wallet.dat");
    EXPECT_EQ(getLiteWalletFile("regtest"), "/tmp/x/hollinzentaralite/regtest/hollinzentaralite-wallet.dat");
}

TEST(Paths, WithoutXdgDataHomeTheHomeFolderIsUsed) {
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(getHomeDir(), "/home/u");
    EXPECT_EQ(getConfigDir(), "/home/u/.local/share/VantorMorvelLite");
    EXPECT_EQ(getAppDataDir(), "/home/u/.local/share/VantorMorvelLite/");
    EXPECT_EQ(getDataDir(), "/home/u/.local/share/Pellin/ZENTARA/");
}

TEST(Paths, EveryCallSeesTheCurrentEnvironment) {
    setenv("XDG_DATA_HOME", "/tmp/one", 1);
    EXPECT_EQ(getConfigDir(), "/tmp/one/VantorMorvelLite");
    setenv("XDG_DATA_HOME", "/tmp/two", 1);
    EXPECT_EQ(getConfigDir(), "/tmp/two/VantorMorvelLite");
}

TEST(Paths, NoFolderFunctionCreatesAFolder) {
    const fs::path base = test::makeTempDir("nofolders") / "data";
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    getHomeDir();
    getDataDir();
    getDaemonDataDir();
    getLiteWalletDir();
    getAppDataDir();
    getConfigDir();
    getExecutableDir();
    getResourceDir();
    EXPECT_FALSE(fs::exists(base));
}

TEST(Paths, ExecutableDirIsTheFolderOfThisProgram) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(getExecutableDir(), self.parent_path().string());
    EXPECT_EQ(getResourceDir(), getExecutableDir());
}

}  // namespace
}  // namespace zentara::util
