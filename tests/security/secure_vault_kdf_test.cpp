/*
 * Takes vault files through sealing, opening, PIN change and upgrade, and inspects the bytes on
 * disk after each step. The first byte is the format version: 1 for an unpadded passphrase, 2 for
 * a padded one. A failed attempt must leave the file byte for byte as it was, so the tests keep a
 * copy to compare with.
 */
#include <gtest/gtest.h>

#include <string>

#include "security/secure_vault.h"
#include "support/test_env.h"

namespace zentara::security {
namespace {

TEST(SecureVaultKdfTest, StoredPassphraseOpensOnlyWithItsPin) {
    const SecureVault vault("");
    const std::string passphrase = "correct horse";  // 13 bytes
    ASSERT_TRUE(vault.store("1234", passphrase));
    const std::string file = test::readFile(vault.vaultPath());
    // The 13-byte passphrase fits the first 256-byte block, so the file has the smallest padded
    // size.
    ASSERT_EQ(file.size(), SecureVault::kPaddedFileBytes);
    EXPECT_EQ(static_cast<unsigned char>(file[0]), 0x02);
    // Only the owner may read or write the file.
    EXPECT_EQ(test::fileMode(vault.vaultPath()) & 0777, 0600u);

    std::string out;
    EXPECT_FALSE(vault.retrieve("4321", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(test::readFile(vault.vaultPath()), file);

    ASSERT_TRUE(vault.retrieve("1234", out));
    EXPECT_EQ(out, passphrase);

    // A flipped ciphertext bit reads as a wrong PIN.
    std::string altered = file;
    altered[60] = static_cast<char>(altered[60] ^ 0x04);
    test::writeFile(vault.vaultPath(), altered);
    EXPECT_FALSE(vault.retrieve("1234", out));
}

TEST(SecureVaultKdfTest, ChangePinResealsWithFreshSaltAndNonce) {
    const SecureVault vault("change.dat");
    ASSERT_TRUE(vault.store("11112222", "p"));
    const std::string before = test::readFile(vault.vaultPath());
    EXPECT_EQ(before.size(), SecureVault::kPaddedFileBytes);

    EXPECT_FALSE(vault.changePin("9999", "5555"));
    // The current PIN was wrong, so nothing may have been written.
    EXPECT_EQ(test::readFile(vault.vaultPath()), before);

    ASSERT_TRUE(vault.changePin("11112222", "5555"));
    const std::string after = test::readFile(vault.vaultPath());
    // The 40 bytes after the version byte would stay the same if the old salt and nonce were used
    // again.
    EXPECT_NE(after.substr(1, 40), before.substr(1, 40));
    std::string out;
    EXPECT_FALSE(vault.retrieve("11112222", out));
    ASSERT_TRUE(vault.retrieve("5555", out));
    EXPECT_EQ(out, "p");
}

// The file's size tells at most which 256-byte block the passphrase's length falls in.
TEST(SecureVaultKdfTest, TheFileSizeDoesNotTellThePassphraseLength) {
    const SecureVault vault("sizes.dat");
    struct Case {
        std::size_t length;
        std::size_t fileSize;
    };
    // The file is 57 bytes plus whole blocks: 57 + 256 = 313. A length of 256 already needs a
    // second block, 57 + 512 = 569, so padding adds at least one byte.
    const Case cases[] = {{1, 313}, {255, 313}, {256, 569}};
    for (const Case& c : cases) {
        const std::string passphrase(c.length, 'k');
        ASSERT_TRUE(vault.store("123456", passphrase)) << c.length;
        EXPECT_EQ(test::readFile(vault.vaultPath()).size(), c.fileSize) << c.length;
        std::string out;
        ASSERT_TRUE(vault.retrieve("123456", out)) << c.length;
        EXPECT_EQ(out, passphrase);
    }
}

// A vault written before passphrases were padded (PIN 5555, passphrase "p", 58 bytes) opens,
// and is sealed padded in its place the first time it does.
TEST(SecureVaultKdfTest, AnUnpaddedVaultOpensAndIsSealedAgainPadded) {
    const SecureVault vault("change.dat");
    const std::string old = test::readFile(test::fixturePath("security/vault_v1_unpadded_pin_5555_passphrase_p.dat"));
    // The same 57 bytes plus the single passphrase byte, with no padding.
    ASSERT_EQ(old.size(), 58u);
    ASSERT_EQ(old[0], 1);
    test::writeFile(vault.vaultPath(), old);

    // A non-empty start value shows whether a failed retrieve clears or overwrites the output.
    std::string out = "kept";
    EXPECT_FALSE(vault.retrieve("1234", out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(test::readFile(vault.vaultPath()), old) << "a wrong PIN changes nothing";

    ASSERT_TRUE(vault.retrieve("5555", out));
    EXPECT_EQ(out, "p");
    // Reading the vault also rewrote it: the successful retrieve above replaced the version 1 file
    // with a padded one.
    const std::string padded = test::readFile(vault.vaultPath());
    EXPECT_EQ(padded.size(), SecureVault::kPaddedFileBytes);
    EXPECT_EQ(padded[0], 2);
    EXPECT_EQ(test::fileMode(vault.vaultPath()) & 0777, 0600u);
    // Emptied so that the second retrieve has to deliver the passphrase itself.
    out.clear();
    ASSERT_TRUE(vault.retrieve("5555", out));
    EXPECT_EQ(out, "p");
    EXPECT_EQ(test::readFile(vault.vaultPath()), padded) << "a padded vault is left as it is";
}

}  // namespace
}  // namespace zentara::security
