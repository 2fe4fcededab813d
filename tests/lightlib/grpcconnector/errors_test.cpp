/*
 * Pins the exact wording of call errors in their display and debug forms, and the name of each
 * status code. A CallError holds a TransportError, a Status or a TextError, and display and debug
 * render whichever is present.
 */
#include "lightlib/grpcconnector/errors.h"

#include <gtest/gtest.h>

namespace grpcconnector {
namespace {

TEST(GrpcErrors, DisplayAndDebugForms) {
    struct Case {
        CallError error;
        std::string display;
        std::string debug;
    };
    // Empty parts drop out of the debug form: a Status with no message or details shows just its
    // code, while its display form keeps the empty quotes. Text is quoted and escaped only for
    // debug.
    const Case cases[] = {
        {TransportError{"error connecting to 127.0.0.1:1: Connection refused (os error 111)"},
         "transport error: error connecting to 127.0.0.1:1: Connection refused (os error 111)",
         "TransportError { kind: Transport, source: \"error connecting to 127.0.0.1:1: Connection refused (os error "
         "111)\" }"},
        {TransportError{}, "transport error", "TransportError { kind: Transport }"},
        {Status{Code::Unimplemented, "no", {}}, "grpc-status: Unimplemented, grpc-message: \"no\"",
         "Status { code: Unimplemented, message: \"no\" }"},
        {Status{Code::Internal, "", {}}, "grpc-status: Internal, grpc-message: \"\"", "Status { code: Internal }"},
        {Status{Code::DataLoss, "x", {0x01}}, "grpc-status: DataLoss, grpc-message: \"x\"",
         "Status { code: DataLoss, message: \"x\", details: b\"\\x01\" }"},
        {TextError{"scan \"failed\""}, "scan \"failed\"", "\"scan \\\"failed\\\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display(c.error), c.display);
        EXPECT_EQ(debug(c.error), c.debug);
    }
}

TEST(GrpcErrors, EveryCodeHasItsName) {
    const char* names[] = {"Ok",         "Cancelled",    "Unknown",       "InvalidArgument",   "DeadlineExceeded",
                           "NotFound",   "AlreadyExists", "PermissionDenied", "ResourceExhausted", "FailedPrecondition",
                           "Aborted",    "OutOfRange",   "Unimplemented", "Internal",          "Unavailable",
                           "DataLoss",   "Unauthenticated"};
    // The table is indexed by numeric code, so its order must follow the values 0 to 16; 13, for
    // example, is Internal.
    for (int i = 0; i <= 16; ++i) EXPECT_STREQ(code_name(static_cast<Code>(i)), names[i]);
}

}  // namespace
}  // namespace grpcconnector
