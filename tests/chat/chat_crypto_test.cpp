/*
 * Checks how a chat secret becomes a key pair and how message bodies are encrypted between two
 * such pairs. Secrets pass through deriveChatIdentity(), and the resulting identity together with
 * the other party's public key in hex feeds encryptChatBody() and decryptChatBody(). Fixture
 * vectors tie the results to values computed elsewhere, while round trips and altered input cover
 * the rest. A rule that runs through the tests is that a refused call reports a status and leaves
 * its output arguments as they were.
 */
#include "chat/chat_crypto.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/test_env.h"

namespace zentara::chat {
namespace {

nlohmann::json vectors() {
    return nlohmann::json::parse(test::readFile(test::fixturePath("chat/chat_crypto_vectors.json")));
}

// The true passed here is the feature switch; with false the derivation is refused as
// FeatureDisabled. The check is an EXPECT because gtest's ASSERT macros return without a value and
// so can't be used in a function that returns one.
ChatIdentity derive(const std::string& secret) {
    ChatIdentity identity;
    const auto result = deriveChatIdentity(secret, identity, true);
    EXPECT_EQ(result.state, ChatIdentityState::Ready);
    return identity;
}

std::string upper(std::string text) {
    for (auto& c : text) {
        // Only the letters a to f are moved, so digits stay as they are and the text remains the
        // same hex number.
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The fixture was made without libsodium, from the published primitives; equal keys show
// the derivation (and its label) is what it claims to be.
TEST(ChatIdentityDerivation, MatchesTheIndependentFixture) {
    // The parsed document needs a name of its own: looping straight over vectors()["identities"]
    // would, before C++23, leave the loop with a reference into a temporary that is already
    // destroyed.
    const nlohmann::json all = vectors();
    for (const auto& v : all["identities"]) {
        ChatIdentity identity;
        const auto result = deriveChatIdentity(v["secret"].get<std::string>(), identity, true);
        ASSERT_EQ(result.state, ChatIdentityState::Ready);
        EXPECT_STREQ(result.stateName, "Ready");
        EXPECT_EQ(result.publicKeyHex, v["publicKey"].get<std::string>());
        EXPECT_EQ(publicKeyHex(identity), v["publicKey"].get<std::string>());
        EXPECT_EQ(toHex32(identity.secretKey), v["secretKey"].get<std::string>());
    }
}

TEST(ChatIdentityDerivation, TrimmedSecretGivesOneIdentity) {
    EXPECT_EQ(trimChatSecret(" phrase\n"), "phrase");
    EXPECT_EQ(trimChatSecret("\t two words \r\n"), "two words");
    EXPECT_EQ(trimChatSecret(" \n"), "");
    // Trimming is a separate step that the caller takes before deriving. Without it a pasted line
    // break would give a different identity, as the trailing space in the next check does.
    EXPECT_EQ(publicKeyHex(derive(trimChatSecret(" phrase\n"))), publicKeyHex(derive("phrase")));
    EXPECT_NE(publicKeyHex(derive("phrase ")), publicKeyHex(derive("phrase"))) << "the derivation itself trims nothing";
}

TEST(ChatIdentityDerivation, RefusalsLeaveTheKeyPairAlone) {
    ChatIdentity identity = derive("kept");
    const std::string before = publicKeyHex(identity);

    // An empty secret is refused although the feature is on. The result carries no public key,
    // while the identity passed in still holds the pair derived from "kept".
    auto result = deriveChatIdentity("", identity, true);
    EXPECT_EQ(result.state, ChatIdentityState::SecretUnavailable);
    EXPECT_STREQ(result.stateName, "SecretUnavailable");
    EXPECT_EQ(result.publicKeyHex, "");
    EXPECT_EQ(publicKeyHex(identity), before);

    result = deriveChatIdentity("other", identity, false);
    EXPECT_EQ(result.state, ChatIdentityState::FeatureDisabled);
    EXPECT_EQ(publicKeyHex(identity), before);

    wipeChatIdentity(identity);
    // 32 wiped bytes read as 64 zero digits, for the public key as well as the secret one.
    EXPECT_EQ(publicKeyHex(identity), std::string(64, '0'));
    EXPECT_EQ(toHex32(identity.secretKey), std::string(64, '0'));
    // 7 is no known state, so this pins the fallback name for values outside the enum.
    EXPECT_STREQ(toString(static_cast<ChatIdentityState>(7)), "Unknown");
}

TEST(ChatBodyCrypto, DecryptsTheIndependentFixture) {
    const auto v = vectors();
    const auto alice = derive(v["identities"][0]["secret"]);
    const auto bob = derive(v["identities"][1]["secret"]);
    const std::string alicePk = publicKeyHex(alice);
    const std::string bobPk = publicKeyHex(bob);

    struct Case {
        const char* name;
        // A reference, not a copy: the cases below must not outlive alice and bob.
        const ChatIdentity& recipient;
        std::string senderPk;
    };
    for (const Case& c : {Case{"aliceToBob", bob, alicePk}, Case{"bobToAlice", alice, bobPk},
                          Case{"aliceToBobEmpty", bob, alicePk}}) {
        const auto& m = v[c.name];
        // Starts non-empty to show that success replaces the text instead of adding to it. The
        // empty-body case would otherwise pass without the output being written at all.
        std::string body = "previous";
        ASSERT_EQ(decryptChatBody(c.recipient, c.senderPk, m["streamHeader"], m["ciphertext"], body),
                  ChatCryptoStatus::Ok)
            << c.name;
        EXPECT_EQ(body, m["body"].get<std::string>()) << c.name;
        // Upper-case hex everywhere decrypts alike.
        body.clear();
        EXPECT_EQ(decryptChatBody(c.recipient, upper(c.senderPk), upper(m["streamHeader"]),
                                  upper(m["ciphertext"]), body),
                  ChatCryptoStatus::Ok);
        EXPECT_EQ(body, m["body"].get<std::string>());
    }
    // An empty body still gives 17 bytes, thus 34 hex digits: this is the fixed overhead that the
    // ciphertext adds to the text.
    EXPECT_EQ(v["aliceToBobEmpty"]["ciphertext"].get<std::string>().size(), 34u);

    const auto& notFinal = v["aliceToBobNotFinal"];
    std::string body = "untouched";
    EXPECT_EQ(decryptChatBody(bob, alicePk, notFinal["streamHeader"], notFinal["ciphertext"], body),
              ChatCryptoStatus::DecryptFailed);
    EXPECT_EQ(body, "untouched");
}

TEST(ChatBodyCrypto, RoundTripsBothWays) {
    const auto alice = derive("alice secret");
    const auto bob = derive("bob secret");
    // 239 bytes give 2 x 239 + 34 = 512 hex digits. The last text holds a byte that is not UTF-8
    // and a zero byte, so its length 3 is passed explicitly; without it the string would end
    // before the zero. Bodies are thus carried as plain bytes.
    for (const std::string& text : {std::string("hello"), std::string(239, 'x'), std::string("\xff\x00z", 3)}) {
        std::string header;
        std::string cipher;
        ASSERT_EQ(encryptChatBody(alice, publicKeyHex(bob), text, header, cipher), ChatCryptoStatus::Ok);
        EXPECT_EQ(header.size(), 48u);
        EXPECT_EQ(cipher.size(), 2 * text.size() + 34);
        std::string body;
        ASSERT_EQ(decryptChatBody(bob, publicKeyHex(alice), header, cipher, body), ChatCryptoStatus::Ok);
        EXPECT_EQ(body, text);

        // header and cipher still hold the first direction's output here, so this also shows that
        // encrypting overwrites them.
        ASSERT_EQ(encryptChatBody(bob, publicKeyHex(alice), text, header, cipher), ChatCryptoStatus::Ok);
        ASSERT_EQ(decryptChatBody(alice, publicKeyHex(bob), header, cipher, body), ChatCryptoStatus::Ok);
        EXPECT_EQ(body, text);
    }
    std::string first;
    std::string second;
    std::string cipher;
    encryptChatBody(alice, publicKeyHex(bob), "same", first, cipher);
    encryptChatBody(alice, publicKeyHex(bob), "same", second, cipher);
    EXPECT_NE(first, second) << "every message starts a fresh stream";
}

TEST(ChatBodyCrypto, WrongPartiesAndAlteredBytesFail) {
    const auto alice = derive("alice secret");
    const auto bob = derive("bob secret");
    const auto carol = derive("carol secret");
    std::string header;
    std::string cipher;
    ASSERT_EQ(encryptChatBody(alice, publicKeyHex(bob), "for bob", header, cipher), ChatCryptoStatus::Ok);

    std::string body = "untouched";
    EXPECT_EQ(decryptChatBody(carol, publicKeyHex(alice), header, cipher, body), ChatCryptoStatus::DecryptFailed);
    EXPECT_EQ(decryptChatBody(bob, publicKeyHex(carol), header, cipher, body), ChatCryptoStatus::DecryptFailed);
    // "for bob" has 7 bytes, so the ciphertext has 2 x 7 + 34 = 48 digits and the loop alters
    // positions 0, 7, 14 up to 42. The odd step hits the upper and the lower digit of a byte in
    // turn.
    for (std::size_t i = 0; i < cipher.size(); i += 7) {
        std::string altered = cipher;
        // Swaps in another valid digit, so the text still parses as hex and the refusal has to
        // come from decryption, not from the format check.
        altered[i] = altered[i] == '0' ? '1' : '0';
        EXPECT_EQ(decryptChatBody(bob, publicKeyHex(alice), header, altered, body), ChatCryptoStatus::DecryptFailed);
    }
    std::string alteredHeader = header;
    alteredHeader[0] = alteredHeader[0] == '0' ? '1' : '0';
    EXPECT_EQ(decryptChatBody(bob, publicKeyHex(alice), alteredHeader, cipher, body), ChatCryptoStatus::DecryptFailed);
    EXPECT_EQ(body, "untouched");
}

TEST(ChatBodyCrypto, MalformedInputsHaveTheirStatus) {
    const auto alice = derive("alice secret");
    const std::string pk = publicKeyHex(derive("bob secret"));
    const std::string header(48, '0');
    struct Case {
        std::string peer;
        std::string header;
        std::string cipher;
        ChatCryptoStatus status;
    };
    // Each row spoils one thing, which shows which check answers. An empty, odd-length or non-hex
    // ciphertext is a hex error; 32 digits are proper hex but only 16 bytes, one below the 17 byte
    // minimum; 34 digits pass the format checks and fail in decryption itself.
    const std::vector<Case> cases = {
        {pk.substr(0, 63), header, std::string(34, '0'), ChatCryptoStatus::BadPeerKey},
        {pk + "0", header, std::string(34, '0'), ChatCryptoStatus::BadPeerKey},
        {pk.substr(0, 63) + "g", header, std::string(34, '0'), ChatCryptoStatus::BadPeerKey},
        {pk, header.substr(1), std::string(34, '0'), ChatCryptoStatus::BadHeaderHex},
        {pk, header.substr(1) + "z", std::string(34, '0'), ChatCryptoStatus::BadHeaderHex},
        {pk, header, "", ChatCryptoStatus::BadCiphertextHex},
        {pk, header, std::string(33, '0'), ChatCryptoStatus::BadCiphertextHex},
        {pk, header, std::string(32, '0') + "zz", ChatCryptoStatus::BadCiphertextHex},
        {pk, header, std::string(32, '0'), ChatCryptoStatus::CiphertextTooShort},
        {pk, header, std::string(34, '0'), ChatCryptoStatus::DecryptFailed},
        // The all-zero point is refused by the key exchange.
        {std::string(64, '0'), header, std::string(34, '0'), ChatCryptoStatus::SessionKeyFailed},
    };
    for (const auto& c : cases) {
        std::string body = "untouched";
        EXPECT_EQ(decryptChatBody(alice, c.peer, c.header, c.cipher, body), c.status)
            << toString(c.status) << " " << c.peer.size() << "/" << c.header.size() << "/" << c.cipher.size();
        EXPECT_EQ(body, "untouched");
    }
    // Encryption keeps the same rule for both of its outputs: neither may be touched when the peer
    // key is refused, be it as bad hex or later in the key exchange.
    std::string outHeader = "h";
    std::string outCipher = "c";
    EXPECT_EQ(encryptChatBody(alice, std::string(64, 'g'), "x", outHeader, outCipher), ChatCryptoStatus::BadPeerKey);
    EXPECT_EQ(encryptChatBody(alice, std::string(64, '0'), "x", outHeader, outCipher),
              ChatCryptoStatus::SessionKeyFailed);
    EXPECT_EQ(outHeader, "h");
    EXPECT_EQ(outCipher, "c");
    EXPECT_STREQ(toString(ChatCryptoStatus::CiphertextTooShort), "CiphertextTooShort");
    EXPECT_STREQ(toString(static_cast<ChatCryptoStatus>(42)), "Unknown");
}

}  // namespace
}  // namespace zentara::chat
