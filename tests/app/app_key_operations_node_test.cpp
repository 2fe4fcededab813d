// Key import, key and seed-phrase export, the wallet backup and the sweep of a foreign key,
// against the node simulator, with keys in the node's real encodings.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app_node_fixture.h"
#include "sapling/keys/bech32.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/transparent/bip32.h"
#include "support/test_env.h"
#include "ui/widgets/notifications.h"
#include "address/key_kinds.h"

namespace zentara::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnrecognized =
    "Not a recognized Zentara private key or viewing key. Check for missing or mistyped characters, and that this is "
    "a Zentara key (not another coin).";

std::vector<uint8_t> seed(uint8_t fill) { return std::vector<uint8_t>(32, fill); }

sapling::ExtendedSpendingKey saplingKey(uint8_t fill) { return *sapling::ExtendedSpendingKey::master(seed(fill)); }

std::string spendingKey(uint8_t fill) {
    return sapling::encodeExtendedSpendingKey(sapling::kMainnetPrefixes.extendedSpendingKey, saplingKey(fill));
}

std::string addressOfSpendingKey(uint8_t fill) {
    return sapling::encodePaymentAddress(sapling::kMainnetPrefixes.paymentAddress, saplingKey(fill).defaultAddress().second);
}

std::string incomingViewingKey(uint8_t fill) {
    const auto ivk = saplingKey(fill).toExtendedFullViewingKey().fullViewingKey().ivk();
    return sapling::bech32::encode("zivks", ivk.toBytes());
}

// A compressed WIF key under the main network's version byte 0x80.
std::string wifKey(uint8_t fill) {
    const uint8_t version[] = {0x80};
    return sapling::transparent::encodeWif(*sapling::transparent::SecretKey::fromBytes(seed(fill)), version);
}

std::string addressOfWifKey(uint8_t fill) {
    const uint8_t prefix[] = {0x1C, 0xB8};
    return sapling::transparent::addressOf(*sapling::transparent::SecretKey::fromBytes(seed(fill)), prefix);
}

class KeyOperationsTest : public AppNodeTest {
protected:
    // A node that lets its wallet be encrypted, so a test can lock it.
    NodeSim::Options simOptions() override {
        NodeSim::Options options;
        options.extraConf = "experimentalfeatures=1\ndeveloperencryptwallet=1\n";
        return options;
    }

    void SetUp() override {
        AppNodeTest::SetUp();
        connect();
    }

    void loadAddresses() {
        app_.refreshAddressData();
        ASSERT_TRUE(settle());
    }

    struct Imported {
        bool done = false;
        bool ok = false;
        std::string error;
        std::string address;
    };

    Imported import(const std::string& key, int startHeight) {
        Imported result;
        app_.importPrivateKey(key, startHeight, [&](bool ok, const std::string& error, const std::string& address) {
            result = {true, ok, error, address};
        });
        EXPECT_TRUE(pumpUntil([&] { return result.done; }));
        return result;
    }

    std::optional<AddressInfo> shieldedRow(const std::string& address) {
        for (const AddressInfo& row : app_.state().shieldedAddresses) {
            if (row.address == address) return row;
        }
        return std::nullopt;
    }

    // Runs a sweep to its end, the send included.
    void sweep(const std::string& key, int destinationMode, const std::string& destination) {
        app_.sweepPrivateKey(key, 0, destinationMode, destination);
        ASSERT_TRUE(pumpUntil([&] { return app_.sweepState() != 1; }, test::kMustComeSeconds, true)) << app_.sweepStatus();
    }

    uint64_t toasts() const { return ui::Notifications::instance().pushCount; }
};

TEST_F(KeyOperationsTest, EachKeyKindIsImportedByItsOwnCall) {
    const std::string saplingText = spendingKey(1);
    const std::string wif = wifKey(2);
    const std::string viewing = incomingViewingKey(3);

    // A node far along the chain: the height travels as a JSON integer.
    sim_->fault({{"method", "z_importkey"}, {"times", 1}, {"result", {{"address", addressOfSpendingKey(1)}}}});
    Imported far = import(" \t" + saplingText + "\r\n", 1500000);
    EXPECT_TRUE(far.ok) << far.error;
    EXPECT_EQ(far.address, addressOfSpendingKey(1));

    Imported sapling = import(saplingText + "\n", 0);
    EXPECT_TRUE(sapling.ok) << sapling.error;
    EXPECT_EQ(sapling.address, addressOfSpendingKey(1));
    EXPECT_EQ(paramsOf("z_importkey"), (std::vector<nlohmann::json>{{saplingText, "yes", 1500000},
                                                                     {saplingText, "yes"}}));

    Imported transparent = import("  " + wif, 1500000);
    EXPECT_TRUE(transparent.ok) << transparent.error;
    EXPECT_EQ(transparent.address, addressOfWifKey(2));
    EXPECT_EQ(paramsOf("importprivkey"), (std::vector<nlohmann::json>{{wif, "", true}}));

    // Its first character is 'z', yet it is a viewing key.
    Imported watched = import(viewing, 0);
    EXPECT_TRUE(watched.ok) << watched.error;
    EXPECT_EQ(paramsOf("z_importviewingkey"), (std::vector<nlohmann::json>{{viewing, "yes"}}));
    EXPECT_EQ(paramsOf("z_importkey").size(), 2u);
    EXPECT_EQ(node_.call("z_validateaddress", {watched.address})["ismine"], false);
    const auto listed = node_.call("z_listaddresses");
    EXPECT_NE(std::find(listed.begin(), listed.end(), watched.address), listed.end());

    // A reply that names no address is still a success.
    sim_->fault({{"method", "z_importviewingkey"}, {"times", 1}, {"result", nlohmann::json::object()}});
    Imported unnamed = import(incomingViewingKey(9), 0);
    EXPECT_TRUE(unnamed.ok);
    EXPECT_EQ(unnamed.address, "");

    // A successful import refreshes the addresses: the watched one arrives without its spending key.
    ASSERT_TRUE(settle());
    const auto row = shieldedRow(watched.address);
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->isMine);
    EXPECT_TRUE(shieldedRow(sapling.address).has_value());
}

TEST_F(KeyOperationsTest, RefusedKeysAreReportedAndSendNothing) {
    EXPECT_EQ(import("hello", 0).error, kUnrecognized);
    // A no-break space is no blank: the text stays unrecognized.
    EXPECT_EQ(import("\xC2\xA0" + wifKey(4), 0).error, kUnrecognized);
    EXPECT_TRUE(paramsOf("importprivkey").empty());

    struct Case {
        std::string key;
        std::string error;
    };
    const std::string hint =
        " \xE2\x80\x94 check the key is for Zentara (not another coin or network) and has no missing or altered "
        "characters.";
    std::string corrupt = spendingKey(5);
    corrupt.back() = corrupt.back() == 'q' ? 'p' : 'q';
    const Case cases[] = {
        {corrupt, "Invalid spending key" + hint},
        {"SKnotreally", "Invalid spending key" + hint},
    };
    for (const Case& c : cases) {
        const Imported refused = import(c.key, 0);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.error, c.error);
        EXPECT_TRUE(refused.address.empty());
    }
    // A text that names the coin already, or has no "Invalid", passes unchanged.
    sim_->fault({{"method", "importprivkey"}, {"times", 1}, {"error", {{"code", -5}, {"message", "Invalid Zentara key"}}}});
    EXPECT_EQ(import(wifKey(6), 0).error, "Invalid Zentara key");
    sim_->fault({{"method", "importprivkey"}, {"times", 1}, {"error", {{"code", -4}, {"message", "Wallet is busy"}}}});
    EXPECT_EQ(import(wifKey(6), 0).error, "Wallet is busy");
}

TEST_F(KeyOperationsTest, ExportedKeysPassTheKeyKindTests) {
    const std::string transparent = newTransparentAddress();
    const std::string shielded = newShieldedAddress();
    std::string tKey;
    std::string zKey;
    app_.exportPrivateKey(transparent, [&](const std::string& key) { tKey = key; });
    app_.exportPrivateKey(shielded, [&](const std::string& key) { zKey = key; });
    ASSERT_TRUE(pumpUntil([&] { return !tKey.empty() && !zKey.empty(); }));
    EXPECT_TRUE(address::isValidPrivateKey(tKey));
    EXPECT_FALSE(address::isShieldedSpendingKey(tKey));
    EXPECT_TRUE(address::isValidPrivateKey(zKey));
    EXPECT_TRUE(address::isShieldedSpendingKey(zKey));
    EXPECT_EQ(zKey.rfind("secret-extended-key-main1", 0), 0u);

    // An address the wallet does not own: one toast, and the caller gets nothing.
    const uint64_t before = toasts();
    bool called = false;
    std::string foreign = "unset";
    app_.exportPrivateKey(addressOfWifKey(7), [&](const std::string& key) {
        called = true;
        foreign = key;
    });
    ASSERT_TRUE(pumpUntil([&] { return called; }));
    EXPECT_TRUE(foreign.empty());
    EXPECT_EQ(toasts(), before + 1);
}

TEST_F(KeyOperationsTest, ABackupWithViewOnlyAddressesIsIncompleteAndQuiet) {
    newTransparentAddress();
    newTransparentAddress();
    newShieldedAddress();
    sim_->control("/control/watch_shielded");
    node_.call("z_importviewingkey", {incomingViewingKey(8), "no"});
    loadAddresses();
    ASSERT_EQ(app_.state().transparentAddresses.size() + app_.state().shieldedAddresses.size(), 5u);

    const fs::path path = makeTempDir("backup") / "wallet-keys.txt";
    const uint64_t before = toasts();
    std::optional<std::pair<bool, std::string>> outcome;
    app_.backupWallet(path.string(), [&](bool ok, const std::string& message) { outcome.emplace(ok, message); });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->first);
    EXPECT_EQ(outcome->second, "Wallet backup saved to " + path.string() +
                                   " \xE2\x80\x94 3 of 5 keys. NOTE: some addresses had no spending key or the wallet "
                                   "is locked \xE2\x80\x94 this backup is INCOMPLETE.");
    EXPECT_EQ(toasts(), before);
    EXPECT_EQ(fileMode(path) & 0777, 0600u);
    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind("# Zentara Wallet Private Keys Export\n"
                         "# WARNING: Keep this file secure! Anyone with these keys can spend your coins!\n\n",
                         0),
              0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 3 * 3);

    // Locked: no key at all, no file, still no toast per address. A row without an address
    // counts too, and is asked for like the others.
    node_.call("encryptwallet", {"correct horse"});
    app_.state().transparentAddresses.push_back(AddressInfo{});
    const fs::path lockedPath = path.parent_path() / "locked.txt";
    outcome.reset();
    app_.backupWallet(lockedPath.string(), [&](bool ok, const std::string& message) { outcome.emplace(ok, message); });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->first);
    EXPECT_EQ(outcome->second,
              "Backup failed: 0 of 6 keys could be exported. Unlock the wallet (if encrypted) and try again.");
    EXPECT_EQ(paramsOf("dumpprivkey").back(), nlohmann::json::array({""}));
    EXPECT_FALSE(fs::exists(lockedPath));
    EXPECT_EQ(toasts(), before);
}

TEST_F(KeyOperationsTest, TheSeedExportTellsAWalletWithoutAPhraseFromAFailure) {
    struct Case {
        const char* what;
        nlohmann::json fault;
        bool ok;
        bool notMnemonic;
        std::string error;
    };
    const std::string legacy = "Wallet is not derived from a mnemonic seed";
    const Case cases[] = {
        {"a legacy wallet", {{"error", {{"code", -4}, {"message", legacy}}}}, false, true, legacy},
        {"an old node", {{"error", {{"code", -32601}, {"message", "Method not found"}}}}, false, false, "Method not found"},
        {"no phrase member", {{"result", {{"seedfp", "ab"}}}}, false, false, "The daemon returned no seed phrase."},
        {"an empty phrase", {{"result", {{"mnemonic", ""}}}}, false, false, ""},
        {"a seed wallet", {{"result", {{"mnemonic", "abandon art"}}}}, true, false, ""},
    };
    for (const Case& c : cases) {
        nlohmann::json fault = c.fault;
        fault["method"] = "z_exportmnemonic";
        fault["times"] = 1;
        sim_->fault(fault);
        std::optional<std::tuple<bool, bool, std::string, std::string>> got;
        app_.exportSeedPhrase([&](bool ok, bool notMnemonic, const std::string& phrase, const std::string& error) {
            got.emplace(ok, notMnemonic, phrase, error);
        });
        ASSERT_TRUE(pumpUntil([&] { return got.has_value(); })) << c.what;
        EXPECT_EQ(std::get<0>(*got), c.ok) << c.what;
        EXPECT_EQ(std::get<1>(*got), c.notMnemonic) << c.what;
        EXPECT_EQ(std::get<2>(*got), c.ok ? "abandon art" : "") << c.what;
        EXPECT_EQ(std::get<3>(*got), c.error) << c.what;
    }
}

TEST(KeyOperations, TheSeedPhraseIsZeroedOnceItsCallbackReturns) {
    std::string phrase = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";
    const size_t size = phrase.size();
    const char* bytes = phrase.data();
    std::string seen;
    App::finishSeedExport([&](bool, bool, const std::string& text, const std::string&) { seen = text; }, true, false,
                          phrase, "");
    EXPECT_EQ(seen.size(), size);
    EXPECT_EQ(phrase.data(), bytes);  // the same buffer, not a new one
    EXPECT_TRUE(std::all_of(bytes, bytes + size, [](char c) { return c == 0; }));
}

TEST_F(KeyOperationsTest, ASweepSendsTheConfirmedBalanceLessTheFee) {
    const std::string destination = newShieldedAddress();
    struct Case {
        double funded;  // 0: nothing
        int confirmations;
        int state;
        std::string status;
        std::string amount;  // of the send, when one is made
    };
    const Case cases[] = {
        {1.5, 3, 2, "", "1.49990000"},
        {0.00010001, 3, 2, "", "0.00000001"},
        {0.0001, 3, 3, "This key's balance is too small to cover the network fee.", ""},
        {0.5, 0, 3, "This key's funds are still unconfirmed \xE2\x80\x94 try again shortly.", ""},
        {0, 0, 3, "This key holds no funds to sweep.", ""},
    };
    uint8_t fill = 20;
    for (const Case& c : cases) {
        const std::string key = wifKey(++fill);
        if (c.funded > 0) {
            const std::string source = node_.call("importprivkey", {key, "", false}).get<std::string>();
            fund(source, c.funded, c.confirmations);
        }
        const size_t sends = paramsOf("z_sendmany").size();
        sweep(" " + key + "\n", 1, destination);
        EXPECT_EQ(app_.sweepState(), c.state) << c.funded;
        EXPECT_EQ(app_.sweepStatus(), c.status) << c.funded;
        const auto sent = paramsOf("z_sendmany");
        if (c.amount.empty()) {
            EXPECT_EQ(sent.size(), sends) << c.funded;
            continue;
        }
        ASSERT_EQ(sent.size(), sends + 1) << c.funded;
        EXPECT_EQ(sent.back()[1], nlohmann::json::array({{{"address", destination}, {"amount", c.amount}}}));
        EXPECT_EQ(sent.back()[3], 0.0001);
        EXPECT_EQ(app_.sweepDestination(), destination);
        EXPECT_EQ(app_.sweepTxid().size(), 64u);
    }
}

TEST_F(KeyOperationsTest, AShieldedKeyIsFoundByTheAddressItAdds) {
    const std::string source = addressOfSpendingKey(30);
    fund(source, 2.0);
    sweep(spendingKey(30), 0, "");
    ASSERT_EQ(app_.sweepState(), 2) << app_.sweepStatus();
    const auto sent = paramsOf("z_sendmany");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], source);
    EXPECT_EQ(sent[0][1][0]["amount"], "1.99990000");
    // Destination mode 0: a new address of this wallet.
    EXPECT_EQ(paramsOf("z_getnewaddress").size(), 1u);
    EXPECT_EQ(app_.sweepDestination(), node_.call("z_listaddresses").back());

    // The same key again is already in the wallet.
    sweep(spendingKey(30), 0, "");
    EXPECT_EQ(app_.sweepStatus(), "This key is already in your wallet \xE2\x80\x94 use Send to move its funds.");

    // Imported before the destination is found missing: the address list is still refreshed.
    fund(addressOfSpendingKey(31), 1.0);
    sweep(spendingKey(31), 1, "");
    EXPECT_EQ(app_.sweepStatus(), "No destination address for the sweep.");
    EXPECT_TRUE(app_.addressRefreshPending());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shieldedRow(addressOfSpendingKey(31)).has_value());

    // Without the address list before the import the key's address cannot be told.
    sim_->fault({{"method", "z_listaddresses"}, {"times", 1}, {"error", {{"code", -1}, {"message", "busy"}}}});
    sweep(spendingKey(32), 0, "");
    EXPECT_EQ(app_.sweepStatus(), "Couldn't read the wallet's addresses to identify the swept key. Try again.");
    EXPECT_EQ(paramsOf("z_importkey").size(), 4u);
}

TEST_F(KeyOperationsTest, AViewingKeyCannotBeSwept) {
    app_.sweepPrivateKey(incomingViewingKey(40), 0, 0, "");
    EXPECT_EQ(app_.sweepState(), 3);
    EXPECT_EQ(app_.sweepStatus(), "Enter a spending key (a viewing key can't move funds).");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(paramsOf("z_importkey").empty());
    EXPECT_TRUE(paramsOf("z_importviewingkey").empty());
}

class DisconnectedKeyOperationsTest : public AppNodeTest {};

TEST_F(DisconnectedKeyOperationsTest, EveryOperationRefusesAtOnce) {
    std::string importError;
    app_.importPrivateKey(wifKey(50), 0, [&](bool, const std::string& error, const std::string&) { importError = error; });
    EXPECT_EQ(importError, "Not connected");

    std::string key = "unset";
    app_.exportPrivateKey("t1abc", [&](const std::string& text) { key = text; });
    EXPECT_EQ(key, "");

    std::string seedError;
    app_.exportSeedPhrase([&](bool, bool, const std::string&, const std::string& error) { seedError = error; });
    EXPECT_EQ(seedError, "Not connected to the daemon.");

    int total = -1;
    std::string text = "unset";
    app_.exportAllKeys([&](const std::string& all, int, int count) {
        text = all;
        total = count;
    });
    EXPECT_EQ(text, "");
    EXPECT_EQ(total, 0);

    std::string backup;
    app_.backupWallet("/nonexistent/backup.txt", [&](bool, const std::string& message) { backup = message; });
    EXPECT_EQ(backup, "Not connected");

    app_.sweepPrivateKey(wifKey(50), 0, 0, "");
    EXPECT_EQ(app_.sweepState(), 3);
    EXPECT_EQ(app_.sweepStatus(), "Not connected to the daemon.");
    for (const char* method : {"importprivkey", "dumpprivkey", "z_exportmnemonic"}) EXPECT_TRUE(paramsOf(method).empty());
}

}  // namespace
}  // namespace zentara::test
