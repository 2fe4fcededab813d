/*
 * Checks signature digests against published vectors and then probes the refusals and the branch
 * id separately. The parameterised test takes a vector file and the transaction version it must
 * contain, parses each row, writes it back and hashes it with the row's own branch id, hash type
 * and optional transparent input. The plain tests build small transactions in memory instead.
 */
#include "sapling/transaction/sighash.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

struct Case {
    const char* file;
    std::uint32_t version;
};

class PublishedSighash : public ::testing::TestWithParam<Case> {};

TEST_P(PublishedSighash, EveryRowParsesRoundTripsAndHashes) {
    const auto rows = test::loadVectorRows(GetParam().file);
    // A fixed row count keeps a shortened or empty vector file from passing with the loop hardly
    // run.
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const auto& row = rows[i];
        const auto raw = test::fromHex(row.at("tx").get<std::string>());
        auto tx = Transaction::fromBytes(raw);
        ASSERT_TRUE(tx.ok()) << tx.error().message;
        EXPECT_EQ(tx->version, GetParam().version);
        EXPECT_EQ(tx->toBytes(), raw);

        std::optional<TransparentSigningInput> input;
        // A negative index marks a digest that signs no transparent input; the optional then stays
        // empty, and script code and amount are not read.
        const int index = row.at("transparent_input").get<int>();
        if (index >= 0) {
            input = TransparentSigningInput{static_cast<std::size_t>(index),
                                            Script{test::fromHex(row.at("script_code").get<std::string>())},
                                            row.at("amount").get<std::int64_t>()};
        }
        const auto sighash = signatureHash(tx.value(), row.at("consensus_branch_id").get<std::uint32_t>(),
                                           row.at("hash_type").get<std::uint32_t>(), input);
        ASSERT_TRUE(sighash.has_value());
        EXPECT_EQ(test::toHex(*sighash), row.at("sighash").get<std::string>());
    }
}

// The suffix is chosen by version because test names may not contain the dot of a file name.
INSTANTIATE_TEST_SUITE_P(Zip, PublishedSighash,
                         ::testing::Values(Case{"zip_0243.json", 4}, Case{"zip_0143.json", 3}),
                         [](const auto& info) { return info.param.version == 4 ? "Zip243" : "Zip143"; });

TEST(Sighash, RefusesLegacyVersionsAndMissingInputs) {
    Transaction legacy;
    legacy.overwintered = false;
    legacy.version = 2;
    legacy.versionGroupId = 0;
    EXPECT_FALSE(signatureHash(legacy, 0, kSighashAll, std::nullopt).has_value());

    // A default transaction can be hashed as a whole, but its input list is empty, so index 0 is
    // already out of range.
    Transaction sapling;
    EXPECT_TRUE(signatureHash(sapling, 0x76b809bb, kSighashAll, std::nullopt).has_value());
    EXPECT_FALSE(signatureHash(sapling, 0x76b809bb, kSighashAll, TransparentSigningInput{0, {}, 0}).has_value());
}

TEST(Sighash, BranchIdSeparatesDigests) {
    Transaction tx;
    tx.vout.push_back(TxOut{5000, p2pkhScript({})});
    // Two refusals would compare equal as empty optionals, so this also fails if neither digest is
    // produced.
    EXPECT_NE(signatureHash(tx, 0x76b809bb, kSighashAll, std::nullopt),
              signatureHash(tx, 0x2bb40e60, kSighashAll, std::nullopt));
}

}  // namespace
}  // namespace sapling
