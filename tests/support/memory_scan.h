#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentara::test {

// A secret to look for in this process's own memory. Its text lives only in a mapping of its
// own, which the search skips, so that looking for the secret adds no copy of it; the texts are
// written into that mapping directly and wiped when the needle goes.
class MemoryNeedle {
public:
    explicit MemoryNeedle(std::size_t capacity = 4096);
    ~MemoryNeedle();
    MemoryNeedle(const MemoryNeedle&) = delete;
    MemoryNeedle& operator=(const MemoryNeedle&) = delete;

    // Looks for every run of `window` characters of `text` within [from, to) that starts at
    // `from` or a multiple of `step` after it: any copy of `window + step` characters of that
    // part holds one whole.
    void addWindows(std::string_view text, std::size_t from, std::size_t to, std::size_t window, std::size_t step);
    // The same over `text` as a key is shown grouped: the part before `groupFrom`, a space, then
    // the rest in groups of four with a space between groups. `from` and `to` count in `text`.
    void addGroupedWindows(std::string_view text, std::size_t groupFrom, std::size_t from, std::size_t to,
                           std::size_t window, std::size_t step);

    // A private key as the light wallet exports it, in runs of 24 characters, as written and as
    // shown grouped. Of a shielded spending key only the characters that spell its spending
    // parts count: the rest (chain code, outgoing viewing key, diversifier key) its viewing key
    // spells alike.
    void addKey(std::string_view key);
    // A seed phrase, in runs of 36 characters.
    void addPhrase(std::string_view phrase);

    // A secret for the code under test to take: `text` is placed, with a NUL after it, in the
    // needle's own memory (which the search skips) and looked for in runs of 24 characters.
    const char* hold(std::string_view text);

    // Where the windows are found in the readable and writable mappings of the process, other
    // than the needle's own: one line per hit, "mapping+offset (window n)", no secret in it.
    std::vector<std::string> findInOwnMemory() const;
    // Which of the calling thread's vector registers hold a window, as they were on the call:
    // "zmm<n> (window n)" per hit. A thread started next takes them along, and saves them onto
    // its stack at its first lazily bound call.
    std::vector<std::string> findInVectorRegisters();

private:
    std::string_view place(std::string_view text);
    [[gnu::noinline]] std::vector<std::string> search() const;

    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::vector<std::string_view> windows_;
};

// Loads the first bytes at `text` into the vector registers that no code on the way to another
// thread uses for itself: zmm24..31 where AVX-512 is there, else ymm14 and ymm15 (which the
// caller's own code may reuse). What a copy of a secret leaves there, in short. False without AVX.
bool leaveInVectorRegisters(const char* text);

}  // namespace zentara::test
