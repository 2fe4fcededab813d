#pragma once

// The simulator's chain on disk, so that a local chain survives restarts: every block with the
// bytes of its transactions, and the mempool. One binary file, ending in the SHA-256 of what
// precedes it, replaced atomically after every change; a file that does not read back whole is
// moved aside, never overwritten.
//
//   "ZLIGHTDSIM" u32 version=1
//   u64 activation height, str branch id, u32 next generation, u64 next payment
//   u64 block count, per block: u64 height, hash, prev hash, tree root (32 bytes each),
//       u32 time, u32 generation, txs filler, txs user
//   txs mempool
//   32 bytes SHA-256 of everything above
// where str is a u32 length and bytes, txs a u32 count and per transaction a u32 length and
// its bytes; integers are little-endian.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/lightd/transaction.h"

namespace zentara::sim::lightd {

struct StoredBlock {
    std::uint64_t height = 0;
    Hash32 hash{};
    Hash32 prev_hash{};
    Hash32 tree_root{};
    std::uint32_t time = 0;
    std::uint32_t generation = 0;
    std::vector<Bytes> filler;
    std::vector<Bytes> user;
};

struct ChainState {
    std::uint64_t activation_height = 0;
    std::string consensus_branch_id;
    std::uint32_t next_generation = 1;
    std::uint64_t next_payment = 0;
    std::vector<StoredBlock> blocks;
    std::vector<Bytes> mempool;
};

Bytes encode_chain_state(const ChainState& state);
// Nothing when the bytes are not a whole state file of this version; `why` says what is wrong.
std::optional<ChainState> decode_chain_state(const Bytes& bytes, std::string& why);

struct LoadedState {
    std::optional<ChainState> state;  // nothing: no file, or a damaged one set aside
    // A damaged file: where it was kept and why, for the operator.
    std::string notice;
    // The file is there but can be neither read nor set aside: starting afresh would
    // overwrite it, so the caller must not.
    std::string error;
};

// Reads the state file. A file that cannot be decoded is kept aside (see keep_damaged_aside).
LoadedState load_chain_state(const std::string& path);

// Renames a damaged state file to FILE.damaged (FILE.damaged-N when that exists). Fills
// `notice` when it was moved, `error` when it could not be.
void keep_damaged_aside(const std::string& path, const std::string& why, LoadedState& loaded);

// Replaces the file atomically; false with `error` set when it cannot be written.
bool save_chain_state(const std::string& path, const ChainState& state, std::string& error);

}  // namespace zentara::sim::lightd
