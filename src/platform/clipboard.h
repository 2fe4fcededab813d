#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zentara::platform {

// Who holds the system clipboard now: the X window that owns its CLIPBOARD selection, asked on
// SDL's own connection, so that a text SDL has just put there is seen as held. Only the holder
// is asked, never the text. Nothing without an SDL window on X11 (headless, or another video
// driver). Call it on the thread that drives SDL.
std::optional<unsigned long> clipboardHolder();

// The X library keeps the requests it last sent in its output buffer until later ones overwrite
// them: a text just put on the clipboard among them. Once they are sent, the buffer of SDL's
// connection is wiped. Nothing to do without an SDL window on X11; on the thread that drives SDL.
void wipeSentClipboardText();

// The X display SDL's window is on, by name; nothing without an SDL window on X11.
std::optional<std::string> clipboardDisplayName();

// The clipboard for a secret text, served on an X connection of its own. SDL would keep the text
// in the X server for any client to read back, and each paste by another program would leave
// copies in the buffers of SDL's connection that nothing can wipe. Here the text lives in one
// buffer, which goes from there to the socket for each paste and is wiped once the clipboard is
// given up or taken by anyone else. A thread of its own answers the pastes, whatever the frame
// loop does.
class SecretClipboard {
public:
    SecretClipboard();
    ~SecretClipboard();
    SecretClipboard(const SecretClipboard&) = delete;
    SecretClipboard& operator=(const SecretClipboard&) = delete;

    // Connects to `display` and starts the thread: before any secret is about, since a thread
    // takes its creator's vector registers with it. False when the display takes no client.
    bool start(const std::string& display);
    bool started() const;

    // Puts `text` on the clipboard. False without a connection, or for a text too long for one
    // request: then nothing is held.
    bool offer(std::string_view text);
    // Whether the clipboard still holds the text offered last (asked of the X server).
    bool holds();
    // The held text for a paste within this program, valid until the next call or withdraw();
    // nothing when the clipboard holds it no more.
    const char* pasteText();
    // Gives the clipboard up where it still holds the text, and wipes every copy kept here.
    void withdraw();
    // The window that holds the clipboard while the text is held; 0 without a connection.
    unsigned long window() const;

private:
    struct Server;
    std::unique_ptr<Server> server_;
};

}  // namespace zentara::platform
