#include "lightlib/grpcconnector/fetch.h"

#include <memory>
#include <thread>
#include <optional>

#include "lightlib/grpcconnector/call.h"
#include "lightlib/grpcconnector/channel.h"
#include "lightlib/grpcconnector/log.h"
#include "lightlib/grpcconnector/scan_completions.h"

namespace grpcconnector {
namespace {

// A decoded block and the size of its message.
using BlockItem = std::optional<std::pair<CompactBlock, std::size_t>>;

// The consumer's side of a block fetch: every block is handed to the handler, in the order
// received (encoded again for a handler of bytes); one completion (always success) follows.
void consume_blocks(Receiver<BlockItem>& blocks, const CompactBlockHandler& handler,
                    const Sender<lightclient::Completion>& completions) {
    for (;;) {
        auto item = blocks.receive();
        if (!item || !*item) break;
        handler(std::move((*item)->first), (*item)->second);
    }
    // Named, as GCC cannot follow a bare nullopt through the channel's moves (no error: success).
    lightclient::Completion success;
    if (!completions.send(std::move(success))) {
        log(LogLevel::Error, kLogTarget, std::string("Error sending completion signal: ") + kSendErrorDebug);
    }
}

std::optional<CallError> fetch_blocks(const std::string& uri, std::uint64_t start_height, std::uint64_t end_height,
                                      bool no_cert_verification, CompactBlockHandler handler) {
    auto connected = get_client(uri, no_cert_verification);
    if (auto* error = std::get_if<TransportError>(&connected)) return CallError(*error);
    auto& client = *std::get<std::unique_ptr<Client>>(connected);
    const CallLimits limits = call_limits();

    // Declared in this order so that, on any return, the completion receiver goes first, the
    // block sender after it (which ends the consumer) and the consumer's thread is joined last.
    std::jthread consumer;
    auto [block_sender, block_receiver] = make_channel<BlockItem>(limits.block_queue_capacity);
    auto [completion_sender, completion_receiver] = make_channel<lightclient::Completion>();

    auto consumer_blocks = std::make_shared<Receiver<BlockItem>>(std::move(block_receiver));
    auto consumer_handler = std::make_shared<CompactBlockHandler>(std::move(handler));
    auto consumer_completions = std::make_shared<Sender<lightclient::Completion>>(std::move(completion_sender));
    // The consumer gets a thread of its own: it hands every block on, so it must not wait behind
    // the very jobs it hands out (nor run at their lower priority).
    consumer = std::jthread([consumer_blocks, consumer_handler, consumer_completions]() mutable {
        consume_blocks(*consumer_blocks, *consumer_handler, *consumer_completions);
        consumer_handler.reset();
        consumer_blocks.reset();
        consumer_completions.reset();
    });
    consumer_blocks.reset();
    consumer_handler.reset();
    consumer_completions.reset();

    Call call(client, std::string(kServicePath) + "GetBlockRange", encode(make_block_range(start_height, end_height)),
              std::chrono::milliseconds(0), limits.stream_idle_timeout);
    for (;;) {
        auto bytes = call.read();
        if (!bytes) {
            if (call.status().code != Code::Ok) {
                completion_receiver.reset();
                block_sender.reset();
                return CallError(call.status());
            }
            break;
        }
        // A reply that does not decode ends the call with the Internal status of its decode error.
        auto decoded = decode<CompactBlock>(*bytes);
        if (auto* error = std::get_if<wire::DecodeError>(&decoded)) {
            call.cancel();
            completion_receiver.reset();
            block_sender.reset();
            return CallError(Status{Code::Internal, error->to_string(), {}});
        }
        if (!block_sender.send(std::make_pair(std::move(std::get<CompactBlock>(decoded)), bytes->size()))) {
            log(LogLevel::Error, kLogTarget, std::string("Error sending block to channel: ") + kSendErrorDebug);
            call.cancel();
            break;
        }
    }
    if (!block_sender.send(std::nullopt)) {
        log(LogLevel::Error, kLogTarget, std::string("Error sending end signal to channel: ") + kSendErrorDebug);
    }
    auto completed = lightclient::wait_for_scan_completions(completion_receiver, 1);
    if (is_error(completed)) return CallError(TextError{error_text(completed)});
    return std::nullopt;
}

std::optional<CallError> fetch_address_txids(const std::string& uri, const std::string& address,
                                             std::uint64_t start_height, std::uint64_t end_height,
                                             bool no_cert_verification, const TransactionHandler& handler) {
    auto connected = get_client(uri, no_cert_verification);
    if (auto* error = std::get_if<TransportError>(&connected)) {
        log(LogLevel::Error, kLogTarget, "Error creating client: " + debug(*error));
        return CallError(*error);
    }
    auto& client = *std::get<std::unique_ptr<Client>>(connected);
    TransparentAddressBlockFilter request;
    request.address = address;
    request.range = make_block_range(start_height, end_height);
    Call call(client, std::string(kServicePath) + "GetAddressTxids", encode(request), std::chrono::milliseconds(0),
              call_limits().stream_idle_timeout);
    bool first = true;
    for (;;) {
        auto next = read_message<RawTransaction>(call);
        if (auto* status = std::get_if<Status>(&next)) {
            // A refusal shows before the first reply; a stream that breaks later is
            // reported by the caller's text alone.
            if (first) log(LogLevel::Error, kLogTarget, "Error getting address txids: " + debug(*status));
            return CallError(*status);
        }
        first = false;
        auto transaction = std::get<std::optional<RawTransaction>>(std::move(next));
        if (!transaction) return std::nullopt;
        handler(std::move(transaction->data), transaction->height);
    }
}

}  // namespace

BlockRange make_block_range(std::uint64_t start_height, std::uint64_t end_height) {
    BlockRange range;
    range.start = BlockId{start_height, {}};
    range.end = BlockId{end_height, {}};
    return range;
}

Result<Done> get_block_range(const std::string& uri, std::uint64_t start_height, std::uint64_t end_height,
                             bool no_cert_verification, BlockHandler handler) {
    return get_block_range(uri, start_height, end_height, no_cert_verification,
                           CompactBlockHandler([handler = std::move(handler)](CompactBlock block, std::size_t) {
                               const auto height = block.height;
                               handler(encode(block), height);
                           }));
}

Result<Done> get_block_range(const std::string& uri, std::uint64_t start_height, std::uint64_t end_height,
                             bool no_cert_verification, CompactBlockHandler handler) {
    auto error = fetch_blocks(uri, start_height, end_height, no_cert_verification, std::move(handler));
    if (!error) return Done{};
    std::string text = "Error fetching blocks " + debug(*error);
    log(LogLevel::Error, kLogTarget, text);
    return ErrorText{std::move(text)};
}

Result<Done> get_address_txids(const std::string& uri, const std::string& address, std::uint64_t start_height,
                               std::uint64_t end_height, bool no_cert_verification,
                               const TransactionHandler& handler) {
    auto error = fetch_address_txids(uri, address, start_height, end_height, no_cert_verification, handler);
    if (!error) return Done{};
    std::string text = "Error with get_address_txids runtime " + debug(*error);
    log(LogLevel::Error, kLogTarget, text);
    return ErrorText{std::move(text)};
}

namespace {

Result<Bytes> transaction_reply(std::variant<RawTransaction, CallError> reply) {
    if (auto* error = std::get_if<CallError>(&reply)) {
        std::string text = "Error in get_transaction runtime " + display(*error);
        log(LogLevel::Error, kLogTarget, text);
        return ErrorText{std::move(text)};
    }
    return std::get<RawTransaction>(std::move(reply)).data;
}

TxFilter transaction_filter(std::span<const std::uint8_t, 32> txid) {
    TxFilter request;
    request.hash.assign(txid.begin(), txid.end());
    return request;
}

}  // namespace

Result<Bytes> get_transaction(const std::string& uri, std::span<const std::uint8_t, 32> txid,
                              bool no_cert_verification) {
    return transaction_reply(
        unary_call<RawTransaction>(uri, no_cert_verification, "GetTransaction", transaction_filter(txid)));
}

Result<Bytes> get_transaction(Client& client, std::span<const std::uint8_t, 32> txid) {
    return transaction_reply(unary_call<RawTransaction>(client, "GetTransaction", transaction_filter(txid)));
}

}  // namespace grpcconnector
