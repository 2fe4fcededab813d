/*
 * Exercises the lock from two sides: a SingleInstance inside the test process and a helper program
 * that tries for the same lock from outside. Both must use the same name and application folder,
 * or they would never meet. Log messages are compared in full, so a changed wording fails here
 * too.
 */
#include "util/single_instance.h"

#include <csignal>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/test_env.h"
#include "util/paths.h"
#include "util/process.h"

namespace zentara::util {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The helper has this name built in as well; changing one without the other makes them lock
// different files.
const std::string kName = "vantormorvellite";

// A second process of the program, taking the lock in the same application folder.
struct Helper {
    std::string output;
    int code = -1;
};

// With "try" the helper ends at once, with code 0 when it got the lock and 1 when it was refused.
Helper runHelper() {
    const platform::CaptureResult r = platform::runCapture({UTIL_SINGLE_INSTANCE_HELPER, "try"}, true, test::kMustComeWithin);
    return {r.output, r.status.code};
}

// Returns only after the helper has reported "locked", so the caller can rely on the lock being
// taken. Reading also ends when the pipe closes.
platform::Process startHolder() {
    std::error_code ec;
    auto holder = platform::Process::spawn({.argv = {UTIL_SINGLE_INSTANCE_HELPER, "hold"}}, ec);
    if (!holder) throw std::runtime_error("cannot start the helper: " + ec.message());
    std::string line;
    char c;
    while (::read(holder->stdoutPipe().get(), &c, 1) == 1) {
        // Other lines are passed over: "Single instance lock acquired" does not contain "locked".
        if (c == '\n' && line.find("locked") != std::string::npos) break;
        line += c == '\n' ? ' ' : c;
    }
    return std::move(*holder);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // The lock file is created in this folder, so the folder has to exist before a test takes the
    // lock.
    void SetUp() override {
        std::error_code ec;
        ASSERT_TRUE(platform::makeDirectories(getConfigDir(), ec));
    }
};

TEST_F(SingleInstanceTest, FirstStartLocksAndASecondProcessIsRefused) {
    SingleInstance lock(kName);
    test::LogCapture log;
    ASSERT_TRUE(lock.tryLock());
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Single instance lock acquired (mutex)\n"});

    const Helper second = runHelper();
    EXPECT_EQ(second.code, 1);
    // The leading bar ends the prefix of the log line, and "refused" is the helper's own output
    // right after it.
    const std::string refusal = " | Another instance of vantormorvellite is already running (mutex exists)\nrefused\n";
    EXPECT_NE(second.output.find(refusal), std::string::npos)
        << second.output;
    EXPECT_NE(second.output.find("refused\n"), std::string::npos);
}

TEST_F(SingleInstanceTest, LockFileIsPrivateAndInTheApplicationFolder) {
    SingleInstance lock(kName);
    ASSERT_TRUE(lock.tryLock());
    EXPECT_EQ(lock.lockPath(), getConfigDir() + "/vantormorvellite.lock");
    struct stat st {};
    ASSERT_EQ(::stat(lock.lockPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::getuid());
}

TEST_F(SingleInstanceTest, RepeatedLockAndUnlockLogOnlyChanges) {
    SingleInstance lock(kName);
    test::LogCapture log;
    lock.unlock();
    EXPECT_TRUE(log.messages().empty());
    ASSERT_TRUE(lock.tryLock());
    // Drops the message of the first lock, so that whatever follows must come from the repeated
    // call.
    log.clear();
    EXPECT_TRUE(lock.tryLock());
    EXPECT_TRUE(log.messages().empty());
    lock.unlock();
    lock.unlock();
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Single instance lock released (mutex)\n"});
    EXPECT_FALSE(lock.isLocked());
}

TEST_F(SingleInstanceTest, UnlockLetsTheNextProcessIn) {
    {
        // The inner scope ends the object, and its destructor has to release the lock without a
        // call to unlock.
        SingleInstance lock(kName);
        ASSERT_TRUE(lock.tryLock());
    }
    EXPECT_EQ(runHelper().code, 0);
}

TEST_F(SingleInstanceTest, KilledHolderReleasesTheLock) {
    platform::Process holder = startHolder();
    SingleInstance lock(kName);
    test::LogCapture log;
    EXPECT_FALSE(lock.tryLock());
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Another instance of vantormorvellite is already running (mutex exists)\n"});
    EXPECT_FALSE(lock.isLocked());

    ASSERT_TRUE(holder.signal(SIGKILL));
    // SIGKILL leaves the holder no chance to clean up, so the lock must vanish with the process.
    // Waiting for its end first keeps the next attempt from racing with it.
    holder.wait();
    EXPECT_TRUE(lock.tryLock());
}

TEST_F(SingleInstanceTest, ChildOfRunCommandHoldsNeitherTheLockNorTheLog) {
    SingleInstance lock(kName);
    ASSERT_TRUE(lock.tryLock());
    ASSERT_TRUE(Logger::instance().init(getConfigDir() + "/zentara-debug.log"));
    // "self" is the ls process here, so the listing shows the descriptors that the child
    // inherited.
    const std::string fds = runCommand("ls -l /proc/self/fd/", true);
    // Proves that a listing came back at all; the two absences below would also hold for empty
    // output.
    EXPECT_NE(fds.find(" 1 -> "), std::string::npos) << fds;
    EXPECT_EQ(fds.find("vantormorvellite.lock"), std::string::npos) << fds;
    EXPECT_EQ(fds.find("zentara-debug.log"), std::string::npos) << fds;
}

TEST_F(SingleInstanceTest, LongRunningChildDoesNotKeepTheLock) {
    SingleInstance lock(kName);
    ASSERT_TRUE(lock.tryLock());
    std::error_code ec;
    auto child = platform::Process::spawn({.argv = {"sleep", "600"}}, ec);
    ASSERT_TRUE(child);
    // If the sleeping child had inherited the lock's descriptor, the lock could outlive this call.
    lock.unlock();
    EXPECT_EQ(runHelper().code, 0) << "the child still holds the lock";
    child->terminate();
}

TEST_F(SingleInstanceTest, UnopenableLockFileFailsClosed) {
    // The folder named here does not exist, so opening the lock file fails with error 2, ENOENT,
    // and that must count as not locked.
    SingleInstance lock(kName, (test::makeTempDir("lockfail") / "missing-folder").string());
    test::LogCapture log;
    EXPECT_FALSE(lock.tryLock());
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed to create mutex: 2\n"});
    EXPECT_FALSE(lock.isLocked());
}

}  // namespace
}  // namespace zentara::util
