// Where a new, restored or cleared wallet starts scanning: the block at its birthday with the note
// commitment tree after it. The carried checkpoints hold no trees for the main chain (they cannot
// be had offline), so the light server's tree state at the birthday serves instead, once it has
// been checked as far as it can be; otherwise the wallet scans from the Sapling activation height.
#include <algorithm>
#include <cctype>
#include <mutex>
#include <variant>

#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightclient/checkpoints/checkpoints.h"
#include "lightlib/lightclient/client.h"
#include "lightlib/lightclient/log_file.h"
#include "lightlib/lightwallet/data/serialize.h"
#include "sapling/field/fr.h"
#include "sapling/transaction/block_header.h"
#include "sapling/tree/commitment_tree.h"

namespace lightclient {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The carried row with a tree nearest at or below `height`.
std::optional<checkpoints::Checkpoint> carried_row_with_tree(const std::string& chain, std::uint64_t height) {
    std::optional<checkpoints::Checkpoint> best;
    for (const auto& row : checkpoints::chain_checkpoints(chain)) {
        if (row.height > height || row.tree.empty()) continue;
        if (!best || row.height > best->height) best = row;
    }
    return best;
}

// The serialised tree as a note commitment tree, or why it is not one: every byte read and every
// node a field element.
std::variant<sapling::CommitmentTree, std::string> read_tree(const std::string& tree_hex) {
    std::string error;
    const auto bytes = lightwallet::from_hex(tree_hex, &error);
    if (!bytes) return "its tree is not hexadecimal (" + error + ")";
    sapling::SpanReader reader(*bytes);
    auto tree = sapling::CommitmentTree::read(reader);
    if (!tree) return "its tree does not read (" + tree.error().message + ")";
    if (reader.remaining() != 0) return "its tree has " + std::to_string(reader.remaining()) + " bytes left over";
    std::vector<sapling::SaplingNode> nodes;
    for (const auto* node : {&tree->left(), &tree->right()}) {
        if (*node) nodes.push_back(**node);
    }
    for (const auto& parent : tree->parents()) {
        if (parent) nodes.push_back(*parent);
    }
    for (const auto& node : nodes) {
        if (!sapling::Fr::fromBytes(node.bytes)) return std::string("its tree holds a node that is no field element");
    }
    return std::move(tree.value());
}

// Why the server's tree state was not taken: an answer that failed a check (the user hears of
// it), or none to check.
struct NotUsed {
    std::string why;
    bool failed_check = true;
};

NotUsed no_answer(std::string why) { return NotUsed{std::move(why), false}; }

// A block the server serves: its hash in display order and, when it carries its header, the
// root of the note commitment tree after it.
struct ServedBlock {
    std::string hash;
    std::string prev_hash;
    std::optional<lightwallet::Hash32> final_sapling_root;
};

std::optional<ServedBlock> served(const grpcconnector::CompactBlock& compact) {
    if (!compact.header.empty()) {
        if (auto header = sapling::BlockHeader::fromBytes(compact.header)) {
            return ServedBlock{lightwallet::txid_text(header->hash()), lightwallet::txid_text(header->prevHash),
                               header->finalSaplingRoot};
        }
    }
    lightwallet::TxId hash{};
    lightwallet::TxId prev{};
    if (compact.hash.size() != hash.size() || compact.prev_hash.size() != prev.size()) return std::nullopt;
    std::copy(compact.hash.begin(), compact.hash.end(), hash.begin());
    std::copy(compact.prev_hash.begin(), compact.prev_hash.end(), prev.begin());
    return ServedBlock{lightwallet::txid_text(hash), lightwallet::txid_text(prev), std::nullopt};
}

// A tree state as the server answered it, with everything in the answer itself that can be
// checked holding: the height is the one asked, the network is the wallet's chain, the hash is a
// block hash and the one the carried table has for that height (where it has one), and the tree
// reads as a note commitment tree.
struct AnsweredState {
    std::string hash;
    std::string tree_hex;
    sapling::CommitmentTree tree;
};

std::variant<AnsweredState, NotUsed> answered_tree_state(const LightClientConfig& config, std::uint64_t height) {
    auto reply = grpcconnector::get_tree_state(config.server, config.no_cert_verification, height);
    if (grpcconnector::is_error(reply)) {
        return no_answer("the server gave no tree state: " + grpcconnector::error_text(reply));
    }
    const auto& state = std::get<grpcconnector::TreeState>(reply);
    if (state.height != height) return NotUsed{"the server answered for height " + std::to_string(state.height)};
    if (!state.network.empty() && state.network != config.chain_name) {
        return NotUsed{"the server's tree state is of the chain \"" + state.network + "\""};
    }
    const std::string hash = lower(state.hash);
    const auto hash_bytes = lightwallet::from_hex(hash);
    if (!hash_bytes || hash_bytes->size() != 32) {
        return NotUsed{"its block hash \"" + state.hash + "\" is not a block hash"};
    }
    for (const auto& row : checkpoints::chain_checkpoints(config.chain_name)) {
        if (row.height == height && row.block_hash != hash) {
            return NotUsed{"its block hash " + hash + " is not the carried checkpoint's " +
                           std::string(row.block_hash)};
        }
    }
    auto tree = read_tree(state.sapling_tree);
    if (auto* fault = std::get_if<std::string>(&tree)) return NotUsed{*fault};
    return AnsweredState{hash, lower(state.sapling_tree), std::get<sapling::CommitmentTree>(std::move(tree))};
}

// How far below a starting height whose block comes without its header the server's tree is
// checked against the server's own blocks.
constexpr std::uint64_t kCheckDepth = 100;

// A tree state at `height` that no header vouches for, checked against the server's own chain
// below it: the tree after the block `kCheckDepth` lower (the empty tree below the Sapling
// activation height, which needs nobody's word), with the commitments of the blocks between
// appended, must be the tree answered, and those blocks must lead from that lower block to the
// one at `height`. A server that answers trees of the wrong heights, or a stale one, cannot make
// both answers agree with its blocks unless it shapes each answer to the wallet that asks.
std::optional<NotUsed> check_against_blocks_below(const LightClientConfig& config, std::uint64_t height,
                                                  const AnsweredState& state) {
    // Below the activation height the tree is empty.
    const auto below_activation = static_cast<std::int64_t>(config.sapling_activation_height) - 1;
    const auto lowest =
        std::max(static_cast<std::int64_t>(height) - static_cast<std::int64_t>(kCheckDepth), below_activation);
    const auto base_height = static_cast<std::uint64_t>(lowest);
    sapling::CommitmentTree tree;
    std::optional<std::string> base_hash;
    if (lowest > below_activation) {
        auto base = answered_tree_state(config, base_height);
        if (auto* not_used = std::get_if<NotUsed>(&base)) {
            return NotUsed{"the tree state at height " + std::to_string(base_height) + " below it is not usable (" +
                               not_used->why + ")",
                           not_used->failed_check};
        }
        auto& answered = std::get<AnsweredState>(base);
        tree = std::move(answered.tree);
        base_hash = answered.hash;
    }
    std::mutex received;
    std::vector<grpcconnector::CompactBlock> blocks;
    auto fetched = grpcconnector::get_block_range(
        config.server, base_height + 1, height, config.no_cert_verification,
        grpcconnector::CompactBlockHandler([&](grpcconnector::CompactBlock block, std::size_t) {
            std::lock_guard lock(received);
            blocks.push_back(std::move(block));
        }));
    if (grpcconnector::is_error(fetched)) {
        return no_answer("the blocks below it could not be had: " + grpcconnector::error_text(fetched));
    }
    std::lock_guard lock(received);
    if (blocks.size() != height - base_height) {
        return NotUsed{"the server sent " + std::to_string(blocks.size()) + " of the " +
                       std::to_string(height - base_height) + " blocks below it"};
    }
    std::optional<std::string> previous = base_hash;
    std::string last_hash;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& compact = blocks[i];
        const std::uint64_t expected = base_height + 1 + i;
        const auto block = served(compact);
        if (compact.height != expected || !block) {
            return NotUsed{"the server sent a block that is not the one at height " + std::to_string(expected)};
        }
        if (previous && block->prev_hash != *previous) {
            return NotUsed{"the block at height " + std::to_string(expected) + " does not follow the one below it"};
        }
        for (const auto& tx : compact.vtx) {
            for (const auto& output : tx.outputs) {
                sapling::Hash256 cmu{};
                if (output.cmu.size() != cmu.size()) return NotUsed{"a commitment below it is not 32 bytes"};
                std::copy(output.cmu.begin(), output.cmu.end(), cmu.begin());
                const auto field = sapling::Fr::fromBytes(cmu);
                if (!field) return NotUsed{"a commitment below it is no field element"};
                tree.append(sapling::SaplingNode::fromCmu(*field));
            }
        }
        if (block->final_sapling_root && tree.root().bytes != *block->final_sapling_root) {
            return NotUsed{"the tree with the commitments up to height " + std::to_string(expected) +
                           " is not the final Sapling root of that block's header"};
        }
        previous = block->hash;
        last_hash = block->hash;
    }
    if (last_hash != state.hash) {
        return NotUsed{"the blocks below it lead to the block " + last_hash + ", not to " + state.hash};
    }
    if (tree.size() != state.tree.size() || tree.root().bytes != state.tree.root().bytes) {
        return NotUsed{"its tree (" + std::to_string(state.tree.size()) + " commitments, root " +
                       lightwallet::txid_text(state.tree.root().bytes) + ") is not the one of the height " +
                       std::to_string(base_height) + " with the blocks above it (" + std::to_string(tree.size()) +
                       " commitments, root " + lightwallet::txid_text(tree.root().bytes) + ")"};
    }
    return std::nullopt;
}

// The server's tree state at `height` when everything in it that can be checked holds (above),
// the hash is also the one of the block the server serves there, and the tree's root is that
// block header's final Sapling root; where the block comes without its header, the tree is
// checked against the server's blocks below it instead. A tree of another height under the
// right hash would otherwise seed the wallet with positions the chain never had, and every
// spend of its notes would go unseen. Otherwise why not.
std::variant<InitialState, NotUsed> server_tree_state(const LightClientConfig& config, std::uint64_t height) {
    auto answered = answered_tree_state(config, height);
    if (auto* not_used = std::get_if<NotUsed>(&answered)) return *not_used;
    const auto& state = std::get<AnsweredState>(answered);
    auto fetched = grpcconnector::get_block(config.server, config.no_cert_verification, height);
    if (grpcconnector::is_error(fetched)) {
        return no_answer("the block at that height could not be had: " + grpcconnector::error_text(fetched));
    }
    const auto block = served(std::get<grpcconnector::CompactBlock>(fetched));
    if (!block) return NotUsed{"the block the server serves there has no 32-byte hash"};
    if (block->hash != state.hash) {
        return NotUsed{"its block hash " + state.hash + " is not the hash of the block the server serves there, " +
                       block->hash};
    }
    if (block->final_sapling_root) {
        const auto root = state.tree.root().bytes;
        if (root != *block->final_sapling_root) {
            return NotUsed{"its tree's root " + lightwallet::txid_text(root) + " is not the final Sapling root " +
                           lightwallet::txid_text(*block->final_sapling_root) +
                           " of the block the server serves there"};
        }
    } else if (auto not_used = check_against_blocks_below(config, height, state)) {
        return *not_used;
    }
    return InitialState{height, state.hash, state.tree_hex};
}

}  // namespace

void LightClient::set_wallet_initial_state(std::uint64_t height) {
    std::optional<InitialState> start;
    if (auto row = carried_row_with_tree(config_.chain_name, height)) {
        start = InitialState{row->height, std::string(row->block_hash), std::string(row->tree)};
    } else if (height > config_.sapling_activation_height) {
        auto state = server_tree_state(config_, height);
        if (auto* not_used = std::get_if<NotUsed>(&state)) {
            log_warn("The light server's tree state at height " + std::to_string(height) + " is not used (" +
                     not_used->why + "): the wallet scans from the Sapling activation height " +
                     std::to_string(config_.sapling_activation_height));
            // A scan from the activation height takes long: the user hears why, when the server
            // answered wrongly.
            if (not_used->failed_check) {
                save_events_.start_tree = StartTreeRefused{height, config_.sapling_activation_height, not_used->why};
            }
            return;
        }
        start = std::get<InitialState>(std::move(state));
        log_info("Starting from the light server's tree state at height " + std::to_string(height));
    }
    if (!start) return;
    auto wallet = wallet_->read();
    wallet.mut().set_initial_block(static_cast<std::int32_t>(start->height), start->block_hash, start->tree);
}

}  // namespace lightclient
