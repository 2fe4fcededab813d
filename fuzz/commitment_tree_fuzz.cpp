// Any bytes as a legacy note-commitment tree, incremental witness or CompactSize (the first
// byte picks which): refused, or read as a value that writes back exactly the bytes it was read
// from and reads back equal; and what was read can be hashed, appended to and witnessed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "sapling/tree/commitment_tree.h"
#include "sapling/tree/serialize.h"

namespace {

using zentara::fuzz::require;

// The bytes a successful read consumed.
std::span<const std::uint8_t> consumed(std::span<const std::uint8_t> input, const sapling::SpanReader& reader) {
    // Bytes may follow a value that was read: with 40 bytes of input and 5 remaining, the first 35
    // are compared.
    return input.first(input.size() - reader.remaining());
}

// The sizes are compared first because this form of std::equal takes no end for the second range
// and would run past it.
bool sameBytes(const std::vector<std::uint8_t>& written, std::span<const std::uint8_t> read) {
    return written.size() == read.size() && std::equal(written.begin(), written.end(), read.begin());
}

// The leaf is the same on every call, so a tree and a witness that each append it can be compared
// by root.
sapling::SaplingNode someLeaf() {
    sapling::SaplingNode leaf;
    leaf.bytes[0] = 7;
    return leaf;
}

void checkTree(std::span<const std::uint8_t> input) {
    sapling::SpanReader reader(input);
    const auto tree = sapling::CommitmentTree::read(reader);
    if (!tree) {
        require(!tree.error().message.empty());
        return;
    }
    // This also catches a reader that accepts a second spelling of the same tree, because the
    // writer gives back only one.
    require(sameBytes(tree->toBytes(), consumed(input, reader)));
    const auto bytes = tree->toBytes();
    sapling::SpanReader again(bytes);
    const auto reread = sapling::CommitmentTree::read(again);
    require(reread.ok() && reread.value() == tree.value() && again.remaining() == 0);

    (void)tree->root();
    // Appending to a copy leaves the tree that was read unchanged for the witness below. An append
    // may be refused, and then the size is not checked.
    sapling::CommitmentTree grown = tree.value();
    const std::uint64_t size = grown.size();
    if (grown.append(someLeaf())) require(grown.size() == size + 1);
    if (!tree->isEmpty()) {
        // A new witness stands for the last leaf, counted from zero: with 3 leaves its position is
        // 2. An empty tree has no such leaf, and size - 1 would wrap around.
        auto witness = sapling::IncrementalWitness::fromTree(tree.value());
        require(witness.root() == tree->root());
        if (const auto path = witness.path()) require(path->position == size - 1);
        // The witness has now seen the same leaves as the grown tree, so both must reach the same
        // root.
        if (witness.append(someLeaf())) require(witness.root() == grown.root());
    }
}

void checkWitness(std::span<const std::uint8_t> input) {
    sapling::SpanReader reader(input);
    const auto witness = sapling::IncrementalWitness::read(reader);
    if (!witness) {
        require(!witness.error().message.empty());
        return;
    }
    require(sameBytes(witness->toBytes(), consumed(input, reader)));
    const auto bytes = witness->toBytes();
    sapling::SpanReader again(bytes);
    const auto reread = sapling::IncrementalWitness::read(again);
    require(reread.ok() && reread.value() == witness.value() && again.remaining() == 0);

    (void)witness->root();
    (void)witness->path();
    // Growing a copy has no second value to compare with here; the calls only have to finish on
    // whatever state the bytes produced.
    sapling::IncrementalWitness grown = witness.value();
    (void)grown.append(someLeaf());
    (void)grown.root();
}

void checkCompactSize(std::span<const std::uint8_t> input) {
    sapling::SpanReader reader(input);
    const auto n = sapling::readCompactSize(reader);
    if (!n) return;
    require(n.value() <= sapling::kMaxCompactSize);
    std::vector<std::uint8_t> written;
    // Writing the value again shows that only its shortest form was accepted: 5 is the single byte
    // 05, so a reader that took FD 05 00 as 5 would fail here.
    sapling::writeCompactSize(written, n.value());
    require(sameBytes(written, consumed(input, reader)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no mode to pick, and size - 1 would wrap around.
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    // A first byte of 7 gives 7 % 3 = 1, a witness; the byte itself is not part of what is read.
    switch (data[0] % 3) {
        case 0: checkTree(rest); break;
        case 1: checkWitness(rest); break;
        default: checkCompactSize(rest); break;
    }
    return 0;
}
