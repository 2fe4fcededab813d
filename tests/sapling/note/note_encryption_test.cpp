/*
 * Encrypts notes as a sender and opens them again as a receiver with an incoming viewing key, or
 * as the sender with an outgoing viewing key. The vectors fix the expected bytes in both
 * directions, and further tests alter single inputs to see them refused. The last two tests
 * compare trial decryption of many outputs, under one key and under several, with simpler
 * one-at-a-time results or known owners. They also switch vector arithmetic on and off through a
 * process-wide setting, which they save first and put back at the end.
 */
#include "sapling/note/note_encryption.h"

#include <gtest/gtest.h>

#include <string>

#include "sapling/field/fr_batch.h"
#include "sapling/hash/prf.h"
#include "sapling/keys/zip32.h"
#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::fromHexN;
using test::toHex;

// One vector row in typed form. cv, cmu and epk stay as raw bytes because the decryption functions
// take them in that form.
struct Vector {
    OutgoingViewingKey ovk;
    IncomingViewingKey ivk;
    Note note;
    Memo memo;
    Hash256 cv;
    Hash256 cmu;
    Fs esk;
    Hash256 epk;
    EncCiphertext cEnc;
    OutCiphertext cOut;
};

// Dereferences the parsed scalars and points without a check, so it is meant for rows whose
// encodings are valid. Inputs that should be refused are built in the tests instead.
Vector parse(const test::VectorRow& row) {
    Vector v;
    v.ovk.bytes = fromHexN<32>(row.at("ovk"));
    v.ivk = IncomingViewingKey(*Fs::fromBytes(fromHexN<32>(row.at("ivk"))));
    v.note.diversifier.bytes = fromHexN<11>(row.at("default_d"));
    v.note.pkD = *JubjubPoint::fromBytes(fromHexN<32>(row.at("default_pk_d")));
    v.note.value = row.at("v").get<std::uint64_t>();
    v.note.rcm = *Fs::fromBytes(fromHexN<32>(row.at("rcm")));
    v.memo.bytes = fromHexN<512>(row.at("memo"));
    v.cv = fromHexN<32>(row.at("cv"));
    v.cmu = fromHexN<32>(row.at("cmu"));
    v.esk = *Fs::fromBytes(fromHexN<32>(row.at("esk")));
    v.epk = fromHexN<32>(row.at("epk"));
    v.cEnc = fromHexN<580>(row.at("c_enc"));
    v.cOut = fromHexN<80>(row.at("c_out"));
    return v;
}

// Cuts the ciphertext down to the part that covers the note fields: lead byte, diversifier, value
// and rcm, 1 + 11 + 8 + 32 = 52 bytes. The memo and the authentication tag are lost, so a compact
// decryption can be confirmed only by recomputing the note commitment.
CompactCiphertext compactPart(const EncCiphertext& c) {
    CompactCiphertext out{};
    std::copy(c.begin(), c.begin() + kCompactPlaintextSize, out.begin());
    return out;
}

TEST(NoteEncryptionTest, SenderSideMatchesPublishedVectors) {
    const auto rows = test::loadVectorRows("sapling_note_encryption.json");
    ASSERT_EQ(rows.size(), 10u);
    for (const auto& row : rows) {
        const Vector v = parse(row);
        EXPECT_EQ(toHex(v.note.cmu()->toBytes()), row.at("cmu"));
        // The ephemeral secret is taken from the row, because the ciphertexts can match byte for
        // byte only with the same esk.
        const auto ne = NoteEncryption::withEsk(v.note, v.memo, v.ovk, v.esk);
        ASSERT_TRUE(ne.has_value());
        EXPECT_EQ(toHex(ne->epkBytes()), row.at("epk"));
        // From here the intermediate values are checked in the order in which encryption uses
        // them, so a mismatch shows the step where it begins: shared secret, key, plaintext,
        // ciphertext.
        const JubjubPoint shared = kaAgree(v.esk, v.note.pkD);
        EXPECT_EQ(toHex(shared.toBytes()), row.at("shared_secret"));
        EXPECT_EQ(toHex(kdfSapling(shared, v.epk)), row.at("k_enc"));
        EXPECT_EQ(toHex(encodeNotePlaintext(v.note, v.memo)), row.at("p_enc"));
        EXPECT_EQ(toHex(ne->encryptNotePlaintext()), row.at("c_enc"));
        // This key depends on ovk, cv, cmu and epk together, so a change to one of them makes the
        // outgoing ciphertext unreadable.
        EXPECT_EQ(toHex(prfOck(v.ovk.bytes, v.cv, v.cmu, v.epk)), row.at("ock"));
        EXPECT_EQ(toHex(ne->encryptOutgoingPlaintext(v.cv, v.cmu)), row.at("c_out"));
    }
}

TEST(NoteEncryptionTest, ReceiverSideMatchesPublishedVectors) {
    const auto rows = test::loadVectorRows("sapling_note_encryption.json");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Vector v = parse(rows[i]);
        const auto full = tryNoteDecryption(v.ivk, v.epk, v.cmu, v.cEnc);
        ASSERT_TRUE(full.has_value()) << i;
        EXPECT_EQ(full->note, v.note);
        EXPECT_EQ(full->memo, v.memo);
        // Works from the 52-byte prefix alone. There is no memo to return, so only the note and
        // its address are compared.
        const auto compact = tryCompactNoteDecryption(v.ivk, v.epk, v.cmu, compactPart(v.cEnc));
        ASSERT_TRUE(compact.has_value()) << i;
        EXPECT_EQ(compact->note, v.note);
        EXPECT_EQ(compact->address, v.note.address());
        const auto recovered = tryOutputRecovery(v.ovk, v.cv, v.cmu, v.epk, v.cEnc, v.cOut);
        ASSERT_TRUE(recovered.has_value()) << i;
        EXPECT_EQ(recovered->note, v.note);
        EXPECT_EQ(recovered->memo, v.memo);

        // Another row's keys find nothing.
        const Vector other = parse(rows[(i + 1) % rows.size()]);
        EXPECT_FALSE(tryNoteDecryption(other.ivk, v.epk, v.cmu, v.cEnc).has_value());
        EXPECT_FALSE(tryCompactNoteDecryption(other.ivk, v.epk, v.cmu, compactPart(v.cEnc)).has_value());
        EXPECT_FALSE(tryOutputRecovery(other.ovk, v.cv, v.cmu, v.epk, v.cEnc, v.cOut).has_value());
    }
}

TEST(NoteEncryptionTest, TamperedInputsAreRefused) {
    const Vector v = parse(test::loadVectorRows("sapling_note_encryption.json").at(0));
    auto badTag = v.cEnc;
    // The 580 bytes are 564 of plaintext and a 16-byte tag, so index 579 is the last byte of the
    // tag. The compact form does not contain it and is not tried here.
    badTag[579] ^= 1;
    EXPECT_FALSE(tryNoteDecryption(v.ivk, v.epk, v.cmu, badTag).has_value());
    auto badCmu = v.cmu;
    // The note key comes from the shared secret and epk, not from cmu, so decryption and tag still
    // succeed. The refusal has to come from comparing the commitment of the decrypted note with
    // cmu.
    badCmu[0] ^= 1;
    EXPECT_FALSE(tryNoteDecryption(v.ivk, v.epk, badCmu, v.cEnc).has_value());
    EXPECT_FALSE(tryCompactNoteDecryption(v.ivk, v.epk, badCmu, compactPart(v.cEnc)).has_value());
    auto badCv = v.cv;
    // cv plays no part in the note ciphertext. It enters the key of the outgoing ciphertext, so
    // recovery fails at that first step.
    badCv[3] ^= 1;
    EXPECT_FALSE(tryOutputRecovery(v.ovk, badCv, v.cmu, v.epk, v.cEnc, v.cOut).has_value());
    // A small-order ephemeral key is refused before any work.
    const auto identity = JubjubPoint::identity().toBytes();
    EXPECT_FALSE(tryCompactNoteDecryption(v.ivk, identity, v.cmu, compactPart(v.cEnc)).has_value());
}

TEST(NoteEncryptionTest, RoundTripToAZip32Address) {
    std::array<std::uint8_t, 32> seed{};
    seed[0] = 7;
    const auto xsk = ExtendedSpendingKey::master(seed)->deriveChild(kHardened | 32);
    const auto xfvk = xsk.toExtendedFullViewingKey();
    const PaymentAddress to = xfvk.defaultAddress().second;
    // rcm is random, so commitment and ciphertexts differ from run to run; the checks compare
    // against the values made here and not against fixed bytes.
    const Note note{to.diversifier, to.pkD, 123456789, Fs::random()};
    const Memo memo = *Memo::fromText("thanks for the coffee");
    const OutgoingViewingKey ovk = xfvk.fullViewingKey().ovk;
    // create is not given an ephemeral secret, so the matching public key has to be read from ne
    // with epkBytes.
    const auto ne = NoteEncryption::create(note, memo, ovk);
    ASSERT_TRUE(ne.has_value());
    const Hash256 cmu = note.cmu()->toBytes();
    const Hash256 cv{};  // any 32 bytes bind the out ciphertext
    const EncCiphertext cEnc = ne->encryptNotePlaintext();
    // The cv and cmu passed here must be the same ones given to tryOutputRecovery below, since
    // both go into the key.
    const OutCiphertext cOut = ne->encryptOutgoingPlaintext(cv, cmu);
    const IncomingViewingKey ivk = xfvk.fullViewingKey().ivk();

    const auto compact = tryCompactNoteDecryption(ivk, ne->epkBytes(), cmu, compactPart(cEnc));
    ASSERT_TRUE(compact.has_value());
    EXPECT_EQ(compact->note, note);
    EXPECT_EQ(compact->address, to);
    const auto full = tryNoteDecryption(ivk, ne->epkBytes(), cmu, cEnc);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->memo.text(), "thanks for the coffee");
    const auto recovered = tryOutputRecovery(ovk, cv, cmu, ne->epkBytes(), cEnc, cOut);
    ASSERT_TRUE(recovered.has_value());
    EXPECT_EQ(recovered->address, to);

    // A sibling account from the same seed, 33 instead of 32, shows that sharing a master key is
    // not enough to decrypt.
    const auto stranger = ExtendedSpendingKey::master(seed)->deriveChild(kHardened | 33).toExtendedFullViewingKey();
    EXPECT_FALSE(tryCompactNoteDecryption(stranger.fullViewingKey().ivk(), ne->epkBytes(), cmu, compactPart(cEnc)));
    // Without an ovk the sender cannot recover the output.
    const auto blind = NoteEncryption::create(note, memo, std::nullopt);
    // A second encryption has its own ephemeral key, so its ciphertexts go with blind->epkBytes()
    // and not with the key of ne.
    const EncCiphertext cEnc2 = blind->encryptNotePlaintext();
    const OutCiphertext cOut2 = blind->encryptOutgoingPlaintext(cv, cmu);
    EXPECT_FALSE(tryOutputRecovery(ovk, cv, cmu, blind->epkBytes(), cEnc2, cOut2).has_value());
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

TEST(NoteEncryptionTest, BatchTrialDecryptionAgreesWithOneByOne) {
    // The published outputs, each under its own key, interleaved with refused ephemeral keys:
    // small order, non-canonical, v not below q, off the curve.
    const auto rows = test::loadVectorRows("sapling_note_encryption.json");
    const Vector first = parse(rows.at(0));
    std::vector<CompactOutput> outputs;
    for (const auto& row : rows) {
        const Vector v = parse(row);
        outputs.push_back({v.cmu, v.epk, compactPart(v.cEnc)});
    }
    const char* badKeys[] = {"0100000000000000000000000000000000000000000000000000000000000000",
                             "0100000000000000000000000000000000000000000000000000000000000080",
                             "01000000fffffffffe5bfeff02a4bd5305d8a10908d83933487d9d2953a7ed73",
                             "0200000000000000000000000000000000000000000000000000000000000000"};
    // Each insertion goes to position 2, so the four refused keys end up at positions 2 to 5 among
    // 14 outputs. Output 0 stays the one that first.ivk opens, which the check on found[0] relies
    // on.
    for (const char* hex : badKeys) outputs.insert(outputs.begin() + 2, {first.cmu, fromHexN<32>(hex), compactPart(first.cEnc)});
    // Keys decoded by the caller give the same; a list of the wrong length is not trusted.
    std::vector<std::array<std::uint8_t, 32>> encodings;
    // Keeps the order of outputs, because a decoded point is matched to its output by position.
    for (const auto& o : outputs) encodings.push_back(o.epkBytes);
    const auto decoded = JubjubPoint::fromBytesCanonicalBatch(encodings);
    const bool saved = vectorArithmeticEnabled();
    for (const bool vectorised : {true, false}) {
        setVectorArithmeticEnabled(vectorised);
        // Three ways to supply the points: none, one for each output, and only 3 for 14 outputs.
        // The results must be the same, so the short list may not shift or drop an output.
        for (const auto& found : {tryCompactNoteDecryptions(first.ivk, outputs),
                                  tryCompactNoteDecryptions(first.ivk, outputs, decoded),
                                  tryCompactNoteDecryptions(first.ivk, outputs, std::span(decoded).first(3))}) {
            ASSERT_EQ(found.size(), outputs.size());
            std::size_t hits = 0;
            for (std::size_t i = 0; i < outputs.size(); ++i) {
                // Decrypting each output alone gives the reference, for refused keys as well as
                // for the hit.
                const auto one =
                    tryCompactNoteDecryption(first.ivk, outputs[i].epkBytes, outputs[i].cmu, outputs[i].ciphertext);
                ASSERT_EQ(found[i].has_value(), one.has_value()) << vectorised << " " << i;
                if (one) {
                    ++hits;
                    EXPECT_EQ(found[i]->note, one->note);
                }
            }
            // The vectors have different keys, and the refused copies of the first ciphertext must
            // not count, so exactly one output opens.
            EXPECT_EQ(hits, 1u);
            EXPECT_TRUE(found[0].has_value());
        }
    }
    // The setting outlives this test, so the value found at the start is put back for the tests
    // that follow.
    setVectorArithmeticEnabled(saved);
    EXPECT_TRUE(tryCompactNoteDecryptions(first.ivk, {}).empty());
}

// The published outputs, each under its own key, with refused ephemeral keys and a copy of one
// output among them, tried under several keys at once: each output goes to the first key that
// decrypts it, with the note that key alone finds, on and off the lanes and for chunks of every
// length around a lane group.
TEST(NoteEncryptionTest, TrialDecryptionUnderSeveralKeysAgreesWithEachKeyInTurn) {
    const auto rows = test::loadVectorRows("sapling_note_encryption.json");
    std::vector<Vector> vectors;
    for (const auto& row : rows) vectors.push_back(parse(row));
    std::vector<CompactOutput> outputs;
    std::vector<std::size_t> owner;  // the vector whose key decrypts the output, or none
    // The largest size_t value, which cannot be an index into these vectors.
    constexpr std::size_t kNone = ~std::size_t{0};
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        outputs.push_back({vectors[i].cmu, vectors[i].epk, compactPart(vectors[i].cEnc)});
        owner.push_back(i);
        // The refused outputs go in after vector 3 and take positions 4 to 6, so vector 4 sits at
        // position 7 and vector 9 at 12. From there on an output's position is no longer its
        // vector's number, which is why owner is kept alongside.
        if (i == 3) {
            const Vector& v = vectors[0];
            outputs.push_back({v.cmu, fromHexN<32>("0100000000000000000000000000000000000000000000000000000000000000"),
                               compactPart(v.cEnc)});  // small order
            owner.push_back(kNone);
            outputs.push_back({v.cmu, fromHexN<32>("0200000000000000000000000000000000000000000000000000000000000000"),
                               compactPart(v.cEnc)});  // off the curve
            owner.push_back(kNone);
            // The key of vector 0 does decrypt this ciphertext, but the note's commitment is not
            // the one given, so the output must still be refused.
            outputs.push_back({vectors[1].cmu, v.epk, compactPart(v.cEnc)});  // another output's commitment
            owner.push_back(kNone);
        }
    }
    // With this copy at position 13, one key owns two outputs and both must be found, for there
    // are 14 outputs in total.
    outputs.push_back(outputs[2]);
    owner.push_back(2);
    std::vector<std::array<std::uint8_t, 32>> encodings;
    for (const auto& o : outputs) encodings.push_back(o.epkBytes);
    const auto decoded = JubjubPoint::fromBytesCanonicalBatch(encodings);

    // Keys in an order unlike the outputs', one of them twice, and one that owns nothing.
    std::vector<IncomingViewingKey> ivks;
    std::vector<std::size_t> keyOf;  // the vector index of each key, kNone for the stranger
    // Vector 2 appears at key positions 1 and 5, so its outputs must be credited to key 1, the
    // earlier of the two.
    for (const std::size_t i : {7u, 2u, 9u, 0u, 5u, 2u, 1u, 8u, 4u, 6u, 3u}) {
        ivks.push_back(vectors[i].ivk);
        keyOf.push_back(i);
    }
    ivks.push_back(IncomingViewingKey(Fs::fromU64(12345)));
    keyOf.push_back(kNone);

    struct Case {
        std::size_t keys;
        std::size_t outputs;
    };
    // The counts cut both lists from the front. With {6, 11} the keys belong to vectors 7, 2, 9,
    // 0, 5 and 2, and the hits are outputs 0, 2, 8 and 10 under keys 3, 1, 4 and 0. With no keys
    // there are still 5 results, each empty; with no outputs the result is empty.
    const std::vector<Case> cases = {{12, outputs.size()}, {12, 9}, {12, 8}, {12, 3}, {12, 1}, {12, 0},
                                     {2, outputs.size()},  {6, 11}, {1, outputs.size()}, {0, 5}};
    for (const bool vectorised : {true, false}) {
        const bool saved = vectorArithmeticEnabled();
        setVectorArithmeticEnabled(vectorised);
        for (const Case& c : cases) {
            const auto keys = std::span(ivks).first(c.keys);
            const auto chunk = std::span(outputs).first(c.outputs);
            // The decoded points are cut to the same length as the chunk, so each one still
            // belongs to the output at its position.
            const auto found = tryCompactNoteDecryptionsUnderKeys(keys, chunk, std::span(decoded).first(c.outputs));
            // Undecoded keys are decoded inside.
            const auto decodedInside = tryCompactNoteDecryptionsUnderKeys(keys, chunk, {});
            ASSERT_EQ(found.size(), c.outputs);
            ASSERT_EQ(decodedInside.size(), c.outputs);
            for (std::size_t i = 0; i < c.outputs; ++i) {
                std::optional<std::size_t> expected;
                for (std::size_t k = 0; k < c.keys && !expected; ++k) {
                    // Without the test against kNone the stranger's key, also marked kNone, would
                    // seem to own the refused outputs. The loop stops at the first match, so
                    // expected is the lowest key position.
                    if (owner[i] != kNone && keyOf[k] == owner[i]) expected = k;
                }
                const std::string where = std::to_string(vectorised) + " keys " + std::to_string(c.keys) + " outputs " +
                                          std::to_string(c.outputs) + " output " + std::to_string(i);
                ASSERT_EQ(found[i].has_value(), expected.has_value()) << where;
                ASSERT_EQ(decodedInside[i].has_value(), expected.has_value()) << where;
                if (!expected) continue;
                // The first member is the key's position in the span passed in, not the vector's
                // number: for output 10, owned by vector 7, it is 0.
                EXPECT_EQ(found[i]->first, *expected) << where;
                EXPECT_EQ(found[i]->second.note, vectors[owner[i]].note) << where;
                EXPECT_EQ(found[i]->second.address, vectors[owner[i]].note.address()) << where;
                EXPECT_EQ(decodedInside[i]->first, *expected) << where;
                // Repeats the hit with the winning key and this output alone, so the shared run
                // must give the same note as the batch call for a single key.
                const auto one = tryCompactNoteDecryptions(keys[*expected], chunk.subspan(i, 1));
                ASSERT_TRUE(one[0].has_value()) << where;
                EXPECT_EQ(found[i]->second.note, one[0]->note) << where;
            }
        }
        setVectorArithmeticEnabled(saved);
    }
}

}  // namespace
}  // namespace sapling
