/*
 * Turns the light library's error text into words for the user, and a finished broadcast into a
 * SendOutcome. The text is first classified as a send refusal, then searched for marks of a name
 * that did not resolve, then for marks of a server that did not answer; the first match decides
 * the wording. liteErrorWords does this matching, and the other public functions differ only in
 * what they do when it finds nothing. The matching rests on exact pieces of the library's wording,
 * so a reworded library message falls through to those fallbacks.
 */
#include "wallet/lite_error_text.h"

#include <string_view>

#include "i18n/i18n.h"
#include "util/format/amount_text.h"
#include "wallet/lite_send_errors.h"
#include "wallet/lite_server_watch.h"

namespace zentara::wallet {

namespace {

// True on the first mark found anywhere in the text. The search is case-sensitive, so a mark that
// occurs in two spellings has to be listed twice.
bool holdsAny(const std::string& text, std::initializer_list<std::string_view> marks) {
    for (const std::string_view mark : marks) {
        if (text.find(mark) != std::string::npos) return true;
    }
    return false;
}

// Worded by the library's configuration and its connector, and by the C library's resolver.
bool unresolved(const std::string& text) {
    return holdsAny(text, {"Couldn't resolve server", "Temporary failure in name resolution"});
}

// Nobody answered: the connector's and gRPC's words for a refused, silent or unreachable server.
bool unanswered(const std::string& text) {
    return isLiteServerSilence(text) ||
           holdsAny(text, {"Connection refused", "TransportError", "timed out", "Deadline Exceeded",
                           "deadline exceeded", "the light server sent nothing"});
}

// Other leaves the switch and gives nullopt, which lets liteErrorWords go on to the server checks
// instead of treating the text as a refusal.
std::optional<std::string> refusalWords(const LiteSendError& error) {
    switch (error.kind) {
        case LiteSendRefusal::InsufficientFunds:
            return formatText(tr("send_refused_insufficient"), util::formatMottis(static_cast<int64_t>(error.have)),
                              util::formatMottis(static_cast<int64_t>(error.need)), kLiteSpendConfirmations);
        case LiteSendRefusal::Locked:
            return std::string(tr("send_refused_locked"));
        case LiteSendRefusal::NotScanned:
            return std::string(tr("send_refused_not_scanned"));
        case LiteSendRefusal::MemoTooLong:
            return std::string(tr("send_refused_memo_too_long"));
        case LiteSendRefusal::InvalidRecipient:
            return std::string(tr("send_refused_recipient"));
        case LiteSendRefusal::InvalidAmount:
            return std::string(tr("send_refused_amount"));
        case LiteSendRefusal::PendingElsewhere:
            return std::string(tr("send_refused_pending_elsewhere"));
        case LiteSendRefusal::Other:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> liteErrorWords(const std::string& libraryText) {
    if (auto words = refusalWords(classifyLiteSendError(libraryText))) return words;
    // A name that found no address reaches the user also inside a transport error.
    if (unresolved(libraryText)) return std::string(tr("lite_error_unresolved"));
    // Comes after the resolver check because a text can hold marks of both: "TransportError:
    // Couldn't resolve server" must report the name, not a silent server.
    if (unanswered(libraryText)) return std::string(tr("lite_error_no_answer"));
    return std::nullopt;
}

std::string liteErrorText(const std::string& libraryText) { return liteErrorWords(libraryText).value_or(libraryText); }

std::string liteSendFailureText(const std::string& libraryText) {
    // Known errors are returned as they are; only an unknown text is wrapped in
    // send_refused_other, so a refusal never gets a second introduction.
    if (auto words = liteErrorWords(libraryText)) return *words;
    return formatText(tr("send_refused_other"), libraryText);
}

SendOutcome liteSendOutcome(const LiteBroadcastResult& result) {
    switch (result.fate) {
        case SendFate::Sent:
            return SendOutcome::sentAs(result.txid);
        case SendFate::Unknown:
            return SendOutcome::unknown(tr("send_status_unconfirmed"), result.txid);
        case SendFate::Failed:
            // Failed shares the return below the switch, so a fate outside the enumerators is also
            // reported as a failure.
            break;
    }
    return SendOutcome::failed(liteSendFailureText(result.error));
}

}  // namespace zentara::wallet
