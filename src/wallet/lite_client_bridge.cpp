#include "wallet/lite_client_bridge.h"

#include <cctype>
#include <cstring>
#include <utility>

#include <sodium.h>

#include "wallet/lite_secret_text.h"

namespace zentara::wallet {

namespace {

// The library seals the keys at every save, and these commands save, seal or open them.
bool changesKeyState(const std::string& command) {
    std::string word;
    for (char c : command) word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const char* name : {"encrypt", "decrypt", "unlock", "lock", "save", "send", "shield", "import", "timport",
                             "rescan", "quit"}) {
        if (word == name) return true;
    }
    return false;
}

}  // namespace

LiteBridgeString::LiteBridgeString(char* text, FreeFn freeFn)
    : text_(text), free_(freeFn), nonNull_(text != nullptr) {}

LiteBridgeString::~LiteBridgeString() {
    if (text_) {
        copyOnce();
        if (free_) {
            release();
        }
        text_ = nullptr;
    }
    secureWipeString(copy_);
}

void LiteBridgeString::release() {
    // Replies can carry a seed or keys: nothing of them stays behind in the library's heap.
    sodium_memzero(text_, std::strlen(text_));
    free_(text_);
    released_ = true;
    text_ = nullptr;
}

void LiteBridgeString::copyOnce() {
    if (!copied_) {
        copy_.assign(text_);
        copied_ = true;
    }
}

LiteBridgeResult LiteBridgeString::consume() {
    LiteBridgeResult result;
    if (consumed_) {
        result.error = "lite bridge string result already consumed";
        return result;
    }
    consumed_ = true;
    if (!nonNull_) {
        result.error = "lite bridge returned a null string";
        return result;
    }
    if (released_ || !text_) {
        result.error = "lite bridge string was already released";
        return result;
    }
    if (!free_) {
        // Without the library's own free the string cannot be handed back; leaking it beats
        // freeing memory of another allocator.
        text_ = nullptr;
        result.error = "lite bridge freeString function is unavailable";
        return result;
    }
    copyOnce();
    release();
    std::string text = copy_;
    secureWipeString(copy_);
    if (text.compare(0, 6, "Error:") == 0) {
        result.error = std::move(text);
    } else {
        result.ok = true;
        result.output = std::move(text);
    }
    return result;
}

LiteBridgeResult resultFromLibraryString(char* text, LiteBridgeString::FreeFn freeFn) {
    LiteBridgeString owner(text, freeFn);
    return owner.consume();
}

LiteClientBridge::LiteClientBridge(const LiteEntryTable& entries, std::string errorText)
    : entries_(entries), error_(std::move(errorText)) {}

LiteClientBridge::~LiteClientBridge() {
    if (!shutDown_ && isAvailable()) {
        shutDown_ = true;
        entries_.shutdown();
    }
}

LiteClientBridge::LiteClientBridge(LiteClientBridge&& other) noexcept
    : entries_(std::exchange(other.entries_, LiteEntryTable{})),
      error_(std::move(other.error_)),
      shutDown_(std::exchange(other.shutDown_, true)),
      keyStateChanges_(other.keyStateChanges_.load()) {}

LiteClientBridge& LiteClientBridge::operator=(LiteClientBridge&& other) noexcept {
    if (this != &other) {
        if (!shutDown_ && isAvailable()) {
            shutDown_ = true;
            entries_.shutdown();
        }
        entries_ = std::exchange(other.entries_, LiteEntryTable{});
        error_ = std::move(other.error_);
        shutDown_ = std::exchange(other.shutDown_, true);
        keyStateChanges_.store(other.keyStateChanges_.load());
    }
    return *this;
}

void LiteClientBridge::bindBuiltinEntries() {
    entries_ = builtinLiteEntries();
    error_.clear();
    shutDown_ = false;
}

bool LiteClientBridge::isAvailable() const {
    const LiteEntryTable& e = entries_;
    return e.walletExists && e.initializeNew && e.initializeFromSeed && e.initializeExisting && e.execute &&
           e.freeString && e.checkServer && e.shutdown;
}

bool LiteClientBridge::walletExists(const std::string& chainName) const {
    if (!isAvailable()) return false;
    return entries_.walletExists(chainName.c_str());
}

LiteBridgeResult LiteClientBridge::unavailableResult() const {
    LiteBridgeResult result;
    result.error = error_.empty() ? "lite backend is unavailable" : error_;
    return result;
}

LiteBridgeResult LiteClientBridge::initializeNew(bool noCertVerification, const std::string& serverUrl) const {
    if (!isAvailable()) return unavailableResult();
    return resultFromLibraryString(entries_.initializeNew(noCertVerification, serverUrl.c_str()), entries_.freeString);
}

LiteBridgeResult LiteClientBridge::initializeFromSeed(bool noCertVerification, const std::string& serverUrl,
                                                      const std::string& seedPhrase, std::uint64_t birthday,
                                                      std::uint64_t addressCount, bool overwrite) const {
    if (!isAvailable()) return unavailableResult();
    return resultFromLibraryString(entries_.initializeFromSeed(noCertVerification, serverUrl.c_str(),
                                                               seedPhrase.c_str(), birthday, addressCount, overwrite),
                                   entries_.freeString);
}

LiteBridgeResult LiteClientBridge::initializeExisting(bool noCertVerification, const std::string& serverUrl) const {
    if (!isAvailable()) return unavailableResult();
    return resultFromLibraryString(entries_.initializeExisting(noCertVerification, serverUrl.c_str()),
                                   entries_.freeString);
}

LiteBridgeResult LiteClientBridge::execute(const std::string& command, const std::string& arguments) const {
    if (!isAvailable()) return unavailableResult();
    if (command.empty()) {
        LiteBridgeResult result;
        result.error = "lite command is empty";
        return result;
    }
    LiteBridgeResult result =
        resultFromLibraryString(entries_.execute(command.c_str(), arguments.c_str()), entries_.freeString);
    if (changesKeyState(command)) keyStateChanges_.fetch_add(1);
    return result;
}

}  // namespace zentara::wallet
