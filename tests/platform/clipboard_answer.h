#pragma once

// The holder of the clipboard answering a paste as another program does: with `text` as
// UTF8_STRING, with the targets it offers when asked for them, and with nothing for any other
// target. Include it last: Xlib's macros (None, Status) would rename what other headers declare.

#include <cstddef>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zentara::test {

inline void answerPaste(Display* display, const XSelectionRequestEvent& request, const char* text, std::size_t size) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (request.target == utf8) {
        XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text), static_cast<int>(size));
        reply.xselection.property = request.property;
    } else if (request.target == XInternAtom(display, "TARGETS", False)) {
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&utf8), 1);
        reply.xselection.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

}  // namespace zentara::test
