#include "ui/pages/send_amounts.h"

#include <algorithm>
#include <cmath>

namespace zentara::ui {

int64_t ToMottis(double coins) { return std::llround(coins * static_cast<double>(kMottisPerCoin)); }

double FromMottis(int64_t mottis) { return static_cast<double>(mottis) / static_cast<double>(kMottisPerCoin); }

bool AmountAndFeeFit(double amount, double fee, double confirmed) {
    return ToMottis(amount) + ToMottis(fee) <= ToMottis(confirmed);
}

AmountFit FitAmount(double amount, double fee, double available, double confirming) {
    const int64_t wanted = ToMottis(amount) + ToMottis(fee);
    if (wanted <= ToMottis(available)) return AmountFit::Fits;
    if (wanted <= ToMottis(available) + ToMottis(confirming)) return AmountFit::AwaitsConfirmations;
    return AmountFit::ExceedsBalance;
}

double SendableMaximum(double available, double fee) {
    return FromMottis(std::max<int64_t>(ToMottis(available) - ToMottis(fee), 0));
}

double AmountBarShare(double amount, double fee, double available) {
    const int64_t total = ToMottis(available);
    if (total <= 0) return 0;
    const double share = static_cast<double>(ToMottis(amount) + ToMottis(fee)) / static_cast<double>(total);
    return std::clamp(share, 0.0, 1.0);
}

double AmountFromBarShare(double t, double sendable) {
    if (t <= 0) return 0;
    const int64_t maximum = ToMottis(sendable);
    if (t >= 1) return FromMottis(maximum);
    const auto mottis = static_cast<int64_t>(std::floor(static_cast<long double>(t) * static_cast<long double>(maximum)));
    return FromMottis(std::min(mottis, maximum));
}

}  // namespace zentara::ui
