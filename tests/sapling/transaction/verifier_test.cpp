/*
 * Builds real transactions and checks them with the verifier, with trial decryption and with
 * outgoing recovery. A shared story first shields a transparent coin, finds the resulting note as
 * a scan would, places it in a tree and spends it in a payment with change. Most tests read that
 * story and damage copies of it, so the costly proofs are not repeated. The last two tests build
 * on their own, for the padded case and for a spend that cannot be proved.
 */
#include "sapling/transaction/verifier.h"

#include <gtest/gtest.h>

#include <functional>

#include "sapling/note/note_encryption.h"
#include "sapling/transaction/builder.h"
#include "sapling/support/carried_prover.h"
#include "sapling/transaction/sighash.h"
#include "sapling/transaction/transparent_signing.h"
#include "sapling/transaction/wallet_fixture.h"

// Transactions made by the builder with the real prover and the carried parameters: seconds
// each, so they are made once per process and shared.
namespace sapling {
namespace {

using namespace testing;

constexpr const char* kMemoText = "Thanks for the coffee";

// The members are initialised in declaration order, so the key must stand before the coin that is
// locked to it.
struct Story {
    Wallet sender = wallet(1);
    Wallet recipient = wallet(2);
    transparent::SecretKey tkey = transparentKey(0x41);
    TxOut coin = coinOf(tkey, 100000);
    Transaction shield;      // 100000 transparent mottis to the sender, fee 10000
    std::optional<ChainNote> received;  // the shielded note as the sender's scan finds it
    Transaction payment;     // 50000 to the recipient with a memo, 30000 change
};

// The function-local static is filled on the first call, and later calls return the same object,
// so tests can run in any order. The checks inside use EXPECT because the fatal ASSERT forms need
// a function returning void.
const Story& story() {
    static const Story s = [] {
        Story st;
        Builder shield(900);
        // The add calls return an error when they refuse, so false means the input was accepted.
        EXPECT_FALSE(shield.addTransparentInput(st.tkey, OutPoint{Hash256{0x77}, 1}, st.coin));
        // No output is added, so everything left after the fee, 100000 - 10000 = 90000, goes to
        // this address as change.
        shield.setChangeAddress(st.sender.ovk, st.sender.address);
        auto built = shield.build(kSaplingBranchId, carriedProver());
        EXPECT_TRUE(built.ok());
        st.shield = built.value();

        const OutputDescription& out = st.shield.shieldedOutputs.at(0);
        auto found = tryNoteDecryption(st.sender.ivk, out.ephemeralKey, out.cmu, out.encCiphertext);
        EXPECT_TRUE(found.has_value());
        // The note gets five leaves before it and two after it, and the matching root is kept,
        // since the payment's anchor must equal it.
        st.received = onChain(found->note, 5);

        // No change address is set here. The remainder, 90000 - 50000 - 10000 = 30000, returns to
        // the address of the first spend.
        Builder pay(1000);
        EXPECT_FALSE(pay.addSaplingSpend(st.sender.extsk, st.received->note.diversifier, st.received->note,
                                         st.received->witness));
        EXPECT_FALSE(pay.addSaplingOutput(st.sender.ovk, st.recipient.address, *Amount::fromI64(50000),
                                          Memo::fromText(kMemoText)));
        auto paid = pay.build(kSaplingBranchId, carriedProver());
        EXPECT_TRUE(paid.ok());
        st.payment = paid.value();
        return st;
    }();
    return s;
}

// Offers the verifier a single known root, so a spend with any other anchor is refused.
std::optional<TxVerifyError> verify(const Transaction& tx, const SaplingNode& root) {
    const Hash256 roots[] = {root.bytes};
    return verifyTransaction(tx, kSaplingBranchId, roots, carriedParameters().spendVk, carriedParameters().outputVk);
}

TEST(BuiltTransaction, ShieldingFromATransparentCoin) {
    const Story& s = story();
    const Transaction& tx = s.shield;
    EXPECT_TRUE(tx.isSapling());
    EXPECT_EQ(tx.expiryHeight, 920u);
    EXPECT_EQ(tx.lockTime, 0u);
    EXPECT_TRUE(tx.shieldedSpends.empty());
    ASSERT_EQ(tx.shieldedOutputs.size(), 1u);  // no spend, no padding
    // The balance is spends minus outputs, 0 - 90000; a negative figure means value enters the
    // shielded pool.
    EXPECT_EQ(tx.valueBalance, -90000);
    // With no spend there is no anchor to look up, so the root passed here plays no part.
    EXPECT_EQ(verify(tx, SaplingNode{}), std::nullopt);

    ASSERT_EQ(tx.vin.size(), 1u);
    // The verifier is not given the coin, so the transparent signature is checked separately, with
    // the script and the value of the coin being spent.
    const auto sighash = signatureHash(tx, kSaplingBranchId, kSighashAll, TransparentSigningInput{0, s.coin.scriptPubKey, s.coin.value});
    EXPECT_TRUE(checkP2pkhScriptSig(tx.vin[0].scriptSig, s.coin.scriptPubKey, *sighash));
    EXPECT_EQ(s.received->note.value, 90000u);

    Transaction flippedProof = tx;
    flippedProof.shieldedOutputs[0].zkproof[100] ^= 1;
    // The digest covers the output proofs as well, so this change also upsets the binding
    // signature; the expected error shows that the proof is reported first.
    EXPECT_EQ(verify(flippedProof, SaplingNode{}), TxVerifyError::OutputProof);
    Transaction flippedBinding = tx;
    flippedBinding.bindingSig.bytes[40] ^= 1;
    EXPECT_EQ(verify(flippedBinding, SaplingNode{}), TxVerifyError::BindingSig);
}

TEST(BuiltTransaction, PaymentWithMemoAndChangeVerifies) {
    const Story& s = story();
    const Transaction& tx = s.payment;
    EXPECT_EQ(tx.expiryHeight, 1020u);
    ASSERT_EQ(tx.shieldedSpends.size(), 1u);
    ASSERT_EQ(tx.shieldedOutputs.size(), 2u);
    // One note of 90000 goes in and 50000 + 30000 come out, which leaves 10000.
    EXPECT_EQ(tx.valueBalance, 10000);  // the fee leaves the Sapling pool
    EXPECT_EQ(tx.shieldedSpends[0].anchor, s.received->root.bytes);
    EXPECT_EQ(verify(tx, s.received->root), std::nullopt);

    auto reparsed = Transaction::fromBytes(tx.toBytes());
    ASSERT_TRUE(reparsed.ok());
    EXPECT_EQ(reparsed.value(), tx);
    EXPECT_EQ(verify(reparsed.value(), s.received->root), std::nullopt);
}

TEST(BuiltTransaction, RecipientAndSenderFindTheirOutputs) {
    const Story& s = story();
    int paymentsFound = 0;
    int changeFound = 0;
    int recovered = 0;
    // The test does not assume which output is the payment, so it tries both keys on each one and
    // counts the hits afterwards.
    for (const OutputDescription& out : s.payment.shieldedOutputs) {
        if (auto mine = tryNoteDecryption(s.recipient.ivk, out.ephemeralKey, out.cmu, out.encCiphertext)) {
            ++paymentsFound;
            EXPECT_EQ(mine->note.value, 50000u);
            EXPECT_EQ(mine->address, s.recipient.address);
            EXPECT_EQ(mine->memo.text(), kMemoText);
        }
        if (auto change = tryNoteDecryption(s.sender.ivk, out.ephemeralKey, out.cmu, out.encCiphertext)) {
            ++changeFound;
            EXPECT_EQ(change->note.value, 30000u);
            EXPECT_EQ(change->address, s.sender.address);  // the first spend's address
            EXPECT_TRUE(change->memo.isEmpty());
        }
        // The sender's outgoing key opens the change as well as the payment, hence two recoveries
        // in the final count.
        auto sent = tryOutputRecovery(s.sender.ovk, out.cv, out.cmu, out.ephemeralKey, out.encCiphertext,
                                      out.outCiphertext);
        ASSERT_TRUE(sent.has_value());
        ++recovered;
        if (sent->address == s.recipient.address) {
            EXPECT_EQ(sent->note.value, 50000u);
            EXPECT_EQ(sent->memo.text(), kMemoText);
        } else {
            EXPECT_EQ(sent->address, s.sender.address);
        }
        // The recipient's outgoing key did not make these outputs, so it must not open them, even
        // the one addressed to the recipient.
        EXPECT_FALSE(tryOutputRecovery(s.recipient.ovk, out.cv, out.cmu, out.ephemeralKey, out.encCiphertext,
                                       out.outCiphertext));
    }
    EXPECT_EQ(paymentsFound, 1);
    EXPECT_EQ(changeFound, 1);
    EXPECT_EQ(recovered, 2);
}

TEST(BuiltTransaction, AnyChangedBitFails) {
    const Story& s = story();
    struct Case {
        const char* name;
        std::function<void(Transaction&)> change;
        std::optional<TxVerifyError> expected;  // nothing: any failure
    };
    // A flipped bit in a proof or a curve point may make it undecodable or merely wrong, so
    // several cases leave the error open. The expiry height enters the signature digest but no
    // proof, so the proofs still hold and the spend signature is the first to fail.
    const Case cases[] = {
        {"spend proof", [](Transaction& t) { t.shieldedSpends[0].zkproof[7] ^= 0x01; }, std::nullopt},
        {"output proof", [](Transaction& t) { t.shieldedOutputs[1].zkproof[150] ^= 0x01; }, std::nullopt},
        {"spend authorisation signature", [](Transaction& t) { t.shieldedSpends[0].spendAuthSig.bytes[33] ^= 0x01; },
         TxVerifyError::SpendAuthSig},
        {"binding signature", [](Transaction& t) { t.bindingSig.bytes[35] ^= 0x01; }, TxVerifyError::BindingSig},
        {"value balance", [](Transaction& t) { t.valueBalance ^= 1; }, std::nullopt},
        {"anchor", [](Transaction& t) { t.shieldedSpends[0].anchor[0] ^= 0x01; }, TxVerifyError::UnknownAnchor},
        {"nullifier", [](Transaction& t) { t.shieldedSpends[0].nullifier[3] ^= 0x01; }, std::nullopt},
        {"note commitment", [](Transaction& t) { t.shieldedOutputs[0].cmu[3] ^= 0x01; }, std::nullopt},
        {"expiry height", [](Transaction& t) { t.expiryHeight += 1; }, TxVerifyError::SpendAuthSig},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the changes from piling up and leaves the shared story
        // untouched.
        Transaction tx = s.payment;
        c.change(tx);
        const auto result = verify(tx, s.received->root);
        ASSERT_TRUE(result.has_value()) << c.name;
        if (c.expected) {
            EXPECT_EQ(result, c.expected) << c.name << ": " << describe(*result);
        }
    }

    // An anchor that the chain knows is still bound to the note by the proof and the signatures.
    Transaction otherAnchor = s.payment;
    // The same leaf value serves as anchor and as the known root, so the lookup succeeds and the
    // failure must come from a later check.
    otherAnchor.shieldedSpends[0].anchor = leaf(5).bytes;
    EXPECT_TRUE(verify(otherAnchor, leaf(5)).has_value());
    // Signed for another consensus branch.
    const Hash256 roots[] = {s.received->root.bytes};
    // Calls the verifier directly because the helper fixes the branch id. Another id changes the
    // digest but not the proofs, so the spend signature fails.
    EXPECT_EQ(verifyTransaction(s.payment, 0x2bb40e60, roots, carriedParameters().spendVk, carriedParameters().outputVk),
              TxVerifyError::SpendAuthSig);
}

TEST(BuiltTransaction, SpendWithoutChangeIsPaddedWithDummies) {
    const Story& s = story();
    // The value is chosen to equal 30000 for the output plus the 10000 fee, so nothing remains for
    // change.
    const ChainNote note = onChain(noteTo(s.sender.address, 40000), 2);
    Builder b(1000);
    ASSERT_FALSE(b.addSaplingSpend(s.sender.extsk, s.sender.address.diversifier, note.note, note.witness));
    const TransparentAddress to{TransparentAddress::Kind::ScriptHash, transparent::Hash160{9}};
    ASSERT_FALSE(b.addTransparentOutput(to, *Amount::fromI64(30000)));
    auto built = b.build(kSaplingBranchId, carriedProver());
    ASSERT_TRUE(built.ok()) << built.error().longForm();
    const Transaction& tx = built.value();
    ASSERT_EQ(tx.vout.size(), 1u);
    EXPECT_EQ(tx.vout[0].scriptPubKey, p2shScript(transparent::Hash160{9}));
    ASSERT_EQ(tx.shieldedOutputs.size(), 2u);  // funds equal to the target: no change, two dummies
    // The dummies carry no value, so the whole 40000 leaves the pool: 30000 for the transparent
    // output and 10000 as the fee.
    EXPECT_EQ(tx.valueBalance, 40000);
    // The sender's keys must open neither dummy; a scan would otherwise report notes that do not
    // exist.
    for (const OutputDescription& out : tx.shieldedOutputs) {
        EXPECT_FALSE(tryNoteDecryption(s.sender.ivk, out.ephemeralKey, out.cmu, out.encCiphertext));
        EXPECT_FALSE(tryOutputRecovery(s.sender.ovk, out.cv, out.cmu, out.ephemeralKey, out.encCiphertext,
                                       out.outCiphertext));
    }
    EXPECT_EQ(verify(tx, note.root), std::nullopt);
}

// The one builder refusal that needs a proof attempt: a note spent with a key that does not own it.
TEST(BuiltTransaction, SpendProofFailsForAnotherKeysNote) {
    const Story& s = story();
    const ChainNote note = onChain(noteTo(s.recipient.address, 40000), 2);
    Builder b(1000);
    // Diversifier, note and witness agree with each other, so the add call accepts them; the
    // mismatch with the spending key surfaces only in build.
    ASSERT_FALSE(b.addSaplingSpend(s.sender.extsk, s.recipient.address.diversifier, note.note, note.witness));
    auto built = b.build(kSaplingBranchId, carriedProver());
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error().shortForm(), "SpendProof");
    EXPECT_EQ(built.error().longForm(), "Failed to create Sapling spend proof");
}

}  // namespace
}  // namespace sapling
