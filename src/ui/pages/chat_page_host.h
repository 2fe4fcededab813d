#pragma once

#include <cstdint>
#include <string>

#include <imgui.h>

namespace zentara {
class AddressBook;
class Settings;
namespace chat {
class ChatStore;
}
}  // namespace zentara

namespace zentara::ui {

// What the chat page reads from and asks of the application: its chat store and operations,
// the address book and settings. The App implements it; tests implement it over a plain store.
// UI thread only.
class ChatPageHost {
public:
    virtual ~ChatPageHost() = default;

    virtual chat::ChatStore& chatStore() = 0;
    // Null: nothing hidden, muted or blocked, and the settings panel draws nothing.
    virtual ::zentara::Settings* settings() const = 0;
    virtual AddressBook* addressBook() = 0;
    // "w:" and hex: the contacts of this wallet are those of this scope or of all wallets.
    virtual std::string walletScopeId() = 0;
    virtual void markChatRead(const std::string& conversationId, std::int64_t time) = 0;
    virtual void eraseChatConversationId(const std::string& conversationId) = 0;
    virtual void sendChatMessage(const std::string& conversationId, const std::string& text) = 0;
    virtual void sendChatContactRequest(const std::string& conversationId, const std::string& peerAddress,
                                        const std::string& note) = 0;
    virtual void startChatConversation(const std::string& peerAddress, const std::string& note) = 0;
    // The 96-pixel coin logo for the ":znta:" tile; null while none exists.
    virtual ImTextureID coinTexture() const = 0;
    // Rebuilds the font atlas between frames (the emoji style changed).
    virtual void requestFontRebuild() = 0;
    // The wallet's keys are sealed, so no chat can load; the unlock asks for the passphrase.
    virtual bool walletLocked() const { return false; }
    virtual void requestUnlock() {}
    // No wallet was made yet, so there are no keys to load chats from; the page offers to make
    // one or to restore one, which the first run does.
    virtual bool noWalletMade() const { return false; }
    virtual void createWallet() {}
    virtual void restoreWallet() {}
};

}  // namespace zentara::ui
