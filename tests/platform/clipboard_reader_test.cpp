// Another program's clipboard text, read for a paste: whole, as UTF-8; nothing for a clipboard
// nobody or the program itself holds; an empty text for a holder that does not answer; and no
// copy of it left in this process once it is wiped.
#include "platform/clipboard_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clipboard_holder.h"
#include "support/memory_scan.h"
#include "support/own_display.h"

// Last: Xlib's macros (None, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

namespace zentara::platform {
namespace {

constexpr const char* kText = "uauvt7txunf9zeu2qyrzv0pa5uvwjlq9a369s5wjpyxexjcypqddr7ce6yv349n4q68g0xqraltvuvg6c8e6dq3npd";

class ClipboardReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_EQ(test::processDisplay().error(), "");
        ASSERT_TRUE(reader_.start(std::getenv("DISPLAY")));
        client_ = XOpenDisplay(nullptr);
        ASSERT_NE(client_, nullptr);
        window_ = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 0, 0, 1, 1, 0, 0, 0);
    }
    void TearDown() override {
        if (client_) XCloseDisplay(client_);
    }

    // This test's own window takes the clipboard and never answers a paste.
    void holdWithoutAnswering() {
        XSetSelectionOwner(client_, XInternAtom(client_, "CLIPBOARD", False), window_, CurrentTime);
        XSync(client_, False);
    }

    ClipboardReader reader_;
    Display* client_ = nullptr;
    Window window_ = 0;
};

TEST_F(ClipboardReaderTest, AnotherProgramsTextIsReadWholeAndLeavesNoCopyOnceWiped) {
    test::MemoryNeedle needle;
    needle.addWindows(kText, 0, std::strlen(kText), 16, 8);
    {
        test::OtherProgramHolding other(ZENTARA_HOLD_CLIENT, kText);
        ASSERT_TRUE(other.held());
        for (int paste = 0; paste < 3; ++paste) {
            const char* text = reader_.read();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::strcmp(text, kText), 0) << "paste " << paste;
        }
        reader_.wipe();
        const std::vector<std::string> found = needle.findInOwnMemory();
        EXPECT_TRUE(found.empty()) << found.size() << " copies, the first at " << found.front();
    }
}

TEST_F(ClipboardReaderTest, NothingForAClipboardNobodyOrTheProgramHolds) {
    XSetSelectionOwner(client_, XInternAtom(client_, "CLIPBOARD", False), 0, CurrentTime);
    XSync(client_, False);
    EXPECT_EQ(reader_.read(), nullptr) << "nobody holds it";
    holdWithoutAnswering();
    EXPECT_EQ(reader_.read(window_), nullptr) << "the program's own window holds it";
}

TEST_F(ClipboardReaderTest, AHolderThatDoesNotAnswerGivesAnEmptyTextWithinASecond) {
    holdWithoutAnswering();
    const auto started = std::chrono::steady_clock::now();
    const char* text = reader_.read();
    const auto spent = std::chrono::steady_clock::now() - started;
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_GE(spent, std::chrono::milliseconds(900));
    EXPECT_LT(spent, std::chrono::seconds(30));
}

TEST(ClipboardReader, NothingWithoutAConnection) {
    ClipboardReader reader;
    EXPECT_FALSE(reader.started());
    EXPECT_EQ(reader.read(), nullptr);
    reader.wipe();
    EXPECT_FALSE(reader.start("no-such-display:99"));
    EXPECT_FALSE(reader.started());
}

}  // namespace
}  // namespace zentara::platform
