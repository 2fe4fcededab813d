/*
 * Starts small real programs and checks how they are spawned, fed, read, waited for and ended.
 * Tests that need a running child go through start, then talk to it over its pipes and collect its
 * exit status, while runCapture does the whole round in one call. Where a child must first set
 * itself up, the test reads a line from it before acting. Limits meant to run out are milliseconds
 * long and upper bounds a minute, so a slow machine does not fail them.
 */
#include "platform/process.h"

#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zentara::platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Reads until end of file, which comes only when no process holds the pipe's write end any more,
// so it blocks as long as the child runs with it open. An interrupted read is retried; another
// error ends the loop like end of file, and what was read so far is returned.
std::string readAll(UniqueFd& fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// Throws because gtest's fatal assertions work only in functions returning void; the exception
// fails the calling test.
Process start(SpawnOptions options) {
    std::error_code ec;
    auto process = Process::spawn(options, ec);
    if (!process) throw std::runtime_error("spawn failed: " + ec.message());
    return std::move(*process);
}

TEST(PlatformProcess, SplitsCommandLines) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    // Quotes group text without ending a word, so pre"mid dle"post stays one word and "" gives an
    // empty one. Shell characters such as ; | and $ stay plain text.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"where nvidia-smi", {"where", "nvidia-smi"}},
        {"  xmrig   --version ", {"xmrig", "--version"}},
        {R"("C:/Program Files/x.exe" -a)", {"C:/Program Files/x.exe", "-a"}},
        {R"(a "" b)", {"a", "", "b"}},
        {R"(say \"hi\")", {"say", "\"hi\""}},
        {R"(pre"mid dle"post)", {"premid dlepost"}},
        {"a;b|c $HOME", {"a;b|c", "$HOME"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.words) << c.line;
}

// printf repeats its format for each argument, so the bars show where each one ended. A shell in
// between would have expanded $HOME and cut the line at the semicolon.
TEST(PlatformProcess, ArgumentsReachTheProgramUnchanged) {
    const CaptureResult r = runCapture({"printf", "%s|", "a b", "$HOME", "*", "x;y"}, false);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.output, "a b|$HOME|*|x;y|");
    EXPECT_TRUE(r.status.exited);
    EXPECT_EQ(r.status.code, 0);
}

TEST(PlatformProcess, ReportsExitCodesAndSignals) {
    Process exits = start({.argv = {"sh", "-c", "exit 3"}});
    const auto status = exits.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 3);

    Process killed = start({.argv = {"sleep", "30"}});
    ASSERT_TRUE(killed.signal(SIGKILL));
    const auto ended = killed.wait();
    ASSERT_TRUE(ended.has_value());
    EXPECT_FALSE(ended->exited);
    EXPECT_EQ(ended->signal, SIGKILL);
    // As in a shell, death by signal gives 128 plus its number: 137 for SIGKILL.
    EXPECT_EQ(ended->code, 128 + SIGKILL);
    // The child has been reaped and its pid may be reused, so signal must refuse.
    EXPECT_FALSE(killed.signal(SIGTERM));
}

TEST(PlatformProcess, MissingProgramIsNotStarted) {
    std::error_code ec;
    EXPECT_FALSE(Process::spawn({.argv = {"zentara-no-such-program"}}, ec).has_value());
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(Process::spawn({.argv = {"/nonexistent/dir/prog"}}, ec).has_value());
    EXPECT_FALSE(Process::spawn({.argv = {}}, ec).has_value());
    EXPECT_FALSE(runCapture({"zentara-no-such-program"}, true).started);
}

TEST(PlatformProcess, ChildGetsOnlyItsStandardStreams) {
    // A descriptor opened without close-on-exec, like the debug log's stream.
    const fs::path leaky = test::makeTempDir("fds") / "zentara-debug.log";
    const int fd = ::open(leaky.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const CaptureResult r = runCapture({"ls", "-l", "/proc/self/fd/"}, false);
    ::close(fd);
    ASSERT_TRUE(r.started);
    EXPECT_NE(r.output.find(" 0 -> "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(leaky.string()), std::string::npos) << r.output;
    // The first and last match are at the same place only if there is no second one. Standard
    // error is not merged here, so it must not be a pipe.
    EXPECT_EQ(r.output.find("pipe:"), r.output.rfind("pipe:")) << "only standard output is a pipe\n" << r.output;
}

TEST(PlatformProcess, WaitHonoursItsTimeLimit) {
    Process p = start({.argv = {"sleep", "600"}});
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(p.wait(milliseconds(100)).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::minutes(1));
    EXPECT_TRUE(p.running());
    const ExitStatus status = p.terminate(std::chrono::minutes(1));
    EXPECT_EQ(status.signal, SIGTERM);
    EXPECT_FALSE(p.running());
}

TEST(PlatformProcess, TerminateEscalatesToKill) {
    // Ignores SIGTERM; its own process group lets SIGKILL reach the loop's children too.
    Process p = start({.argv = {"sh", "-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"},
                       .newProcessGroup = true});
    // Waits until the trap is set; a SIGTERM sent earlier would end the shell at once. The six
    // bytes are "ready" and its newline.
    char ready[6] = {};
    ASSERT_EQ(::read(p.stdoutPipe().get(), ready, 6), 6);
    const ExitStatus status = p.terminate(milliseconds(200));
    EXPECT_EQ(status.signal, SIGKILL);
}

TEST(PlatformProcess, PipesCarryStandardInputAndOutput) {
    Process cat = start({.argv = {"cat"}, .stdinMode = ChildStream::Pipe});
    const std::string text = "line one\nline two\n";
    ASSERT_EQ(::write(cat.stdinPipe().get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // cat ends at end of file on its input; with this end left open, readAll below would never
    // return.
    cat.stdinPipe().reset();
    EXPECT_EQ(readAll(cat.stdoutPipe()), text);
    EXPECT_EQ(cat.wait()->code, 0);

    Process both = start({.argv = {"sh", "-c", "echo out; echo err >&2"}, .stderrMode = ChildStream::Pipe});
    // Reading one pipe to its end before the other works because the output is tiny. A child that
    // filled the standard error pipe would block while this read waits.
    EXPECT_EQ(readAll(both.stdoutPipe()), "out\n");
    EXPECT_EQ(readAll(both.stderrPipe()), "err\n");
    both.wait();
}

TEST(PlatformProcess, WorkingFolderAndEnvironment) {
    // The child may print its folder with links resolved, so the expected path is resolved too.
    const fs::path dir = fs::canonical(test::makeTempDir("cwd"));
    const CaptureResult r = [&] {
        Process p = start({.argv = {"sh", "-c", "pwd; echo \"$ZENTARA_PROBE\""},
                           .workingDir = dir.string(),
                           .env = {"ZENTARA_PROBE=set for the child"}});
        CaptureResult out;
        out.output = readAll(p.stdoutPipe());
        out.status = *p.wait();
        return out;
    }();
    EXPECT_EQ(r.output, dir.string() + "\nset for the child\n");
}

TEST(PlatformProcess, CaptureCollectsLargeOutputWhole) {
    // More than the default 65536 bytes of a Linux pipe, so head can finish only if the capture
    // reads while it runs.
    const CaptureResult r = runCapture({"head", "-c", "100000", "/dev/zero"}, false);
    EXPECT_EQ(r.output, std::string(100000, '\0'));
    EXPECT_EQ(r.status.code, 0);
}

TEST(PlatformProcess, CaptureMergesStandardErrorOnlyWhenAsked) {
    const std::vector<std::string> argv = {"sh", "-c", "echo problem >&2"};
    EXPECT_EQ(runCapture(argv, false).output, "");
    EXPECT_EQ(runCapture(argv, true).output, "problem\n");
}

TEST(PlatformProcess, CaptureTimeLimitEndsTheChild) {
    const auto began = std::chrono::steady_clock::now();
    const CaptureResult r = runCapture({"sleep", "600"}, false, milliseconds(150));
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.status.signal, SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::minutes(1));
}

TEST(PlatformProcess, DroppedChildIsReapedInTheBackground) {
    pid_t pid = 0;
    {
        Process p = start({.argv = {"sleep", "0.2"}});
        pid = p.pid();
    }
    // A zombie keeps its /proc entry until it is reaped, so the entry's disappearance shows that
    // someone waited for the dropped child.
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    EXPECT_TRUE(zentara::test::waitFor([&] { return !fs::exists(status); })) << "the child was left as a zombie";
}

TEST(PlatformProcess, ReadAvailableNeverBlocks) {
    Process p = start({.argv = {"sh", "-c", "echo first; read line; echo \"$line\""}, .stdinMode = ChildStream::Pipe});
    std::string out;
    // True with nothing added means the pipe is open but still empty, so this polls until the
    // first line arrives.
    zentara::test::waitFor([&] {
        EXPECT_TRUE(readAvailable(p.stdoutPipe().get(), out));
        return !out.empty();
    });
    EXPECT_EQ(out, "first\n");
    EXPECT_TRUE(readAvailable(p.stdoutPipe().get(), out)) << "nothing waiting, still open";
    ASSERT_EQ(::write(p.stdinPipe().get(), "second\n", 7), 7);
    // With the child gone its last line still lies in the pipe, so the next call both appends it
    // and reports the end.
    p.wait();
    EXPECT_FALSE(readAvailable(p.stdoutPipe().get(), out)) << "closed after the rest";
    EXPECT_EQ(out, "first\nsecond\n");
}

TEST(PlatformProcess, EndsProcessesFoundByPid) {
    Process polite = start({.argv = {"sleep", "600"}});
    EXPECT_TRUE(processAlive(polite.pid()));
    EXPECT_FALSE(waitForProcessExit(polite.pid(), milliseconds(50)));
    EXPECT_TRUE(terminateProcess(polite.pid(), std::chrono::minutes(1)));
    EXPECT_FALSE(processAlive(polite.pid())) << "ended, though not reaped yet";
    EXPECT_EQ(polite.wait()->signal, SIGTERM);

    // Without a process group of its own only the shell is killed; the sleep it was running ends
    // by itself within 0.05 seconds.
    Process stubborn = start({.argv = {"sh", "-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"}});
    char ready[6] = {};
    ASSERT_EQ(::read(stubborn.stdoutPipe().get(), ready, 6), 6);
    EXPECT_TRUE(terminateProcess(stubborn.pid(), milliseconds(200)));
    EXPECT_EQ(stubborn.wait()->signal, SIGKILL);

    // To kill, 0 and negative numbers mean groups of processes, so they must not pass for a living
    // pid.
    EXPECT_FALSE(processAlive(0));
    EXPECT_FALSE(processAlive(-1));
}

TEST(PlatformProcess, FindsExecutablesAlongPath) {
    const fs::path dir = test::makeTempDir("path");
    test::writeFile(dir / "tool", "#!/bin/sh\n");
    test::writeFile(dir / "data", "not executable");
    fs::permissions(dir / "tool", fs::perms::owner_all);
    // The system folders stay on the path so that sh is still found, while data, though in the
    // first folder, lacks the execute permission.
    setenv("PATH", (dir.string() + ":/usr/bin:/bin").c_str(), 1);
    EXPECT_EQ(findExecutable("tool"), (dir / "tool").string());
    EXPECT_FALSE(findExecutable("data").has_value());
    EXPECT_FALSE(findExecutable("zentara-no-such-program").has_value());
    EXPECT_TRUE(findExecutable("sh").has_value());
    EXPECT_EQ(findExecutable((dir / "tool").string()), (dir / "tool").string());
    EXPECT_FALSE(findExecutable("").has_value());
}

}  // namespace
}  // namespace zentara::platform
