/*
 * Keeps the chat page's state in step with the message store and holds the rules the drawing code
 * asks for answers. Each frame the page first rebuilds the rows if something changed, then repairs
 * the selection against those rows, then clears the composer if the selection moved; each step
 * reads what the one before it left. The other functions work on the messages or address book
 * passed in: grouping, delivery marks, text selection, export and renaming. Contacts are looked up
 * through one scope-aware search, so row titles and renaming pick the same entry.
 */
#include "ui/pages/chat_page_state.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include <sodium.h>

#include "data/address_book.h"
#include "data/settings.h"
#include "ui/pages/contacts_rules.h"
#include "ui/widgets/page_states.h"
#include "util/ascii.h"

namespace zentara::ui {

namespace {

bool listed(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Gives local time, or an empty string for times below 1 and times that do not convert, so such a
// message is exported with empty brackets. The longest result, such as "2024-01-05 02:30 PM", has
// 19 characters and fits the buffer.
std::string exportTime(std::int64_t time, bool use12HourClock) {
    if (time < 1) return {};
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, use12HourClock ? "%Y-%m-%d %I:%M %p" : "%Y-%m-%d %H:%M", &tm);
    return std::string(buffer, n);
}

}  // namespace

ChatPageState& chatPageState() { return CurrentPageStates().get<ChatPageState>(); }

// Returns the first match in book order, or -1. The index is good only until the book's entries
// change.
int findVisibleContact(const AddressBook& book, const std::string& address, const std::string& walletScope) {
    for (std::size_t i = 0; i < book.entries.size(); ++i) {
        const AddressBook::Entry& entry = book.entries[i];
        if (entry.address == address && ContactVisibleInScope(entry.scope, walletScope)) return static_cast<int>(i);
    }
    return -1;
}

// Returns indexes into book.entries rather than copies, in book order, so the list has to be
// rebuilt after the book changes.
std::vector<int> chatContactPickerEntries(const AddressBook& book, const std::string& walletScope) {
    std::vector<int> out;
    for (std::size_t i = 0; i < book.entries.size(); ++i) {
        const AddressBook::Entry& entry = book.entries[i];
        if (IsShieldedContact(entry.address) && ContactVisibleInScope(entry.scope, walletScope)) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

// Returns false and leaves the rows alone while the signature is unchanged, which keeps the
// per-frame call cheap. A rebuild replaces the whole vector, so pointers from selectedChatRow do
// not survive it.
bool rebuildChatRows(ChatPageState& state, const chat::ChatMessageList& list, const AddressBook* book,
                     const Settings* settings, const std::string& walletScope) {
    const std::uint64_t bookRevision = book ? book->revision : 0;
    // Combines both revisions and the hidden toggle in one number. List revision 2, book revision
    // 1 and hidden shown give 2000006 + 1048576 + 1 = 3048583.
    const std::int64_t signature = static_cast<std::int64_t>(list.revision()) * 1000003 +
                                   static_cast<std::int64_t>(bookRevision) * 1048576 + (state.showHidden ? 1 : 0);
    if (signature == state.listSignature) return false;
    state.rows.clear();
    state.hiddenCount = 0;
    for (const std::string& id : list.conversationIds()) {
        bool hidden = false;
        if (settings && listed(settings->hidden_chat_cids, id)) {
            // Counted before the skip, so the toggle button can show how many conversations are
            // hidden even while they are left out of the rows.
            ++state.hiddenCount;
            if (!state.showHidden) continue;
            hidden = true;
        }
        std::vector<chat::ChatMessage> messages = list.conversationMessages(id);
        if (messages.empty()) continue;
        ChatConversationRow row;
        row.conversationId = id;
        row.messageCount = static_cast<std::int32_t>(messages.size());
        // Takes the first non-empty address and key in the conversation, as single messages may
        // lack either one.
        for (const chat::ChatMessage& message : messages) {
            if (row.peerAddress.empty()) row.peerAddress = message.peerAddress;
            if (row.peerPublicKeyHex.empty()) row.peerPublicKeyHex = message.peerPublicKeyHex;
        }
        row.lastBody = messages.back().body;
        row.lastTimestamp = messages.back().timestamp;
        row.hidden = hidden;
        const int contact = row.peerAddress.empty() || !book ? -1 : findVisibleContact(*book, row.peerAddress, walletScope);
        // A visible contact's label wins. Otherwise the peer address is shortened, or the
        // conversation id when no message carried an address.
        row.displayName = contact >= 0 ? book->entries[static_cast<std::size_t>(contact)].label
                                       : shortenMiddle(row.peerAddress.empty() ? id : row.peerAddress, 12, 6);
        // The bodies fetched for this row are wiped before the vector is freed. The row has its
        // own copy of the last body by then, so this must come after that assignment.
        chat::wipeMessageBodies(messages);
        state.rows.push_back(std::move(row));
    }
    sortChatRows(state.rows);
    state.listSignature = signature;
    return true;
}

// Keeps a selection that is still listed. When it has gone, for example because it was just
// hidden, the first row is chosen, which is the newest after sorting. With no rows the old id
// stays, and selectedChatRow then returns null.
void applyChatSelectionRules(ChatPageState& state) {
    if (state.rows.empty()) return;
    if (selectedChatRow(state)) return;
    state.selectedId = state.rows.front().conversationId;
    state.scrollToNewest = state.selectedId;
}

// Drafts are not kept per conversation: changing the selection erases the text. Resetting
// composerShown makes the eased composer height start afresh.
void followComposerOwner(ChatPageState& state) {
    if (state.selectedId == state.composerOwner) return;
    wipeComposer(state);
    state.composerOwner = state.selectedId;
    state.composerShown = 0.0f;
}

// The pointer goes into state.rows, so it must not be held across a rebuild.
const ChatConversationRow* selectedChatRow(const ChatPageState& state) {
    if (state.selectedId.empty()) return nullptr;
    for (const ChatConversationRow& row : state.rows) {
        if (row.conversationId == state.selectedId) return &row;
    }
    return nullptr;
}

// Takes 32 percent of the width, held between 220 and 360: 500 gives 220, 1000 gives 320 and 1500
// gives 360.
float chatListWidth(float width) {
    const float share = 0.32f * width;
    return 220.0f > share ? 220.0f : std::min(360.0f, share);
}

// Inserts at the cursor, with a space first when the byte before it is neither blank nor control.
// For "hi" with cursor 2, ":znta:" adds 7 bytes, giving "hi :znta:" and cursor 9. A cursor below 0
// or past the end means the end. When the result would exceed the limit, nothing changes and false
// is returned.
bool insertIntoComposer(ChatPageState& state, int& cursor, std::string_view text) {
    char* buffer = state.composer.data();
    const std::size_t length = std::strlen(buffer);
    std::size_t at = cursor < 0 || static_cast<std::size_t>(cursor) > length ? length : static_cast<std::size_t>(cursor);
    // The unsigned cast matters: bytes of multi-byte UTF-8 characters could otherwise be negative
    // and count as blanks.
    const bool spaceFirst = at > 0 && static_cast<unsigned char>(buffer[at - 1]) > 32;
    const std::size_t added = text.size() + (spaceFirst ? 1 : 0);
    if (length + added > static_cast<std::size_t>(kChatMessageLimit)) return false;
    // The ranges overlap, hence memmove. The extra byte carries the terminating zero along.
    std::memmove(buffer + at + added, buffer + at, length - at + 1);
    if (spaceFirst) buffer[at++] = ' ';
    std::memcpy(buffer + at, text.data(), text.size());
    cursor = static_cast<int>(at + text.size());
    return true;
}

void wipeComposer(ChatPageState& state) {
    // Clears the entire buffer, not just the text up to its zero, with a call the compiler may not
    // optimise away.
    sodium_memzero(state.composer.data(), state.composer.size());
    chatComposerCursor() = -1;
}

// A group breaks at a new local day, a change of direction or a gap above 300 seconds; exactly 300
// still continues it. The index must be within the list.
bool chatMessageStartsGroup(const std::vector<chat::ChatMessage>& messages, std::size_t index) {
    if (index == 0) return true;
    const chat::ChatMessage& previous = messages[index - 1];
    const chat::ChatMessage& message = messages[index];
    if (localDateKey(message.timestamp) != localDateKey(previous.timestamp)) return true;
    return message.direction != previous.direction || message.timestamp - previous.timestamp > 300;
}

bool chatMessageEndsGroup(const std::vector<chat::ChatMessage>& messages, std::size_t index) {
    if (index + 1 >= messages.size()) return true;
    return chatMessageStartsGroup(messages, index + 1);
}

// Sending is marked on each such message, but Sent only on the last of its group, so a run of
// messages carries one mark.
ChatDeliveryMark chatDeliveryMark(const std::vector<chat::ChatMessage>& messages, std::size_t index) {
    const chat::ChatMessage& message = messages[index];
    if (message.direction != chat::ChatDirection::Outgoing || message.delivery == chat::ChatDeliveryState::Failed) {
        return ChatDeliveryMark::None;
    }
    if (message.delivery == chat::ChatDeliveryState::Sending) return ChatDeliveryMark::Sending;
    return chatMessageEndsGroup(messages, index) ? ChatDeliveryMark::Sent : ChatDeliveryMark::None;
}

std::string chatSelectionText(const ChatTextSelection& selection, const std::vector<chat::ChatMessage>& messages) {
    if (selection.messageKey.empty()) return {};
    for (const chat::ChatMessage& message : messages) {
        if (message.conversationId != selection.conversationId || chat::dedupKey(message) != selection.messageKey) {
            continue;
        }
        const std::size_t size = message.body.size();
        // The caret may lie before the anchor, so the ends are ordered first: anchor 9 and caret 3
        // give the 6 bytes from offset 3. Clamping to the body size keeps substr from throwing.
        const std::size_t from = std::min<std::size_t>(std::min(selection.anchor, selection.caret), size);
        const std::size_t to = std::min<std::size_t>(std::max(selection.anchor, selection.caret), size);
        return message.body.substr(from, to - from);
    }
    return {};
}

bool chatSelectionOn(const ChatTextSelection& selection, const std::string& conversationId,
                     const chat::ChatMessage& message) {
    return !selection.messageKey.empty() && selection.conversationId == conversationId &&
           selection.messageKey == chat::dedupKey(message);
}

std::string buildChatExport(const std::string& displayName, const std::string& peerAddress,
                            const std::string& conversationId, const std::vector<chat::ChatMessage>& messages,
                            bool use12HourClock, const std::string& youText) {
    std::string text = "Zentara chat export\n";
    text += displayName + "  <" + peerAddress + ">\n";
    text += "cid: " + conversationId + "\n\n";
    for (const chat::ChatMessage& message : messages) {
        const bool out = message.direction == chat::ChatDirection::Outgoing;
        text += "[" + exportTime(message.timestamp, use12HourClock) + "] " + (out ? youText : displayName) + ": " +
                message.body + "\n";
    }
    return text;
}

// Every byte that is not alphanumeric becomes an underscore, so "Ann Lee" gives
// "zentara-chat-Ann_Lee.txt" and a slash cannot form a path.
std::string chatExportFileName(const std::string& displayName) {
    std::string name;
    for (const char c : displayName) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    if (name.empty()) name = "chat";
    return "zentara-chat-" + name + ".txt";
}

// Adds a contact when none is visible for the address, else changes the label. A blank label, a
// missing address or an unchanged name does nothing.
ChatRenameOutcome renameChatContact(AddressBook& book, const std::string& walletScope, const std::string& peerAddress,
                                    const std::string& label) {
    const std::string trimmed(util::trimmed(label, util::kSpaces));
    if (trimmed.empty() || peerAddress.empty()) return ChatRenameOutcome::Nothing;
    const int index = findVisibleContact(book, peerAddress, walletScope);
    if (index < 0) {
        AddressBook::Entry entry;
        entry.label = trimmed;
        entry.address = peerAddress;
        entry.scope = "global";
        return book.addEntry(entry) ? ChatRenameOutcome::Added : ChatRenameOutcome::AlreadyExists;
    }
    // Edits a copy, so the book's entry stays as it was unless updateEntry accepts the change.
    AddressBook::Entry entry = book.entries[static_cast<std::size_t>(index)];
    if (entry.label == trimmed) return ChatRenameOutcome::Nothing;
    entry.label = trimmed;
    if (!book.updateEntry(static_cast<std::size_t>(index), entry)) return ChatRenameOutcome::Nothing;
    book.save();
    return ChatRenameOutcome::Renamed;
}

// Upper-cases the key in groups of four, four groups to a line: a space goes before index 4, 8 and
// 12, a line break before 16.
std::string formatChatKeyForTooltip(const std::string& keyHex) {
    std::string out;
    for (std::size_t i = 0; i < keyHex.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += (i % 16 == 0) ? '\n' : ' ';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(keyHex[i])));
    }
    return out;
}

}  // namespace zentara::ui
