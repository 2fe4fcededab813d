#pragma once

#include <cstdint>

// Send amounts compared and derived in whole mottis (1 ZNTA = 100000000 mottis), so an amount
// that spends a balance exactly is never refused by a rounding error of doubles.
namespace zentara::ui {

// amount + fee <= the source's confirmed balance, in mottis.
bool AmountAndFeeFit(double amount, double fee, double confirmed);
// How amount + fee stands to a source: within what it can spend now, within its balance once
// what is confirming has confirmed, or beyond its balance.
enum class AmountFit { Fits, AwaitsConfirmations, ExceedsBalance };
AmountFit FitAmount(double amount, double fee, double available, double confirming);
// Everything that can be sent from `available` after the fee, never below 0.
double SendableMaximum(double available, double fee);
// (amount + fee) / available within [0, 1]; 0 without an available balance.
double AmountBarShare(double amount, double fee, double available);
// The amount a drag at share `t` of the bar asks for: whole mottis rounded down, so it never
// exceeds `sendable`; 0 left of the bar, `sendable` right of it.
double AmountFromBarShare(double t, double sendable);
// Why the toggle to amounts in dollars is greyed, as a text key: prices are turned off in the
// settings, or no price has come yet; null while a price is known.
const char* UsdToggleBlockedKey(bool fetchPrices, double priceUsd);

}  // namespace zentara::ui
