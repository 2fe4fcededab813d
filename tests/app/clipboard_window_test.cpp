// A key copied in a real window, on the X server's clipboard, leaves no copy in the program once
// the clipboard is cleared: the clear never reads the clipboard back, and another program's paste
// leaves nothing behind in the program's connection either.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/app.h"
#include "support/memory_scan.h"
#include "window_driver.h"

// Last: its macros (None, Status) would rename what the headers above declare.
#include "platform/clipboard_answer.h"

extern char** environ;

namespace zentara {
namespace {

// As long as a shielded spending key, without the prefix that texts of the program quote.
constexpr const char* kKey =
    "uauvt7txunf9zeu2qyrzv0pa5uvwjlq9a369s5wjpyxexjcypqddr7ce6yv349n4q68g0xqraltvuvg6c8e6dq3npdtexzf"
    "dusq4jcyy9d0qhhag7gctfnw0v2vc796rxxzs0es6ljtygw7y3ddpy36u0rztjhg9hgu4gzp7knzpy7yn5gyyuhzg4k97y6"
    "plqccqy998s64caua9pn97pw8llsqhnfv24ul05esvmvdcw5dgglkzy328u73d6cl5u5yz3z3knpgeavp30fr8uxhyvv7st";
constexpr const char* kSeed =
    "ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic shed tunnel sort "
    "bubble scan tooth quit reform luxury smooth lab satoshi";

// A test that wants the clear soon, with no step between the copy and the clear, sets one after
// 1 s; the App's own comes 45 s after the copy, so a clear later than this was not the one set.
constexpr std::chrono::seconds kBeforeTheAppsOwnClear{40};

// What the paste client prints for `text`: its length, its hash and the type it came as.
std::string pastedAs(const char* text) {
    char line[96];
    std::snprintf(line, sizeof line, "%zu %016" PRIx64 " UTF8_STRING", std::strlen(text), clipboardHash(text));
    return line;
}

class ClipboardWindowTest : public test::DrivenWindowTest {
protected:
    // Another program's paste, in a process of its own (its copy of the text is not this
    // process's): what it printed, without its line end. The frames go on meanwhile, since a text
    // SDL holds is handed out in them.
    std::string pasteElsewhere(const char* target = "UTF8_STRING") {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return "no pipe";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>(ZENTARA_PASTE_CLIENT), const_cast<char*>(target), nullptr};
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, ZENTARA_PASTE_CLIENT, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            return "not started";
        }
        int status = 0;
        const bool ended = stepUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 120);
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        std::string printed;
        char chunk[256];
        for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) printed.append(chunk, static_cast<std::size_t>(n));
        ::close(out[0]);
        if (!ended) return "no end";
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "failed: " + std::to_string(status);
        while (!printed.empty() && printed.back() == '\n') printed.pop_back();
        return printed;
    }
};

// Copied, pasted once by another program, then cleared: of the key and of the seed, which the
// dialogs copy the same way.
TEST_F(ClipboardWindowTest, ACopiedKeyLeavesNoCopyOnceTheClipboardIsCleared) {
    step(2);
    app_->setClipboardClearSeconds(kClipboardClearSeconds);
    struct Case {
        const char* name;
        const char* secret;
        bool pasted;
    };
    for (const Case& c : {Case{"a key, never pasted", kKey, false}, Case{"a key, pasted", kKey, true},
                          Case{"a seed, pasted", kSeed, true}}) {
        SCOPED_TRACE(c.name);
        test::MemoryNeedle needle;
        const char* secret = needle.hold(c.secret);
        app_->copyToClipboardWithAutoClear(secret);
        EXPECT_DOUBLE_EQ(app_->clipboardClearAt(), ImGui::GetTime() + kClipboardClearSeconds) << "not the clear set";
        ASSERT_NE(app_->clipboardMark(), 0u);
        if (c.pasted) {
            EXPECT_EQ(pasteElsewhere(), pastedAs(c.secret));
        }
        ASSERT_TRUE(stepThroughClipboardClear()) << "the clear never came";
        step(3);
        const std::vector<std::string> found = needle.findInOwnMemory();
        EXPECT_TRUE(found.empty()) << found.size() << " copies, the first at " << found.front();
        // Emptied, not left to the next copy: read only now, when it holds nothing to find.
        char* left = SDL_GetClipboardText();
        ASSERT_NE(left, nullptr);
        EXPECT_STREQ(left, "");
        SDL_free(left);
        EXPECT_EQ(pasteElsewhere(), pastedAs(""));
    }
}

// What another program put on the clipboard after the copy stays there.
TEST_F(ClipboardWindowTest, AnotherProgramsCopyIsLeftAlone) {
    step(2);
    app_->setClipboardClearSeconds(1.0);
    app_->copyToClipboardWithAutoClear("a copied address");
    const auto copied = std::chrono::steady_clock::now();
    // Another X client takes the clipboard.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), window, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(stepUntil([&] { return app_->clipboardMark() == 0; }));
    EXPECT_LT(std::chrono::steady_clock::now() - copied, kBeforeTheAppsOwnClear) << "not the clear set";
    EXPECT_EQ(XGetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False)), window) << "not taken back";
    XDestroyWindow(other, window);
    XCloseDisplay(other);
}

// Another program holding the clipboard, answering every paste with `text` on a thread of its own.
class OtherHolder {
public:
    explicit OtherHolder(std::string text) : text_(std::move(text)), display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
        thread_ = std::thread([this] { serve(); });
    }
    ~OtherHolder() {
        if (!display_) return;
        stop_ = true;
        XEvent wake{};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = window_;
        wake.xclient.format = 32;
        XSendEvent(display_, window_, False, NoEventMask, &wake);
        XFlush(display_);
        thread_.join();
        XCloseDisplay(display_);
    }
    bool held() const { return display_ != nullptr; }

private:
    void serve() {
        while (!stop_) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != SelectionRequest) continue;
            test::answerPaste(display_, event.xselectionrequest, text_.data(), text_.size());
        }
    }

    std::string text_;
    Display* display_ = nullptr;
    Atom clipboard_ = None;
    Window window_ = None;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A copied secret is pasted whole within the program and by another, and so is an ordinary
// copy; once another program has taken the clipboard, a paste within the program gets its text.
TEST_F(ClipboardWindowTest, CopiesArePastedWithinTheProgramAndByAnother) {
    step(2);
    app_->setClipboardClearSeconds(kClipboardClearSeconds);
    app_->copyToClipboardWithAutoClear(kKey);
    EXPECT_STREQ(ImGui::GetClipboardText(), kKey);
    EXPECT_EQ(pasteElsewhere(), pastedAs(kKey));
    EXPECT_EQ(pasteElsewhere("TEXT"), pastedAs(kKey));
    EXPECT_EQ(pasteElsewhere("image/png"), "refused");

    ImGui::SetClipboardText("an ordinary copy");
    EXPECT_STREQ(ImGui::GetClipboardText(), "an ordinary copy");
    EXPECT_EQ(pasteElsewhere(), pastedAs("an ordinary copy"));

    app_->copyToClipboardWithAutoClear(kSeed);
    EXPECT_STREQ(ImGui::GetClipboardText(), kSeed);
    {
        OtherHolder other("another program's text");
        ASSERT_TRUE(other.held());
        EXPECT_STREQ(ImGui::GetClipboardText(), "another program's text");
        EXPECT_EQ(pasteElsewhere(), pastedAs("another program's text"));
    }
}

}  // namespace
}  // namespace zentara
