/*
 * Encrypts Sapling notes for their recipient and for the sender's own recovery, and undoes both.
 * The sender's side fixes esk and epk once, and both ciphertexts are then made from that one pair.
 * Each decryption path derives a symmetric key from a shared secret and the epk bytes, decrypts,
 * and passes the plaintext through parseAndCheck, which accepts a note only if its recomputed
 * commitment gives cmu. The batch functions do the curve work for many outputs together and then
 * go through the same compact decryption as the single ones. Derived keys and plaintext buffers
 * are wiped when their scope ends.
 */
#include "sapling/note/note_encryption.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>

#include "sapling/hash/pedersen.h"
#include "sapling/hash/prf.h"

namespace sapling {

namespace {

// With a constant nonce, a key must encrypt only one plaintext. The keys here depend on epk or are
// random, so a new esk for each note keeps them distinct.
constexpr unsigned char kZeroNonce[crypto_aead_chacha20poly1305_IETF_NPUBBYTES] = {};

// Wipes a buffer when leaving scope.
template <typename T>
struct Wiper {
    // A reference, so the wiper must be declared after its buffer: locals are destroyed in reverse
    // order, and the wipe then runs while the buffer still exists.
    T& buffer;
    ~Wiper() { sodium_memzero(buffer.data(), buffer.size()); }
};

// Starts from p[7], the most significant byte: 01 02 followed by six zeros gives 0x0201, or 513.
std::uint64_t readU64Le(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The first 52 bytes of a note plaintext: lead byte, d, v, rcm. `pkD` is given (recovery) or
// computed as [ivk] g_d. The commitment must match cmu.
std::optional<Note> parseAndCheck(std::span<const std::uint8_t> pt, const Hash256& cmu, const IncomingViewingKey* ivk,
                                  const JubjubPoint* givenPkD, JubjubPoint* gdOut = nullptr) {
    // Needs at least 52 bytes in pt, and a non-null givenPkD whenever ivk is null. After
    // decryption with the wrong key this byte is as good as random, so about 255 of 256 foreign
    // compact outputs stop here, before any curve work.
    if (pt[0] != 0x01) return std::nullopt;
    Note note;
    std::memcpy(note.diversifier.bytes.data(), pt.data() + 1, 11);
    const auto gd = note.diversifier.base();
    if (!gd) return std::nullopt;
    note.value = readU64Le(pt.data() + 12);
    // rcm is bytes 20 to 51; an encoding that Fs does not accept refuses the whole note.
    const auto rcm = Fs::fromBytes(pt.subspan(20).first<32>());
    if (!rcm) return std::nullopt;
    note.rcm = *rcm;
    // The plaintext does not carry pk_d. A recipient recomputes it from the diversifier's base,
    // while recovery has it from the outgoing plaintext.
    note.pkD = ivk ? *gd * ivk->ivk : *givenPkD;
    const JubjubPoint cm = noteCommit(note.rcm, gd->toBytes(), note.pkD.toBytes(), note.value);
    // Compact ciphertexts come without a tag, so on that path this comparison is what finally
    // tells a note for this key from noise.
    if (cm.extractU().toBytes() != cmu) return std::nullopt;
    // Written only on success; a caller must not use its point when no note came back.
    if (gdOut) *gdOut = *gd;
    return note;
}

// A small-order point times the cofactor is the identity whatever the secret key, so the shared
// secret would not depend on ivk at all.
std::optional<JubjubPoint> parseEpk(const Hash256& epkBytes) {
    auto epk = JubjubPoint::fromBytesCanonical(epkBytes);
    if (!epk || epk->isSmallOrder()) return std::nullopt;
    return epk;
}

}  // namespace

// Both sides reach the same point: [8 esk] pk_d equals [8 ivk] epk, because pk_d = [ivk] g_d and
// epk = [esk] g_d.
JubjubPoint kaAgree(const Fs& sk, const JubjubPoint& p) { return (p * sk).mulByCofactor(); }

namespace {

// The compact trial decryption once the shared secret is known.
std::optional<CompactDecryptedNote> decryptCompact(const IncomingViewingKey& ivk, const JubjubPoint& sharedSecret,
                                                   const Hash256& epkBytes, const Hash256& cmu,
                                                   std::span<const std::uint8_t, kCompactPlaintextSize> ciphertext) {
    // The KDF takes the epk bytes as they appeared in the output, so they must be the encoding of
    // the point behind sharedSecret.
    Hash256 key = kdfSapling(sharedSecret, epkBytes);
    Wiper<Hash256> keyWiper{key};
    // The AEAD's keystream for the plaintext starts at block 1 (block 0 keys Poly1305).
    std::array<std::uint8_t, kCompactPlaintextSize> pt{};
    Wiper<decltype(pt)> ptWiper{pt};
    // This only applies the keystream and cannot fail: a wrong key gives meaningless bytes, which
    // parseAndCheck then has to refuse.
    crypto_stream_chacha20_ietf_xor_ic(pt.data(), ciphertext.data(), pt.size(), kZeroNonce, 1, key.data());
    const auto note = parseAndCheck(pt, cmu, &ivk, nullptr);
    if (!note) return std::nullopt;
    return CompactDecryptedNote{*note, note->address()};
}

}  // namespace

// Offsets are 0 for the lead byte, 1 for d, 12 for the value, 20 for rcm and 52 for the memo.
// parseAndCheck and the memo copies in the decryption functions read the same ones, so they must
// change together.
std::array<std::uint8_t, kNotePlaintextSize> encodeNotePlaintext(const Note& note, const Memo& memo) {
    std::array<std::uint8_t, kNotePlaintextSize> out{};
    out[0] = 0x01;
    std::memcpy(out.data() + 1, note.diversifier.bytes.data(), 11);
    // Little-endian, the inverse of readU64Le: 513 puts 0x01 at byte 12 and 0x02 at byte 13.
    for (int i = 0; i < 8; ++i) out[12 + i] = static_cast<std::uint8_t>(note.value >> (8 * i));
    const auto rcm = note.rcm.toBytes();
    std::memcpy(out.data() + 20, rcm.data(), 32);
    std::memcpy(out.data() + 52, memo.bytes.data(), 512);
    return out;
}

std::optional<NoteEncryption> NoteEncryption::withEsk(const Note& note, const Memo& memo,
                                                      const std::optional<OutgoingViewingKey>& ovk, const Fs& esk) {
    const auto gd = note.diversifier.base();
    if (!gd) return std::nullopt;
    NoteEncryption ne;
    ne.note_ = note;
    ne.memo_ = memo;
    ne.ovk_ = ovk;
    ne.esk_ = esk;
    // epk is built on the note's own diversified base, not on a fixed generator; otherwise [ivk]
    // epk would not match the sender's secret.
    ne.epk_ = *gd * esk;
    return ne;
}

std::optional<NoteEncryption> NoteEncryption::create(const Note& note, const Memo& memo,
                                                     const std::optional<OutgoingViewingKey>& ovk) {
    Fs esk = Fs::random();
    auto ne = withEsk(note, memo, ovk, esk);
    // The object holds its own copy of esk, which its destructor wipes; this wipes the local one.
    esk.wipe();
    return ne;
}

EncCiphertext NoteEncryption::encryptNotePlaintext() const {
    Hash256 key = kdfSapling(kaAgree(esk_, note_.pkD), epkBytes());
    Wiper<Hash256> keyWiper{key};
    auto pt = encodeNotePlaintext(note_, memo_);
    Wiper<decltype(pt)> ptWiper{pt};
    EncCiphertext out{};
    unsigned long long len = 0;
    // Fills all 580 bytes: 564 of ciphertext, then the 16-byte tag. The first 52 bytes are what a
    // compact output carries.
    crypto_aead_chacha20poly1305_ietf_encrypt(out.data(), &len, pt.data(), pt.size(), nullptr, 0, nullptr, kZeroNonce,
                                              key.data());
    return out;
}

OutCiphertext NoteEncryption::encryptOutgoingPlaintext(const Hash256& cv, const Hash256& cmu) const {
    Hash256 ock{};
    if (ovk_) {
        // The key is bound to cv, cmu and epk, so recovery works only with the same values that
        // were passed here.
        ock = prfOck(ovk_->bytes, cv, cmu, epkBytes());
    } else {
        detail::randomBytes(ock);
    }
    Wiper<Hash256> ockWiper{ock};
    std::array<std::uint8_t, kOutPlaintextSize> op{};
    Wiper<decltype(op)> opWiper{op};
    const auto pk = note_.pkD.toBytes();
    std::memcpy(op.data(), pk.data(), 32);
    const auto esk = esk_.toBytes();
    std::memcpy(op.data() + 32, esk.data(), 32);
    OutCiphertext out{};
    unsigned long long len = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(out.data(), &len, op.data(), op.size(), nullptr, 0, nullptr, kZeroNonce,
                                              ock.data());
    return out;
}

std::optional<CompactDecryptedNote> tryCompactNoteDecryption(const IncomingViewingKey& ivk, const JubjubPoint& epk,
                                                             const Hash256& epkBytes, const Hash256& cmu,
                                                             std::span<const std::uint8_t, kCompactPlaintextSize> ciphertext) {
    return decryptCompact(ivk, kaAgree(ivk.ivk, epk), epkBytes, cmu, ciphertext);
}

std::optional<CompactDecryptedNote> tryCompactNoteDecryption(const IncomingViewingKey& ivk, const Hash256& epkBytes,
                                                             const Hash256& cmu,
                                                             std::span<const std::uint8_t, kCompactPlaintextSize> ciphertext) {
    // The decoded point serves the key agreement, while the original bytes go on to the KDF.
    const auto epk = parseEpk(epkBytes);
    if (!epk) return std::nullopt;
    return tryCompactNoteDecryption(ivk, *epk, epkBytes, cmu, ciphertext);
}

namespace {

// The outputs' ephemeral keys decoded together (one inversion for the lot).
std::vector<std::optional<JubjubPoint>> decodeEpks(std::span<const CompactOutput> outputs) {
    std::vector<Hash256> encodings;
    encodings.reserve(outputs.size());
    for (const CompactOutput& o : outputs) encodings.push_back(o.epkBytes);
    return JubjubPoint::fromBytesCanonicalBatch(encodings);
}

// The ephemeral keys a note can be agreed on (decoded and not of small order), with the
// positions of their outputs.
struct UsableEpks {
    // Parallel to points: points[k] belongs to outputs[positions[k]]. Keys {A, nothing, B} give
    // positions {0, 2} and points {A, B}.
    std::vector<std::size_t> positions;
    std::vector<JubjubPoint> points;
};

UsableEpks usableEpks(std::span<const std::optional<JubjubPoint>> epks) {
    UsableEpks usable;
    for (std::size_t i = 0; i < epks.size(); ++i) {
        if (!epks[i] || epks[i]->isSmallOrder()) continue;
        usable.positions.push_back(i);
        usable.points.push_back(*epks[i]);
    }
    return usable;
}

}  // namespace

std::vector<std::optional<CompactDecryptedNote>> tryCompactNoteDecryptions(const IncomingViewingKey& ivk,
                                                                           std::span<const CompactOutput> outputs) {
    return tryCompactNoteDecryptions(ivk, outputs, decodeEpks(outputs));
}

std::vector<std::optional<CompactDecryptedNote>> tryCompactNoteDecryptions(
    const IncomingViewingKey& ivk, std::span<const CompactOutput> outputs,
    std::span<const std::optional<JubjubPoint>> epks) {
    // decodeEpks must return one entry per output, or the two overloads would call each other
    // without end.
    if (epks.size() != outputs.size()) return tryCompactNoteDecryptions(ivk, outputs);  // decode them here instead
    // The shared secrets are multiplied out together (several per instruction where the
    // processor can) and normalised together, so that encoding each for the KDF needs no
    // inversion of its own.
    const auto [valid, validEpks] = usableEpks(epks);
    // secrets[k] has to be the point kaAgree(ivk.ivk, validEpks[k]) gives, cofactor included, or
    // the KDF would yield a different key than the single-output path.
    std::vector<JubjubPoint> secrets = JubjubPoint::mulEach(validEpks, ivk.ivk, true);
    JubjubPoint::normalize(secrets);
    // Sized by outputs, not by usable keys, so an output with an unusable epk keeps its place as
    // an empty entry.
    std::vector<std::optional<CompactDecryptedNote>> out(outputs.size());
    for (std::size_t k = 0; k < valid.size(); ++k) {
        const CompactOutput& o = outputs[valid[k]];
        out[valid[k]] = decryptCompact(ivk, secrets[k], o.epkBytes, o.cmu, o.ciphertext);
    }
    detail::secureZero(secrets.data(), secrets.size() * sizeof(JubjubPoint));
    return out;
}

std::vector<std::optional<std::pair<std::size_t, CompactDecryptedNote>>> tryCompactNoteDecryptionsUnderKeys(
    std::span<const IncomingViewingKey> ivks, std::span<const CompactOutput> outputs,
    std::span<const std::optional<JubjubPoint>> epks) {
    if (epks.size() != outputs.size()) return tryCompactNoteDecryptionsUnderKeys(ivks, outputs, decodeEpks(outputs));
    const auto [valid, validEpks] = usableEpks(epks);
    std::vector<Fs> scalars;
    scalars.reserve(ivks.size());
    for (const IncomingViewingKey& ivk : ivks) scalars.push_back(ivk.ivk);
    auto secrets = JubjubPoint::mulEachByScalars(validEpks, scalars, true);
    // These are copies of the viewing keys' scalars and are not needed once the products exist.
    for (Fs& s : scalars) s.wipe();
    // Every key's secrets are normalised with one inversion.
    std::vector<JubjubPoint> all;
    // Reserving the full size keeps insert from reallocating, which would leave unwiped copies of
    // the secrets in freed memory.
    all.reserve(ivks.size() * valid.size());
    for (auto& row : secrets) {
        // Rows are laid end to end, one per key, so key k and usable point j meet at k *
        // valid.size() + j: with 3 usable points, key 1 and point 2 are at index 5.
        all.insert(all.end(), row.begin(), row.end());
        detail::secureZero(row.data(), row.size() * sizeof(JubjubPoint));
    }
    JubjubPoint::normalize(all);
    std::vector<std::optional<std::pair<std::size_t, CompactDecryptedNote>>> out(outputs.size());
    for (std::size_t j = 0; j < valid.size(); ++j) {
        const CompactOutput& o = outputs[valid[j]];
        for (std::size_t k = 0; k < ivks.size(); ++k) {
            if (auto note = decryptCompact(ivks[k], all[k * valid.size() + j], o.epkBytes, o.cmu, o.ciphertext)) {
                out[valid[j]].emplace(k, std::move(*note));
                // Keys are tried in the caller's order and the first match wins, so a key listed
                // twice is reported under its lower index.
                break;
            }
        }
    }
    detail::secureZero(all.data(), all.size() * sizeof(JubjubPoint));
    return out;
}

std::optional<DecryptedNote> tryNoteDecryption(const IncomingViewingKey& ivk, const Hash256& epkBytes,
                                               const Hash256& cmu,
                                               std::span<const std::uint8_t, kEncCiphertextSize> ciphertext) {
    const auto epk = parseEpk(epkBytes);
    if (!epk) return std::nullopt;
    Hash256 key = kdfSapling(kaAgree(ivk.ivk, *epk), epkBytes);
    Wiper<Hash256> keyWiper{key};
    std::array<std::uint8_t, kNotePlaintextSize> pt{};
    Wiper<decltype(pt)> ptWiper{pt};
    unsigned long long len = 0;
    // A failed tag is the ordinary result for an output meant for someone else, so it gives
    // nothing rather than an error.
    if (crypto_aead_chacha20poly1305_ietf_decrypt(pt.data(), &len, nullptr, ciphertext.data(), ciphertext.size(), nullptr,
                                                  0, kZeroNonce, key.data()) != 0) {
        return std::nullopt;
    }
    // The tag shows only that the ciphertext was made under this key; the commitment check ties
    // its contents to the cmu of this output.
    const auto note = parseAndCheck(pt, cmu, &ivk, nullptr);
    if (!note) return std::nullopt;
    DecryptedNote out{*note, note->address(), {}};
    std::memcpy(out.memo.bytes.data(), pt.data() + 52, 512);
    return out;
}

std::optional<DecryptedNote> tryOutputRecovery(const OutgoingViewingKey& ovk, const Hash256& cv, const Hash256& cmu,
                                               const Hash256& epkBytes,
                                               std::span<const std::uint8_t, kEncCiphertextSize> encCiphertext,
                                               std::span<const std::uint8_t, kOutCiphertextSize> outCiphertext) {
    // Must repeat encryptOutgoingPlaintext's derivation exactly. An output made without an ovk had
    // a random key, so it fails at the first tag.
    Hash256 ock = prfOck(ovk.bytes, cv, cmu, epkBytes);
    Wiper<Hash256> ockWiper{ock};
    std::array<std::uint8_t, kOutPlaintextSize> op{};
    Wiper<decltype(op)> opWiper{op};
    unsigned long long len = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(op.data(), &len, nullptr, outCiphertext.data(), outCiphertext.size(),
                                                  nullptr, 0, kZeroNonce, ock.data()) != 0) {
        return std::nullopt;
    }
    const auto pkD = JubjubPoint::fromBytesCanonical(std::span<const std::uint8_t, 32>(op.data(), 32));
    auto esk = Fs::fromBytes(std::span<const std::uint8_t, 32>(op.data() + 32, 32));
    // This pk_d is taken from decrypted bytes and not derived from a base, so its subgroup is
    // checked before it is used.
    if (!pkD || !esk || !pkD->isPrimeOrder()) return std::nullopt;

    // Repeats the sender's own agreement, esk with pk_d, so no incoming viewing key is needed.
    Hash256 key = kdfSapling(kaAgree(*esk, *pkD), epkBytes);
    Wiper<Hash256> keyWiper{key};
    std::array<std::uint8_t, kNotePlaintextSize> pt{};
    Wiper<decltype(pt)> ptWiper{pt};
    if (crypto_aead_chacha20poly1305_ietf_decrypt(pt.data(), &len, nullptr, encCiphertext.data(), encCiphertext.size(),
                                                  nullptr, 0, kZeroNonce, key.data()) != 0) {
        esk->wipe();
        return std::nullopt;
    }
    JubjubPoint gd;
    const auto note = parseAndCheck(pt, cmu, nullptr, &*pkD, &gd);
    // Shows that the recovered esk really made this output's epk. note is tested first because gd
    // is set only when parsing succeeded.
    const bool epkMatches = note && (gd * *esk).toBytes() == epkBytes;
    esk->wipe();
    if (!epkMatches) return std::nullopt;
    DecryptedNote out{*note, note->address(), {}};
    std::memcpy(out.memo.bytes.data(), pt.data() + 52, 512);
    return out;
}

}  // namespace sapling
