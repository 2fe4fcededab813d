#include "wallet/lite_send_errors.h"

#include <charconv>
#include <string_view>

#include "lightlib/lightclient/client.h"
#include "sapling/transaction/builder.h"
#include "util/format/amount_text.h"

namespace zentara::wallet {

// The library pays its own fee on every send and shield, and its builder takes the same by
// default: the program's totals, forms and dialogs count the one network fee.
static_assert(util::kNetworkFeeMottis == static_cast<std::int64_t>(lightclient::kDefaultFee));
static_assert(util::kNetworkFeeMottis == sapling::kDefaultFee);

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The digits right after `marker`, read as an unsigned number.
bool numberAfter(std::string_view text, std::string_view marker, std::uint64_t& value) {
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return false;
    const char* first = text.data() + at + marker.size();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end != first;
}

}  // namespace

LiteSendError classifyLiteSendError(const std::string& text) {
    LiteSendError error;
    error.text = text;
    const std::string_view t = text;
    if (startsWith(t, "Insufficient verified funds")) {
        // "Insufficient verified funds (have 334960000, need Amount(400010000)). NOTE: ..."
        std::uint64_t need = 0;
        if (numberAfter(t, "(have ", error.have) && (numberAfter(t, "need Amount(", need) || numberAfter(t, "need ", need))) {
            error.need = need;
            error.kind = LiteSendRefusal::InsufficientFunds;
        }
    } else if (startsWith(t, "Cannot spend while wallet is locked")) {
        error.kind = LiteSendRefusal::Locked;
    } else if (startsWith(t, "Cannot send funds before scanning any blocks")) {
        error.kind = LiteSendRefusal::NotScanned;
    } else if (startsWith(t, "Error creating output. Memo ") && t.find(" is too long") != std::string_view::npos) {
        error.kind = LiteSendRefusal::MemoTooLong;
    } else if (startsWith(t, "Invalid recipient address")) {
        error.kind = LiteSendRefusal::InvalidRecipient;
    } else if (startsWith(t, "Invalid amount value") || startsWith(t, "Invalid fee amount")) {
        error.kind = LiteSendRefusal::InvalidAmount;
    } else if (startsWith(t, "The same payment is still pending from another address")) {
        error.kind = LiteSendRefusal::PendingElsewhere;
    }
    return error;
}

bool refusedForTheChainView(const std::string& text) {
    return text.find("bad-txns-shielded-requirements-not-met") != std::string::npos;
}

}  // namespace zentara::wallet
