#pragma once

// One gRPC call on a connected client, carrying our own message bytes through gRPC's
// generic stub: the request goes out in one frame, replies are read one at a time, each
// wait bounded by a deadline so that a stalled server ends the call with a status.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "lightlib/grpcconnector/connection.h"
#include "lightlib/grpcconnector/errors.h"
#include "lightlib/grpcconnector/messages.h"

namespace grpcconnector {

inline constexpr const char* kServicePath = "/cash.z.wallet.sdk.rpc.CompactTxStreamer/";

class Call {
public:
    // `deadline_after` bounds the whole call (none when zero); `idle_timeout` bounds
    // each wait for the next reply message.
    Call(Client& client, const std::string& method, const Bytes& request, std::chrono::milliseconds deadline_after,
         std::chrono::milliseconds idle_timeout);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // The next reply message; nothing once the stream is over, and then status() holds
    // the outcome (Ok for a stream that ended well).
    std::optional<Bytes> read();

    // Ends the call early (the caller stops reading).
    void cancel();
    // From another thread: the read under way (and every later one) ends, as a cancelled call's.
    void interrupt();

    const Status& status() const { return status_; }

private:
    struct State;
    void finish();
    bool wait(void* tag, bool idle_bounded);

    std::unique_ptr<State> state_;
    std::chrono::milliseconds idle_timeout_;
    Status status_{Code::Ok, {}, {}};
    bool done_ = false;
    bool timed_out_ = false;
};

// Reads the next reply and decodes it. A reply that does not decode ends the call with
// the Internal status that carries the decode error text.
template <class Message>
std::variant<std::optional<Message>, Status> read_message(Call& call) {
    auto bytes = call.read();
    if (!bytes) {
        if (call.status().code != Code::Ok) return call.status();
        return std::optional<Message>();
    }
    auto decoded = decode<Message>(*bytes);
    if (auto* error = std::get_if<wire::DecodeError>(&decoded)) {
        call.cancel();
        return Status{Code::Internal, error->to_string(), {}};
    }
    return std::optional<Message>(std::move(std::get<Message>(decoded)));
}

// A whole unary call on a connected client, ended by `deadline`: send, read the one reply and
// the trailers. Calls of several threads may share the client.
template <class Reply, class Request>
std::variant<Reply, CallError> unary_call(Client& client, const char* method, const Request& request,
                                          std::chrono::milliseconds deadline) {
    Call call(client, std::string(kServicePath) + method, encode(request), deadline, deadline);
    auto first = read_message<Reply>(call);
    if (auto* status = std::get_if<Status>(&first)) return CallError(*status);
    auto reply = std::get<std::optional<Reply>>(std::move(first));
    if (!reply) return CallError(Status{Code::Internal, "Missing response message.", {}});
    // The trailers may still carry a failure.
    while (call.read()) {
    }
    if (call.status().code != Code::Ok) return CallError(call.status());
    return std::move(*reply);
}

template <class Reply, class Request>
std::variant<Reply, CallError> unary_call(Client& client, const char* method, const Request& request) {
    return unary_call<Reply>(client, method, request, call_limits().call_deadline);
}

// The same on a connection of its own.
template <class Reply, class Request>
std::variant<Reply, CallError> unary_call(const std::string& uri, bool no_cert_verification, const char* method,
                                          const Request& request) {
    auto connected = get_client(uri, no_cert_verification);
    if (auto* error = std::get_if<TransportError>(&connected)) return CallError(*error);
    return unary_call<Reply>(*std::get<std::unique_ptr<Client>>(connected), method, request);
}

}  // namespace grpcconnector
