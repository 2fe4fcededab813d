// Another program copying a text: takes the display's CLIPBOARD with the first line of its
// standard input, prints "held" once it holds it, and answers every paste with the text until its
// standard input closes. A process of its own, so that the text it serves never enters the memory
// of the test that pastes it and searches its own for copies.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "clipboard_answer.h"

int main() {
    static char text[8192];
    std::size_t size = 0;
    for (char c; size + 1 < sizeof text && ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n';) text[size++] = c;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        std::fprintf(stderr, "not held\n");
        return 3;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (;;) {
        if (XPending(display) == 0) {
            pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
            ::poll(waits, 2, -1);
            char rest;
            if (waits[1].revents != 0 && ::read(STDIN_FILENO, &rest, 1) <= 0) break;
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) continue;
        zentara::test::answerPaste(display, event.xselectionrequest, text, size);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
