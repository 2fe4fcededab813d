#pragma once

#include <functional>
#include <string>

#include "ui/pages/chat_page_host.h"

namespace zentara {
class Settings;
namespace chat {
struct ChatMessage;
}
}  // namespace zentara

namespace zentara::ui {

// The chat page: conversation list, thread, composer with the emoji picker, and its dialogs.
void RenderChatTab(ChatPageHost& host);

// Zeroes the page's text buffers and forgets its selection, rows and thread (the App resets its
// chat when the wallet changes).
void wipeChatComposerBuffers();

// Sends a failed message again as a new message (a contact request to its stored peer address);
// the failed one stays as it is.
void retryChatMessage(ChatPageHost& host, const chat::ChatMessage& failed);

// Deletes the conversation the delete confirmation is about; with `block` also blocks it.
void deleteChatConversation(ChatPageHost& host, bool block);

// The eight chat options. Card mode draws glass cards and the preview below them; plain mode
// (the chat page's dialog) only the controls. Nothing without settings.
void RenderChatSettingsPanel(::zentara::Settings* settings, float width, bool card, const std::function<void()>& requestFontRebuild);
void RenderChatPreviewBubbles(::zentara::Settings* settings, float width);
// The poll-rate slider's format: the program's number in the language's unit of seconds.
std::string ChatPollRateFormat();

}  // namespace zentara::ui
