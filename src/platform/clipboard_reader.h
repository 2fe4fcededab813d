#pragma once

#include <memory>
#include <string>

namespace zentara::platform {

// Another program's clipboard text, read for a paste on an X connection of its own. Read through
// SDL, the text would stay in the buffers of SDL's connection, of the X library and of SDL, none
// of which are wiped, and in a property of SDL's window on the X server for any client to read.
// Here every buffer the text passes through is wiped: the replies are the reader's own, the text
// comes a word per reply, so that the connection's receive buffer never holds more than a word of
// it, and that word is written over after the read; the property is deleted once read. UI
// thread only.
class ClipboardReader {
public:
    ClipboardReader();
    ~ClipboardReader();
    ClipboardReader(const ClipboardReader&) = delete;
    ClipboardReader& operator=(const ClipboardReader&) = delete;

    // Connects to `display`; false when it takes no client.
    bool start(const std::string& display);
    bool started() const;

    // The text the clipboard's holder gives as UTF-8, valid until the next call or wipe(); an
    // empty text when the holder refuses or does not answer within a second (as SDL's read).
    // Nothing without a connection, when nobody holds the clipboard, or when the program's own
    // `sdlWindow` holds it: SDL answers only in the frame loop, which waits for this read.
    const char* read(unsigned long sdlWindow = 0);
    // Wipes the text read last.
    void wipe();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace zentara::platform
