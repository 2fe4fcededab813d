// The search the secret tests rely on: it sees a copy where the program could leave one, says
// what holds it, and sees none once the copy is wiped.
#include "support/memory_scan.h"

#include <alloca.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "platform/stack_wipe.h"
#include "platform/vector_registers.h"

namespace zentara::test {
namespace {

[[gnu::noinline]] void copyInto(volatile char* to, const char* from, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
}

bool anySays(const std::vector<std::string>& lines, const std::string& what) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

TEST(MemoryNeedle, ACopyOnTheHeapIsFoundUntilItIsWiped) {
    MemoryNeedle needle;
    const std::string_view text = "heap-copy-of-a-made-up-secret-0123456789";
    const char* secret = needle.hold(text);
    auto* copy = new char[64];
    copyInto(copy, secret, text.size());
    const std::vector<std::string> found = needle.findInOwnMemory();
    EXPECT_FALSE(found.empty());
#if defined(__SANITIZE_ADDRESS__)
    constexpr const char* kHeap = "[heap of AddressSanitizer]";
#else
    constexpr const char* kHeap = "[heap]";
#endif
    EXPECT_TRUE(anySays(found, kHeap)) << (found.empty() ? "" : found.front());
    copyInto(copy, std::string(64, '\0').c_str(), 64);
    delete[] copy;
    EXPECT_TRUE(needle.findInOwnMemory().empty());
}

// A thread's frame outlives the thread in the stack the C library keeps for the next one, and
// the search names it so; a thread that wipes its stack as it ends leaves nothing there.
TEST(MemoryNeedle, AnEndedThreadsStackKeepsItsFramesCopyUnlessTheThreadWipedIt) {
    MemoryNeedle needle;
    const std::string_view wiped = "frame-copy-wiped-at-the-end-0123456789ab";
    const std::string_view kept = "frame-copy-kept-after-the-end-0123456789";
    const char* wipedSecret = needle.hold(wiped);
    const char* keptSecret = needle.hold(kept);
    // Some 8 KiB deep, where the seed's copy lay: the frames a thread runs as it ends stay above.
    const auto leaveInFrame = [](const char* secret, std::size_t size) {
        auto* frame = static_cast<volatile char*>(alloca(8 * 1024));
        copyInto(frame, secret, size);
    };
    std::thread([&] {
        leaveInFrame(wipedSecret, wiped.size());
        platform::wipeStackBelowCaller();
    }).join();
    EXPECT_TRUE(needle.findInOwnMemory().empty()) << "the wiped thread";

    std::thread([&] { leaveInFrame(keptSecret, kept.size()); }).join();
    const std::vector<std::string> found = needle.findInOwnMemory();
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(anySays(found, "stack of an ended thread")) << found.front();
}

// The registers a copy went through hold the text until they are emptied.
TEST(MemoryNeedle, AVectorRegisterHoldingTheTextIsFoundUntilItIsEmptied) {
    if (!__builtin_cpu_supports("avx")) GTEST_SKIP() << "no AVX";
    MemoryNeedle needle;
    const char* secret = needle.hold("register-copy-of-a-made-up-secret-01234567");
    std::vector<std::string> found;
    if (__builtin_cpu_supports("avx512f")) {
        asm volatile("vmovdqu64 (%0), %%zmm21" : : "r"(secret) : "memory");
        found = needle.findInVectorRegisters();
        EXPECT_TRUE(anySays(found, "zmm21 ")) << (found.empty() ? "" : found.front());
    } else {
        asm volatile("vmovdqu (%0), %%ymm13" : : "r"(secret) : "xmm13", "memory");
        found = needle.findInVectorRegisters();
        EXPECT_TRUE(anySays(found, "zmm13 ")) << (found.empty() ? "" : found.front());
    }
    EXPECT_EQ(found.size(), 1u);
    platform::clearVectorRegisters();
    EXPECT_TRUE(needle.findInVectorRegisters().empty());
}

}  // namespace
}  // namespace zentara::test
