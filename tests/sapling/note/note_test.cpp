/*
 * Checks note commitments and nullifiers against a table of vectors, then the failure path. Each
 * row fills a Note from hex fields, and cmu and the nullifier derived from it are compared as hex.
 * The nullifier also needs nk and a position, which are passed in because the Note doesn't hold
 * them.
 */
#include "sapling/note/note.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::fromHexN;
using test::toHex;

TEST(NoteTest, CommitmentsAndNullifiersOfTheKeyComponentVectors) {
    for (const auto& row : test::loadVectorRows("sapling_key_components.json")) {
        Note note;
        note.diversifier.bytes = fromHexN<11>(row.at("default_d"));
        note.pkD = *JubjubPoint::fromBytes(fromHexN<32>(row.at("default_pk_d")));
        note.value = row.at("note_v").get<std::uint64_t>();
        note.rcm = *Fs::fromBytes(fromHexN<32>(row.at("note_r")));
        ASSERT_TRUE(note.cmu().has_value());
        EXPECT_EQ(toHex(note.cmu()->toBytes()), row.at("note_cmu"));
        const JubjubPoint nk = *JubjubPoint::fromBytes(fromHexN<32>(row.at("nk")));
        const auto nf = note.nullifier(nk, row.at("note_pos").get<std::uint64_t>());
        ASSERT_TRUE(nf.has_value());
        EXPECT_EQ(toHex(*nf), row.at("note_nf"));
        // Another position gives another nullifier.
        EXPECT_NE(note.nullifier(nk, row.at("note_pos").get<std::uint64_t>() + 1), nf);
    }
}

TEST(NoteTest, DiversifierWithoutBaseHasNoCommitment) {
    Note note;
    // Ends at the first byte whose diversifier has no base. The counter wraps from 255 to 0, so
    // the loop relies on such a byte existing.
    for (std::uint8_t i = 0;; ++i) {
        note.diversifier.bytes[0] = i;
        if (!note.diversifier.base()) break;
    }
    EXPECT_FALSE(note.commitment().has_value());
    EXPECT_FALSE(note.nullifier(JubjubPoint::identity(), 0).has_value());
}

}  // namespace
}  // namespace sapling
