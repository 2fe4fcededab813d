/*
 * Exercises an installer that downloads a chain archive, checks it against published digests and
 * puts its chain data into a node's data folder. The text, name and digest helpers are called
 * directly; the other tests run installs against a simulated web service. There publish sets what
 * the server offers, and runToEnd or a Bootstrap held by the test does the work in the background.
 * The outcome is read from the polled progress, the log and the files left behind, so archive and
 * old files have to be in place before start.
 */
#include "services/bootstrap.h"

#include <sodium.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "services/websvc_sim.h"
#include "support/log_capture.h"
#include "support/planted_names.h"
#include "support/test_env.h"
#include "util/release_verify.h"

namespace zentara::services {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;


TEST(BootstrapTexts, SizesAreWrittenInTheirUnit) {
    struct Case {
        double bytes;
        const char* text;
    };
    // Units step by 1024: 1023 is still written in whole bytes, 1024 is 1.00 KB. TB is the last
    // unit, so 2^50 bytes read 1024.00 TB and do not move on to a larger one.
    const Case cases[] = {{0, "0 B"},          {1023, "1023 B"},       {1024, "1.00 KB"},
                          {1536, "1.50 KB"},   {1048576, "1.00 MB"},   {1125899906842624.0, "1024.00 TB"}};
    for (const auto& c : cases) EXPECT_EQ(Bootstrap::formatBytes(c.bytes), c.text) << c.bytes;
}

TEST(BootstrapTexts, TheChecksumIsTheCompanionsFirstWord) {
    // Leading blanks and the file name after the digest are dropped, and the digest is lowercased
    // so that a server may publish it in either case. A companion file with nothing but blanks
    // gives an empty text.
    EXPECT_EQ(Bootstrap::parseChecksumFile("  ABCdef01  ZENTARA.zip\n"), "abcdef01");
    EXPECT_EQ(Bootstrap::parseChecksumFile(" \n\t "), "");
    EXPECT_EQ(Bootstrap::parseChecksumFile(""), "");
}

TEST(BootstrapEntries, UnsafeNamesAreRefused) {
    // Refused are empty names, absolute paths, drive prefixes and a ".." component, with either
    // kind of slash. The last one, blocks/.., is refused although it would not leave the target
    // folder.
    for (const char* name : {"../x", "a/../../x", "/etc/x", "\\evil", "C:/x", "c:x", "..\\x", "", "blocks/.."}) {
        EXPECT_FALSE(Bootstrap::isSafeEntryName(name)) << name;
    }
    // Two dots inside a component, as in x..y, are no step to the parent. A leading "./", a
    // doubled slash and the trailing slash of a folder are accepted too.
    for (const char* name : {"./x", "a//b", "x..y", "blocks/blk00000.dat", "chainstate/"}) {
        EXPECT_TRUE(Bootstrap::isSafeEntryName(name)) << name;
    }
    EXPECT_TRUE(Bootstrap::isChainDataEntry("blocks/blk00000.dat"));
    EXPECT_TRUE(Bootstrap::isChainDataEntry("notarizations/"));
    EXPECT_FALSE(Bootstrap::isChainDataEntry("ZENTARA.conf"));
    // The whole first component has to match, so a name that merely begins with "blocks" is not
    // chain data.
    EXPECT_FALSE(Bootstrap::isChainDataEntry("blocksx/a"));
}

// RFC 1321, appendix A.5.
TEST(BootstrapMd5, TheRfcTestSuite) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // The last two inputs need a second 64-byte block: 62 bytes leave no room for the padding byte
    // and the eight length bytes (62 + 9 = 71), and 80 bytes exceed one block by themselves.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5Hex(c.input), c.digest) << c.input;
}

std::string sha256Hex(const std::string& bytes) {
    return util::sha256Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A zip archive of the given entries (a name ending in "/" is a folder), in this order.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path path = test::makeTempDir("zip") / "archive.zip";
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : entries) {
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_RAW);
            continue;
        }
        // The final 0 tells libzip not to take ownership of the bytes. It reads them only when
        // zip_close writes the archive, so the entries must stay alive until then; iterating by
        // reference over the caller's vector ensures that, where a copy made per pass would
        // dangle.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW);
    }
    // The archive reaches the disk only with the close, so the file can't be read back before it.
    zip_close(zip);
    return test::readFile(path);
}

class BootstrapRun : public test::WebSvcSuite {
protected:
    void SetUp() override {
        test::WebSvcSuite::SetUp();
        // The data folder sits one level below the temporary one, which lets tests look next to it
        // for files that got out and keep an outside file there.
        dataDir_ = test::makeTempDir("node") / "ZENTARA";
        fs::create_directories(dataDir_);
    }

    // The options travel with the archive: sha256 and md5 are the texts of the companion files,
    // ranges and the stall values shape the transfer. A digest that is left out is not published.
    void publish(const std::string& archive, nlohmann::json options = nlohmann::json::object()) {
        options["base64"] = test::base64Of(archive);
        sim_->control("/control/bootstrap", options);
    }

    std::string url() const { return sim_->httpUrl() + "/ZENTARA.zip"; }
    // Has to be the name the installer downloads to, since tests plant partial files here and
    // check whether the archive was kept or deleted.
    fs::path archivePath() const { return dataDir_ / "bootstrap_tmp.zip"; }

    // Success, failure and cancellation all count as finished, so the state or the error still has
    // to be checked afterwards.
    static bool finished(const Bootstrap& b) { return test::waitFor([&] { return b.isFinished(); }); }

    // A whole run with no node in the way; its last progress.
    BootstrapProgress runToEnd() {
        Bootstrap bootstrap([] { return false; });
        bootstrap.start(dataDir_.string(), url());
        // A fatal ASSERT can't be used in a function that returns a value. After a timeout the
        // last progress is still returned, and the caller's own checks show where the run stood.
        EXPECT_TRUE(finished(bootstrap));
        return bootstrap.getProgress();
    }

    // Plants an earlier install: two chain folders and peers.dat, which a successful run clears
    // away, and a config and a wallet, which it has to keep byte for byte.
    void oldChain() {
        test::writeFile(dataDir_ / "blocks" / "old.dat", "old block");
        test::writeFile(dataDir_ / "chainstate" / "old.ldb", "old state");
        test::writeFile(dataDir_ / "peers.dat", "peers");
        test::writeFile(dataDir_ / "ZENTARA.conf", "rpcuser=keep\nrpcpassword=keep\n");
        test::writeFile(dataDir_ / "wallet.dat", "the user's wallet");
    }

    fs::path dataDir_;
};

// The config and wallet entries differ from what oldChain writes, so unpacking either of them
// would show in the file's bytes.
const std::vector<std::pair<std::string, std::string>> kChainEntries = {
    {"blocks/", ""},
    {"blocks/blk00000.dat", "new block bytes"},
    {"chainstate/000001.ldb", "new chain state"},
    {"ZENTARA.conf", "rpcuser=attacker\nrpcpassword=attacker\n"},
    {"wallet.dat", "not the user's wallet"},
    {"notarizations/000001.ldb", "notarization"},
};

TEST_F(BootstrapRun, AVerifiedArchiveReplacesOnlyTheChainData) {
    const std::string archive = makeZip(kChainEntries);
    // An uppercase digest followed by a file name: the run passes only if the companion text is
    // cut and lowercased before it is compared.
    std::string upper = sha256Hex(archive);
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    publish(archive, {{"sha256", upper + "  ZENTARA.zip\n"}, {"md5", md5Hex(archive) + "  ZENTARA.zip\n"}});
    oldChain();
    test::LogCapture log;
    const auto progress = runToEnd();
    EXPECT_EQ(progress.state, static_cast<int32_t>(Bootstrap::State::Done)) << progress.status;
    EXPECT_EQ(progress.status, "Bootstrap complete!");
    EXPECT_EQ(progress.error, "");
    EXPECT_EQ(test::readFile(dataDir_ / "blocks" / "blk00000.dat"), "new block bytes");
    EXPECT_EQ(test::readFile(dataDir_ / "chainstate" / "000001.ldb"), "new chain state");
    EXPECT_EQ(test::readFile(dataDir_ / "notarizations" / "000001.ldb"), "notarization");
    EXPECT_FALSE(fs::exists(dataDir_ / "blocks" / "old.dat"));
    EXPECT_FALSE(fs::exists(dataDir_ / "chainstate" / "old.ldb"));
    // peers.dat goes although the archive brings no replacement for it.
    EXPECT_FALSE(fs::exists(dataDir_ / "peers.dat"));
    EXPECT_EQ(test::readFile(dataDir_ / "ZENTARA.conf"), "rpcuser=keep\nrpcpassword=keep\n");
    EXPECT_EQ(test::readFile(dataDir_ / "wallet.dat"), "the user's wallet");
    // A completed run leaves neither the archive nor its two working folders behind.
    EXPECT_FALSE(fs::exists(archivePath()));
    EXPECT_FALSE(fs::exists(dataDir_ / "bootstrap_staging"));
    EXPECT_FALSE(fs::exists(dataDir_ / "bootstrap_previous"));
    // The log gives different reasons: the config merely isn't chain data, while the wallet has a
    // protection of its own.
    EXPECT_TRUE(log.has("[Bootstrap] Skipping ZENTARA.conf (not chain data)"));
    EXPECT_TRUE(log.has("[Bootstrap] Skipping wallet.dat (protected)"));
    EXPECT_TRUE(log.has("[Bootstrap] SHA-256 verified: " + sha256Hex(archive)));
    EXPECT_TRUE(log.has("[Bootstrap] MD5 verified: " + md5Hex(archive)));
}

TEST_F(BootstrapRun, AnUnsafeNameAnywhereLeavesTheOldChainWhole) {
    std::vector<std::pair<std::string, std::string>> entries = kChainEntries;
    // The bad name comes after valid chain entries, so the old chain stays whole only if nothing
    // is replaced before the entire archive has been gone through.
    entries.push_back({"../x", "escape"});
    const std::string archive = makeZip(entries);
    // The digest matches, so verification passes and the failure has to come from the extraction.
    publish(archive, {{"sha256", sha256Hex(archive)}});
    oldChain();
    test::LogCapture log;
    const auto progress = runToEnd();
    EXPECT_EQ(progress.state, static_cast<int32_t>(Bootstrap::State::Failed));
    EXPECT_EQ(progress.error, "Extraction failed \xE2\x80\x94 zip file may be corrupted");
    EXPECT_TRUE(log.has("[Bootstrap] Unsafe archive path rejected: ../x"));
    EXPECT_EQ(test::readFile(dataDir_ / "blocks" / "old.dat"), "old block");
    EXPECT_EQ(test::readFile(dataDir_ / "chainstate" / "old.ldb"), "old state");
    EXPECT_TRUE(fs::exists(dataDir_ / "peers.dat"));
    EXPECT_FALSE(fs::exists(dataDir_ / "blocks" / "blk00000.dat"));
    EXPECT_FALSE(fs::exists(dataDir_.parent_path() / "x"));
    // The archive passed its checksum, so a failed extraction leaves it on disk.
    EXPECT_TRUE(fs::exists(archivePath()));
}

TEST_F(BootstrapRun, AnArchiveWithoutAPublishedChecksumIsRefusedAndDeleted) {
    publish(makeZip(kChainEntries));
    oldChain();
    EXPECT_EQ(runToEnd().error,
              "Verification failed: no checksum was published for the bootstrap. Refusing to install an unverified "
              "archive.");
    // An archive that could not be verified is deleted, so that a later start can't resume from
    // it.
    EXPECT_FALSE(fs::exists(archivePath()));
    EXPECT_EQ(test::readFile(dataDir_ / "blocks" / "old.dat"), "old block");
}

TEST_F(BootstrapRun, AMismatchShowsBothDigestPrefixes) {
    const std::string archive = makeZip(kChainEntries);
    // 64 hex digits form a proper SHA-256 text, so the run fails at the comparison and not for
    // want of a checksum. The message shows the first 16 digits of each digest.
    const std::string wrong(64, 'a');
    publish(archive, {{"sha256", wrong}});
    EXPECT_EQ(runToEnd().error,
              "SHA-256 mismatch \xE2\x80\x94 the server's checksum file may be out of date.\nExpected: aaaaaaaaaaaaaaaa"
              "...\nGot:      " +
                  sha256Hex(archive).substr(0, 16) + "...\nTry again or use a fresh download.");
    EXPECT_FALSE(fs::exists(archivePath()));
}

// The download is never written through what stands at the archive's name in place of a file of
// its own: that loses the name, the outside file keeps its bytes and mode, and the run ends whole.
TEST_F(BootstrapRun, NothingPlantedAtTheArchivesNameIsWrittenThrough) {
    const std::string archive = makeZip(kChainEntries);
    publish(archive, {{"sha256", sha256Hex(archive) + "  ZENTARA.zip\n"}, {"md5", md5Hex(archive) + "  ZENTARA.zip\n"}});
    // The kinds share one data folder, so from the second pass on the install also has to replace
    // the chain of the pass before.
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, archivePath(), dataDir_.parent_path() / "outside");
        const auto progress = runToEnd();
        EXPECT_EQ(progress.state, static_cast<int32_t>(Bootstrap::State::Done)) << progress.status << progress.error;
        EXPECT_EQ(test::readFile(dataDir_ / "blocks" / "blk00000.dat"), "new block bytes");
        EXPECT_TRUE(planted.leftAlone());
        // symlink_status does not follow links, so a link whose target is missing would still be
        // noticed here; a plain exists on the path would overlook it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(archivePath())));
        for (const auto& entry : fs::directory_iterator(dataDir_)) {
            // rfind from position 0 is a test for the prefix. Whatever was set aside under such a
            // name is removed, so that it doesn't carry over into the next kind.
            if (entry.path().filename().string().rfind("bootstrap_tmp.zip.kept-", 0) == 0) fs::remove_all(entry.path());
        }
    }
}

TEST_F(BootstrapRun, APartialDownloadResumesWithWholeFileFigures) {
    std::string archive(1000, '\0');
    // A running alphabet ties each byte to its position, so a resume joined at a wrong offset
    // would show when the file is compared. The bytes are no zip, which doesn't matter as the run
    // is cancelled during the download.
    for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>('a' + i % 26);
    // Held at half way for longer than the test runs; the cancel lets go of it.
    publish(archive, {{"stall_after", 500}, {"stall_ms", 600000}});
    test::writeFile(archivePath(), archive.substr(0, 100));
    test::LogCapture log;
    Bootstrap bootstrap([] { return false; });
    bootstrap.start(dataDir_.string(), url());
    EXPECT_TRUE(test::waitFor([&] {
        // Either text is accepted, because polling can miss the short resume message and first see
        // the transfer already held.
        const std::string status = bootstrap.getProgress().status;
        return status == "Resuming download (100 B already on disk)..." || status == "500 B / 1000 B";
    }));
    ASSERT_TRUE(test::waitFor([&] { return bootstrap.getProgress().status == "500 B / 1000 B"; }));
    const auto progress = bootstrap.getProgress();
    // The figures cover the whole file: 500 of 1000 bytes are 50 percent, although only 400 of
    // them came over the network in this run.
    EXPECT_FLOAT_EQ(progress.percent, 50.0f);
    EXPECT_DOUBLE_EQ(progress.current, 500.0);
    EXPECT_DOUBLE_EQ(progress.total, 1000.0);
    EXPECT_TRUE(log.has("[Bootstrap] Resuming download from byte 100"));
    const auto requests = sim_->requestsTo("/ZENTARA.zip");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["method"], "HEAD");
    // Bytes 0 to 99 are on disk, so the open-ended range starts at 100.
    EXPECT_EQ(requests[1]["headers"]["Range"], "bytes=100-");

    bootstrap.cancel();
    ASSERT_TRUE(finished(bootstrap));
    EXPECT_EQ(bootstrap.getProgress().error, "Download cancelled");
    // Cancelling keeps what has arrived: the 100 bytes from before and the 400 fetched now, in
    // order.
    EXPECT_EQ(test::readFile(archivePath()), archive.substr(0, 500));
}

TEST_F(BootstrapRun, AServerWithoutRangesIsDownloadedAgainFromTheStart) {
    const std::string archive = makeZip(kChainEntries);
    publish(archive, {{"ranges", false}, {"sha256", sha256Hex(archive)}});
    // These 100 bytes have to be thrown away. Appending the full reply to them would give a file
    // 100 bytes too long, and its checksum would fail.
    test::writeFile(archivePath(), archive.substr(0, 100));
    test::LogCapture log;
    EXPECT_EQ(runToEnd().status, "Bootstrap complete!");
    EXPECT_TRUE(log.has("[Bootstrap] Server does not support resume, restarting download"));
    EXPECT_EQ(test::readFile(dataDir_ / "blocks" / "blk00000.dat"), "new block bytes");
}

TEST_F(BootstrapRun, NothingIsInstalledWhileTheNodeRuns) {
    const std::string archive = makeZip(kChainEntries);
    publish(archive, {{"sha256", sha256Hex(archive)}});
    oldChain();
    // The callback tells the installer whether the node is running. It says yes for good here, so
    // only the cancel can end the run.
    Bootstrap bootstrap([] { return true; });
    bootstrap.start(dataDir_.string(), url());
    ASSERT_TRUE(test::waitFor([&] { return bootstrap.getProgress().status == "Waiting for daemon to stop..."; }));
    bootstrap.start(dataDir_.string(), url());  // ignored while running
    bootstrap.cancel();
    ASSERT_TRUE(finished(bootstrap));
    EXPECT_EQ(bootstrap.getProgress().error, "Cancelled while waiting for daemon");
    EXPECT_EQ(test::readFile(dataDir_ / "blocks" / "old.dat"), "old block");
    // The wait comes after the download, and cancelling it keeps the archive.
    EXPECT_TRUE(fs::exists(archivePath()));
}

}  // namespace
}  // namespace zentara::services
