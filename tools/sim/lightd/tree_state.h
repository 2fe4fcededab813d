#pragma once

// GetTreeState as lightwalletd serves it from its node: the note commitment tree after a block,
// with the block's hash in display order and the serialised tree, both hexadecimal; and the
// wrong answers a test can script.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sapling/tree/commitment_tree.h"
#include "tools/sim/lightd/server.h"

namespace zentara::sim::lightd {

struct TreeStateBlock {
    std::uint64_t height = 0;
    Hash32 hash{};  // internal (wire) order
    std::uint32_t time = 0;
    const sapling::CommitmentTree* tree = nullptr;
    // The tree after the block above, for the fault that serves it; null at the tip, where the
    // fault serves the block's own tree.
    const sapling::CommitmentTree* next_tree = nullptr;
};

// The TreeState message of `block` on chain "main", serialised, made wrong as `fault` says.
std::string tree_state_reply(const TreeStateBlock& block, TreeStateFault fault);

// "none", "wrong-hash", "unparsable-tree", "wrong-height", "next-tree" (the control channel's
// names); nothing for any other name.
std::optional<TreeStateFault> tree_state_fault_named(std::string_view name);
std::string_view tree_state_fault_name(TreeStateFault fault);

}  // namespace zentara::sim::lightd
