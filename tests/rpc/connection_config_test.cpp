/*
 * Checks how a client finds its node's address and credentials. parseConfFile turns a conf file
 * into a ConnectionConfig, autoDetectConfig creates that file when it is absent and takes the
 * cookie where the file gives no password, and smaller helpers amend the file, fall back to the
 * cookie or judge a host. The fixture tests share one data folder under XDG_DATA_HOME, removed
 * before and after each test, so two of them must not run at once on the same data home. Tables
 * that need no detection work in temporary folders instead.
 */
#include "rpc/connection_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "log_counts.h"
#include "node_sim.h"
#include "rpc/rpc_client.h"
#include "support/planted_names.h"
#include "support/test_env.h"

namespace zentara::rpc {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// A final line end adds no empty entry, but blank lines inside the text are kept: "a\n\nb\n" gives
// "a", "" and "b". The line count and indexes checked on the generated file depend on this.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Empty text passes as well, because there is no character to object to, so callers check the
// length separately.
bool isAlnum(const std::string& text) {
    return text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos;
}

// Each test starts without the node's data folder.
class ConnectionConfigTest : public ::testing::Test {
protected:
    // remove_all on a folder that does not exist is no error, so this also works when nothing has
    // created it yet.
    void SetUp() override { fs::remove_all(getDaemonDataDir()); }
    void TearDown() override { fs::remove_all(getDaemonDataDir()); }
};

// XDG_DATA_HOME must be set before this runs: getenv returns null otherwise, and a std::string
// cannot be built from null.
TEST_F(ConnectionConfigTest, DataFolderLiesUnderTheUserDataFolder) {
    const std::string expected = std::string(std::getenv("XDG_DATA_HOME")) + "/Pellin/ZENTARA";
    EXPECT_EQ(getDaemonDataDir(), expected);
    EXPECT_EQ(getDaemonConfPath(), expected + "/ZENTARA.conf");
}

// One conf text with the fields expected from it. Each case states the defaults too, so a line
// that changes a field it has no business with is noticed.
struct ParseCase {
    const char* name;
    std::string content;
    std::string user;
    std::string password;
    std::string host;
    std::string port;
    bool tls;
    AuthSource source;
};

// The key must start in the first column, while blanks around the sign and at the line end are
// dropped: "rpcuser = alice \t\r\n" gives "alice", "  rpcuser=alice" gives nothing. The value
// begins after the first sign, so "rpcpassword=a=b#c" keeps "a=b#c". The last line for a field
// wins even when it turns the field off: "rpctls=1" followed by "rpctls=2" ends as false. A user
// or a password alone is enough for AuthSource::Config.
TEST_F(ConnectionConfigTest, ParseTable) {
    const ParseCase cases[] = {
        {"blanks around the sign", "rpcuser = alice \t\r\n", "alice", "", "127.0.0.1", "21769", false, AuthSource::Config},
        {"indented key ignored", "  rpcuser=alice\n", "", "", "127.0.0.1", "21769", false, AuthSource::Missing},
        {"password keeps = and #", "rpcpassword=a=b#c\n", "", "a=b#c", "127.0.0.1", "21769", false, AuthSource::Config},
        {"quotes kept", "rpcpassword=\"pw\"\n", "", "\"pw\"", "127.0.0.1", "21769", false, AuthSource::Config},
        {"rpcconnect after rpchost wins", "rpchost=a.example\nrpcconnect=b.example\n", "", "", "b.example", "21769", false,
         AuthSource::Missing},
        {"rpchost after rpcconnect wins", "rpcconnect=b.example\nrpchost=a.example\n", "", "", "a.example", "21769", false,
         AuthSource::Missing},
        {"tls yes", "rpctls=Yes\n", "", "", "127.0.0.1", "21769", true, AuthSource::Missing},
        {"tls 2 is false", "rpctls=1\nrpctls=2\n", "", "", "127.0.0.1", "21769", false, AuthSource::Missing},
        {"tls empty is false", "rpctls=on\nrpctls=\n", "", "", "127.0.0.1", "21769", false, AuthSource::Missing},
        {"capital key ignored", "RPCTLS=1\n", "", "", "127.0.0.1", "21769", false, AuthSource::Missing},
        {"other tls keys", "use_tls=true\n", "", "", "127.0.0.1", "21769", true, AuthSource::Missing},
        {"empty port kept", "rpcport=\n", "", "", "127.0.0.1", "", false, AuthSource::Missing},
        {"comments and blank lines", "# rpcuser=x\n\nnot a setting\nrpcport=1234\n", "", "", "127.0.0.1", "1234", false,
         AuthSource::Missing},
        {"indented comment is a key line", "  #rpcuser=x\n", "", "", "127.0.0.1", "21769", false, AuthSource::Missing},
        {"later value wins", "rpcuser=a\nrpcuser=b\n", "b", "", "127.0.0.1", "21769", false, AuthSource::Config},
        {"crlf line ends", "rpcuser=a\r\nrpcpassword=b\r\n", "a", "b", "127.0.0.1", "21769", false, AuthSource::Config},
    };
    const fs::path dir = test::makeTempDir("parse");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "ZENTARA.conf", c.content);
        const ConnectionConfig config = parseConfFile((dir / "ZENTARA.conf").string());
        EXPECT_EQ(config.rpcuser, c.user);
        EXPECT_EQ(config.rpcpassword, c.password);
        EXPECT_EQ(config.host, c.host);
        EXPECT_EQ(config.port, c.port);
        EXPECT_EQ(config.use_tls, c.tls);
        EXPECT_EQ(config.auth_source, c.source);
    }
    // The proxy value keeps its colon and port in one string, and the plaintext switch accepts
    // "YES" in capitals, as rpctls accepts "Yes".
    writeFile(dir / "ZENTARA.conf", "proxy=127.0.0.1:9050\nrpcallowplaintext=YES\n");
    const ConnectionConfig carried = parseConfFile((dir / "ZENTARA.conf").string());
    EXPECT_EQ(carried.proxy, "127.0.0.1:9050");
    EXPECT_TRUE(carried.allow_plaintext);
    // A file that cannot be found is not an exception: the caller gets the defaults, and only
    // auth_source shows that no credentials were read.
    const ConnectionConfig missing = parseConfFile((dir / "absent.conf").string());
    EXPECT_EQ(missing.host, "127.0.0.1");
    EXPECT_EQ(missing.auth_source, AuthSource::Missing);
}

// The first call has to generate the credentials, write them and return the same ones. The second
// call must read them back, since new ones would no longer match a node already started with this
// file.
TEST_F(ConnectionConfigTest, FirstAutoDetectionWritesAPrivateFourteenLineFileAndLeavesItAlone) {
    // The capture must exist before the detection, because messages logged earlier do not reach
    // it.
    test::LogCapture log;
    const ConnectionConfig config = autoDetectConfig();
    const std::string path = getDaemonConfPath();
    ASSERT_TRUE(fs::exists(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also carries. What remains must be read and
    // write for the owner and nothing for anyone else, as the file holds the password.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string content = readFile(path);
    const auto lines = linesOf(content);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "# Zentara configuration file");
    EXPECT_EQ(lines[1], "# Auto-generated by Zentara Wallet");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[5], "rpcport=21769");
    EXPECT_EQ(lines[6], "server=1");
    EXPECT_EQ(lines[7], "txindex=1");
    EXPECT_EQ(lines[8], "exportdir=" + getDaemonDataDir());
    EXPECT_EQ(lines[9], "experimentalfeatures=1");
    EXPECT_EQ(lines[10], "developerencryptwallet=1");
    // rfind with position 0 can match only at the start of the line, which makes this a prefix
    // test.
    for (int i = 11; i < 14; ++i) EXPECT_EQ(lines[i].rfind("addnode=", 0), 0u);

    EXPECT_EQ(config.rpcuser.size(), 16u);
    EXPECT_EQ(config.rpcpassword.size(), 32u);
    EXPECT_TRUE(isAlnum(config.rpcuser));
    EXPECT_TRUE(isAlnum(config.rpcpassword));
    // Compares the file with the returned config, so credentials that were generated but never
    // reached the disk would fail here.
    EXPECT_EQ(lines[3], "rpcuser=" + config.rpcuser);
    EXPECT_EQ(lines[4], "rpcpassword=" + config.rpcpassword);
    EXPECT_EQ(config.auth_source, AuthSource::Config);
    EXPECT_EQ(config.datadir, getDaemonDataDir());
    EXPECT_TRUE(containsMessage(log, "Created default config file: " + path + "\n"));
    // The log may name the path of the new file, but the password must not appear in any message.
    for (const auto& message : log.messages()) EXPECT_EQ(message.find(config.rpcpassword), std::string::npos);

    const ConnectionConfig again = autoDetectConfig();
    EXPECT_EQ(readFile(path), content);
    EXPECT_EQ(again.rpcpassword, config.rpcpassword);
}

TEST_F(ConnectionConfigTest, NewFileIsPrivateEvenUnderAPermissiveUmask) {
    ASSERT_TRUE(fs::create_directories(getDaemonDataDir()));
    // With a umask of 0 the system removes no permission bits, so 0600 can come only from the mode
    // the code asks for. The umask belongs to the whole process, so it is put back before the
    // first assertion that could leave the test.
    const mode_t old = ::umask(0);
    const bool created = createDefaultConf(getDaemonConfPath());
    ::umask(old);
    ASSERT_TRUE(created);
    struct stat st {};
    ASSERT_EQ(::stat(getDaemonConfPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// An existing file makes creation return false and keeps its bytes, so credentials somebody
// already uses are not lost.
TEST_F(ConnectionConfigTest, CreationNeverReplacesAFileThatIsThere) {
    ASSERT_TRUE(fs::create_directories(getDaemonDataDir()));
    writeFile(getDaemonConfPath(), "rpcuser=first\nrpcpassword=theirs\n");
    EXPECT_FALSE(createDefaultConf(getDaemonConfPath()));
    EXPECT_EQ(readFile(getDaemonConfPath()), "rpcuser=first\nrpcpassword=theirs\n");
}

// Four threads race to create the file, and the folder is removed before each round so that every
// round starts the race afresh. Threads that lose must return the winner's credentials and not the
// ones they may have generated themselves.
TEST_F(ConnectionConfigTest, ConcurrentDetectionsAgreeOnOneSetOfCredentials) {
    for (int round = 0; round < 10; ++round) {
        fs::remove_all(getDaemonDataDir());
        // Sized before the threads start: each thread writes to its own element through a
        // reference, which a growing vector would invalidate. The results are read only after all
        // joins.
        std::vector<ConnectionConfig> results(4);
        std::vector<std::thread> threads;
        for (auto& result : results) threads.emplace_back([&result] { result = autoDetectConfig(); });
        for (auto& thread : threads) thread.join();
        for (const auto& result : results) {
            EXPECT_EQ(result.rpcpassword, results[0].rpcpassword);
            EXPECT_EQ(result.rpcuser, results[0].rpcuser);
            EXPECT_EQ(result.auth_source, AuthSource::Config);
        }
        // Agreement among the threads is not enough, as the node reads the file: the shared
        // password must also be the one on disk.
        const ConnectionConfig onDisk = parseConfFile(getDaemonConfPath());
        EXPECT_EQ(onDisk.rpcpassword, results[0].rpcpassword);
    }
}

// The conf and cookie contents before detection, and the login expected after it. An empty cookie
// text means that no cookie file is written.
struct CookieCase {
    const char* name;
    std::string conf;
    std::string cookie;
    std::string user;
    std::string password;
    AuthSource source;
};

// The password decides. "rpcpassword=b" without a user keeps the file's login and leaves the user
// empty, while "rpcuser=a" without a password loses its user too and becomes "__cookie__" with
// "c". User and password are thus never mixed from the two sources.
TEST_F(ConnectionConfigTest, CookiePrecedence) {
    const CookieCase cases[] = {
        {"password in file wins", "rpcuser=a\nrpcpassword=b\n", "__cookie__:c\n", "a", "b", AuthSource::Config},
        {"password without user still wins", "rpcpassword=b\n", "__cookie__:c\n", "", "b", AuthSource::Config},
        {"user without password takes the cookie", "rpcuser=a\n", "__cookie__:c\n", "__cookie__", "c", AuthSource::Cookie},
        {"no credentials, no cookie", "rpcport=1\n", "", "", "", AuthSource::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(getDaemonDataDir());
        // The added settings are the ones ensureExportDir and ensureEncryptionFlags look for, so
        // neither has anything to append to these files.
        writeFile(getDaemonConfPath(), c.conf + "exportdir=x\nexperimentalfeatures=1\ndeveloperencryptwallet=1\n");
        if (!c.cookie.empty()) writeFile(getDaemonDataDir() + "/.cookie", c.cookie);
        const ConnectionConfig config = autoDetectConfig();
        EXPECT_EQ(config.rpcuser, c.user);
        EXPECT_EQ(config.rpcpassword, c.password);
        EXPECT_EQ(config.auth_source, c.source);
        EXPECT_EQ(config.datadir, getDaemonDataDir());
    }
}

// parseConfFile leaves an empty port empty, as its table shows. autoDetectConfig fills in the
// default afterwards, so its callers always get a port they can connect to in this case.
TEST_F(ConnectionConfigTest, EmptyPortEndsAsTheDefault) {
    writeFile(getDaemonConfPath(), "rpcport=\n");
    const ConnectionConfig config = autoDetectConfig();
    EXPECT_EQ(config.port, "21769");
    EXPECT_EQ(config.host, "127.0.0.1");
}

struct ReadCookieCase {
    const char* name;
    std::string content;
    bool ok;
    std::string user;
    std::string password;
};

// The first line is split at its first colon, so "u:p:q" gives "u" and "p:q". Both halves must be
// non-empty. On failure the output strings stay empty, which the table checks along with the
// return value.
TEST_F(ConnectionConfigTest, ReadCookieTable) {
    const ReadCookieCase cases[] = {
        {"plain", "__cookie__:abc\n", true, "__cookie__", "abc"},
        {"carriage return dropped", "__cookie__:abc\r\n", true, "__cookie__", "abc"},
        {"further colons kept", "u:p:q\n", true, "u", "p:q"},
        {"first line only", "u:p\nother:line\n", true, "u", "p"},
        {"no password", "__cookie__:\n", false, "", ""},
        {"no user", ":abc\n", false, "", ""},
        {"no colon", "abc\n", false, "", ""},
    };
    const fs::path dir = test::makeTempDir("cookie");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / ".cookie", c.content);
        std::string user;
        std::string password;
        EXPECT_EQ(readCookie(dir.string(), user, password), c.ok);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(password, c.password);
    }
    std::string user;
    std::string password;
    // An empty folder name is refused outright, and a folder that does not exist gives the same
    // plain false.
    EXPECT_FALSE(readCookie("", user, password));
    EXPECT_FALSE(readCookie((dir / "none").string(), user, password));
}

// Only the login is replaced: "old" and "stale" give way to the cookie's values, while the port
// 1234 is carried over from the source config.
TEST_F(ConnectionConfigTest, FallbackToCookie) {
    const fs::path dir = test::makeTempDir("fallback");
    writeFile(dir / ".cookie", "__cookie__:fresh\n");
    ConnectionConfig source;
    source.rpcuser = "old";
    source.rpcpassword = "stale";
    source.auth_source = AuthSource::Config;
    source.datadir = dir.string();
    source.port = "1234";
    ConnectionConfig target;
    ASSERT_TRUE(fallbackToCookie(source, target));
    EXPECT_EQ(target.rpcuser, "__cookie__");
    EXPECT_EQ(target.rpcpassword, "fresh");
    EXPECT_EQ(target.port, "1234");
    EXPECT_EQ(target.auth_source, AuthSource::Cookie);

    // The source here already logs in by cookie, so there is nothing further to fall back to. The
    // call returns false and the target keeps its empty user.
    ConnectionConfig untouched;
    EXPECT_FALSE(fallbackToCookie(target, untouched));
    EXPECT_EQ(untouched.rpcuser, "");
}

struct AmendCase {
    const char* name;
    std::string content;
    std::string appended;  // what the two amendments add, in order
};

// A setting counts as present whatever its value, so "experimentalfeatures=0" is respected and not
// overridden. Blanks before the sign are accepted, but an indented line does not count, which
// matches how parseConfFile reads keys.
TEST_F(ConnectionConfigTest, AmendmentsAppendOnlyWhatIsMissing) {
    const std::string folder = getDaemonDataDir();
    // The leading line end does two jobs. After a finished line it makes a blank line; after
    // "rpcport=1" without a line end it closes that line, so the comment does not run into the
    // value.
    const std::string exportBlock =
        "\n# Export directory for wallet backups (required for z_exportwallet)\nexportdir=" + folder + "\n";
    const AmendCase cases[] = {
        {"both present", "exportdir=/x\nexperimentalfeatures=0\ndeveloperencryptwallet=1\n", ""},
        {"blank before the sign counts", "exportdir =/x\nexperimentalfeatures =1\ndeveloperencryptwallet =1\n", ""},
        {"indented export line does not", " exportdir=/x\nexperimentalfeatures=1\ndeveloperencryptwallet=1\n", exportBlock},
        {"encryption only", "exportdir=/x\ndeveloperencryptwallet=1\n",
         "\n# Enable wallet encryption support\nexperimentalfeatures=1\n"},
        {"nothing, no final line end", "rpcport=1",
         exportBlock + "\n# Enable wallet encryption support\nexperimentalfeatures=1\ndeveloperencryptwallet=1\n"},
    };
    const fs::path dir = test::makeTempDir("amend");
    const std::string path = (dir / "ZENTARA.conf").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.content);
        EXPECT_TRUE(ensureExportDir(path));
        EXPECT_TRUE(ensureEncryptionFlags(path));
        EXPECT_EQ(readFile(path), c.content + c.appended);
        // The second pass must find what the first one appended. Otherwise the file would grow
        // with every detection.
        EXPECT_TRUE(ensureExportDir(path));
        EXPECT_TRUE(ensureEncryptionFlags(path));
        EXPECT_EQ(readFile(path), c.content + c.appended);
    }
    // Amending does not create a file: without one, both calls return false.
    EXPECT_FALSE(ensureExportDir((dir / "absent.conf").string()));
    EXPECT_FALSE(ensureEncryptionFlags((dir / "absent.conf").string()));
}

// Nothing is appended through a link or a second name of another file planted at the conf's
// name, and a FIFO there is never waited on: the amendments refuse, the outside file keeps its
// bytes and mode.
TEST_F(ConnectionConfigTest, AmendmentsAreNeverWrittenThroughAPlantedName) {
    const fs::path dir = test::makeTempDir("amend-planted");
    const fs::path at = dir / "ZENTARA.conf";
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, at, dir / "outside");
        EXPECT_FALSE(ensureExportDir(at.string()));
        EXPECT_FALSE(ensureEncryptionFlags(at.string()));
        // Reading goes through the same planted name and must return as well, with no user taken
        // from it.
        const ConnectionConfig parsed = parseConfFile(at.string());
        EXPECT_TRUE(parsed.rpcuser.empty());
        EXPECT_TRUE(planted.leftAlone());
    }
}

// A regular file stands where the parent folder should be, so the data folder cannot be created.
// Detection must still return usable defaults, with the reason in config.error and one logged
// line, and must not throw.
TEST_F(ConnectionConfigTest, UncreatableFolderReturnsTheDefaultsWithTheError) {
    test::LogCapture log;
    const std::string base = std::getenv("XDG_DATA_HOME");
    // What earlier detections in this process made under the vendor's folder goes first.
    fs::remove_all(base + "/Pellin");
    writeFile(base + "/Pellin", "a file where the folder belongs");
    const ConnectionConfig config = autoDetectConfig();
    // Removed before the expectations, so that the next test can create its folder here whatever
    // this one finds.
    fs::remove(base + "/Pellin");
    EXPECT_FALSE(config.error.empty());
    EXPECT_EQ(config.auth_source, AuthSource::Missing);
    EXPECT_EQ(config.port, "21769");
    EXPECT_EQ(countContaining(log, "[ERROR] autoDetectConfig: "), 1u);
}

// With no user and no password NodeSim leaves both out of its conf, so the cookie in its data
// folder is the login to use. The simulator answers by the time its constructor returns, and only
// then is the cookie read.
TEST_F(ConnectionConfigTest, CookieOfARunningNodeLogsIn) {
    test::NodeSim::Options options;
    options.user = "";
    options.password = "";
    test::NodeSim sim(options);
    ConnectionConfig config;
    config.port = sim.port();
    ASSERT_TRUE(applyCookie(config, sim.datadir().string()));
    EXPECT_EQ(config.rpcuser, "__cookie__");
    RPCClient client;
    EXPECT_TRUE(client.connect(config.host, config.port, config.rpcuser, config.rpcpassword, config.use_tls));
}

struct HostCase {
    const char* host;
    bool local;
};

TEST(ConnectionConfigHosts, IsLocalhostTable) {
    const HostCase cases[] = {
        {"[::1]", true},           {"::1", true},           {"LocalHost", true},        {"localhost.", true},
        {"127.255.255.255", true}, {"127.000.000.001", true}, {"0:0:0:0:0:0:0:1", true}, {"127.0.0.1", true},
        {"127.0.0.256", false},    {"127.0.0", false},      {"127.0.0.1.1", false},     {"127..0.1", false},
        {"0127.0.0.1", false},     {"128.0.0.1", false},    {"::ffff:127.0.0.1", false}, {"", false},
        {"example.com", false},    {"127.0.0.1 ", false},   {"[127.0.0.1]", true},      {"127.0.0.", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isLocalhost(c.host), c.local) << c.host;
}

TEST(ConnectionConfigHosts, RemotePlaintext) {
    ConnectionConfig config;
    config.host = "10.0.0.5";
    EXPECT_TRUE(config.isRemotePlaintext());
    config.use_tls = true;
    EXPECT_FALSE(config.isRemotePlaintext());
    config.use_tls = false;
    config.host = "localhost";
    EXPECT_FALSE(config.isRemotePlaintext());
}

TEST(ConnectionConfigHosts, AuthSourceNames) {
    EXPECT_STREQ(authSourceName(AuthSource::Config), "config");
    EXPECT_STREQ(authSourceName(AuthSource::Cookie), "cookie");
    EXPECT_STREQ(authSourceName(AuthSource::Missing), "missing");
    // A value outside the enumerators still gets a printable name, so logging it cannot hand out a
    // null pointer.
    EXPECT_STREQ(authSourceName(static_cast<AuthSource>(7)), "unknown");
}

}  // namespace
}  // namespace zentara::rpc
