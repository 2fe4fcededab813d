// Any text: parsing never throws, a valid request holds only what the send page may take,
// and a request built from it reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "address/address.h"
#include "address/payment_uri.h"
#include "util/url_encoding.h"

namespace {

using zentara::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zentara::address;
    using zentara::util::urlDecode;
    using zentara::util::urlEncode;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const PaymentRequest request = parsePaymentUri(text);
    require(request.valid == request.error.empty());
    require(request.valid <= isPaymentUri(text));
    if (!request.valid) return 0;

    require(isValidAddress(request.address));
    require(std::isfinite(request.amount) && request.amount >= 0 && request.amount <= kMaxPaymentAmount);
    // Nothing the send form would have to cut, and nothing the user could not see.
    require(request.memo.size() <= kMaxPaymentMemoBytes);
    for (const std::string* field : {&request.label, &request.memo, &request.message}) {
        for (const char c : *field) require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }

    const PaymentRequest again = parsePaymentUri(buildPaymentUri(request.address, request.amount, request.label, request.memo));
    require(again.valid);
    require(again.address == request.address);
    require(again.label == request.label);
    require(again.memo == request.memo);
    // A link's amount is a whole number of mottis, which 8 decimals write exactly.
    require(again.amount == request.amount);

    require(urlDecode(urlEncode(text)) == text);
    return 0;
}
