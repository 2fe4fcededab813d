// The clipboard for secret texts against clients of an X server of the test's own: what other
// programs' pastes get, and when the text is held no more.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/memory_scan.h"
#include "support/own_display.h"
#include "support/test_env.h"

// Last: Xlib's macros (None, Status) would rename what the headers above declare.
#include "clipboard_paste.h"

namespace zentara::platform {
namespace {

class SecretClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_EQ(test::processDisplay().error(), "");
        ASSERT_TRUE(clipboard_.start(std::getenv("DISPLAY")));
        client_ = XOpenDisplay(nullptr);
        ASSERT_NE(client_, nullptr);
        window_ = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 0, 0, 1, 1, 0, 0, 0);
    }
    void TearDown() override {
        if (client_) XCloseDisplay(client_);
    }

    Atom atom(const char* name) { return XInternAtom(client_, name, False); }
    Window owner() { return XGetSelectionOwner(client_, atom("CLIPBOARD")); }

    test::Paste paste(const char* target) {
        test::Paste pasted = test::pasteClipboard(client_, window_, target);
        EXPECT_TRUE(pasted.answered) << "no answer to the paste of " << target;
        return pasted;
    }

    // The text another client's paste of `target` got, as a text.
    std::string pastedText(const char* target) {
        const test::Paste pasted = paste(target);
        if (pasted.refused) return "(refused)";
        EXPECT_EQ(pasted.type, "UTF8_STRING") << target;
        return std::string(pasted.bytes.begin(), pasted.bytes.end());
    }

    SecretClipboard clipboard_;
    Display* client_ = nullptr;
    Window window_ = None;
};

TEST_F(SecretClipboardTest, EachTextTargetGetsTheWholeTextAndOthersNothing) {
    ASSERT_TRUE(clipboard_.offer("a first secret"));
    ASSERT_TRUE(clipboard_.offer("the secret held"));
    EXPECT_EQ(owner(), clipboard_.window());
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "TEXT", "text/plain"}) {
        EXPECT_EQ(pastedText(target), "the secret held") << target;
    }
    for (const char* target : {"STRING", "image/png"}) EXPECT_EQ(pastedText(target), "(refused)") << target;

    const test::Paste targets = paste("TARGETS");
    ASSERT_FALSE(targets.refused);
    EXPECT_EQ(targets.type, "ATOM");
    std::vector<Atom> offered(targets.bytes.size() / sizeof(Atom));
    std::copy(targets.bytes.begin(), targets.bytes.end(), reinterpret_cast<unsigned char*>(offered.data()));
    std::vector<std::string> names;
    for (Atom a : offered) {
        char* name = XGetAtomName(client_, a);
        names.emplace_back(name ? name : "?");
        if (name) XFree(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"TARGETS", "UTF8_STRING", "text/plain", "text/plain;charset=utf-8",
                                               "TEXT"}));
    EXPECT_STREQ(clipboard_.pasteText(), "the secret held");
}

// Taken by another program, the text is held no more: its copy here is wiped then, not only when
// the clipboard is let go, and letting go leaves the other's copy.
TEST_F(SecretClipboardTest, AnotherProgramsCopyEndsTheHold) {
    test::MemoryNeedle needle;
    ASSERT_TRUE(clipboard_.offer(needle.hold("a secret held until another program copies")));
    EXPECT_TRUE(clipboard_.holds());
    EXPECT_FALSE(needle.findInOwnMemory().empty()) << "the held text is where the search looks";
    XSetSelectionOwner(client_, atom("CLIPBOARD"), window_, CurrentTime);
    XSync(client_, False);
    EXPECT_FALSE(clipboard_.holds());
    EXPECT_EQ(clipboard_.pasteText(), nullptr);
    // The clipboard's own thread hears of the loss on its connection.
    std::vector<std::string> found;
    EXPECT_TRUE(test::waitFor([&] { return (found = needle.findInOwnMemory()).empty(); }))
        << found.size() << " copies while the clipboard is still to be let go, the first at " << found.front();
    clipboard_.withdraw();
    EXPECT_EQ(owner(), window_);
}

TEST_F(SecretClipboardTest, WithdrawGivesTheClipboardUp) {
    ASSERT_TRUE(clipboard_.offer("a secret"));
    clipboard_.withdraw();
    EXPECT_EQ(owner(), static_cast<Window>(None));
    EXPECT_FALSE(clipboard_.holds());
    EXPECT_EQ(clipboard_.pasteText(), nullptr);
    EXPECT_EQ(pastedText("UTF8_STRING"), "(refused)");
}

// The answer to a window that went before it came is an error on the clipboard's connection,
// which ends neither the process nor the pastes after it.
TEST_F(SecretClipboardTest, APasteIntoAWindowGoneMeanwhileEndsNothing) {
    ASSERT_TRUE(clipboard_.offer("a secret"));
    const Window gone = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(client_, atom("CLIPBOARD"), atom("UTF8_STRING"), atom("PASTED"), gone, CurrentTime);
    XDestroyWindow(client_, gone);
    XSync(client_, False);
    EXPECT_EQ(pastedText("UTF8_STRING"), "a secret");
    EXPECT_TRUE(clipboard_.holds());
}

TEST(SecretClipboardUnstartedTest, HoldsNothing) {
    SecretClipboard clipboard;
    EXPECT_FALSE(clipboard.started());
    EXPECT_FALSE(clipboard.offer("a secret"));
    EXPECT_FALSE(clipboard.holds());
    EXPECT_EQ(clipboard.pasteText(), nullptr);
    EXPECT_EQ(clipboard.window(), 0u);
    clipboard.withdraw();
}

}  // namespace
}  // namespace zentara::platform
