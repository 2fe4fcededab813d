#include "platform/stack_wipe.h"

#include <alloca.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace zentara::platform {
namespace {

// In read-only data: the mark is looked for on the stack only where a frame wrote it.
constexpr char kMark[] = "stack-wipe-mark:4f1c9a07d2e85b63";
constexpr std::size_t kMarkSize = sizeof kMark - 1;

// A frame `depth` bytes deep that writes the mark at its bottom and returns.
[[gnu::noinline]] void leaveMark(std::size_t depth) {
    auto* area = static_cast<volatile char*>(alloca(depth));
    for (std::size_t i = 0; i < kMarkSize; ++i) area[i] = kMark[i];
    asm volatile("" ::: "memory");
}

// Whether the mark lies anywhere in this thread's stack below `above`, read without the
// sanitizer, which would take the dead frames' bytes for a fault.
[[gnu::noinline, gnu::no_sanitize_address]] bool markBelow(std::uintptr_t above) {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return false;
    void* bottom = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attr, &bottom, &size);
    pthread_attr_destroy(&attr);
    std::uintptr_t from = reinterpret_cast<std::uintptr_t>(bottom);
    // The main thread's stack is mapped only as deep as it grew: start where the mark could be.
    if (above - from > (std::uintptr_t{4} << 20)) from = above - (std::uintptr_t{4} << 20);
    const auto* p = reinterpret_cast<const volatile char*>(from);
    for (std::uintptr_t at = 0; from + at + kMarkSize <= above; ++at) {
        std::size_t k = 0;
        while (k < kMarkSize && p[at + k] == kMark[k]) ++k;
        if (k == kMarkSize) return true;
    }
    return false;
}

// A mark left at `depth`, seen, then gone once the thread has wiped: "" or what went wrong.
[[gnu::noinline]] std::string markGoesAtDepth(std::size_t depth) {
    // The frame's address on the machine's stack, which AddressSanitizer's locals need not be on.
    const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) - 4096;
    leaveMark(depth);
    if (!markBelow(top)) return "the mark was not seen before the wipe";
    wipeStackBelowCaller();
    if (markBelow(top)) return "the mark is still there after the wipe";
    return "";
}

// Near the caller, in the part zeroed from a frame of its own, and deep down, in the pages
// zeroed one by one; on a worker's stack and on the main thread's, which is mapped only as far
// as it has grown.
TEST(StackWipe, AMarkLeftByAReturnedFrameIsGoneAtEveryDepth) {
    const std::size_t depths[] = {8 * 1024, 48 * 1024, 200 * 1024, 3 * 1024 * 1024};
    for (const std::size_t depth : depths) {
        SCOPED_TRACE(depth);
        std::string onWorker;
        std::thread([&] { onWorker = markGoesAtDepth(depth); }).join();
        EXPECT_EQ(onWorker, "") << "worker";
        EXPECT_EQ(markGoesAtDepth(depth), "") << "main thread";
    }
}

}  // namespace
}  // namespace zentara::platform
