#include "platform/stack_wipe.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zentara::platform {
namespace {

// The part next below the caller is zeroed from a frame of its own, without a call, so that no
// frame stands in what it zeroes; what lies deeper is zeroed page by page from above it. The
// sanitizers are kept out of both: under AddressSanitizer a local array would be moved off the
// real stack, and its checks would read the dead frames' poison as a fault.
constexpr std::size_t kNear = 64 * 1024;

[[gnu::noinline, gnu::no_sanitize_address]] void zeroNear() {
    unsigned char area[kNear];
    volatile unsigned char* const bytes = area;
    for (std::size_t i = 0; i < kNear; ++i) bytes[i] = 0;
    asm volatile("" : : "r"(bytes) : "memory");
}

[[gnu::no_sanitize_address]] void zeroPage(std::uintptr_t page, std::size_t size) {
    auto* word = reinterpret_cast<volatile std::uintptr_t*>(page);
    for (std::size_t i = 0; i < size / sizeof(std::uintptr_t); ++i) word[i] = 0;
}

// Every page of [from, to) that has been touched (a page never touched reads as zeros and is
// left untouched). The main thread's stack is mapped only as deep as it has grown, which ends
// the walk down.
[[gnu::noinline, gnu::no_sanitize_address]] void zeroUsedPages(std::uintptr_t from, std::uintptr_t to,
                                                               std::size_t page) {
    constexpr std::size_t kPagesAtOnce = 64;
    std::vector<unsigned char> resident(kPagesAtOnce);
    for (std::uintptr_t high = to; high > from;) {
        const std::uintptr_t low = high - from > kPagesAtOnce * page ? high - kPagesAtOnce * page : from;
        const std::size_t pages = (high - low) / page;
        if (::mincore(reinterpret_cast<void*>(low), high - low, resident.data()) != 0) {
            if (errno == ENOMEM) return;  // below the mapped part
            for (std::size_t i = 0; i < pages; ++i) zeroPage(low + i * page, page);
        } else {
            for (std::size_t i = 0; i < pages; ++i) {
                if (resident[i] & 1) zeroPage(low + i * page, page);
            }
        }
        high = low;
    }
}

// Only within the thread's own stack, and only when `top` lies in it: a frame on another stack
// (a signal's, a fiber's) has no dead part of this one below it.
[[gnu::noinline, gnu::no_sanitize_address]] void zeroDeep(std::uintptr_t top, std::uintptr_t below) {
    pthread_attr_t attr;
    if (::pthread_getattr_np(::pthread_self(), &attr) != 0) return;
    void* bottom = nullptr;
    std::size_t size = 0;
    const bool known = ::pthread_attr_getstack(&attr, &bottom, &size) == 0;
    ::pthread_attr_destroy(&attr);
    const auto low = reinterpret_cast<std::uintptr_t>(bottom);
    if (!known || top <= low || top > low + size) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (low + page - 1) & ~(page - 1);
    const std::uintptr_t to = below & ~(page - 1);
    if (to > from) zeroUsedPages(from, to, page);
}

}  // namespace

[[gnu::noinline, gnu::no_sanitize_address]] void wipeStackBelowCaller() {
    // The frame's address on the machine's stack: under AddressSanitizer a local's address may
    // lie in the stack it keeps apart for use-after-return checks.
    const auto top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // Deep first, up into the near part: its own calls run in the top of the near part, which
    // is zeroed after them.
    zeroDeep(top, top - kNear / 2);
    zeroNear();
}

}  // namespace zentara::platform
