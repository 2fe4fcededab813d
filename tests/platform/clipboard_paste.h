#pragma once

// A paste as another program makes it: the holder of the display's CLIPBOARD is asked to put its
// text in a property of `requestor`, which is read (and deleted) once it says it has.
// Include it last: Xlib's macros (None, Status) would rename what other headers declare.

#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zentara::test {

struct Paste {
    bool answered = false;  // within the bound
    bool refused = false;   // answered with nothing
    std::string type;
    std::vector<unsigned char> bytes;
};

inline Paste pasteClipboard(Display* display, Window requestor, const char* target) {
    const Atom property = XInternAtom(display, "PASTED", False);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, target, False), property,
                      requestor, CurrentTime);
    XFlush(display);
    Paste paste;
    // The holder answers at once; the bound only ends a wait for one that never does.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    XEvent event{};
    while (!paste.answered && std::chrono::steady_clock::now() < until) {
        if (XPending(display) == 0) {
            pollfd p{ConnectionNumber(display), POLLIN, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        XNextEvent(display, &event);
        paste.answered = event.type == SelectionNotify && event.xselection.requestor == requestor;
    }
    if (!paste.answered) return paste;
    paste.refused = event.xselection.property == None;
    if (paste.refused) return paste;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, requestor, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count,
                           &left, &data) != Success) {
        paste.refused = true;
        return paste;
    }
    if (char* name = type != None ? XGetAtomName(display, type) : nullptr) {
        paste.type = name;
        XFree(name);
    }
    // Xlib hands 32-bit items as longs.
    const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format) / 8;
    if (data) {
        paste.bytes.assign(data, data + count * unit);
        XFree(data);
    }
    return paste;
}

}  // namespace zentara::test
