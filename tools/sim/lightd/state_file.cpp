/*
 * Turns a chain state into one flat byte string and back, and moves it to and from disk. Writer
 * and Reader mirror each other: fields carry no tags, so both sides must list them in exactly the
 * same order. Decoding checks the magic, then the digest, then the version, and only then reads
 * the fields. Loading sets a file that fails to decode aside under a free name, and reports
 * through the notice or the error which of the two outcomes the caller has.
 */
#include "tools/sim/lightd/state_file.h"

#include <openssl/sha.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace zentara::sim::lightd {
namespace {

constexpr char kMagic[] = "ZLIGHTDSIM";
// Without the terminating zero: 10 bytes reach the file.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
// Any change to the fields or their order needs a new number here, since the reader has no other
// way to notice a different layout.
constexpr std::uint32_t kVersion = 1;
// No transaction of the simulator comes near this; a longer length means a damaged file.
constexpr std::uint32_t kMaxItemSize = 64u << 20;

class Writer {
public:
    void u32(std::uint32_t v) { sapling::writeU32(out, v); }
    void u64(std::uint64_t v) { sapling::writeU64(out, v); }
    void raw(const std::uint8_t* data, std::size_t size) { out.insert(out.end(), data, data + size); }
    void hash(const Hash32& h) { raw(h.data(), h.size()); }
    // The length goes first, so the reader knows where the item ends.
    void bytes(const Bytes& b) {
        u32(static_cast<std::uint32_t>(b.size()));
        raw(b.data(), b.size());
    }
    void txs(const std::vector<Bytes>& list) {
        u32(static_cast<std::uint32_t>(list.size()));
        for (const auto& tx : list) bytes(tx);
    }

    Bytes out;
};

// Each read fails once the input runs out; the first failure stays.
class Reader {
public:
    // Borrows the bytes without copying them; they must outlive the reader.
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }
    bool at_end() const { return at_ == size_; }

    // Assembles the value byte by byte, lowest first, whatever the machine's own byte order: 01 02
    // 00 00 gives 0x0201, that is 513. After a failure it returns 0, so callers test ok() before
    // they trust a value.
    std::uint64_t uint(int width) {
        if (!take(static_cast<std::size_t>(width))) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(data_[at_ - width + i]) << (8 * i);
        return v;
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(uint(4)); }
    std::uint64_t u64() { return uint(8); }
    Hash32 hash() {
        Hash32 h{};
        if (take(h.size())) std::memcpy(h.data(), data_ + at_ - h.size(), h.size());
        return h;
    }
    Bytes bytes() {
        const std::uint32_t size = u32();
        // The length is checked against the limit and the remaining input before anything is
        // allocated for it.
        if (size > kMaxItemSize || !take(size)) {
            ok_ = false;
            return {};
        }
        return Bytes(data_ + at_ - size, data_ + at_);
    }
    std::vector<Bytes> txs() {
        const std::uint32_t count = u32();
        std::vector<Bytes> list;
        // The count comes from the file, so no memory is reserved for it; the loop ends at the
        // first failed read.
        for (std::uint32_t i = 0; i < count && ok_; ++i) list.push_back(bytes());
        return list;
    }

private:
    bool take(std::size_t n) {
        // at_ never exceeds size_, so the subtraction cannot wrap, whereas at_ + n might.
        if (!ok_ || size_ - at_ < n) {
            ok_ = false;
            return false;
        }
        at_ += n;
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

std::string aside_name(const std::string& path) {
    std::string name = path + ".damaged";
    // Tries x.damaged, then x.damaged-2, x.damaged-3 and so on until a name is free, so earlier
    // damaged files are kept.
    for (int n = 2; std::filesystem::exists(name); ++n) name = path + ".damaged-" + std::to_string(n);
    return name;
}

}  // namespace

Bytes encode_chain_state(const ChainState& state) {
    Writer w;
    w.raw(reinterpret_cast<const std::uint8_t*>(kMagic), kMagicSize);
    w.u32(kVersion);
    w.u64(state.activation_height);
    w.bytes(Bytes(state.consensus_branch_id.begin(), state.consensus_branch_id.end()));
    w.u32(state.next_generation);
    w.u64(state.next_payment);
    w.u64(state.blocks.size());
    for (const auto& block : state.blocks) {
        w.u64(block.height);
        w.hash(block.hash);
        w.hash(block.prev_hash);
        w.hash(block.tree_root);
        w.u32(block.time);
        w.u32(block.generation);
        w.txs(block.filler);
        w.txs(block.user);
    }
    w.txs(state.mempool);
    Hash32 digest{};
    ::SHA256(w.out.data(), w.out.size(), digest.data());
    // The digest is computed before it is appended, so it covers everything but itself.
    w.hash(digest);
    // A member is not moved out on return by itself; without the move the whole buffer would be
    // copied.
    return std::move(w.out);
}

std::optional<ChainState> decode_chain_state(const Bytes& bytes, std::string& why) {
    // At least 46 bytes (10 magic, 4 version, 32 digest), which also keeps the subtraction below
    // from wrapping.
    if (bytes.size() < kMagicSize + 4 + 32 || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
        why = "it is no light-server simulator state file";
        return std::nullopt;
    }
    const std::size_t body = bytes.size() - 32;
    Hash32 digest{};
    ::SHA256(bytes.data(), body, digest.data());
    if (std::memcmp(digest.data(), bytes.data() + body, digest.size()) != 0) {
        why = "its checksum does not match (the file is cut short or altered)";
        return std::nullopt;
    }
    Reader r(bytes.data() + kMagicSize, body - kMagicSize);
    if (const std::uint32_t version = r.u32(); version != kVersion) {
        why = "its version " + std::to_string(version) + " is not " + std::to_string(kVersion);
        return std::nullopt;
    }
    ChainState state;
    state.activation_height = r.u64();
    const Bytes branch = r.bytes();
    state.consensus_branch_id.assign(branch.begin(), branch.end());
    state.next_generation = r.u32();
    state.next_payment = r.u64();
    const std::uint64_t count = r.u64();
    for (std::uint64_t i = 0; i < count && r.ok(); ++i) {
        StoredBlock block;
        block.height = r.u64();
        block.hash = r.hash();
        block.prev_hash = r.hash();
        block.tree_root = r.hash();
        block.time = r.u32();
        block.generation = r.u32();
        block.filler = r.txs();
        block.user = r.txs();
        // Blocks must be contiguous from the activation height: with 100, the block at index 2
        // must have height 102. A failed read is left to the final check, as its height means
        // nothing.
        if (r.ok() && block.height != state.activation_height + i) {
            why = "block " + std::to_string(i) + " has height " + std::to_string(block.height);
            return std::nullopt;
        }
        state.blocks.push_back(std::move(block));
    }
    state.mempool = r.txs();
    // Bytes left over after the mempool are refused too, even under a matching digest.
    if (!r.ok() || !r.at_end()) {
        why = "its contents do not read back whole";
        return std::nullopt;
    }
    return state;
}

void keep_damaged_aside(const std::string& path, const std::string& why, LoadedState& loaded) {
    // A notice or an error thus never comes with a state.
    loaded.state.reset();
    const std::string aside = aside_name(path);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        loaded.notice = "the state file " + path + " is damaged: " + why + "; it was kept as " + aside +
                        " and a new chain begins";
    } else {
        loaded.error = "the state file " + path + " is damaged: " + why + ", and it cannot be moved aside (" +
                       std::generic_category().message(errno) + ")";
    }
}

LoadedState load_chain_state(const std::string& path) {
    LoadedState loaded;
    std::error_code ec;
    const auto text = platform::readFile(path, ec);
    if (!text) {
        // A missing file is the ordinary first start: state, notice and error all stay empty.
        if (ec != std::errc::no_such_file_or_directory) {
            loaded.error = "the state file " + path + " cannot be read (" + ec.message() + ")";
        }
        return loaded;
    }
    std::string why;
    loaded.state = decode_chain_state(Bytes(text->begin(), text->end()), why);
    if (!loaded.state) keep_damaged_aside(path, why, loaded);
    return loaded;
}

bool save_chain_state(const std::string& path, const ChainState& state, std::string& error) {
    const Bytes bytes = encode_chain_state(state);
    std::error_code ec;
    if (platform::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  ec)) {
        return true;
    }
    error = ec.message();
    return false;
}

}  // namespace zentara::sim::lightd
