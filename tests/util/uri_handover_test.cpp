// The hand-over of payment links from a second start to the running program.
#include "util/uri_handover.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zentara::util {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Has an address, an amount and a memo, so the comparison on arrival covers the separators as
// well.
constexpr const char* kLink = "znta:zs1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq?amount=1.5&memo=hi";

// Sends raw bytes and returns the one-byte answer (0 when none came).
char sendRaw(const std::string& path, const std::string& bytes) {
    // Works on the socket directly because forwardPaymentUri refuses some of these texts or would
    // not send them in this broken form.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    char answer = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // A refusal may come before the line is read, so a failed send still reads the answer.
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // A closed connection or an error also ends as 0, which differs from the characters '0'
        // and '1' that the listener answers.
        if (::recv(fd, &answer, 1, 0) != 1) answer = 0;
    }
    ::close(fd);
    return answer;
}

class HandoverTest : public ::testing::Test {
protected:
    // Each test gets its own folder and thus its own socket, so no listener of another test can
    // answer.
    void SetUp() override {
        dir_ = test::makeTempDir("handover");
        path_ = handoverSocketPath("vantormorvellite", dir_.string());
        ASSERT_FALSE(path_.empty());
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(HandoverTest, ALinkSentByASecondStartIsQueuedAndWakesTheLoop) {
    // Atomic, so that the listener may call back from a thread of its own.
    std::atomic<int> wakes{0};
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, [&] { ++wakes; }));
    EXPECT_EQ(path_, (dir_ / "vantormorvellite.sock").string());
    EXPECT_EQ(test::fileMode(path_) & 0777, 0600u);

    EXPECT_TRUE(forwardPaymentUri(path_, kLink));
    // Taken without waiting: once the sender has its confirmation, the link must already be in the
    // queue.
    const std::vector<std::string> links = listener.take();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], kLink);
    EXPECT_EQ(wakes.load(), 1);
    // Taking empties the queue, so a link is handed out once.
    EXPECT_TRUE(listener.take().empty());

    listener.stop();
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(HandoverTest, LinesThatAreNotPaymentLinksChangeNothing) {
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, {}));
    // The scheme "znta:" has 5 characters, so 4091 more make exactly 4096. The refused case below
    // adds one more, and the line end does not count towards the limit.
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
    // The sender keeps its side open while it waits, so the line without an end must be answered
    // although neither a newline nor a close arrives.
    for (const Case& c : cases) EXPECT_EQ(sendRaw(path_, c.bytes), c.answer) << c.what;
    const std::vector<std::string> links = listener.take();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], longest);
    EXPECT_FALSE(forwardPaymentUri(path_, "http:x", 100ms));
}

TEST_F(HandoverTest, ASocketLeftByAKilledInstanceIsReplaced) {
    {
        // A bound socket leaves its file behind when it is closed, which is the state after a
        // crash.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);  // the file stays, with nobody listening
    }
    ASSERT_TRUE(fs::exists(path_));
    // The file alone must not pass for a running program.
    EXPECT_FALSE(forwardPaymentUri(path_, kLink, 150ms));
    PaymentUriListener listener;
    ASSERT_TRUE(listener.start(path_, {}));
    EXPECT_TRUE(forwardPaymentUri(path_, kLink));
    EXPECT_EQ(listener.take().size(), 1u);
}

TEST_F(HandoverTest, ASecondStartWaitsForAFirstThatIsStillStarting) {
    PaymentUriListener listener;
    // The listener appears 300 ms after the first attempt, so the sender succeeds only if it keeps
    // trying within its 2 seconds.
    std::thread late([&] {
        std::this_thread::sleep_for(300ms);
        listener.start(path_, {});
    });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(forwardPaymentUri(path_, kLink, 2s));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    late.join();
    EXPECT_EQ(listener.take().size(), 1u);
}

TEST_F(HandoverTest, NothingListeningGivesUpAfterThePatience) {
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(forwardPaymentUri(path_, kLink, 200ms));
    const auto spent = std::chrono::steady_clock::now() - begin;
    // The lower bound shows that it did wait, and the wide upper one leaves room for a slow
    // machine.
    EXPECT_GE(spent, 200ms);
    EXPECT_LT(spent, 1500ms);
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
    // Opens the socket file to everyone, so that only the listener's own check of the caller can
    // refuse.
    fs::permissions(path_, fs::perms::all);
    // The child reports through its exit code: 0 for a refusal, 1 for another answer, 3 when it
    // could not change user. It leaves by _exit, so the listener copied from the parent is not
    // destroyed there.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to change first; after setuid the process no longer has the right to do
        // it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        ::_exit(sendRaw(path_, std::string(kLink) + "\n") == '0' ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(listener.take().empty());
    listener.stop();
    fs::remove_all(open);
}

TEST(HandoverPath, ATooLongFolderFallsBackToTheRuntimeFolder) {
    // With 125 characters this folder alone exceeds the 108 bytes that Linux has for a socket
    // path.
    const std::string deep = "/tmp/" + std::string(120, 'd');
    const fs::path runtime = test::makeTempDir("run");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(handoverSocketPath("vantormorvellite", deep), (runtime / "vantormorvellite.sock").string());
    ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    // When the runtime folder is too long as well, the answer is an empty path and not a shortened
    // one.
    EXPECT_EQ(handoverSocketPath("vantormorvellite", deep), "");
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace zentara::util
