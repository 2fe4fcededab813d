/*
 * Downloads chain data over gRPC calls and passes the decoded items to a caller's handler or back
 * as a result. A block range takes one of two paths: a short one is read on the calling thread and
 * handled on a consumer thread behind a queue, a long one is read by several threads and handled
 * on the calling thread. The fetch functions return an optional CallError, which the public
 * functions log and turn into an ErrorText; no error becomes Done.
 */
#include "lightlib/grpcconnector/fetch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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
    // Two things end the loop: a closed channel (receive gives nothing), which is how the reading
    // side stops it after an error, and the empty item that marks the end of the range. A success
    // follows in both cases, since failures of the stream are known to the reading side alone and
    // reported there.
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

// The calling thread reads and decodes while the consumer runs the handler, so the download need
// not wait for each handler call. Every return after the consumer has started waits for its thread
// to be joined, so the handler is no longer running when the caller gets the result.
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
        // The handler goes first, so that whatever it captured is released before the channel ends
        // close.
        consumer_handler.reset();
        consumer_blocks.reset();
        consumer_completions.reset();
    });
    // From here on the thread holds the only references, and its own resets really destroy the two
    // channel ends. Copies kept here would hold the block receiver and the completion sender open
    // after the consumer is gone, and this function could not notice it.
    consumer_blocks.reset();
    consumer_handler.reset();
    consumer_completions.reset();

    Call call(client, std::string(kServicePath) + "GetBlockRange", encode(make_block_range(start_height, end_height)),
              std::chrono::milliseconds(0), limits.stream_idle_timeout);
    for (;;) {
        auto bytes = call.read();
        if (!bytes) {
            if (call.status().code != Code::Ok) {
                // No completion is waited for on this path. Closing the block queue without an end
                // item is what lets the consumer finish, and the error is returned once its thread
                // is joined.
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
    // Reached after a clean end and after a refused block alike. The end item queues behind the
    // last block, so after a clean end the completion awaited below comes only when the handler
    // has returned for every block.
    if (!block_sender.send(std::nullopt)) {
        log(LogLevel::Error, kLogTarget, std::string("Error sending end signal to channel: ") + kSendErrorDebug);
    }
    auto completed = lightclient::wait_for_scan_completions(completion_receiver, 1);
    if (is_error(completed)) return CallError(TextError{error_text(completed)});
    return std::nullopt;
}

// A long range comes over several streams side by side, each carrying a run of kRunBlocks
// blocks, handed to the handler in chain order on the calling thread: one stream's blocks come
// no faster than the server and the transport turn each message round, which a sync would
// otherwise wait on. At most kStreams runs are under way or waiting to be handed over.
constexpr std::uint64_t kRunBlocks = 2000;
// Also the width of the window of runs that may be read: it bounds the blocks held in memory to
// about 4 * 2000 = 8000 when the server sends no more than was asked for.
constexpr std::size_t kStreams = 4;
constexpr std::size_t kHandOverBlocks = 32;

// Reader threads fill the block queues of their runs while the calling thread empties the runs
// strictly by number, which keeps chain order although the streams finish in any order. A run's
// error counts only when its turn comes and its own blocks have been handed over; blocks already
// read for later runs are then dropped.
std::optional<CallError> fetch_blocks_side_by_side(const std::string& uri, std::uint64_t start_height,
                                                   std::uint64_t end_height, bool no_cert_verification,
                                                   const CompactBlockHandler& handler) {
    struct Run {
        std::deque<std::pair<CompactBlock, std::size_t>> blocks;
        // Set after the run's last block is in the deque. An empty deque with done set means the
        // run is over; an empty one without it means more may come.
        bool done = false;
        std::optional<CallError> error;
    };
    // The mutex guards runs, handing_over, stop and calls. One condition variable serves both
    // directions, readers waiting for the window to move and the caller waiting for blocks, so it
    // takes notify_all: a single wake-up could go to a thread that has nothing to do.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Run> runs;
        std::size_t handing_over = 0;
        bool stop = false;
        std::vector<Call*> calls;  // under way, for the stop to interrupt
    };
    // Both ends belong to the range, so heights 1000 to 5000 give 4000 / 2000 + 1 = 3 runs: 1000
    // to 2999, 3000 to 4999, and block 5000 alone.
    const std::size_t runs = static_cast<std::size_t>((end_height - start_height) / kRunBlocks + 1);
    auto shared = std::make_shared<Shared>();
    shared->runs.resize(runs);
    const CallLimits limits = call_limits();

    // Reader k streams runs k, k + kStreams, ... over a connection of its own.
    const auto reader = [&, shared](std::size_t first) {
        auto& sh = *shared;
        const auto finish_run = [&](std::size_t r, std::optional<CallError> error) {
            {
                std::lock_guard lock(sh.mutex);
                sh.runs[r].done = true;
                sh.runs[r].error = std::move(error);
            }
            sh.changed.notify_all();
        };
        auto connected = get_client(uri, no_cert_verification);
        if (auto* error = std::get_if<TransportError>(&connected)) {
            // Marking the reader's first run is enough, though its later runs stay unfinished: the
            // caller stops at the first failed run and never waits for one behind it. The return
            // after a failed stream further down relies on the same rule.
            finish_run(first, CallError(*error));
            return;
        }
        auto& client = *std::get<std::unique_ptr<Client>>(connected);
        for (std::size_t r = first; r < runs; r += kStreams) {
            {
                std::unique_lock lock(sh.mutex);
                // While run 0 is handed over, runs 0 to 3 may start and run 4 waits until
                // handing_over is 1. The stop flag is part of the condition so that a waiting
                // reader can leave.
                sh.changed.wait(lock, [&] { return sh.stop || r < sh.handing_over + kStreams; });
                if (sh.stop) return;
            }
            const std::uint64_t from = start_height + r * kRunBlocks;
            const std::uint64_t to = std::min(end_height, from + kRunBlocks - 1);
            Call call(client, std::string(kServicePath) + "GetBlockRange", encode(make_block_range(from, to)),
                      std::chrono::milliseconds(0), limits.stream_idle_timeout);
            {
                std::lock_guard lock(sh.mutex);
                // Testing the flag and listing the call under one lock leaves no gap: either stop
                // finds the call in the list and interrupts it, or the reader sees the flag here
                // and leaves.
                if (sh.stop) return;
                sh.calls.push_back(&call);
            }
            std::optional<CallError> error;
            // Blocks go over a few dozen at a time: a hand-over per block would cost a thread
            // switch apiece.
            std::vector<std::pair<CompactBlock, std::size_t>> ready;
            const auto hand_over = [&] {
                if (ready.empty()) return;
                {
                    std::lock_guard lock(sh.mutex);
                    for (auto& block : ready) sh.runs[r].blocks.push_back(std::move(block));
                }
                ready.clear();
                sh.changed.notify_all();
            };
            for (;;) {
                auto bytes = call.read();
                if (!bytes) {
                    if (call.status().code != Code::Ok) error = CallError(call.status());
                    break;
                }
                auto decoded = decode<CompactBlock>(*bytes);
                if (auto* bad = std::get_if<wire::DecodeError>(&decoded)) {
                    call.cancel();
                    error = CallError(Status{Code::Internal, bad->to_string(), {}});
                    break;
                }
                ready.emplace_back(std::move(std::get<CompactBlock>(decoded)), bytes->size());
                if (ready.size() >= kHandOverBlocks) hand_over();
            }
            // The last blocks, fewer than kHandOverBlocks, have to go over before finish_run marks
            // the run done, after an error too. The caller leaves a run as soon as it is empty and
            // done, so blocks added later would be lost.
            hand_over();
            {
                std::lock_guard lock(sh.mutex);
                // The list holds a pointer to a local of this loop turn, so the entry must go
                // before the call is destroyed, or stop could interrupt a dead object.
                sh.calls.erase(std::find(sh.calls.begin(), sh.calls.end(), &call));
            }
            const bool failed = error.has_value();
            finish_run(r, std::move(error));
            if (failed) return;
        }
    };

    std::optional<CallError> failure;
    {
        std::vector<std::jthread> readers;
        const auto stop = [&] {
            std::lock_guard lock(shared->mutex);
            shared->stop = true;
            for (Call* call : shared->calls) call->interrupt();
            shared->changed.notify_all();
        };
        // A range with fewer runs than kStreams gets one reader per run; the three runs of the
        // example above start three threads.
        for (std::size_t k = 0; k < std::min(kStreams, runs); ++k) readers.emplace_back(reader, k);
        for (std::size_t r = 0; r < runs && !failure; ++r) {
            {
                std::lock_guard lock(shared->mutex);
                shared->handing_over = r;
            }
            shared->changed.notify_all();
            for (;;) {
                std::deque<std::pair<CompactBlock, std::size_t>> next;
                {
                    std::unique_lock lock(shared->mutex);
                    auto& run = shared->runs[r];
                    shared->changed.wait(lock, [&] { return !run.blocks.empty() || run.done; });
                    // The error is looked at only when no block is left, so the handler gets all
                    // blocks that came before a failure. A run that ended well has no error,
                    // failure stays empty and the outer loop goes on to the next run.
                    if (run.blocks.empty()) {
                        failure = run.error;
                        break;
                    }
                    // Taking the whole deque at once lets the handler run without the lock, so the
                    // readers can go on adding blocks meanwhile.
                    next.swap(run.blocks);
                }
                for (auto& [block, size] : next) handler(std::move(block), size);
            }
        }
        // Must run before the end of this block, which joins the readers: after a failure some may
        // be waiting for a window that no longer moves, or reading a stream whose blocks nobody
        // wants. After a full success it merely finds nothing left to interrupt.
        stop();
    }
    return failure;
}

// Reads and handles on one thread, so the next reply is read only after the handler has returned
// for the last one. From read_message an empty optional is the clean end of the stream and a
// Status its failure; transactions handled before a failure are not taken back.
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

// Names both ends by height alone and leaves the hashes empty. Both ends are included, which the
// side-by-side runs count on: one ends at from + 1999 and the next starts at from + 2000.
BlockRange make_block_range(std::uint64_t start_height, std::uint64_t end_height) {
    BlockRange range;
    range.start = BlockId{start_height, {}};
    range.end = BlockId{end_height, {}};
    return range;
}

Result<Done> get_block_range(const std::string& uri, std::uint64_t start_height, std::uint64_t end_height,
                             bool no_cert_verification, BlockHandler handler) {
    // Adapts a handler of bytes to the overload below, which the explicit CompactBlockHandler
    // selects. The message size is dropped, as the bytes are made anew from the decoded block.
    return get_block_range(uri, start_height, end_height, no_cert_verification,
                           CompactBlockHandler([handler = std::move(handler)](CompactBlock block, std::size_t) {
                               const auto height = block.height;
                               handler(encode(block), height);
                           }));
}

Result<Done> get_block_range(const std::string& uri, std::uint64_t start_height, std::uint64_t end_height,
                             bool no_cert_verification, CompactBlockHandler handler) {
    // The order is tested first because the unsigned difference would wrap for a reversed range;
    // such a range goes to the single stream as given. The difference has to reach 4000, so a long
    // range is cut into at least three runs.
    const bool long_range = end_height >= start_height && end_height - start_height >= 2 * kRunBlocks;
    // Only the chosen branch is evaluated. The single stream takes the handler over, as it runs on
    // another thread; the other path borrows it and runs it on this one.
    auto error = long_range ? fetch_blocks_side_by_side(uri, start_height, end_height, no_cert_verification, handler)
                            : fetch_blocks(uri, start_height, end_height, no_cert_verification, std::move(handler));
    if (!error) return Done{};
    // The debug form is part of the text: a connection failure without a description reads "Error
    // fetching blocks TransportError { kind: Transport }".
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

// Shared end of both get_transaction overloads. Errors use the display form here, unlike the block
// and address calls: a transport error described as "refused" gives "Error in get_transaction
// runtime transport error: refused". On success only the bytes are passed on and the reply's
// height is dropped.
Result<Bytes> transaction_reply(std::variant<RawTransaction, CallError> reply) {
    if (auto* error = std::get_if<CallError>(&reply)) {
        std::string text = "Error in get_transaction runtime " + display(*error);
        log(LogLevel::Error, kLogTarget, text);
        return ErrorText{std::move(text)};
    }
    return std::get<RawTransaction>(std::move(reply)).data;
}

// Selects the transaction by hash alone and leaves block and index at their defaults. The span's
// fixed extent of 32 makes the length a matter of the type, so no check is needed here.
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

// Uses the caller's connection instead of opening one by uri; errors are worded and logged as in
// the overload above.
Result<Bytes> get_transaction(Client& client, std::span<const std::uint8_t, 32> txid) {
    return transaction_reply(unary_call<RawTransaction>(client, "GetTransaction", transaction_filter(txid)));
}

}  // namespace grpcconnector
