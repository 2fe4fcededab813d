/*
 * Lets chat page tests run without the App: the fake host hands out a real store, settings object
 * and address book, and writes each request of the page into public lists that a test can compare.
 * The send, erase and mark-read calls are only recorded and do not touch the store, so a test that
 * needs their effect must apply it itself. `loadDemoChat` fills the store with an identity and a
 * fixed set of messages.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "chat/chat_store.h"
#include "data/address_book.h"
#include "data/settings.h"
#include "ui/pages/chat_page.h"

namespace zentara::ui::test {

// The chat page's host over a plain store, settings and address book; records what the page
// asks of the App.
class FakeChatHost : public ChatPageHost {
public:
    // One recorded send of any of the three sorts, kept in a single list so that their order can
    // be checked too. A field that the call does not supply stays empty: `peer` for a message,
    // `conversationId` for a start.
    struct Sent {
        std::string kind;  // "message", "request" or "start"
        std::string conversationId;
        std::string peer;
        std::string text;
    };

    chat::ChatStore& chatStore() override { return store; }
    ::zentara::Settings* settings() const override { return settingsPresent ? &settingsObject : nullptr; }
    AddressBook* addressBook() override { return &book; }
    std::string walletScopeId() override { return scope; }
    // The stamp is appended, so repeated calls for one conversation stay visible as separate
    // entries.
    void markChatRead(const std::string& id, std::int64_t time) override { readStamps.emplace_back(id, time); }
    void eraseChatConversationId(const std::string& id) override { erased.push_back(id); }
    void sendChatMessage(const std::string& id, const std::string& text) override {
        sent.push_back({"message", id, "", text});
    }
    void sendChatContactRequest(const std::string& id, const std::string& peer, const std::string& note) override {
        sent.push_back({"request", id, peer, note});
    }
    // No conversation id is passed in, because the page asks the host to open a conversation that
    // has none yet.
    void startChatConversation(const std::string& peer, const std::string& note) override {
        sent.push_back({"start", "", peer, note});
    }
    ImTextureID coinTexture() const override { return nullptr; }
    // Counted and not carried out, so a test can tell one request from several.
    void requestFontRebuild() override { ++fontRebuilds; }

    chat::ChatStore store;
    // Mutable because `settings()` is const yet returns a pointer through which the page may
    // write.
    mutable ::zentara::Settings settingsObject;
    // Set to false, it makes `settings()` return null, for testing the page without settings.
    bool settingsPresent = true;
    AddressBook book;
    // The store and address book are not tied to this value; a test can replace it to act as
    // another wallet.
    std::string scope = "w:00112233445566778899aabbccddeeff";
    std::vector<std::pair<std::string, std::int64_t>> readStamps;
    std::vector<std::string> erased;
    std::vector<Sent> sent;
    int fontRebuilds = 0;
};

inline const char* const kDemoAlice = "zs1demoalice6xh2n8fchrz23thcgqqd2353v8ev2pr7p7lq4p3elsyrfkuenq";
inline const char* const kDemoBob = "zs1demobob9k4p3elsyrfkuenq4kl79j2pg7l3h2juz4t6q9wqxkha2n8fchrz2";
inline const char* const kDemoPeer = "zs1demopeerawaitingtheirfirstreplybeforewecanmessagethemyet00";

// The screenshot sweep's five demo messages in three conversations.
inline std::vector<chat::ChatMessage> demoChatMessages() {
    // Takes direction and kind as plain numbers and casts them to the enums, which keeps the table
    // below compact. A change to the order of those enums would silently change the demo messages.
    auto make = [](int direction, int kind, const char* txid, const char* cid, const char* peer, std::string key,
                   const char* body, std::int64_t time) {
        chat::ChatMessage m;
        m.direction = static_cast<chat::ChatDirection>(direction);
        m.kind = static_cast<chat::ChatMemoKind>(kind);
        m.txid = txid;
        m.conversationId = cid;
        m.peerAddress = peer;
        m.peerPublicKeyHex = std::move(key);
        m.body = body;
        m.timestamp = time;
        m.delivery = chat::ChatDeliveryState::Sent;
        return m;
    };
    // "demo-1" has three messages 600 seconds apart, "demo-2" and "demo-3" one older message each,
    // so the conversations have a definite order by time. The last has an empty peer key, unlike
    // the others. The times are fixed, so age labels depend on the clock at the time of drawing.
    return {
        make(0, 0, "demo:a1", "demo-1", kDemoAlice, std::string(64, 'a'),
             "hey! got the Zentara wallet running, chat works great", 1751284800),
        make(1, 0, "demo:a2", "demo-1", kDemoAlice, std::string(64, 'a'),
             "nice - this is end-to-end encrypted over shielded memos", 1751285400),
        make(0, 0, "demo:a3", "demo-1", kDemoAlice, std::string(64, 'a'),
             "and it survives the daemon's output shuffle now", 1751286000),
        make(0, 1, "demo:b1", "demo-2", kDemoBob, std::string(64, 'b'), "hi, add me? - bob", 1751200000),
        make(1, 1, "demo:c1", "demo-3", kDemoPeer, "", "hey, let's chat", 1751100000),
    };
}

// Sets the identity first and then inserts the messages straight into the store. The host's send
// methods are not used, so `sent` is still empty when a test starts.
inline void loadDemoChat(FakeChatHost& host) {
    chat::ChatIdentity identity;
    chat::deriveChatIdentity("demo chat secret", identity, true);
    host.store.setIdentity(identity);
    for (const chat::ChatMessage& m : demoChatMessages()) host.store.messages().insert(m);
}

}  // namespace zentara::ui::test
