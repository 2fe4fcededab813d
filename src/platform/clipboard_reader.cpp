#include "platform/clipboard_reader.h"

#include <malloc.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <sodium.h>
#include <xcb/xcb.h>

namespace zentara::platform {

namespace {

// What libxcb hands out is freed here only once it is wiped.
void wipeAndFree(void* block) {
    if (!block) return;
    sodium_memzero(block, ::malloc_usable_size(block));
    std::free(block);
}

// The receive buffer of a libxcb connection keeps each reply's bytes until later ones overwrite
// them, and a reply that arrives in pieces overwrites only its first: the text is read a word per
// reply, each landing where the one before did, and a word of zeros comes last.
constexpr std::uint32_t kWord = 4;
// Longer texts are no paste into a field of this program.
constexpr std::uint32_t kLongestBytes = 1 << 20;
constexpr auto kAnswerWithin = std::chrono::seconds(1);

enum AtomIndex { kClipboard, kUtf8String, kIncr, kProperty, kPad, kAtomCount };
constexpr std::string_view kAtomNames[kAtomCount] = {"CLIPBOARD", "UTF8_STRING", "INCR", "ZENTARA_PASTE",
                                                      "ZENTARA_PASTE_PAD"};

}  // namespace

struct ClipboardReader::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t atoms[kAtomCount] = {};
    char* text = nullptr;
    std::size_t capacity = 0;

    ~Connection() {
        clear();
        if (c) xcb_disconnect(c);
    }

    void clear() {
        if (!text) return;
        sodium_memzero(text, capacity);
        delete[] text;
        text = nullptr;
        capacity = 0;
    }

    char* made(std::size_t length) {
        clear();
        capacity = length + 1;
        text = new char[capacity]{};
        return text;
    }

    const char* empty() { return made(0); }

    xcb_get_property_reply_t* property(xcb_atom_t name, std::uint32_t offsetWords, std::uint32_t words) {
        return xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, offsetWords, words), nullptr);
    }

    // The text in `name`, read a word per reply into a buffer made once at its whole length.
    const char* take(xcb_atom_t name) {
        xcb_get_property_reply_t* head = property(name, 0, 0);
        const bool plain = head && head->format == 8 && head->type != atoms[kIncr] && head->bytes_after <= kLongestBytes;
        const std::size_t length = plain ? head->bytes_after : 0;
        std::free(head);
        if (!plain) return empty();
        made(length);
        // A paste ends at the first NUL, as Dear ImGui reads it.
        for (std::size_t at = 0; at < length; at += kWord) {
            xcb_get_property_reply_t* word = property(name, static_cast<std::uint32_t>(at / kWord), 1);
            const std::size_t got = word ? std::min<std::size_t>(xcb_get_property_value_length(word), length - at) : 0;
            if (got > 0) std::memcpy(text + at, xcb_get_property_value(word), got);
            wipeAndFree(word);
            if (got == 0) break;
        }
        return text;
    }

    void overwriteReceiveBuffer() {
        for (int pass = 0; pass < 2; ++pass) wipeAndFree(property(atoms[kPad], 0, 1));
    }

    xcb_window_t owner() {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atoms[kClipboard]), nullptr);
        const xcb_window_t held = reply ? reply->owner : XCB_NONE;
        std::free(reply);
        return held;
    }

    // The holder's answer to the conversion; false when none comes in time.
    bool awaitAnswer(xcb_atom_t& property) {
        const auto until = std::chrono::steady_clock::now() + kAnswerWithin;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                const bool answer = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                                    reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor == window;
                if (answer) property = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
                std::free(event);
                if (answer) return true;
            }
            if (xcb_connection_has_error(c)) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&wait, 1, static_cast<int>(left.count()));
        }
    }
};

ClipboardReader::ClipboardReader() = default;
ClipboardReader::~ClipboardReader() = default;

bool ClipboardReader::start(const std::string& display) {
    if (connection_) return true;
    auto connection = std::make_unique<Connection>();
    int number = 0;
    connection->c = xcb_connect(display.c_str(), &number);
    if (xcb_connection_has_error(connection->c)) return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection->c));
    for (; screens.rem > 0 && number > 0; --number) xcb_screen_next(&screens);
    if (screens.rem == 0) return false;
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i) {
        cookies[i] = xcb_intern_atom(connection->c, 0, static_cast<std::uint16_t>(kAtomNames[i].size()),
                                     kAtomNames[i].data());
    }
    for (int i = 0; i < kAtomCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection->c, cookies[i], nullptr);
        if (!reply) return false;
        connection->atoms[i] = reply->atom;
        std::free(reply);
    }
    connection->window = xcb_generate_id(connection->c);
    xcb_create_window(connection->c, XCB_COPY_FROM_PARENT, connection->window, screens.data->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    static const char kZeros[kWord] = {};
    xcb_change_property(connection->c, XCB_PROP_MODE_REPLACE, connection->window, connection->atoms[kPad],
                        XCB_ATOM_STRING, 8, kWord, kZeros);
    connection->overwriteReceiveBuffer();
    if (xcb_connection_has_error(connection->c)) return false;
    connection_ = std::move(connection);
    return true;
}

bool ClipboardReader::started() const { return connection_ != nullptr; }

const char* ClipboardReader::read(unsigned long sdlWindow) {
    if (!connection_) return nullptr;
    Connection& connection = *connection_;
    connection.clear();
    const xcb_window_t holder = connection.owner();
    if (holder == XCB_NONE || holder == sdlWindow) return nullptr;
    xcb_convert_selection(connection.c, connection.window, connection.atoms[kClipboard], connection.atoms[kUtf8String],
                          connection.atoms[kProperty], XCB_CURRENT_TIME);
    xcb_flush(connection.c);
    xcb_atom_t property = XCB_NONE;
    if (!connection.awaitAnswer(property) || property == XCB_NONE) return connection.empty();
    // A text handed over in pieces (INCR) is longer than any paste here.
    const char* text = connection.take(property);
    // Deleted once read: the X server keeps no copy for anyone else to read.
    xcb_delete_property(connection.c, connection.window, property);
    connection.overwriteReceiveBuffer();
    return text;
}

void ClipboardReader::wipe() {
    if (connection_) connection_->clear();
}

}  // namespace zentara::platform
