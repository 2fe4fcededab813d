// A key copied in a real window, on the X server's clipboard, leaves no copy in the program once
// the clipboard is cleared: the clear never reads the clipboard back.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/app.h"
#include "support/memory_scan.h"
#include "window_driver.h"

// Last: its macros (None, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

namespace zentara {
namespace {

class ClipboardWindowTest : public test::DrivenWindowTest {};

TEST_F(ClipboardWindowTest, ACopiedKeyLeavesNoCopyOnceTheClipboardIsCleared) {
    test::MemoryNeedle needle;
    // As long as a shielded spending key, without the prefix that texts of the program quote.
    const char* key = needle.hold(
        "uauvt7txunf9zeu2qyrzv0pa5uvwjlq9a369s5wjpyxexjcypqddr7ce6yv349n4q68g0xqraltvuvg6c8e6dq3npdtexzf"
        "dusq4jcyy9d0qhhag7gctfnw0v2vc796rxxzs0es6ljtygw7y3ddpy36u0rztjhg9hgu4gzp7knzpy7yn5gyyuhzg4k97y6"
        "plqccqy998s64caua9pn97pw8llsqhnfv24ul05esvmvdcw5dgglkzy328u73d6cl5u5yz3z3knpgeavp30fr8uxhyvv7st");
    step(2);
    app_->setClipboardClearSeconds(1.0);
    app_->copyToClipboardWithAutoClear(key);
    ASSERT_NE(app_->clipboardMark(), 0u);
    ASSERT_TRUE(stepUntil([&] { return app_->clipboardMark() == 0; })) << "the clear never came";
    step(3);
    const std::vector<std::string> found = needle.findInOwnMemory();
    EXPECT_TRUE(found.empty()) << found.size() << " copies, the first at " << found.front();
    // Emptied, not left to the next copy: read only now, when it holds nothing to find.
    char* left = SDL_GetClipboardText();
    ASSERT_NE(left, nullptr);
    EXPECT_STREQ(left, "");
    SDL_free(left);
}

// What another program put on the clipboard after the copy stays there.
TEST_F(ClipboardWindowTest, AnotherProgramsCopyIsLeftAlone) {
    step(2);
    app_->setClipboardClearSeconds(1.0);
    app_->copyToClipboardWithAutoClear("a copied address");
    // Another X client takes the clipboard.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), window, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(stepUntil([&] { return app_->clipboardMark() == 0; }));
    EXPECT_EQ(XGetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False)), window) << "not taken back";
    XDestroyWindow(other, window);
    XCloseDisplay(other);
}

}  // namespace
}  // namespace zentara
