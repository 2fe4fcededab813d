/*
 * Drives the transaction builder into its refusals and checks the kind and wording of each error.
 * Adding a spend, input or output returns an optional error, empty when it was accepted; faults
 * that depend on the whole transaction appear only from build. Each case sets up a builder of its
 * own, so none is affected by what another one added.
 */
#include "sapling/transaction/builder.h"

#include <gtest/gtest.h>

#include <functional>

#include "sapling/support/carried_prover.h"
#include "sapling/transaction/wallet_fixture.h"

namespace sapling {
namespace {

using namespace testing;

// 1000 + 20 = 1020.
TEST(Builder, ExpiresTwentyBlocksAfterTheTarget) { EXPECT_EQ(Builder(1000).expiryHeight(), 1020u); }

// Every refusal with the texts the wallet's messages carry. None of these reaches a proof.
TEST(Builder, ErrorKindsAndTheirTexts) {
    // These values are shared by the cases below, whose lambdas capture them by reference and run
    // before the test returns.
    const Wallet sender = wallet(1);
    const auto tkey = transparentKey(0x31);
    const Amount fee = *Amount::fromI64(10000);
    const OutPoint prevout{Hash256{1}, 0};
    const TransparentAddress elsewhere{TransparentAddress::Kind::PublicKeyHash, transparent::Hash160{7}};

    // produce gives the error that was met, or nothing if the builder accepted everything, which
    // the loop at the end counts as a failure.
    struct Case {
        const char* name;
        std::function<std::optional<BuilderError>()> produce;
        const char* shortForm;
        const char* longForm;
    };
    const Case cases[] = {
        {"spends at two anchors",
         [&] {
             Builder b(1000);
             const ChainNote a = onChain(noteTo(sender.address, 1000), 3);
             const ChainNote c = onChain(noteTo(sender.address, 1000), 4);
             // The first spend is accepted and sets the anchor for the transaction. The second
             // note's witness leads to another root, so it is refused as soon as it is added.
             EXPECT_FALSE(b.addSaplingSpend(sender.extsk, sender.address.diversifier, a.note, a.witness));
             return b.addSaplingSpend(sender.extsk, sender.address.diversifier, c.note, c.witness);
         },
         "AnchorMismatch", "Anchor mismatch (anchors for all spends must be equal)"},
        {"value balance beyond the money supply",
         [&]() -> std::optional<BuilderError> {
             Builder b(1000);
             // Two notes of the whole supply, one of them paid out transparently: the rest comes
             // back as change, and the Sapling pool would give out more than there is.
             const Note first = noteTo(sender.address, kMaxMoney);
             const Note second = noteTo(sender.address, kMaxMoney);
             CommitmentTree tree;
             tree.append(SaplingNode::fromCmu(*first.cmu()));
             IncrementalWitness w1 = IncrementalWitness::fromTree(tree);
             tree.append(SaplingNode::fromCmu(*second.cmu()));
             // The witness of the first note must be moved on by the second leaf. Otherwise the
             // two witnesses would lead to different roots and the case would end in
             // AnchorMismatch instead.
             w1.append(SaplingNode::fromCmu(*second.cmu()));
             const IncrementalWitness w2 = IncrementalWitness::fromTree(tree);
             EXPECT_FALSE(b.addSaplingSpend(sender.extsk, sender.address.diversifier, first, w1));
             EXPECT_FALSE(b.addSaplingSpend(sender.extsk, sender.address.diversifier, second, w2));
             // The change is kMaxMoney less the fee and returns to the pool. Its net outflow is
             // then 2 * kMaxMoney - (kMaxMoney - fee) = kMaxMoney + fee, just outside the range of
             // an amount.
             EXPECT_FALSE(b.addTransparentOutput(elsewhere, *Amount::fromI64(kMaxMoney)));
             auto built = b.build(kSaplingBranchId, testing::carriedProver());
             // A build that succeeds becomes an empty result here, so the loop can report it by
             // the name of the case.
             if (built) return std::nullopt;
             return built.error();
         },
         "BindingSig", "Failed to create bindingSig"},
        {"outputs above the inputs",
         [&]() -> std::optional<BuilderError> {
             Builder b(1000);
             // The fee counts as spent: 10000 in, less 5000 out, less 10000 fee, leaves -5000, the
             // amount quoted in the expected texts.
             b.setFee(fee);
             EXPECT_FALSE(b.addTransparentInput(tkey, prevout, coinOf(tkey, 10000)));
             EXPECT_FALSE(b.addTransparentOutput(elsewhere, *Amount::fromI64(5000)));
             auto built = b.build(kSaplingBranchId, testing::carriedProver());
             if (built) return std::nullopt;
             return built.error();
         },
         "ChangeIsNegative(Amount(-5000))", "Change is negative (Amount(-5000) zatoshis)"},
        {"coin of another key",
         [&] { return Builder(1000).addTransparentInput(tkey, prevout, coinOf(transparentKey(0x32), 10000)); },
         "InvalidAddress", "Invalid address"},
        {"coin paying a script hash",
         [&] {
             // The hash is that of tkey's own public key, so the kind of script is the only thing
             // wrong with this coin.
             const TxOut coin{10000, p2shScript(transparent::hash160(tkey.publicKeyCompressed()))};
             return Builder(1000).addTransparentInput(tkey, prevout, coin);
         },
         "InvalidAddress", "Invalid address"},
        {"Sapling address without a diversifier base",
         [&] {
             PaymentAddress bad = sender.address;
             // Not every diversifier has a base; find one that has none.
             for (std::uint8_t i = 0;; ++i) {
                 // Only the first byte is varied. About half of all diversifiers have no base, so
                 // the search normally ends after a few tries; finding one is its only way out.
                 bad.diversifier.bytes[0] = i;
                 if (!bad.diversifier.base()) break;
             }
             return Builder(1000).addSaplingOutput(sender.ovk, bad, *Amount::fromI64(1), std::nullopt);
         },
         "InvalidAddress", "Invalid address"},
        {"negative coin",
         [&] { return Builder(1000).addTransparentInput(tkey, prevout, coinOf(tkey, -1)); }, "InvalidAmount",
         "Invalid amount"},
        {"note above the money supply",
         [&] {
             // The note has a proper witness and exceeds the limit by one, so the value is the
             // only reason to refuse it.
             const ChainNote a = onChain(noteTo(sender.address, kMaxMoney + 1), 1);
             return Builder(1000).addSaplingSpend(sender.extsk, sender.address.diversifier, a.note, a.witness);
         },
         "InvalidAmount", "Invalid amount"},
        {"negative Sapling output",
         [&] {
             // Amount itself allows values down to -kMaxMoney, so the builder has to check the
             // sign of an output on its own.
             return Builder(1000).addSaplingOutput(sender.ovk, sender.address, *Amount::fromI64(-1), std::nullopt);
         },
         "InvalidAmount", "Invalid amount"},
        {"negative transparent output",
         [&] { return Builder(1000).addTransparentOutput(elsewhere, *Amount::fromI64(-1)); }, "InvalidAmount",
         "Invalid amount"},
        {"witness of an empty tree",
         [&] {
             // A tree without leaves has nothing to give a path for, so the witness cannot yield
             // one for the note.
             return Builder(1000).addSaplingSpend(sender.extsk, sender.address.diversifier,
                                                  noteTo(sender.address, 1000),
                                                  IncrementalWitness::fromTree(CommitmentTree{}));
         },
         "InvalidWitness", "Invalid note witness"},
        {"change without a change address or a spend",
         [&]() -> std::optional<BuilderError> {
             // 30000 in and 10000 out leave change after the fee. No change address was set, and
             // there is no Sapling spend whose address could receive it, so build has to stop.
             Builder b(1000);
             EXPECT_FALSE(b.addTransparentInput(tkey, prevout, coinOf(tkey, 30000)));
             EXPECT_FALSE(b.addTransparentOutput(elsewhere, *Amount::fromI64(10000)));
             auto built = b.build(kSaplingBranchId, testing::carriedProver());
             if (built) return std::nullopt;
             return built.error();
         },
         "NoChangeAddress", "No change address specified or discoverable"},
    };
    for (const Case& c : cases) {
        const auto e = c.produce();
        // Must be an ASSERT, because the lines below dereference e.
        ASSERT_TRUE(e.has_value()) << c.name;
        EXPECT_EQ(e->shortForm(), c.shortForm) << c.name;
        EXPECT_EQ(e->longForm(), c.longForm) << c.name;
    }
}

// Guards the order of steps inside addSaplingSpend: a spend that is refused must leave no trace in
// the builder.
TEST(Builder, RefusedSpendLeavesTheAnchorUnset) {
    const Wallet sender = wallet(1);
    Builder b(1000);
    const ChainNote big = onChain(noteTo(sender.address, kMaxMoney + 1), 5);
    // Refused for its amount, one above the limit. Had the anchor been stored before that check,
    // the next spend would be measured against the root of a note that is not part of the
    // transaction.
    ASSERT_TRUE(b.addSaplingSpend(sender.extsk, sender.address.diversifier, big.note, big.witness));
    const ChainNote ok = onChain(noteTo(sender.address, 1000), 6);
    // This note's witness comes from another tree, so it can be accepted only if no anchor has
    // been set yet.
    EXPECT_FALSE(b.addSaplingSpend(sender.extsk, sender.address.diversifier, ok.note, ok.witness));
}

}  // namespace
}  // namespace sapling
