/*
 * Turns coin amounts into integer mottis before adding or comparing them, and turns results back
 * into coins only at the end. The functions share no state, so they can be called in any order.
 */
#include "ui/pages/send_amounts.h"

#include <algorithm>
#include <cmath>

#include "util/format/amount_text.h"

namespace zentara::ui {

using util::coinsToMottis;
using util::mottisToCoins;

bool AmountAndFeeFit(double amount, double fee, double confirmed) {
    return coinsToMottis(amount) + coinsToMottis(fee) <= coinsToMottis(confirmed);
}

AmountFit FitAmount(double amount, double fee, double available, double confirming) {
    const int64_t wanted = coinsToMottis(amount) + coinsToMottis(fee);
    if (wanted <= coinsToMottis(available)) return AmountFit::Fits;
    // With 3 available and 4 confirming, a wanted total of 6 passes the first test's limit but
    // stays within 7, so it only has to wait.
    if (wanted <= coinsToMottis(available) + coinsToMottis(confirming)) return AmountFit::AwaitsConfirmations;
    return AmountFit::ExceedsBalance;
}

double SendableMaximum(double available, double fee) {
    return mottisToCoins(std::max<int64_t>(coinsToMottis(available) - coinsToMottis(fee), 0));
}

double AmountBarShare(double amount, double fee, double available) {
    const int64_t total = coinsToMottis(available);
    // Also keeps the division below from a zero divisor.
    if (total <= 0) return 0;
    const double share = static_cast<double>(coinsToMottis(amount) + coinsToMottis(fee)) / static_cast<double>(total);
    return std::clamp(share, 0.0, 1.0);
}

double AmountFromBarShare(double t, double sendable) {
    if (t <= 0) return 0;
    const int64_t maximum = coinsToMottis(sendable);
    // The right end returns the whole maximum without multiplying, so no rounding can leave a
    // motti behind.
    if (t >= 1) return mottisToCoins(maximum);
    // Half of 3 mottis is 1.5 and gives 1.
    const auto mottis = static_cast<int64_t>(std::floor(static_cast<long double>(t) * static_cast<long double>(maximum)));
    return mottisToCoins(std::min(mottis, maximum));
}

const char* UsdToggleBlockedKey(bool fetchPrices, double priceUsd) {
    if (priceUsd > 0) return nullptr;
    return fetchPrices ? "usd_toggle_no_price" : "usd_toggle_prices_off";
}

}  // namespace zentara::ui
