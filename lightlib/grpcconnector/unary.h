#pragma once

// The one-request, one-reply operations of the light-server service. Each opens its
// own connection, runs the call to its end on the calling thread and returns the reply's
// content or an error text.

#include <cstdint>
#include <span>
#include <string>

#include "lightlib/grpcconnector/messages.h"
#include "lightlib/grpcconnector/result.h"

namespace grpcconnector {

// The server's chain tip. Errors read "Error getting latest block ..." and are logged.
Result<BlockId> get_latest_block(const std::string& uri, bool no_cert_verification);

// Broadcasts a transaction, bounded by the limits' send deadline.
SendReply send_transaction(const std::string& uri, bool no_cert_verification, std::span<const std::uint8_t> transaction);

Result<LightdInfo> get_info(const std::string& uri, bool no_cert_verification);

Result<Coinsupply> get_coinsupply(const std::string& uri, bool no_cert_verification);

// The note commitment tree after the block at `height`, as the server reports it, unchecked.
Result<TreeState> get_tree_state(const std::string& uri, bool no_cert_verification, std::uint64_t height);

// The compact block at `height`.
Result<CompactBlock> get_block(const std::string& uri, bool no_cert_verification, std::uint64_t height);

// The id text of an accepted broadcast: one pair of enclosing double quotes removed.
std::string txid_from_send_message(const std::string& message);

}  // namespace grpcconnector
