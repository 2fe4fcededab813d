// Payment links handed to the program, and copies that leave the clipboard again.
#include <imgui.h>

#include <cstdio>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "util/payment_uri.h"

namespace zentara {

void App::handlePaymentUri(const std::string& uri) {
    const util::PaymentRequest request = util::parsePaymentUri(uri);
    I18n& i18n = I18n::instance();
    if (!request.valid) {
        ui::Notifications::instance().error(std::string(i18n.translate("appx_invalid_payment_uri_prefix")) + request.error);
        return;
    }
    pending_payment_ = true;
    pending_payment_address_ = request.address;
    pending_payment_amount_ = request.amount;
    pending_payment_memo_ = request.memo;
    pending_payment_label_ = request.label;
    setCurrentPage(ui::Send);
    std::string text = i18n.translate("appx_payment_request_loaded");
    if (request.amount > 0) {
        char amount[64];
        std::snprintf(amount, sizeof amount, " for %.8f ZNTA", request.amount);
        text += amount;
    }
    DEBUG_LOG("[App] %s\n", text.c_str());
    ui::Notifications::instance().info(text);
}

void App::setPaymentUriSource(std::function<std::vector<std::string>()> take, std::function<void()> raiseWindow) {
    handed_over_uris_ = std::move(take);
    raise_window_ = std::move(raiseWindow);
}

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
    for (const std::string& link : links) handlePaymentUri(link);
    if (!links.empty() && raise_window_) raise_window_();
}

}  // namespace zentara
