#include "support/memory_scan.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/vector_registers.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace zentara::test {

namespace {

constexpr std::size_t kChunk = 1 << 20;

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::string name;
    std::string perms;
};

// Every mapping of the process, as /proc/self/maps lists it.
std::vector<Mapping> mappings() {
    std::vector<Mapping> out;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, name;
        fields >> range >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        const std::size_t dash = range.find('-');
        out.push_back({std::stoull(range.substr(0, dash), nullptr, 16), std::stoull(range.substr(dash + 1), nullptr, 16),
                       name, perms});
    }
    return out;
}

// The code mappings of the process: a word on a stack that points into one is likely a return
// address, and names the frame that stood there.
std::vector<Mapping> codeMappings() {
    std::vector<Mapping> out;
    for (Mapping& m : mappings()) {
        if (m.perms.size() >= 3 && m.perms[2] == 'x') out.push_back(std::move(m));
    }
    return out;
}

std::vector<Mapping> writableMappings() {
    std::vector<Mapping> out;
    for (Mapping& m : mappings()) {
        // Guard pages and code are not readable and writable; devices are not memory of ours.
        if (m.perms.size() < 2 || m.perms[0] != 'r' || m.perms[1] != 'w') continue;
        if (m.name.rfind("/dev/", 0) == 0 || m.name == "[vvar]" || m.name == "[vsyscall]") continue;
        // A sanitizer's shadow and meta memory is reserved by the tens of gigabytes and holds no
        // text of ours; nothing the tests allocate comes near 4 GiB in one mapping.
        if (m.end - m.start > (std::uintptr_t{1} << 32)) continue;
        if (m.name.empty()) m.name = "anonymous";
        out.push_back(std::move(m));
    }
    return out;
}

// Reads what it can of [address, address + length) into `into`: a page that went away meanwhile
// ends the read instead of the process.
std::size_t readOwn(std::uintptr_t address, std::size_t length, char* into) {
    iovec local{into, length};
    iovec remote{reinterpret_cast<void*>(address), length};
    const ssize_t n = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return n > 0 ? static_cast<std::size_t>(n) : 0;
    // Where the call is filtered out, the process's memory file reads the same.
    const int fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t r = ::pread(fd, into, length, static_cast<off_t>(address));
    ::close(fd);
    return r > 0 ? static_cast<std::size_t>(r) : 0;
}

// Where glibc keeps a thread's id in its control block: found in this thread's own block.
std::size_t threadIdOffset() {
    const auto* self = reinterpret_cast<const unsigned char*>(::pthread_self());
    const pid_t tid = ::gettid();
    for (std::size_t at = 0; at < 4096; at += sizeof(pid_t)) {
        pid_t value = 0;
        std::memcpy(&value, self + at, sizeof value);
        if (value == tid) return at;
    }
    return 0;
}

// What an anonymous mapping is, as far as its own bytes tell: a thread's stack ends in the
// thread's control block, whose first and third words point at itself (and whose id is 0 or -1
// once the thread has ended, while the C library keeps the stack for the next thread); a
// malloc arena's heap starts at a 64 MiB boundary with a pointer to its arena just after it.
std::string describeMapping(const Mapping& m, char* scratch, std::size_t tidOffset) {
    if (m.name != "anonymous") return {};
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator takes malloc's place and keeps its small blocks in a region
    // of its own, at the same fixed place on every x86-64 process.
    constexpr std::uintptr_t kSanitizerHeap = 0x600000000000, kSanitizerHeapSize = 0x40000000000;
    if (m.start >= kSanitizerHeap && m.end <= kSanitizerHeap + kSanitizerHeapSize) return " [heap of AddressSanitizer]";
#endif
    constexpr std::size_t kTop = 16 * 1024;
    const std::uintptr_t from = m.end - std::min<std::uintptr_t>(kTop, m.end - m.start);
    const std::size_t got = readOwn(from, static_cast<std::size_t>(m.end - from), scratch);
    for (std::size_t at = got >= 24 ? (got - 24) & ~std::size_t{63} : 0; got >= 24 && at + 24 <= got; at -= 64) {
        std::uintptr_t words[3];
        std::memcpy(words, scratch + at, sizeof words);
        const std::uintptr_t self = from + at;
        if (words[0] == self && words[2] == self) {
            pid_t tid = 0;
            if (tidOffset && at + tidOffset + sizeof tid <= got) std::memcpy(&tid, scratch + at + tidOffset, sizeof tid);
            char range[64];
            std::snprintf(range, sizeof range, " at 0x%zx, %zu KiB", static_cast<std::size_t>(m.start),
                          static_cast<std::size_t>((m.end - m.start) / 1024));
            if (tid <= 0) return std::string(" [stack of an ended thread, kept by the C library for the next one") + range + "]";
            std::string name;
            std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
            std::getline(comm, name);
            const bool own = tid == ::gettid();
            return " [stack of thread " + std::to_string(tid) + " '" + name + "'" + (own ? ", the searching one" : "") +
                   range + "]";
        }
        if (at < 64) break;
    }
    constexpr std::uintptr_t kHeapMax = std::uintptr_t{64} << 20;
    if (m.start % kHeapMax == 0 && readOwn(m.start, 16, scratch) == 16) {
        std::uintptr_t arena = 0;
        std::memcpy(&arena, scratch, sizeof arena);
        if (arena > m.start && arena < m.start + 4096) return " [malloc arena of a thread, first heap]";
        if (arena != 0) return " [malloc arena of a thread, later heap]";
    }
    return {};
}

// A code address as module+offset, with the symbol where the module's dynamic table has one;
// `addr2line -f -e <module> <offset>` names the rest.
std::string describeCode(std::uintptr_t address) {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_fname) return {};
    char text[256];
    std::string path = info.dli_fname;
    if (path.empty()) path = std::filesystem::read_symlink("/proc/self/exe").string();  // the program itself
    const std::string module = std::filesystem::path(path).filename().string();
    const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (info.dli_sname && info.dli_saddr) {
        std::snprintf(text, sizeof text, "%s+0x%zx %s+0x%zx", module.c_str(), static_cast<std::size_t>(address - base),
                      info.dli_sname, static_cast<std::size_t>(address - reinterpret_cast<std::uintptr_t>(info.dli_saddr)));
    } else {
        std::snprintf(text, sizeof text, "%s+0x%zx", module.c_str(), static_cast<std::size_t>(address - base));
    }
    return text;
}

// The bytes around a hit, in hex, with every byte of a window of the needle shown as "..", and
// the code addresses among the words above it (on a stack, the frames that called the one that
// held the copy) and below it.
std::string describeSurroundings(std::uintptr_t address, std::uintptr_t lowest, std::uintptr_t highest,
                                 const std::vector<std::string_view>& windows, const std::vector<Mapping>& code,
                                 char* scratch) {
    constexpr std::size_t kBefore = 64, kAfter = 96, kFramesAbove = 1024;
    const std::uintptr_t from = std::max(lowest, (address - std::min<std::uintptr_t>(address, kBefore)) & ~std::uintptr_t{7});
    const std::uintptr_t to = std::min(highest, address + kAfter);
    const std::size_t got = readOwn(from, static_cast<std::size_t>(to - from), scratch);
    std::vector<bool> masked(got, false);
    for (const std::string_view& w : windows) {
        for (const char* p = scratch; got >= w.size() && p + w.size() <= scratch + got;) {
            const void* found = ::memmem(p, static_cast<std::size_t>(scratch + got - p), w.data(), w.size());
            if (!found) break;
            const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - scratch);
            for (std::size_t i = 0; i < w.size(); ++i) masked[at + i] = true;
            p = static_cast<const char*>(found) + 1;
        }
    }
    char head[40];
    std::snprintf(head, sizeof head, " bytes from -0x%zx:", static_cast<std::size_t>(address - from));
    std::string out = head;
    for (std::size_t i = 0; i < got; ++i) {
        if (i % 8 == 0) out += ' ';
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(scratch[i]));
        out += masked[i] ? ".." : hex;
    }
    const auto isCode = [&](std::uintptr_t word) {
        for (const Mapping& c : code) {
            if (word >= c.start && word < c.end) return true;
        }
        return false;
    };
    const std::uintptr_t aligned = address & ~std::uintptr_t{7};
    const std::uintptr_t top = std::min(highest, aligned + kFramesAbove);
    const std::size_t above = readOwn(aligned, static_cast<std::size_t>(top - aligned), scratch);
    std::string frames;
    int shown = 0;
    for (std::size_t at = 0; at + 8 <= above && shown < 6; at += 8) {
        std::uintptr_t word = 0;
        std::memcpy(&word, scratch + at, sizeof word);
        if (!isCode(word)) continue;
        const std::string name = describeCode(word);
        if (name.empty()) continue;
        char where[32];
        std::snprintf(where, sizeof where, " +0x%zx:", at);
        frames += where + name;
        ++shown;
    }
    if (!frames.empty()) out += "; code addresses above it:" + frames;
    // Below it, the nearest first: on a stack, the frames that ran deeper after the copy was made.
    constexpr std::size_t kFramesBelow = 512;
    const std::uintptr_t bottom = std::max(lowest, aligned - std::min<std::uintptr_t>(aligned, kFramesBelow));
    const std::size_t below = readOwn(bottom, static_cast<std::size_t>(aligned - bottom), scratch);
    frames.clear();
    shown = 0;
    for (std::size_t at = below & ~std::size_t{7}; at >= 8 && shown < 3; at -= 8) {
        std::uintptr_t word = 0;
        std::memcpy(&word, scratch + at - 8, sizeof word);
        if (!isCode(word)) continue;
        const std::string name = describeCode(word);
        if (name.empty()) continue;
        char where[32];
        std::snprintf(where, sizeof where, " -0x%zx:", below - (at - 8));
        frames += where + name;
        ++shown;
    }
    if (!frames.empty()) out += "; below it:" + frames;
    return out;
}

// What the calls made so far left in the stack below the caller's frame is no live memory of
// anyone's, but the search's own frames stand there: under AddressSanitizer, which moves their
// locals elsewhere, they leave most of it as it was, and its bytes would be found there. It is
// zeroed first, from a frame of this function's own that the sanitizer leaves on the real stack.
[[gnu::noinline, gnu::no_sanitize_address]] void clearStackBelow() {
    volatile char area[256 * 1024];
    for (std::size_t i = 0; i < sizeof area; ++i) area[i] = 0;
}

char* mapPages(std::size_t length) {
    void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap failed");
    return static_cast<char*>(p);
}

}  // namespace

MemoryNeedle::MemoryNeedle(std::size_t capacity) : buffer_(mapPages(capacity)), capacity_(capacity) {}

MemoryNeedle::~MemoryNeedle() {
    std::memset(buffer_, 0, capacity_);
    ::munmap(buffer_, capacity_);
}

std::string_view MemoryNeedle::place(std::string_view text) {
    if (used_ + text.size() > capacity_) throw std::length_error("needle capacity");
    // Byte by byte: a copy through the vector registers would leave the text there, for the next
    // lazily bound call to save onto the stack.
    volatile char* to = buffer_ + used_;
    for (std::size_t i = 0; i < text.size(); ++i) to[i] = text[i];
    std::string_view placed(buffer_ + used_, text.size());
    used_ += text.size();
    return placed;
}

void MemoryNeedle::addWindows(std::string_view text, std::size_t from, std::size_t to, std::size_t window,
                              std::size_t step) {
    const std::string_view placed = place(text);
    to = std::min(to, placed.size());
    for (std::size_t at = from; at + window <= to; at += step) windows_.push_back(placed.substr(at, window));
}

void MemoryNeedle::addGroupedWindows(std::string_view text, std::size_t groupFrom, std::size_t from, std::size_t to,
                                     std::size_t window, std::size_t step) {
    const std::size_t start = used_;
    place(text.substr(0, groupFrom));
    place(" ");
    for (std::size_t i = groupFrom; i < text.size(); i += 4) {
        if (i > groupFrom) place(" ");
        place(text.substr(i, std::min<std::size_t>(4, text.size() - i)));
    }
    const std::string_view grouped(buffer_ + start, used_ - start);
    // Where a character of `text` stands in the grouped text.
    const auto shown = [&](std::size_t i) {
        return i < groupFrom ? i : groupFrom + 1 + (i - groupFrom) + (i - groupFrom) / 4;
    };
    const std::size_t last = std::min(shown(std::min(to, text.size())), grouped.size());
    for (std::size_t at = shown(from); at + window <= last; at += step) windows_.push_back(grouped.substr(at, window));
}

void MemoryNeedle::addKey(std::string_view key) {
    std::size_t from = 0;
    std::size_t to = key.size();
    std::size_t group = 0;
    if (key.rfind("secret-extended-key", 0) == 0) {
        group = key.find('1');
        from = group + 1 + 66;  // after depth, parent tag, child index and chain code (41 bytes)
        to = group + 1 + 168;   // before the outgoing viewing key (at byte 105)
    }
    addWindows(key, from, to, 16, 8);
    addGroupedWindows(key, group, from, to, 19, 10);
}

const char* MemoryNeedle::hold(std::string_view text) {
    const std::string_view placed = place(text);
    place(std::string_view("\0", 1));
    addWindows(placed, 0, placed.size(), 16, 8);
    return placed.data();
}

void MemoryNeedle::addPhrase(std::string_view phrase) { addWindows(phrase, 0, phrase.size(), 24, 12); }

std::vector<std::string> MemoryNeedle::findInOwnMemory() const {
    // What a hit's description calls is bound now, while the vector registers hold nothing the
    // search has read: binding a call saves them onto the stack.
    (void)describeCode(reinterpret_cast<std::uintptr_t>(&clearStackBelow));
    (void)threadIdOffset();
    clearStackBelow();
    // Whatever went last through the vector registers (the secret, when the test has just read
    // it) would be saved onto the stack by the search's first lazily bound call.
    platform::clearVectorRegisters();
    return search();
}

namespace {

constexpr std::size_t kVectorRegisters = 32;
constexpr std::size_t kVectorRegisterSize = 64;

// All 32 registers of 64 bytes where AVX-512 is there, else the 16 of 32 bytes (the rest zero):
// stores only, no call, so nothing changes them before they are read.
[[gnu::always_inline]] inline void saveVectorRegisters(char* to) {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f")) {
        asm volatile(
            "vmovdqu64 %%zmm0, 0(%0)\n vmovdqu64 %%zmm1, 64(%0)\n vmovdqu64 %%zmm2, 128(%0)\n"
            "vmovdqu64 %%zmm3, 192(%0)\n vmovdqu64 %%zmm4, 256(%0)\n vmovdqu64 %%zmm5, 320(%0)\n"
            "vmovdqu64 %%zmm6, 384(%0)\n vmovdqu64 %%zmm7, 448(%0)\n vmovdqu64 %%zmm8, 512(%0)\n"
            "vmovdqu64 %%zmm9, 576(%0)\n vmovdqu64 %%zmm10, 640(%0)\n vmovdqu64 %%zmm11, 704(%0)\n"
            "vmovdqu64 %%zmm12, 768(%0)\n vmovdqu64 %%zmm13, 832(%0)\n vmovdqu64 %%zmm14, 896(%0)\n"
            "vmovdqu64 %%zmm15, 960(%0)\n vmovdqu64 %%zmm16, 1024(%0)\n vmovdqu64 %%zmm17, 1088(%0)\n"
            "vmovdqu64 %%zmm18, 1152(%0)\n vmovdqu64 %%zmm19, 1216(%0)\n vmovdqu64 %%zmm20, 1280(%0)\n"
            "vmovdqu64 %%zmm21, 1344(%0)\n vmovdqu64 %%zmm22, 1408(%0)\n vmovdqu64 %%zmm23, 1472(%0)\n"
            "vmovdqu64 %%zmm24, 1536(%0)\n vmovdqu64 %%zmm25, 1600(%0)\n vmovdqu64 %%zmm26, 1664(%0)\n"
            "vmovdqu64 %%zmm27, 1728(%0)\n vmovdqu64 %%zmm28, 1792(%0)\n vmovdqu64 %%zmm29, 1856(%0)\n"
            "vmovdqu64 %%zmm30, 1920(%0)\n vmovdqu64 %%zmm31, 1984(%0)\n"
            :
            : "r"(to)
            : "memory");
    } else if (__builtin_cpu_supports("avx")) {
        asm volatile(
            "vmovdqu %%ymm0, 0(%0)\n vmovdqu %%ymm1, 64(%0)\n vmovdqu %%ymm2, 128(%0)\n vmovdqu %%ymm3, 192(%0)\n"
            "vmovdqu %%ymm4, 256(%0)\n vmovdqu %%ymm5, 320(%0)\n vmovdqu %%ymm6, 384(%0)\n vmovdqu %%ymm7, 448(%0)\n"
            "vmovdqu %%ymm8, 512(%0)\n vmovdqu %%ymm9, 576(%0)\n vmovdqu %%ymm10, 640(%0)\n"
            "vmovdqu %%ymm11, 704(%0)\n vmovdqu %%ymm12, 768(%0)\n vmovdqu %%ymm13, 832(%0)\n"
            "vmovdqu %%ymm14, 896(%0)\n vmovdqu %%ymm15, 960(%0)\n"
            :
            : "r"(to)
            : "memory");
    }
#else
    (void)to;
#endif
}

}  // namespace

bool leaveInVectorRegisters(const char* text) {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f")) {
        asm volatile(
            "vmovdqu64 (%0), %%zmm24\n vmovdqu64 (%0), %%zmm25\n vmovdqu64 (%0), %%zmm26\n"
            "vmovdqu64 (%0), %%zmm27\n vmovdqu64 (%0), %%zmm28\n vmovdqu64 (%0), %%zmm29\n"
            "vmovdqu64 (%0), %%zmm30\n vmovdqu64 (%0), %%zmm31\n"
            :
            : "r"(text)
            : "memory");
        return true;
    }
    if (__builtin_cpu_supports("avx")) {
        asm volatile("vmovdqu (%0), %%ymm14\n vmovdqu (%0), %%ymm15\n" : : "r"(text) : "xmm14", "xmm15", "memory");
        return true;
    }
#else
    (void)text;
#endif
    return false;
}

std::vector<std::string> MemoryNeedle::findInVectorRegisters() {
    constexpr std::size_t kArea = kVectorRegisters * kVectorRegisterSize;
    // In the needle's own memory, past its texts: the search skips it, and it is wiped here.
    if (capacity_ - used_ < kArea) return {"no room in the needle for the registers"};
    char* const area = buffer_ + used_;
    saveVectorRegisters(area);
    std::vector<std::string> found;
    for (std::size_t r = 0; r < kVectorRegisters; ++r) {
        const std::string_view held(area + r * kVectorRegisterSize, kVectorRegisterSize);
        for (std::size_t w = 0; w < windows_.size(); ++w) {
            if (held.find(windows_[w]) == std::string_view::npos) continue;
            found.push_back("zmm" + std::to_string(r) + " (window " + std::to_string(w) + ")");
            break;
        }
    }
    volatile char* const wiped = area;
    for (std::size_t i = 0; i < kArea; ++i) wiped[i] = 0;
    return found;
}

std::vector<std::string> MemoryNeedle::search() const {
    std::size_t longest = 0;
    for (const auto& w : windows_) longest = std::max(longest, w.size());
    if (longest == 0) return {};
    const std::size_t scratchSize = kChunk + longest;
    // Beside the chunk, room for what a hit's description reads: the search keeps no copy of
    // what it finds outside its own skipped pages.
    constexpr std::size_t kAside = 64 * 1024;
    char* const scratch = mapPages(scratchSize + kAside);
    char* const aside = scratch + scratchSize;
    const std::size_t tidOffset = threadIdOffset();
    const std::vector<Mapping> code = codeMappings();
    // The kernel may merge the needle's and the scratch's mappings with their neighbours: only
    // their own pages are left out.
    const std::pair<std::uintptr_t, std::uintptr_t> skipped[] = {
        {reinterpret_cast<std::uintptr_t>(buffer_), reinterpret_cast<std::uintptr_t>(buffer_) + capacity_},
        {reinterpret_cast<std::uintptr_t>(scratch), reinterpret_cast<std::uintptr_t>(scratch) + scratchSize + kAside},
    };
    std::vector<Mapping> ranges;
    for (const Mapping& m : writableMappings()) {
        std::vector<Mapping> pieces{m};
        for (const auto& [low, high] : skipped) {
            std::vector<Mapping> kept;
            for (const Mapping& piece : pieces) {
                if (high <= piece.start || low >= piece.end) {
                    kept.push_back(piece);
                    continue;
                }
                if (piece.start < low) kept.push_back({piece.start, low, piece.name, piece.perms});
                if (high < piece.end) kept.push_back({high, piece.end, piece.name, piece.perms});
            }
            pieces = std::move(kept);
        }
        ranges.insert(ranges.end(), pieces.begin(), pieces.end());
    }
    std::set<std::pair<std::uintptr_t, std::size_t>> hits;
    std::vector<std::string> lines;
    for (const Mapping& m : ranges) {
        std::optional<std::string> kind;
        for (std::uintptr_t pos = m.start; pos < m.end;) {
            const std::size_t want = std::min<std::uintptr_t>(scratchSize, m.end - pos);
            const std::size_t got = readOwn(pos, want, scratch);
            if (got == 0) break;
            for (std::size_t w = 0; w < windows_.size(); ++w) {
                const std::string_view needle = windows_[w];
                const char* from = scratch;
                const char* end = scratch + got;
                while (const void* found = ::memmem(from, static_cast<std::size_t>(end - from), needle.data(), needle.size())) {
                    const char* at = static_cast<const char*>(found);
                    const std::uintptr_t address = pos + static_cast<std::uintptr_t>(at - scratch);
                    if (hits.emplace(address, w).second) {
#if defined(__SANITIZE_ADDRESS__)
                        // ZENTARA_DESCRIBE_HITS=1: the sanitizer tells who allocated and freed
                        // the block a hit lies in.
                        if (std::getenv("ZENTARA_DESCRIBE_HITS")) __asan_describe_address(reinterpret_cast<void*>(address));
#endif
                        char text[160];
                        std::snprintf(text, sizeof text, "%s+0x%zx (window %zu)", m.name.c_str(),
                                      static_cast<std::size_t>(address - m.start), w);
                        std::string line = text;
                        // The first hits say where they lie, for a copy that comes only sometimes.
                        if (lines.size() < 4) {
                            if (!kind) kind = describeMapping(m, aside, tidOffset);
                            line += *kind + describeSurroundings(address, m.start, m.end, windows_, code, aside);
                        }
                        lines.push_back(std::move(line));
                    }
                    from = at + 1;
                }
            }
            if (got < want || pos + got >= m.end) break;
            pos += got - (longest - 1);
        }
    }
    std::memset(scratch, 0, scratchSize + kAside);
    ::munmap(scratch, scratchSize + kAside);
    return lines;
}

}  // namespace zentara::test
