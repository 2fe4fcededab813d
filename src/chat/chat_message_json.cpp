/*
 * Turns a chat message into the JSON text that is stored, and back. On reading, small helpers
 * convert each value to its field's type, hold numbers within range and report a wrong type with
 * false. The fields are taken one after another, and the first bad one ends the reading. A key
 * added to one direction must be added to the other, or its value is lost on the next load.
 */
#include "chat/chat_message_json.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace zentara::chat {

namespace {

using nlohmann::json;

// Any JSON number (a fraction cut off, out-of-range values held at the type's limits) or
// a boolean as 1 or 0.
template <typename T>
bool readNumber(const json& value, T& out) {
    if (value.is_boolean()) {
        out = value.get<bool>() ? 1 : 0;
    } else if (value.is_number_unsigned()) {
        // is_number_integer is also true for unsigned values, so they are taken first: a number
        // above the int64 range would otherwise come out negative. For a 32-bit field 3000000000
        // becomes 2147483647.
        const auto v = value.get<std::uint64_t>();
        out = v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                              : static_cast<T>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            out = v < 0 ? 0 : static_cast<T>(v);
        } else {
            out = v < std::numeric_limits<T>::min()   ? std::numeric_limits<T>::min()
                  : v > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max()
                                                      : static_cast<T>(v);
        }
    } else if (value.is_number_float()) {
        const double v = std::trunc(value.get<double>());
        if (v <= static_cast<double>(std::numeric_limits<T>::min())) {
            out = std::numeric_limits<T>::min();
        } else if (v >= static_cast<double>(std::numeric_limits<T>::max())) {
            // The int64 maximum rounds up to 2^63 as a double, so the test must be >=: 2^63 itself
            // would pass a plain > and its cast is undefined.
            out = std::numeric_limits<T>::max();
        } else {
            out = static_cast<T>(v);
        }
    } else {
        return false;
    }
    return true;
}

template <typename Enum>
bool readEnum(const json& value, Enum& out) {
    std::underlying_type_t<Enum> raw{};
    if (!readNumber(value, raw)) {
        return false;
    }
    out = static_cast<Enum>(raw);
    return true;
}

bool readString(const json& value, std::string& out) {
    if (!value.is_string()) {
        return false;
    }
    out = value.get<std::string>();
    return true;
}

}  // namespace

std::string chatMessageToJson(const ChatMessage& message) {
    // The enums are stored as their numbers, so renumbering an enumerator would change what rows
    // already written mean.
    const json document = {
        {"d", static_cast<std::int32_t>(message.direction)},
        {"k", static_cast<std::int32_t>(message.kind)},
        {"txid", message.txid},
        {"cid", message.conversationId},
        {"z", message.peerAddress},
        {"p", message.peerPublicKeyHex},
        {"b", message.body},
        {"ts", message.timestamp},
        {"pos", message.position},
        {"dl", static_cast<std::int32_t>(message.delivery)},
    };
    return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool chatMessageFromJson(const std::string& text, ChatMessage& message) {
    // Malformed text gives a discarded value instead of an exception, and the object test below
    // turns that away too.
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/false);
    if (!document.is_object()) {
        return false;
    }
    const auto read = [&document](const char* key, auto&& reader) {
        const auto it = document.find(key);
        // A missing key passes and leaves the field as the caller had it, so `message` should come
        // in freshly made.
        return it == document.end() || reader(*it);
    };
    // With {"txid":"ab","pos":"3"} the txid is set, then the string position fails and the rest is
    // not read.
    const bool ok =
        read("d", [&](const json& v) { return readEnum(v, message.direction); }) &&
        read("k", [&](const json& v) { return readEnum(v, message.kind); }) &&
        read("txid", [&](const json& v) { return readString(v, message.txid); }) &&
        read("cid", [&](const json& v) { return readString(v, message.conversationId); }) &&
        read("z", [&](const json& v) { return readString(v, message.peerAddress); }) &&
        read("p", [&](const json& v) { return readString(v, message.peerPublicKeyHex); }) &&
        read("b", [&](const json& v) { return readString(v, message.body); }) &&
        read("ts", [&](const json& v) { return readNumber(v, message.timestamp); }) &&
        read("pos", [&](const json& v) { return readNumber(v, message.position); }) &&
        read("dl", [&](const json& v) { return readEnum(v, message.delivery); });
    if (ok && message.delivery == ChatDeliveryState::Sending) {
        message.delivery = ChatDeliveryState::Failed;
    }
    return ok;
}

}  // namespace zentara::chat
