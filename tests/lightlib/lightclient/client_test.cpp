#include "lightlib/lightclient/client.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "client_support.h"
#include "lightlib/lightclient/file_io.h"
#include "lightlib/lightwallet/integrity.h"
#include "sapling/transparent/bip39.h"
#include "support/planted_names.h"

namespace lightclient {
namespace {

using zentara::sim::lightd::LightServer;
namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(const fs::path& path) { return std::get<0>(read_file(path)); }

void write_bytes(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<fs::path> files_starting(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

unsigned mode_of(const fs::path& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class LightClientFiles : public ::testing::Test {
protected:
    test::TestDataHome home;
    LightServer server;
    LightClientConfig config = test::connect(server);
    fs::path w = wallet_path(config);
    fs::path b = wallet_companion(config, "dat.bak");

    // A restored wallet saved twice: the file and its backup.
    std::shared_ptr<LightClient> saved_twice() {
        auto client = test::restore(config);
        EXPECT_TRUE(client);
        if (!client) return nullptr;
        EXPECT_FALSE(client->save());
        EXPECT_FALSE(client->save());
        return client;
    }

    // The wallet's folder emptied, then the wallet file and its backup written where given.
    void lay_files(const std::optional<std::string>& file, const std::optional<std::string>& backup) {
        for (const auto& entry : fs::directory_iterator(w.parent_path())) fs::remove(entry.path());
        if (file) write_bytes(w, *file);
        if (backup) write_bytes(b, *backup);
    }
};

TEST_F(LightClientFiles, ANewWalletIsSavedAndNeverReplacesAnother) {
    auto created = LightClient::create_new(config, 120);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(created)) << std::get<std::string>(created);
    EXPECT_TRUE(fs::exists(w));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(mode_of(w), 0600u);
    const auto first = bytes_of(w);

    auto again = LightClient::create_new(config, 120);
    ASSERT_TRUE(std::holds_alternative<std::string>(again));
    EXPECT_EQ(std::get<std::string>(again), "Cannot create a new wallet from seed, because a wallet already exists");
    auto restored = LightClient::new_from_phrase(test::phrase(), config, 0, 0, false);
    ASSERT_TRUE(std::holds_alternative<std::string>(restored));
    EXPECT_EQ(std::get<std::string>(restored), "Cannot create a new wallet from seed, because a wallet already exists");
    EXPECT_EQ(bytes_of(w), first);

    // The second save keeps the first file as the backup.
    auto client = std::get<std::shared_ptr<LightClient>>(created);
    ASSERT_FALSE(client->save());
    EXPECT_EQ(bytes_of(b), first);
    EXPECT_EQ(mode_of(b), 0600u);
    EXPECT_FALSE(fs::exists(wallet_companion(config, "dat.tmp")));
}

TEST_F(LightClientFiles, OpeningRecoversFromTheBackupAndKeepsADamagedFileAside) {
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    ASSERT_FALSE(client->save());
    const auto good = bytes_of(w);

    // File missing, backup present.
    fs::remove(w);
    auto opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(opened)) << std::get<std::string>(opened);
    EXPECT_EQ(bytes_of(w), good);

    // File damaged, backup good.
    write_bytes(w, "damaged");
    opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(opened)) << std::get<std::string>(opened);
    EXPECT_EQ(bytes_of(w), good);
    auto aside = files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes_of(aside[0]), std::vector<std::uint8_t>({'d', 'a', 'm', 'a', 'g', 'e', 'd'}));
    fs::remove(aside[0]);

    // Both damaged: the original is kept aside, not overwritten by the backup.
    write_bytes(w, "original");
    write_bytes(b, "backup");
    opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    aside = files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes_of(aside[0]), std::vector<std::uint8_t>({'o', 'r', 'i', 'g', 'i', 'n', 'a', 'l'}));
    EXPECT_EQ(mode_of(aside[0]), 0600u);
    // Again within the same second: both originals are kept.
    write_bytes(w, "second");
    opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    std::set<std::string> kept;
    for (const auto& path : files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.corrupt-")) {
        const auto bytes = bytes_of(path);
        kept.insert(std::string(bytes.begin(), bytes.end()));
    }
    EXPECT_TRUE(kept.count("original"));
    EXPECT_TRUE(kept.count("second"));

    // Neither.
    fs::remove(w);
    fs::remove(b);
    opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_EQ(std::get<std::string>(opened), "Cannot read wallet. No file at " + w.string());
}

// Neither the wallet file nor its backup can be read: both stay as they are, a copy of each is
// kept aside once however often the wallet is tried, and the answer says so and names the copies.
TEST_F(LightClientFiles, NeitherFileReadableLeavesBothAsTheyAreAndKeepsACopyOfEachOnce) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<std::string> backup;
    };
    const std::vector<Case> cases{
        {"both empty", "", ""},
        {"both damaged", "original", "backup"},
        {"file missing, backup damaged", std::nullopt, "backup"},
        {"file damaged, no backup", "original", std::nullopt},
    };
    const auto folder = w.parent_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lay_files(c.file, c.backup);
        std::string answer;
        for (int attempt = 0; attempt < 3; ++attempt) {
            auto opened = LightClient::read_from_disk(config);
            ASSERT_TRUE(std::holds_alternative<std::string>(opened));
            const auto& text = std::get<std::string>(opened);
            EXPECT_EQ(text.rfind("Neither the wallet file nor its backup can be read (wallet file: ", 0), 0u) << text;
            if (attempt > 0) {
                EXPECT_EQ(text, answer) << "the same answer, and no new copy";
            }
            answer = text;
        }
        const auto expect_kept = [&](const fs::path& path, const std::optional<std::string>& bytes) {
            if (bytes) {
                const auto content = bytes_of(path);
                EXPECT_EQ(std::string(content.begin(), content.end()), *bytes) << "left as it was";
            } else {
                EXPECT_FALSE(fs::exists(path));
            }
            const auto kept = files_starting(folder, path.filename().string() + ".corrupt-");
            ASSERT_EQ(kept.size(), bytes ? 1u : 0u) << path;
            if (!bytes) return;
            const auto content = bytes_of(kept[0]);
            EXPECT_EQ(std::string(content.begin(), content.end()), *bytes);
            EXPECT_EQ(mode_of(kept[0]), 0600u);
            EXPECT_NE(answer.find("\nKept: " + kept[0].string()), std::string::npos) << answer;
        };
        expect_kept(w, c.file);
        expect_kept(b, c.backup);
        EXPECT_TRUE(files_starting(folder, "hollinzentaralite-wallet.dat.tmp").empty());
        EXPECT_TRUE(files_starting(folder, "hollinzentaralite-wallet.dat.bak.tmp").empty());
    }
}

// The answer when neither file can be read ends with why, as a field the program puts in the
// user's words: a version a later release could write is told as such, and bytes that are no
// wallet at all never are.
TEST_F(LightClientFiles, AnUnreadableWalletSaysWhyInAFieldOfItsAnswer) {
    std::mt19937 random(71);
    std::string noise(4096, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    const auto with_version = [](std::uint64_t version, const std::string& rest) {
        std::string bytes;
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(version >> (8 * i)));
        return bytes + rest;
    };
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<std::string> backup;
        const char* file_reason;
        const char* backup_reason;
    };
    const std::vector<Case> cases{
        {"both empty", "", "", "empty", "empty"},
        {"random bytes", noise, noise.substr(100), "not_a_wallet", "not_a_wallet"},
        {"too short for a version", "abc", std::nullopt, "not_a_wallet", "missing"},
        {"the next version, and this one cut short", with_version(12, "rest"), with_version(11, "rest"),
         "newer_version", "damaged"},
        {"a version no release comes near", with_version(5000, "rest"), "", "not_a_wallet", "empty"},
        {"file missing", std::nullopt, with_version(9, std::string(40, '\1')), "missing", "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lay_files(c.file, c.backup);
        auto opened = LightClient::read_from_disk(config);
        ASSERT_TRUE(std::holds_alternative<std::string>(opened));
        const auto& text = std::get<std::string>(opened);
        const std::string field = "\nUnreadable: ";
        const auto at = text.rfind(field);
        ASSERT_NE(at, std::string::npos) << text;
        const auto reasons = Json::parse(text.substr(at + field.size()));
        EXPECT_EQ(reasons, (Json{{"wallet_file", c.file_reason}, {"backup", c.backup_reason}}));
    }
}

// A restore after a wallet that could not be read keeps nothing a second time: the copies kept
// when it failed to open hold those bytes already, and an empty file holds nothing.
TEST_F(LightClientFiles, ARestoreAfterAnUnreadableWalletKeepsNoSecondCopy) {
    for (const char* bytes : {"", "damaged"}) {
        SCOPED_TRACE(std::string("files holding \"") + bytes + "\"");
        lay_files(bytes, bytes);
        ASSERT_TRUE(std::holds_alternative<std::string>(LightClient::read_from_disk(config)));
        const auto before = files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.");
        auto restored = LightClient::new_from_phrase(test::phrase(), config, 0, 0, true);
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(restored)) << std::get<std::string>(restored);
        auto client = std::get<std::shared_ptr<LightClient>>(restored);
        EXPECT_TRUE(client->file_events().kept.empty());
        EXPECT_TRUE(files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.replaced-").empty());
        EXPECT_TRUE(files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.bak.replaced-").empty());
        EXPECT_FALSE(fs::exists(b)) << "the unreadable backup is not the new wallet's";
        // What was kept before stays; nothing else was added.
        auto after = files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.");
        std::sort(after.begin(), after.end());
        auto kept = before;
        kept.erase(std::remove(kept.begin(), kept.end(), b), kept.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(after, kept);
        ASSERT_FALSE(client->save());
        EXPECT_TRUE(fs::exists(b));
    }
}

TEST_F(LightClientFiles, ARestoreOverAnotherWalletMovesItAside) {
    auto first = test::restore(config, 0, 1);
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->save());
    const auto old_wallet = bytes_of(w);
    auto second = test::restore(config, 0, 2, true);
    ASSERT_TRUE(second);
    ASSERT_FALSE(second->save());
    ASSERT_FALSE(second->save());
    const auto aside = files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.replaced-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes_of(aside[0]), old_wallet);
    EXPECT_EQ(mode_of(aside[0]), 0600u);
    EXPECT_NE(bytes_of(b), old_wallet);
}

bool contains(const std::vector<std::uint8_t>& haystack, const std::vector<std::uint8_t>& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST_F(LightClientFiles, AfterEncryptAndSaveNoFileHoldsTheSeedInClear) {
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    ASSERT_FALSE(client->save());
    ASSERT_FALSE(client->save());
    const auto seed = *sapling::transparent::entropyFromMnemonic(test::phrase());
    ASSERT_TRUE(contains(bytes_of(w), seed));
    ASSERT_TRUE(contains(bytes_of(b), seed));
    {
        auto wallet = client->wallet().write();
        ASSERT_FALSE(wallet->encrypt("pass word"));
    }
    ASSERT_FALSE(client->save());
    for (const auto& entry : fs::directory_iterator(w.parent_path())) {
        if (entry.is_regular_file()) {
            EXPECT_FALSE(contains(bytes_of(entry.path()), seed)) << entry.path();
        }
    }
    // An unlocked wallet is locked again by the save.
    {
        auto wallet = client->wallet().write();
        ASSERT_FALSE(wallet->unlock("pass word"));
    }
    ASSERT_FALSE(client->save());
    EXPECT_FALSE(client->wallet().read()->is_unlocked());
    ASSERT_FALSE(client->save());
    for (const auto& entry : fs::directory_iterator(w.parent_path())) {
        if (entry.is_regular_file()) {
            EXPECT_FALSE(contains(bytes_of(entry.path()), seed)) << entry.path();
        }
    }
}

// The only place of `pattern` in `bytes`, with bit `bit` of its byte `at` flipped.
std::vector<std::uint8_t> flipped(std::vector<std::uint8_t> bytes, const std::vector<std::uint8_t>& pattern,
                                  std::size_t at, int bit) {
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(found, bytes.end());
    if (found == bytes.end()) return bytes;
    EXPECT_EQ(std::search(found + 1, bytes.end(), pattern.begin(), pattern.end()), bytes.end());
    found[static_cast<std::ptrdiff_t>(at)] ^= static_cast<std::uint8_t>(1u << bit);
    return bytes;
}

// What the wallet sent (amounts, addresses, memos) is known only to its file, and the balance
// does not show it: one bit changed there is damage like any other, and the backup takes the
// file's place.
TEST_F(LightClientFiles, ABitChangedInWhatOnlyTheFileKnowsIsDamageTheBackupRepairs) {
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    std::string recipient;
    {
        auto wallet = client->wallet().write();
        recipient = wallet->all_zaddresses().at(0);
        auto tx = lightwallet::WalletTx::make(110, 1600000000, lightwallet::TxId{9, 8, 7});
        tx.full_tx_scanned = true;
        tx.outgoing_metadata.push_back(
            lightwallet::OutgoingTxMetadata{recipient, 12345678, *sapling::Memo::fromText("base")});
        wallet->txs_for_test().write()->emplace(tx.txid, tx);
    }
    ASSERT_FALSE(client->save());
    ASSERT_FALSE(client->save());
    const auto good = bytes_of(w);
    ASSERT_EQ(bytes_of(b), good);

    std::vector<std::uint8_t> amount;
    lightwallet::write_u64(amount, 12345678);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> damaged;
        const char* problem;
    };
    // A version field of 10 (one bit from 11) reads the file without its digest.
    auto as_version_10 = flipped(good, amount, 0, 0);
    ASSERT_EQ(as_version_10.at(0), 11);
    as_version_10[0] = 10;
    const std::vector<Case> cases{
        {"sent amount 12345678 to 12345679", flipped(good, amount, 0, 0), "digest"},
        {"memo \"base\" to \"b`se\"", flipped(good, {'b', 'a', 's', 'e'}, 1, 0), "digest"},
        {"version 11 to 10 and the sent amount 12345678 to 12345679", as_version_10, "does not end where"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(write_file_synced(w, c.damaged));
        auto created = LightClient::read_from_disk(config);
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(created)) << std::get<std::string>(created);
        auto reopened = std::get<std::shared_ptr<LightClient>>(created);
        const auto& events = reopened->file_events();
        EXPECT_EQ(events.restored_from, b);
        EXPECT_NE(events.problem.find(c.problem), std::string::npos) << events.problem;
        EXPECT_FALSE(events.rebuilding);
        ASSERT_EQ(events.kept.size(), 1u);
        EXPECT_EQ(bytes_of(events.kept[0]), c.damaged);
        EXPECT_EQ(bytes_of(w), good);
        {
            auto wallet = reopened->wallet().read();
            const auto txs = wallet->txs().read();
            ASSERT_EQ(txs->size(), 1u);
            const auto& sent = txs->begin()->second.outgoing_metadata;
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].value, 12345678u);
            EXPECT_EQ(sent[0].address, recipient);
            EXPECT_EQ(lightwallet::LightWallet::memo_text(sent[0].memo), std::optional<std::string>("base"));
        }
        // The saves that follow keep the sound values in the wallet file and its backup.
        ASSERT_FALSE(reopened->save());
        ASSERT_FALSE(reopened->save());
        EXPECT_EQ(bytes_of(w), good);
        EXPECT_EQ(bytes_of(b), good);
        fs::remove(events.kept[0]);
    }
}

// Copies kept beside the wallet before it was encrypted still hold the seed in the clear: the
// library names them (those its next save does not replace), and again whenever the encrypted
// wallet is opened. Sealed copies, empty files and links are not among them.
TEST_F(LightClientFiles, AnEncryptedWalletNamesTheCopiesThatMayHoldItsSeedInTheClear) {
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    ASSERT_FALSE(client->save());
    ASSERT_FALSE(client->save());
    const auto plain = bytes_of(w);
    const auto folder = w.parent_path();
    const auto named = [&](const std::string& suffix) { return folder / ("hollinzentaralite-wallet.dat" + suffix); };
    for (const char* suffix : {".corrupt-1", ".replaced-2", ".bak.replaced-3", ".tmp"}) {
        ASSERT_FALSE(write_file_synced(named(suffix), plain));
    }
    write_bytes(named(".changed-4"), "");
    fs::create_symlink(w, named(".changed-5"));
    write_bytes(folder / "another-wallet.dat", std::string(plain.begin(), plain.end()));

    {
        auto wallet = client->wallet().write();
        ASSERT_FALSE(wallet->encrypt("pass word"));
    }
    const std::vector<fs::path> kept_plain{named(".bak.replaced-3"), named(".corrupt-1"), named(".replaced-2")};
    EXPECT_EQ(client->plain_copies(true), kept_plain);
    ASSERT_FALSE(client->save());
    EXPECT_FALSE(fs::exists(named(".tmp"))) << "the save wrote its own temporary file and renamed it";
    ASSERT_FALSE(write_file_synced(named(".changed-6"), bytes_of(w)));

    auto reopened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(reopened)) << std::get<std::string>(reopened);
    const auto& events = std::get<std::shared_ptr<LightClient>>(reopened)->file_events();
    EXPECT_EQ(events.plain_copies, kept_plain);
    const auto json = std::get<std::shared_ptr<LightClient>>(reopened)->file_events_json();
    ASSERT_TRUE(json.is_object());
    ASSERT_EQ(json["plain_copies"].size(), 3u);
    EXPECT_EQ(json["plain_copies"][0], kept_plain[0].string());
    EXPECT_FALSE(json.contains("kept"));

    // Once they are gone, nothing is said.
    for (const auto& path : kept_plain) fs::remove(path);
    auto again = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(again));
    EXPECT_TRUE(std::get<std::shared_ptr<LightClient>>(again)->file_events().empty());
}

// A backup still plain beside an encrypted wallet (its sealed rewrite failed) is replaced by the
// next save. Offered for deletion under its own name, the deletion would take the sound sealed
// backup that save put there: it is offered under a name of its own, and the sealed backup is
// written when the wallet opens.
TEST_F(LightClientFiles, APlainBackupBesideAnEncryptedWalletIsOfferedUnderANameNoSaveReplaces) {
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    ASSERT_FALSE(client->save());
    ASSERT_FALSE(client->save());
    const auto plain = bytes_of(b);
    {
        auto wallet = client->wallet().write();
        ASSERT_FALSE(wallet->encrypt("pass word"));
    }
    ASSERT_FALSE(client->save());
    ASSERT_FALSE(write_file_synced(b, plain));

    auto reopened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(reopened)) << std::get<std::string>(reopened);
    const auto opened = std::get<std::shared_ptr<LightClient>>(reopened);
    const auto& copies = opened->file_events().plain_copies;
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].filename().string().rfind("hollinzentaralite-wallet.dat.bak.plain-", 0), 0u) << copies[0];
    EXPECT_EQ(bytes_of(copies[0]), plain);
    EXPECT_EQ(bytes_of(b), bytes_of(w)) << "the sealed backup is written at once";

    // The saves that follow leave the copy offered as it was, and deleting it leaves a backup.
    ASSERT_FALSE(opened->save());
    EXPECT_EQ(bytes_of(copies[0]), plain);
    const auto offered = copies[0];
    fs::remove(offered);
    auto again = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(again)) << std::get<std::string>(again);
    EXPECT_TRUE(std::get<std::shared_ptr<LightClient>>(again)->file_events().empty());
    EXPECT_TRUE(fs::exists(b));
}

// A save cut short by a kill leaves its temporary file (the wallet's or the backup's) behind.
// Once the wallet has opened whole it is overwritten and removed, so it is never named among the
// copies the user is asked about; a name it shares with another file keeps its bytes.
TEST_F(LightClientFiles, ALeftoverTemporaryFileIsRemovedOnceTheWalletOpensWhole) {
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    ASSERT_FALSE(client->save());
    const auto plain = bytes_of(w);
    {
        auto wallet = client->wallet().write();
        ASSERT_FALSE(wallet->encrypt("pass word"));
    }
    ASSERT_FALSE(client->save());
    ASSERT_FALSE(client->save());
    const auto folder = w.parent_path();
    const auto elsewhere = folder.parent_path() / "a file of the user's";
    struct Case {
        const char* name;
        const char* leftover;
        bool linked;
    };
    for (const auto& c : {Case{"the wallet's", "dat.tmp", false}, Case{"the backup's", "dat.bak.tmp", false},
                          Case{"one that shares its bytes with another name", "dat.tmp", true}}) {
        SCOPED_TRACE(c.name);
        const auto leftover = wallet_companion(config, c.leftover);
        ASSERT_FALSE(write_file_synced(leftover, plain));
        if (c.linked) fs::create_hard_link(leftover, elsewhere);
        auto reopened = LightClient::read_from_disk(config);
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(reopened)) << std::get<std::string>(reopened);
        const auto opened = std::get<std::shared_ptr<LightClient>>(reopened);
        EXPECT_TRUE(opened->file_events().plain_copies.empty());
        EXPECT_TRUE(opened->file_events().empty());
        EXPECT_FALSE(fs::exists(leftover));
        if (c.linked) {
            EXPECT_EQ(bytes_of(elsewhere), plain);
            fs::remove(elsewhere);
        }
    }
}

// What stands at the name of a temporary file, or is put there by another process once the save
// has made the file, is never written through and never renamed over the wallet: a link loses
// its name and keeps its target's bytes, a FIFO does not hold the save up, a folder with content
// is moved aside whole and the save says so. The wallet's name stays a regular file that opens.
TEST_F(LightClientFiles, NothingAtATemporaryNameIsWrittenThroughOrTakesTheWalletsName) {
    auto client = saved_twice();
    ASSERT_TRUE(client);
    const auto folder = w.parent_path();
    const auto outside = folder.parent_path() / "a file of the user's";
    const std::string outside_bytes = "the user's own bytes";
    enum class Kind { Symlink, HardLink, Fifo, EmptyFolder, FolderWithFiles };
    const auto plant = [&](Kind kind, const fs::path& at) {
        std::error_code ec;
        fs::remove(at, ec);
        switch (kind) {
            case Kind::Symlink: fs::create_symlink(outside, at); break;
            case Kind::HardLink: fs::create_hard_link(outside, at); break;
            case Kind::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
            case Kind::EmptyFolder: fs::create_directory(at); break;
            case Kind::FolderWithFiles:
                fs::create_directory(at);
                write_bytes(at / "inside", "kept");
                break;
        }
    };
    const std::pair<Kind, const char*> kinds[] = {{Kind::Symlink, "a symbolic link"},
                                                  {Kind::HardLink, "a hard link"},
                                                  {Kind::Fifo, "a FIFO"},
                                                  {Kind::EmptyFolder, "an empty folder"},
                                                  {Kind::FolderWithFiles, "a folder with a file in it"}};
    for (const char* temporary : {"dat.tmp", "dat.bak.tmp"}) {
        const auto at = wallet_companion(config, temporary);
        for (const auto& [kind, what] : kinds) {
            for (const bool after_the_open : {false, true}) {
                SCOPED_TRACE(std::string(what) + " at " + temporary + (after_the_open ? ", once made" : ", before"));
                write_bytes(outside, outside_bytes);
                int planted = 0;
                if (after_the_open) {
                    set_made_hook([&](const fs::path& made) {
                        if (made == at && planted++ == 0) plant(kind, at);
                    });
                } else {
                    plant(kind, at);
                }
                const auto before = bytes_of(w);
                const auto error = client->save();
                set_made_hook(nullptr);
                ASSERT_FALSE(error) << *error;
                const auto events = client->take_save_events_json();

                const auto kept_outside = bytes_of(outside);
                EXPECT_EQ(std::string(kept_outside.begin(), kept_outside.end()), outside_bytes);
                struct stat st {};
                ASSERT_EQ(::lstat(w.c_str(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_nlink, 1u);
                ASSERT_EQ(::lstat(b.c_str(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(bytes_of(b), before) << "the backup was written";
                EXPECT_FALSE(fs::exists(fs::symlink_status(at))) << "nothing is left at the temporary name";
                auto reopened = LightClient::read_from_disk(config);
                ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(reopened))
                    << std::get<std::string>(reopened);
                EXPECT_TRUE(std::get<std::shared_ptr<LightClient>>(reopened)->file_events().empty());

                const auto aside = files_starting(folder, at.filename().string() + ".kept-");
                if (kind == Kind::FolderWithFiles) {
                    ASSERT_EQ(aside.size(), 1u);
                    const auto inside = bytes_of(aside[0] / "inside");
                    EXPECT_EQ(std::string(inside.begin(), inside.end()), "kept");
                    ASSERT_TRUE(events.is_object());
                    ASSERT_EQ(events["moved_aside"].size(), 1u);
                    EXPECT_EQ(events["moved_aside"][0], aside[0].string());
                    EXPECT_FALSE(events.contains("backup_error"));
                    fs::remove_all(aside[0]);
                } else {
                    EXPECT_TRUE(aside.empty());
                    EXPECT_TRUE(events.is_null()) << events.dump();
                }
                fs::remove(outside);
            }
        }
    }
}

// What stands at the wallet file's or its backup's name in place of the wallet's own file is
// never read, kept aside or made private: it loses the name, the wallet opens from the other, and
// the open says which names were freed.
TEST_F(LightClientFiles, NothingPlantedAtTheWalletsNamesIsReadOrKeptAside) {
    ASSERT_TRUE(saved_twice());
    const auto file_bytes = bytes_of(w);
    const auto backup_bytes = bytes_of(b);
    const auto folder = w.parent_path();
    const auto outside = folder.parent_path() / "outside";
    for (const auto& at : {w, b}) {
        for (const zentara::test::PlantedKind& kind : zentara::test::plantedKinds()) {
            SCOPED_TRACE(std::string(kind.what) + " at " + at.filename().string());
            for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
            write_bytes(w, std::string(file_bytes.begin(), file_bytes.end()));
            write_bytes(b, std::string(backup_bytes.begin(), backup_bytes.end()));
            const zentara::test::PlantedName planted(kind.kind, at, outside);

            auto opened = LightClient::read_from_disk(config);
            ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(opened))
                << std::get<std::string>(opened);
            EXPECT_TRUE(planted.leftAlone());
            struct stat st {};
            ASSERT_EQ(::lstat(w.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_nlink, 1u);
            EXPECT_TRUE(files_starting(folder, w.filename().string() + ".corrupt-").empty());

            const auto& events = std::get<std::shared_ptr<LightClient>>(opened)->file_events();
            const auto aside = files_starting(folder, at.filename().string() + ".kept-");
            const bool folder_planted = kind.kind == zentara::test::Planted::FolderWithFile ||
                                        kind.kind == zentara::test::Planted::EmptyFolder;
            if (at == b && folder_planted) {
                // Left for the saves, whose backups it makes fail.
                EXPECT_TRUE(fs::is_directory(fs::symlink_status(b)));
                EXPECT_TRUE(events.not_own.empty());
                EXPECT_TRUE(events.moved_aside.empty());
            } else if (kind.kind == zentara::test::Planted::FolderWithFile) {
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_EQ(events.moved_aside, std::vector<fs::path>{aside[0]});
                EXPECT_TRUE(events.not_own.empty());
            } else if (kind.kind == zentara::test::Planted::EmptyFolder) {
                EXPECT_TRUE(events.not_own.empty());
                EXPECT_TRUE(events.moved_aside.empty());
            } else {
                EXPECT_EQ(events.not_own, std::vector<fs::path>{at});
                EXPECT_TRUE(aside.empty());
            }
        }
    }

    // Nothing of the wallet's own at either name: no wallet, and the answer names what was freed.
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    const zentara::test::PlantedName at_file(zentara::test::Planted::HardLink, w, outside);
    const zentara::test::PlantedName at_backup(zentara::test::Planted::Symlink, b, outside);
    auto opened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    const auto& error = std::get<std::string>(opened);
    EXPECT_EQ(error.rfind("Cannot read wallet. No file at " + w.string() + "\nWallet files: ", 0), 0u) << error;
    const auto events = Json::parse(error.substr(error.find('{')));
    EXPECT_EQ(events["not_own"], Json::array({w.string(), b.string()}));
    EXPECT_TRUE(at_file.leftAlone());
    EXPECT_TRUE(at_backup.leftAlone());
    EXPECT_FALSE(fs::exists(fs::symlink_status(w)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(b)));
}

// A backup that cannot be written leaves the save whole, and is said: the save's events carry
// the reason until they are taken.
TEST_F(LightClientFiles, ABackupThatCouldNotBeWrittenIsReported) {
    auto client = saved_twice();
    ASSERT_TRUE(client);
    const auto bt = wallet_companion(config, "dat.bak.tmp");
    const auto before = bytes_of(b);
    // Whenever the backup's temporary file is made, another process takes its name.
    set_made_hook([&](const fs::path& made) {
        if (made != bt) return;
        fs::remove(made);
        fs::create_symlink(w, made);
    });
    const auto error = client->save();
    set_made_hook(nullptr);
    ASSERT_FALSE(error) << *error;
    const auto events = client->take_save_events_json();
    ASSERT_TRUE(events.is_object());
    ASSERT_TRUE(events.contains("backup_error"));
    EXPECT_NE(events["backup_error"].get<std::string>().find("took the place"), std::string::npos) << events.dump();
    EXPECT_EQ(bytes_of(b), before) << "the old backup stays whole";
    EXPECT_TRUE(client->take_save_events_json().is_null()) << "told once";
    fs::remove(bt);
    // Written again: said once, so that a failure after it is told anew.
    ASSERT_FALSE(client->save());
    EXPECT_EQ(client->take_save_events_json(), Json({{"backup_written", true}}));
    ASSERT_FALSE(client->save());
    EXPECT_TRUE(client->take_save_events_json().is_null()) << "a backup written as usual is nothing to tell";

    // Failing, then written, between two looks: only that it is written again; written, then
    // failing: both.
    const auto failNext = [&] {
        set_made_hook([&](const fs::path& made) {
            if (made != bt) return;
            fs::remove(made);
            fs::create_symlink(w, made);
        });
    };
    failNext();
    ASSERT_FALSE(client->save());
    set_made_hook(nullptr);
    fs::remove(bt);
    ASSERT_FALSE(client->save());
    EXPECT_EQ(client->take_save_events_json(), Json({{"backup_written", true}}));
    failNext();
    ASSERT_FALSE(client->save());
    set_made_hook(nullptr);
    fs::remove(bt);
    ASSERT_FALSE(client->save());
    failNext();
    ASSERT_FALSE(client->save());
    set_made_hook(nullptr);
    fs::remove(bt);
    const auto both = client->take_save_events_json();
    EXPECT_TRUE(both.contains("backup_error")) << both.dump();
    EXPECT_EQ(both.value("backup_written", false), true) << both.dump();
}

// Each way a backup fails is reported with its reason as a word, and the system's error number
// where the system refused: the program says it in the user's words without reading the text.
TEST_F(LightClientFiles, ABackupFailureCarriesItsReasonAsAWord) {
    const auto bt = wallet_companion(config, "dat.bak.tmp");
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* reason;
        int os_error;
    };
    const Case cases[] = {
        {"another file takes the temporary name",
         [&] {
             set_made_hook([&](const fs::path& made) {
                 if (made != bt) return;
                 fs::remove(made);
                 fs::create_symlink(w, made);
             });
         },
         "replaced", 0},
        {"a folder with content stands at the backup's name",
         [&] {
             fs::remove(b);
             fs::create_directory(b);
             write_bytes(b / "inside", "kept");
         },
         "os_error", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = saved_twice();
        ASSERT_TRUE(client);
        client->take_save_events_json();
        c.plant();
        const auto error = client->save();
        set_made_hook(nullptr);
        ASSERT_FALSE(error) << *error;
        const auto events = client->take_save_events_json();
        ASSERT_TRUE(events.is_object());
        ASSERT_TRUE(events.contains("backup_error")) << events.dump();
        EXPECT_EQ(events.value("backup_error_reason", ""), c.reason) << events.dump();
        EXPECT_EQ(events.value("backup_os_error", 0), c.os_error) << events.dump();
        // The next case restores a wallet of its own.
        client.reset();
        fs::remove(bt);
        fs::remove_all(b);
        fs::remove(w);
    }
}

// A wallet paid 200000 mottis in one note, synced, and saved twice: the file and its backup
// hold the same sound wallet.
class DamagedWalletFiles : public LightClientFiles {
protected:
    void SetUp() override {
        client = test::restore(config);
        ASSERT_TRUE(client);
        server.queue_sapling_payment(test::first_zaddr(*client), kPaid);
        for (int i = 0; i < 6; ++i) server.mine_block();
        ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
        ASSERT_FALSE(client->save());
        ASSERT_FALSE(client->save());
        {
            auto wallet = client->wallet().read();
            auto txs = wallet->txs().read();
            ASSERT_EQ(txs->size(), 1u);
            note = txs->begin()->second.notes.at(0).note;
        }
        good = bytes_of(w);
        ASSERT_EQ(bytes_of(b), good);
    }

    // The file's bytes with the note's value raised by `by` mottis: its value is stored just
    // before its randomness, which no other record holds.
    std::vector<std::uint8_t> value_changed(std::vector<std::uint8_t> bytes, std::uint64_t by = 1) const {
        std::vector<std::uint8_t> field;
        lightwallet::write_u64(field, note.value);
        const auto rcm = note.rcm.toBytes();
        field.insert(field.end(), rcm.begin(), rcm.end());
        const auto at = std::search(bytes.begin(), bytes.end(), field.begin(), field.end());
        EXPECT_NE(at, bytes.end());
        EXPECT_EQ(std::search(at + 1, bytes.end(), field.begin(), field.end()), bytes.end());
        std::vector<std::uint8_t> value;
        lightwallet::write_u64(value, note.value + by);
        std::copy(value.begin(), value.end(), at);
        return bytes;
    }

    static void write_all(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        ASSERT_FALSE(write_file_synced(path, bytes));
    }

    static std::uint64_t balance(const LightClient& opened) {
        auto wallet = opened.wallet().read();
        return wallet->zbalance();
    }

    static std::shared_ptr<LightClient> opened(const LightClient::Created& created) {
        if (auto* error = std::get_if<std::string>(&created)) {
            ADD_FAILURE() << *error;
            return nullptr;
        }
        return std::get<std::shared_ptr<LightClient>>(created);
    }

    static constexpr std::uint64_t kPaid = 200000;
    std::shared_ptr<LightClient> client;
    sapling::Note note;
    std::vector<std::uint8_t> good;
};

TEST_F(DamagedWalletFiles, OneMottiInANoteFailsTheCheckAndTheBackupTakesItsPlace) {
    const auto damaged = value_changed(good);
    write_all(w, damaged);
    {
        // The damage parses: only the check sees it.
        sapling::SpanReader reader(damaged);
        auto read = lightwallet::LightWallet::read(reader, config);
        ASSERT_TRUE(read);
        EXPECT_EQ(read.value()->zbalance(), kPaid + 1);
        EXPECT_FALSE(lightwallet::check_integrity(*read.value()).sound());
    }

    auto reopened = opened(LightClient::read_from_disk(config));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(balance(*reopened), kPaid);
    const auto& events = reopened->file_events();
    EXPECT_EQ(events.restored_from, b);
    EXPECT_NE(events.problem.find("integrity check"), std::string::npos) << events.problem;
    EXPECT_FALSE(events.rebuilding);
    ASSERT_EQ(events.kept.size(), 1u);
    EXPECT_EQ(bytes_of(events.kept[0]), damaged);
    EXPECT_EQ(mode_of(events.kept[0]), 0600u);
    EXPECT_EQ(bytes_of(w), good);

    // The damaged file never becomes the backup.
    ASSERT_FALSE(reopened->save());
    EXPECT_EQ(bytes_of(b), good);
    EXPECT_EQ(bytes_of(events.kept[0]), damaged);
}

TEST_F(DamagedWalletFiles, DamageTheBackupAlsoHoldsIsRepairedFromTheKeysByARescan) {
    struct Case {
        const char* name;
        bool file_missing;
        bool backup_missing;
    };
    for (const auto& c : {Case{"file and backup damaged", false, false}, Case{"file missing, backup damaged", true, false},
                          Case{"file damaged, no backup", false, true}}) {
        SCOPED_TRACE(c.name);
        const auto damaged = value_changed(good, 7);
        if (c.file_missing) {
            fs::remove(w);
        } else {
            write_all(w, damaged);
        }
        if (c.backup_missing) {
            fs::remove(b);
        } else {
            write_all(b, damaged);
        }

        auto reopened = opened(LightClient::read_from_disk(config));
        ASSERT_TRUE(reopened);
        const auto& events = reopened->file_events();
        EXPECT_TRUE(events.rebuilding);
        EXPECT_EQ(events.kept.size(), c.file_missing || c.backup_missing ? 1u : 2u);
        for (const auto& kept : events.kept) EXPECT_EQ(bytes_of(kept), damaged) << kept;
        // Saved at once, without the chain's data and without a backup of the damaged file.
        EXPECT_TRUE(fs::exists(w));
        EXPECT_FALSE(fs::exists(b));
        EXPECT_EQ(balance(*reopened), 0u);
        EXPECT_EQ(test::first_zaddr(*reopened), test::first_zaddr(*client));
        ASSERT_TRUE(std::holds_alternative<Json>(reopened->sync(false)));
        EXPECT_EQ(balance(*reopened), kPaid);
        ASSERT_FALSE(reopened->save());
        good = bytes_of(w);
        ASSERT_FALSE(reopened->save());
        for (const auto& kept : events.kept) fs::remove(kept);
    }
}

TEST_F(DamagedWalletFiles, ABackupLackingTheFilesNewestKeyDoesNotReplaceIt) {
    auto made = client->new_address("zs");
    ASSERT_TRUE(std::holds_alternative<Json>(made)) << std::get<std::string>(made);
    const auto address = std::get<Json>(made)[0].get<std::string>();
    const auto backup = bytes_of(b);
    write_all(w, value_changed(bytes_of(w)));

    auto reopened = opened(LightClient::read_from_disk(config));
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->file_events().rebuilding);
    EXPECT_FALSE(reopened->file_events().restored_from);
    const auto addresses = reopened->wallet().read()->all_zaddresses();
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), address), addresses.end());
    // The older backup is sound: it stays until the next save rotates it.
    EXPECT_EQ(bytes_of(b), backup);
}

TEST_F(DamagedWalletFiles, AFileChangedOnDiskSinceItWasReadIsNotMadeTheBackup) {
    auto reopened = opened(LightClient::read_from_disk(config));
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->file_events().empty());
    const auto changed = value_changed(good);
    write_all(w, changed);
    ASSERT_FALSE(reopened->save());
    EXPECT_EQ(bytes_of(b), good);
    const auto aside = files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.changed-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes_of(aside[0]), changed);
    // What the client wrote is known again: the next save keeps it as the backup.
    const auto written = bytes_of(w);
    ASSERT_FALSE(reopened->save());
    EXPECT_EQ(bytes_of(b), written);
}

// A process that opens the wallet (recovering it when its file is damaged) and then adds
// addresses, each saved before it is reported, is killed at a random moment, again and again:
// what is left always opens as a sound wallet with every address it reported, and a damaged
// file is never lost.
TEST_F(DamagedWalletFiles, AKillAtAnyMomentLeavesASoundWalletAndLosesNothing) {
    std::mt19937 random(48);
    std::size_t reported = 0;
    const auto pipe_pair = [] {
        std::array<int, 2> ends{};
        EXPECT_EQ(::pipe(ends.data()), 0);
        return ends;
    };
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::uint8_t> damaged;
        if (round % 4 == 3) {
            damaged = value_changed(bytes_of(w));
            write_all(w, damaged);
        }
        auto ends = pipe_pair();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ends[0]);
            auto created = LightClient::read_from_disk(config);
            if (!std::holds_alternative<std::shared_ptr<LightClient>>(created)) ::_exit(2);
            auto client = std::get<std::shared_ptr<LightClient>>(created);
            for (;;) {
                if (!std::holds_alternative<Json>(client->new_address("zs"))) ::_exit(3);
                const std::uint32_t count = static_cast<std::uint32_t>(client->wallet().read()->all_zaddresses().size());
                if (::write(ends[1], &count, sizeof count) != sizeof count) ::_exit(4);
            }
        }
        ::close(ends[1]);
        // Odd rounds kill only after the first address came back, so some rounds report however
        // slowly the machine runs; the others kill at any moment, opening and recovery included.
        if (round % 2 == 1) {
            std::uint32_t first = 0;
            if (::read(ends[0], &first, sizeof first) == sizeof first) reported = std::max<std::size_t>(reported, first);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(5000 + random() % 60000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
        std::uint32_t count = 0;
        while (::read(ends[0], &count, sizeof count) == sizeof count) reported = std::max<std::size_t>(reported, count);
        ::close(ends[0]);

        // The backup is whole at every moment: the old one or the new one, never cut short.
        {
            ASSERT_TRUE(fs::exists(b));
            const auto backup = bytes_of(b);
            sapling::SpanReader reader(backup);
            auto read = lightwallet::LightWallet::read(reader, config);
            ASSERT_TRUE(read) << "a backup of " << backup.size() << " bytes: " << read.error().message;
            EXPECT_TRUE(lightwallet::check_integrity(*read.value()).sound());
        }

        auto reopened = opened(LightClient::read_from_disk(config));
        ASSERT_TRUE(reopened);
        EXPECT_FALSE(fs::exists(wallet_companion(config, "dat.tmp")));
        EXPECT_FALSE(fs::exists(wallet_companion(config, "dat.bak.tmp")));
        {
            auto wallet = reopened->wallet().read();
            EXPECT_TRUE(lightwallet::check_integrity(*wallet).sound());
            EXPECT_GE(wallet->all_zaddresses().size(), reported);
        }
        // A damaged file whose backup lacks its newest address is rebuilt from its keys: the
        // payment comes back with a rescan.
        if (balance(*reopened) != kPaid) {
            ASSERT_TRUE(std::holds_alternative<Json>(reopened->sync(false)));
        }
        EXPECT_EQ(balance(*reopened), kPaid);
        ASSERT_FALSE(reopened->save());
        ASSERT_FALSE(reopened->save());
        if (!damaged.empty()) {
            bool kept = false;
            for (const auto& path : files_starting(w.parent_path(), "hollinzentaralite-wallet.dat.corrupt-")) {
                kept = kept || bytes_of(path) == damaged;
            }
            EXPECT_TRUE(kept);
        }
    }
    EXPECT_GT(reported, 0u);
}

TEST_F(LightClientFiles, ANewWalletBesideALoneBackupKeepsTheBackupAside) {
    struct Case {
        const char* name;
        std::function<LightClient::Created()> create;
    };
    const std::vector<Case> cases{
        {"create", [&] { return LightClient::create_new(config, 120); }},
        {"restore", [&] { return LightClient::new_from_phrase(test::phrase(3), config, 0, 0, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lay_files(std::nullopt, "the only copy");
        auto created = c.create();
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(created)) << std::get<std::string>(created);
        auto client = std::get<std::shared_ptr<LightClient>>(created);
        ASSERT_EQ(client->file_events().kept.size(), 1u);
        const auto kept = client->file_events().kept[0];
        EXPECT_EQ(kept.filename().string().rfind("hollinzentaralite-wallet.dat.bak.replaced-", 0), 0u) << kept;
        ASSERT_FALSE(client->save());
        ASSERT_FALSE(client->save());
        const auto bytes = bytes_of(kept);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the only copy");
        EXPECT_EQ(mode_of(kept), 0600u);
    }
}

}  // namespace
}  // namespace lightclient
