// The program as a whole, started as a process under the test's display, with something planted
// at every name it writes its logs and window layout to, reads its stores from or opens a
// database at: a link to a file of the user's, a second name of one, a dangling link, a FIFO or a
// folder. Whatever it leads to stays as it was, and each name the program writes ends as a
// private file of the program's own holding what the program wrote.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lightlib/lightclient/client.h"
#include "support/planted_names.h"
#include "support/test_env.h"
#include "tools/sim/lightd/local_profile.h"
#include "tools/sim/lightd/server.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = std::string(ZENTARA_BINARY_DIR) + "/src/app/vantormorvellite";

constexpr const char* kPhrase =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon art";

// Every name the program writes a log or its layout to, reads a store from or opens a database at,
// in the application folder or the light wallet's (settings.json holds the test's server).
struct PlantedAt {
    const char* name;
    bool inWalletFolder;
};
constexpr PlantedAt kNames[] = {
    {"zentara-debug.log", false},
    {"zentara-stdout.log", false},
    {"perf.log", false},
    {"imgui.ini", false},
    {"zentara-crash.log", false},
    {"hollinzentaralite-wallet.debug.log", true},
    {"addressbook.json", false},
    {"wallets.json", false},
    {"untold-wallet-file-events.json", false},
    {"lite_rollout.json", false},
    {"explorer_blocks_cache.json", false},
    {"chat_messages.sqlite", false},
    {"chat_messages.sqlite-journal", false},
    {"chat_messages.sqlite-wal", false},
    {"chat_messages.sqlite-shm", false},
    {"transaction_history.sqlite", false},
    {"transaction_history.sqlite-journal", false},
    {"transaction_history.sqlite-wal", false},
    {"transaction_history.sqlite-shm", false},
    {"explorer_blocks.sqlite", false},
    {"explorer_blocks.sqlite-journal", false},
    {"explorer_blocks.sqlite-wal", false},
    {"explorer_blocks.sqlite-shm", false},
};
constexpr std::size_t kChatDatabase = 11;
// The database the program opens at every start of a light wallet (the caches only when they are used).
constexpr const char* kOpenedDatabases[] = {"chat_messages.sqlite"};
constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};
constexpr const char* kDatabaseHeader = "SQLite format 3";

class LogLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        dataHome_ = test::makeTempDir("program-links");
        appDir_ = dataHome_ / "VantorMorvelLite";
        walletDir_ = dataHome_ / "hollinzentaralite";
        fs::create_directories(appDir_);
        server_ = std::make_unique<sim::lightd::LightServer>(sim::lightd::ServerOptions{});
        ASSERT_EQ(sim::lightd::write_local_profile((appDir_ / "settings.json").string(), server_->uri()), "");
        // A wallet of the zero seed in the data folder the program is given, which it opens at its start.
        ::setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
        auto config = lightclient::create(server_->uri(), false);
        ASSERT_TRUE(std::holds_alternative<lightclient::ConnectedConfig>(config)) << std::get<std::string>(config);
        auto created = lightclient::LightClient::new_from_phrase(
            kPhrase, std::get<lightclient::ConnectedConfig>(config).config, 0, 0, false);
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<lightclient::LightClient>>(created))
            << std::get<std::string>(created);
    }

    fs::path pathOf(const PlantedAt& at) const { return (at.inWalletFolder ? walletDir_ : appDir_) / at.name; }

    // Plants the kinds at the names, the first name's kind `shift` places along the table.
    std::vector<std::unique_ptr<test::PlantedName>> plant(std::size_t shift) const {
        std::vector<std::unique_ptr<test::PlantedName>> planted;
        const auto& kinds = test::plantedKinds();
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            const test::PlantedKind& kind = kinds[(i + shift) % kinds.size()];
            planted.push_back(std::make_unique<test::PlantedName>(kind.kind, pathOf(kNames[i]), dataHome_ / "outside"));
        }
        return planted;
    }

    pid_t start() const {
        std::vector<std::string> env = test::environmentWithDataHome(dataHome_);
        env.push_back("ZENTARA_NO_DIALOGS=1");
        return test::spawnTiedToTest({kProgram}, std::move(env));
    }

    // Whether a plain file at `name` holds `text` before `limit` passes; what was planted there is
    // not read (a FIFO would hold the reading up).
    static bool waitForText(const fs::path& name, const std::string& text, std::chrono::milliseconds limit = 90s) {
        return test::waitFor(
            [&] {
                std::error_code ec;
                return fs::symlink_status(name, ec).type() == fs::file_type::regular &&
                       test::readFile(name).find(text) != std::string::npos;
            },
            limit);
    }

    // The wait status once the program ended; -1 when it still runs after `limit`.
    static int waitForExit(pid_t pid, std::chrono::milliseconds limit = 90s) {
        int status = -1;
        const bool ended = test::waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit);
        if (ended) return status;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }

    // The program runs until its wallet has written to the light library's log and opened its
    // databases, then, after `whileRunning`, ends by `signal`.
    void runUntil(int signal, const std::function<void()>& whileRunning = {}) {
        const pid_t pid = start();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(waitForText(appDir_ / "zentara-debug.log", "Initialization complete"));
        EXPECT_TRUE(waitForText(walletDir_ / "hollinzentaralite-wallet.debug.log", "INFO::"));
        for (const char* database : kOpenedDatabases) {
            // Once SQLite holds its -wal and -shm files open it makes them no more while the program runs.
            const auto opened = [&] {
                const std::string name = (appDir_ / database).string();
                return test::isPlainPrivateFileWith(name, kDatabaseHeader) &&
                       test::isPlainPrivateFileWith(name + "-wal", "") && test::isPlainPrivateFileWith(name + "-shm", "");
            };
            EXPECT_TRUE(test::waitFor(opened, 90s)) << database;
        }
        if (whileRunning) whileRunning();
        ::kill(pid, signal);
        const int status = waitForExit(pid);
        ASSERT_NE(status, -1) << "the program did not end";
        if (signal == SIGTERM) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        }
    }

    // The open database's side files taken away and the kinds planted in their place, the first
    // `shift` places along the table.
    std::vector<std::unique_ptr<test::PlantedName>> plantWhileRunning(std::size_t shift) const {
        std::vector<std::unique_ptr<test::PlantedName>> planted;
        const auto& kinds = test::plantedKinds();
        for (const char* database : kOpenedDatabases) {
            for (const char* side : kSideFiles) {
                const fs::path at = appDir_ / (std::string(database) + side);
                fs::remove_all(at);
                const test::PlantedKind& kind = kinds[(planted.size() + shift) % kinds.size()];
                planted.push_back(std::make_unique<test::PlantedName>(kind.kind, at, dataHome_ / "outside"));
            }
        }
        return planted;
    }

    fs::path dataHome_;
    fs::path appDir_;
    fs::path walletDir_;
    std::unique_ptr<sim::lightd::LightServer> server_;
};

// Each kind stands at each name once over the rounds. A round's first start ends by the close
// request (the layout and the frame times written at the exit too), with kinds planted at the
// open database's side files while it runs; its second by a crash (the crash report); nothing
// planted before either leads to anything the program wrote.
TEST_F(LogLinksTest, NothingPlantedAtTheNamesItWritesReceivesALine) {
    for (std::size_t shift = 0; shift < test::plantedKinds().size(); ++shift) {
        SCOPED_TRACE("round " + std::to_string(shift));
        {
            const auto planted = plant(shift);
            std::vector<std::unique_ptr<test::PlantedName>> plantedWhileRunning;
            runUntil(SIGTERM, [&] { plantedWhileRunning = plantWhileRunning(shift); });
            for (std::size_t i = 0; i < planted.size(); ++i) EXPECT_TRUE(planted[i]->leftAlone()) << kNames[i].name;
            for (const auto& each : plantedWhileRunning) EXPECT_TRUE(each->leftAlone());
            EXPECT_TRUE(planted[0]->replacedWith("Initialization complete"));
            EXPECT_TRUE(planted[1]->replacedWith("Initialization complete"));
            EXPECT_TRUE(planted[2]->replacedWith("========== PerfLog started =========="));
            EXPECT_TRUE(planted[2]->replacedWith("  FRAME_TOTAL "));
            EXPECT_TRUE(planted[3]->replacedWith("[Window]["));
            EXPECT_TRUE(planted[5]->replacedWith("INFO::"));
            EXPECT_TRUE(planted[kChatDatabase]->replacedWith(kDatabaseHeader));
            if (HasFailure()) return;
        }
        {
            const auto planted = plant(shift);
            runUntil(SIGSEGV);
            for (std::size_t i = 0; i < planted.size(); ++i) EXPECT_TRUE(planted[i]->leftAlone()) << kNames[i].name;
            EXPECT_TRUE(planted[0]->replacedWith("=== CRASH DETECTED ==="));
            EXPECT_TRUE(planted[1]->replacedWith("=== CRASH at PID "));
            EXPECT_TRUE(planted[4]->replacedWith("=== END CRASH INFO ==="));
            EXPECT_TRUE(planted[5]->replacedWith("INFO::"));
            EXPECT_TRUE(planted[kChatDatabase]->replacedWith(kDatabaseHeader));
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace zentara
