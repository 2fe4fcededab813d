// VantorMorvelLite start-up, as far as the program reaches today: the application folder, the
// single-instance lock, the debug log with the redirected standard streams, and the
// configuration folder. The window and the App take over from here once they exist.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/desktop.h"
#include "util/config_setup.h"
#include "util/file_ops.h"
#include "util/logger.h"
#include "util/paths.h"
#include "util/single_instance.h"

namespace {

constexpr const char* kAppName = "VantorMorvelLite";
constexpr const char* kVersion = "1.1.1";

zentara::util::SingleInstance g_instanceLock("vantormorvellite");

}  // namespace

int main() {
    namespace fs = std::filesystem;
    using zentara::platform::MessageKind;
    using zentara::platform::showMessageBox;

    const std::string dir = zentara::util::getConfigDir();
    std::string error;
    if (!zentara::util::ensureDirectory(dir, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        showMessageBox(MessageKind::Error, kAppName, error);
        return 1;
    }

    // The lock comes before the log is rotated and the standard streams are redirected, so a
    // second start leaves the running instance's files alone.
    if (!g_instanceLock.tryLock()) {
        std::fprintf(stderr, "Another instance of %s is already running.\n", kAppName);
        DEBUG_LOG("Please close the existing instance first.\n");
        showMessageBox(MessageKind::Information, kAppName,
                       std::string("Another instance of ") + kAppName + " is already running.\nPlease close it first.");
        return 1;
    }

    zentara::util::Logger::instance().init((fs::path(dir) / "zentara-debug.log").string());
    const std::string streams = (fs::path(dir) / "zentara-stdout.log").string();
    if (!std::freopen(streams.c_str(), "w", stdout) || !std::freopen(streams.c_str(), "a", stderr)) {
        DEBUG_LOG("[WARN] Could not redirect standard output to %s\n", streams.c_str());
    }

    DEBUG_LOG("%s v%s\n", kAppName, kVersion);
    std::fflush(stdout);

    zentara::util::initConfigDir();

    g_instanceLock.unlock();
    std::fflush(stdout);
    std::fflush(stderr);
    return 0;
}
