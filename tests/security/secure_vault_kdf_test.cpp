#include <gtest/gtest.h>

#include <string>

#include "security/secure_vault.h"
#include "support/test_env.h"

namespace zentara::util {
namespace {

TEST(SecureVaultKdfTest, StoredPassphraseOpensOnlyWithItsPin) {
    const SecureVault vault("");
    const std::string passphrase = "correct horse";  // 13 bytes
    ASSERT_TRUE(vault.store("1234", passphrase));
    const std::string file = test::readFile(vault.vaultPath());
    ASSERT_EQ(file.size(), 70u);
    EXPECT_EQ(static_cast<unsigned char>(file[0]), 0x01);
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
    EXPECT_EQ(before.size(), 58u);

    EXPECT_FALSE(vault.changePin("9999", "5555"));
    EXPECT_EQ(test::readFile(vault.vaultPath()), before);

    ASSERT_TRUE(vault.changePin("11112222", "5555"));
    const std::string after = test::readFile(vault.vaultPath());
    EXPECT_NE(after.substr(1, 40), before.substr(1, 40));
    std::string out;
    EXPECT_FALSE(vault.retrieve("11112222", out));
    ASSERT_TRUE(vault.retrieve("5555", out));
    EXPECT_EQ(out, "p");
}

}  // namespace
}  // namespace zentara::util
