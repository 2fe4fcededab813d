// The program as a whole, started as a process under the test's display.
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_env.h"
#include "app/test_waits.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = std::string(ZENTARA_BINARY_DIR) + "/src/app/vantormorvellite";

using test::kMustCome;

// One started program with its own data folder.
class Program {
public:
    explicit Program(const fs::path& dataHome, const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env = test::environmentWithDataHome(dataHome);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        pid_ = test::spawnTiedToTest({kProgram}, std::move(env));
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            wait(kMustCome);
        }
    }

    bool started() const { return pid_ > 0; }
    void signal(int number) { ::kill(pid_, number); }

    // The wait status, or -1 when the program still runs after `limit`.
    int wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        dataHome_ = test::makeTempDir("program");
        appDir_ = dataHome_ / "VantorMorvelLite";
        fs::create_directories(appDir_);
    }

    // Waits until the debug log holds `text`.
    bool waitForLog(const std::string& text, std::chrono::milliseconds limit = kMustCome) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (fs::exists(appDir_ / "zentara-debug.log") &&
                test::readFile(appDir_ / "zentara-debug.log").find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void writeSettings(const std::string& json) const { test::writeFile(appDir_ / "settings.json", json); }

    fs::path dataHome_;
    fs::path appDir_;
};

TEST_F(ProgramTest, CloseRequestExitsCleanlyAndSavesTheWindowSize) {
    // The node back-end, which this edition never connects: the light wallet's first run, with
    // no wallet made, would draw a still page and no frames to report.
    writeSettings(R"({"window_width": 1023, "window_height": 900, "window_opacity": 1.0, "theme_effects_enabled": false,)"
                  R"( "lite_wallet": {"rollout_override": "force_off"}})");
    Program program(dataHome_);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitForLog("Initialization complete"));
    EXPECT_TRUE(waitForLog("Ignored saved window size 1023x900 (below 1024x720 minimum) \xE2\x80\x94 using default 1200x720"));

    // Disconnected, the node's overview shows the loading overlay, whose spinner keeps the loop
    // drawing; Xvfb's presents return at once, and the loop holds itself to the 60 Hz it
    // assumes. A report of the frames' times comes every 300 frames (5 s at that rate, longer
    // when the machine is busy). The close request then exits after at least a second.
    const fs::path perfLog = appDir_ / "perf.log";
    ASSERT_TRUE(test::waitFor([&] { return test::readFile(perfLog).find("Loop.IdleGap") != std::string::npos; }, kMustCome))
        << "no report of the frames in " << perfLog;
    const auto requested = std::chrono::steady_clock::now();
    program.signal(SIGTERM);
    // The wait only bounds a hang: a sanitized build on a loaded machine winds down slowly.
    const int status = program.wait(kMustCome);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - requested, 1s);

    const std::string settings = test::readFile(appDir_ / "settings.json");
    EXPECT_NE(settings.find("\"window_width\": 1200"), std::string::npos);
    EXPECT_NE(settings.find("\"window_height\": 720"), std::string::npos);

    // Each report's frames and the pauses between them give the rate the window was drawn at.
    const std::string perf = test::readFile(appDir_ / "perf.log");
    auto average = [&perf](std::size_t from, const std::string& phase) {
        const auto line = perf.find("  " + phase + " ", from);
        if (line == std::string::npos) return -1.0;
        return std::stod(perf.substr(perf.find("avg=", line) + 4));
    };
    int reports = 0;
    for (auto report = perf.find("\n--- "); report != std::string::npos; report = perf.find("\n--- ", report + 1)) {
        const double frame = average(report, "FRAME_TOTAL");
        const double gap = average(report, "Loop.IdleGap");
        if (frame < 0 || gap < 0) continue;
        ++reports;
        EXPECT_LE(1e6 / (frame + gap), 63.0) << perf;
    }
    EXPECT_GE(reports, 1) << perf;
}

TEST_F(ProgramTest, GeometryOverrideWinsOverTheRestoredSize) {
    writeSettings(R"({"window_width": 1300, "window_height": 800})");
    Program program(dataHome_, {"ZENTARA_WIN_GEOM=1100x760"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitForLog("Initialization complete"));
    EXPECT_TRUE(waitForLog("Restored window size from settings: 1300x800"));
    program.signal(SIGTERM);
    const int status = program.wait(kMustCome);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    const std::string settings = test::readFile(appDir_ / "settings.json");
    EXPECT_NE(settings.find("\"window_width\": 1100"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"window_height\": 760"), std::string::npos);
}

TEST_F(ProgramTest, SecondInstanceLeavesWithCodeOne) {
    Program first(dataHome_);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitForLog("Initialization complete"));
    const std::string logBefore = test::readFile(appDir_ / "zentara-debug.log");

    // With a display, the notice would be a modal box nobody clicks: the switch sends it to stderr.
    // A start that waited for anything (a box, the lock) would be killed at the limit, which
    // reads as no exit code 1.
    const fs::path streams = dataHome_ / "second.out";
    const std::string command = "ZENTARA_NO_DIALOGS=1 XDG_DATA_HOME='" + dataHome_.string() + "' timeout -s KILL " +
                                std::to_string(kMustCome.count()) + " '" + kProgram + "' > '" + streams.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string output = test::readFile(streams);
    EXPECT_NE(output.find("VantorMorvelLite: Another instance of VantorMorvelLite is already running.\nPlease close it "
                          "first."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Please close the existing instance first."), std::string::npos) << output;
    EXPECT_NE(output.find("Another instance of VantorMorvelLite is already running."), std::string::npos);
    // The running instance's debug log was neither rotated nor emptied.
    EXPECT_EQ(test::readFile(appDir_ / "zentara-debug.log").rfind(logBefore, 0), 0u);

    first.signal(SIGTERM);
    EXPECT_NE(first.wait(kMustCome), -1);
}

// A second start for a payment link hands it over and leaves quietly; the running wallet
// opens its send page with it.
TEST_F(ProgramTest, ASecondStartHandsItsPaymentLinkToTheRunningInstance) {
    const std::string link =
        "znta:zs1m9fwvwlr90tz7ftxr7pj2chzz4u8h08e7feqs6njh0xmgpzexzvgzyn2q4f28lh8ffdckre90r9?amount=1.5&memo=hi";
    auto secondStart = [&](const std::string& argument, std::string* output) {
        const fs::path streams = dataHome_ / "second.out";
        // A start that wrongly became the running wallet would never end on its own.
        const std::string command = "ZENTARA_NO_DIALOGS=1 XDG_DATA_HOME='" + dataHome_.string() + "' timeout -s KILL " +
                                    std::to_string(kMustCome.count()) + " '" + kProgram + "' '" + argument + "' > '" +
                                    streams.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        *output = test::readFile(streams);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const fs::path socket = appDir_ / "vantormorvellite.sock";
    {
        Program first(dataHome_);
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(waitForLog("Initialization complete"));
        ASSERT_TRUE(fs::is_socket(socket));
        EXPECT_EQ(test::fileMode(socket) & 0777, 0600u);

        std::string output;
        EXPECT_EQ(secondStart(link, &output), 0);
        EXPECT_EQ(output.find("Please close it first."), std::string::npos) << output;
        EXPECT_TRUE(waitForLog("[App] Payment request loaded for 1.50000000 ZNTA"));

        // Not a payment link: the second start is refused as before.
        EXPECT_EQ(secondStart("http:x", &output), 1);
        EXPECT_NE(output.find("Another instance of VantorMorvelLite is already running."), std::string::npos);

        // A link refused for what it holds says so, not "already running".
        const std::string address = link.substr(0, link.find('?'));
        EXPECT_EQ(secondStart(address + "?memo=" + std::string(600, 'm'), &output), 1);
        EXPECT_NE(output.find("This payment link was not opened: Memo too long: 600 bytes, at most 512."),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find("Please close it first."), std::string::npos) << output;
        EXPECT_EQ(output.find("Please close the existing instance first."), std::string::npos) << output;

        // Another process of the user holding the hand-over socket delays no second start.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un at{};
            at.sun_family = AF_UNIX;
            std::snprintf(at.sun_path, sizeof at.sun_path, "%s", socket.c_str());
            if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) ::_exit(2);
            (void)::write(ready[1], "r", 1);
            ::pause();
            ::_exit(0);
        }
        ASSERT_GT(holder, 0);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        const std::string held = address + "?amount=2.5";
        EXPECT_EQ(secondStart(held, &output), 0) << output;
        EXPECT_TRUE(waitForLog("[App] Payment request loaded for 2.50000000 ZNTA"));
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);

        // A killed instance leaves its socket behind.
        first.signal(SIGKILL);
        EXPECT_NE(first.wait(kMustCome), -1);
        EXPECT_TRUE(fs::exists(socket));
    }
    // The next start's own log line, not the killed one's.
    fs::remove(appDir_ / "zentara-debug.log");
    Program next(dataHome_);
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(waitForLog("Initialization complete"));
    std::string output;
    EXPECT_EQ(secondStart(link, &output), 0) << output;
    next.signal(SIGTERM);
    const int status = next.wait(kMustCome);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_FALSE(fs::exists(socket));
}

TEST_F(ProgramTest, EverythingWrittenUnderTheDataFolderIsPrivate) {
    // What an older version, or another tool, left readable: the folder and a temporary from a kill.
    fs::permissions(appDir_, fs::perms(0755));
    test::writeFile(appDir_ / "settings.json.tmp-Ab12cD", "{\"theme\": \"half a save");
    Program program(dataHome_);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitForLog("Initialization complete"));
    program.signal(SIGTERM);
    const int status = program.wait(kMustCome);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));

    EXPECT_FALSE(fs::exists(appDir_ / "settings.json.tmp-Ab12cD"));
    EXPECT_TRUE(fs::exists(appDir_ / "settings.json"));
    EXPECT_TRUE(fs::exists(appDir_ / "imgui.ini"));
    std::vector<std::string> open;
    for (auto it = fs::recursive_directory_iterator(dataHome_); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_symlink() && (test::fileMode(it->path()) & 077) != 0) open.push_back(it->path().string());
    }
    EXPECT_TRUE(open.empty()) << ::testing::PrintToString(open);
}

// The program makes the layout file empty ahead of Dear ImGui (to make it private), and a crash
// can leave it empty or cut short; the library reads an empty one past its end.
TEST_F(ProgramTest, StartsWithAnEmptyOrOneByteLayoutFile) {
    for (const std::string& layout : {std::string(), std::string("[")}) {
        SCOPED_TRACE(layout.size());
        dataHome_ = test::makeTempDir("program-layout");
        appDir_ = dataHome_ / "VantorMorvelLite";
        fs::create_directories(appDir_);
        test::writeFile(appDir_ / "imgui.ini", layout);
        Program program(dataHome_);
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(waitForLog("First frame presented"));
        program.signal(SIGTERM);
        const int status = program.wait(kMustCome);
        ASSERT_TRUE(status != -1 && WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(test::readFile(appDir_ / "imgui.ini").find("[Window]"), std::string::npos)
            << "the layout is written again at exit";
        EXPECT_EQ(test::fileMode(appDir_ / "imgui.ini") & 0777, 0600u);
    }
}

TEST_F(ProgramTest, SegfaultWritesTheCrashBlock) {
    Program program(dataHome_);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitForLog("Initialization complete"));
    program.signal(SIGSEGV);
    const int status = program.wait(kMustCome);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string crash = test::readFile(appDir_ / "zentara-crash.log");
    EXPECT_NE(crash.find("=== CRASH at PID "), std::string::npos);
    EXPECT_NE(crash.find("Exception code: 0x0000000B"), std::string::npos);
    EXPECT_NE(crash.find("=== END CRASH INFO ==="), std::string::npos);
    EXPECT_TRUE(waitForLog("=== CRASH DETECTED ==="));
}

}  // namespace
}  // namespace zentara
