#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_message.h"
#include "ui/pages/chat_layout.h"

namespace zentara {
class AddressBook;
class Settings;
}  // namespace zentara

// The chat page's state and the rules it applies, apart from drawing so tests reach them.
namespace zentara::ui {

// A text selection inside one plain message body, keyed by the message itself (its dedup key),
// so a message sorting in before it or a delete never moves it to another message.
struct ChatTextSelection {
    std::string conversationId;
    std::string messageKey;  // empty: nothing selected
    std::uint64_t anchor = 0;
    std::uint64_t caret = 0;
    bool dragging = false;
};

struct ChatPageState {
    std::string selectedId;
    std::string scrollToNewest;
    std::string composerOwner;
    std::string renameTarget;
    bool renameFocus = false;
    std::string pendingRemovalId;
    std::string pendingRemovalName;
    bool deleteOpen = false;
    bool showHidden = false;
    int hiddenCount = 0;
    bool newOpen = false;
    bool blockedOpen = false;
    bool settingsOpen = false;
    bool emojiOpen = false;
    bool focusComposer = false;  // the composer takes the keyboard on its next frame
    std::array<char, 512> composer{};
    float composerTarget = 0.0f;
    float composerShown = 0.0f;
    std::array<char, 80> search{};
    std::array<char, 48> emojiSearch{};
    std::array<char, 128> rename{};
    std::array<char, 128> newAddress{};
    std::array<char, 256> newMessage{};
    bool newMessageCut = false;  // a paste longer than the field kept only its start
    std::vector<ChatConversationRow> rows;
    std::int64_t listSignature = -1;
    std::string threadId;
    std::vector<chat::ChatMessage> threadMessages;
    std::int64_t threadRevision = -1;
    ChatTextSelection selection;
    bool stickToNewest = true;
    float wheelPause = 0.0f;
};

// The page's one state for the life of its window (PageStates).
ChatPageState& chatPageState();

// The contacts this wallet sees: scope empty, "global", not "w:", or the wallet's own.
int findVisibleContact(const AddressBook& book, const std::string& address, const std::string& walletScope);
// Book indices of the shielded contacts this wallet sees, in book order (the contact picker).
std::vector<int> chatContactPickerEntries(const AddressBook& book, const std::string& walletScope);

// Rebuilds the rows when the signature of their inputs changed; true when it did.
bool rebuildChatRows(ChatPageState& state, const chat::ChatMessageList& list, const AddressBook* book,
                     const ::zentara::Settings* settings, const std::string& walletScope);
// The newest row is selected when the selection names no row.
void applyChatSelectionRules(ChatPageState& state);
// Wipes the composer when the selection moved to another conversation.
void followComposerOwner(ChatPageState& state);
const ChatConversationRow* selectedChatRow(const ChatPageState& state);

// Width of the conversation list for a page `width` wide (unscaled).
float chatListWidth(float width);

// Inserts `text` (an emoji or ":znta:") at the cursor, after a space when the byte before it is
// not blank; nothing when that would pass the message limit. True when inserted.
bool insertIntoComposer(ChatPageState& state, int& cursor, std::string_view text);
// Clears the composer (sodium_memzero over the whole buffer).
void wipeComposer(ChatPageState& state);

// Grouping of the thread: a group is one sender's messages of one day, each within 300 s of the
// one before.
bool chatMessageStartsGroup(const std::vector<chat::ChatMessage>& messages, std::size_t index);
bool chatMessageEndsGroup(const std::vector<chat::ChatMessage>& messages, std::size_t index);

enum class ChatDeliveryMark { None, Sending, Sent };
ChatDeliveryMark chatDeliveryMark(const std::vector<chat::ChatMessage>& messages, std::size_t index);

// The selected bytes of the selection's message, offsets clamped to its body; empty when the
// message is gone or nothing is selected.
std::string chatSelectionText(const ChatTextSelection& selection, const std::vector<chat::ChatMessage>& messages);
// Whether the selection belongs to this message (and conversation).
bool chatSelectionOn(const ChatTextSelection& selection, const std::string& conversationId,
                     const chat::ChatMessage& message);

// The export file's text and name ("zentara-chat-" + the name with every byte that is not an
// ASCII letter or digit as "_" + ".txt").
std::string buildChatExport(const std::string& displayName, const std::string& peerAddress,
                            const std::string& conversationId, const std::vector<chat::ChatMessage>& messages,
                            bool use12HourClock, const std::string& youText);
std::string chatExportFileName(const std::string& displayName);

enum class ChatRenameOutcome { Nothing, Added, AlreadyExists, Renamed };
// Names the peer in the address book: a new "global" entry when this wallet sees none for the
// address, else the visible entry renamed. The label is trimmed; an empty one stores nothing.
ChatRenameOutcome renameChatContact(AddressBook& book, const std::string& walletScope, const std::string& peerAddress,
                                    const std::string& label);

// The key as four lines of four upper-case groups of four characters.
std::string formatChatKeyForTooltip(const std::string& keyHex);

}  // namespace zentara::ui
