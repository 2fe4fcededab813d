/*
 * Turns the errors a call can end with into text, in a short display form for messages and a debug
 * form that names the type. The two CallError overloads pick the held alternative and hand it to
 * the overload for that type, and a status takes its name from code_name in both forms.
 */
#include "lightlib/grpcconnector/errors.h"

#include "lightlib/grpcconnector/debug_format.h"

namespace grpcconnector {

const char* code_name(Code code) {
    switch (code) {
        case Code::Ok: return "Ok";
        case Code::Cancelled: return "Cancelled";
        case Code::Unknown: return "Unknown";
        case Code::InvalidArgument: return "InvalidArgument";
        case Code::DeadlineExceeded: return "DeadlineExceeded";
        case Code::NotFound: return "NotFound";
        case Code::AlreadyExists: return "AlreadyExists";
        case Code::PermissionDenied: return "PermissionDenied";
        case Code::ResourceExhausted: return "ResourceExhausted";
        case Code::FailedPrecondition: return "FailedPrecondition";
        case Code::Aborted: return "Aborted";
        case Code::OutOfRange: return "OutOfRange";
        // The mempool loop searches its error text for this exact word to decide that the server
        // lacks the stream, so another spelling here would make it subscribe again and again.
        case Code::Unimplemented: return "Unimplemented";
        case Code::Internal: return "Internal";
        case Code::Unavailable: return "Unavailable";
        case Code::DataLoss: return "DataLoss";
        case Code::Unauthenticated: return "Unauthenticated";
    }
    // Reached for a number outside the enumerators, such as 17 cast to Code.
    return "Unknown";
}

std::string display(const TransportError& error) {
    if (error.description.empty()) return "transport error";
    return "transport error: " + error.description;
}

std::string display(const Status& status) {
    return std::string("grpc-status: ") + code_name(status.code) + ", grpc-message: " + debug_quoted(status.message);
}

std::string display(const CallError& error) {
    return std::visit(
        [](const auto& e) -> std::string {
            using T = std::decay_t<decltype(e)>;
            // TextError has no overload of its own: display(e) would convert it back to a
            // CallError and call this function again without end. The same holds for debug below.
            if constexpr (std::is_same_v<T, TextError>) {
                return e.text;
            } else {
                return display(e);
            }
        },
        error);
}

std::string debug(const TransportError& error) {
    if (error.description.empty()) return "TransportError { kind: Transport }";
    return "TransportError { kind: Transport, source: " + debug_quoted(error.description) + " }";
}

std::string debug(const Status& status) {
    std::string text = std::string("Status { code: ") + code_name(status.code);
    // Empty parts are left out, unlike in display: code Internal with no message and no details
    // gives "Status { code: Internal }".
    if (!status.message.empty()) text += ", message: " + debug_quoted(status.message);
    if (!status.details.empty()) text += ", details: " + debug_quoted_bytes(status.details);
    return text + " }";
}

std::string debug(const CallError& error) {
    return std::visit(
        [](const auto& e) -> std::string {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, TextError>) {
                return debug_quoted(e.text);
            } else {
                return debug(e);
            }
        },
        error);
}

}  // namespace grpcconnector
