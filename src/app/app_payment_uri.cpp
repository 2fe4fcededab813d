// Payment links handed to the program, and copies that leave the clipboard again.
#include <imgui.h>

#include "app/app.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "address/payment_uri.h"

namespace zentara {

namespace {

// Why a link was refused, in the user's language where the program words the reason itself;
// the parser's own texts otherwise.
std::string refusalReason(const address::PaymentRequest& request) {
    // Both character problems share one code for three fields, so the parameter name picks the
    // text; a name other than label or message gets the memo wording.
    switch (request.problem) {
    case address::PaymentUriProblem::AmountNotPlain:
        return tr("payuri_amount_not_plain");
    case address::PaymentUriProblem::RepeatedParameter:
        return formatText(tr("payuri_repeated_parameter"), request.parameter);
    case address::PaymentUriProblem::MemoTooLong:
        return formatText(tr("payuri_memo_too_long"), request.memo.size(), address::kMaxPaymentMemoBytes);
    case address::PaymentUriProblem::ControlCharacters:
        if (request.parameter == "label") return tr("payuri_control_label");
        if (request.parameter == "message") return tr("payuri_control_message");
        return tr("payuri_control_memo");
    case address::PaymentUriProblem::InvisibleCharacters:
        if (request.parameter == "label") return tr("payuri_invisible_label");
        if (request.parameter == "message") return tr("payuri_invisible_message");
        return tr("payuri_invisible_memo");
    default:
        return request.error;
    }
}

}  // namespace

// A refused link returns before any pending field is written, so a request loaded earlier stays as
// it was. A valid link replaces that request, because there is only one slot.
void App::handlePaymentUri(const std::string& uri) {
    const address::PaymentRequest request = address::parsePaymentUri(uri);
    if (!request.valid) {
        const std::string reason = refusalReason(request);
        // The log keeps the parser's own error, while the notice shows the translated reason where
        // there is one.
        DEBUG_LOG("[App] Payment link refused: %s\n", request.error.c_str());
        ui::Notifications::instance().error(std::string(tr("appx_invalid_payment_uri_prefix")) + reason);
        return;
    }
    // The flag and the four fields belong together: takePendingPayment reads the fields only while
    // the flag is set.
    pending_payment_ = true;
    pending_payment_address_ = request.address;
    pending_payment_amount_ = request.amount;
    pending_payment_memo_ = request.memo;
    pending_payment_label_ = request.label;
    setCurrentPage(ui::Send);
    // An amount of zero, as when the link asks for none, gets the wording without a figure.
    const std::string text = request.amount > 0
                                 ? formatText(tr("appx_payment_request_loaded_for_fmt"), request.amount)
                                 : std::string(tr("appx_payment_request_loaded"));
    DEBUG_LOG("[App] %s\n", text.c_str());
    ui::Notifications::instance().info(text);
}

void App::setPaymentUriSource(std::function<std::vector<std::string>()> take, std::function<void()> raiseWindow) {
    handed_over_uris_ = std::move(take);
    raise_window_ = std::move(raiseWindow);
}

// Hands a request out once: the flag is cleared first, and a second call returns false and leaves
// the caller's payment untouched.
bool App::takePendingPayment(ui::WalletPagesHost::PendingPayment& payment) {
    if (!pending_payment_) return false;
    pending_payment_ = false;
    payment = {pending_payment_address_, pending_payment_amount_, pending_payment_memo_, pending_payment_label_};
    return true;
}

// Links from later starts of the program; the send form takes them once no send is under review.
void App::takeHandedOverPaymentUris() {
    if (!handed_over_uris_) return;
    const std::vector<std::string> links = handed_over_uris_();
    // Links go through the single pending slot in order, so of several valid ones the last is what
    // the send form gets.
    for (const std::string& link : links) handlePaymentUri(link);
    // The window is raised for refused links too, since their error notice appears in it.
    if (!links.empty() && raise_window_) raise_window_();
}

}  // namespace zentara
