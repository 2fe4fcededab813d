#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace zentara::wallet {

// The light library's eight C entry points, in the order the library exports them.
struct LiteEntryTable {
    bool (*walletExists)(const char* chainName) = nullptr;
    char* (*initializeNew)(bool noCertVerification, const char* server) = nullptr;
    char* (*initializeFromSeed)(bool noCertVerification, const char* server, const char* seed,
                                std::uint64_t birthday, std::uint64_t number, bool overwrite) = nullptr;
    char* (*initializeExisting)(bool noCertVerification, const char* server) = nullptr;
    char* (*execute)(const char* command, const char* arguments) = nullptr;
    void (*freeString)(char* text) = nullptr;
    bool (*checkServer)(const char* server) = nullptr;
    void (*shutdown)() = nullptr;
};

// The library's own entries; every pointer is null in a build without the light library.
LiteEntryTable builtinLiteEntries();

struct LiteBridgeResult {
    bool ok = false;
    std::string output;
    std::string error;
};

// Owns one string the library returned until it has been copied and handed back.
class LiteBridgeString {
public:
    using FreeFn = void (*)(char*);

    LiteBridgeString(char* text, FreeFn freeFn);
    ~LiteBridgeString();
    LiteBridgeString(const LiteBridgeString&) = delete;
    LiteBridgeString& operator=(const LiteBridgeString&) = delete;

    LiteBridgeResult consume();

private:
    void copyOnce();
    void release();

    char* text_;
    FreeFn free_;
    bool nonNull_;
    bool copied_ = false;
    bool released_ = false;
    bool consumed_ = false;
    std::string copy_;
};

LiteBridgeResult resultFromLibraryString(char* text, LiteBridgeString::FreeFn freeFn);

// The only door from the program into the light library. No lock, and no mutable state after
// construction but one counter: the worker threads call it concurrently.
class LiteClientBridge {
public:
    LiteClientBridge() = default;
    explicit LiteClientBridge(const LiteEntryTable& entries, std::string errorText = {});
    ~LiteClientBridge();
    LiteClientBridge(LiteClientBridge&& other) noexcept;
    LiteClientBridge& operator=(LiteClientBridge&& other) noexcept;
    LiteClientBridge(const LiteClientBridge&) = delete;
    LiteClientBridge& operator=(const LiteClientBridge&) = delete;

    void bindBuiltinEntries();

    bool isAvailable() const;
    bool walletExists(const std::string& chainName) const;
    LiteBridgeResult initializeNew(bool noCertVerification, const std::string& serverUrl) const;
    LiteBridgeResult initializeFromSeed(bool noCertVerification, const std::string& serverUrl,
                                        const std::string& seedPhrase, std::uint64_t birthday,
                                        std::uint64_t addressCount, bool overwrite) const;
    LiteBridgeResult initializeExisting(bool noCertVerification, const std::string& serverUrl) const;
    LiteBridgeResult execute(const std::string& command, const std::string& arguments) const;
    LiteBridgeResult unavailableResult() const;

    // How many commands that can seal or open the wallet's keys have finished (a save seals
    // them again). An answer about the keys read while this stood at one value is out of date
    // once it stands at another.
    std::uint64_t keyStateChanges() const { return keyStateChanges_.load(); }

    const std::string& errorText() const { return error_; }

private:
    LiteEntryTable entries_;
    std::string error_;
    bool shutDown_ = false;
    mutable std::atomic<std::uint64_t> keyStateChanges_{0};
};

}  // namespace zentara::wallet
