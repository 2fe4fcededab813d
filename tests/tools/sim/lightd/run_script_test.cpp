// scripts/run --local --profile-only: the profile the local mode writes, where it writes it,
// without building or starting anything.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/settings.h"
#include "support/test_env.h"
#include "wallet/lite_connection_config.h"

namespace {

TEST(RunScriptLocal, ProfileOnlyWritesTheSimulatorProfileWhereAsked) {
    const auto dir = zentara::test::makeTempDir("local");
    const std::string command = "ZENTARA_BUILD_DIR='" ZENTARA_BINARY_DIR "' ZENTARA_LOCAL_DIR='" + dir.string() +
                                "' ZENTARA_LOCAL_PORT=20123 '" ZENTARA_SOURCE_DIR "/scripts/run' --local --profile-only";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ASSERT_EQ(::pclose(pipe), 0) << output;

    const std::string settings_path = (dir / "data" / "VantorMorvelLite" / "settings.json").string();
    EXPECT_EQ(output, settings_path + "\n");
    zentara::Settings settings;
    ASSERT_TRUE(settings.loadFrom(settings_path));
    const auto chosen = zentara::wallet::selectLiteServer(zentara::wallet::liteConnectionConfigFromSettings(settings));
    EXPECT_EQ(chosen.server.url, "http://127.0.0.1:20123");
    EXPECT_EQ(chosen.server.label, "Local simulator");
    EXPECT_FALSE(std::filesystem::exists(dir / "lightd-sim.log")) << "nothing was started";
}

}  // namespace
