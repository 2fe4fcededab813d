#pragma once

// A stand-in for the light library's eight entry points: plain C functions over one
// scriptable, process-wide state, so the bridge and the controller can be tested without
// a server.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "wallet/lite_client_bridge.h"

namespace zentara::wallet::test {

struct FakeCall {
    std::string entry;      // "execute", "initialize_new", ...
    std::string command;    // the command, or the server URL of an initialise entry
    std::string arguments;  // a command's argument text, or the seed of a restore
};

class FakeLiteLibrary {
public:
    using Reply = std::optional<std::string>;  // nothing: the entry returns a null pointer

    static FakeLiteLibrary& instance();

    // Clears the script, the call log and the counters.
    void reset();
    LiteEntryTable table() const;

    // Scripts; each runs on the thread that called the entry.
    void onExecute(std::function<Reply(const std::string& command, const std::string& arguments)> handler);
    void onInitialize(std::function<Reply(const std::string& entry, const std::string& url)> handler);
    void setWalletExists(bool exists);

    std::vector<FakeCall> calls() const;
    std::vector<std::string> executedCommands() const;
    int frees() const { return frees_.load(); }
    int shutdowns() const { return shutdowns_.load(); }
    int outstandingStrings() const { return allocated_.load() - frees_.load(); }
    // Waits until `count` shutdown calls happened (the last bridge holder let go).
    bool waitForShutdowns(int count, std::chrono::milliseconds limit = zentara::test::kMustComeWithin) const;
    bool waitForCommand(const std::string& command,
                        std::chrono::milliseconds limit = zentara::test::kMustComeWithin) const;

    // Entry points (public so that a test can build a table with some of them missing).
    static bool walletExists(const char* chain);
    static char* initializeNew(bool flag, const char* server);
    static char* initializeFromSeed(bool flag, const char* server, const char* seed, std::uint64_t birthday,
                                    std::uint64_t number, bool overwrite);
    static char* initializeExisting(bool flag, const char* server);
    static char* execute(const char* command, const char* arguments);
    static void freeString(char* text);
    static bool checkServer(const char* server);
    static void shutdown();

private:
    char* reply(const Reply& text);
    void record(FakeCall call);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::function<Reply(const std::string&, const std::string&)> execute_;
    std::function<Reply(const std::string&, const std::string&)> initialize_;
    bool walletExists_ = false;
    std::vector<FakeCall> calls_;
    std::atomic<int> allocated_{0};
    std::atomic<int> frees_{0};
    std::atomic<int> shutdowns_{0};
};

// A bridge over the fake library's full table.
std::shared_ptr<LiteClientBridge> makeFakeBridge();

}  // namespace zentara::wallet::test
