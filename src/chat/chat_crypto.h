#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// End-to-end encryption of PellinChat bodies: an X25519 key pair (libsodium crypto_kx)
// derived from the wallet secret, and one one-message XChaCha20-Poly1305 secret stream
// per body keyed by a crypto_kx session key. Failures are status values, never exceptions.
namespace zentara::chat {

// A crypto_kx key pair. Wiped when it goes out of scope.
struct ChatIdentity {
    std::array<unsigned char, 32> publicKey{};
    std::array<unsigned char, 32> secretKey{};

    ChatIdentity() = default;
    ChatIdentity(const ChatIdentity&) = default;
    ChatIdentity& operator=(const ChatIdentity&) = default;
    ~ChatIdentity();
};

enum class ChatCryptoStatus : std::int32_t {
    Ok = 0,
    SodiumInitFailed = 1,
    BadPeerKey = 2,
    BadHeaderHex = 3,
    BadCiphertextHex = 4,
    CiphertextTooShort = 5,
    SessionKeyFailed = 6,
    EncryptFailed = 7,
    DecryptFailed = 8,
};

enum class ChatIdentityState : std::int32_t {
    Ready = 0,
    FeatureDisabled = 1,
    SecretUnavailable = 2,
    DerivationFailed = 3,
};

const char* toString(ChatCryptoStatus status);
const char* toString(ChatIdentityState state);

struct ChatIdentityResult {
    ChatIdentityState state = ChatIdentityState::DerivationFailed;
    std::string publicKeyHex;  // only when Ready
    const char* stateName = "DerivationFailed";
};

// The secret as the identity and the chat database take it: white space (C isspace) cut
// from both ends, inner spaces kept. The copy holds the secret; the caller wipes it.
std::string trimChatSecret(std::string_view secret);

// The same secret always yields the same key pair. On any state but Ready `identity` is
// left as it was (or wiped, when the key derivation itself failed).
ChatIdentityResult deriveChatIdentity(const std::string& secret, ChatIdentity& identity, bool enabled);

// 64 lower-case hex characters.
std::string publicKeyHex(const ChatIdentity& identity);

void wipeChatIdentity(ChatIdentity& identity);

// The sender's half (crypto_kx server role). The outputs are written only on Ok: a fresh
// 48-character stream header and 2 x (body + 17) ciphertext characters, lower-case hex.
ChatCryptoStatus encryptChatBody(const ChatIdentity& identity, const std::string& peerPublicKeyHex,
                                 const std::string& body, std::string& streamHeaderHex, std::string& ciphertextHex);

// The recipient's half (crypto_kx client role, the peer key being the header's "p").
// Hex of either case is accepted. `body` is replaced only on Ok.
ChatCryptoStatus decryptChatBody(const ChatIdentity& identity, const std::string& peerPublicKeyHex,
                                 const std::string& streamHeaderHex, const std::string& ciphertextHex,
                                 std::string& body);

// Lower-case hex of the 32 bytes.
std::string toHex32(const std::array<unsigned char, 32>& bytes);

}  // namespace zentara::chat
