#pragma once

#include <string>

#include "chat/chat_message.h"

// The plaintext of a stored chat message: a compact JSON object with the keys "b", "cid",
// "d", "dl", "k", "p", "pos", "ts", "txid", "z".
namespace zentara::chat {

// Never throws: ill-formed UTF-8 is written as U+FFFD.
std::string chatMessageToJson(const ChatMessage& message);

// False for text that is not a JSON object or holds a key of the wrong type (`message` may
// then be partly filled). Missing keys keep their defaults; numbers lose any fraction. A
// message stored while still Sending never left in that run, so it reads as Failed.
bool chatMessageFromJson(const std::string& text, ChatMessage& message);

}  // namespace zentara::chat
