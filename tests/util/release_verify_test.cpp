/*
 * Pins how digests, checksum lists and detached signatures of a release are read. The expected
 * values come from published vectors, from hand-written release notes and from archives signed
 * with the fixture keys. The two checksum readers get separate tests because they accept different
 * line forms.
 */
#include <gtest/gtest.h>

#include <sodium.h>

#include <string>

#include "release_server.h"
#include "support/test_env.h"
#include "util/release_verify.h"

namespace zentara::util {
namespace {

// The SHA-256 of "abc". The same digest in capitals below shows whether a reader turns it into
// lower case.
const std::string kDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kUpper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";

std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> bytes(hex.size() / 2);
    sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, nullptr, nullptr);
    return bytes;
}

TEST(ReleaseVerify, Sha256OfPublishedVectors) {
    // FIPS 180-2 examples.
    EXPECT_EQ(sha256Hex(reinterpret_cast<const uint8_t*>("abc"), 3), kDigest);
    // No bytes at all are a valid input, even with a null pointer.
    EXPECT_EQ(sha256Hex(nullptr, 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ReleaseVerify, TheMinersChecksumReading) {
    // A line counts here when it starts with exactly 64 hex digits followed by a name. The lines
    // with 63 digits, with 65, with a "g" in 64th place, without a name and in table form all drop
    // out. The last line is split at its tab, and the words after the name are ignored.
    const std::string notes = "# Checksums\r\n" + kUpper + "  xmrig-linux-x64.zip\r\n" + kDigest +
                              " *xmrig-win-x64.zip\n" + kDigest.substr(1) + " short.zip\n" + kDigest + "a long.zip\n" +
                              std::string(63, 'a') + "g bad.zip\n" + kDigest + "\n" + "| a.zip | " + kDigest + " |\n" +
                              std::string(64, '1') + "\txmrig-linux-x64.zip extra words\n";
    const ChecksumMap map = parseChecksumList(notes);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("xmrig-linux-x64.zip"), std::string(64, '1'));  // the later line counts
    // The asterisk that checksum tools put before a name in binary mode stays part of the key.
    EXPECT_EQ(map.at("*xmrig-win-x64.zip"), kDigest);
    EXPECT_TRUE(parseChecksumList("").empty());
}

TEST(ReleaseVerify, TheNodesChecksumReading) {
    // The name may stand before or after the digest here, and both come out in lower case. Of two
    // names or two digests on a line the first counts. The fourth line gives nothing, as backticks
    // touch its digest and a comma its name; the fifth has no digest.
    const std::string notes = "| zentara-1.0-LINUX-AMD64.ZIP | " + kUpper + " |\r\n" + kDigest +
                              " first.zip second.zip\n" + kDigest + " " + std::string(64, '2') + " two.zip\n" + "`" +
                              kDigest + "` glued.zip,\n" + "x.zip only\n";
    const ChecksumMap map = parseArchiveChecksumList(notes);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("zentara-1.0-linux-amd64.zip"), kDigest);
    EXPECT_EQ(map.at("first.zip"), kDigest);
    EXPECT_EQ(map.at("two.zip"), kDigest);
}

TEST(ReleaseVerify, Rfc8032TestOneInEveryAcceptedForm) {
    // RFC 8032 section 7.1, TEST 1: the empty message.
    const auto secret = fromHex("9d68b2611d09c6f951f6cec145ff2f35cd9047342d34e1508eb9f3485dc22c1f");
    const auto signature = fromHex(
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595"
        "bbe24655141438e7a100b");
    const std::string key = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
    unsigned char publicKey[32];
    unsigned char full[64];
    ASSERT_EQ(sodium_init() >= 0, true);
    // Deriving the public key from the seed proves that the base64 key below belongs to this
    // vector.
    crypto_sign_seed_keypair(publicKey, full, secret.data());
    EXPECT_EQ(test::base64Of(std::string(publicKey, publicKey + 32)), key);

    const std::string raw(signature.begin(), signature.end());
    const std::string text = test::base64Of(raw);
    const uint8_t* empty = reinterpret_cast<const uint8_t*>("");
    EXPECT_TRUE(verifyDetachedSignature(empty, 0, text + "\n", key));
    // White space around and inside the base64 text is ignored, so a signature wrapped over two
    // lines still passes.
    EXPECT_TRUE(verifyDetachedSignature(empty, 0, "  " + text.substr(0, 40) + "\r\n" + text.substr(40) + " \t\n", key));
    EXPECT_TRUE(verifyDetachedSignature(empty, 0, raw, key));
    EXPECT_TRUE(verifyDetachedSignature(empty, 0, text, " " + key + "\n"));
    ASSERT_EQ(text.substr(text.size() - 2), "==");
    // Without its "==" the text has 86 characters and is refused, so the padding is required.
    EXPECT_FALSE(verifyDetachedSignature(empty, 0, text.substr(0, text.size() - 2), key));
    EXPECT_FALSE(verifyDetachedSignature(reinterpret_cast<const uint8_t*>("x"), 1, raw, key));
    // 40 of the key's 44 characters decode to 30 bytes, two short of a key.
    EXPECT_FALSE(verifyDetachedSignature(empty, 0, raw, key.substr(0, 40)));
    EXPECT_FALSE(verifyDetachedSignature(empty, 0, "", key));
    EXPECT_FALSE(verifyDetachedSignature(empty, 0, raw, ""));
}

TEST(ReleaseVerify, TheFixtureSignersAreNotInterchangeable) {
    const std::string archive = test::makeZip({{"xmrig", "binary"}});
    const std::string signature = test::TestSigner::miner().sign(archive);
    const auto* bytes = reinterpret_cast<const uint8_t*>(archive.data());
    EXPECT_TRUE(verifyDetachedSignature(bytes, archive.size(), signature, test::TestSigner::miner().publicKey));
    EXPECT_FALSE(verifyDetachedSignature(bytes, archive.size(), signature, test::TestSigner::node().publicKey));
    std::string changed = archive;
    // One flipped bit in the middle of the archive must be enough to break the signature.
    changed[changed.size() / 2] ^= 1;
    EXPECT_FALSE(verifyDetachedSignature(reinterpret_cast<const uint8_t*>(changed.data()), changed.size(), signature,
                                         test::TestSigner::miner().publicKey));
}

}  // namespace
}  // namespace zentara::util
