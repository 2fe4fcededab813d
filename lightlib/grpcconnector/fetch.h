#pragma once

// Chain data for the sync: block ranges (handed to the caller's handler in chain order), the
// transactions of a transparent address, and single transactions by id.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "lightlib/grpcconnector/messages.h"
#include "lightlib/grpcconnector/result.h"

namespace grpcconnector {
class Client;
}

namespace grpcconnector {

// Runs a job on the caller's worker pool, first come, first served.
using SubmitJob = std::function<void(std::function<void()>)>;

// (encoded compact block, height)
using BlockHandler = std::function<void(std::vector<std::uint8_t>, std::uint64_t)>;

// (the decoded compact block, the size of its message on the wire)
using CompactBlockHandler = std::function<void(CompactBlock, std::size_t)>;

// (transaction bytes, height)
using TransactionHandler = std::function<void(std::vector<std::uint8_t>, std::uint64_t)>;

// Returns once the handler has returned for the last block, or with "Error fetching
// blocks ..." when the stream fails (the blocks received before it still reach the handler
// first). The handler runs on one thread at a time, block after block in chain order; a range of
// 4,000 blocks or more comes over several streams side by side.
Result<Done> get_block_range(const std::string& uri, std::uint64_t start_height, std::uint64_t end_height,
                             bool no_cert_verification, BlockHandler handler);
// The same, handing over each block as the download decoded it.
Result<Done> get_block_range(const std::string& uri, std::uint64_t start_height, std::uint64_t end_height,
                             bool no_cert_verification, CompactBlockHandler handler);

// The handler runs on the calling thread, once per streamed transaction, in order.
Result<Done> get_address_txids(const std::string& uri, const std::string& address, std::uint64_t start_height,
                               std::uint64_t end_height, bool no_cert_verification,
                               const TransactionHandler& handler);

// The id's 32 bytes go out as they are given (the transaction's own byte order).
Result<Bytes> get_transaction(const std::string& uri, std::span<const std::uint8_t, 32> txid,
                              bool no_cert_verification);
// The same over a connection the caller keeps for many calls (a sync's transactions).
Result<Bytes> get_transaction(Client& client, std::span<const std::uint8_t, 32> txid);

BlockRange make_block_range(std::uint64_t start_height, std::uint64_t end_height);

}  // namespace grpcconnector
