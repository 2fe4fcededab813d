/*
 * Runs one streaming gRPC call as blocking steps: each operation is started with the address of a
 * local as its tag, and wait() pulls the completion queue until that tag returns. The constructor
 * starts the call and sends the request, read() fetches replies, and a failed step leads to
 * finish(), which collects the status once. One thread drives these steps; interrupt() alone is
 * meant for another.
 */
#include "lightlib/grpcconnector/call.h"

#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/completion_queue.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/support/byte_buffer.h>

#include <vector>

namespace grpcconnector {
namespace {

grpc::ByteBuffer to_buffer(const Bytes& bytes) {
    grpc::Slice slice(bytes.data(), bytes.size());
    return grpc::ByteBuffer(&slice, 1);
}

Bytes from_buffer(const grpc::ByteBuffer& buffer) {
    std::vector<grpc::Slice> slices;
    Bytes out;
    if (!buffer.Dump(&slices).ok()) return out;
    out.reserve(buffer.Length());
    for (const auto& slice : slices) out.insert(out.end(), slice.begin(), slice.end());
    return out;
}

Status from_grpc(const grpc::Status& status) {
    const std::string& details = status.error_details();
    return Status{static_cast<Code>(status.error_code()), status.error_message(),
                  std::vector<std::uint8_t>(details.begin(), details.end())};
}

}  // namespace

// Members are destroyed in reverse order, so the stream goes before the queue and the context it
// uses.
struct Call::State {
    grpc::ClientContext context;
    grpc::CompletionQueue queue;
    std::unique_ptr<grpc::GenericStub> stub;
    std::unique_ptr<grpc::GenericClientAsyncReaderWriter> stream;
    grpc::ByteBuffer incoming;
    grpc::Status final_status;
};

Call::Call(Client& client, const std::string& method, const Bytes& request,
           std::chrono::milliseconds deadline_after, std::chrono::milliseconds idle_timeout)
    : state_(std::make_unique<State>()), idle_timeout_(idle_timeout) {
    if (deadline_after.count() > 0) state_->context.set_deadline(std::chrono::system_clock::now() + deadline_after);
    state_->stub = std::make_unique<grpc::GenericStub>(client.channel());
    state_->stream = state_->stub->PrepareCall(&state_->context, method, &state_->queue);
    int start_tag = 0;
    state_->stream->StartCall(&start_tag);
    if (!wait(&start_tag, true)) {
        finish();
        return;
    }
    int write_tag = 0;
    // WriteLast also closes the sending side, which tells the server that no further request
    // follows.
    state_->stream->WriteLast(to_buffer(request), grpc::WriteOptions(), &write_tag);
    if (!wait(&write_tag, true)) finish();
}

Call::~Call() {
    if (!done_) {
        state_->context.TryCancel();
        finish();
    }
    // gRPC requires a queue to be shut down and drained before it is destroyed; Next returns false
    // once it is empty.
    state_->queue.Shutdown();
    void* tag = nullptr;
    bool ok = false;
    while (state_->queue.Next(&tag, &ok)) {
    }
}

// Returns the operation's ok flag; for a read, false means no further message. On an idle timeout
// it cancels but keeps looping, now without the idle limit, because gRPC still owes the tag and
// may yet write into the buffers in State.
bool Call::wait(void* tag, bool idle_bounded) {
    void* got = nullptr;
    bool ok = false;
    for (;;) {
        if (idle_bounded && idle_timeout_.count() > 0 && !timed_out_) {
            const auto limit = std::chrono::system_clock::now() + idle_timeout_;
            const auto result = state_->queue.AsyncNext(&got, &ok, limit);
            if (result == grpc::CompletionQueue::TIMEOUT) {
                // The server went quiet: end the call instead of waiting for ever.
                timed_out_ = true;
                state_->context.TryCancel();
                continue;
            }
            if (result == grpc::CompletionQueue::SHUTDOWN) return false;
        } else if (!state_->queue.Next(&got, &ok)) {
            return false;
        }
        if (got == tag) return ok;
    }
}

void Call::finish() {
    if (done_) return;
    done_ = true;
    int finish_tag = 0;
    state_->stream->Finish(&state_->final_status, &finish_tag);
    wait(&finish_tag, false);
    status_ = from_grpc(state_->final_status);
    // Without this the caller would see the outcome of wait()'s own cancellation. A limit of 30000
    // ms reads "30 s", one of 1500 ms "1500 ms".
    if (timed_out_) {
        const auto ms = idle_timeout_.count();
        const std::string limit = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
        status_ = Status{Code::DeadlineExceeded, "the light server sent nothing for " + limit, {}};
    }
}

std::optional<Bytes> Call::read() {
    if (done_) return std::nullopt;
    int read_tag = 0;
    state_->stream->Read(&state_->incoming, &read_tag);
    if (!wait(&read_tag, true)) {
        finish();
        return std::nullopt;
    }
    return from_buffer(state_->incoming);
}

void Call::interrupt() { state_->context.TryCancel(); }

void Call::cancel() {
    if (done_) return;
    state_->context.TryCancel();
    finish();
}

}  // namespace grpcconnector
