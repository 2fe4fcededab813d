// Another program pasting: asks the holder of the display's CLIPBOARD for its text, as a
// terminal's paste does, and prints "<bytes> <FNV-1a hash in hex> <type>" of what it got, or
// "refused". A process of its own, so that the text it reads never enters the memory of the test
// that searches its own for copies.
//
//     clipboard_paste_client [target]     (target: UTF8_STRING unless named)
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "clipboard_paste.h"

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const zentara::test::Paste paste = zentara::test::pasteClipboard(display, window, argc > 1 ? argv[1] : "UTF8_STRING");
    if (!paste.answered) {
        std::fprintf(stderr, "no answer\n");
        return 3;
    }
    if (paste.refused) {
        std::printf("refused\n");
    } else {
        std::uint64_t hash = 1469598103934665603ULL;
        for (unsigned char byte : paste.bytes) {
            hash ^= byte;
            hash *= 1099511628211ULL;
        }
        std::printf("%zu %016" PRIx64 " %s\n", paste.bytes.size(), hash, paste.type.c_str());
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
