// What the wallet's window costs while the user does nothing: starts the real program under
// its own Xvfb with a fresh data folder, once per state, and prints CPU cores used, frames
// per second, resident memory and the time from process start to the first presented frame.
//
// Frames are counted from the outside: every present reaches the X server as damage to the
// window. CPU and memory come from /proc, the frame work from perf.log. The figures are
// reports, not a test: the program exits non-zero only when the wallet fails to start.
//
// States d, e, f and h show the default skin's effects in a window nobody looks at: the focus
// taken away, the window unmapped, a focused window a minute after its last input, and the
// window minimised (the bench does what a window manager does: marks it iconic and hidden in
// its properties and unmaps it; Xvfb runs none).
//
// State g is a light wallet in use: the light-server simulator runs on loopback with a funded
// chain, a wallet restored here from a fixed phrase is paid there, and the program opens it,
// syncs, shows the send form, and sends twice from its console (typed as a user types it),
// timing each send to the built transaction (its id in the program's output, before the
// broadcast) and to the simulator's receipt (the payment in its chain). The resident memory is
// printed at each step, split by kind of mapping, with the peak of the sends and the steady
// figure 10 s idle once the form's parameters have been let go.
//
//   window_cost [--program PATH] [--state a|b|c|d|e|f|g|h|all] [--seconds N] [--settle N]
//               [--size WxH] [--shots DIR] [--repeat N] [--settings MEMBERS] [--env NAME=VALUE]
//
// --settings adds members to each state's settings file ('"low_spec_mode": true'), --env
// variables to the program's environment ("LP_NUM_THREADS=4"), --shots saves each state's
// window as a PNG. Frames count at the window's size, so --size sets the size looked for.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "lightlib/lib/litelib.h"
#include "tools/bench/process_memory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Options {
    std::string program = WINDOW_COST_DEFAULT_PROGRAM;
    std::string states = "abc";
    double seconds = 20;
    double settle = 8;  // the start-up toast shows for 6 s after the first frame
    int width = 1600;
    int height = 1000;
    std::string shots;
    int repeat = 1;
    std::string settings;  // more members of the settings file, as JSON text
    std::vector<std::string> env;  // more NAME=VALUE entries for the program
};

// How the window is left before it is measured.
enum class Left {
    Focused,    // focused, its last input a few seconds before
    Unfocused,  // the focus taken away
    Unmapped,   // hidden
    Idle,       // focused, its last input over a minute before
    Sent,       // a light wallet open, synced, one send made (state g)
    Minimized,  // iconified as a window manager does it
};

// The states the window is measured in, each from a fresh data folder.
struct State {
    char id;
    const char* title;
    const char* settings;  // members of the settings file
    bool leaveWalletPages;  // the wallet pages show the loading overlay until a wallet is open
    Left left = Left::Focused;
};

const State kStates[] = {
    {'a', "nothing animating (effects off, no overlay, no toast)",
     R"("theme_effects_enabled": false)", true},
    {'b', "default skin with its animated effects", "", true},
    {'c', "loading overlay showing (effects off)", R"("theme_effects_enabled": false)", false},
    {'d', "default skin, the window unfocused", "", true, Left::Unfocused},
    {'e', "default skin, the window hidden", "", true, Left::Unmapped},
    {'f', "default skin, focused, 62 s after the last input", "", true, Left::Idle},
    {'g', "a light wallet: synced, two sends, idle (effects off)", R"("theme_effects_enabled": false)", false,
     Left::Sent},
    {'h', "default skin, the window minimised", "", true, Left::Minimized},
};

// A window at rest takes a minute without input.
constexpr double kIdleSettleSeconds = 62;

// The children of the run in progress, ended with the bench when it is interrupted.
volatile sig_atomic_t g_program = 0;
volatile sig_atomic_t g_server = 0;
volatile sig_atomic_t g_lightServer = 0;

void onInterrupt(int signal) {
    if (g_program > 0) ::kill(static_cast<pid_t>(g_program), SIGKILL);
    if (g_server > 0) ::kill(static_cast<pid_t>(g_server), SIGKILL);
    if (g_lightServer > 0) ::kill(static_cast<pid_t>(g_lightServer), SIGKILL);
    ::_exit(128 + signal);
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Ends a child: SIGTERM, then SIGKILL after `grace`.
void stop(pid_t pid, std::chrono::milliseconds grace) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const auto end = Clock::now() + grace;
    while (Clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

bool running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

// Runs a program to its end; what it printed on standard output.
std::string runForOutput(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    const pid_t pid = spawn(args, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return out;
}

// The light-server simulator on loopback with a funded chain, and a wallet it has paid.
class LightScenario {
public:
    ~LightScenario() {
        stop(pid_, 5000ms);
        g_lightServer = 0;
    }

    // The simulator's chain and the wallet live under `home`; the wallet is written where the
    // program will look for it (XDG_DATA_HOME of this process, set for the library).
    bool start(const fs::path& home) {
        // Ports from the process id: two benches at once take different ones.
        port_ = 20000 + static_cast<int>(::getpid() % 20000) / 2 * 2;
        const fs::path log = home / "lightd-sim.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        pid_ = spawn({WINDOW_COST_LIGHT_SERVER, "--port", std::to_string(port_), "--control-port",
                      std::to_string(port_ + 1), "--state", (home / "chain.dat").string(), "--block-interval", "2",
                      "--funds", "1000000", "--max-height", "9999"},
                     env, &actions);
        posix_spawn_file_actions_destroy(&actions);
        g_lightServer = pid_;
        const auto begun = Clock::now();
        while (secondsSince(begun) < 60 && running(pid_)) {
            std::ifstream file(log);
            for (std::string line; std::getline(file, line);) {
                if (line.rfind("address ", 0) == 0) address_ = line.substr(8);
            }
            if (!address_.empty()) break;
            std::this_thread::sleep_for(100ms);
        }
        if (address_.empty()) {
            std::fprintf(stderr, "window_cost: the light-server simulator did not start (see %s)\n", log.c_str());
            return false;
        }
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        const std::string seed =
            "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
            "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon art";
        std::string reply = take(litelib_initialize_from_seed(false, url().c_str(), seed.c_str(), 0, 1, true));
        const std::string addresses = take(litelib_execute("addresses", ""));
        take(litelib_execute("save", ""));
        litelib_shutdown();
        const auto at = addresses.find("\"zs");
        if (at == std::string::npos) {
            std::fprintf(stderr, "window_cost: no wallet was made here: %s\n", reply.c_str());
            return false;
        }
        const std::string wallet = addresses.substr(at + 1, addresses.find('"', at + 1) - at - 1);
        // Ten notes, so a send never waits for its change; then blocks enough to spend them.
        std::vector<std::string> pay = {WINDOW_COST_LIGHT_SERVER, "--control-port", std::to_string(port_ + 1), "pay"};
        for (int i = 0; i < 10; ++i) pay.insert(pay.end(), {wallet, "1", "funds"});
        if (runForOutput(pay).find("Paid") == std::string::npos) {
            std::fprintf(stderr, "window_cost: the simulator did not pay the wallet\n");
            return false;
        }
        runForOutput({WINDOW_COST_LIGHT_SERVER, "--control-port", std::to_string(port_ + 1), "mine", "12"});
        const std::string settings = (home / "data" / "VantorMorvelLite" / "settings.json").string();
        runForOutput({WINDOW_COST_LOCAL_PROFILE, settings, url()});
        std::ifstream written(settings);
        const std::string profile((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        if (profile.find(url()) == std::string::npos) {
            std::fprintf(stderr, "window_cost: the settings do not name the simulator\n");
            return false;
        }
        return true;
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& address() const { return address_; }

    // Whether the simulator has been paid `mottis` with the memo "bench".
    bool received(long mottis) const {
        const std::string text =
            runForOutput({WINDOW_COST_LIGHT_SERVER, "--control-port", std::to_string(port_ + 1), "received"});
        return text.find(" " + std::to_string(mottis) + " mottis") != std::string::npos;
    }

private:
    static std::string take(char* text) {
        std::string out = text ? text : "";
        if (text) litelib_free_string(text);
        return out;
    }

    pid_t pid_ = -1;
    int port_ = 0;
    std::string address_;
};

// A private X server; -displayfd lets it pick a free display number.
class Xvfb {
public:
    bool start(int width, int height) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string screen = std::to_string(width + 320) + "x" + std::to_string(height + 80) + "x24";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        pid_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, env, &actions);
        posix_spawn_file_actions_destroy(&actions);
        g_server = pid_;
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (pid_ <= 0 || number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    ~Xvfb() {
        stop(pid_, 5000ms);
        g_server = 0;
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct ProcSample {
    double cpuSeconds = 0;
    long rssKb = 0;
    long peakKb = 0;
};

std::optional<ProcSample> sampleProcess(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // Fields after the command name, which may hold spaces, start at the last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    if (fields.size() < 13) return std::nullopt;
    ProcSample sample;
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    sample.cpuSeconds = (std::stod(fields[11]) + std::stod(fields[12])) / ticks;  // utime, stime
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) sample.rssKb = std::stol(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) sample.peakKb = std::stol(line.substr(6));
    }
    return sample;
}

// Watches the screen of the private X server: presents show as damage, keys go in by XTEST.
class Screen {
public:
    ~Screen() {
        if (display_) XCloseDisplay(display_);
    }

    // Presents are counted at the window size the program is asked for.
    bool open(const std::string& name, int frameWidth, int frameHeight) {
        frameWidth_ = frameWidth;
        frameHeight_ = frameHeight;
        display_ = XOpenDisplay(name.c_str());
        if (!display_) return false;
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) return false;
        int major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &error, &error, &major, &minor)) return false;
        root_ = DefaultRootWindow(display_);
        // Damage on the root window covers everything drawn on the screen (no compositor).
        XDamageCreate(display_, root_, XDamageReportRawRectangles);
        XSync(display_, False);
        return true;
    }

    // Presents seen so far: one present is one run of damage events ending with more == false.
    long frames() {
        pump();
        return frames_;
    }
    void reset() {
        XSync(display_, False);
        pump();
        frames_ = 0;
        firstFrame_.reset();
    }
    std::optional<Clock::time_point> firstFrame() {
        pump();
        return firstFrame_;
    }

    // The largest mapped top-level window: the wallet's.
    Window walletWindow() {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window best = 0;
        long bestArea = 0;
        if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable)
                    continue;
                const long area = static_cast<long>(attributes.width) * attributes.height;
                if (area > bestArea) {
                    bestArea = area;
                    best = children[i];
                }
            }
            XFree(children);
        }
        return best;
    }

    void pressKey(KeySym symbol, int times) {
        const Window window = walletWindow();
        if (window) XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(300ms);
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        for (int i = 0; i < times; ++i) {
            // Dear ImGui 1.86 loses a press released within the same frame: hold it a while.
            XTestFakeKeyEvent(display_, code, True, 0);
            XFlush(display_);
            std::this_thread::sleep_for(150ms);
            XTestFakeKeyEvent(display_, code, False, 0);
            XFlush(display_);
            std::this_thread::sleep_for(150ms);
        }
    }

    // A left click at a point of the wallet's window.
    void click(int x, int y) {
        const Window window = walletWindow();
        XWindowAttributes attributes;
        if (!window || !XGetWindowAttributes(display_, window, &attributes)) return;
        Window child = 0;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates(display_, window, root_, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, 0);
        XFlush(display_);
        std::this_thread::sleep_for(200ms);
        XTestFakeButtonEvent(display_, 1, True, 0);
        XFlush(display_);
        std::this_thread::sleep_for(150ms);
        XTestFakeButtonEvent(display_, 1, False, 0);
        XFlush(display_);
        std::this_thread::sleep_for(300ms);
    }

    // Lower-case letters, digits and spaces, one key at a time.
    void typeText(const std::string& text) {
        for (const char c : text) {
            const KeySym symbol = c == ' ' ? XK_space : XStringToKeysym(std::string(1, c).c_str());
            const KeyCode code = XKeysymToKeycode(display_, symbol);
            XTestFakeKeyEvent(display_, code, True, 0);
            XFlush(display_);
            std::this_thread::sleep_for(40ms);
            XTestFakeKeyEvent(display_, code, False, 0);
            XFlush(display_);
            std::this_thread::sleep_for(40ms);
        }
    }

    // Takes the keyboard focus from every window.
    void dropFocus() {
        XSetInputFocus(display_, None, RevertToNone, CurrentTime);
        XFlush(display_);
    }

    void unmapWallet() {
        if (const Window window = walletWindow()) XUnmapWindow(display_, window);
        XFlush(display_);
    }

    // What a window manager does with a request to iconify: the window's WM_STATE becomes
    // IconicState, its _NET_WM_STATE holds _NET_WM_STATE_HIDDEN, and it is unmapped.
    void minimizeWallet() {
        const Window window = walletWindow();
        if (!window) return;
        const Atom wmState = XInternAtom(display_, "WM_STATE", False);
        const long iconic[2] = {IconicState, None};
        XChangeProperty(display_, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(iconic), 2);
        const Atom netState = XInternAtom(display_, "_NET_WM_STATE", False);
        const Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
        XChangeProperty(display_, window, netState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&hidden), 1);
        XUnmapWindow(display_, window);
        XFlush(display_);
    }

    bool savePng(const std::string& path) {
        const Window window = walletWindow();
        XWindowAttributes attributes;
        if (!window || !XGetWindowAttributes(display_, window, &attributes)) return false;
        XImage* image = XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image) return false;
        std::vector<unsigned char> rgb(static_cast<std::size_t>(attributes.width) * attributes.height * 3);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                unsigned char* out = &rgb[(static_cast<std::size_t>(y) * attributes.width + x) * 3];
                out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
                out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
                out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
            }
        }
        XDestroyImage(image);
        return stbi_write_png(path.c_str(), attributes.width, attributes.height, 3, rgb.data(), attributes.width * 3) != 0;
    }

private:
    void pump() {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != damageEvent_ + XDamageNotify) continue;
            const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&event);
            // A present covers the whole window; mapping, resizing and the root's own repaints
            // damage less, or another size.
            if (damage->more || damage->area.width != frameWidth_ || damage->area.height != frameHeight_) continue;
            ++frames_;
            if (!firstFrame_) firstFrame_ = Clock::now();
        }
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    long frames_ = 0;
    std::optional<Clock::time_point> firstFrame_;
};

// The average of "FRAME_TOTAL" and "Present" over the perf.log reports written after
// `skipBytes`, in milliseconds; negative when there was none.
struct FrameWork {
    double total = -1;
    double present = -1;
    double gap = -1;  // "Loop.IdleGap": from the end of one frame to the start of the next
    int reports = 0;
};

FrameWork readFrameWork(const fs::path& perfLog, std::size_t skipBytes) {
    std::ifstream file(perfLog);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    FrameWork work;
    if (text.size() <= skipBytes) return work;
    std::istringstream lines(text.substr(skipBytes));
    double total = 0, present = 0, gap = 0;
    int totals = 0, presents = 0, gaps = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto avg = line.find("avg=");
        if (avg == std::string::npos) continue;
        const double value = std::atof(line.c_str() + avg + 4) / 1000.0;
        if (line.find("  FRAME_TOTAL ") == 0) {
            total += value;
            ++totals;
        } else if (line.find("  Present ") == 0) {
            present += value;
            ++presents;
        } else if (line.find("  Loop.IdleGap ") == 0) {
            gap += value;
            ++gaps;
        }
    }
    work.reports = totals;
    if (totals) work.total = total / totals;
    if (presents) work.present = present / presents;
    if (gaps) work.gap = gap / gaps;
    return work;
}

std::size_t fileSize(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(size);
}

// The program's own figure: "First frame presented N ms after process start" in its log.
long loggedFirstFrameMs(const fs::path& debugLog) {
    std::ifstream file(debugLog);
    const std::string marker = "First frame presented ";
    for (std::string line; std::getline(file, line);) {
        const auto at = line.find(marker);
        if (at != std::string::npos) return std::atol(line.c_str() + at + marker.size());
    }
    return -1;
}

// The resident memory at one step of state g.
struct Stage {
    std::string name;
    zentara::bench::ProcessMemory memory;
};

struct Result {
    std::vector<Stage> stages;
    std::vector<double> sendSeconds;  // the console's sends, from Enter to the simulator's receipt; -1: none
    std::vector<double> builtSeconds;  // from Enter to the built transaction's id in the program's output
    bool started = false;
    double firstFrameSeconds = -1;
    long loggedFirstFrameMs = -1;
    double cores = 0;
    double fps = 0;
    long steadyKb = 0;
    long peakKb = 0;
    FrameWork work;
};

// Where the console's input line is in a window of the default size, relative to its size.
constexpr double kConsoleInputX = 0.60;
constexpr double kConsoleInputY = 0.897;
// The send form's parameters are let go this long after it closes (LiteProverWarmth).
constexpr auto kLetGoAfter = 20s;

// The transactions the light library has built so far: it writes "Transaction ID: ..." to the
// program's standard output (zentara-stdout.log) once the proofs are made, before it broadcasts.
int transactionsBuilt(const fs::path& streams) {
    std::ifstream file(streams);
    int count = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("Transaction ID: ", 0) == 0) ++count;
    }
    return count;
}

// State g once the window shows: the wallet syncs, the send form opens and closes, the console
// sends twice. False when a send did not reach the simulator.
bool useLightWallet(const Options& options, Screen& screen, pid_t pid, const LightScenario& light,
                    const fs::path& appDir, Result& result) {
    auto sample = [&](const char* name) { result.stages.push_back({name, zentara::bench::readProcessMemory(pid)}); };
    std::this_thread::sleep_for(std::chrono::duration<double>(options.settle));
    sample("synced, on the Overview");
    screen.pressKey(XK_Down, 1);
    std::this_thread::sleep_for(4s);
    sample("the send form open");
    screen.pressKey(XK_Down, 7);
    const auto leftForm = Clock::now();
    std::this_thread::sleep_for(1s);
    zentara::bench::resetPeak(pid);
    // The first send, then a second one: each of its own amount, so the receipts tell them apart.
    const fs::path streams = appDir / "zentara-stdout.log";
    for (const long mottis : {12345L, 12346L}) {
        double seconds = -1;
        double built = -1;
        for (int attempt = 0; attempt < 6 && seconds < 0; ++attempt) {
            screen.click(static_cast<int>(options.width * kConsoleInputX),
                         static_cast<int>(options.height * kConsoleInputY));
            screen.typeText("send " + light.address() + " " + std::to_string(mottis));
            const int builtBefore = transactionsBuilt(streams);
            screen.pressKey(XK_Return, 1);
            // pressKey presses the key 300 ms before it returns (held 150 ms, then a wait as long).
            const auto entered = Clock::now() - 300ms;
            // A wallet still syncing refuses the send: it is typed again. The receipt adds the
            // broadcast and the simulator's block to the build, so the build is timed on its own.
            while (secondsSince(entered) < 30 && running(pid)) {
                if (built < 0 && transactionsBuilt(streams) > builtBefore) built = secondsSince(entered);
                if (light.received(mottis)) {
                    seconds = secondsSince(entered);
                    // Built and received within one look: the build is as late as the receipt.
                    if (built < 0 && transactionsBuilt(streams) > builtBefore) built = seconds;
                    break;
                }
                std::this_thread::sleep_for(built < 0 ? 20ms : 100ms);
            }
        }
        result.sendSeconds.push_back(seconds);
        result.builtSeconds.push_back(built);
        if (seconds < 0) break;
    }
    sample("the sends done (peak: during them)");
    std::this_thread::sleep_until(leftForm + kLetGoAfter + 3s);
    return result.sendSeconds.size() == 2 && result.sendSeconds.back() >= 0;
}

Result measure(const Options& options, const State& state, int run) {
    Result result;
    Xvfb xvfb;
    if (!xvfb.start(options.width, options.height)) {
        std::fprintf(stderr, "window_cost: Xvfb did not start\n");
        return result;
    }
    Screen screen;
    if (!screen.open(xvfb.display(), options.width, options.height)) {
        std::fprintf(stderr, "window_cost: no DAMAGE or XTEST on %s\n", xvfb.display().c_str());
        return result;
    }

    char pattern[] = "/tmp/window_cost.XXXXXX";
    if (!::mkdtemp(pattern)) return result;
    const fs::path home = pattern;
    const fs::path appDir = home / "data" / "VantorMorvelLite";
    fs::create_directories(appDir);
    // The window opens at its saved size, as it does for a returning user; the program keeps
    // no saved size below 1024 x 720, so smaller sizes are asked for by the geometry override.
    const bool savable = options.width >= 1024 && options.height >= 720;
    std::string settings = "{";
    for (const std::string& members : {std::string(state.settings), options.settings}) {
        if (members.empty()) continue;
        if (settings.size() > 1) settings += ", ";
        settings += members;
    }
    if (savable) {
        if (settings.size() > 1) settings += ", ";
        settings += "\"window_width\": " + std::to_string(options.width) +
                    ", \"window_height\": " + std::to_string(options.height);
    }
    std::ofstream(appDir / "settings.json") << settings << "}";
    std::optional<LightScenario> light;
    if (state.left == Left::Sent) {
        light.emplace();
        if (!light->start(home)) {
            fs::remove_all(home);
            return result;
        }
    }

    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "DISPLAY=" + xvfb.display(), "HOME=" + home.string(),
                                    "XDG_DATA_HOME=" + (home / "data").string(), "TZ=UTC"};
    if (!savable) {
        env.push_back("ZENTARA_WIN_GEOM=" + std::to_string(options.width) + "x" + std::to_string(options.height));
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    // The program writes a line or two before it redirects its own streams.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    screen.reset();  // the server's own first painting is not the wallet's
    const auto started = Clock::now();
    const pid_t pid = spawn({options.program}, env, &quiet);
    posix_spawn_file_actions_destroy(&quiet);
    g_program = pid;
    if (pid <= 0) {
        std::fprintf(stderr, "window_cost: cannot start %s\n", options.program.c_str());
        return result;
    }

    while (!screen.firstFrame() && running(pid) && secondsSince(started) < 30) std::this_thread::sleep_for(2ms);
    if (!screen.firstFrame()) {
        std::fprintf(stderr, "window_cost: %s presented no frame within 30 s\n", options.program.c_str());
        stop(pid, 5000ms);
        g_program = 0;
        fs::remove_all(home);
        return result;
    }
    result.started = true;
    result.firstFrameSeconds = std::chrono::duration<double>(*screen.firstFrame() - started).count();

    std::this_thread::sleep_for(1s);
    if (state.leaveWalletPages) screen.pressKey(XK_Down, 4);  // to the contacts page
    if (state.left == Left::Unfocused) screen.dropFocus();
    if (state.left == Left::Unmapped) screen.unmapWallet();
    if (state.left == Left::Minimized) screen.minimizeWallet();
    if (state.left == Left::Sent) {
        if (!useLightWallet(options, screen, pid, *light, appDir, result)) {
            std::fprintf(stderr, "window_cost: the light wallet's send did not reach the simulator\n");
        }
    } else {
        const double settle = state.left == Left::Idle ? std::max(options.settle, kIdleSettleSeconds) : options.settle;
        std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    }

    const fs::path perfLog = appDir / "perf.log";
    const std::size_t perfStart = fileSize(perfLog);
    const auto before = sampleProcess(pid);
    const long framesBefore = screen.frames();
    const auto windowStart = Clock::now();
    long rssSum = 0;
    int rssSamples = 0;
    while (secondsSince(windowStart) < options.seconds && running(pid)) {
        std::this_thread::sleep_for(250ms);
        screen.frames();
        if (const auto sample = sampleProcess(pid)) {
            rssSum += sample->rssKb;
            ++rssSamples;
        }
    }
    const auto after = sampleProcess(pid);
    const double elapsed = secondsSince(windowStart);
    const long frames = screen.frames() - framesBefore;
    if (before && after) {
        result.cores = (after->cpuSeconds - before->cpuSeconds) / elapsed;
        result.peakKb = after->peakKb;
    }
    result.fps = static_cast<double>(frames) / elapsed;
    if (state.left == Left::Sent) result.stages.push_back({"idle, the parameters let go", zentara::bench::readProcessMemory(pid)});
    result.steadyKb = rssSamples ? rssSum / rssSamples : 0;
    result.work = readFrameWork(perfLog, perfStart);
    result.loggedFirstFrameMs = loggedFirstFrameMs(appDir / "zentara-debug.log");

    if (!options.shots.empty()) {
        fs::create_directories(options.shots);
        const std::string path =
            options.shots + "/state_" + state.id + (options.repeat > 1 ? "_" + std::to_string(run) : "") + ".png";
        if (!screen.savePng(path)) std::fprintf(stderr, "window_cost: could not capture %s\n", path.c_str());
    }
    stop(pid, 15000ms);
    g_program = 0;
    fs::remove_all(home);
    return result;
}

void printResult(const State& state, const Result& r) {
    std::printf("(%c) %s\n", state.id, state.title);
    if (!r.started) {
        std::printf("    did not start\n");
        return;
    }
    std::printf("    cores %.3f   fps %.1f   rss steady %.0f MB, peak %.0f MB   first frame %.0f ms (program: %ld ms)\n",
                r.cores, r.fps, static_cast<double>(r.steadyKb) / 1024.0, static_cast<double>(r.peakKb) / 1024.0,
                r.firstFrameSeconds * 1000.0, r.loggedFirstFrameMs);
    for (const Stage& stage : r.stages) {
        std::printf("    %-36s", stage.name.c_str());
        zentara::bench::printProcessMemory("", stage.memory);
        zentara::bench::printAnonymousSplit("                                        ", stage.memory);
    }
    for (std::size_t i = 0; i < r.sendSeconds.size(); ++i) {
        const char* which = i == 0 ? "first send" : "next send";
        if (r.sendSeconds[i] >= 0) {
            std::printf("    %s: %.2f s from Enter to the built transaction, %.2f s to the simulator's receipt\n", which,
                        r.builtSeconds[i], r.sendSeconds[i]);
        } else {
            std::printf("    %s: did not reach the simulator\n", which);
        }
    }
    if (r.work.reports > 0) {
        std::printf("    perf.log (%d report%s): frame work %.2f ms, of it present %.2f ms; %.1f frames/s\n",
                    r.work.reports, r.work.reports == 1 ? "" : "s", r.work.total, r.work.present,
                    r.work.gap >= 0 ? 1000.0 / (r.work.total + r.work.gap) : 0.0);
    }
    std::fflush(stdout);
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--program" && hasValue) {
            options.program = argv[++i];
        } else if (arg == "--state" && hasValue) {
            options.states = argv[++i];
            if (options.states == "all") options.states = "abcdefgh";
        } else if (arg == "--seconds" && hasValue) {
            options.seconds = std::atof(argv[++i]);
        } else if (arg == "--settle" && hasValue) {
            options.settle = std::atof(argv[++i]);
        } else if (arg == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return false;
        } else if (arg == "--shots" && hasValue) {
            options.shots = argv[++i];
        } else if (arg == "--env" && hasValue) {
            options.env.emplace_back(argv[++i]);
        } else if (arg == "--settings" && hasValue) {
            options.settings = argv[++i];
        } else if (arg == "--repeat" && hasValue) {
            options.repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            return false;
        }
    }
    return options.seconds > 0 && options.width > 0 && options.height > 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::signal(SIGHUP, onInterrupt);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: window_cost [--program PATH] [--state a|b|c|d|e|f|g|h|all] [--seconds N] [--settle N] [--size WxH] "
                     "[--shots DIR] [--repeat N] [--settings MEMBERS] [--env NAME=VALUE]\n");
        return 2;
    }
    std::printf("window_cost: %s at %dx%d under Xvfb, %.0f s per state after %.0f s settling\n",
                options.program.c_str(), options.width, options.height, options.seconds, options.settle);
    bool allStarted = true;
    for (const State& state : kStates) {
        if (options.states.find(state.id) == std::string::npos) continue;
        for (int run = 1; run <= options.repeat; ++run) {
            const Result result = measure(options, state, run);
            printResult(state, result);
            allStarted = allStarted && result.started;
        }
    }
    return allStarted ? 0 : 1;
}
