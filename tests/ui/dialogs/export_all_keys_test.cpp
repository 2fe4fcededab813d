/*
 * Exports the private keys of a whole wallet, first from a simulated node and then from scripted
 * light library replies, and checks the file, the status line, the last toast and the reported
 * path. The fixture creates one shielded and two transparent addresses, so a full node export
 * counts 3 keys. Node exports go on after startExport() returns and have to be pumped until busy()
 * is false; light ones end inside startExport() or a later tick(). The dialog is static, so steps
 * within a test build on the options and names set before them.
 */
#include "ui/dialogs/export_all_keys.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "light_addresses.h"
#include "node_dialog_fixture.h"
#include "ui/widgets/notifications.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::ui {
namespace {

using test::readFile;

// Counts matches, moving on by one character after a hit, so overlapping ones count too: "aa" is
// found twice in "aaa". An empty search text matches at every position and gives the length of the
// text plus one.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class ExportAllKeys : public test::NodeDialogSuite {
protected:
    // The base set-up runs first because the addresses are asked of its node, which must know them
    // to give out their keys later. The toast list belongs to a singleton that outlasts a test, so
    // it is emptied here; otherwise lastToast() could return a message from an earlier test.
    void SetUp() override {
        NodeDialogSuite::SetUp();
        Notifications::instance().activeToasts.clear();
        host_.wallet.shieldedAddresses.resize(1);
        host_.wallet.shieldedAddresses[0].address = call("z_getnewaddress", {"sapling"});
        host_.wallet.transparentAddresses.resize(2);
        host_.wallet.transparentAddresses[0].address = call("getnewaddress");
        host_.wallet.transparentAddresses[1].address = call("getnewaddress");
        ExportAllKeysDialog::show();
    }
    void TearDown() override {
        ExportAllKeysDialog::hide();
        NodeDialogSuite::TearDown();
    }

    // The outcome may be read only once busy() has turned false. ASSERT_TRUE leaves just this
    // helper, so after a timeout the calling test still goes on to its own checks.
    void exportAndWait() {
        ExportAllKeysDialog::startExport(host_);
        ASSERT_TRUE(pumpUntil([] { return !ExportAllKeysDialog::busy(); }));
    }
    // Returns an empty string when there is no toast, so a missing message fails the comparison
    // instead of calling back() on an empty list.
    std::string lastToast() const {
        const auto& toasts = Notifications::instance().activeToasts;
        return toasts.empty() ? std::string() : toasts.back().message;
    }
};

TEST_F(ExportAllKeys, CompleteExportWritesPrivateFileWithBothSections) {
    ExportAllKeysDialog::setFileName("all.txt");
    exportAndWait();
    const std::string path = util::getAppDataDir() + "all.txt";
    EXPECT_EQ(ExportAllKeysDialog::path(), path);
    EXPECT_TRUE(ExportAllKeysDialog::status().empty());
    EXPECT_EQ(lastToast(), "Keys exported successfully");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits; 0600 means that the owner alone
    // can read and write the keys.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = readFile(path);
    // rfind() with position 0 can match only at the very start, which makes this a "starts with"
    // check. The time that follows is different in each run and is not compared.
    EXPECT_EQ(text.rfind("# Zentara Wallet - Private Keys Export\n# Generated: ", 0), 0u);
    EXPECT_NE(text.find("# KEEP THIS FILE SECURE!\n\n# === Z-Addresses (Shielded) ===\n\n# Address: "), std::string::npos);
    const std::string& zaddr = host_.wallet.shieldedAddresses[0].address;
    // The key is asked of the node again and must stand on the line right under its own address,
    // so swapped keys would fail.
    EXPECT_NE(text.find("# Address: " + zaddr + "\n" + call("z_exportkey", {zaddr}) + "\n\n"), std::string::npos);
    EXPECT_EQ(count(text, "# Address: "), 3);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(ExportAllKeys, PartialExportShowsCountsAndPath) {
    // The fault is spent on one dumpprivkey call. The other transparent key and the shielded key
    // still arrive, hence 2 of 3.
    sim_->fault({{"method", "dumpprivkey"}, {"times", 1}, {"error", {{"code", -4}, {"message", "no key"}}}});
    ExportAllKeysDialog::setFileName("partial.txt");
    exportAndWait();
    const std::string path = util::getAppDataDir() + "partial.txt";
    EXPECT_EQ(ExportAllKeysDialog::status(),
              "Exported 2 of 3 keys \xE2\x80\x94 incomplete (some had no spending key, or the wallet is locked).");
    EXPECT_EQ(ExportAllKeysDialog::path(), path);
    EXPECT_EQ(lastToast(), "Partial export: 2 of 3 keys");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(count(readFile(path), "# Address: "), 2);
}

TEST_F(ExportAllKeys, NothingExportedLeavesEarlierFileUntouched) {
    const std::string path = util::getAppDataDir() + "keys.txt";
    std::filesystem::create_directories(util::getAppDataDir());
    std::ofstream(path) << "earlier";
    // These faults carry no "times": both dumpprivkey calls and the z_exportkey call have to fail
    // to reach 0 of 3.
    sim_->fault({{"method", "dumpprivkey"}, {"error", {{"code", -13}, {"message", "locked"}}}});
    sim_->fault({{"method", "z_exportkey"}, {"error", {{"code", -13}, {"message", "locked"}}}});
    ExportAllKeysDialog::setFileName("keys.txt");
    exportAndWait();
    EXPECT_EQ(ExportAllKeysDialog::status(),
              "No keys exported (0 of 3) \xE2\x80\x94 unlock the wallet and try again.");
    EXPECT_EQ(lastToast(), "No keys could be exported \xE2\x80\x94 is the wallet unlocked?");
    EXPECT_TRUE(ExportAllKeysDialog::path().empty());
    // An export without a single key must not replace a file of the same name, which may hold the
    // keys of an earlier good export.
    EXPECT_EQ(readFile(path), "earlier");
}

TEST_F(ExportAllKeys, RefusedNamesAndOptions) {
    // Names with a folder part and names that cannot be a file are refused inside startExport(),
    // so busy() is false straight away and no pumping is needed.
    for (const char* name : {"../x.txt", "", ".", "..", "a/b.txt"}) {
        ExportAllKeysDialog::setFileName(name);
        ExportAllKeysDialog::startExport(host_);
        EXPECT_FALSE(ExportAllKeysDialog::busy()) << name;
        EXPECT_EQ(ExportAllKeysDialog::status(), "Failed to write the key file.") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(util::getAppDataDir()).parent_path() / "x.txt"));

    ExportAllKeysDialog::setFileName("t-only.txt");
    ExportAllKeysDialog::setOptions(false, false);
    ExportAllKeysDialog::startExport(host_);
    EXPECT_EQ(lastToast(), "Select at least one address type");

    // With shielded addresses alone selected and none left, the two transparent ones do not count
    // and the list is empty.
    host_.wallet.shieldedAddresses.clear();
    ExportAllKeysDialog::setOptions(true, false);
    ExportAllKeysDialog::startExport(host_);
    EXPECT_EQ(ExportAllKeysDialog::status(), "No addresses to export");

    ExportAllKeysDialog::setOptions(false, true);
    exportAndWait();
    const std::string text = readFile(util::getAppDataDir() + "t-only.txt");
    EXPECT_EQ(text.find("Z-Addresses"), std::string::npos);
    EXPECT_EQ(count(text, "# Address: "), 2);

    // The worker is taken away last, because the transparent export above still needs it.
    host_.worker = nullptr;
    ExportAllKeysDialog::startExport(host_);
    EXPECT_EQ(lastToast(), "Not connected to the daemon");
}

// The light wallet's keys come from the light library's "export" of every address, asked again
// each frame while it is busy; no node is asked.
TEST_F(ExportAllKeys, TheLightWalletsKeysComeFromTheLightLibrary) {
    host_.light = true;
    host_.worker = nullptr;
    host_.client = nullptr;
    // The set-up has already called the node for its addresses, so the trace is not empty; the
    // test compares its size at the end instead of expecting zero.
    const std::size_t callsBefore = traced().size();
    const std::string zaddr = test::vectorShieldedAddress(0, "zs");
    const std::string taddr = test::transparentAddress(1, 0x3C);
    const std::string viewOnly = test::vectorShieldedAddress(1, "zs");
    // The second entry has a viewing key alone. It counts towards the total but cannot be written,
    // which gives 2 of 3.
    const nlohmann::json answer = nlohmann::json::array({
        {{"address", zaddr}, {"private_key", "secret-extended-key-main1abc"}, {"viewing_key", "zxviews1abc"}},
        {{"address", viewOnly}, {"viewing_key", "zxviews1def"}},
        {{"address", taddr}, {"private_key", "UsIXy3i4rrPfIySrkJXzJmJOsD2OeK7nmVrwONht96bsBbypDc7Y"}},
    });
    // The last field says that the library is busy. startExport() then asks once and stays busy,
    // and tick() asks again, so the request list grows from one entry to two.
    host_.lightReply = {false, {}, {}, true};
    ExportAllKeysDialog::setFileName("light.txt");
    ExportAllKeysDialog::startExport(host_);
    EXPECT_TRUE(ExportAllKeysDialog::busy()) << "the light library is still working";
    ASSERT_EQ(host_.lightRequests, std::vector<std::string>{""});
    host_.lightReply = {true, answer.dump(), {}, false};
    ExportAllKeysDialog::tick(host_);
    EXPECT_FALSE(ExportAllKeysDialog::busy());
    EXPECT_EQ(host_.lightRequests, (std::vector<std::string>{"", ""}));
    const std::string path = util::getAppDataDir() + "light.txt";
    EXPECT_EQ(ExportAllKeysDialog::status(),
              "Exported 2 of 3 keys \xE2\x80\x94 incomplete (some had no spending key, or the wallet is locked).");
    EXPECT_EQ(ExportAllKeysDialog::path(), path);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = readFile(path);
    const std::size_t body = text.find("# KEEP THIS FILE SECURE!\n\n");
    ASSERT_NE(body, std::string::npos);
    // The comparison starts at the warning because the header above it holds the time. The address
    // without a private key leaves no trace in the file, not even its "# Address: " line.
    EXPECT_EQ(text.substr(body),
              "# KEEP THIS FILE SECURE!\n\n"
              "# === Z-Addresses (Shielded) ===\n\n"
              "# Address: " + zaddr + "\nsecret-extended-key-main1abc\n\n"
              "# === T-Addresses (Transparent) ===\n\n"
              "# Address: " + taddr + "\nUsIXy3i4rrPfIySrkJXzJmJOsD2OeK7nmVrwONht96bsBbypDc7Y\n\n");
    EXPECT_EQ(text.find("zxviews"), std::string::npos) << "viewing keys are not private keys";

    // One kind only; then the answer of a locked wallet, which is no list.
    ExportAllKeysDialog::setFileName("light-t.txt");
    ExportAllKeysDialog::setOptions(false, true);
    // The finished reply is still in place, so the export is over when this call returns. The one
    // transparent address has its key, so the export is complete and the status stays empty.
    ExportAllKeysDialog::startExport(host_);
    EXPECT_EQ(ExportAllKeysDialog::path(), util::getAppDataDir() + "light-t.txt");
    EXPECT_TRUE(ExportAllKeysDialog::status().empty());
    EXPECT_EQ(lastToast(), "Keys exported successfully");
    EXPECT_EQ(count(readFile(util::getAppDataDir() + "light-t.txt"), "# Address: "), 1);

    host_.wallet.encrypted = host_.wallet.locked = true;
    // Neither successful nor busy is a final answer: the export ends at once, shows its own
    // message instead of the library's error text, and creates no file.
    host_.lightReply = {false, {}, "could not parse export response", false};
    ExportAllKeysDialog::setFileName("locked.txt");
    ExportAllKeysDialog::startExport(host_);
    EXPECT_FALSE(ExportAllKeysDialog::busy());
    EXPECT_EQ(ExportAllKeysDialog::status(), "No keys could be exported \xE2\x80\x94 is the wallet unlocked?");
    EXPECT_FALSE(std::filesystem::exists(util::getAppDataDir() + "locked.txt"));
    EXPECT_EQ(traced().size(), callsBefore) << "no node call";
}

}  // namespace
}  // namespace zentara::ui
