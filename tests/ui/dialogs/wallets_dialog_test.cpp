/*
 * Drives WalletsDialog with a fake host and real files in temporary folders. The first tests call
 * free functions for names, sorting, row text and badges. The fixture's tests run the dialog
 * through static calls: open, scan, then entries, probeResults or probeBatch. Dialog state, toast
 * history and the data folder are shared across the process, so the fixture resets them around a
 * test. The host decides whether scan() probes inline or on a worker, and whether a wallet switch
 * is refused.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/settings.h"
#include "data/wallet_index.h"
#include "support/test_env.h"
#include "test_host.h"
#include "ui/dialogs/wallets_dialog.h"
#include "ui/widgets/notifications.h"
#include "util/paths.h"
#include "wallet_dat_fixture.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;
using WalletFile = WalletsDialog::WalletFile;
using ProbeResult = WalletsDialog::ProbeResult;

// A host with a wallet index, settings and the lite edition's refusal of every switch.
class WalletsHost : public test::DialogTestHost {
public:
    ::zentara::Settings* settings() const override { return &settingsObject; }
    WalletIndex* walletIndex() override { return &index; }
    std::string walletSwitchRefusal() const override { return refusal; }
    void switchWallet(const std::string& file) override { switched.push_back(file); }
    bool sweepActive() const override { return inline_; }

    // Mutable because settings() is const yet returns a non-const pointer to it.
    mutable ::zentara::Settings settingsObject;
    WalletIndex index;
    // Empty means that switches are allowed; a non-empty text refuses them and becomes the toast.
    std::string refusal;
    std::vector<std::string> switched;
    // While true, scan() probes before it returns, so results can be read at once;
    // startBackgroundProbe() turns it off.
    bool inline_ = true;
};

std::vector<std::string> fileNames(const std::vector<WalletFile>& entries) {
    std::vector<std::string> names;
    for (const WalletFile& entry : entries) names.push_back(entry.file);
    return names;
}

void clearToasts() {
    Notifications::instance().history.clear();
    Notifications::instance().activeToasts.clear();
}

class WalletsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = util::getDataDir();
        fs::remove_all(data_);  // the tests of one process share a home
        fs::create_directories(data_);
        host_.index.path = (test::makeTempDir("index") / "wallets.json").string();
        clearToasts();
    }
    // The dialog's state is static, so an open dialog or a running worker would otherwise carry
    // over into the next test. close() must also accept a dialog that is already closed.
    void TearDown() override { WalletsDialog::close(); }
    // Forty small wallets probed by a worker, as the program does outside the sweep.
    std::shared_ptr<WalletsDialog::ProbeBatch> startBackgroundProbe() {
        // A second scan() has to arrive while the first worker still has files left: the refresh
        // test expects fewer than forty results in the first batch.
        for (int i = 0; i < 40; ++i) {
            const std::string path = (data_ / ("wallet-" + std::to_string(i) + ".dat")).string();
            test::writeWalletDat(path, {{"tx", "t", "x"}}, "main", false);
        }
        host_.inline_ = false;
        WalletsDialog::open(host_);
        WalletsDialog::scan();
        return WalletsDialog::probeBatch();
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        for (const auto& toast : Notifications::instance().history) texts.push_back(toast.message);
        return texts;
    }
    fs::path data_;
    WalletsHost host_;
};

TEST(WalletNames, CreateNamesAreSanitisedAndInPlaceNamesHashThePath) {
    struct Case {
        const char* typed;
        const char* name;
    };
    // What follows the last slash or backslash counts, so "dir/" leaves nothing. Spaces and
    // control characters go, the .dat ending is taken off and put back, and "wallet-" is prefixed
    // unless the name already begins with "wallet". A bare ".dat" loses its dot but keeps its
    // letters. "wallet-ip-x" passes here; createWallet() refuses it later.
    for (const Case& c : {Case{"  My Savings.dat  ", "wallet-MySavings.dat"}, Case{"wallet_b", "wallet_b.dat"},
                          Case{"dir/", ""}, Case{"C:\\keys\\cold.dat", "wallet-cold.dat"}, Case{".dat", "wallet-dat.dat"},
                          Case{"\t\x01", ""}, Case{"wallet-ip-x", "wallet-ip-x.dat"}}) {
        EXPECT_EQ(SanitizeNewWalletName(c.typed), c.name) << c.typed;
    }
    EXPECT_EQ(InPlaceWalletName("/home/user/wallets/mywallet.dat"), "wallet-ip-78a8c249.dat");
    // Backslashes become slashes and a trailing one is ignored. The last two parts stay, after a
    // UTF-8 ellipsis if something was cut: four parts shrink to b/c, while D:/c stays whole.
    EXPECT_EQ(ShortFolderName("D:\\a\\b\\c\\"), "\xE2\x80\xA6/b/c");
    EXPECT_EQ(ShortFolderName("D:\\c"), "D:/c");
    EXPECT_EQ(ShortFolderName("/home/user/wallets"), "\xE2\x80\xA6/user/wallets");
    EXPECT_EQ(ShortFolderName("wallets"), "wallets");
}

TEST(WalletRows, TheActiveRowComesFirstAndEqualKeysKeepTheirOrder) {
    std::vector<WalletFile> entries(4);
    entries[0] = {"wallet.dat", "/d", "/d/wallet.dat", true, 100};
    entries[1] = {"mywallet.dat", "/home/user/wallets", "/home/user/wallets/mywallet.dat", false, 300};
    entries[2] = {"wallet-old.dat", "/d", "/d/wallet-old.dat", true, 200};
    entries[3] = {"wallet-b.dat", "/d", "/d/wallet-b.dat", true, std::nullopt};
    std::vector<ProbeResult> results(4);
    results[0].txCount = 50;
    results[1].txCount = 3;
    results[2].txCount = 50;
    results[3].txCount = 9;
    // This is the in-place name of row 1's full path, so that row is active although its file is
    // called mywallet.dat.
    const std::string active = "wallet-ip-78a8c249.dat";
    std::vector<bool> flags;
    for (const WalletFile& e : entries) flags.push_back(IsActiveWalletRow(e, active));
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false, false}));
    // Descending by transactions: row 1 leads as the active one despite its count of 3, rows 0 and
    // 2 tie at 50 and keep their order, and row 3 follows with 9.
    EXPECT_EQ(SortWalletRows(entries, results, {}, flags, WalletsDialog::SortKey::Txs, true),
              (std::vector<std::size_t>{1, 0, 2, 3}));
    // Ascending puts 9 before the two 50s, but the tie still reads 0, 2; reversing the descending
    // result would give 2, 0.
    EXPECT_EQ(SortWalletRows(entries, results, {}, flags, WalletsDialog::SortKey::Txs, false),
              (std::vector<std::size_t>{1, 3, 0, 2}));
    // An unknown size sorts as 0, not as the largest file.
    EXPECT_EQ(SortWalletRows(entries, results, {}, {}, WalletsDialog::SortKey::Size, true),
              (std::vector<std::size_t>{1, 2, 0, 3}));
    // The index's address count wins over the probe's key count where it was recorded.
    results[0].keyCount = 1;
    results[2].keyCount = 90;
    // Row 0 counts as its recorded 500, not the probe's 1. An entry of -1 means nothing recorded,
    // so row 2 falls back to 90 and rows 1 and 3 tie at 0.
    EXPECT_EQ(SortWalletRows(entries, results, {500, -1, -1, -1}, {}, WalletsDialog::SortKey::Addresses, true),
              (std::vector<std::size_t>{0, 2, 1, 3}));

    // A data-folder name marks only the data-folder row.
    EXPECT_TRUE(IsActiveWalletRow(entries[0], "wallet.dat"));
    // A row outside the data folder is matched by its wallet-ip- name, not by its file name.
    EXPECT_FALSE(IsActiveWalletRow(entries[1], "mywallet.dat"));

    // The second line leaves out a size that could not be read.
    ProbeResult exact;
    exact.exact = 1;
    exact.keyCount = 4;
    exact.txCount = 7;
    EXPECT_EQ(WalletRowDetail(entries[3], exact, {}), "4 keys  \xC2\xB7  7 txs  \xC2\xB7  Never opened");
    // An outside row starts with its shortened folder. The probe is empty, so the text comes from
    // the recorded values: 12 addresses, a balance with four decimals, and a 0 that reads as never
    // opened.
    EXPECT_EQ(WalletRowDetail(entries[1], {}, {12, 1.5, 0}),
              "\xE2\x80\xA6/user/wallets  \xC2\xB7  300 bytes  \xC2\xB7  12 Addresses  \xC2\xB7  1.5000 ZNTA  \xC2\xB7  Never opened");
}

TEST(WalletRows, BadgesFollowTheProbeAndTheOpenWalletsSeedStatus) {
    using B = WalletBadge;
    struct Case {
        ProbeResult result;
        bool active;
        int seedStatus;
        std::vector<B> badges;
    };
    auto probe = [](uint8_t conclusive, uint8_t encrypted, uint8_t hd, int32_t seedKind) {
        ProbeResult r;
        r.recognised = 1;
        r.conclusive = conclusive;
        r.encrypted = encrypted;
        r.hd = hd;
        r.seedKind = seedKind;
        return r;
    };
    // Seed kind 1 gives Seed, and kind 2 gives Legacy even with hd set. With kind 0, a conclusive
    // probe without hd is Legacy, and Hd appears when the wallet is not encrypted. An inconclusive
    // probe with nothing set gives Unknown. The last three cases have an empty probe: seed status
    // 1 gives Seed on the active row but nothing on another, and status 3 gives nothing.
    const std::vector<Case> cases{
        {probe(1, 1, 0, 0), false, 0, {B::Encrypted, B::Legacy}},
        {probe(1, 1, 1, 0), false, 0, {B::Encrypted}},
        {probe(1, 0, 1, 0), false, 0, {B::Hd}},
        {probe(0, 0, 0, 0), false, 0, {B::Unknown}},
        {probe(1, 1, 1, 1), false, 0, {B::Seed, B::Encrypted}},
        {probe(1, 0, 1, 2), false, 0, {B::Legacy}},
        {ProbeResult{}, false, 1, {}},
        {ProbeResult{}, true, 1, {B::Seed}},
        {ProbeResult{}, true, 3, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(WalletBadges(cases[i].result, cases[i].active, cases[i].seedStatus), cases[i].badges) << i;
    }
}

TEST_F(WalletsDialogTest, DiscoveryListsWalletFilesOnceAndSkipsTheNodesOwnFolders) {
    for (const char* name : {"wallet.dat", "wallet-old.dat", "peers.dat"}) test::writeFile(data_ / name, "x");
    fs::create_directories(data_ / "blocks");
    // The extra folder root, added below, contains the data folder, so a walk from there meets
    // blocks and chainstate and must leave their .dat files out.
    test::writeFile(data_ / "blocks" / "wallet-in-blocks.dat", "x");
    fs::create_directories(data_ / "chainstate");
    test::writeFile(data_ / "chainstate" / "stash.dat", "x");
    const fs::path extra = test::makeTempDir("extra");
    for (const char* name : {"peers.dat", "blk00001.dat", "rev00001.dat", "mywallet.dat", "Wallet.DAT"}) {
        test::writeFile(extra / name, "y");
    }
    // The in-place link of the outside wallet.
    fs::create_hard_link(extra / "mywallet.dat", data_ / "wallet-ip-0a0b0c0d.dat");
    // The whole data area, which holds the data folder too, and the extra folder twice over.
    const fs::path root = data_.parent_path().parent_path();
    // The last entry spells the first folder differently, so comparing the strings would not
    // reveal the repeat.
    host_.index.extraFolders = {extra.string(), root.string(), extra.string() + "/."};

    WalletsDialog::open(host_);
    WalletsDialog::scan();
    std::vector<std::string> names = fileNames(WalletsDialog::entries());
    // Fatal on a mismatch, since names[2] would read past the end of a shorter list.
    ASSERT_EQ(names.size(), 3u);
    // The data folder's flat walk comes first.
    EXPECT_EQ(names[2], "mywallet.dat");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mywallet.dat", "wallet-old.dat", "wallet.dat"}));
    for (const WalletFile& e : WalletsDialog::entries()) EXPECT_EQ(e.inDataDir, e.file != "mywallet.dat") << e.file;
    // The sweep path probed inline: one result per row, none recognised ("x" is no wallet).
    EXPECT_EQ(WalletsDialog::probeResults().size(), 3u);
}

TEST_F(WalletsDialogTest, ProbeGivesExactCountsForAWholeWalletFile) {
    // The key and sapzkey records make 2 keys, tx makes 1 transaction, mkey marks the file as
    // encrypted, and keymeta supplies the earliest time. With no HD record, the badge is Legacy.
    test::writeWalletDat((data_ / "wallet.dat").string(),
                         {{"key", "a", "k"}, {"sapzkey", "b", "z"}, {"tx", "c", "t"}, {"mkey", "\x01", "m"},
                          {"keymeta", "d", test::keyMeta(1650000000)}},
                         "main", false);
    WalletsDialog::open(host_);
    WalletsDialog::scan();
    const std::vector<ProbeResult> results = WalletsDialog::probeResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].recognised, 1);
    EXPECT_EQ(results[0].exact, 1);
    EXPECT_EQ(results[0].keyCount, 2);
    EXPECT_EQ(results[0].txCount, 1);
    EXPECT_EQ(results[0].encrypted, 1);
    EXPECT_EQ(results[0].earliestKeyTime, 1650000000);
    EXPECT_EQ(WalletBadges(results[0], true, 0), (std::vector<WalletBadge>{WalletBadge::Encrypted, WalletBadge::Legacy}));
}

TEST_F(WalletsDialogTest, TheProbeBudgetCutsReadsAndThenSkipsFiles) {
    std::vector<test::WalletRecord> records;
    for (int i = 0; i < 200; ++i) records.push_back({"tx", "t" + std::to_string(i), std::string(200, 't')});
    records.push_back({"hdseed", "", "s"});
    const std::string path = (data_ / "wallet.dat").string();
    test::writeWalletDat(path, records, "main", false);
    const uint64_t size = fs::file_size(path);

    uint64_t budget = 8192;
    // The budget is passed by reference and lowered by what is read. The 200 values alone take
    // 40,000 bytes, so 8192 cuts the file: it is recognised, but no partial transaction count is
    // reported.
    ProbeResult partial = WalletsDialog::probeFile(path, budget);
    EXPECT_EQ(partial.recognised, 1);
    EXPECT_EQ(partial.exact, 0);
    EXPECT_EQ(partial.txCount, 0);
    EXPECT_EQ(budget, 0u);
    // Nothing left: the next file is not read at all.
    const ProbeResult skipped = WalletsDialog::probeFile(path, budget);
    EXPECT_EQ(skipped.recognised, 0);

    // The whole file fits: its size is taken off and 100 remains.
    budget = size + 100;
    const ProbeResult whole = WalletsDialog::probeFile(path, budget);
    EXPECT_EQ(whole.exact, 1);
    EXPECT_EQ(whole.txCount, 200);
    EXPECT_EQ(whole.hd, 1);
    EXPECT_EQ(budget, 100u);
}

TEST_F(WalletsDialogTest, ARefreshCancelsTheRunningProbeAndKeepsItsResultsOut) {
    const std::shared_ptr<WalletsDialog::ProbeBatch> first = startBackgroundProbe();
    WalletsDialog::scan();
    const std::shared_ptr<WalletsDialog::ProbeBatch> second = WalletsDialog::probeBatch();
    EXPECT_TRUE(first->cancel.load());
    EXPECT_NE(first, second);
    EXPECT_FALSE(second->cancel.load());

    // The first worker stops before its next file: it never fills all forty.
    auto filled = [](const std::shared_ptr<WalletsDialog::ProbeBatch>& batch) {
        // A worker may still be writing results, so the count is taken under the batch's lock.
        std::lock_guard<std::mutex> lock(batch->mutex);
        return std::count_if(batch->results.begin(), batch->results.end(), [](const ProbeResult& r) { return r.recognised; });
    };
    // Waiting for the second batch gives the first worker time in which it could wrongly carry on.
    EXPECT_TRUE(test::waitFor([&] { return filled(second) == 40; }));
    EXPECT_LT(filled(first), 40);
    EXPECT_EQ(WalletsDialog::probeBatch(), second);
}

TEST_F(WalletsDialogTest, ClosingTheDialogStopsItsRunningProbe) {
    const std::shared_ptr<WalletsDialog::ProbeBatch> batch = startBackgroundProbe();
    WalletsDialog::close();
    EXPECT_TRUE(batch->cancel.load());
}

TEST_F(WalletsDialogTest, InThisEditionOpenAndCreateOnlySayWhyAndLeaveTheDataFolderAlone) {
    // A refusal stops both actions early: no link appears, switchWallet() is not called, the
    // dialog stays open and the typed name is kept.
    host_.refusal = "Full-node lifecycle actions are unavailable in lite build";
    const fs::path outside = test::makeTempDir("outside");
    test::writeFile(outside / "mywallet.dat", "wallet bytes");
    WalletsDialog::open(host_);
    WalletFile wallet{"mywallet.dat", outside.string(), fs::canonical(outside / "mywallet.dat").string(), false, 12};
    WalletsDialog::openWallet(host_, wallet);
    EXPECT_FALSE(fs::exists(data_ / InPlaceWalletName(wallet.fullPath)));
    EXPECT_TRUE(host_.switched.empty());
    EXPECT_TRUE(WalletsDialog::isOpen());

    WalletsDialog::setNewWalletName("savings");
    WalletsDialog::createWallet(host_);
    EXPECT_TRUE(host_.switched.empty());
    EXPECT_EQ(toasts(), (std::vector<std::string>{host_.refusal, host_.refusal}));
    EXPECT_EQ(WalletsDialog::newWalletName(), "savings");
}

TEST_F(WalletsDialogTest, WhereASwitchCanHappenOpenLinksInPlaceAndCreateChecksTheName) {
    const fs::path outside = test::makeTempDir("outside");
    test::writeFile(outside / "mywallet.dat", "wallet bytes");
    WalletsDialog::open(host_);
    WalletFile wallet{"mywallet.dat", outside.string(), fs::canonical(outside / "mywallet.dat").string(), false, 12};
    WalletsDialog::openWallet(host_, wallet);
    const std::string name = InPlaceWalletName(wallet.fullPath);
    ASSERT_EQ(host_.switched, std::vector<std::string>{name});
    // equivalent() compares the underlying files, so a link passes and a copy would fail.
    EXPECT_TRUE(fs::equivalent(data_ / name, outside / "mywallet.dat"));
    EXPECT_FALSE(WalletsDialog::isOpen());
    // Opening it again reuses the link.
    WalletsDialog::openWallet(host_, wallet);
    EXPECT_EQ(host_.switched.size(), 2u);

    test::writeFile(data_ / "wallet-taken.dat", "x");
    struct Case {
        const char* typed;
        const char* toast;
    };
    // "dir/" sanitises to an empty name. "wallet-ip-x" survives sanitising but has the form used
    // for in-place links, so it is refused. "taken" becomes wallet-taken.dat, which exists.
    for (const Case& c : {Case{"dir/", "Please enter a valid wallet name."}, Case{"wallet-ip-x", "Please enter a valid wallet name."},
                          Case{"taken", "A wallet with that name already exists."}}) {
        clearToasts();
        WalletsDialog::setNewWalletName(c.typed);
        WalletsDialog::createWallet(host_);
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast}) << c.typed;
    }
    WalletsDialog::open(host_);
    WalletsDialog::setNewWalletName("  My Savings.dat  ");
    WalletsDialog::createWallet(host_);
    EXPECT_EQ(host_.switched.back(), "wallet-MySavings.dat");
    EXPECT_EQ(WalletsDialog::newWalletName(), "");
}

TEST_F(WalletsDialogTest, AChosenFolderIsAddedOnceAndAMissingOneIsRefused) {
    const fs::path extra = test::makeTempDir("extra");
    WalletsDialog::addExtraFolder(host_, extra.string());
    WalletsDialog::addExtraFolder(host_, extra.string());
    EXPECT_EQ(host_.index.extraFolders, std::vector<std::string>{extra.string()});
    EXPECT_TRUE(fs::exists(host_.index.path));
    WalletsDialog::addExtraFolder(host_, (extra / "gone").string());
    // Comparing the whole history also shows that the two earlier calls raised no toast, not even
    // the repeated one.
    EXPECT_EQ(toasts(), std::vector<std::string>{"That folder doesn't exist."});
}

}  // namespace
}  // namespace zentara::ui
