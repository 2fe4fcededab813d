#include "tools/sim/lightd/tree_state.h"

#include <array>

#include "sapling/transaction/transaction.h"
#include "service.pb.h"

namespace zentara::sim::lightd {
namespace {

namespace rpc = ::cash::z::wallet::sdk::rpc;

std::string hex(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * bytes.size());
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

constexpr std::array<std::pair<TreeStateFault, std::string_view>, 5> kNames{{
    {TreeStateFault::None, "none"},
    {TreeStateFault::WrongHash, "wrong-hash"},
    {TreeStateFault::UnparsableTree, "unparsable-tree"},
    {TreeStateFault::WrongHeight, "wrong-height"},
    {TreeStateFault::NextBlocksTree, "next-tree"},
}};

}  // namespace

std::string tree_state_reply(const TreeStateBlock& block, TreeStateFault fault) {
    Hash32 hash = block.hash;
    // Still 32 bytes of hexadecimal: only a check against the chain can tell.
    if (fault == TreeStateFault::WrongHash) hash[31] ^= 0x01;
    // Only the block's own header can tell: the tree reads, the height and hash are the ones asked.
    const bool next = fault == TreeStateFault::NextBlocksTree && block.next_tree;
    Bytes tree = (next ? block.next_tree : block.tree)->toBytes();
    // One byte short: the last optional parent (or the parents' count) goes missing.
    if (fault == TreeStateFault::UnparsableTree) tree.pop_back();
    rpc::TreeState state;
    state.set_network("main");
    state.set_height(fault == TreeStateFault::WrongHeight ? block.height + 1 : block.height);
    state.set_hash(sapling::txidToText(hash));
    state.set_time(block.time);
    state.set_saplingtree(hex(tree));
    return state.SerializeAsString();
}

std::optional<TreeStateFault> tree_state_fault_named(std::string_view name) {
    for (const auto& [fault, text] : kNames) {
        if (text == name) return fault;
    }
    return std::nullopt;
}

std::string_view tree_state_fault_name(TreeStateFault fault) {
    for (const auto& [kind, text] : kNames) {
        if (kind == fault) return text;
    }
    return "none";
}

}  // namespace zentara::sim::lightd
