#include "platform/clipboard.h"

#include <cstring>
#include <mutex>
#include <thread>

#include <SDL.h>
#include <SDL_syswm.h>
#include <sodium.h>

// Last: the X library's internal header defines min and max as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace zentara::platform {

namespace {

Display* sdlDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) window = SDL_GetKeyboardFocus();
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// A text that is wiped when it is dropped or replaced, and never grown in place.
class WipedText {
public:
    WipedText() = default;
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;
    ~WipedText() { clear(); }

    void assign(std::string_view text) {
        clear();
        if (text.empty()) return;
        data_ = new char[text.size() + 1];
        std::memcpy(data_, text.data(), text.size());
        data_[text.size()] = '\0';
        size_ = text.size();
    }
    void clear() {
        if (!data_) return;
        sodium_memzero(data_, size_ + 1);
        delete[] data_;
        data_ = nullptr;
        size_ = 0;
    }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_ ? data_ : "", size_}; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Every error on the clipboard's own connection is the asking program's (a window gone before
// the answer, say): it ends nothing here, where the default handler would end the process.
Bool dropError(Display*, XErrorEvent*, xError*) { return False; }

// XChangeProperty, but the data goes from `data` to the socket as it stands, beside the request:
// the library copies data that fits into its output buffer, where it would stay.
void changePropertyFrom(Display* dpy, Window window, Atom property, Atom type, const char* data, std::size_t size) {
    LockDisplay(dpy);
    xChangePropertyReq* req = nullptr;
    GetReq(ChangeProperty, req);
    req->window = static_cast<CARD32>(window);
    req->property = static_cast<CARD32>(property);
    req->type = static_cast<CARD32>(type);
    req->mode = PropModeReplace;
    req->format = 8;
    req->nUnits = static_cast<CARD32>(size);
    long len = (static_cast<long>(size) + 3) >> 2;
    SetReqLen(req, len, len);
    _XSend(dpy, data, static_cast<long>(size));
    UnlockDisplay(dpy);
    SyncHandle();
}

enum AtomIndex { kClipboard, kTargets, kUtf8String, kPlainUtf8, kText, kPlain, kWake, kAtomCount };
const char* kAtomNames[kAtomCount] = {"CLIPBOARD", "TARGETS", "UTF8_STRING", "text/plain;charset=utf-8",
                                      "TEXT", "text/plain", "ZENTARA_CLIPBOARD_WAKE"};

}  // namespace

std::optional<unsigned long> clipboardHolder() {
    Display* display = sdlDisplay();
    if (!display) return std::nullopt;
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    if (clipboard == None) return std::nullopt;
    return static_cast<unsigned long>(XGetSelectionOwner(display, clipboard));
}

void wipeSentClipboardText() {
    Display* display = sdlDisplay();
    if (!display) return;
    XFlush(display);
    // Sent: nothing waits in the buffer, and the next request is written from its start.
    if (display->bufptr == display->buffer && display->bufmax > display->buffer) {
        sodium_memzero(display->buffer, static_cast<std::size_t>(display->bufmax - display->buffer));
    }
}

std::optional<std::string> clipboardDisplayName() {
    Display* display = sdlDisplay();
    if (!display) return std::nullopt;
    return std::string(DisplayString(display));
}

struct SecretClipboard::Server {
    Display* display = nullptr;
    Window window = None;
    Atom atoms[kAtomCount] = {};
    // The longest text one request carries.
    std::size_t longest = 0;
    std::thread thread;

    std::mutex mutex;
    bool stop = false;
    // The clipboard is ours and holds `text`.
    bool owned = false;
    WipedText text;
    // The copy handed to a paste within the program; the calling thread's alone.
    WipedText pasted;

    bool ownsClipboard() { return XGetSelectionOwner(display, atoms[kClipboard]) == window; }

    bool isText(Atom target) const {
        return target == atoms[kUtf8String] || target == atoms[kPlainUtf8] || target == atoms[kText] ||
               target == atoms[kPlain];
    }

    void serve() {
        for (;;) {
            XEvent event;
            XNextEvent(display, &event);
            std::lock_guard lock(mutex);
            if (stop) return;
            if (event.type == SelectionRequest) {
                answer(event.xselectionrequest);
            } else if (event.type == SelectionClear && event.xselectionclear.selection == atoms[kClipboard]) {
                // Taken by another: the text is not needed any more. A loss told late, after the
                // clipboard was taken back, is no loss.
                if (owned && !ownsClipboard()) {
                    owned = false;
                    text.clear();
                }
            }
        }
    }

    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = None;
        reply.xselection.time = request.time;
        // A requestor that names no property takes the answer in the target's.
        const Atom property = request.property != None ? request.property : request.target;
        if (owned && request.owner == window && request.selection == atoms[kClipboard] && text.size() > 0) {
            if (request.target == atoms[kTargets]) {
                const Atom offered[] = {atoms[kTargets], atoms[kUtf8String], atoms[kPlain], atoms[kPlainUtf8],
                                        atoms[kText]};
                XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), static_cast<int>(std::size(offered)));
                reply.xselection.property = property;
            } else if (isText(request.target)) {
                changePropertyFrom(display, request.requestor, property, atoms[kUtf8String], text.data(), text.size());
                reply.xselection.property = property;
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }
};

SecretClipboard::SecretClipboard() = default;

SecretClipboard::~SecretClipboard() {
    if (!server_) return;
    withdraw();
    {
        std::lock_guard lock(server_->mutex);
        server_->stop = true;
    }
    // Sent to our own window, it reaches the thread's wait.
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = server_->window;
    wake.xclient.message_type = server_->atoms[kWake];
    wake.xclient.format = 32;
    XSendEvent(server_->display, server_->window, False, NoEventMask, &wake);
    XFlush(server_->display);
    server_->thread.join();
    XDestroyWindow(server_->display, server_->window);
    XCloseDisplay(server_->display);
}

bool SecretClipboard::start(const std::string& display) {
    if (server_) return true;
    XInitThreads();
    auto server = std::make_unique<Server>();
    server->display = XOpenDisplay(display.c_str());
    if (!server->display) return false;
    for (int code = 1; code < 256; ++code) XESetWireToError(server->display, code, &dropError);
    if (!XInternAtoms(server->display, const_cast<char**>(kAtomNames), kAtomCount, False, server->atoms)) {
        XCloseDisplay(server->display);
        return false;
    }
    long words = XExtendedMaxRequestSize(server->display);
    if (words == 0) words = XMaxRequestSize(server->display);
    // Less the request's own six words and the seventh of a big request.
    server->longest = words > 7 ? static_cast<std::size_t>(words - 7) * 4 : 0;
    XSetWindowAttributes attributes{};
    server->window = XCreateWindow(server->display, DefaultRootWindow(server->display), -10, -10, 1, 1, 0,
                                   CopyFromParent, InputOnly, CopyFromParent, 0, &attributes);
    XSync(server->display, False);
    Server* serving = server.get();
    server->thread = std::thread([serving] { serving->serve(); });
    server_ = std::move(server);
    return true;
}

bool SecretClipboard::started() const { return server_ != nullptr; }

bool SecretClipboard::offer(std::string_view text) {
    if (!server_ || text.empty() || text.size() > server_->longest) return false;
    std::lock_guard lock(server_->mutex);
    server_->text.assign(text);
    XSetSelectionOwner(server_->display, server_->atoms[kClipboard], server_->window, CurrentTime);
    server_->owned = server_->ownsClipboard();
    if (!server_->owned) server_->text.clear();
    return server_->owned;
}

bool SecretClipboard::holds() {
    if (!server_) return false;
    std::lock_guard lock(server_->mutex);
    return server_->owned && server_->ownsClipboard();
}

const char* SecretClipboard::pasteText() {
    if (!server_) return nullptr;
    server_->pasted.clear();
    std::lock_guard lock(server_->mutex);
    if (!server_->owned || !server_->ownsClipboard()) return nullptr;
    server_->pasted.assign(server_->text.view());
    return server_->pasted.data();
}

void SecretClipboard::withdraw() {
    if (!server_) return;
    server_->pasted.clear();
    std::lock_guard lock(server_->mutex);
    if (server_->owned && server_->ownsClipboard()) {
        XSetSelectionOwner(server_->display, server_->atoms[kClipboard], None, CurrentTime);
        XSync(server_->display, False);
    }
    server_->owned = false;
    server_->text.clear();
}

unsigned long SecretClipboard::window() const { return server_ ? server_->window : 0; }

}  // namespace zentara::platform
