/*
 * Tests the rules behind the wallets dialog on real files in temporary folders.
 * LinkWalletInPlace() gives a wallet outside the data folder a name inside it, and the tests check
 * what may be replaced there and what must survive a refusal. CheckNewWalletName() turns typed
 * text into a file name and refuses taken ones. WalletProbeRunner examines wallet files on worker
 * threads and hands out shared batches, whose cancel and finished flags show how far a run has
 * come.
 */
#include "ui/dialogs/wallets_dialog_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"
#include "wallet_dat_fixture.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file cannot be opened, so comparing with the expected bytes also
// catches a file that has vanished.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file is written first because fs::canonical() throws on a path that does not exist. The last
// field is the size: "wallet bytes" has 12 characters. Callers pass a folder they have not made,
// so this relies on writeFile() making it.
WalletFile outsideWallet(const fs::path& folder) {
    test::writeFile(folder / "mywallet.dat", "wallet bytes");
    return {"mywallet.dat", folder.string(), fs::canonical(folder / "mywallet.dat").string(), false, 12};
}

TEST(InPlaceLinks, EachHolderOfTheNameIsReplacedOnlyWhenItIsALinkOfOurs) {
    struct Case {
        const char* what;
        // Puts something at the destination, or changes the folders, before the link is made;
        // `after` then looks at what became of it. Cases that need few of the arguments swallow
        // the others with `auto&&...`.
        std::function<void(const fs::path& data, const fs::path& destination, const WalletFile& wallet)> before;
        InPlaceLinkOutcome outcome;
        std::function<void(const fs::path& data, const fs::path& destination, const WalletFile& wallet)> after;
    };
    // fs::equivalent() follows symbolic links and would accept one that points to the wallet. The
    // second check rules that out, so the destination has to be a hard link to the same file.
    auto isTheWallet = [](const fs::path&, const fs::path& destination, const WalletFile& wallet) {
        EXPECT_TRUE(fs::equivalent(destination, wallet.fullPath));
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(destination)));
    };
    const std::vector<Case> cases{
        {"an empty data folder", [](auto&&...) {}, InPlaceLinkOutcome::Linked, isTheWallet},
        {"a data folder not made yet",
         [](const fs::path& data, auto&&...) { fs::remove_all(data); }, InPlaceLinkOutcome::Linked, isTheWallet},
        {"a symbolic link to the wallet",
         [](const fs::path&, const fs::path& destination, const WalletFile& wallet) {
             // Already leads to the wallet, yet is replaced by a hard link: the outcome is Linked
             // and not Reused.
             fs::create_symlink(wallet.fullPath, destination);
         },
         InPlaceLinkOutcome::Linked, isTheWallet},
        {"a symbolic link whose target is gone",
         [](const fs::path& data, const fs::path& destination, const WalletFile&) {
             // fs::exists() follows the link and would call this name free, although the link
             // still holds it.
             fs::create_symlink(data / "gone.dat", destination);
         },
         InPlaceLinkOutcome::Linked, isTheWallet},
        {"a hard link to the wallet",
         [](const fs::path&, const fs::path& destination, const WalletFile& wallet) {
             // Already the same file, so there is nothing to replace and the outcome is Reused.
             fs::create_hard_link(wallet.fullPath, destination);
         },
         InPlaceLinkOutcome::Reused, isTheWallet},
        {"a hard link left from a replaced file",
         [](const fs::path& data, const fs::path& destination, const WalletFile&) {
             // The old bytes have a second name, "older.dat", so replacing the destination loses
             // nothing. The plain file in the next case has one name only; replacing it would
             // destroy its content, so it counts as Occupied.
             test::writeFile(data / "older.dat", "older bytes");
             fs::create_hard_link(data / "older.dat", destination);
         },
         InPlaceLinkOutcome::Linked,
         [&](const fs::path& data, const fs::path& destination, const WalletFile& wallet) {
             isTheWallet(data, destination, wallet);
             EXPECT_EQ(readAll(data / "older.dat"), "older bytes");
         }},
        {"a file of its own",
         [](const fs::path&, const fs::path& destination, const WalletFile&) { test::writeFile(destination, "own"); },
         InPlaceLinkOutcome::Occupied,
         [](const fs::path&, const fs::path& destination, const WalletFile&) { EXPECT_EQ(readAll(destination), "own"); }},
        {"a folder of that name",
         [](const fs::path&, const fs::path& destination, const WalletFile&) {
             // A folder is never replaced, and the file inside shows that its content was not
             // touched.
             fs::create_directories(destination);
             test::writeFile(destination / "inside", "x");
         },
         InPlaceLinkOutcome::Occupied,
         [](const fs::path&, const fs::path& destination, const WalletFile&) {
             EXPECT_TRUE(fs::exists(destination / "inside"));
         }},
        {"an outside file that is gone",
         [](const fs::path&, const fs::path&, const WalletFile& wallet) { fs::remove(wallet.fullPath); },
         InPlaceLinkOutcome::SourceMissing,
         [](const fs::path&, const fs::path& destination, const WalletFile&) {
             // symlink_status() looks at the name itself, so a link left dangling at the
             // destination would be noticed too.
             EXPECT_FALSE(fs::exists(fs::symlink_status(destination)));
         }},
        {"a data folder below a plain file",
         [](const fs::path& data, auto&&...) {
             // With a plain file in the data folder's place the folder cannot be made, unlike in
             // the second case, where it is just missing and gets created.
             fs::remove_all(data);
             test::writeFile(data, "not a folder");
         },
         InPlaceLinkOutcome::Failed,
         [](const fs::path& data, auto&&...) { EXPECT_EQ(readAll(data), "not a folder"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case, as some of them delete or replace the data folder.
        const fs::path root = test::makeTempDir("inplace");
        const fs::path data = root / "data";
        fs::create_directories(data);
        const WalletFile wallet = outsideWallet(root / "outside");
        // Worked out from the canonical path, as the call under test is expected to do, so
        // `before` can occupy exactly the name that will be wanted.
        const fs::path destination = data / InPlaceWalletName(wallet.fullPath);
        c.before(data, destination, wallet);
        const InPlaceLink link = LinkWalletInPlace(data, wallet);
        EXPECT_EQ(link.outcome, c.outcome);
        // The name is filled in for Occupied and Failed as well; only with a missing source is
        // nothing said about it.
        if (c.outcome != InPlaceLinkOutcome::SourceMissing) {
            EXPECT_EQ(link.name, InPlaceWalletName(wallet.fullPath));
        }
        c.after(data, destination, wallet);
        // No staging name is left behind, whatever came of it.
        std::error_code ec;
        // In the last case `data` is a plain file, on which directory_iterator would throw.
        if (fs::is_directory(data, ec)) {
            for (const auto& item : fs::directory_iterator(data)) {
                EXPECT_EQ(item.path().filename().string().find(".link-"), std::string::npos) << item.path();
            }
        }
    }
}

TEST(InPlaceLinks, ARefusedLinkLeavesTheOldLinkInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    const fs::path root = test::makeTempDir("inplace-ro");
    const fs::path data = root / "data";
    fs::create_directories(data);
    const WalletFile wallet = outsideWallet(root / "outside");
    const fs::path destination = data / InPlaceWalletName(wallet.fullPath);
    fs::create_symlink(wallet.fullPath, destination);
    ::chmod(data.c_str(), 0500);
    // Mode 0500 takes away the right to add, rename or remove entries in the folder, so the
    // attempt has to fail. The mode is put back right after it, so that the folder can be changed
    // and cleaned up again.
    const InPlaceLink link = LinkWalletInPlace(data, wallet);
    ::chmod(data.c_str(), 0700);
    EXPECT_EQ(link.outcome, InPlaceLinkOutcome::Failed);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(destination)));
}

// The same promise where permissions bind nobody (a root run): the staging name is held by a
// folder the link cannot be made over, so the link is refused after the old one was found.
TEST(InPlaceLinks, ALinkRefusedAtItsStagingNameLeavesTheOldLinkInPlace) {
    const fs::path root = test::makeTempDir("inplace-staging");
    const fs::path data = root / "data";
    fs::create_directories(data);
    const WalletFile wallet = outsideWallet(root / "outside");
    const fs::path destination = data / InPlaceWalletName(wallet.fullPath);
    // Not the wallet itself, so that the old link can be told from a new one by its target.
    const fs::path formerTarget = root / "former.dat";
    test::writeFile(formerTarget, "former");
    fs::create_symlink(formerTarget, destination);
    // Has to match the staging name LinkWalletInPlace() builds: the final name, ".link-" and the
    // process id. With any other name nothing would stand in the way and the outcome would no
    // longer be Failed.
    const fs::path staging = data / (InPlaceWalletName(wallet.fullPath) + ".link-" + std::to_string(::getpid()));
    // The inner folder keeps the staging folder from being empty, so a plain remove cannot clear
    // it away.
    fs::create_directories(staging / "held");

    const InPlaceLink link = LinkWalletInPlace(data, wallet);
    EXPECT_EQ(link.outcome, InPlaceLinkOutcome::Failed);
    // An ASSERT, as read_symlink() throws when the destination is not a symbolic link.
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(destination)));
    EXPECT_EQ(fs::read_symlink(destination), formerTarget);
    EXPECT_TRUE(fs::is_directory(staging / "held"));
}

TEST(NewWalletNames, ATypedNameIsRefusedWhenInvalidOrTakenByAnythingThere) {
    const fs::path data = test::makeTempDir("names");
    test::writeFile(data / "wallet-taken.dat", "x");
    // Its target does not exist, so a check that follows links would report the name as free.
    fs::create_symlink(data / "nowhere.dat", data / "wallet-ghost.dat");
    fs::create_directories(data / "wallet-folder.dat");
    struct Case {
        const char* typed;
        NewWalletNameCheck check;
        const char* name;
    };
    // The first case shows the whole conversion: outer blanks go, the inner blank is dropped,
    // ".dat" is not doubled and "wallet-" is put in front. A refused name may still be filled in,
    // as for "taken" and "wallet-ip-x", so callers must go by `check` and not by whether `name` is
    // empty.
    for (const Case& c : {Case{"  My Savings.dat  ", NewWalletNameCheck::Ok, "wallet-MySavings.dat"},
                          Case{"taken", NewWalletNameCheck::Exists, "wallet-taken.dat"},
                          // The node would write the new wallet through the link.
                          Case{"ghost", NewWalletNameCheck::Exists, "wallet-ghost.dat"},
                          Case{"folder", NewWalletNameCheck::Exists, "wallet-folder.dat"},
                          Case{"wallet-ip-x", NewWalletNameCheck::Invalid, "wallet-ip-x.dat"},
                          Case{"dir/", NewWalletNameCheck::Invalid, ""}}) {
        const NewWalletName result = CheckNewWalletName(data, c.typed);
        EXPECT_EQ(result.check, c.check) << c.typed;
        EXPECT_EQ(result.name, c.name) << c.typed;
    }
}

std::vector<WalletProbeJob> walletJobs(const fs::path& folder, int count) {
    std::vector<WalletProbeJob> jobs;
    for (int i = 0; i < count; ++i) {
        const std::string path = (folder / ("wallet-" + std::to_string(i) + ".dat")).string();
        test::writeWalletDat(path, {{"tx", "t", "x"}}, "main", false);
        // The indexes run from 0 to count - 1, matching the jobs.size() that the tests pass to
        // start() as its first argument.
        jobs.push_back({path, static_cast<std::size_t>(i)});
    }
    return jobs;
}

TEST(WalletProbes, NoWorkerOutlivesItsRunner) {
    const std::vector<WalletProbeJob> jobs = walletJobs(test::makeTempDir("probe-owner"), 40);
    // Declared outside the block so that the batch can still be examined after the runner's
    // destructor has run.
    std::shared_ptr<WalletProbeBatch> batch;
    {
        WalletProbeRunner runner;
        batch = runner.start(jobs.size(), jobs, false);
        EXPECT_EQ(runner.workerCount(), 1u);
    }
    // The runner is gone: its worker was cancelled and has let go of the batch.
    EXPECT_TRUE(batch->cancel.load());
    // Destruction has to wait for the worker. Had it only asked it to stop, this flag could still
    // be down and the worker could still hold its share of the batch; a use count of 1 is the
    // pointer held here.
    EXPECT_TRUE(batch->finished.load());
    EXPECT_EQ(batch.use_count(), 1);
}

TEST(WalletProbes, ASupersededRunIsJoinedOnceItStopsAndTheCurrentOneFillsEveryRow) {
    const std::vector<WalletProbeJob> jobs = walletJobs(test::makeTempDir("probe-reap"), 40);
    WalletProbeRunner runner;
    const auto first = runner.start(jobs.size(), jobs, false);
    // Starting again cancels the run before it, but that worker may still be busy with a file, so
    // two can exist for a while.
    const auto second = runner.start(jobs.size(), jobs, false);
    EXPECT_TRUE(first->cancel.load());
    EXPECT_FALSE(second->cancel.load());
    EXPECT_EQ(runner.current(), second);
    // Bounds the wait, so a worker that hangs cannot keep this loop going for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(first->finished.load() && second->finished.load()) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Both finished flags must be up by now: reap() takes in runs that have stopped, and one still
    // going would stay in the count.
    runner.reap();
    EXPECT_EQ(runner.workerCount(), 0u);
    // Held to the end of the test, thus also during the two start() calls below, which supersede
    // this batch. start() must therefore not lock the mutex of the batch it replaces, or it would
    // block here.
    std::lock_guard<std::mutex> lock(second->mutex);
    // Only the current batch is checked; the cancelled one may have stopped with rows unfilled.
    for (const WalletProbeResult& result : second->results) EXPECT_EQ(result.recognised, 1);

    // An empty list starts no worker at all, and an inline run is done on return.
    EXPECT_TRUE(runner.start(0, {}, false)->finished.load());
    EXPECT_TRUE(runner.start(jobs.size(), jobs, true)->finished.load());
    EXPECT_EQ(runner.workerCount(), 0u);
}

}  // namespace
}  // namespace zentara::ui
