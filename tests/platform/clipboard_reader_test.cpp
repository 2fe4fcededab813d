// Another program's clipboard text, read for a paste: whole, as UTF-8; nothing for a clipboard
// nobody or the program itself holds; an empty text for a holder that does not answer; and no
// copy of it left in this process once it is wiped.
#include "platform/clipboard_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "clipboard_holder.h"
#include "support/memory_scan.h"
#include "support/own_display.h"

// Last: Xlib's macros (None, Status) would rename what the headers above declare.
#include "clipboard_answer.h"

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

// Another program holding the clipboard that answers a paste only `late` after it took it, on a
// connection and thread of its own.
class LateHolder {
public:
    LateHolder(std::string text, std::chrono::seconds late)
        : text_(std::move(text)), display_(XOpenDisplay(nullptr)), until_(std::chrono::steady_clock::now() + late) {
        if (!display_ || ::pipe2(stop_, O_CLOEXEC) != 0) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
        XSync(display_, False);
        thread_ = std::thread([this] { serve(); });
    }
    ~LateHolder() {
        if (thread_.joinable()) {
            const char stop = 1;
            (void)!::write(stop_[1], &stop, 1);
            thread_.join();
        }
        for (const int fd : stop_) {
            if (fd >= 0) ::close(fd);
        }
        if (display_) XCloseDisplay(display_);
    }
    bool held() const { return thread_.joinable(); }

private:
    void serve() {
        XSelectionRequestEvent request{};
        bool asked = false;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event{};
                XNextEvent(display_, &event);
                if (event.type != SelectionRequest) continue;
                request = event.xselectionrequest;
                asked = true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until_ - std::chrono::steady_clock::now());
            if (asked && left.count() <= 0) {
                test::answerPaste(display_, request, text_.data(), text_.size());
                asked = false;
            }
            pollfd waits[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
            ::poll(waits, 2, left.count() > 0 ? static_cast<int>(left.count()) : -1);
            if (waits[1].revents != 0) return;
        }
    }

    std::string text_;
    Display* display_ = nullptr;
    Window window_ = 0;
    std::chrono::steady_clock::time_point until_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

// The holder answers at last a minute after the paste was asked for, and nothing else ends the
// read before then (the X server has no limit of its own, CTest's is minutes): a read over within
// 10 s was ended by the reader's own limit.
TEST_F(ClipboardReaderTest, AHolderThatDoesNotAnswerGivesAnEmptyTextWithinASecond) {
    const LateHolder late("an answer a minute late", std::chrono::seconds(60));
    ASSERT_TRUE(late.held());
    const auto started = std::chrono::steady_clock::now();
    const char* text = reader_.read();
    const auto spent = std::chrono::steady_clock::now() - started;
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_GE(spent, std::chrono::milliseconds(900));
    EXPECT_LT(spent, std::chrono::seconds(10));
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
