// The App's key, seed and backup dialogs and their node operations, against the node simulator.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app_node_fixture.h"
#include "i18n/i18n.h"
#include "imgui_frame.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::test {
namespace {

namespace fs = std::filesystem;

bool allZero(const char* bytes, size_t size) { return std::all_of(bytes, bytes + size, [](char c) { return c == 0; }); }

class KeyDialogsTest : public AppNodeTest {
protected:
    // A wallet made with a seed phrase.
    NodeSim::Options simOptions() override {
        NodeSim::Options options;
        options.extraConf = "usemnemonic=1\n";
        return options;
    }

    void SetUp() override {
        AppNodeTest::SetUp();
        transparent_ = newTransparentAddress();
        shielded_ = newShieldedAddress();
        connect();
        app_.refreshAddressData();
        ASSERT_TRUE(settle());
        ASSERT_FALSE(app_.state().transparentAddresses.empty());
        // The connection's seed probe and backup reminder have asked for the phrase already.
        ASSERT_EQ(app_.seedStatus(), 1);
        sim_->reset();
    }

    std::string transparent_;
    std::string shielded_;
};

TEST_F(KeyDialogsTest, ALateKeyForTheFormerAddressIsNeverShown) {
    sim_->fault({{"method", "dumpprivkey"}, {"delay_ms", 400}, {"times", 1}});
    app_.openExportKeyDialog(transparent_);
    app_.requestKeyExport();
    EXPECT_TRUE(app_.exportBusy());
    app_.chooseExportAddress(shielded_);
    // Past the slow answer's arrival.
    ASSERT_TRUE(pumpUntil([&] { return paramsOf("dumpprivkey").size() == 1; }));
    pumpUntil([] { return false; }, 0.6);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(allZero(app_.exportedKeyText(), 512));
    EXPECT_FALSE(app_.exportBusy());

    app_.requestKeyExport();
    ASSERT_TRUE(pumpUntil([&] { return !app_.exportBusy(); }));
    const std::string expected = node_.call("z_exportkey", {shielded_}).get<std::string>();
    EXPECT_EQ(app_.exportedKeyText(), expected);

    {
        HeadlessFrame frame;
        app_.copyExportedKey();
    }
    EXPECT_STREQ(ImGui::GetClipboardText(), expected.c_str());
    EXPECT_GT(app_.clipboardClearAt(), 0.0);
    EXPECT_NE(app_.clipboardMark(), 0u);

    app_.closeExportKeyDialog();
    EXPECT_TRUE(allZero(app_.exportedKeyText(), 512));
    EXPECT_TRUE(app_.exportAddress().empty());
}

TEST_F(KeyDialogsTest, AKeyArrivingAfterCloseAndReopenIsDropped) {
    sim_->fault({{"method", "dumpprivkey"}, {"delay_ms", 400}, {"times", 1}});
    app_.openExportKeyDialog(transparent_);
    app_.requestKeyExport();
    app_.closeExportKeyDialog();
    app_.openExportKeyDialog(transparent_);
    ASSERT_TRUE(pumpUntil([&] { return paramsOf("dumpprivkey").size() == 1; }));
    pumpUntil([] { return false; }, 0.6);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(allZero(app_.exportedKeyText(), 512));
}

TEST_F(KeyDialogsTest, ImportsSendTheTrimmedKeyAndTheStartHeight) {
    const std::string key = node_.call("z_exportkey", {newShieldedAddress()}).get<std::string>();
    bool ok = false;
    std::string address;
    app_.importPrivateKey(" \t" + key + "\r\n", 3, [&](bool success, const std::string&, const std::string& imported) {
        ok = success;
        address = imported;
    });
    ASSERT_TRUE(pumpUntil([&] { return ok; }));
    EXPECT_FALSE(address.empty());
    const auto calls = paramsOf("z_importkey");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], nlohmann::json::array({key, "yes", 3}));
    EXPECT_TRUE(app_.addressRefreshPending() || settle());

    std::string refusal;
    app_.importPrivateKey("not a key", 0, [&](bool, const std::string& error, const std::string&) { refusal = error; });
    EXPECT_EQ(refusal.rfind("Not a recognized Zentara private key or viewing key.", 0), 0u);
}

// The compressed WIF of private key 1, a published Base58Check vector.
constexpr const char* kForeignKey = "KwDiBf89QgGbjEhKnhXJuH7LrciVrZi3qYjgd9M7rFU73sVHnoWn";

TEST_F(KeyDialogsTest, ASweepMovesTheConfirmedBalanceLessTheFee) {
    app_.sweepPrivateKey(std::string("  ") + kForeignKey + "\n", 0, 1, shielded_);
    ASSERT_TRUE(pumpUntil([&] { return app_.sweepState() != 1; }));
    EXPECT_EQ(app_.sweepState(), 3);
    EXPECT_EQ(app_.sweepStatus(), "This key holds no funds to sweep.");

    const std::string source = node_.call("importprivkey", {kForeignKey, "", false}).get<std::string>();
    fund(source, 1.5);
    app_.sweepPrivateKey(kForeignKey, 0, 1, shielded_);
    EXPECT_EQ(app_.sweepState(), 1);
    ASSERT_TRUE(pumpUntil([&] { return app_.sweepState() != 1; }, test::kMustComeSeconds, true)) << app_.sweepStatus();
    EXPECT_EQ(app_.sweepState(), 2) << app_.sweepStatus();
    EXPECT_EQ(app_.sweepDestination(), shielded_);
    EXPECT_EQ(app_.sweepTxid().size(), 64u);
    const auto sends = paramsOf("z_sendmany");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0][0], source);
    EXPECT_EQ(sends[0][1], nlohmann::json::parse(R"([{"address":")" + shielded_ + R"(","amount":"1.49990000"}])"));
}

TEST_F(KeyDialogsTest, SweepRefusalsAndAKeyTheWalletHolds) {
    app_.sweepPrivateKey("zxviews1notaspendingkey", 0, 0, "");
    EXPECT_EQ(app_.sweepState(), 3);
    EXPECT_EQ(app_.sweepStatus(), "Enter a spending key (a viewing key can't move funds).");

    const std::string own = node_.call("z_exportkey", {shielded_}).get<std::string>();
    app_.sweepPrivateKey(own, 0, 0, "");
    ASSERT_TRUE(pumpUntil([&] { return app_.sweepState() != 1; }));
    EXPECT_EQ(app_.sweepStatus(), "This key is already in your wallet \xE2\x80\x94 use Send to move its funds.");
    EXPECT_TRUE(paramsOf("z_sendmany").empty());
}

TEST_F(KeyDialogsTest, TheNodesRefusalCarriesTheCoinHint) {
    std::string error;
    bool done = false;
    app_.importPrivateKey("SKnotreally", 0, [&](bool, const std::string& text, const std::string&) {
        error = text;
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_NE(error.find("Invalid spending key"), std::string::npos);
    EXPECT_NE(error.find("check the key is for Zentara"), std::string::npos);
}

TEST_F(KeyDialogsTest, ALockedWalletIsAskedForNoSeedAndTheSavedFileIsPrivate) {
    app_.state().encrypted = true;
    app_.state().locked = true;
    app_.openSeedBackupDialog();
    app_.requestSeedPhraseWhenDue();
    EXPECT_FALSE(app_.seedRequested());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(paramsOf("z_exportmnemonic").empty());

    app_.state().locked = false;
    app_.requestSeedPhraseWhenDue();
    EXPECT_TRUE(app_.seedRequested());
    ASSERT_TRUE(pumpUntil([&] { return !app_.seedLoading(); }));
    ASSERT_EQ(paramsOf("z_exportmnemonic").size(), 1u);
    EXPECT_EQ(app_.seedMessage(), "");

    const fs::path file = fs::path(util::getConfigDir()) / "zentara-seed-backup.txt";
    writeFile(file, "another wallet's phrase\n");
    app_.saveSeedBackup();
    std::string phrase;
    for (int i = 0; i < 23; ++i) phrase += "abandon ";
    phrase += "art";
    EXPECT_EQ(readFile(file), phrase + "\n");
    EXPECT_EQ(fileMode(file) & 0777, 0600u);
    EXPECT_EQ(app_.seedMessage().rfind(std::string("Seed phrase saved to ") + file.string(), 0), 0u);
    const std::string keptLine = "\nSeed phrase saved to ";
    const size_t kept = app_.seedMessage().find(keptLine);
    ASSERT_NE(kept, std::string::npos);
    EXPECT_EQ(readFile(app_.seedMessage().substr(kept + keptLine.size())), "another wallet's phrase\n");

    app_.resetSeedBackup();
    EXPECT_FALSE(app_.seedBackupDialogOpen());
}

// An exported key stays its minute and then goes with its dialog; a phrase on screen goes
// when the wallet locks.
TEST_F(KeyDialogsTest, AShownKeyGoesAfterAMinuteUntouchedAndAShownPhraseWhenTheWalletLocks) {
    // Idle time is what the test moves the clock on, never the seconds a busy machine spends
    // on the export: its minute is told from 50 s however slowly the steps run.
    std::chrono::steady_clock::duration away{};
    const auto start = std::chrono::steady_clock::now();
    app_.setSecurityClock([&, start] { return start + away; });
    app_.openExportKeyDialog(transparent_);
    app_.requestKeyExport();
    ASSERT_TRUE(pumpUntil([&] { return !app_.exportBusy(); }));
    ASSERT_NE(app_.exportedKeyText()[0], '\0');
    app_.update();
    away += std::chrono::seconds(50);
    app_.update();
    EXPECT_TRUE(app_.exportKeyDialogOpen());
    EXPECT_NE(app_.exportedKeyText()[0], '\0');
    away += std::chrono::seconds(11);
    app_.update();
    EXPECT_FALSE(app_.exportKeyDialogOpen());
    EXPECT_TRUE(allZero(app_.exportedKeyText(), 512));

    app_.openSeedBackupDialog();
    app_.requestSeedPhraseWhenDue();
    ASSERT_TRUE(pumpUntil([&] { return !app_.seedLoading(); }));
    ASSERT_TRUE(app_.seedPhraseShown()) << app_.seedMessage();
    app_.update();
    EXPECT_TRUE(app_.seedBackupDialogOpen());
    app_.state().encrypted = true;
    app_.state().locked = true;
    app_.update();
    EXPECT_FALSE(app_.seedPhraseShown());
    EXPECT_FALSE(app_.seedBackupDialogOpen());
    // Unlocked again, nothing asks the node for the phrase until the user opens the dialog.
    app_.state().locked = false;
    ASSERT_TRUE(settle());
    EXPECT_EQ(paramsOf("z_exportmnemonic").size(), 1u);
}

// Dear ImGui keeps its own copy of the text of the field last edited, in wide and narrow
// characters; closing the import dialog wipes it with the dialog's buffer.
TEST_F(KeyDialogsTest, ClosingTheImportWipesDearImGuisCopyOfTheTypedKey) {
    app_.openImportKeyDialog(false);
    const std::string typed = "secret-extended-key-main1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq";
    ImGuiInputTextState& edit = ImGui::GetCurrentContext()->InputTextState;
    edit.ID = 0x1234;
    edit.TextA.resize(static_cast<int>(typed.size()) + 1);
    edit.InitialTextA.resize(static_cast<int>(typed.size()) + 1);
    edit.TextW.resize(static_cast<int>(typed.size()) + 1);
    for (size_t i = 0; i <= typed.size(); ++i) {
        edit.TextA[static_cast<int>(i)] = edit.InitialTextA[static_cast<int>(i)] = typed.c_str()[i];
        edit.TextW[static_cast<int>(i)] = static_cast<ImWchar>(typed.c_str()[i]);
    }
    app_.closeImportKeyDialog();
    EXPECT_TRUE(allZero(edit.TextA.Data, static_cast<size_t>(edit.TextA.Capacity)));
    EXPECT_TRUE(allZero(edit.InitialTextA.Data, static_cast<size_t>(edit.InitialTextA.Capacity)));
    EXPECT_TRUE(allZero(reinterpret_cast<const char*>(edit.TextW.Data),
                        static_cast<size_t>(edit.TextW.Capacity) * sizeof(ImWchar)));
}

TEST_F(KeyDialogsTest, TheMigrationCheckTellsTheWalletKindsApart) {
    struct Case {
        const char* what;
        nlohmann::json error;  // null: the node answers with a phrase
        int precheck;
    };
    const Case cases[] = {
        {"a seed wallet", nullptr, 2},
        {"an old wallet", {{"code", -4}, {"message", "Wallet is not derived from a mnemonic seed"}}, 1},
        {"an old node", {{"code", -32601}, {"message", "Method not found"}}, 3},
        {"another failure", {{"code", -1}, {"message", "Something else"}}, 4},
    };
    for (const Case& c : cases) {
        if (!c.error.is_null()) sim_->fault({{"method", "z_exportmnemonic"}, {"error", c.error}, {"times", 1}});
        app_.beginSeedMigrationPrecheck();
        EXPECT_EQ(app_.migrationPrecheck(), 0) << c.what;
        ASSERT_TRUE(pumpUntil([&] { return app_.migrationPrecheck() != 0; })) << c.what;
        EXPECT_EQ(app_.migrationPrecheck(), c.precheck) << c.what;
    }
}

TEST_F(KeyDialogsTest, TheBackupAsksBeforeReplacingAFile) {
    app_.openBackupDialog();
    app_.pressBackupCreate("   ");
    EXPECT_TRUE(app_.backupMessage().empty());

    const fs::path path = makeTempDir("backup") / "keys.txt";
    writeFile(path, "old");
    app_.pressBackupCreate(path.string());
    EXPECT_EQ(app_.backupMessage(), "A file with this name already exists. Press again to overwrite it.");
    EXPECT_EQ(readFile(path), "old");

    // An edit disarms the question.
    app_.disarmBackupOverwrite();
    app_.pressBackupCreate(path.string());
    EXPECT_EQ(app_.backupMessage(), "A file with this name already exists. Press again to overwrite it.");

    app_.pressBackupCreate(path.string());
    ASSERT_TRUE(pumpUntil([&] { return app_.backupMessage().rfind("Wallet backup saved to ", 0) == 0; }));
    EXPECT_TRUE(app_.backupOk());
    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind("# Zentara Wallet Private Keys Export\n", 0), 0u);
    EXPECT_NE(text.find("# " + transparent_ + "\n"), std::string::npos);
    EXPECT_NE(text.find("# " + shielded_ + "\n"), std::string::npos);
    EXPECT_EQ(fileMode(path) & 0777, 0600u);
}

TEST_F(KeyDialogsTest, ABackupNamedWithoutAFolderLandsInTheHomeFolder) {
    app_.pressBackupCreate("zentara-backup.txt");
    ASSERT_TRUE(pumpUntil([&] { return !app_.backupMessage().empty(); }));
    const std::string path = util::getHomeDir() + "/zentara-backup.txt";
    EXPECT_EQ(app_.backupMessage().rfind("Wallet backup saved to " + path, 0), 0u);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(KeyDialogsTest, ABackupUnderWayIsShownAndNotStartedTwice) {
    sim_->fault({{"method", "dumpprivkey"}, {"delay_ms", 400}, {"times", 1}});
    const fs::path path = makeTempDir("backup") / "keys.txt";
    app_.openBackupDialog();
    app_.pressBackupCreate(path.string());
    EXPECT_TRUE(app_.backupBusy());
    app_.pressBackupCreate(path.string());
    ASSERT_TRUE(pumpUntil([&] { return !app_.backupBusy(); }));
    EXPECT_TRUE(app_.backupOk()) << app_.backupMessage();
    EXPECT_EQ(paramsOf("dumpprivkey").size(), 1u);
    EXPECT_EQ(paramsOf("z_exportkey").size(), 1u);
}

TEST_F(KeyDialogsTest, AnOperationTheNodeForgotIsReportedUnconfirmed) {
    fund(transparent_, 5.0);
    app_.refreshAddressData();
    ASSERT_TRUE(settle());
    setOperationStep(60000);
    bool called = false;
    std::string message;
    SendFate fate = SendFate::Sent;
    app_.sendTransaction(transparent_, shielded_, 1.0, 0.0001, "", [&](const SendOutcome& outcome) {
        called = true;
        message = outcome.text;
        fate = outcome.fate;
    });
    ASSERT_TRUE(pumpUntil([&] { return !app_.pendingOperationIds().empty(); }));
    sim_->control("/control/drop_operations");
    ASSERT_TRUE(pumpUntil([&] { return called; }, test::kMustComeSeconds, true));
    EXPECT_EQ(message, I18n::instance().translate("send_status_unconfirmed"));
    EXPECT_EQ(fate, SendFate::Unknown);
    EXPECT_TRUE(app_.pendingOperationIds().empty());
    EXPECT_TRUE(app_.pendingSends().empty());
}

}  // namespace
}  // namespace zentara::test
