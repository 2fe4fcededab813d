#include "sapling/note/note_encryption.h"

#include <gtest/gtest.h>

#include "sapling/field/fr_batch.h"
#include "sapling/hash/prf.h"
#include "sapling/keys/zip32.h"
#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::fromHexN;
using test::toHex;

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
        const auto ne = NoteEncryption::withEsk(v.note, v.memo, v.ovk, v.esk);
        ASSERT_TRUE(ne.has_value());
        EXPECT_EQ(toHex(ne->epkBytes()), row.at("epk"));
        const JubjubPoint shared = kaAgree(v.esk, v.note.pkD);
        EXPECT_EQ(toHex(shared.toBytes()), row.at("shared_secret"));
        EXPECT_EQ(toHex(kdfSapling(shared, v.epk)), row.at("k_enc"));
        EXPECT_EQ(toHex(encodeNotePlaintext(v.note, v.memo)), row.at("p_enc"));
        EXPECT_EQ(toHex(ne->encryptNotePlaintext()), row.at("c_enc"));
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
    badTag[579] ^= 1;
    EXPECT_FALSE(tryNoteDecryption(v.ivk, v.epk, v.cmu, badTag).has_value());
    auto badCmu = v.cmu;
    badCmu[0] ^= 1;
    EXPECT_FALSE(tryNoteDecryption(v.ivk, v.epk, badCmu, v.cEnc).has_value());
    EXPECT_FALSE(tryCompactNoteDecryption(v.ivk, v.epk, badCmu, compactPart(v.cEnc)).has_value());
    auto badCv = v.cv;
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
    const Note note{to.diversifier, to.pkD, 123456789, Fs::random()};
    const Memo memo = *Memo::fromText("thanks for the coffee");
    const OutgoingViewingKey ovk = xfvk.fullViewingKey().ovk;
    const auto ne = NoteEncryption::create(note, memo, ovk);
    ASSERT_TRUE(ne.has_value());
    const Hash256 cmu = note.cmu()->toBytes();
    const Hash256 cv{};  // any 32 bytes bind the out ciphertext
    const EncCiphertext cEnc = ne->encryptNotePlaintext();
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

    const auto stranger = ExtendedSpendingKey::master(seed)->deriveChild(kHardened | 33).toExtendedFullViewingKey();
    EXPECT_FALSE(tryCompactNoteDecryption(stranger.fullViewingKey().ivk(), ne->epkBytes(), cmu, compactPart(cEnc)));
    // Without an ovk the sender cannot recover the output.
    const auto blind = NoteEncryption::create(note, memo, std::nullopt);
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
    for (const char* hex : badKeys) outputs.insert(outputs.begin() + 2, {first.cmu, fromHexN<32>(hex), compactPart(first.cEnc)});
    // Keys decoded by the caller give the same; a list of the wrong length is not trusted.
    std::vector<std::array<std::uint8_t, 32>> encodings;
    for (const auto& o : outputs) encodings.push_back(o.epkBytes);
    const auto decoded = JubjubPoint::fromBytesCanonicalBatch(encodings);
    const bool saved = vectorArithmeticEnabled();
    for (const bool vectorised : {true, false}) {
        setVectorArithmeticEnabled(vectorised);
        for (const auto& found : {tryCompactNoteDecryptions(first.ivk, outputs),
                                  tryCompactNoteDecryptions(first.ivk, outputs, decoded),
                                  tryCompactNoteDecryptions(first.ivk, outputs, std::span(decoded).first(3))}) {
            ASSERT_EQ(found.size(), outputs.size());
            std::size_t hits = 0;
            for (std::size_t i = 0; i < outputs.size(); ++i) {
                const auto one =
                    tryCompactNoteDecryption(first.ivk, outputs[i].epkBytes, outputs[i].cmu, outputs[i].ciphertext);
                ASSERT_EQ(found[i].has_value(), one.has_value()) << vectorised << " " << i;
                if (one) {
                    ++hits;
                    EXPECT_EQ(found[i]->note, one->note);
                }
            }
            EXPECT_EQ(hits, 1u);
            EXPECT_TRUE(found[0].has_value());
        }
    }
    setVectorArithmeticEnabled(saved);
    EXPECT_TRUE(tryCompactNoteDecryptions(first.ivk, {}).empty());
}

}  // namespace
}  // namespace sapling
