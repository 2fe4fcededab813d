#include "lightlib/lightwallet/prover/sapling_params.h"

#include <sodium.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "lightlib/lightwallet/data/serialize.h"
#include "lightlib/lightwallet/fault.h"
#include "lightlib/lightwallet/log.h"
#include "lightlib/lightwallet/prover/embedded_files.h"
#include "sapling/parameters/mapped_file.h"

namespace lightwallet {
namespace {

namespace params = sapling::parameters;

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    std::uint8_t digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, bytes.data(), bytes.size());
    return to_hex(digest);
}

// The published pair of the selection's folder, checked again byte for byte as it is decoded:
// the files may have changed since the folder check, which a marker's stamps can spare.
std::variant<MemoryProver, std::string> decode_published(const params::Selection& selection) {
    const auto& set = selection.set();
    std::optional<params::MappedFile> files[2];
    const params::ParameterFile* expected[2] = {&set.spend, &set.output};
    for (int i = 0; i < 2; ++i) {
        const auto path = selection.pathOf(*expected[i]);
        files[i] = params::MappedFile::open(path);
        if (!files[i]) return path.string() + " cannot be read";
        if (files[i]->bytes().size() != expected[i]->size || sha256_hex(files[i]->bytes()) != expected[i]->sha256) {
            return path.string() + " is no longer the published file";
        }
    }
    try {
        return MemoryProver::create(files[0]->bytes(), files[1]->bytes());
    } catch (const Fault& fault) {
        return std::string(fault.what());
    }
}

// The carried files live in the program's read-only data. Once decoded, their resident pages
// are given back: were anything to read them again, they come back from the program's file.
void let_go_of_pages(std::span<const std::uint8_t> bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + bytes.size()) & ~(page - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

MemoryProver decode_carried() {
    const auto spend = embedded_files::get("sapling-spend.params");
    const auto output = embedded_files::get("sapling-output.params");
    if (!spend || !output) throw Fault("couldn't deserialize Sapling spend parameters file");
    auto prover = MemoryProver::create(*spend, *output);
    let_go_of_pages(*spend);
    let_go_of_pages(*output);
    return prover;
}

struct Decoded {
    bool published = false;
    std::filesystem::path folder;
    std::string spend_sha256;
    std::string output_sha256;
    std::shared_ptr<const MemoryProver> prover;

    bool made_from(const params::Selection& selection) const {
        const auto& set = selection.set();
        return published == selection.isPublished && folder == selection.folder && spend_sha256 == set.spend.sha256 &&
               output_sha256 == set.output.sha256;
    }
};

// glibc raises its thresholds as large blocks come and go: after the first send, blocks of up to
// 32 MB come from the arenas instead of their own mappings, and up to 64 MB freed at an arena's
// end stays resident. The parameters and the proofs' working memory are just such blocks, made
// on many threads, each with an arena of its own. Fixed thresholds keep large blocks mapped for
// themselves (given back as they are freed) and little at the arenas' ends: malloc_trim() gives
// back only the main arena's end, so each proving thread's arena would keep up to the trim
// threshold resident for good (4 MB each came to some 20 MB after a send).
void settle_allocator() {
    static std::once_flag settled;
    std::call_once(settled, [] {
        ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
        ::mallopt(M_TRIM_THRESHOLD, 128 << 10);
    });
}

// The set in use, decoded; a set the published files no longer make falls back to the carried
// one for the rest of the run.
Decoded decode_in_use() {
    settle_allocator();
    auto selection = params::inUse();
    std::optional<MemoryProver> prover;
    bool fell_back = false;
    if (selection.isPublished) {
        auto published = decode_published(selection);
        if (auto* made = std::get_if<MemoryProver>(&published)) {
            prover.emplace(std::move(*made));
        } else {
            log_error("Cannot prove with " + describe_sapling_params(selection) + ": " +
                      std::get<std::string>(published) + "; proving with " +
                      std::string(params::describe(params::Selection{})) + " for the rest of this run");
            params::dropPublished();
            selection = params::inUse();
            fell_back = true;
        }
    }
    if (!prover) prover.emplace(decode_carried());
    // Said when the set changes, not at every decode: the set is decoded again whenever a send
    // comes after it was let go.
    static std::string told;  // only one decode runs at a time
    const std::string proving = "Proving with " + describe_sapling_params(selection);
    if (fell_back || proving != told) {
        log_info(proving);
        told = proving;
    }
    const auto& set = selection.set();
    return Decoded{selection.isPublished, selection.folder, std::string(set.spend.sha256),
                   std::string(set.output.sha256), std::make_shared<const MemoryProver>(std::move(*prover))};
}

// The one decode of this process and who waits for it.
struct ProverState {
    std::mutex mutex;
    std::condition_variable changed;
    bool prepared = false;  // a send is near: keep the set decoded
    bool decoding = false;  // a decode runs, on the worker or in a build
    int waiting = 0;        // builds waiting for that decode
    std::optional<Decoded> decoded;
    std::thread worker;

    ProverState() = default;
    ProverState(const ProverState&) = delete;
    ProverState& operator=(const ProverState&) = delete;
    // A decode still running at exit is waited for: it reads the program's data and logs.
    ~ProverState() {
        if (worker.joinable()) worker.join();
    }

    bool current() const { return decoded && decoded->made_from(params::inUse()); }
};

ProverState& state() {
    static ProverState kept;
    return kept;
}

// Freed memory goes back to the system from every allocator arena: the proving threads' working
// memory would otherwise stay resident as long as the process runs.
void give_back_freed_memory() { ::malloc_trim(0); }

}  // namespace

std::string describe_sapling_params(const params::Selection& selection) {
    if (!selection.isPublished) return std::string(params::describe(selection));
    return "the " + std::string(params::describe(selection)) + " in " + selection.folder.string();
}

std::shared_ptr<const MemoryProver> sapling_prover() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    ++s.waiting;
    s.changed.wait(lock, [&] { return s.current() || !s.decoding; });
    --s.waiting;
    if (s.current()) return s.decoded->prover;

    s.decoding = true;
    lock.unlock();
    std::optional<Decoded> made;
    try {
        made.emplace(decode_in_use());
    } catch (...) {
        lock.lock();
        s.decoding = false;
        s.changed.notify_all();
        throw;
    }
    lock.lock();
    s.decoding = false;
    s.decoded = std::move(made);
    s.changed.notify_all();
    return s.decoded->prover;
}

void prepare_sapling_prover() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.prepared = true;
    if (s.decoding || s.current()) return;
    // No decode runs, so an earlier worker has left its last lock behind and only returns.
    if (s.worker.joinable()) s.worker.join();
    s.decoding = true;
    s.worker = std::thread([&s] {
        std::optional<Decoded> made;
        try {
            made.emplace(decode_in_use());
        } catch (const std::exception&) {
            // Nothing is kept: the send that needs the set decodes it and reports why it can't.
        }
        std::lock_guard lock(s.mutex);
        s.decoding = false;
        // Released while it decoded: kept only for the builds waiting for it.
        if (made && (s.prepared || s.waiting > 0)) s.decoded = std::move(made);
        s.changed.notify_all();
    });
}

void release_sapling_prover() {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.prepared = false;
        if (!s.decoding && s.waiting == 0) s.decoded.reset();
    }
    give_back_freed_memory();
}

void sapling_build_finished() {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.prepared && !s.decoding && s.waiting == 0) s.decoded.reset();
    }
    give_back_freed_memory();
}

bool sapling_prover_held() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.prepared && (s.decoding || s.decoded);
}

}  // namespace lightwallet
