/*
 * Compares both texts of the builder's errors with fixed strings, one short form for
 * identification and one sentence for display. The strings are matched exactly, so any rewording
 * has to be made here too.
 */
#include "sapling/transaction/builder_error.h"

#include <gtest/gtest.h>

namespace sapling {
namespace {

TEST(BuilderError, ShortAndLongForms) {
    using Kind = BuilderError::Kind;
    struct Case {
        BuilderError error;
        const char* shortForm;
        const char* longForm;
    };
    // Most kinds leave the amount empty. ChangeIsNegative puts its amount into both texts in
    // Amount's debug form, and two different values show that the number comes from the error
    // itself.
    const Case cases[] = {
        {{Kind::AnchorMismatch, {}}, "AnchorMismatch", "Anchor mismatch (anchors for all spends must be equal)"},
        {{Kind::BindingSig, {}}, "BindingSig", "Failed to create bindingSig"},
        {{Kind::ChangeIsNegative, *Amount::fromI64(-5000)}, "ChangeIsNegative(Amount(-5000))",
         "Change is negative (Amount(-5000) zatoshis)"},
        {{Kind::ChangeIsNegative, *Amount::fromI64(-1)}, "ChangeIsNegative(Amount(-1))",
         "Change is negative (Amount(-1) zatoshis)"},
        {{Kind::InvalidAddress, {}}, "InvalidAddress", "Invalid address"},
        {{Kind::InvalidAmount, {}}, "InvalidAmount", "Invalid amount"},
        {{Kind::InvalidWitness, {}}, "InvalidWitness", "Invalid note witness"},
        {{Kind::NoChangeAddress, {}}, "NoChangeAddress", "No change address specified or discoverable"},
        {{Kind::SpendProof, {}}, "SpendProof", "Failed to create Sapling spend proof"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.shortForm(), c.shortForm);
        EXPECT_EQ(c.error.longForm(), c.longForm);
    }
}

}  // namespace
}  // namespace sapling
