#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/wallet_state.h"
#include "ui/pages/send_form_state.h"

// Where a send leaves from and whom it goes to, apart from the send page's drawing.
namespace zentara::ui {

// "1.50000000 ZNTA  (1.00000000 available)" while part of the balance is unconfirmed, else
// "1.50000000 ZNTA".
std::string FormatSourceBalance(double balance, double confirmedBalance);
// The own row with the largest confirmed balance above 0, the first of equal ones; -1 for none.
int DefaultSendSource(const std::vector<AddressInfo>& addresses);
// The page's default pick, once, unless a source was already chosen (the address list's
// "send from this address" or the picker included). While no row has confirmed funds the row
// with the largest balance still confirming stands in, and the pick is tried again on later
// frames, so a payment that confirms while the page is open becomes the source. A source gone
// from the form, or naming no address of the open wallet, is picked again the same way.
void PickDefaultSendSource(SendFormState& form, const WalletState& wallet);
// Rows the picker offers: own rows with a balance, largest first (view-only rows never).
std::vector<std::size_t> SendSourceRows(const std::vector<AddressInfo>& addresses);
// The row the picker shows: the one holding the address that will be sent from; -1 for none.
int SendSourceRow(const std::vector<AddressInfo>& addresses, const char* fromAddress);
// The confirmed balance of the source row, 0 without one.
double SendAvailableBalance(const std::vector<AddressInfo>& addresses, const char* fromAddress);
// The part of the source row's balance still confirming (received, not yet spendable), in whole
// mottis; with no source chosen, that of all the wallet's own rows.
double SendConfirmingBalance(const std::vector<AddressInfo>& addresses, const char* fromAddress);
// "Available: 10.00000000 ZNTA", and "  +2.00000000 ZNTA confirming" after it while part of the
// balance is still confirming (translated).
std::string SendAvailableLine(double available, double confirming);
// Why amount + fee cannot leave a source with `available` spendable and `confirming` still
// confirming: what is spendable and what waits when the balance would do once it confirmed,
// else that it exceeds the balance; empty when it fits (translated).
std::string SendAmountRefusal(double amount, double fee, double available, double confirming);
// What the amount row says of amount + fee against the source: nothing while it fits; what is
// spendable and what waits while the balance would do once it confirmed; else how much at most
// can go, or, from a source with nothing spendable, that it exceeds the balance (translated).
std::string SendAmountFitText(double amount, double fee, double available, double confirming);
// Why Review cannot be pressed, the first reason in the order the user mends them, in their
// words; empty when it can. `spendable`: the source's keys are the wallet's own.
std::string SendReviewBlocker(const WalletState& state, const SendFormState& form, bool recipientValid,
                              double available, double confirming, bool spendable);
// Past recipients of the wallet's sends that contain the typed text, at most `limit`, in the
// order of the history; none for under two bytes or a complete address.
std::vector<std::string> SendAddressSuggestions(const std::vector<TransactionInfo>& transactions, const std::string& typed,
                                                std::size_t limit);

}  // namespace zentara::ui
