// The hand-over of payment links from a second start to the running program.
#include "address/uri_handover.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/test_env.h"

namespace zentara::address {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A link that also parses, for the second start's own check.
constexpr const char* kValidLink =
    "znta:zs1m9fwvwlr90tz7ftxr7pj2chzz4u8h08e7feqs6njh0xmgpzexzvgzyn2q4f28lh8ffdckre90r9?amount=1.5&memo=hi";
constexpr const char* kLink = "znta:zs1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq?amount=1.5&memo=hi";

int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends raw bytes and returns the one-byte answer (0 when none came); a '1' is confirmed, as a
// second start does, unless `confirm` is false.
char sendRaw(const std::string& path, const std::string& bytes, bool confirm = true) {
    const int fd = connectTo(path);
    char answer = 0;
    if (fd >= 0) {
        // A refusal may come before the line is read, so a failed send still reads the answer.
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (::recv(fd, &answer, 1, 0) != 1) answer = 0;
        if (answer == '1' && confirm) (void)::send(fd, "1", 1, MSG_NOSIGNAL);
        ::close(fd);
    }
    return answer;
}

std::size_t countLines(const test::LogCapture& log, const std::string& prefix) {
    const auto messages = log.messages();
    return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(),
                                                  [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }));
}

using test::waitFor;

// Waits a busy machine may need for a hand-over that must go through; the program's own are
// tried where a test is about them.
constexpr auto kPatient = 1min;

// The links the listener queued, once `count` have come (a confirmed link is queued as soon as
// the listener reads the confirmation, a moment after the second start reported it).
std::vector<std::string> takeLinks(PaymentUriListener& listener, std::size_t count) {
    std::vector<std::string> links;
    waitFor([&] {
        for (std::string& link : listener.take()) links.push_back(std::move(link));
        return links.size() >= count;
    });
    return links;
}

class HandoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::makeTempDir("handover");
        path_ = handoverSocketPath("vantormorvellite", dir_.string());
        ASSERT_FALSE(path_.empty());
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(HandoverTest, ALinkSentByASecondStartIsQueuedAndWakesTheLoop) {
    std::atomic<int> wakes{0};
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, [&] { ++wakes; }));
    EXPECT_EQ(path_, (dir_ / "vantormorvellite.sock").string());
    EXPECT_EQ(test::fileMode(path_) & 0777, 0600u);

    EXPECT_EQ(forwardPaymentUri(path_, kLink, kPatient, kPatient), HandoverOutcome::Delivered);
    const std::vector<std::string> links = takeLinks(listener, 1);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], kLink);
    EXPECT_TRUE(waitFor([&] { return wakes.load() == 1; }));
    EXPECT_TRUE(listener.take().empty());

    listener.stop();
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(HandoverTest, LinesThatAreNotPaymentLinksChangeNothing) {
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, {}));
    const std::string longest = "znta:" + std::string(kHandoverMaxBytes - 5, 'a');
    struct Case {
        const char* what;
        std::string bytes;
        char answer;
    };
    const Case cases[] = {
        {"another scheme", "http:x\n", '0'},
        {"4097 bytes", "znta:" + std::string(kHandoverMaxBytes - 4, 'a') + "\n", '0'},
        {"a control byte", "znta:zs1abc\x01?amount=1\n", '0'},
        {"an escape sequence", "znta:zs1abc\x1b[2J\n", '0'},
        {"no line end", "znta:zs1abc", '0'},
        {"an empty line", "\n", '0'},
        {"4096 bytes", longest + "\n", '1'},
    };
    for (const Case& c : cases) EXPECT_EQ(sendRaw(path_, c.bytes), c.answer) << c.what;
    const std::vector<std::string> links = takeLinks(listener, 1);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], longest);
    EXPECT_EQ(forwardPaymentUri(path_, "http:x", 100ms), HandoverOutcome::NotAPaymentLink);
}

TEST_F(HandoverTest, ASocketLeftByAKilledInstanceIsReplaced) {
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);  // the file stays, with nobody listening
    }
    ASSERT_TRUE(fs::exists(path_));
    EXPECT_EQ(forwardPaymentUri(path_, kLink, 150ms), HandoverOutcome::NotListening);
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, {}));
    EXPECT_EQ(forwardPaymentUri(path_, kLink, kPatient, kPatient), HandoverOutcome::Delivered);
    EXPECT_EQ(takeLinks(listener, 1).size(), 1u);
}

TEST_F(HandoverTest, ASecondStartWaitsForAFirstThatIsStillStarting) {
    PaymentUriListener listener;
    std::thread late([&] {
        std::this_thread::sleep_for(300ms);
        listener.start(path_, {});
    });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(forwardPaymentUri(path_, kLink, 10min, kPatient), HandoverOutcome::Delivered);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1min) << "delivered once the first copy listens";
    late.join();
    EXPECT_EQ(takeLinks(listener, 1).size(), 1u);
}

TEST_F(HandoverTest, NothingListeningGivesUpAfterThePatience) {
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(forwardPaymentUri(path_, kLink, 3s), HandoverOutcome::NotListening);
    const auto spent = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(spent, 3s);
    EXPECT_LT(spent, 1min) << "nothing will ever listen";
}

TEST_F(HandoverTest, AnotherUserIsRefusedEvenWhenTheSocketLetsThemIn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // A folder the other user can reach; the test's own scratch folder is private.
    char open[] = "/tmp/handover-XXXXXX";
    ASSERT_NE(::mkdtemp(open), nullptr);
    fs::permissions(open, fs::perms::all);
    path_ = handoverSocketPath("vantormorvellite", open);
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, {}));
    fs::permissions(path_, fs::perms::all);
    // Why the child could not become the other user, when it could not.
    int refusal[2];
    ASSERT_EQ(::pipe(refusal), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(refusal[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            const int error = errno;
            (void)!::write(refusal[1], &error, sizeof error);
            ::_exit(3);
        }
        ::_exit(sendRaw(path_, std::string(kLink) + "\n") == '0' ? 0 : 1);
    }
    ::close(refusal[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    int error = 0;
    const bool refused = ::read(refusal[0], &error, sizeof error) == static_cast<ssize_t>(sizeof error);
    ::close(refusal[0]);
    ASSERT_TRUE(WIFEXITED(status));
    if (!refused) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(listener.take().empty());
    }
    listener.stop();
    fs::remove_all(open);
    // Root of a user namespace that maps no other user cannot become one: the kernel answers
    // EINVAL. Any other answer (EPERM without CAP_SETUID, say) is a fault of the test's set-up.
    if (refused && error == EINVAL) GTEST_SKIP() << "no other user to act as here: " << std::strerror(error);
    EXPECT_FALSE(refused) << "could not act as another user: " << std::strerror(error) << " (errno " << error << ")";
}

// Another process of the same user holds connections open, one silent, one sending a byte now
// and then: a second start's link still goes through at once, and each holder is cut off.
TEST_F(HandoverTest, ConnectionsHeldByAnotherProcessDelayNoHandover) {
    test::LogCapture log;
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, {}));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int silent = connectTo(path_);
        const int trickle = connectTo(path_);
        if (silent < 0 || trickle < 0) ::_exit(2);
        (void)::write(ready[1], "r", 1);
        for (;;) {
            (void)::send(trickle, "z", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(200ms);
        }
    }
    ASSERT_GT(holder, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    EXPECT_EQ(forwardPaymentUri(path_, kLink, 2s, 30s), HandoverOutcome::Delivered);
    EXPECT_EQ(takeLinks(listener, 1), std::vector<std::string>{kLink});
    // Both holders are refused once their line time is up.
    EXPECT_TRUE(waitFor([&] { return countLines(log, "[handover] A hand-over sent no complete line") >= 2; }));

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(listener.take().empty());
}

// A second start that stopped waiting reported its link as not passed on: the link must never
// turn up later, whether it left after the answer or before it.
TEST_F(HandoverTest, ALinkWhoseSenderGaveUpIsNeverTaken) {
    test::LogCapture log;
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, {}));
    EXPECT_EQ(sendRaw(path_, std::string(kLink) + "\n", false), '1');
    {
        const int fd = connectTo(path_);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, kLink, std::strlen(kLink), MSG_NOSIGNAL), static_cast<ssize_t>(std::strlen(kLink)));
        ASSERT_EQ(::send(fd, "\n", 1, MSG_NOSIGNAL), 1);
        ::close(fd);
    }
    EXPECT_TRUE(waitFor([&] { return countLines(log, "[handover] A second start left before confirming") >= 2; }));
    // A later link passes, and is the only one queued.
    EXPECT_EQ(forwardPaymentUri(path_, std::string(kLink) + "&label=later", kPatient, kPatient),
              HandoverOutcome::Delivered);
    EXPECT_EQ(takeLinks(listener, 1), std::vector<std::string>{std::string(kLink) + "&label=later"});
}

// A running copy that takes the connection and never answers (stuck, or a stranger's socket at
// the path): the second start gives up after its answer wait and says the link was not passed on.
TEST_F(HandoverTest, ARunningCopyThatNeverAnswersCostsTheAnswerWaitAndIsReported) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 8), 0);  // connections wait in the backlog, never accepted

    EXPECT_EQ(forwardPaymentUri(path_, kLink, 2s, 300ms), HandoverOutcome::NoAnswer);
    const HandoverReport report = handOverPaymentLink(path_, kValidLink, "VantorMorvelLite", 2s, 300ms);
    EXPECT_FALSE(report.delivered);
    EXPECT_NE(report.message.find("did not answer"), std::string::npos) << report.message;
    EXPECT_EQ(report.message.find("close it first"), std::string::npos) << report.message;
    ::close(fd);
}

// What the second start tells the user: the link's own fate, never "already running" for a link
// refused for what it holds.
TEST_F(HandoverTest, ASecondStartSaysWhyItsLinkWasNotPassedOn) {
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, {}));
    const std::string link = kValidLink;
    struct Case {
        const char* what;
        std::string uri;
        bool delivered;
        std::string says;
    };
    const Case cases[] = {
        {"a good link", link, true, ""},
        {"a memo longer than the form holds", link.substr(0, link.find('?')) + "?memo=" + std::string(600, 'm'), false,
         "This payment link was not opened: Memo too long: 600 bytes, at most 512."},
        {"an amount that is not a plain decimal", link.substr(0, link.find('?')) + "?amount=0x10", false,
         "This payment link was not opened: Invalid amount: not a plain decimal number with at most 8 decimal places."},
        {"a repeated parameter", link + "&amount=999", false,
         "This payment link was not opened: Parameter \"amount\" given more than once."},
        {"an escape code in the memo", link + "%1B%5B2J", false,
         "This payment link was not opened: Invalid memo: holds control characters."},
        {"a raw tab in a parameter the link may carry", link + "&note=a\tb", false,
         "This payment link holds control characters, so it was not passed to the running VantorMorvelLite."},
        {"5000 bytes", link + "&label=" + std::string(5000 - link.size() - 7, 'l'), false,
         "This payment link is longer than 4096 bytes, so it was not passed to the running VantorMorvelLite."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HandoverReport report = handOverPaymentLink(path_, c.uri, "VantorMorvelLite", kPatient, kPatient);
        EXPECT_EQ(report.delivered, c.delivered);
        EXPECT_EQ(report.message, c.says);
    }
    EXPECT_EQ(takeLinks(listener, 1), std::vector<std::string>{link});
    listener.stop();
    const HandoverReport nobody = handOverPaymentLink(path_, link, "VantorMorvelLite", 100ms);
    EXPECT_FALSE(nobody.delivered);
    EXPECT_NE(nobody.message.find("does not take payment links"), std::string::npos) << nobody.message;
}

TEST(HandoverPath, ATooLongFolderFallsBackToTheRuntimeFolder) {
    const std::string deep = "/tmp/" + std::string(120, 'd');
    const fs::path runtime = test::makeTempDir("run");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(handoverSocketPath("vantormorvellite", deep), (runtime / "vantormorvellite.sock").string());
    ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    EXPECT_EQ(handoverSocketPath("vantormorvellite", deep), "");
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace zentara::address
