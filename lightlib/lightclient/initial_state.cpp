// Where a new, restored or cleared wallet starts scanning: the block at its birthday with the note
// commitment tree after it. The carried checkpoints hold no trees for the main chain (they cannot
// be had offline), so the light server's tree state at the birthday serves instead, once it has
// been checked as far as it can be; otherwise the wallet scans from the Sapling activation height.
#include <algorithm>
#include <cctype>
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

// The block the server serves at a height: its hash in display order and, when it carries its
// header, the root of the note commitment tree after it.
struct ServedBlock {
    std::string hash;
    std::optional<lightwallet::Hash32> final_sapling_root;
};

grpcconnector::Result<ServedBlock> served_block(const LightClientConfig& config, std::uint64_t height) {
    auto block = grpcconnector::get_block(config.server, config.no_cert_verification, height);
    if (grpcconnector::is_error(block)) return grpcconnector::ErrorText{grpcconnector::error_text(block)};
    const auto& compact = std::get<grpcconnector::CompactBlock>(block);
    if (!compact.header.empty()) {
        if (auto header = sapling::BlockHeader::fromBytes(compact.header)) {
            return ServedBlock{lightwallet::txid_text(header->hash()), header->finalSaplingRoot};
        }
    }
    lightwallet::TxId hash{};
    if (compact.hash.size() != hash.size()) return grpcconnector::ErrorText{"its block hash is not 32 bytes"};
    std::copy(compact.hash.begin(), compact.hash.end(), hash.begin());
    return ServedBlock{lightwallet::txid_text(hash), std::nullopt};
}

// The server's tree state at `height` when everything in it that can be checked holds: the height
// is the one asked, the network is the wallet's chain, the hash is a block hash and the one the
// carried table has for that height (where it has one) and the one of the block the server
// serves there, the tree reads as a note commitment tree, and its root is the final Sapling root
// of that block's header (where the block comes with it: a tree of another height under the
// right hash would otherwise seed the wallet with anchors the chain never had). Otherwise why not.
std::variant<InitialState, std::string> server_tree_state(const LightClientConfig& config, std::uint64_t height) {
    auto reply = grpcconnector::get_tree_state(config.server, config.no_cert_verification, height);
    if (grpcconnector::is_error(reply)) return "the server gave no tree state: " + grpcconnector::error_text(reply);
    const auto& state = std::get<grpcconnector::TreeState>(reply);
    if (state.height != height) return "the server answered for height " + std::to_string(state.height);
    if (!state.network.empty() && state.network != config.chain_name) {
        return "the server's tree state is of the chain \"" + state.network + "\"";
    }
    const std::string hash = lower(state.hash);
    const auto hash_bytes = lightwallet::from_hex(hash);
    if (!hash_bytes || hash_bytes->size() != 32) return "its block hash \"" + state.hash + "\" is not a block hash";
    for (const auto& row : checkpoints::chain_checkpoints(config.chain_name)) {
        if (row.height == height && row.block_hash != hash) {
            return "its block hash " + hash + " is not the carried checkpoint's " + std::string(row.block_hash);
        }
    }
    auto tree = read_tree(state.sapling_tree);
    if (auto* fault = std::get_if<std::string>(&tree)) return *fault;
    const auto served = served_block(config, height);
    if (grpcconnector::is_error(served)) {
        return "the block at that height could not be had: " + grpcconnector::error_text(served);
    }
    const auto& block = std::get<ServedBlock>(served);
    if (block.hash != hash) {
        return "its block hash " + hash + " is not the hash of the block the server serves there, " + block.hash;
    }
    if (block.final_sapling_root) {
        const auto root = std::get<sapling::CommitmentTree>(tree).root().bytes;
        if (root != *block.final_sapling_root) {
            return "its tree's root " + lightwallet::txid_text(root) + " is not the final Sapling root " +
                   lightwallet::txid_text(*block.final_sapling_root) + " of the block the server serves there";
        }
    }
    return InitialState{height, hash, lower(state.sapling_tree)};
}

}  // namespace

void LightClient::set_wallet_initial_state(std::uint64_t height) {
    std::optional<InitialState> start;
    if (auto row = carried_row_with_tree(config_.chain_name, height)) {
        start = InitialState{row->height, std::string(row->block_hash), std::string(row->tree)};
    } else if (height > config_.sapling_activation_height) {
        auto state = server_tree_state(config_, height);
        if (auto* why = std::get_if<std::string>(&state)) {
            log_warn("The light server's tree state at height " + std::to_string(height) + " is not used (" + *why +
                     "): the wallet scans from the Sapling activation height " +
                     std::to_string(config_.sapling_activation_height));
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
