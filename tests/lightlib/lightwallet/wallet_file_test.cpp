// The wallet file: the version 11 layout byte for byte, its digest, old versions, and refusals.

#include <gtest/gtest.h>
#include <sodium.h>

#include "lightlib/lightwallet/integrity.h"
#include "support/test_env.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

using test::main_config;

Bytes fixture(const std::string& name) {
    const auto text = zentara::test::readFile(zentara::test::fixturePath("lightwallet/" + name));
    return Bytes(text.begin(), text.end());
}

TEST(WalletFile, EmptyPlainWalletIsTheDocumentedLayout) {
    auto wallet = test::fresh();
    // With both key lists emptied and no blocks or transactions, what remains has a fixed size: 8
    // + 1 + 48 + 1 + 1 + 32 + 4 + 12 + 8 + 32 = 147 bytes.
    wallet->zkeys_for_test().write()->clear();
    wallet->tkeys_for_test().write()->clear();
    const auto bytes = test::written(*wallet);
    ASSERT_EQ(bytes.size(), 147u);
    Bytes expected;
    write_u64(expected, 11);
    expected.push_back(0);
    expected.insert(expected.end(), 48, 0);
    expected.push_back(0);
    expected.push_back(0);  // the key derivation: none sealed yet
    // The 32-byte seed differs from wallet to wallet, so it is taken from the output itself; the
    // comparison checks its place and length, not its value.
    expected.insert(expected.end(), bytes.begin() + 59, bytes.begin() + 91);
    // One zero count for each of the four empty lists.
    expected.insert(expected.end(), {0, 0, 0, 0});
    write_text(expected, "main");
    // The birthday, the last field before the digest.
    write_u64(expected, 100);
    std::array<std::uint8_t, 32> digest{};
    // One SHA-256 pass over everything before the digest, the version included, so a new field
    // must go in front of it to be covered.
    crypto_hash_sha256(digest.data(), expected.data(), expected.size());
    expected.insert(expected.end(), digest.begin(), digest.end());
    EXPECT_EQ(to_hex(bytes), to_hex(expected));
}

TEST(WalletFile, RoundTripKeepsKeysBlocksAndTransactions) {
    auto wallet = test::restored(7, 2);
    // The block hash is 64 hex digits, and "000000" is the encoding of an empty commitment tree.
    ASSERT_TRUE(wallet->set_initial_block(1000, std::string(62, '0') + "ab", "000000"));
    auto tx_a = WalletTx::make(1200, 5, TxId{1});
    auto tx_b = WalletTx::make(1100, 6, TxId{0, 1});
    wallet->txs_for_test().write()->emplace(tx_a.txid, tx_a);
    wallet->txs_for_test().write()->emplace(tx_b.txid, tx_b);
    const auto bytes = test::written(*wallet);
    auto back = test::read_back(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->all_zaddresses(), wallet->all_zaddresses());
    EXPECT_EQ(back->all_taddresses(), wallet->all_taddresses());
    EXPECT_EQ(back->seed_phrase(), test::phrase_of(7));
    EXPECT_EQ(back->last_block_height(), 1000);
    EXPECT_EQ(back->txs().read()->size(), 2u);
    // The lower of the two transaction heights, 1200 and 1100; the initial block at 1000 does not
    // pull it down.
    EXPECT_EQ(back->birthday(), 1100u);
    EXPECT_EQ(test::written(*back), bytes) << "a read wallet writes the same bytes";

    // Transactions are written in id order whatever the map holds: 00 01 ... before 01 00 ....
    const auto pos_a = std::search(bytes.begin(), bytes.end(), tx_a.txid.begin(), tx_a.txid.end());
    const auto pos_b = std::search(bytes.begin(), bytes.end(), tx_b.txid.begin(), tx_b.txid.end());
    EXPECT_LT(pos_b, pos_a);
}

TEST(WalletFile, BirthdayWritten) {
    struct Case {
        std::uint64_t stored;
        std::vector<std::int32_t> heights;
        std::uint64_t activation;
        std::uint64_t written;
    };
    // A stored birthday of 0 counts as none: the lowest transaction height is written, or the
    // activation height if there are no transactions. Otherwise the lower of the two wins: 300000
    // stays below a transaction at 420000, while 500000 gives way to one at 400000.
    for (const auto& c : std::vector<Case>{{0, {500000, 420000}, 100, 420000},
                                           {0, {}, 1000, 1000},
                                           {300000, {420000}, 100, 300000},
                                           {500000, {400000}, 100, 400000}}) {
        auto wallet = LightWallet::create(std::nullopt, main_config(c.activation), c.stored, 0);
        ASSERT_TRUE(wallet.ok());
        std::uint8_t id = 0;
        for (auto h : c.heights)
            wallet.value()->txs_for_test().write()->emplace(TxId{++id}, WalletTx::make(h, 0, TxId{id}));
        const auto bytes = test::written(*wallet.value());
        // The file ends with the 8-byte birthday and the 32-byte digest, so the first 8 of the
        // last 40 bytes are the birthday.
        SpanReader tail{std::span<const std::uint8_t>(bytes).last(40).first(8)};
        EXPECT_EQ(read_u64(tail).value(), c.written) << c.stored;
    }
}

TEST(WalletFile, RefusedFiles) {
    auto wallet = test::fresh();
    auto bytes = test::written(*wallet);

    auto v12 = bytes;
    // The version is a little-endian 64-bit number, so its first byte alone turns 11 into 12.
    v12[0] = 12;
    auto read12 = test::try_read(v12);
    ASSERT_FALSE(read12.ok());
    EXPECT_EQ(read12.error().message, "Don't know how to read wallet version 12. Do you have the latest version?");

    LightClientConfig test_chain = main_config();
    test_chain.chain_name = "test";
    // The same wallet under the name "test", opened as "main".
    auto renamed = bytes;
    const std::string main_name = "main";
    // Searching backwards finds the last "main", which is the chain name near the end of the file.
    // Both names have four letters, so the length in front stays right. The digest is left stale,
    // yet the answer is the chain name's error: a wrong chain refuses the file, while a wrong
    // digest is only noted on a wallet that opens.
    auto at = std::search(renamed.rbegin(), renamed.rend(), main_name.rbegin(), main_name.rend());
    ASSERT_NE(at, renamed.rend());
    const std::string test_name = "test";
    std::copy(test_name.rbegin(), test_name.rend(), at);
    auto wrong_chain = test::try_read(renamed);
    ASSERT_FALSE(wrong_chain.ok());
    EXPECT_EQ(wrong_chain.error().message, "Wallet chain name test doesn't match expected main");

    auto v5 = bytes;
    v5[0] = 5;
    EXPECT_FALSE(test::try_read(v5).ok()) << "version 5 must be GZIP after its version";

    // The last cut leaves the whole body and no digest.
    for (std::size_t cut : {std::size_t{1}, std::size_t{20}, bytes.size() - 1, bytes.size() - 32}) {
        auto truncated = Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        auto read = test::try_read(truncated);
        ASSERT_FALSE(read.ok()) << cut;
        EXPECT_EQ(read.error().kind, ErrorKind::UnexpectedEnd) << cut;
    }
}

// Files of the old layouts: spending and viewing key lists, secret key and address lists.
TEST(WalletFile, OldVersionsReadAndConvert) {
    // Both fixtures must hold the keys this seed gives: two shielded addresses and one transparent
    // address.
    auto expected = test::restored(7, 1);
    const auto z = expected->all_zaddresses();
    const auto t = expected->all_taddresses();
    for (const std::string name : {"wallet_v6_two_hd_keys.dat", "wallet_v5_gzip.dat"}) {
        SCOPED_TRACE(name);
        const auto bytes = fixture(name);
        ASSERT_FALSE(bytes.empty());
        testing::internal::CaptureStdout();
        auto wallet = test::read_back(bytes);
        // The capture has to end before the ASSERT below can leave the test, because gtest allows
        // only one stdout capture at a time.
        const auto printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(wallet);
        EXPECT_NE(printed.find("Reading wallet version"), std::string::npos);
        EXPECT_EQ(wallet->all_zaddresses(), z);
        ASSERT_EQ(wallet->all_taddresses().size(), 1u);
        EXPECT_EQ(wallet->all_taddresses()[0], t[0]);
        const auto zkeys = wallet->zkeys().read();
        EXPECT_EQ((*zkeys)[1].hdkey_num, 1u);
        EXPECT_TRUE((*zkeys)[1].extsk);
        // Written again as version 11.
        EXPECT_EQ(test::written(*wallet)[0], 11);
    }
    auto viewing_only = test::read_back(fixture("wallet_v6_viewing_keys_only.dat"));
    ASSERT_TRUE(viewing_only);
    const auto zkeys = viewing_only->zkeys().read();
    ASSERT_EQ(zkeys->size(), 2u);
    // With viewing keys alone there is nothing to spend with: the entries come back locked,
    // without a spending key, and numbered by their position in the list.
    for (std::uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*zkeys)[i].hdkey_num, i);
        EXPECT_TRUE((*zkeys)[i].locked);
        EXPECT_FALSE((*zkeys)[i].extsk);
    }
}

// A wallet holding one sent payment of 12345678 mottis with the memo "base", as the fixture of
// version 10 holds it.
std::unique_ptr<LightWallet> with_sent_payment() {
    auto wallet = test::restored(7, 1);
    // The height, time, id, amounts and memo have to agree with wallet_v10_sent_payment.dat, since
    // the version 10 test compares the two wallets' files byte for byte. Changing a value here
    // means changing the fixture too.
    auto tx = WalletTx::make(1200, 1600000000, TxId{9, 8, 7});
    tx.full_tx_scanned = true;
    tx.total_shielded_value_spent = 12345678 + 10000;
    tx.outgoing_metadata.push_back(
        OutgoingTxMetadata{wallet->all_zaddresses()[1], 12345678, *sapling::Memo::fromText("base")});
    wallet->txs_for_test().write()->emplace(tx.txid, tx);
    return wallet;
}

// The only place of `pattern` in `bytes`, with bit `bit` of its byte `at` flipped.
Bytes flipped(Bytes bytes, const Bytes& pattern, std::size_t at, int bit) {
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(found, bytes.end());
    // EXPECT only records the failure, so a pattern that was not found must leave here; otherwise
    // the end iterator would be written through.
    if (found == bytes.end()) return bytes;
    // A second match would make it unclear which field was damaged, so test values have to be
    // unique in the file.
    EXPECT_EQ(std::search(found + 1, bytes.end(), pattern.begin(), pattern.end()), bytes.end());
    // For the amount 12345678 (0xBC614E, low byte first), byte 0 and bit 0 turn 4E into 4F, which
    // is 12345679. In "base", byte 1 and bit 0 turn 61 into 60, a backquote.
    found[static_cast<std::ptrdiff_t>(at)] ^= static_cast<std::uint8_t>(1u << bit);
    return bytes;
}

Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// One bit changed in what only the file knows still parses; the digest tells, and the keys stay
// usable for a rescan.
TEST(WalletFile, TheDigestSeesAChangeTheRecordsParse) {
    const auto wallet = with_sent_payment();
    const auto bytes = test::written(*wallet);
    Bytes amount;
    write_u64(amount, 12345678);
    struct Case {
        const char* name;
        Bytes damaged;
        const char* fault;
    };
    Bytes appended = bytes;
    appended.push_back(0);
    // Each change keeps every length and the UTF-8 validity of the texts, so the records still
    // parse and only the digest can tell. Bit 5 is the ASCII case bit, so the address keeps its
    // length with one character altered. A byte added after the digest has a message of its own.
    const std::vector<Case> cases{
        {"sent amount 12345678 to 12345679", flipped(bytes, amount, 0, 0),
         "the file's digest does not match what it holds"},
        {"memo \"base\" to \"b`se\"", flipped(bytes, text_bytes("base"), 1, 0),
         "the file's digest does not match what it holds"},
        {"a letter of the address sent to", flipped(bytes, text_bytes(wallet->all_zaddresses()[1]), 10, 5),
         "the file's digest does not match what it holds"},
        {"the digest itself", [&] {
             Bytes b = bytes;
             // Here the body is intact and the stored digest is wrong; the two cases cannot be
             // told apart, so the message is the same.
             b.back() ^= 0x80;
             return b;
         }(),
         "the file's digest does not match what it holds"},
        {"a byte after the digest", appended, "the file has bytes after its digest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = test::try_read(c.damaged);
        // A digest fault does not refuse the file: the wallet opens and carries the fault, and
        // check_integrity reports it while still calling the keys sound. The summary equals the
        // fault text, so nothing else was found wrong.
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_EQ(read.value()->file_fault(), std::optional<std::string>(c.fault));
        const auto report = check_integrity(*read.value());
        EXPECT_FALSE(report.sound());
        EXPECT_TRUE(report.keys_sound());
        EXPECT_EQ(report.summary(), c.fault);
    }
    auto sound = test::read_back(bytes);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->file_fault());
    EXPECT_TRUE(check_integrity(*sound).sound());
}

// A file of version 10 has no digest: it opens as before and is written as version 11.
TEST(WalletFile, AVersion10FileOpensAndIsWrittenWithItsDigest) {
    const auto v10 = fixture("wallet_v10_sent_payment.dat");
    ASSERT_EQ(v10.at(0), 10);
    auto wallet = test::read_back(v10);
    ASSERT_TRUE(wallet);
    EXPECT_FALSE(wallet->file_fault());
    EXPECT_TRUE(check_integrity(*wallet).sound());
    {
        const auto txs = wallet->txs().read();
        ASSERT_EQ(txs->size(), 1u);
        const auto& sent = txs->begin()->second.outgoing_metadata;
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value, 12345678u);
        EXPECT_EQ(LightWallet::memo_text(sent[0].memo), std::optional<std::string>("base"));
    }
    const auto written = test::written(*wallet);
    EXPECT_EQ(written[0], 11);
    // Equality of the whole file shows that conversion loses nothing and adds only what version 11
    // writes for such a wallet.
    EXPECT_EQ(written, test::written(*with_sent_payment()));
}

// A file of any version ends where its last field ends. A version field damaged from 11 to 10
// (one bit) would otherwise read the file without its digest, and a damaged amount beside it as
// sound; the digest left over after the birthday tells. The keys stay usable for a rescan.
TEST(WalletFile, AFileOfAnyVersionEndsWhereItsLastFieldEnds) {
    const auto bytes = test::written(*with_sent_payment());
    ASSERT_EQ(bytes.at(0), 11);
    Bytes amount;
    write_u64(amount, 12345678);
    const auto as_version_10 = [](Bytes b) {
        // 11 is 1011 in binary and 10 is 1010, so flipping the lowest bit is enough.
        b[0] ^= 1;
        return b;
    };
    const auto appended = [](Bytes b, std::uint8_t byte) {
        b.push_back(byte);
        return b;
    };
    const auto v10 = fixture("wallet_v10_sent_payment.dat");
    const auto v5 = fixture("wallet_v5_gzip.dat");
    struct Case {
        const char* name;
        Bytes damaged;
    };
    // The fault is the same for bytes left over and for a compressed stream cut short. A GZIP
    // stream ends with a checksum and a length, so losing its last byte costs no wallet data: the
    // file still opens, whereas a cut version 11 file is refused.
    const std::vector<Case> cases{
        {"version 11 read as 10", as_version_10(bytes)},
        {"version 11 read as 10, the sent amount 12345678 as 12345679", as_version_10(flipped(bytes, amount, 0, 0))},
        {"version 10 and a byte after its birthday", appended(v10, 0)},
        {"version 6 and a byte after its birthday", appended(fixture("wallet_v6_two_hd_keys.dat"), 7)},
        {"version 5 and a byte after its compressed stream", appended(v5, 0)},
        {"version 5 without its stream's last byte", Bytes(v5.begin(), v5.end() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        auto read = test::try_read(c.damaged);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_EQ(read.value()->file_fault(), std::optional<std::string>("the file does not end where its last field ends"));
        const auto report = check_integrity(*read.value());
        EXPECT_FALSE(report.sound());
        EXPECT_TRUE(report.keys_sound());
    }
    // The undamaged fixtures are the counterpart: without the extra or lost byte the same files
    // carry no fault.
    for (const auto* whole : {&v10, &v5}) {
        testing::internal::CaptureStdout();
        auto read = test::read_back(*whole);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->file_fault()) << int(whole->at(0));
    }
}

// What a file's first bytes say of its seed: sealed only with the encrypted flag set and the plain
// seed all zeros; nothing for bytes that are no wallet header.
TEST(WalletFile, TheHeaderTellsWhetherTheSeedIsSealed) {
    const auto plain = test::written(*test::restored(7));
    auto sealed_wallet = test::restored(7);
    // A false result means the encryption succeeded; a true one would leave the wallet plain and
    // the sealed cases below without meaning.
    ASSERT_FALSE(sealed_wallet->encrypt("pass"));
    const auto sealed = test::written(*sealed_wallet);
    auto flag_only = plain;
    // Byte 8 is the encrypted flag, right behind the 8-byte version.
    flag_only[8] = 1;  // the flag set over a seed in the clear
    Bytes v3(plain.begin(), plain.begin() + 8);
    v3[0] = 3;
    // Version 3 has no encryption fields, so the 32-byte seed follows the version directly; the
    // filler only has to be nonzero.
    v3.insert(v3.end(), 32, 7);
    struct Case {
        const char* name;
        Bytes head;
        std::optional<bool> sealed;
    };
    // The answer needs the header alone, so 160 bytes do as well as the whole file. No value means
    // that the header cannot be read: "damaged" has 7 bytes, fewer than the version takes, and the
    // nonce begins at byte 58 (8 + 1 + 48 + 1), so a cut at 60 leaves two bytes of it.
    const std::vector<Case> cases{
        {"plain, version 11", plain, false},
        {"sealed, version 11", sealed, true},
        {"sealed, only its first 160 bytes", Bytes(sealed.begin(), sealed.begin() + 160), true},
        {"the flag without the seed wiped", flag_only, false},
        {"version 3, before encryption", v3, false},
        {"version 6 fixture", fixture("wallet_v6_two_hd_keys.dat"), false},
        {"version 5 fixture, compressed", fixture("wallet_v5_gzip.dat"), false},
        {"version 9 fixture, sealed", fixture("wallet_v9_sealed_double_sha256_pass_word.dat"), true},
        {"text", text_bytes("damaged"), std::nullopt},
        {"a version from the future", [&] {
             Bytes b = sealed;
             b[0] = 12;
             return b;
         }(),
         std::nullopt},
        {"cut inside the nonce", Bytes(sealed.begin(), sealed.begin() + 60), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LightWallet::file_seed_sealed(c.head), c.sealed) << c.name;
    }
}

// The version 6 fixture's layout: the 8-byte version, the encryption fields (50 bytes), the seed,
// two spending keys, two viewing keys, one secret key, one address.
constexpr std::size_t kSpendingKeys = 90;
// Each offset points at a list's one-byte count, with the entries behind it. The spending keys
// start at 8 + 50 + 32 = 90, and an extended key takes 169 bytes, so the viewing keys start at
// 429, the secret keys at 768 and the addresses at 801.
constexpr std::size_t kViewingKeys = kSpendingKeys + 1 + 2 * 169;
constexpr std::size_t kSecretKeys = kViewingKeys + 1 + 2 * 169;
constexpr std::size_t kAddresses = kSecretKeys + 1 + 32;

TEST(WalletFile, OldKeyListsAreCheckedAgainstEachOther) {
    const auto v6 = fixture("wallet_v6_two_hd_keys.dat");
    // The counts at the computed offsets prove the layout before any byte is changed; with another
    // fixture the edits below would hit the wrong fields.
    ASSERT_EQ(v6[kViewingKeys], 2);
    ASSERT_EQ(v6[kSecretKeys], 1);
    ASSERT_EQ(v6[kAddresses], 1);

    auto swapped = v6;
    // Only the two spending keys trade places. The first one now derives the second address, which
    // no longer fits the viewing key at its position.
    std::swap_ranges(swapped.begin() + kSpendingKeys + 1, swapped.begin() + kSpendingKeys + 1 + 169,
                     swapped.begin() + kSpendingKeys + 1 + 169);
    EXPECT_EQ(test::try_read(swapped).error().message, "Payment address didn't match");

    auto deeper = v6;
    // An address does not depend on the depth, so the address check passes and the comparison of
    // the whole viewing key has to catch the change.
    deeper[kViewingKeys + 1] ^= 1;  // the first viewing key's depth: the same address, another key
    EXPECT_EQ(test::try_read(deeper).error().message, "Full View key didn't match");

    auto zero_key = v6;
    // Zero is not a valid secp256k1 secret key, so the reader must refuse it as bad data.
    std::fill(zero_key.begin() + kSecretKeys + 1, zero_key.begin() + kAddresses, 0);
    auto refused = test::try_read(zero_key);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::InvalidData);

    // Versions 0 to 3: no encryption fields, viewing keys and addresses derived.
    const auto expected = test::read_back(v6);
    // 3 and 0 are the two ends of the range that shares this layout.
    for (std::uint8_t version : {3, 0}) {
        Bytes old(v6.begin(), v6.begin() + 8);
        old[0] = version;
        // From byte 58 on come the seed and the spending keys, which skips the 50 bytes of
        // encryption fields; the viewing keys are left out by stopping at their count.
        old.insert(old.end(), v6.begin() + 58, v6.begin() + kViewingKeys);
        old.insert(old.end(), v6.begin() + kSecretKeys, v6.begin() + kAddresses);
        // Skips the address list: its count, an 8-byte length and the 34 characters of the one
        // address. What follows is the same in both layouts and is copied as it is.
        old.insert(old.end(), v6.begin() + kAddresses + 1 + 8 + 34, v6.end());
        auto wallet = test::read_back(old);
        ASSERT_TRUE(wallet) << int(version);
        // The old file holds neither viewing keys nor addresses, so equality shows that those
        // derived from the spending and secret keys match the ones version 6 stores.
        EXPECT_EQ(wallet->all_zaddresses(), expected->all_zaddresses());
        EXPECT_EQ(wallet->all_taddresses(), expected->all_taddresses());
        EXPECT_FALSE(wallet->is_encrypted());
    }
}

}  // namespace
}  // namespace lightwallet
