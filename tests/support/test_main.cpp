// Every test process runs with its own HOME and XDG_DATA_HOME below a private scratch
// folder, so no test ever touches the real home; time is UTC and the locale "C", and no
// message box is ever shown.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/quick_exit.h"
#include "support/test_env.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path home = zentara::test::scratchDir() / "home";
    fs::create_directories(home / ".local" / "share");
    fs::create_directories(home / ".config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    // No test may wait for a click: message boxes of the program and its helpers go to stderr.
    setenv("ZENTARA_NO_DIALOGS", "1", 1);
    // Simulators started by a test, or by the program a test runs, end when their starter does.
    setenv("ZENTARA_SIM_TIED_TO_PARENT", "1", 1);
    // Sealing a wallet costs Argon2id over 256 MiB in the program; tests seal with the least
    // libsodium allows, unless a test asks for the real cost (and is labelled slow).
    setenv("ZENTARA_WALLET_KDF_TEST_COST", "1:8192", 0);
    tzset();

    ::testing::InitGoogleMock(&argc, argv);
    const int rc = RUN_ALL_TESTS();

    if (!std::getenv("ZENTARA_KEEP_TEST_DIR")) {
        std::error_code ec;
        fs::remove_all(zentara::test::scratchDir(), ec);
    }
    // The program leaves through _exit once its shutdown is done, while detached workers of the
    // light library (mempool monitors, a last save) may still be winding down; tests leave the
    // same way, so no such thread meets the static destructors of a process that is exiting.
    // A sanitized build still checks for leaks on the way out and fails the test on any.
    std::fflush(stdout);
    std::fflush(stderr);
    zentara::platform::quickExit(rc);
}
