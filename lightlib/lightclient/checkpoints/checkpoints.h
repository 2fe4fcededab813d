#pragma once

// Known blocks from which a new or restored wallet starts scanning instead of the Sapling
// activation height: the block's hash and the note commitment tree after it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace checkpoints {

struct Checkpoint {
    std::uint64_t height = 0;
    std::string_view block_hash;  // display order, lower-case hex
    std::string_view tree;        // serialised commitment tree, hex; empty when not carried

    bool operator==(const Checkpoint&) const = default;
};

// The carried rows of a chain ("main", "test"); none for any other name.
const std::vector<Checkpoint>& chain_checkpoints(std::string_view chain_name);

// The row with the largest height at or below `height`.
std::optional<Checkpoint> closest_checkpoint(std::string_view chain_name, std::uint64_t height);

// Rows in the scanner's checkpoint-line form: `(height, "hash", "tree"),` one per line.
// Lines that do not hold a row are skipped.
std::vector<Checkpoint> parse_rows(std::string_view text);

}  // namespace checkpoints
