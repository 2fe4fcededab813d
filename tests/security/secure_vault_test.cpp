/*
 * Covers the parts of the vault around its encryption: the file name derived from a wallet name,
 * the PIN rules, the refusal of bad input and damaged files, and removal and wiping. Refusals are
 * checked through the captured log as well as the return value, because many different causes all
 * return false. The output string starts as "kept" in the failing reads to prove that they never
 * touch it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "security/secure_vault.h"
#include "support/log_capture.h"
#include "support/planted_names.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::security {
namespace {

TEST(SecureVaultTest, FileNameFollowsTheWalletFile) {
    struct Case {
        std::string wallet;
        std::string file;
    };
    // An empty name and wallet.dat share the plain vault.dat. Other names get an id made of the
    // sanitised name and eight hex digits of its hash; the comparison is case-sensitive, so
    // Wallet.dat has a vault of its own.
    const Case cases[] = {
        {"", "vault.dat"},
        {"wallet.dat", "vault.dat"},
        {"wallet-savings.dat", "vault-wallet-savings_dat-062d76d3.dat"},
        {"Wallet.dat", "vault-Wallet_dat-da451931.dat"},
    };
    for (const Case& c : cases) {
        const SecureVault vault(c.wallet);
        EXPECT_EQ(std::filesystem::path(vault.vaultPath()).filename().string(), c.file) << c.wallet;
        // The vaults checked here share one folder, so the file name alone keeps wallets apart.
        EXPECT_EQ(std::filesystem::path(vault.vaultPath()).parent_path(),
                  std::filesystem::path(util::getAppDataDir()).parent_path());
    }
}

TEST(SecureVaultTest, IdSanitisesCutsAndHashesTheNameAsGiven) {
    const std::string spaced = SecureVault::idForWalletFile("my wallet.dat");
    const std::string underscored = SecureVault::idForWalletFile("my_wallet.dat");
    // Both names sanitise to my_wallet_dat, 13 characters plus the dash. The hash is taken from
    // the name as given, which keeps the two ids different.
    EXPECT_EQ(spaced.substr(0, 14), underscored.substr(0, 14));
    EXPECT_NE(spaced, underscored);

    const std::string sixty(60, 'a');
    const std::string id = SecureVault::idForWalletFile(sixty);
    // 48 characters of the name, a dash and 8 hash digits make 57, however long the name is.
    EXPECT_EQ(id.size(), 48u + 1 + 8);
    EXPECT_EQ(id.substr(0, 49), std::string(48, 'a') + "-");

    // "é" is two bytes: each becomes its own '_'.
    EXPECT_EQ(SecureVault::idForWalletFile("\xC3\xA9.dat").substr(0, 6), "___dat");
}

TEST(SecureVaultTest, HashUsesTheProgramStartValue) {
    // With no bytes to mix in, the result is the start value itself. It differs from the usual
    // 64-bit FNV-1a offset, and vault file names depend on it: another value would make the
    // program look for existing vaults under other names.
    EXPECT_EQ(programFnv1a(""), 1469598103934665603ULL);
    // The low 32 bits are the eight hex digits in the vault name for Wallet.dat above.
    EXPECT_EQ(programFnv1a("Wallet.dat") & 0xFFFFFFFFu, 0xda451931u);
}

TEST(SecureVaultTest, PinFormat) {
    struct Case {
        const char* pin;
        bool valid;
    };
    const Case cases[] = {{"", false},       {"123", false},     {"1234", true},      {"12345678", true},
                          {"123456789", false}, {"12a4", false}, {"12.4", false},     {"-123", false}};
    for (const Case& c : cases) EXPECT_EQ(SecureVault::isValidPin(c.pin), c.valid) << c.pin;
}

// Four to eight digits stay valid; under six the dialogs warn.
TEST(SecureVaultTest, ShortPins) {
    struct Case {
        const char* pin;
        bool shortPin;
    };
    // A PIN that is invalid, such as 123 or 12a4, is not reported as short, so a false result here
    // does not mean the PIN is acceptable.
    const Case cases[] = {{"123", false}, {"1234", true}, {"12345", true}, {"123456", false},
                          {"12345678", false}, {"12a4", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(SecureVault::isShortPin(c.pin), c.shortPin) << c.pin;
}

TEST(SecureVaultTest, StoreRefusesBadInputBeforeAnyDerivation) {
    test::LogCapture log;
    const SecureVault vault("bad-input.dat");
    EXPECT_FALSE(vault.store("123", "pw"));
    EXPECT_TRUE(log.has("[SecureVault] Invalid PIN format"));
    // The PIN is valid this time, so the empty passphrase is what causes the refusal.
    EXPECT_FALSE(vault.store("1234", ""));
    EXPECT_TRUE(log.has("[SecureVault] Empty passphrase"));
    EXPECT_FALSE(vault.exists());
}

TEST(SecureVaultTest, DamagedFilesAreRefusedWithoutTouchingTheOutput) {
    test::LogCapture log;
    const SecureVault vault("damaged.dat");
    std::string out = "kept";
    EXPECT_FALSE(vault.retrieve("1234", out));  // no file

    // The version byte 1 is a known one, but 57 bytes is one short of the smallest version 1 file,
    // so the size decides.
    test::writeFile(vault.vaultPath(), std::string(57, '\x01'));
    EXPECT_FALSE(vault.retrieve("1234", out));
    EXPECT_TRUE(log.has("[SecureVault] Vault file too small"));

    // 58 bytes pass the smallest size, which lets the check reach the version byte.
    std::string version3(58, '\0');
    version3[0] = 3;
    test::writeFile(vault.vaultPath(), version3);
    EXPECT_FALSE(vault.retrieve("1234", out));
    EXPECT_TRUE(log.has("[SecureVault] Unknown vault version: 3"));

    // A padded vault holds at least one whole block, and only whole blocks.
    for (const std::size_t size : {std::size_t{58}, SecureVault::kPaddedFileBytes - 1, SecureVault::kPaddedFileBytes + 1}) {
        // 58 bytes would do for version 1 but not for version 2, and the other two sizes miss a
        // whole block by one byte on either side.
        std::string padded(size, '\0');
        padded[0] = 2;
        test::writeFile(vault.vaultPath(), padded);
        // Without this, the message from an earlier size would satisfy the check below.
        log.clear();
        EXPECT_FALSE(vault.retrieve("1234", out)) << size;
        EXPECT_TRUE(log.has("[SecureVault] Vault file too small")) << size;
    }
    EXPECT_FALSE(vault.retrieve("12a4", out));
    EXPECT_EQ(out, "kept");
}

// Only the vault's own plain file is read: a link, a second name of another file, a FIFO (never
// waited on) or a folder at its name is not, and loses the name.
TEST(SecureVaultTest, WhatStandsAtTheVaultsNameInPlaceOfItsFileIsNeverRead) {
    const SecureVault vault("planted.dat");
    const std::filesystem::path at = vault.vaultPath();
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        // Planting needs a free name, so each round relies on the retrieve of the round before
        // having cleared it.
        const test::PlantedName planted(kind.kind, at, test::makeTempDir("vault-planted"));
        std::string out = "kept";
        EXPECT_FALSE(vault.retrieve("1234", out));
        EXPECT_EQ(out, "kept");
        EXPECT_TRUE(planted.leftAlone());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(at))) << "the name was not freed";
    }
}

TEST(SecureVaultTest, RemoveZeroesDeletesAndIsIdempotent) {
    const SecureVault vault("remove-me.dat");
    // The content is no valid vault: removal must work without being able to open the file.
    test::writeFile(vault.vaultPath(), std::string(70, 'x'));
    EXPECT_TRUE(vault.exists());
    EXPECT_TRUE(vault.remove());
    EXPECT_FALSE(vault.exists());
    // Nothing to remove counts as success, so a caller may repeat the call.
    EXPECT_TRUE(vault.remove());
}

TEST(SecureVaultTest, RemoveLeavesALinkTargetIntact) {
    const SecureVault vault("linked.dat");
    const auto target = test::makeTempDir("vault-link") / "precious";
    test::writeFile(target, "do not zero me");
    // Creating a link does not create its parent folder, and this test stores no vault that would.
    std::filesystem::create_directories(std::filesystem::path(vault.vaultPath()).parent_path());
    std::filesystem::create_symlink(target, vault.vaultPath());
    EXPECT_TRUE(vault.exists());
    EXPECT_TRUE(vault.remove());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(vault.vaultPath())));
    EXPECT_EQ(test::readFile(target), "do not zero me");
}

TEST(SecureVaultTest, WipeZeroesAndEmpties) {
    std::string secret = "hunter2";
    // The old buffer is read after the wipe, so secureWipe has to zero the bytes in place and
    // empty the string without giving the buffer up.
    const char* data = secret.data();
    const std::size_t size = secret.size();
    secureWipe(secret);
    EXPECT_TRUE(secret.empty());
    for (std::size_t i = 0; i < size; ++i) EXPECT_EQ(data[i], '\0');
}

}  // namespace
}  // namespace zentara::security
