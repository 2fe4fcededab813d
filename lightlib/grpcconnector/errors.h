#pragma once

// What can end a light-server call, with the two renderings callers put into their
// texts: the display form ("transport error: ...", "grpc-status: ...") and the debug form
// ("Status { code: ..., message: \"...\" }").

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace grpcconnector {

enum class Code : int {
    Ok = 0,
    Cancelled = 1,
    Unknown = 2,
    InvalidArgument = 3,
    DeadlineExceeded = 4,
    NotFound = 5,
    AlreadyExists = 6,
    PermissionDenied = 7,
    ResourceExhausted = 8,
    FailedPrecondition = 9,
    Aborted = 10,
    OutOfRange = 11,
    Unimplemented = 12,
    Internal = 13,
    Unavailable = 14,
    DataLoss = 15,
    Unauthenticated = 16,
};

const char* code_name(Code code);

// A connection that could not be set up (resolve, TCP connect, TLS handshake).
struct TransportError {
    std::string description;  // may be empty
};

// A gRPC status reported by the server or by the gRPC layer.
struct Status {
    Code code = Code::Unknown;
    std::string message;
    std::vector<std::uint8_t> details;
};

// An error that carries only a text.
struct TextError {
    std::string text;
};

using CallError = std::variant<TransportError, Status, TextError>;

std::string display(const TransportError& error);
std::string display(const Status& status);
std::string display(const CallError& error);

std::string debug(const TransportError& error);
std::string debug(const Status& status);
std::string debug(const CallError& error);

// The debug form of a send on a channel whose other end is gone.
inline constexpr const char* kSendErrorDebug = "SendError { .. }";

}  // namespace grpcconnector
