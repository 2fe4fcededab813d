#pragma once

// In-band secret distribution for Sapling (§saplingandorchardinband): note plaintexts with the
// lead byte 0x01, encryption to a payment address, trial decryption with an incoming viewing key
// (full 580-byte and compact 52-byte ciphertexts), and recovery with an outgoing viewing key.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sapling/keys/sapling_keys.h"
#include "sapling/note/memo.h"
#include "sapling/note/note.h"

namespace sapling {

constexpr std::size_t kNotePlaintextSize = 564;   // 1 + 11 + 8 + 32 + 512
constexpr std::size_t kCompactPlaintextSize = 52;  // without the memo
constexpr std::size_t kEncCiphertextSize = 580;    // plaintext + 16-byte tag
constexpr std::size_t kOutPlaintextSize = 64;      // repr(pk_d) || esk
constexpr std::size_t kOutCiphertextSize = 80;

using EncCiphertext = std::array<std::uint8_t, kEncCiphertextSize>;
using CompactCiphertext = std::array<std::uint8_t, kCompactPlaintextSize>;
using OutCiphertext = std::array<std::uint8_t, kOutCiphertextSize>;

// The plaintext 0x01 || d || I2LEOSP64(v) || rcm || memo (§notept).
std::array<std::uint8_t, kNotePlaintextSize> encodeNotePlaintext(const Note& note, const Memo& memo);

// KA^Sapling.Agree(sk, P) = [8 sk] P (§concretesaplingkeyagreement).
JubjubPoint kaAgree(const Fs& sk, const JubjubPoint& p);

// The sender's side: esk, epk = [esk] g_d, and the two ciphertexts.
class NoteEncryption {
public:
    // With a fresh random esk; nothing when the note's diversifier has no base.
    static std::optional<NoteEncryption> create(const Note& note, const Memo& memo,
                                                const std::optional<OutgoingViewingKey>& ovk);
    // With a given esk (tests and deterministic builders).
    static std::optional<NoteEncryption> withEsk(const Note& note, const Memo& memo,
                                                 const std::optional<OutgoingViewingKey>& ovk, const Fs& esk);
    NoteEncryption(const NoteEncryption&) = default;
    ~NoteEncryption() { esk_.wipe(); }

    const Fs& esk() const { return esk_; }
    const JubjubPoint& epk() const { return epk_; }
    Hash256 epkBytes() const { return epk_.toBytes(); }

    // C_enc = ChaCha20-Poly1305 under KDF([8 esk] pk_d, epk), nonce zero.
    EncCiphertext encryptNotePlaintext() const;
    // C_out = ChaCha20-Poly1305 of repr(pk_d) || esk under PRF^ock(ovk, cv, cmu, epk). Without an
    // ovk a random key is used, so that nobody can recover the output (§saplingsend).
    OutCiphertext encryptOutgoingPlaintext(const Hash256& cv, const Hash256& cmu) const;

private:
    NoteEncryption() = default;
    Note note_;
    Memo memo_;
    std::optional<OutgoingViewingKey> ovk_;
    Fs esk_;
    JubjubPoint epk_;
};

struct DecryptedNote {
    Note note;
    PaymentAddress address;
    Memo memo;
};

struct CompactDecryptedNote {
    Note note;
    PaymentAddress address;
};

// Trial decryption of a compact output (the first 52 bytes of C_enc, no tag): checks the lead
// byte, the diversifier, rcm and the note commitment against cmu. `epk` is the already parsed
// ephemeral key and `epkBytes` its encoding as it appeared.
std::optional<CompactDecryptedNote> tryCompactNoteDecryption(const IncomingViewingKey& ivk, const JubjubPoint& epk,
                                                             const Hash256& epkBytes, const Hash256& cmu,
                                                             std::span<const std::uint8_t, kCompactPlaintextSize> ciphertext);
// The same from the encoded ephemeral key (canonical encoding required).
std::optional<CompactDecryptedNote> tryCompactNoteDecryption(const IncomingViewingKey& ivk, const Hash256& epkBytes,
                                                             const Hash256& cmu,
                                                             std::span<const std::uint8_t, kCompactPlaintextSize> ciphertext);

// One output of a compact block as the light server sends it.
struct CompactOutput {
    Hash256 cmu;
    Hash256 epkBytes;
    CompactCiphertext ciphertext;
};

// Trial decryption of many compact outputs with one key, the ephemeral keys decompressed
// together with one shared field inversion: entry i is what tryCompactNoteDecryption (from the
// encoded key) gives for outputs[i].
std::vector<std::optional<CompactDecryptedNote>> tryCompactNoteDecryptions(const IncomingViewingKey& ivk,
                                                                           std::span<const CompactOutput> outputs);
// The same with the ephemeral keys already decoded by the caller (epks[i] is
// JubjubPoint::fromBytesCanonical(outputs[i].epkBytes), nothing when refused), who can then decode
// a block's keys once for all its viewing keys.
std::vector<std::optional<CompactDecryptedNote>> tryCompactNoteDecryptions(
    const IncomingViewingKey& ivk, std::span<const CompactOutput> outputs,
    std::span<const std::optional<JubjubPoint>> epks);

// Trial decryption of many compact outputs under several keys at once: entry i holds the index
// of the first key in `ivks` under which outputs[i] decrypts and what that key's
// tryCompactNoteDecryptions gives for it, nothing when no key does. `epks` as above. Each
// ephemeral key's doublings are shared by all the keys (see JubjubPoint::mulEachByScalars), so
// several keys cost much less than trying them one after another.
std::vector<std::optional<std::pair<std::size_t, CompactDecryptedNote>>> tryCompactNoteDecryptionsUnderKeys(
    std::span<const IncomingViewingKey> ivks, std::span<const CompactOutput> outputs,
    std::span<const std::optional<JubjubPoint>> epks);

// Decryption of a full 580-byte C_enc with an incoming viewing key (§decryptivk).
std::optional<DecryptedNote> tryNoteDecryption(const IncomingViewingKey& ivk, const Hash256& epkBytes,
                                               const Hash256& cmu,
                                               std::span<const std::uint8_t, kEncCiphertextSize> ciphertext);

// Recovery of an output with the sender's outgoing viewing key (§decryptovk).
std::optional<DecryptedNote> tryOutputRecovery(const OutgoingViewingKey& ovk, const Hash256& cv, const Hash256& cmu,
                                               const Hash256& epkBytes,
                                               std::span<const std::uint8_t, kEncCiphertextSize> encCiphertext,
                                               std::span<const std::uint8_t, kOutCiphertextSize> outCiphertext);

}  // namespace sapling
