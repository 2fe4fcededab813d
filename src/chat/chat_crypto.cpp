/*
 * Turns a wallet secret into a fixed key pair and seals or opens single chat bodies with
 * libsodium. deriveChatIdentity fills the identity that encryptChatBody and decryptChatBody take
 * together with the peer's public key. The sender acts as the crypto_kx server and the recipient
 * as the client, which makes the sender's tx key equal to the recipient's rx key. A body travels
 * as a hex stream header and hex ciphertext, and both are needed to open it.
 */
#include "chat/chat_crypto.h"

#include <vector>

#include <sodium.h>

#include "util/ascii.h"
#include "util/hex.h"

namespace zentara::chat {

namespace {

// Names the identity derivation and its version; changing it changes every wallet's chat
// identity, so it stays as it is. 28 ASCII bytes.
constexpr char kIdentityContextLabel[] = "VantorMorvel/chat-identity/1";
static_assert(sizeof kIdentityContextLabel - 1 == 28);

// The 17 bytes of overhead are one encrypted tag byte and a 16-byte authenticator.
constexpr std::size_t kStreamHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr std::size_t kStreamOverhead = crypto_secretstream_xchacha20poly1305_ABYTES;
static_assert(kStreamHeaderBytes == 24 && kStreamOverhead == 17);
// ChatIdentity's 32-byte arrays are passed straight to crypto_kx, so any other size must stop the
// build.
static_assert(crypto_kx_PUBLICKEYBYTES == 32 && crypto_kx_SECRETKEYBYTES == 32 && crypto_kx_SEEDBYTES == 32);

// Session keys of one exchange; both halves are wiped whichever one is used.
struct SessionKeys {
    unsigned char rx[crypto_kx_SESSIONKEYBYTES];
    unsigned char tx[crypto_kx_SESSIONKEYBYTES];
    // Runs on early returns too, so the callers need no cleanup code for these keys.
    ~SessionKeys() {
        sodium_memzero(rx, sizeof rx);
        sodium_memzero(tx, sizeof tx);
    }
};

struct StreamState {
    crypto_secretstream_xchacha20poly1305_state state;
    ~StreamState() { sodium_memzero(&state, sizeof state); }
};

}  // namespace

ChatIdentity::~ChatIdentity() { wipeChatIdentity(*this); }

const char* toString(ChatCryptoStatus status) {
    switch (status) {
        case ChatCryptoStatus::Ok: return "Ok";
        case ChatCryptoStatus::SodiumInitFailed: return "SodiumInitFailed";
        case ChatCryptoStatus::BadPeerKey: return "BadPeerKey";
        case ChatCryptoStatus::BadHeaderHex: return "BadHeaderHex";
        case ChatCryptoStatus::BadCiphertextHex: return "BadCiphertextHex";
        case ChatCryptoStatus::CiphertextTooShort: return "CiphertextTooShort";
        case ChatCryptoStatus::SessionKeyFailed: return "SessionKeyFailed";
        case ChatCryptoStatus::EncryptFailed: return "EncryptFailed";
        case ChatCryptoStatus::DecryptFailed: return "DecryptFailed";
    }
    return "Unknown";
}

// The literals live for the whole program, so ChatIdentityResult::stateName can keep the bare
// pointer.
const char* toString(ChatIdentityState state) {
    switch (state) {
        case ChatIdentityState::Ready: return "Ready";
        case ChatIdentityState::FeatureDisabled: return "FeatureDisabled";
        case ChatIdentityState::SecretUnavailable: return "SecretUnavailable";
        case ChatIdentityState::DerivationFailed: return "DerivationFailed";
    }
    return "Unknown";
}

std::string toHex32(const std::array<unsigned char, 32>& bytes) { return util::toHex(bytes); }

std::string trimChatSecret(std::string_view secret) { return std::string(util::trimmed(secret, util::kSpaces)); }

// The checks run in a fixed order: a disabled feature with an empty secret reports
// FeatureDisabled. The secret is hashed exactly as given, so one extra space gives another
// identity; trimChatSecret is there to even that out beforehand.
ChatIdentityResult deriveChatIdentity(const std::string& secret, ChatIdentity& identity, bool enabled) {
    ChatIdentityResult result;
    const auto finish = [&result](ChatIdentityState state) {
        result.state = state;
        result.stateName = toString(state);
        return result;
    };
    if (!enabled) {
        return finish(ChatIdentityState::FeatureDisabled);
    }
    if (secret.empty()) {
        return finish(ChatIdentityState::SecretUnavailable);
    }
    if (sodium_init() < 0) {
        return finish(ChatIdentityState::DerivationFailed);
    }
    // The seed is a keyed hash with the secret as message and the label as key, so hashing the
    // same secret under another label gives unrelated bytes.
    unsigned char seed[crypto_kx_SEEDBYTES];
    if (crypto_generichash(seed, sizeof seed, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                           reinterpret_cast<const unsigned char*>(kIdentityContextLabel),
                           sizeof kIdentityContextLabel - 1) != 0) {
        sodium_memzero(seed, sizeof seed);
        return finish(ChatIdentityState::DerivationFailed);
    }
    const int derived = crypto_kx_seed_keypair(identity.publicKey.data(), identity.secretKey.data(), seed);
    sodium_memzero(seed, sizeof seed);
    if (derived != 0) {
        // The key pair may be partly written by now, so it is cleared and not left half filled.
        wipeChatIdentity(identity);
        return finish(ChatIdentityState::DerivationFailed);
    }
    result.publicKeyHex = publicKeyHex(identity);
    return finish(ChatIdentityState::Ready);
}

std::string publicKeyHex(const ChatIdentity& identity) { return toHex32(identity.publicKey); }

// A plain memset on memory about to die may be optimised away; sodium_memzero is not.
void wipeChatIdentity(ChatIdentity& identity) {
    sodium_memzero(identity.publicKey.data(), identity.publicKey.size());
    sodium_memzero(identity.secretKey.data(), identity.secretKey.size());
}

// A body of 5 bytes gives 22 bytes of ciphertext, so 44 hex characters. The sender cannot read the
// result back with decryptChatBody, because that takes the client role and so derives other
// session keys.
ChatCryptoStatus encryptChatBody(const ChatIdentity& identity, const std::string& peerPublicKeyHex,
                                 const std::string& body, std::string& streamHeaderHex, std::string& ciphertextHex) {
    // sodium_init returns 1 when the library is already set up, so only a negative value is a
    // failure and repeated calls do no harm.
    if (sodium_init() < 0) {
        return ChatCryptoStatus::SodiumInitFailed;
    }
    unsigned char peerKey[crypto_kx_PUBLICKEYBYTES];
    if (!util::fromHexExact(peerPublicKeyHex, peerKey)) {
        return ChatCryptoStatus::BadPeerKey;
    }
    SessionKeys keys;
    // Can still fail for a key that decoded well, when the key exchange does not accept it.
    if (crypto_kx_server_session_keys(keys.rx, keys.tx, identity.publicKey.data(), identity.secretKey.data(),
                                      peerKey) != 0) {
        return ChatCryptoStatus::SessionKeyFailed;
    }
    StreamState stream;
    unsigned char header[kStreamHeaderBytes];
    // Creates a new random header on each call, so equal bodies give different ciphertexts.
    if (crypto_secretstream_xchacha20poly1305_init_push(&stream.state, header, keys.tx) != 0) {
        return ChatCryptoStatus::EncryptFailed;
    }
    std::vector<unsigned char> ciphertext(body.size() + kStreamOverhead);
    unsigned long long written = 0;
    // The final tag marks this single message as the end of the stream; decryptChatBody insists on
    // it.
    if (crypto_secretstream_xchacha20poly1305_push(&stream.state, ciphertext.data(), &written,
                                                   reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                                   nullptr, 0, crypto_secretstream_xchacha20poly1305_TAG_FINAL) != 0) {
        return ChatCryptoStatus::EncryptFailed;
    }
    streamHeaderHex = util::toHex(header, sizeof header);
    ciphertextHex = util::toHex(ciphertext.data(), static_cast<std::size_t>(written));
    return ChatCryptoStatus::Ok;
}

ChatCryptoStatus decryptChatBody(const ChatIdentity& identity, const std::string& peerPublicKeyHex,
                                 const std::string& streamHeaderHex, const std::string& ciphertextHex,
                                 std::string& body) {
    if (sodium_init() < 0) {
        return ChatCryptoStatus::SodiumInitFailed;
    }
    unsigned char peerKey[crypto_kx_PUBLICKEYBYTES];
    if (!util::fromHexExact(peerPublicKeyHex, peerKey)) {
        return ChatCryptoStatus::BadPeerKey;
    }
    unsigned char header[kStreamHeaderBytes];
    if (!util::fromHexExact(streamHeaderHex, header)) {
        return ChatCryptoStatus::BadHeaderHex;
    }
    // An odd length is refused before the halving below, which would silently drop a digit.
    if (ciphertextHex.empty() || ciphertextHex.size() % 2 != 0) {
        return ChatCryptoStatus::BadCiphertextHex;
    }
    std::vector<unsigned char> ciphertext(ciphertextHex.size() / 2);
    if (!util::fromHexExact(ciphertextHex, ciphertext)) {
        return ChatCryptoStatus::BadCiphertextHex;
    }
    // Also keeps the unsigned subtraction for the plain buffer from wrapping round. Exactly 17
    // bytes is an empty body.
    if (ciphertext.size() < kStreamOverhead) {
        return ChatCryptoStatus::CiphertextTooShort;
    }
    SessionKeys keys;
    if (crypto_kx_client_session_keys(keys.rx, keys.tx, identity.publicKey.data(), identity.secretKey.data(),
                                      peerKey) != 0) {
        return ChatCryptoStatus::SessionKeyFailed;
    }
    StreamState stream;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&stream.state, header, keys.rx) != 0) {
        return ChatCryptoStatus::DecryptFailed;
    }
    // One spare byte, so an empty body still has a buffer to point at.
    std::vector<unsigned char> plain(ciphertext.size() - kStreamOverhead + 1);
    unsigned long long plainLength = 0;
    unsigned char tag = 0;
    const int pulled = crypto_secretstream_xchacha20poly1305_pull(&stream.state, plain.data(), &plainLength, &tag,
                                                                  ciphertext.data(), ciphertext.size(), nullptr, 0);
    // Authentication alone is not enough: a message that verifies but does not close the stream is
    // refused too.
    const bool ok = pulled == 0 && tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
    if (ok) {
        body.assign(reinterpret_cast<const char*>(plain.data()), static_cast<std::size_t>(plainLength));
    }
    // Wiped on failure as well as success; by now body holds its own copy.
    sodium_memzero(plain.data(), plain.size());
    return ok ? ChatCryptoStatus::Ok : ChatCryptoStatus::DecryptFailed;
}

}  // namespace zentara::chat
