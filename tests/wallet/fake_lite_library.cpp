/*
 * Plays the light library behind a table of plain C function pointers. Those pointers carry no
 * object, so the static entries reach their state through instance(), and tests that share it
 * start with reset(). An initialise or execute entry copies the scripted handler under the mutex,
 * runs it unlocked and returns a heap string, which is counted when made and again when freed.
 * record() and shutdown() change the state under the mutex and then notify, which wakes the two
 * wait functions.
 */
#include "wallet/fake_lite_library.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zentara::wallet::test {

FakeLiteLibrary& FakeLiteLibrary::instance() {
    static FakeLiteLibrary library;
    return library;
}

// Bridges and jobs of an earlier test must have finished first. A string allocated before the
// reset and freed after it would leave allocated_ at 0 and frees_ at 1, so outstandingStrings()
// would be -1.
void FakeLiteLibrary::reset() {
    std::lock_guard lock(mutex_);
    execute_ = nullptr;
    initialize_ = nullptr;
    walletExists_ = false;
    calls_.clear();
    allocated_ = 0;
    frees_ = 0;
    shutdowns_ = 0;
}

LiteEntryTable FakeLiteLibrary::table() const {
    LiteEntryTable t;
    t.walletExists = &FakeLiteLibrary::walletExists;
    t.initializeNew = &FakeLiteLibrary::initializeNew;
    t.initializeFromSeed = &FakeLiteLibrary::initializeFromSeed;
    t.initializeExisting = &FakeLiteLibrary::initializeExisting;
    t.execute = &FakeLiteLibrary::execute;
    t.freeString = &FakeLiteLibrary::freeString;
    t.checkServer = &FakeLiteLibrary::checkServer;
    t.shutdown = &FakeLiteLibrary::shutdown;
    return t;
}

void FakeLiteLibrary::onExecute(std::function<Reply(const std::string&, const std::string&)> handler) {
    std::lock_guard lock(mutex_);
    execute_ = std::move(handler);
}

void FakeLiteLibrary::onInitialize(std::function<Reply(const std::string&, const std::string&)> handler) {
    std::lock_guard lock(mutex_);
    initialize_ = std::move(handler);
}

void FakeLiteLibrary::setWalletExists(bool exists) {
    std::lock_guard lock(mutex_);
    walletExists_ = exists;
}

std::vector<FakeCall> FakeLiteLibrary::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeLiteLibrary::executedCommands() const {
    std::vector<std::string> commands;
    // calls() locks the mutex and returns a copy. The mutex is not recursive, so this function
    // must not hold it here.
    for (const auto& call : calls()) {
        if (call.entry == "execute") commands.push_back(call.command);
    }
    return commands;
}

bool FakeLiteLibrary::waitForShutdowns(int count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The condition is checked before sleeping, so shutdowns that already happened return true at
    // once. The result is false only when the limit passes with too few.
    return changed_.wait_for(lock, limit, [&] { return shutdowns_.load() >= count; });
}

bool FakeLiteLibrary::waitForCommand(const std::string& command, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Reads calls_ directly because the predicate runs with the mutex held, and calls() would lock
    // it a second time.
    return changed_.wait_for(lock, limit, [&] {
        for (const auto& call : calls_) {
            if (call.entry == "execute" && call.command == command) return true;
        }
        return false;
    });
}

char* FakeLiteLibrary::reply(const Reply& text) {
    // No text becomes a null pointer and is not counted. An empty text still gets an allocation of
    // one byte, which the caller must hand back.
    if (!text) return nullptr;
    ++allocated_;
    return strdup(text->c_str());
}

void FakeLiteLibrary::record(FakeCall call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    changed_.notify_all();
}

bool FakeLiteLibrary::walletExists(const char* chain) {
    auto& self = instance();
    self.record({"wallet_exists", chain, ""});
    std::lock_guard lock(self.mutex_);
    return self.walletExists_;
}

char* FakeLiteLibrary::initializeNew(bool, const char* server) {
    auto& self = instance();
    self.record({"initialize_new", server, ""});
    std::function<Reply(const std::string&, const std::string&)> handler;
    {
        std::lock_guard lock(self.mutex_);
        // The copy lets the script run without the mutex, so it may block or use calls() without a
        // deadlock.
        handler = self.initialize_;
    }
    return self.reply(handler ? handler("initialize_new", server) : Reply("{\"seed\":\"abandon\",\"birthday\":1}"));
}

char* FakeLiteLibrary::initializeFromSeed(bool, const char* server, const char* seed, std::uint64_t, std::uint64_t,
                                          bool) {
    auto& self = instance();
    self.record({"initialize_from_seed", server, seed});
    std::function<Reply(const std::string&, const std::string&)> handler;
    {
        std::lock_guard lock(self.mutex_);
        handler = self.initialize_;
    }
    return self.reply(handler ? handler("initialize_from_seed", server) : Reply("OK"));
}

char* FakeLiteLibrary::initializeExisting(bool, const char* server) {
    auto& self = instance();
    self.record({"initialize_existing", server, ""});
    std::function<Reply(const std::string&, const std::string&)> handler;
    {
        std::lock_guard lock(self.mutex_);
        handler = self.initialize_;
    }
    return self.reply(handler ? handler("initialize_existing", server) : Reply("OK"));
}

char* FakeLiteLibrary::execute(const char* command, const char* arguments) {
    auto& self = instance();
    std::function<Reply(const std::string&, const std::string&)> handler;
    {
        std::lock_guard lock(self.mutex_);
        handler = self.execute_;
    }
    Reply text = handler ? handler(command, arguments) : Reply("{\"result\": \"success\"}");
    char* out = self.reply(text);
    // Recorded after the handler has run, so a successful waitForCommand() means the script for
    // that command is finished. The initialise entries record first instead.
    self.record({"execute", command, arguments});
    return out;
}

void FakeLiteLibrary::freeString(char* text) {
    auto& self = instance();
    // Null is not counted, which matches reply(), where a null answer adds nothing to allocated_.
    if (!text) return;
    std::free(text);
    ++self.frees_;
}

bool FakeLiteLibrary::checkServer(const char*) { return true; }

void FakeLiteLibrary::shutdown() {
    auto& self = instance();
    {
        std::lock_guard lock(self.mutex_);
        // The counter is atomic, yet it is raised under the mutex. Otherwise a waiter could read
        // the old count, miss the notification and sleep until its limit.
        ++self.shutdowns_;
    }
    self.changed_.notify_all();
}

std::shared_ptr<LiteClientBridge> makeFakeBridge() {
    return std::make_shared<LiteClientBridge>(FakeLiteLibrary::instance().table());
}

}  // namespace zentara::wallet::test
