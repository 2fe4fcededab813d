#include "daemon/seed_wallet.h"

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "daemon/embedded_daemon.h"
#include "rpc/rpc_client.h"
#include "util/file_ops.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::daemon {

namespace fs = std::filesystem;

namespace {

constexpr int kReadyAttempts = 90;
constexpr int kStopTimeoutMs = 20000;

std::string randomCredential(std::size_t length) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text(length, '\0');
    for (auto& c : text) c = kAlphabet[randombytes_uniform(62)];
    return text;
}

void wipe(std::string& secret) {
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

void removeQuietly(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
}

bool isTooOldError(const std::string& text) {
    return text.find("Method not found") != std::string::npos || text.find("-32601") != std::string::npos;
}

}  // namespace

SeedWalletCreationResult::~SeedWalletCreationResult() { wipe(seedPhrase); }

int findIsolatedNodePort(int first, int last) {
    for (int port = first; port <= last; ++port) {
        if (!EmbeddedDaemon::isPortInUse(port)) return port;
    }
    return 0;
}

std::string isolatedNodeConfig(const std::string& user, const std::string& password, int port) {
    return "rpcuser=" + user + "\nrpcpassword=" + password + "\nrpcport=" + std::to_string(port) + "\nserver=1\n";
}

SeedWalletCreationResult createSeedWalletViaIsolatedNode(bool keepTempDirOnSuccess,
                                                         const std::function<void(const std::string&)>& progress) {
    SeedWalletCreationResult result;
    std::string appDir = util::getAppDataDir();
    if (!appDir.empty() && appDir.back() == '/') appDir.pop_back();
    const std::string tempDir = appDir + "/seed-migrate";
    const std::string dataDir = tempDir + "/ZENTARA";
    const std::string walletPath = dataDir + "/wallet.dat";

    if (fs::exists(fs::symlink_status(walletPath))) {
        result.error = "A previous seed migration looks unfinished \xE2\x80\x94 its temporary wallet is still at\n" +
                       tempDir +
                       "\nResume or cancel it first. If you are certain its funds are already in your main wallet, "
                       "delete that folder and try again.";
        return result;
    }
    removeQuietly(tempDir);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        result.error = "Could not create the temporary wallet directory.";
        return result;
    }
    const int port = findIsolatedNodePort();
    if (port == 0) {
        result.error = "No free local port for the isolated node.";
        return result;
    }
    std::string user = randomCredential(16);
    std::string password = randomCredential(32);
    std::string config = isolatedNodeConfig(user, password, port);
    const bool written = util::writeFileAtomic(dataDir + "/ZENTARA.conf", config);
    wipe(config);
    if (!written) {
        result.error = "Could not write the isolated node config.";
        wipe(password);
        removeQuietly(tempDir);
        return result;
    }

    if (progress) progress("Starting an isolated node\xE2\x80\xA6");
    auto node = std::make_unique<EmbeddedDaemon>();
    node->configureIsolated(dataDir, {"-usemnemonic=1", "-connect=0", "-listen=0", "-maxconnections=0"});
    if (!node->start("")) {
        result.error = "Could not start the isolated node: " + node->lastError();
        wipe(password);
        removeQuietly(tempDir);
        return result;
    }
    if (progress) progress("Creating your new seed wallet\xE2\x80\xA6");

    auto client = std::make_unique<rpc::RPCClient>();
    for (int attempt = 1; attempt <= kReadyAttempts; ++attempt) {
        bool ready = client->connect("127.0.0.1", std::to_string(port), user, password, false);
        if (ready) {
            try {
                client->call("getinfo");
            } catch (...) {
                client->disconnect();
                ready = false;
            }
        }
        if (ready) {
            try {
                auto answer = client->callSensitive("z_exportmnemonic");
                if (answer.is_object() && answer.contains("mnemonic") && answer["mnemonic"].is_string()) {
                    auto& phrase = answer["mnemonic"].get_ref<std::string&>();
                    result.seedPhrase = phrase;
                    sodium_memzero(phrase.data(), phrase.size());
                }
                result.address = client->call("z_getnewaddress").get<std::string>();
                if (result.seedPhrase.empty() || result.address.empty()) {
                    result.error = "The isolated node returned an empty seed or address.";
                } else {
                    result.ok = true;
                }
            } catch (const std::exception& e) {
                const std::string text = e.what();
                result.error = isTooOldError(text)
                                   ? "This Zentara daemon is too old to create a seed wallet \xE2\x80\x94 it lacks "
                                     "mnemonic support (the z_exportmnemonic RPC). Update to the latest Zentara daemon "
                                     "(Settings -> NODE & SECURITY -> Check for updates, or Install bundled), then try "
                                     "again."
                                   : "Seed export failed: " + text;
            }
            if (!result.ok) {
                wipe(result.seedPhrase);
                result.address.clear();
            }
            // Asked to shut down, the node closes the new wallet cleanly and ends well within the
            // time-out, instead of being waited for and then killed.
            try {
                client->callWithTimeout("stop", nlohmann::json::array(), 10);
            } catch (const std::exception& e) {
                DEBUG_LOG("[seed-create] Stop RPC failed: %s\n", e.what());
            }
            client->disconnect();
            node->stop(kStopTimeoutMs);
            if (keepTempDirOnSuccess && result.ok) {
                result.tempDataDir = tempDir;
            } else {
                removeQuietly(tempDir);
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (attempt == kReadyAttempts) {
            result.error = "The isolated node did not become ready in time.";
            node->stop(kStopTimeoutMs);
            removeQuietly(tempDir);
        }
    }
    wipe(password);
    client.reset();
    node.reset();
    return result;
}

int runSeedCreateSelfTest() {
    if (sodium_init() < 0) {
        // Random credentials need it; without it the creation cannot be run safely.
        std::printf("[seed-create-smoke] ok=0 words=0 addr= err=libsodium could not be initialised\n");
        std::fflush(stdout);
        return 1;
    }
    std::printf("[seed-create-smoke] starting isolated create...\n");
    std::fflush(stdout);
    SeedWalletCreationResult result = createSeedWalletViaIsolatedNode(false, [](const std::string& text) {
        std::printf("[seed-create-smoke] %s\n", text.c_str());
        std::fflush(stdout);
    });
    int words = 0;
    bool inWord = false;
    for (const char c : result.seedPhrase) {
        if (c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    std::printf("[seed-create-smoke] ok=%d words=%d addr=%s err=%s\n", result.ok ? 1 : 0, words,
                result.address.c_str(), result.error.c_str());
    std::fflush(stdout);
    wipe(result.seedPhrase);
    return result.ok ? 0 : 1;
}

}  // namespace zentara::daemon
