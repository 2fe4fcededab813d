// Any text: parsing never throws, a valid request holds only what the send page may take,
// and a request built from it reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "util/address.h"
#include "util/payment_uri.h"

namespace {

using zentara::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zentara::util;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const PaymentRequest request = parsePaymentUri(text);
    require(request.valid == request.error.empty());
    require(request.valid <= isPaymentUri(text));
    if (!request.valid) return 0;

    require(isValidAddress(request.address));
    require(std::isfinite(request.amount) && request.amount >= 0 && request.amount <= kMaxPaymentAmount);

    const PaymentRequest again = parsePaymentUri(buildPaymentUri(request.address, request.amount, request.label, request.memo));
    require(again.valid);
    require(again.address == request.address);
    require(again.label == request.label);
    require(again.memo == request.memo);
    // Written with 8 decimals: off by at most half the last digit, plus the double's own rounding.
    require(std::fabs(again.amount - request.amount) <= 0.5e-8 + request.amount * 1e-15);

    require(urlDecode(urlEncode(text)) == text);
    return 0;
}
