// The wallet's check of what it can recompute: a wallet synced against the light-server
// simulator is sound, and each kind of damage to one of its records is found, in the kind it
// belongs to.

#include "lightlib/lightwallet/integrity.h"

#include <gtest/gtest.h>

#include <functional>

#include "sim_wallet.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

using zentara::sim::lightd::LightServer;

constexpr std::uint64_t kPaid = 200000;

// Paid once, then six more blocks, so the note's witnesses reach back past the anchor offset.
std::unique_ptr<LightWallet> paid_wallet(LightServer& server) {
    auto wallet = test::restored(7);
    server.queue_sapling_payment(test::payment_address(wallet->all_zaddresses()[0]), kPaid);
    // The queued payment goes into the first of the seven blocks, and the other six each extend
    // the note's witnesses.
    for (int i = 0; i < 7; ++i) server.mine_block();
    // EXPECT is used here because gtest's ASSERT macros return without a value, which a helper
    // with a return type cannot do.
    EXPECT_FALSE(test::sync(*wallet, server, 100, server.tip_height()));
    EXPECT_EQ(wallet->zbalance(), kPaid);
    return wallet;
}

// Expects at least one transaction and takes the first, whose note 0 must exist or at() throws.
// The write guard ends at the return, so the reference points into the wallet without holding its
// lock and is valid only while the wallet and that note stay in place.
SaplingNoteData& only_note(LightWallet& wallet) {
    auto txs = wallet.txs_for_test().write();
    return txs->begin()->second.notes.at(0);
}

TEST(WalletIntegrity, ASyncedWalletAndAFreshOneAreSound) {
    LightServer server;
    auto wallet = paid_wallet(server);
    EXPECT_GE(only_note(*wallet).witnesses.size(), 5u);
    // The check runs on a wallet that was written and read again, so it also covers what the file
    // format carries.
    const auto report = check_integrity(*test::read_back(test::written(*wallet)));
    EXPECT_TRUE(report.sound()) << report.summary();
    EXPECT_TRUE(check_integrity(*test::fresh()).sound());
}

TEST(WalletIntegrity, EachDamageIsFoundInItsKind) {
    LightServer server;
    // The synced wallet is written once and each case reads its own copy, so one damage cannot
    // hide or cause another and the simulator need not run again.
    const auto bytes = test::written(*paid_wallet(server));
    struct Case {
        const char* name;
        std::function<void(LightWallet&)> damage;
        // True where the damage hits a key and not a note or a block. keys_sound must then be
        // false, and for the other cases it must stay true although the whole report is unsound.
        bool keys;
        const char* found;
    };
    const std::vector<Case> cases{
        {"value one motti more", [](LightWallet& w) { only_note(w).note.value += 1; }, false,
         "do not give the commitment"},
        {"other randomness", [](LightWallet& w) { only_note(w).note.rcm = sapling::Fs::one(); }, false,
         "do not give the commitment"},
        {"nullifier", [](LightWallet& w) { only_note(w).nullifier[3] ^= 1; }, false, "nullifier"},
        {"latest witness",
         [](LightWallet& w) {
             // Witnesses run from oldest to newest. Copying the oldest over the newest gives the
             // last one an outdated state, which the report counts as 0 blocks back.
             auto& witnesses = only_note(w).witnesses;
             witnesses.back() = witnesses.front();
         },
         false, "witness 0 blocks back"},
        {"witness of another position",
         [](LightWallet& w) {
             // Appending the note's commitment to the tree once more puts a copy one position
             // further on, and the new witness is for that copy. It is well formed in itself, so
             // it is found out only by comparing its position with that of the other witnesses.
             auto& note = only_note(w);
             auto tree = note.witnesses.front().tree();
             tree.append(sapling::SaplingNode::fromCmu(*note.note.cmu()));
             note.witnesses[1] = sapling::IncrementalWitness::fromTree(tree);
         },
         false, "not of one position"},
        {"block out of sequence", [](LightWallet& w) { w.blocks_for_test().write()->back().height += 1; }, false,
         "does not follow"},
        {"viewing key swapped",
         [](LightWallet& w) {
             auto zkeys = w.zkeys_for_test().write();
             zkeys->push_back(zkeys->front());
             std::swap(zkeys->front().extfvk, zkeys->at(1).extfvk);
         },
         true, "shielded key 0"},
        {"transparent address", [](LightWallet& w) { w.tkeys_for_test().write()->front().address[5] ^= 1; }, true,
         "transparent key 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto wallet = test::read_back(bytes);
        ASSERT_TRUE(wallet);
        c.damage(*wallet);
        const auto report = check_integrity(*wallet);
        ASSERT_FALSE(report.sound());
        EXPECT_EQ(report.keys_sound(), !c.keys);
        EXPECT_NE(report.summary().find(c.found), std::string::npos) << report.summary();
    }
}

TEST(WalletIntegrity, AnEncryptedWalletIsCheckedWithoutItsKeys) {
    LightServer server;
    auto wallet = paid_wallet(server);
    ASSERT_FALSE(wallet->encrypt("pass word"));
    // Reading the file back gives a locked wallet, so the check has to manage without spending
    // keys.
    auto back = test::read_back(test::written(*wallet));
    ASSERT_TRUE(back);
    EXPECT_TRUE(check_integrity(*back).sound());
    // The value goes into the note commitment, which can be recomputed without a spending key, so
    // one unit less is noticed even in a locked wallet.
    only_note(*back).note.value -= 1;
    EXPECT_FALSE(check_integrity(*back).sound());
}

TEST(WalletIntegrity, KeyIdentitiesTellWhichKeysAFileLacks) {
    auto wallet = test::restored(7);
    const auto before = key_identities(*wallet);
    wallet->add_zaddr();
    wallet->add_taddr();
    const auto after = key_identities(*wallet);
    // One shielded and one transparent key are added, hence two more identities. The loop below
    // makes sure that the old ones are still among them and were not replaced.
    EXPECT_EQ(after.size(), before.size() + 2);
    for (const auto& key : before) EXPECT_TRUE(after.count(key));
}

}  // namespace
}  // namespace lightwallet
