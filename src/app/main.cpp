// VantorMorvelLite: the program entry. Start-up in a fixed order (application folder, the
// single-instance lock, the debug log and the redirected streams, the crash report, SDL, the
// window, Dear ImGui, the App), then the frame loop, which ends the process itself.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "address/payment_uri.h"
#include "address/uri_handover.h"
#include "app/app.h"
#include "app/crash_report.h"
#include "app/frame_loop.h"
#include "app/perf_log.h"
#include "app/startup.h"
#include "app/window_geometry.h"
#include "app/window_shell.h"
#include "daemon/seed_wallet.h"
#include "data/settings.h"
#include "platform/core_dumps.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "rpc/rpc_client.h"
#include "sweep/sweep_capture.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/render/scroll_fade.h"
#include "ui/render/theme_effect_renderers.h"
#include "ui/schema/ui_schema.h"
#include "ui/shell/display_scale.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/widget_state.h"
#include "util/file_ops.h"
#include "util/logger.h"
#include "util/paths.h"
#include "util/single_instance.h"

namespace {

constexpr const char* kAppName = "VantorMorvelLite";
constexpr const char* kVersion = "1.1.1";
constexpr const char* kStartupTitle = "VantorMorvel - Startup Error";
constexpr const char* kDebugLogHint =
    "Please check the debug log at\n~/.local/share/VantorMorvelLite/zentara-debug.log";

zentara::util::SingleInstance g_instanceLock("vantormorvellite");
// Declared after the lock, so an early return closes the socket before the lock goes.
zentara::address::PaymentUriListener g_uriListener;

void startupError(const char* title, const std::string& text) {
    zentara::platform::showMessageBox(zentara::platform::MessageKind::Error, title, text);
}

std::string firstPaymentUri(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (zentara::address::isPaymentUri(argv[i])) return argv[i];
    }
    return {};
}

// Both streams go to one descriptor, emptied at each start, that was opened without following
// what stood at the name.
void redirectStandardStreams(const std::string& path) {
    std::error_code ec;
    std::string kept;
    const int fd = zentara::platform::openFileForAppend(path, ec, &kept);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) {
        if (!ec) ec = std::error_code(errno, std::system_category());
        if (fd >= 0) ::close(fd);
        DEBUG_LOG("[WARN] Could not redirect standard output to %s: %s\n", path.c_str(), ec.message().c_str());
        return;
    }
    if (!kept.empty()) DEBUG_LOG("Kept the folder that stood at %s as %s\n", path.c_str(), kept.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    if (fd > STDERR_FILENO) ::close(fd);
}

zentara::Size savedWindowSize() {
    zentara::Settings settings;
    if (!settings.load()) return zentara::kDefaultWindowSize;
    std::string line;
    const zentara::Size size = zentara::startupWindowSize(settings.window_width, settings.window_height, &line);
    if (!line.empty()) DEBUG_LOG("%s", line.c_str());
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace zentara;
    // Before anything reads a wallet: a core file of an unlocked wallet would hold its seed.
    const platform::CoreDumpGuard coreDumps = platform::disableCoreDumps();

    const std::string dir = util::getConfigDir();
    std::string error;
    if (!util::ensureDirectory(dir, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        platform::showMessageBox(platform::MessageKind::Error, kAppName, error);
        return 1;
    }
    // The folder holds the wallet's settings, contacts and logs, whoever created it.
    ::chmod(dir.c_str(), platform::kPrivateFolderMode);

    // The seed-wallet self-test runs beside a running instance too: it takes no lock, rotates and
    // redirects nothing, and prints its lines where it was started.
    if (const char* smoke = std::getenv("ZENTARA_SEED_CREATE_SMOKE"); smoke && std::string(smoke) == "1") {
        DEBUG_LOG("%s v%s\n", kAppName, kVersion);
        rpc::initHttpGlobal();
        return daemon::runSeedCreateSelfTest();
    }

    // The lock comes before the log is rotated and the standard streams are redirected, so a
    // second start leaves the running instance's files alone. A second start for a payment
    // link hands the link to the running instance and ends quietly.
    const std::string uri = firstPaymentUri(argc, argv);
    const std::string handoverSocket = address::handoverSocketPath("vantormorvellite");
    if (!g_instanceLock.tryLock()) {
        if (!uri.empty()) {
            // The link's own fate, not "already running": it was handed over, or here is why not.
            const address::HandoverReport report = address::handOverPaymentLink(handoverSocket, uri, kAppName);
            if (report.delivered) return 0;
            std::fprintf(stderr, "%s\n", report.message.c_str());
            platform::showMessageBox(platform::MessageKind::Warning, kAppName, report.message);
            return 1;
        }
        std::fprintf(stderr, "Another instance of %s is already running.\n", kAppName);
        DEBUG_LOG("Please close the existing instance first.\n");
        platform::showMessageBox(platform::MessageKind::Information, kAppName,
                                 std::string("Another instance of ") + kAppName + " is already running.\nPlease close it first.");
        return 1;
    }

    util::Logger::instance().init((fs::path(dir) / "zentara-debug.log").string());
    const int swept = platform::removeAtomicWriteTemporaries(dir);
    if (swept > 0) DEBUG_LOG("Removed %d temporary file(s) left by an interrupted save\n", swept);
    const std::string streams = (fs::path(dir) / "zentara-stdout.log").string();
    const std::string layout = (fs::path(dir) / "imgui.ini").string();
    redirectStandardStreams(streams);
    installCrashHandler(dir);
    rpc::initHttpGlobal();
    std::string handoverError;
    const bool listening = g_uriListener.start(
        handoverSocket,
        [] {
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
        },
        &handoverError);
    if (!listening) DEBUG_LOG("Payment links from later starts cannot be received: %s\n", handoverError.c_str());

    DEBUG_LOG("%s v%s\n", kAppName, kVersion);
    DEBUG_LOG("Built with Dear ImGui %s\n", IMGUI_VERSION);
    if (!coreDumps.ok()) DEBUG_LOG("[WARN] Core dumps stay possible: %s\n", coreDumps.error.c_str());
    std::fflush(stdout);

    if (!initVideo()) {
        startupError(kStartupTitle, std::string("Failed to initialize SDL. ") + kDebugLogHint);
        return 1;
    }
    const Size size = savedWindowSize();

    Platform platform;
    if (!createMainWindow(platform, size.width, size.height, error)) {
        if (error == "graphics") {
            startupError("VantorMorvel - Graphics Error",
                         std::string("Failed to initialize OpenGL 3.3.\nPlease ensure your graphics drivers are up to "
                                     "date.\n\nCheck the debug log at\n") +
                             "~/.local/share/VantorMorvelLite/zentara-debug.log");
        } else {
            startupError(kStartupTitle, std::string("Failed to create window. ") + kDebugLogHint);
        }
        SDL_Quit();
        return 1;
    }
    initImGui(platform, layout);
    if (ImGuiAcrylic::Init()) {
        DEBUG_LOG("Acrylic effects initialized (OpenGL)\n");
    } else {
        DEBUG_LOG("Acrylic effects not available (will use fallback colors)\n");
    }
    ui::ThemeEffects::SetUiScaleSource([] { return ui::displayScale().ui(); });
    ui::SetScrollFadeHooks([] { return ui::OverlayScrimCapturing; }, [] { ui::AnimationActive = true; });
    fitWindowToDisplay(platform.window);
    winLog("STARTUP  savedSize=%dx%d  currentDpiScale=%.3f", size.width, size.height, ui::displayScale().display);
    LogWindowMetrics(platform.window, "  startup");

    auto app = std::make_unique<App>();
    if (!app->init()) {
        std::fprintf(stderr, "Failed to initialize application!\n");
        startupError(kStartupTitle, std::string("Failed to initialize application. ") + kDebugLogHint);
        app.reset();  // its textures go while the GL context still exists
        ShutdownPlatform(platform.window, platform.gl);
        return 1;
    }
    if (app->skinBackgroundTexture()) {
        if (!platform.backdropActive) {
            ui::SetBackdropActive(true);
            ui::UISchema::instance().applyColors();
        }
        platform.backdropActive = true;
    }
    PerfLog::instance().open((fs::path(dir) / "perf.log").string(), 300);
    SDL_Window* window = platform.window;
    app->setPaymentUriSource([] { return g_uriListener.take(); }, [window] { SDL_RaiseWindow(window); });
    if (!uri.empty()) {
        DEBUG_LOG("Processing payment URI: %s\n", uri.c_str());
        app->handlePaymentUri(uri);
    }

    LiveResizeContext resize{platform.window, app.get(), platform.backdropActive, &platform.gl};
    SDL_AddEventWatch(OnLiveResizeEvent, &resize);

    FrameLoop loop(platform.window, platform.gl, *app, platform.backdropActive);
    loop.onFrameDrawn = [&] { CaptureSweepFrameIfPending(*app, platform.gl.width, platform.gl.height); };
    loop.run();
    RunExitSequence(platform.window, platform.gl, *app, resize, [] {
        g_uriListener.stop();
        g_instanceLock.unlock();
    });
}
