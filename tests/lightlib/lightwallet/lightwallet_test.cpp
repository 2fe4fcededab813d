// The wallet object: construction and restore, HD keys and addresses, key import and export,
// the block list and anchors.

#include "lightlib/lightwallet/lightwallet.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sapling/keys/key_encoding.h"
#include "sapling/transparent/encoding.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

using test::main_config;

// Extraction with >> skips runs of whitespace, so double or trailing spaces do not count as words
// and an empty text gives 0.
std::size_t word_count(const std::string& text) {
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
}

TEST(LightWalletObject, FreshAndRestoredWallets) {
    // Without a phrase the wallet makes its own seed and starts with one key of each kind, while a
    // restore from a phrase makes six transparent keys.
    auto fresh = LightWallet::create(std::nullopt, main_config(), 500000, 0);
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh.value()->all_zaddresses().size(), 1u);
    EXPECT_EQ(fresh.value()->all_taddresses().size(), 1u);
    EXPECT_EQ(word_count(fresh.value()->seed_phrase()), 24u);
    EXPECT_EQ(fresh.value()->birthday(), 500000u);
    EXPECT_TRUE(fresh.value()->all_zaddresses()[0].starts_with("zs1"));
    EXPECT_TRUE(fresh.value()->all_taddresses()[0].starts_with("R"));

    auto zero = test::restored(7, 0);
    EXPECT_EQ(zero->all_zaddresses().size(), 1u);
    EXPECT_EQ(zero->all_taddresses().size(), 6u);
    // The count adds to the first shielded key, so 3 gives the numbers 0 to 3. It does not touch
    // the transparent list, which stays the same as with 0.
    auto three = test::restored(7, 3);
    std::vector<std::uint32_t> numbers;
    for (const auto& k : *three->zkeys().read()) numbers.push_back(*k.hdkey_num);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(three->all_taddresses(), zero->all_taddresses()) << "the same phrase, the same keys";
    EXPECT_EQ(three->all_zaddresses()[0], zero->all_zaddresses()[0]);
    EXPECT_EQ(zero->seed_phrase(), test::phrase_of(7));
    EXPECT_EQ(zero->birthday(), 100u) << "no birthday and no transactions: the activation height";
}

TEST(LightWalletObject, PhrasesThatCannotRestore) {
    struct Case {
        std::string phrase;
        std::string message;
    };
    // Sixteen bytes are 128 bits, and with 4 checksum bits they fill 12 words of 11 bits. The
    // phrase is valid BIP 39, so it is refused for its length alone.
    std::array<std::uint8_t, 16> short_entropy{};
    auto twelve = *sapling::transparent::mnemonicFromEntropy(short_entropy);
    auto bad_checksum = test::phrase_of(7);
    // The last word of a 24-word phrase carries the 8 checksum bits. The replacement is itself in
    // the word list, so the error must be the checksum one and not the invalid word.
    bad_checksum.replace(bad_checksum.rfind(' ') + 1, std::string::npos, "zoo");
    for (const auto& c : std::vector<Case>{{"not a phrase at all", "Error parsing phrase: invalid word in phrase"},
                                           {bad_checksum, "Error parsing phrase: invalid checksum"},
                                           {twelve,
                                            "Error parsing phrase: only a 24-word phrase can restore a wallet, "
                                            "this one has 12 words"}}) {
        auto wallet = LightWallet::create(c.phrase, main_config(), 0, 0);
        ASSERT_FALSE(wallet.ok()) << c.phrase;
        EXPECT_EQ(wallet.error().message, c.message);
    }
    auto other_chain = main_config();
    other_chain.chain_name = "test";
    // A bad phrase comes back as an error value, but a chain that create does not accept is thrown
    // as a Fault, so callers have to expect both.
    EXPECT_THROW((void)LightWallet::create(std::nullopt, other_chain, 0, 0), Fault);
    other_chain.chain_name = "mars";
    // Written as try and catch because EXPECT_THROW checks only the type, and here the message has
    // to name the chain.
    try {
        other_chain.coin_type();
        FAIL();
    } catch (const Fault& f) {
        EXPECT_STREQ(f.what(), "Unknown chain mars");
    }
}

TEST(LightWalletObject, HdNumbering) {
    auto wallet = test::restored(7, 1);
    {
        // Key number 1 is replaced by number 4, which leaves a gap. The next number must be one
        // above the highest, 5, and not the list length 2 or the first free number 1. The inner
        // scope releases the write guard before add_zaddr changes the same list.
        auto zkeys = wallet->zkeys_for_test().write();
        (*zkeys)[1] = WalletZKey::from_hd_spending_key(
            4, LightWallet::derive_zkey(wallet->config(),
                                        sapling::transparent::mnemonicToSeed(test::phrase_of(7), "").bytes, 4)
                   .extsk);
    }
    wallet->add_zaddr();
    EXPECT_EQ(wallet->zkeys().read()->back().hdkey_num, 5u) << "numbers 0 and 4 present: the next is 5";

    auto donor = test::restored(9);
    ASSERT_EQ(wallet->import_taddr_key(donor->export_tkeys()[0].private_key, 0), donor->all_taddresses()[0]);
    const auto added = wallet->add_taddr();
    auto reference = test::restored(7, 0);
    // The wallet under test has six derived keys and one import, so its list length is 7 and the
    // next key gets number 7, leaving number 6 unused. The reference needs two additions, numbers
    // 6 and 7, to have that key at index 7.
    for (int i = 0; i < 2; ++i) reference->add_taddr();
    EXPECT_EQ(added, reference->all_taddresses()[7]) << "transparent numbers continue from the list length";

    auto only_imported = test::restored(7);
    // With no numbered key left there is no highest number to continue from, so numbering starts
    // again at 0.
    only_imported->zkeys_for_test().write()->clear();
    only_imported->add_zaddr();
    EXPECT_EQ(only_imported->zkeys().read()->front().hdkey_num, 0u);
}

TEST(LightWalletObject, RandomAddressesAreNotKept) {
    auto wallet = test::restored(7);
    const auto a = LightWallet::random_zaddr();
    const auto b = LightWallet::random_zaddr();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.starts_with("zs1"));
    // The random addresses are made without a wallet object, so the wallet still lists just its
    // own one.
    EXPECT_EQ(wallet->all_zaddresses().size(), 1u);
    EXPECT_TRUE(LightClientConfig::is_shielded_address(a, wallet->config()));
    EXPECT_FALSE(LightClientConfig::is_shielded_address(wallet->all_taddresses()[0], wallet->config()));
}

TEST(LightWalletImport, TransparentKeys) {
    auto donor = test::restored(9);
    const auto key = *donor->tkeys().read()->front().tkey;
    const auto wif = donor->export_tkeys()[0].private_key;
    // One version byte, 32 key bytes, one compression flag and four check bytes make 38.
    EXPECT_EQ(sapling::transparent::base58Decode(wif)->size(), 38u);

    auto wallet = test::restored(7);
    EXPECT_EQ(wallet->import_taddr_key(wif, 0), donor->all_taddresses()[0]);
    EXPECT_EQ(wallet->import_taddr_key(wif, 0), "Error: Key already exists");

    // Testnet version, and the uncompressed form: the same key, the same address.
    for (const auto& text : {sapling::transparent::base58CheckEncode(key.bytes(), std::vector<std::uint8_t>{0xEF},
                                                                     std::vector<std::uint8_t>{0x01}),
                             sapling::transparent::base58CheckEncode(key.bytes(), std::vector<std::uint8_t>{0xBC})}) {
        auto other = test::restored(8);
        EXPECT_EQ(other->import_taddr_key(text, 0), donor->all_taddresses()[0]);
    }
    // One changed character fails the check bytes.
    auto typo = wif;
    // The choice between a and b makes sure that the character really changes. Writing a fixed
    // letter could leave the key as it was and still valid.
    typo[10] = typo[10] == 'a' ? 'b' : 'a';
    EXPECT_EQ(wallet->import_taddr_key(typo, 0), "Error: Couldn't decode transparent key");
    // These four characters are missing from the Base58 alphabet, so the text fails to decode
    // before its check bytes matter.
    EXPECT_EQ(wallet->import_taddr_key("0OIl", 0), "Error: Couldn't decode transparent key");
    // Six restored keys and the one successful import: neither the duplicate nor the two
    // undecodable texts left an entry.
    EXPECT_EQ(wallet->all_taddresses().size(), 7u);
}

TEST(LightWalletImport, ShieldedKeysAndBirthdays) {
    auto donor = test::restored(9);
    const auto exported = donor->export_zkeys()[0];
    // The activation height is 100000 and the birthday 1000000, far enough apart to see an import
    // first lower the birthday and then meet its floor. The raw pointer belongs to the owner on
    // the next line, which has to stay in scope for the whole test.
    auto wallet = LightWallet::create(test::phrase_of(7), main_config(100000), 1000000, 0).value().release();
    std::unique_ptr<LightWallet> owner(wallet);

    EXPECT_EQ(wallet->import_viewing_key(exported.spending_key, 500000), "Error: Couldn't decode viewing key");
    EXPECT_TRUE(wallet->import_viewing_key("zxviews1qqq", 0).starts_with("Error importing viewing key: "));
    EXPECT_TRUE(
        wallet->import_spending_key("secret-extended-key-main1zz", 0).starts_with("Error importing spending key: "));
    // Even the wallet's own derived key counts as a duplicate when its viewing key is imported.
    EXPECT_EQ(wallet->import_viewing_key(wallet->export_zkeys()[0].viewing_key, 0), "Error: Key already exists");
    EXPECT_EQ(wallet->stored_birthday(), 1000000u) << "a refused import leaves the birthday";

    const auto address = wallet->import_viewing_key(exported.viewing_key, 500000);
    EXPECT_EQ(address, exported.address);
    // The import's birthday is lower than the stored 1000000, so it replaces it and a later scan
    // starts early enough for the new key.
    EXPECT_EQ(wallet->stored_birthday(), 500000u);
    // A viewing key brings no spending key, so the export leaves that field empty and the wallet
    // cannot spend from the address.
    EXPECT_EQ(wallet->export_zkeys()[1].spending_key, "");
    EXPECT_FALSE(wallet->have_spending_key_for(address));

    // The spending key belongs to the viewing key already held, so this is an upgrade and not a
    // duplicate. Importing it once more, when nothing is left to add, is refused.
    EXPECT_EQ(wallet->import_spending_key(exported.spending_key, 2000000), address);
    EXPECT_EQ(wallet->stored_birthday(), 500000u) << "imports never raise the birthday";
    EXPECT_EQ(wallet->zkeys().read()->size(), 2u) << "the viewing key's entry is upgraded in place";
    EXPECT_EQ(wallet->zkeys().read()->at(1).keytype, ZKeyType::ImportedSpendingKey);
    EXPECT_EQ(wallet->export_zkeys()[1].spending_key, exported.spending_key);
    EXPECT_EQ(wallet->import_spending_key(exported.spending_key, 0), "Error: Key already exists");

    // A birthday of 50 is below the activation height and is raised to 100000.
    wallet->import_taddr_key(donor->export_tkeys()[0].private_key, 50);
    EXPECT_EQ(wallet->stored_birthday(), 100000u) << "never below the activation height";
}

TEST(LightWalletImport, LockedWalletRefusesEveryImport) {
    auto donor = test::restored(9);
    auto wallet = test::restored(7);
    ASSERT_FALSE(wallet->encrypt("p"));
    const std::string locked = "Error: Can't add key while wallet is locked";
    EXPECT_EQ(wallet->import_taddr_key(donor->export_tkeys()[0].private_key, 0), locked);
    EXPECT_EQ(wallet->import_spending_key(donor->export_zkeys()[0].spending_key, 0), locked);
    // A viewing key holds no spending secret, yet the locked state refuses it like the other two.
    EXPECT_EQ(wallet->import_viewing_key(donor->export_zkeys()[0].viewing_key, 0), locked);
    EXPECT_EQ(wallet->export_tkeys()[0].private_key, "") << "a locked key exports no secret";
}

TEST(LightWalletBlocks, CheckpointsAndAnchors) {
    auto wallet = test::restored(7);
    EXPECT_FALSE(wallet->target_height_and_anchor_offset());
    EXPECT_EQ(wallet->spend_anchor_height(), 0u);
    // With no blocks the last height is the activation height 100 less one, so a sync that goes on
    // from the next block begins at 100.
    EXPECT_EQ(wallet->last_block_height(), 99);
    // The result is either a message or a TreeState. std::get throws on the wrong one, so a tree
    // returned here would fail the test.
    EXPECT_EQ(std::get<std::string>(wallet->sapling_tree_at()), "Couldn't get a block height!");

    // Refusals are reported on stderr, so the output is captured to check that something was said.
    // This first hash has an odd number of hex digits.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(wallet->set_initial_block(1000, std::string(63, 'a'), "000000"));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    // The hash has its full 64 digits here, so the refusal comes from the empty tree.
    EXPECT_FALSE(wallet->set_initial_block(1000, std::string(64, 'a'), ""));
    EXPECT_FALSE(wallet->set_initial_block(1000, std::string(62, 'a'), "000000")) << "31 bytes";
    // Eight zeros, 54 letters and two more characters make the 64 digits. The capital A shows that
    // the hash is parsed to bytes and written out again in lower case.
    const std::string hash = "00000000" + std::string(54, 'c') + "Ab";
    ASSERT_TRUE(wallet->set_initial_block(1000, hash, "000000"));
    // A checkpoint is accepted only while the block list is empty. Block 1000 is already there, so
    // 2000 is refused and the state read next is still the first one.
    EXPECT_FALSE(wallet->set_initial_block(2000, hash, "000000"));
    auto state = std::get<TreeState>(wallet->sapling_tree_at());
    EXPECT_EQ(state.height, 1000);
    EXPECT_EQ(state.hash, "00000000" + std::string(54, 'c') + "ab");
    EXPECT_EQ(state.tree, "000000");
    EXPECT_EQ(wallet->target_height_and_anchor_offset(), std::make_pair(1000u, std::uint64_t{0}));
    // The spend anchor is target - offset - 1, here 1000 - 0 - 1 = 999.
    EXPECT_EQ(wallet->spend_anchor_height(), 999u);

    struct Case {
        std::int32_t first, last;
        std::uint32_t target;
        std::uint64_t offset;
        std::uint32_t spend_anchor;
    };
    // The offset is 4 but never reaches behind the first block held. Blocks 1000 to 1100 give 4
    // and the anchor 1100 - 4 - 1 = 1095. Blocks 2000 to 2002 span only 2, so the offset is 2 and
    // the anchor 1999.
    for (const auto& c : std::vector<Case>{{1000, 1100, 1100, 4, 1095}, {2000, 2002, 2002, 2, 1999}}) {
        {
            // The inner scope ends the write guard before the wallet reads its own block list in
            // the checks below.
            auto blocks = wallet->blocks_for_test().write();
            blocks->clear();
            for (auto h = c.first; h <= c.last; ++h) blocks->push_back(BlockData{h, {}, {}});
        }
        EXPECT_EQ(wallet->target_height_and_anchor_offset(), std::make_pair(c.target, c.offset));
        EXPECT_EQ(wallet->spend_anchor_height(), c.spend_anchor);
    }
    wallet->txs_for_test().write()->emplace(TxId{1}, WalletTx::make(2001, 0, TxId{1}));
    // Clearing the blocks also drops the transactions, and the last height falls back to the one
    // before activation.
    wallet->clear_blocks();
    EXPECT_EQ(wallet->last_block_height(), 99);
    EXPECT_TRUE(wallet->txs().read()->empty());
}

TEST(LightWalletObject, MemoText) {
    EXPECT_FALSE(LightWallet::memo_text(std::nullopt));
    // An empty memo is marked as such and gives no text at all, while the zero-filled memo below
    // is text of length zero. Callers can tell the two apart.
    EXPECT_FALSE(LightWallet::memo_text(sapling::Memo::empty()));
    EXPECT_EQ(LightWallet::memo_text(sapling::Memo::fromText("hello")), "hello");
    EXPECT_EQ(LightWallet::memo_text(sapling::Memo{}), "");
    sapling::Memo f5;
    // No UTF-8 text can start with a byte above 0xF4, so 0xF5 marks a memo that is not text and
    // yields no value.
    f5.bytes[0] = 0xF5;
    EXPECT_FALSE(LightWallet::memo_text(f5));
}

}  // namespace
}  // namespace lightwallet
